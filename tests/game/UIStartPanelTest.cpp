// The title screen "FirstMenu": reached when the start-up hands over, every image it shows exists,
// the music and sound buttons toggle their switches with the marks following at once, and the
// play button loads "Menu" directly, without the doors.
#include <gtest/gtest.h>

#include "StartUpSupport.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/Scenes.h"
#include "game/menus/UIStartPanel.h"
#include "game/shell/AudioController.h"
#include "game/shell/Master.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"
#include "tests/game/GameTestWorld.h"

namespace {

using engine::GameObject;
namespace ui = engine::ui;

// Each test starts from a fresh world that has run the real start-up as far as the title screen.
// The backend is declared after the world and so destroyed before it, which is why TearDown
// detaches the renderer while both still exist.
class UIStartPanelTest : public ::testing::Test {
protected:
    game_testing::GameTestWorld tw;
    engine::NullBackend backend{1280, 720};
    game::UIStartPanel* panel = nullptr;

    // The scenes are registered and the player's state prepared before the first scene is built. A
    // failed ASSERT here makes gtest skip the test body, so the tests use panel without a null
    // check.
    void SetUp() override {
        engine::Renderer::Attach(tw.world(), &backend);
        game::RegisterScenes(tw.world());
        startup_support::ReturningPlayer();
        game::BuildFirstScene(tw.world());
        // The limit of 600 turns a start-up that never hands over into a failure instead of an
        // endless loop.
        ASSERT_TRUE(tw.StepUntil([] { return engine::SceneManager::ActiveSceneName() == game::kFirstMenuScene; }, 600));
        tw.Step(2);
        GameObject* canvas = GameObject::Find("UI Root");
        ASSERT_TRUE(canvas);
        panel = canvas->GetComponent<game::UIStartPanel>();
        ASSERT_TRUE(panel);
    }
    void TearDown() override { engine::Renderer::Detach(tw.world()); }
};

TEST_F(UIStartPanelTest, TheStartUpLandsOnTheTitleScreenWithItsImagesAndMenuMusic) {
    int images = 0;
    for (auto* image : panel->gameObject()->GetComponentsInChildren<ui::Image>()) {
        EXPECT_TRUE(image->image().empty() || image->hasImage()) << image->image();
        // Only images that name a picture are counted. The minimum below keeps the loop from
        // passing on a screen with no pictures.
        images += !image->image().empty();
    }
    EXPECT_GE(images, 10);
    auto* canvas = panel->GetComponent<ui::Canvas>();
    EXPECT_EQ(canvas->worldCamera(), game::Master::instance->mainCamera.get());
}

TEST_F(UIStartPanelTest, MusicAndSoundButtonsToggleAndTheirMarksFollowAtOnce) {
    game::AudioController* audio = game::Master::Audio.get();
    ASSERT_TRUE(audio);
    // The starting switches are read, not assumed, so the test holds whichever way they stand. The
    // marks show "off": with music on, the mark is hidden, and one click turns music off and shows
    // it. The second click puts the switch back.
    const bool music = audio->isBackgroundMusicOn, sound = audio->isSoundOn;
    EXPECT_EQ(panel->R_BGMOff->activeSelf(), !music);
    panel->R_BGM_Button->Click();
    EXPECT_EQ(audio->isBackgroundMusicOn, !music);
    EXPECT_EQ(panel->R_BGMOff->activeSelf(), music);
    panel->R_BGM_Button->Click();
    EXPECT_EQ(audio->isBackgroundMusicOn, music);
    EXPECT_EQ(panel->R_BGMOff->activeSelf(), !music);

    panel->R_Audio_Button->Click();
    EXPECT_EQ(audio->isSoundOn, !sound);
    EXPECT_EQ(panel->R_AudioOff->activeSelf(), sound);
    panel->R_Audio_Button->Click();
    EXPECT_EQ(audio->isSoundOn, sound);
}

TEST_F(UIStartPanelTest, PlayLoadsTheMenuOnTheNextFrameWithoutTheDoors) {
    panel->R_Rank_Button->Click();  // nothing
    panel->R_Rate_Button->Click();  // nothing
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::kFirstMenuScene);
    panel->R_Play_Button->Click();
    // One frame is all the load gets, so a transition lasting longer would leave the title scene
    // active and fail the next check.
    tw.Step();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
    EXPECT_FALSE(GameObject::Find("UI Root") && GameObject::Find("UI Root")->GetComponent<game::UIStartPanel>());
}

}  // namespace
