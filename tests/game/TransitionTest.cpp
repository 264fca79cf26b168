/*
 * Plays the door transition from start to end in small scenes and checks its timing, positions,
 * actions and sounds. A run creates its own "Transition" object, shuts the doors in 0.6 s, calls
 * the half-way action, keeps them shut for 0.2 s, opens them in another 0.6 s, calls the end
 * action and destroys the object. The waits in the tests are chosen around these marks at 0.6, 0.8
 * and 1.4 s. The run goes by unscaled time, so it also plays while the game is paused.
 */
#include "game/shell/Transition.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Audio.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/shell/AudioController.h"
#include "game/shell/Master.h"
#include "game/shell/ShellTemplates.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"
#include "tests/game/GameTestWorld.h"

namespace {

using engine::GameObject;
using game::Master;
using game::UIController;
namespace ui = engine::ui;

class TransitionTest : public ::testing::Test {
protected:
    game_testing::GameTestWorld tw;
    UIController* uic = nullptr;

    void SetUp() override {
        game::RegisterShellTemplates();
        game::RegisterUiTemplates();
        // Makes one scene builder per marker; the marker object later tells which scene is loaded.
        // Each build sets `uic` anew, so after a scene load it points at the controller of the new
        // scene.
        auto scene = [this](const char* marker) {
            return [this, marker] {
                GameObject* root = GameObject::Create("UI Root");
                GameObject::Create("Camera", root)->AddComponent<engine::Camera>();
                root->AddComponent<ui::UIRoot>();
                GameObject::Create(marker);
                uic = GameObject::Create("UI")->AddComponent<UIController>();
            };
        };
        tw.world().RegisterScene("Menu", scene("MenuMarker"));
        tw.world().RegisterScene("Play", scene("PlayMarker"));
        tw.world().LoadSceneNow("Menu");
    }

