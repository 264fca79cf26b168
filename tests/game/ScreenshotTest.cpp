// The offscreen SDL backend draws a dialog over a start scene; the frame's pixels show the
// dialog in the middle of the screen and the dimmed scene around it.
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
constexpr Color kDialogBackground{0.93f, 0.90f, 0.82f, 1};  // MakeDialogShell's panel colour
constexpr Color kHeader{0.75f, 0.25f, 0.15f, 1};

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
            GameObject* header = GameObject::Create("Header", go);
            header->transform()->SetLocalPosition({0, 200, 0});
            auto* band = header->AddComponent<ui::Sprite>();
            band->SetDimensions(760, 80);
            band->color = kHeader;
            band->depth = 1;
            GameObject* title = GameObject::Create("Title", header);
            auto* label = title->AddComponent<ui::Label>();
            label->text = "提示";
            label->fontSize = 40;
            label->depth = 2;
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

    // Centre of the dialog (below the text), its header band, and the scene around it.
    ExpectColor(backend->ReadPixel(640, 190), kDialogBackground, "dialog body");
    ExpectColor(backend->ReadPixel(300, 560), kHeader, "dialog header");
    ExpectColor(backend->ReadPixel(40, 40), {0.04f, 0.048f, 0.072f, 1}, "scene dimmed by the black panel");
    ExpectColor(backend->ReadPixel(1240, 680), {0.04f, 0.048f, 0.072f, 1}, "scene dimmed by the black panel");
    // The dialog's edges: inside at x 261, outside at x 258.
    ExpectColor(backend->ReadPixel(262, 300), kDialogBackground, "dialog left edge");
    ExpectColor(backend->ReadPixel(256, 300), {0.04f, 0.048f, 0.072f, 1}, "left of the dialog");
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
