// The offscreen SDL backend draws a dialog over a start scene; the frame's pixels show the
// dialog's framed board, its title band and close button where they must be, and the dimmed
// scene around it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/shell/DialogController.h"
#include "game/shell/ShellTemplates.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"

namespace {

using engine::Color;
using engine::GameObject;
using game::UIController;
namespace ui = engine::ui;

constexpr Color kSceneBackground{0.10f, 0.12f, 0.18f, 1};
constexpr Color kDimmed{0.04f, 0.048f, 0.072f, 1};  // the scene under the black panel

// The board's cream, the rim's gold, the title band's blue, the close button's red, the
// caption's white.
bool Cream(const Color& c) { return c.r > 0.9f && c.g > 0.8f && c.b > 0.6f && c.b < 0.93f && c.r > c.b + 0.05f; }
bool Gold(const Color& c) { return c.r > 0.7f && c.b < 0.55f && c.r > c.g && c.g > c.b + 0.1f; }
bool Blue(const Color& c) { return c.b > 0.75f && c.r < 0.55f && c.b > c.g; }
bool Red(const Color& c) { return c.r > 0.75f && c.g < 0.55f && c.b < 0.5f && c.r > c.g + 0.3f; }
bool White(const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }

class ShotDialog : public game::DialogController {};

void ExpectColor(const Color& got, const Color& want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.03f) << where;
    EXPECT_NEAR(got.g, want.g, 0.03f) << where;
    EXPECT_NEAR(got.b, want.b, 0.03f) << where;
}

class ScreenshotTest : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    std::unique_ptr<engine::Backend> backend;

    void SetUp() override {
        std::string error;
        engine::SdlOptions o;
        o.offscreen = true;
        backend = engine::CreateSdlBackend(o, error);
        ASSERT_TRUE(backend) << "the offscreen backend did not open: " << error;
        engine::Renderer::Attach(tw.world(), backend.get());
        UIController::Dialog::Reset();
        game::RegisterShellTemplates();
        game::RegisterUiTemplates();
        engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/ShotDialog", [] {
            GameObject* go = game::MakeDialogShell("ShotDialog", 760, 480);
            game::SetDialogTitle(go, "提示");
            GameObject* msg = GameObject::Create("MsgText", go);
            auto* text = msg->AddComponent<ui::Label>();
            text->text = "名字不可以为空";
            text->fontSize = 36;
            text->color = {0.2f, 0.2f, 0.2f, 1};
            text->depth = 2;
            go->AddComponent<ShotDialog>();
            return go;
        });
        // The start scene: its camera's background and title, a UI root and its controller.
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>()->background = kSceneBackground;
        GameObject::Create("Title")->AddComponent<engine::TextRenderer>()->text = "Ferrowick";
        GameObject* root = GameObject::Create("UI Root");
        GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->depth = game::kSceneUiCameraDepth;
        root->AddComponent<ui::UIRoot>();
        GameObject::Create("UI")->AddComponent<UIController>();
    }
    void TearDown() override {
        if (backend) engine::Renderer::Detach(tw.world());
        UIController::Dialog::Reset();
    }
};