    static GameObject* Doors() { return GameObject::Find("Transition"); }
    // Needs a living transition, as the doors are looked up by name on each call. Once the run has
    // ended and the object is gone, there is no child to read.
    static float X(const char* child) { return Master::GetChildByName(Doors(), child)->transform()->position().x; }
    // Unscaled time, because the scaled clock stands still at time scale zero and would measure
    // nothing.
    double Now() { return tw.world().unscaledTime(); }
};

TEST_F(TransitionTest, DoorsShutOpenAndFinishInAboutOnePointFourSecondsAtTimeScaleZero) {
    tw.world().SetTimeScale(0);
    std::optional<double> half, done;
    double start = Now();
    uic->Transition([&] { half = Now() - start; }, [&] { done = Now() - start; });
    ASSERT_TRUE(Doors());
    float rest = X("LeftDoor");
    EXPECT_LT(rest, -600);
    EXPECT_EQ(X("RightDoor"), -rest);  // mirrored about x = 0

    ASSERT_TRUE(tw.StepUntil([&] { return half.has_value(); }, 200));
    // The tolerance is a frame and a half at 60 frames a second, since an action can only run on a
    // frame. The end below gets one frame more, as three stages have passed by then.
    EXPECT_NEAR(*half, 0.6, 1.5 / 60);
    EXPECT_EQ(X("LeftDoor"), 0);
    EXPECT_EQ(X("RightDoor"), 0);
    auto* logo = Master::GetChildByName(Doors(), "Logo")->GetComponent<ui::Texture>();
    EXPECT_EQ(logo->alpha(), 1);
    EXPECT_TRUE(Master::GetChildByName(Doors(), "LoadingLabel")->activeSelf());

    tw.StepSeconds(0.15);  // still shut during the pause
    EXPECT_EQ(X("LeftDoor"), 0);
    EXPECT_TRUE(Master::GetChildByName(Doors(), "LoadingLabel")->activeSelf());

    ASSERT_TRUE(tw.StepUntil([&] { return done.has_value(); }, 200));
    EXPECT_NEAR(*done, 1.4, 2.5 / 60);
    tw.Step();
    EXPECT_EQ(Doors(), nullptr);  // destroyed itself
    EXPECT_EQ(tw.world().timeScale(), 0);
}

TEST_F(TransitionTest, DoorsOpenBackToTheirRestingPlacesAndTheLogoFadesOut) {
    std::optional<float> leftAtEnd, rightAtEnd;
    uic->Transition(nullptr, [&] {
        // The places are read inside the end action because the doors still exist there; soon
        // after it the object is destroyed.
        leftAtEnd = X("LeftDoor");
        rightAtEnd = X("RightDoor");
    });
    float rest = X("LeftDoor");
    auto* logo = Master::GetChildByName(Doors(), "Logo")->GetComponent<ui::Texture>();
    // Shutting and pause take 0.8 s, the fade 0.3 s, and 0.05 s is margin. At 1.15 s of 1.4 the
    // logo is gone while the doors are still moving.
    tw.StepSeconds(0.8 + 0.3 + 0.05);  // the logo fades out in half the door time
    EXPECT_EQ(logo->alpha(), 0);
    EXPECT_FALSE(Master::GetChildByName(Doors(), "LoadingLabel")->activeSelf());
    EXPECT_GT(X("LeftDoor"), rest);  // still on its way back
    ASSERT_TRUE(tw.StepUntil([&] { return leftAtEnd.has_value(); }, 60));
    EXPECT_EQ(*leftAtEnd, rest);
    EXPECT_EQ(*rightAtEnd, -rest);
}

TEST_F(TransitionTest, ASceneLoadInTheHalfWayActionDoesNotInterruptIt) {
    std::string finishedIn;
    uic->Transition([] { engine::SceneManager::LoadScene("Play"); },
                    [&] { finishedIn = engine::SceneManager::ActiveSceneName(); });
    // 0.7 s lies within the pause from 0.6 to 0.8 s, so the new scene is loaded and the doors are
    // still shut.
    tw.StepSeconds(0.7);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Play");
    EXPECT_EQ(GameObject::Find("MenuMarker"), nullptr);
    EXPECT_TRUE(GameObject::Find("PlayMarker"));
    ASSERT_TRUE(Doors());
    EXPECT_EQ(X("LeftDoor"), 0);  // shut over the new scene
    tw.StepSeconds(0.75);
    EXPECT_EQ(finishedIn, "Play");
    tw.Step();
    EXPECT_EQ(Doors(), nullptr);
}

TEST_F(TransitionTest, WithoutActionsItStillRunsAndDestroysItself) {
    uic->Transition();
    EXPECT_TRUE(Doors());
    tw.StepSeconds(1.5);
    EXPECT_EQ(Doors(), nullptr);
}

TEST_F(TransitionTest, TheOverridesRunInsteadOfTheGivenActionsOnce) {
    int given = 0, overrides = 0;
    uic->Transition([&] { ++given; }, [&] { ++given; });
    auto* t = Doors()->GetComponent<game::Transition>();
    // Set after the start but before the doors shut at 0.6 s, which is early enough for both. Each
    // one replaces one given action, hence two override calls and none of the given ones.
    t->tempOnHalfComplete = [&] { ++overrides; };
    t->tempOnComplete = [&] { ++overrides; };
    tw.StepSeconds(1.5);
    EXPECT_EQ(given, 0);
    EXPECT_EQ(overrides, 2);
}

TEST_F(TransitionTest, TwoTransitionsRunSideBySideOnTheirOwnObjects) {
    int done = 0;
    uic->Transition(nullptr, [&] { ++done; });
    tw.StepSeconds(0.3);
    uic->Transition(nullptr, [&] { ++done; });
    // The first run ends at 1.4 s and the second, started at 0.3 s, at 1.7 s. The checks at 1.5
    // and 1.85 s therefore see one and then two ends.
    tw.StepSeconds(1.2);
    EXPECT_EQ(done, 1);
    tw.StepSeconds(0.35);
    EXPECT_EQ(done, 2);
}

TEST_F(TransitionTest, SoundsStillPlayingAreCutWhenTheDoorsShutAndAtTheEnd) {
    GameObject* audio = GameObject::Create("Audio");
    audio->DontDestroyOnLoad();
    audio->AddComponent<engine::AudioSource>();
    // One-shot sounds play on the second AudioSource of the object, so this is the one to watch.
    auto* oneShot = audio->AddComponent<engine::AudioSource>();
    audio->AddComponent<game::AudioController>();
    ASSERT_TRUE(Master::IsLive(Master::Audio));

    Master::Audio->PlaySound("snd_skill03_airplane");  // 1 s long
    uic->Transition();                                 // plays "snd_transition" (0.5 s)
    EXPECT_EQ(oneShot->oneShotsPlaying(), 2);
    ASSERT_EQ(oneShot->playing().size(), 2u);
    EXPECT_EQ(oneShot->playing()[1].clip, "snd_transition");
    EXPECT_FLOAT_EQ(oneShot->playing()[1].level, 1.0f) << "the doors' sound at full volume";
    tw.StepSeconds(0.55);
    EXPECT_EQ(oneShot->oneShotsPlaying(), 1);  // the door sound ended, the long one plays on
    tw.StepSeconds(0.06);                      // doors shut
    EXPECT_EQ(oneShot->oneShotsPlaying(), 0);
    tw.StepSeconds(0.2);  // opening: the door sound again
    EXPECT_EQ(oneShot->oneShotsPlaying(), 1);
    Master::Audio->PlaySound("snd_skill03_airplane");
    // This brings the run to about 1.43 s. The door sound begun at 0.8 s has ended by itself at
    // 1.3 s, but the airplane would last until about 1.8 s, so silence here proves the cut.
    tw.StepSeconds(0.62);  // the end cuts what still plays
    EXPECT_EQ(oneShot->oneShotsPlaying(), 0);
}

TEST_F(TransitionTest, AMissingTemplateFails) {
    // With the template reference emptied there is nothing to create the doors from, and the call
    // throws to its caller instead of skipping the transition.
    uic->pf_transition = {};
    EXPECT_THROW(uic->Transition(), std::runtime_error);
}

}  // namespace
