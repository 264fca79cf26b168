// The offscreen SDL backend draws the shell at 4:3, 16:9 and 21:9; the frames' pixels show the
// dialog's framed board, its title band and close button where they must be on every screen, the
// shut doors covering every pixel, and a named effect touching nothing but its own part of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/shell/DialogController.h"
#include "game/shell/EffectController.h"
#include "game/shell/ShellTemplates.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"
#include "tests/game/GameTestWorld.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using game::UIController;
namespace ui = engine::ui;

constexpr Color kSceneBackground{0.10f, 0.12f, 0.18f, 1};
constexpr Color kBar{0.20f, 0.65f, 0.30f, 1};
// The scene seen through the dialog layer's dimming overlay (60 % black).
constexpr Color kDimmedScene{0.04f, 0.048f, 0.072f, 1};

// The board's cream, the rim's gold, the title band's blue, the close button's red, the
// caption's white.
bool Cream(const Color& c) { return c.r > 0.9f && c.g > 0.8f && c.b > 0.6f && c.b < 0.93f && c.r > c.b + 0.05f; }
bool Gold(const Color& c) { return c.r > 0.7f && c.b < 0.55f && c.r > c.g && c.g > c.b + 0.1f; }
bool Blue(const Color& c) { return c.b > 0.75f && c.r < 0.55f && c.b > c.g; }
bool Red(const Color& c) { return c.r > 0.75f && c.g < 0.55f && c.b < 0.5f && c.r > c.g + 0.3f; }
bool White(const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }

class ShotDialog : public game::DialogController {};

GameObject* FlatSprite(const char* name, GameObject* parent, Vec2 at, Vec2 size, Color color, int depth) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition({at.x, at.y, 0});
    auto* s = go->AddComponent<ui::Sprite>();
    s->SetDimensions(size.x, size.y);
    s->color = color;
    s->depth = depth;
    return go;
}

// The shell's dialog of 760x480 design pixels: framed board, title band, close button, a message.
void RegisterShotDialog() {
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
}

