// The first run in a real window under a private X server: the real pointer, moved by xdotool,
// agrees to the privacy terms, the keyboard types a name into the name dialog, the menu comes;
// then a rewarded advert plays its overlay: the countdown runs down on screen, the close button
// pressed early skips it (no reward), and a show waited out pays.
#include <gtest/gtest.h>

#include <optional>

#include "StartUpSupport.h"
#include "engine/AdSdk.h"
#include "engine/Prefs.h"
#include "engine/Render.h"
#include "engine/Application.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Controls.h"
#include "framework/services/QezAD.h"
#include "framework/services/UnityAdsAgent.h"
#include "game/Scenes.h"
#include "game/battle/PlayScene.h"
#include "game/menus/MenuScene.h"
#include "game/shell/Master.h"
#include "game/shell/Models.h"
#include "game/shell/Scenes.h"
#include "game/shell/ServiceDialogs.h"
#include "game/shell/UIController.h"
#include "tests/engine/DrawingFixtures.h"
#include "tests/game/GameTestWorld.h"
#include "tests/game/GameWindowFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using game::UIController;

constexpr int kHeight = 720;  // the default window is 1280x720

GameObject* OpenDialog(const std::string& name) {
    for (auto& d : UIController::Dialog::listDialogShowing)
        if (d && d->name() == name) return d.get();
    return nullptr;
}

GameObject* Child(GameObject* root, const char* name) { return game::Master::GetChildByName(root, name); }

// Screen point (origin bottom-left) of an object seen by `cam`.
engine::Vec2 ScreenOf(const engine::Camera* cam, GameObject* go) {
    return cam->WorldToScreenPoint(go->transform()->position());
}

// xdotool's window coordinates (origin top-left) of a screen point.
std::string At(engine::Vec2 p) {
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(kHeight - static_cast<int>(p.y));
}

bool Greenish(const Color& c) { return c.g > 0.55f && c.g > c.r + 0.15f && c.g > c.b + 0.15f; }
bool Differs(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.2f;
}

class FirstRunWindow : public game_window::GameWindowFixture {
protected:
    void SetUp() override {
        GameWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        backend->SaveScreenshot(x.display() + ".png");  // keep each frame's pixels readable
        engine::ads::SetWindowAvailable(true);
        engine::Settings::Set("AdSdkFace", "auto");
        engine::Settings::Set("AdOverlaySeconds", "3");
    }
    void TearDown() override {
        engine::ads::SetWindowAvailable(false);
        GameWindowFixture::TearDown();
    }

