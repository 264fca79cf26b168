// The first run: privacy, then the name, then the menu; the name rules.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Controls.h"
#include "framework/core/BadWordsDetection.h"
#include "game/Scenes.h"
#include "game/menus/UIStartPanel.h"
#include "game/battle/PlayScene.h"
#include "game/menus/MenuScene.h"
#include "game/shell/Models.h"
#include "game/shell/Scenes.h"
#include "game/shell/ServiceDialogs.h"
#include "game/shell/UIController.h"
#include "tests/game/GameTestWorld.h"

namespace {

// Returns the first listed dialog with this name, or null. One whose destruction is pending still
// counts as open while it is listed.
engine::GameObject* OpenDialog(const std::string& name) {
    for (auto& d : game::UIController::Dialog::listDialogShowing)
        if (d && d->name() == name) return d.get();
    return nullptr;
}

TEST(FirstRun, PrivacyThenNameThenTheTitleScreenAndALaterRunGoesStraightThere) {
    game_testing::GameTestWorld tw;
    game::RegisterScenes(tw.world());
    game::RegisterPlayScene(tw.world());
    game::BuildFirstScene(tw.world());
    ASSERT_TRUE(tw.StepUntil([] { return OpenDialog("PrivacyDialog") != nullptr; }, 600));
    EXPECT_FALSE(OpenDialog("PlayerNameDialog"));
    // Gives the dialog time to finish opening before its button is pressed.
    tw.StepSeconds(0.5);
    OpenDialog("PrivacyDialog")->GetComponent<game::PrivacyDialog>()->YesButton_OnClick();
    EXPECT_EQ(engine::Prefs::GetInt("Privacy"), 1);
    ASSERT_TRUE(tw.StepUntil([] { return OpenDialog("PlayerNameDialog") != nullptr; }, 600));
    EXPECT_NE(engine::SceneManager::ActiveSceneName(), game::kMenuScene);
    tw.StepSeconds(0.5);
    auto* name = OpenDialog("PlayerNameDialog")->GetComponent<game::PlayerNameDialog>();
    // A name of blanks is trimmed to nothing and refused with a message box. The name dialog stays
    // open, so the same pointer serves for the second try.
    name->input->SetValue("   ");
    name->YesButton_OnClick();
    ASSERT_TRUE(tw.StepUntil([] { return OpenDialog("MessageBoxDialog") != nullptr; }, 60));
    name->input->SetValue("  小明Tom ");
    name->YesButton_OnClick();
    ASSERT_TRUE(tw.StepUntil([] { return engine::SceneManager::ActiveSceneName() == game::kFirstMenuScene; }, 600));
    EXPECT_EQ(game::Models::Inst()->playerData->name, std::optional<std::string>("小明Tom"));

    // A later run with both stored: straight to the title screen, no dialog.
    game_testing::ResetGameProcessState();  // as a new process starts
    // The reset leaves the stored consent and name in place, and this run depends on both.
    game::BuildFirstScene(tw.world());
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), game::kStartScene);
    bool prompted = false;
    ASSERT_TRUE(tw.StepUntil(
        [&] {
            // Remembered across every step, so a dialog that opens and closes again before the
            // title screen is caught too.
            prompted = prompted || OpenDialog("PrivacyDialog") || OpenDialog("PlayerNameDialog");
            return engine::SceneManager::ActiveSceneName() == game::kFirstMenuScene;
        },
        600));
    EXPECT_FALSE(prompted);
}

TEST(FirstRun, RefusingPrivacyEndsTheApp) {
    game_testing::GameTestWorld tw;
    game::RegisterScenes(tw.world());
    game::BuildFirstScene(tw.world());
    ASSERT_TRUE(tw.StepUntil([] { return OpenDialog("PrivacyDialog") != nullptr; }, 600));
    // Cleared first, so that a quit request seen below can only come from the No button.
    engine::Application::ClearQuit();
    OpenDialog("PrivacyDialog")->GetComponent<game::PrivacyDialog>()->NoButton_OnClick();
    EXPECT_TRUE(engine::Application::quitRequested());
    // Refusing stores no value at all, not even a 0.
    EXPECT_FALSE(engine::Prefs::HasKey("Privacy"));
    // The flag is static and would otherwise carry over into later tests in the same process.
    engine::Application::ClearQuit();
}

TEST(FirstRun, NameRules) {
    engine::testing::TestWorld tw;
    // The word list must be loaded before CheckPlayerName can refuse the last row.
    framework::BadWordsDetection::Init();
    struct Case {
        std::string name;
        std::optional<std::string> problem;
    };
    // No value means the name is accepted. The length rows fit a limit of 16 where a Chinese
    // character counts two and a Latin letter one: eight Chinese characters make 16 and pass, nine
    // make 18 and fail, and 17 letters fail as well. The blank row includes a full-width space,
    // which TrimName also removes.
    const Case cases[] = {
        {"", "名字不可以为空"},
        {game::TrimName(" \t　 "), "名字不可以为空"},
        {"一二三四五六七八", std::nullopt},
        {"一二三四五六七八九", "名字太长了，请重新输入"},
        {"abcdefghijklmnop", std::nullopt},
        {"abcdefghijklmnopq", "名字太长了，请重新输入"},
        {game::TrimName("  SHIT  "), "名字存在不和谐字符，请重新输入"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::CheckPlayerName(c.name), c.problem) << c.name;
}

}  // namespace