bool Near(const Color& a, const Color& b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

struct Ratio {
    const char* name;
    int width, height;
};
void PrintTo(const Ratio& r, std::ostream* os) { *os << r.name << " (" << r.width << "x" << r.height << ")"; }

// Every pixel of the last frame, bottom row first.
struct Frame {
    int width = 0, height = 0;
    std::vector<Color> pixels;
    const Color& at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

class ScreenshotTest : public ::testing::TestWithParam<Ratio> {
protected:
    game_testing::GameTestWorld tw;
    std::unique_ptr<engine::Backend> backend;
    engine::Camera* sceneCamera = nullptr;
    float W = 0, H = 0, scale = 1;  // screen size, screen pixels per design pixel

    void SetUp() override {
        const Ratio r = GetParam();
        std::string error;
        engine::SdlOptions o;
        o.offscreen = true;
        o.width = r.width;
        o.height = r.height;
        backend = engine::CreateSdlBackend(o, error);
        ASSERT_TRUE(backend) << "the offscreen backend did not open: " << error;
        ASSERT_EQ(backend->width(), r.width);
        W = static_cast<float>(r.width);
        H = static_cast<float>(r.height);
        scale = std::min(W / 1280, H / 720);
        engine::Renderer::Attach(tw.world(), backend.get());
        game::RegisterShellTemplates();
        game::RegisterUiTemplates();
        RegisterShotDialog();
        // A start scene: its camera (seeing every layer, as a careless scene's would), its title,
        // a UI root and its controller, and the effects' service.
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        sceneCamera = cam->AddComponent<engine::Camera>();
        sceneCamera->background = kSceneBackground;
        GameObject::Create("Title")->AddComponent<engine::TextRenderer>()->text = "Ferrowick";
        GameObject* root = GameObject::Create("UI Root");
        GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->depth = game::kSceneUiCameraDepth;
        root->AddComponent<ui::UIRoot>();
        GameObject::Create("UI")->AddComponent<UIController>();
        GameObject::Create("Effect")->AddComponent<game::EffectController>();
    }
    void TearDown() override {
        if (backend) engine::Renderer::Detach(tw.world());
    }

    // The screen pixel of a design point relative to the screen's centre.
    Vec2 Px(float dx, float dy) const { return {W / 2 + dx * scale, H / 2 + dy * scale}; }
    Color At(Vec2 p) const { return backend->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }
    Frame Grab() const {
        Frame f{static_cast<int>(W), static_cast<int>(H), {}};
        f.pixels.reserve(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) f.pixels.push_back(backend->ReadPixel(x, y));
        return f;
    }
    void Save(const std::string& name) const {
        if (const char* out = std::getenv("FERROWICK_SCREENSHOT_DIR"))
            backend->SaveScreenshot(std::filesystem::path(out) / (name + "-" + GetParam().name + ".png"));
    }
    GameObject* OpenShotDialog() {
        UIController* ui = game::Master::UI.get();
        if (!ui) return nullptr;
        GameObject* d = ui->ShowDialog("ShotDialog", 0.4f);
        tw.StepSeconds(0.5);
        return d;
    }
};

TEST_P(ScreenshotTest, ADialogsFrameTitleBandAndButtonAreWhereTheyMustBe) {
    tw.Step();
    EXPECT_TRUE(Near(At({2, 2}), kSceneBackground)) << "the scene fills the screen to its corner";
    GameObject* dialog = OpenShotDialog();
    ASSERT_TRUE(dialog);

    // Points of the dialog in design pixels from the screen's centre: it spans x -380..380 and
    // y -240..240, scaled with the UI to the screen.
    struct Probe {
        const char* what;
        Vec2 design;
        bool (*is)(const Color&);
    };
    const Probe probes[] = {
        {"the board below the text", {0, -170}, Cream},
        // The golden rim 18 px inside the left edge, at the middle and near the corner (the
        // corner keeps its size, so the rim still runs straight 45 px above the bottom edge),
        // the board from 30 px in.
        {"rim, left middle", {-362, 0}, Gold},
        {"rim, near the bottom corner", {-362, -195}, Gold},
        {"board inside the rim", {-348, 0}, Cream},
        // The title band across the top, the board below it.
        {"title band, left", {-240, 180}, Blue},
        {"title band, right", {260, 180}, Blue},
        {"board below the band", {0, 120}, Cream},
        // The close button over the top-right corner: red disc, white cross.
        {"close button's disc", {340, 224}, Red},
        {"close button's cross", {364, 224}, White},
    };
    for (const Probe& p : probes) {
        Color got = At(Px(p.design.x, p.design.y));
        EXPECT_TRUE(p.is(got)) << p.what << ": got " << got.r << " " << got.g << " " << got.b;
    }
    EXPECT_TRUE(Near(At(Px(-384, 0)), kDimmedScene)) << "left of the dialog";
    int white = 0;
    for (float dy = 160; dy < 200; dy += 1)
        for (float dx = -40; dx < 40; dx += 1) white += White(At(Px(dx, dy)));
    EXPECT_GT(white, static_cast<int>(60 * scale * scale)) << "the title's strokes";
    // The dimming reaches every corner of the real screen.
    for (Vec2 corner : {Vec2{1, 1}, Vec2{W - 2, 1}, Vec2{1, H - 2}, Vec2{W - 2, H - 2}})
        EXPECT_TRUE(Near(At(corner), kDimmedScene)) << corner.x << "," << corner.y;
    // The message is drawn across the middle: some pixel of its line is dark.
    float darkest = 1;
    for (float dx = -120; dx < 120; dx += 1) darkest = std::min(darkest, At(Px(dx, 0)).r);
    EXPECT_LT(darkest, 0.5f);
    const std::filesystem::path file = tw.dataFolder() / "dialog.png";
    EXPECT_TRUE(backend->SaveScreenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    Save("dialog");

    // Closed again, the scene shows undimmed.
    dialog->GetComponent<ShotDialog>()->Close();
    tw.StepSeconds(0.5);
    EXPECT_TRUE(Near(At(Px(0, -170)), kSceneBackground));
}

TEST_P(ScreenshotTest, TheCloseButtonClosesTheDialogWhereItIsDrawn) {
    tw.world().SetTimeScale(0);
    game::Master::UI->ShowDialog("ShotDialog", 0.2f);
    tw.StepSeconds(0.4);
    auto& list = UIController::Dialog::listDialogShowing;
    ASSERT_EQ(list.size(), 1u);
    tw.Tap(Px(364, 224));
    tw.StepSeconds(0.6);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(Near(At(Px(0, -170)), kSceneBackground)) << "scene after the dialog closed";
}

TEST_P(ScreenshotTest, TheShutDoorsCoverEveryPixelAndOpenLeaveNoneCovered) {
    ASSERT_TRUE(OpenShotDialog());
    UIController* ui = game::Master::UI.get();
    bool shut = false, done = false;
    ui->Transition([&] { shut = true; }, [&] { done = true; });
    ASSERT_TRUE(tw.StepUntil([&] { return shut; }, 120));
    tw.Step();  // drawn with the doors at x = 0
    const Frame first = Grab();
    Save("doors-shut");
    // The doors are opaque steel: most of each half of the screen is their blue-grey plate.
    for (int half = 0; half < 2; ++half) {
        int steel = 0, all = 0;
        for (int y = 0; y < first.height; y += 3) {
            for (int x = half * first.width / 2; x < (half + 1) * first.width / 2; x += 3) {
                const Color& c = first.at(x, y);
                steel += c.b > 0.15f && c.r < 0.35f && c.b > c.r;
                ++all;
            }
        }
        EXPECT_GT(steel, all / 2) << (half ? "right door" : "left door");
    }

    // Whatever lies behind them changes, not one pixel of the picture does.
    sceneCamera->background = Color{0.9f, 0.1f, 0.1f, 1};
    UIController::Dialog::listDialogShowing[0]->transform()->SetLocalPosition({60, 40, 0});
    tw.Step();
    const Frame second = Grab();
    int differing = 0;
    for (size_t i = 0; i < first.pixels.size(); ++i) differing += !Near(first.pixels[i], second.pixels[i], 0.002f);
    EXPECT_EQ(differing, 0) << "pixels showing the scene or the dialog through the doors";

    // Open again, they leave the whole screen to the scene: no border, no letterbox.
    ASSERT_TRUE(tw.StepUntil([&] { return done; }, 180));
    tw.Step();
    const Color red{0.9f, 0.1f, 0.1f, 1};
    const Color dimmedRed{0.36f, 0.04f, 0.04f, 1};
    for (Vec2 p :
         {Vec2{1, H / 2}, Vec2{W - 2, H / 2}, Vec2{W / 2, H - 2}, Vec2{W / 2, 1}, Vec2{1, 1}, Vec2{W - 2, H - 2}})
        EXPECT_TRUE(Near(At(p), dimmedRed) || Near(At(p), red))
            << p.x << "," << p.y << ": " << At(p).r << " " << At(p).g << " " << At(p).b;
}

TEST_P(ScreenshotTest, ANamedEffectChangesOnlyItsOwnPartOfTheScreen) {
    // Something on the scene's UI root as well: a bar along the top edge.
    GameObject* root = GameObject::Find("UI Root");
    ASSERT_TRUE(root);
    GameObject* bar = FlatSprite("TopBar", root, {0, 0}, {0, 0}, kBar, 0);
    auto* rt = bar->AddComponent<ui::RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->offsetMin = {0, -60};
    rt->offsetMax = {0, 0};
    tw.Step(2);
    const Frame before = Grab();
    EXPECT_TRUE(Near(before.at(2, static_cast<int>(H) - 3), kBar)) << "the bar reaches the top-left corner";
    EXPECT_TRUE(Near(before.at(static_cast<int>(W) - 3, static_cast<int>(H) - 3), kBar)) << "and the top-right";

    ASSERT_TRUE(game::Master::IsLive(game::Master::Effect));
    game::Master::Effect->CreateEffect("Effect_Star", {0, 0, 0});
    tw.Step(2);
    const Frame after = Grab();
    Save("effect");

    // The star's particles start within 20 design pixels of the centre and have moved a few
    // pixels in two frames: everything further than 120 design pixels is untouched.
    const float radius = 120 * scale;
    int outside = 0, inside = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            const bool changed = !Near(before.at(x, y), after.at(x, y), 0.002f);
            const float dx = static_cast<float>(x) - W / 2, dy = static_cast<float>(y) - H / 2;
            if (dx * dx + dy * dy > radius * radius) outside += changed;
            else inside += changed;
        }
    }
    EXPECT_EQ(outside, 0) << "pixels changed away from the effect";
    EXPECT_GT(inside, 0) << "the effect is drawn";
    EXPECT_LT(inside, static_cast<int>(3.1416f * radius * radius / 2)) << "a sprinkle of stars, not a flood";
}

INSTANTIATE_TEST_SUITE_P(Ratios, ScreenshotTest,
                         ::testing::Values(Ratio{"4x3", 960, 720}, Ratio{"16x9", 1280, 720}, Ratio{"21x9", 1680, 720}),
                         [](const ::testing::TestParamInfo<Ratio>& p) { return std::string(p.param.name); });

}  // namespace