    Color Pixel(engine::Vec2 p) { return backend->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

    // The real pointer presses and releases at a screen point.
    void Click(engine::Vec2 p) {
        ASSERT_EQ(x.Xdotool("search --name Ferrowick mousemove --window %1 " + At(p) + " click 1"), 0);
    }
    // A dialog's button, once its opening slide has ended.
    engine::Vec2 Button(GameObject* dialog, const char* name) {
        GameObject* b = Child(dialog, name);
        EXPECT_TRUE(b) << name;
        return b ? ScreenOf(UIController::Dialog::camera.get(), b) : engine::Vec2{};
    }
};

TEST_F(FirstRunWindow, PrivacyThenATypedNameThenTheMenuAndARewardedAdvertPlaysItsOverlay) {
    game::BuildFirstScene(tw.world());

    // Privacy: its green Yes button is on screen; the real pointer presses it.
    ASSERT_TRUE(tw.StepUntil([] { return OpenDialog("PrivacyDialog") != nullptr; }, 900));
    tw.StepSeconds(0.6);
    const engine::Vec2 agree = Button(OpenDialog("PrivacyDialog"), "Button_Yes");
    EXPECT_TRUE(Greenish(Pixel(agree + engine::Vec2{40, 0}))) << "the agree button is drawn green";
    EXPECT_FALSE(OpenDialog("PlayerNameDialog")) << "the name waits for the consent";
    Click(agree);
    ASSERT_TRUE(tw.StepUntil([] { return OpenDialog("PlayerNameDialog") != nullptr; }, 600))
        << "the name dialog follows";
    EXPECT_EQ(engine::Prefs::GetInt("Privacy"), 1);
    EXPECT_FALSE(OpenDialog("PrivacyDialog"));
    EXPECT_NE(engine::SceneManager::ActiveSceneName(), game::kMenuScene);

    // The name: a click selects the field, the keyboard types, the Yes button stores it.
    tw.StepSeconds(0.6);
    GameObject* nameDialog = OpenDialog("PlayerNameDialog");
    auto* field = nameDialog->GetComponent<game::PlayerNameDialog>()->input.get();
    ASSERT_TRUE(field);
    Click(Button(nameDialog, "InputField"));
    ASSERT_TRUE(tw.StepUntil([&] { return field->isSelected(); }, 120)) << "the click selects the field";
    ASSERT_EQ(x.Xdotool("search --name Ferrowick windowfocus --sync %1"), 0);
    ASSERT_EQ(x.Xdotool("type --delay 20 Tom9"), 0);
    ASSERT_TRUE(tw.StepUntil([&] { return field->value() == "Tom9"; }, 300)) << "typed: '" << field->value() << "'";
    Click(Button(nameDialog, "Button_Yes"));
    // The title screen follows; its play button leads into the menu.
    ASSERT_TRUE(tw.StepUntil([] { return engine::SceneManager::ActiveSceneName() == game::kFirstMenuScene; }, 900));
    ASSERT_TRUE(tw.StepUntil(
        [] {
            startup_support::PressPlayOnTitle();
            return engine::SceneManager::ActiveSceneName() == game::kMenuScene;
        },
        900));
    EXPECT_EQ(game::Models::Inst()->playerData->name, std::optional<std::string>("Tom9"));
    tw.StepSeconds(1.5);  // the doors have opened
    ASSERT_TRUE(UIController::Dialog::listDialogShowing.empty() || !OpenDialog("PlayerNameDialog"));

    // A rewarded advert: the overlay covers the menu with its countdown and close button.
    auto* agent = static_cast<framework::UnityAdsAgent*>(framework::QezAD::Inst()->Agent(framework::EnAdType::Unity));
    ASSERT_TRUE(agent);
    ASSERT_TRUE(tw.StepUntil([&] { return agent->isReady; }, 120)) << "the first advert has loaded";
    const engine::Vec2 centre{640, 360};
    const Color menuCentre = Pixel(centre);
    std::optional<bool> paid;
    framework::QezAD::Inst()->ShowRewardedAd([&](bool r) { paid = r; });
    ASSERT_TRUE(tw.StepUntil([] { return engine::ads::ActiveOverlay() != nullptr; }, 30));
    tw.Step(2);
    GameObject* overlay = engine::ads::ActiveOverlay();
    const engine::Camera* overlayCam = Child(overlay, "Camera")->GetComponent<engine::Camera>();
    auto* count = Child(overlay, "Countdown")->GetComponent<engine::ui::Label>();
    const engine::Vec2 timer = ScreenOf(overlayCam, Child(overlay, "Timer"));
    const engine::Vec2 close = ScreenOf(overlayCam, Child(overlay, "CloseButton"));
    EXPECT_TRUE(Differs(Pixel(centre), menuCentre)) << "the advert card covers the menu";
    EXPECT_LT(timer.x, 200.0f);
    EXPECT_GT(timer.y, 520.0f) << "the countdown sits top left";
    EXPECT_GT(close.x, 1080.0f);
    EXPECT_GT(close.y, 520.0f) << "the close button sits top right";
    EXPECT_EQ(count->text, "3");
    const Color timerPixel = Pixel(timer + engine::Vec2{30, 0});
    tw.StepSeconds(1.1);
    EXPECT_EQ(count->text, "2") << "the countdown runs";
    EXPECT_FALSE(paid) << "nothing is answered while the advert plays";
    EXPECT_TRUE(Differs(timerPixel, menuCentre) || Differs(Pixel(timer), menuCentre)) << "the timer badge is drawn";

    // Closed early by the real pointer: skipped, so no reward; the menu shows again.
    Click(close);
    ASSERT_TRUE(tw.StepUntil([&] { return paid.has_value(); }, 120));
    EXPECT_EQ(paid, std::optional<bool>(false));
    tw.Step(2);
    EXPECT_FALSE(engine::ads::ActiveOverlay());
    EXPECT_FALSE(Differs(Pixel(centre), menuCentre)) << "the menu is back on screen";

    // Waited out: the countdown reaches its end and the reward is due.
    ASSERT_TRUE(tw.StepUntil([&] { return agent->isReady; }, 120)) << "the next advert has loaded";
    paid.reset();
    framework::QezAD::Inst()->ShowRewardedAd([&](bool r) { paid = r; });
    ASSERT_TRUE(tw.StepUntil([] { return engine::ads::ActiveOverlay() != nullptr; }, 30));
    tw.StepSeconds(2.5);
    EXPECT_FALSE(paid);
    ASSERT_TRUE(tw.StepUntil([&] { return paid.has_value(); }, 120));
    EXPECT_EQ(paid, std::optional<bool>(true));
    EXPECT_EQ(framework::QezAD::Inst()->adPlayData().count, 2) << "both shows are counted";
}

}  // namespace