TEST_F(ScreenshotTest, ADialogOverTheStartSceneIsDrawnWhereItMustBe) {
    tw.Step();
    ExpectColor(backend->ReadPixel(40, 40), kSceneBackground, "scene before the dialog");

    tw.world().SetTimeScale(0);  // dialogs open in real time
    UIController* ui = game::Master::UI.get();
    ASSERT_TRUE(ui);
    ui->ShowDialog("ShotDialog", 0.4f);
    tw.StepSeconds(0.5);

    // The dialog spans x 260..1020 and y 120..600 on screen. Its board, below the text.
    EXPECT_TRUE(Cream(backend->ReadPixel(640, 190)));
    // The frame: the golden rim 18 px inside the left edge, at the middle and near the corner,
    // the board from 30 px in; the corner keeps its 56 px at this size, so the rim still runs
    // straight 45 px above the bottom edge.
    EXPECT_TRUE(Gold(backend->ReadPixel(278, 360)));
    EXPECT_TRUE(Gold(backend->ReadPixel(278, 165)));
    EXPECT_TRUE(Cream(backend->ReadPixel(292, 360)));
    ExpectColor(backend->ReadPixel(256, 360), kDimmed, "left of the dialog");
    // The title band across the top (image rows 24..98: y 502..576), the title in white on it.
    EXPECT_TRUE(Blue(backend->ReadPixel(400, 540)));
    EXPECT_TRUE(Blue(backend->ReadPixel(900, 540)));
    EXPECT_TRUE(Cream(backend->ReadPixel(640, 480)));  // the board below the band
    int white = 0;
    for (int y = 520; y < 560; ++y)
        for (int x = 600; x < 680; ++x) white += White(backend->ReadPixel(x, y));
    EXPECT_GT(white, 60) << "the title's strokes";
    // The close button over the top-right corner (centre 1004, 584): red disc, white cross.
    EXPECT_TRUE(Red(backend->ReadPixel(1004 - 24, 584)));
    EXPECT_TRUE(White(backend->ReadPixel(1004, 584)));
    // The scene around it is dimmed.
    ExpectColor(backend->ReadPixel(40, 40), kDimmed, "scene dimmed by the black panel");
    ExpectColor(backend->ReadPixel(1240, 680), kDimmed, "scene dimmed by the black panel");
    // The message text is drawn: some pixel of its line is dark.
    float darkest = 1;
    for (int x = 520; x < 760; ++x) darkest = std::min(darkest, backend->ReadPixel(x, 360).r);
    EXPECT_LT(darkest, 0.5f);

    const char* out = std::getenv("FERROWICK_SCREENSHOT_DIR");
    std::filesystem::path file = (out ? std::filesystem::path(out) : tw.dataFolder()) / "dialog-over-start.png";
    EXPECT_TRUE(backend->SaveScreenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);

    // Closed again, the scene shows undimmed.
    auto& list = UIController::Dialog::listDialogShowing;
    ASSERT_EQ(list.size(), 1u);
    list[0]->GetComponent<ShotDialog>()->Close();
    tw.StepSeconds(0.5);
    ExpectColor(backend->ReadPixel(640, 190), kSceneBackground, "scene after the dialog closed");
}

TEST_F(ScreenshotTest, TheCloseButtonClosesTheDialog) {
    tw.world().SetTimeScale(0);
    game::Master::UI->ShowDialog("ShotDialog", 0.2f);
    tw.StepSeconds(0.4);
    auto& list = UIController::Dialog::listDialogShowing;
    ASSERT_EQ(list.size(), 1u);
    tw.Tap({1004, 584});
    tw.StepSeconds(0.6);
    EXPECT_TRUE(list.empty());
    ExpectColor(backend->ReadPixel(640, 190), kSceneBackground, "scene after the dialog closed");
}


TEST_F(ScreenshotTest, ShutDoorsCoverTheSceneAndTheDialogs) {
    UIController* ui = game::Master::UI.get();
    ASSERT_TRUE(ui);
    ui->ShowDialog("ShotDialog", 0.1f);
    bool shut = false;
    Color left, right, centreDialog;
    ui->Transition([&] {
        shut = true;
    });
    ASSERT_TRUE(tw.StepUntil([&] { return shut; }, 120));
    tw.Step();  // drawn with the doors at x = 0
    left = backend->ReadPixel(100, 300);
    right = backend->ReadPixel(1180, 300);
    centreDialog = backend->ReadPixel(400, 190);  // where the dialog body was
    // Neither the dimmed scene nor the dialog shows through: the door texture is opaque steel.
    for (const Color& c : {left, right, centreDialog}) {
        EXPECT_GT(c.b, 0.15f);
        EXPECT_LT(c.r, 0.35f);
        EXPECT_GT(c.b, c.r);
    }
    const char* out = std::getenv("FERROWICK_SCREENSHOT_DIR");
    if (out) backend->SaveScreenshot(std::filesystem::path(out) / "doors-shut.png");
}

}  // namespace
