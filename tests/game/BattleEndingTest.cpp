// The ending after the last level, and the level-select dialog.
#include <gtest/gtest.h>

#include "tests/game/CloseAnnouncements.h"
#include "BattleFixture.h"
#include "engine/ui/UI.h"
#include "game/battle/EndingController.h"
#include "game/battle/LevelSelectDialog.h"

using battletest::Battle;
using game::Master;

namespace {
// Searches every object of the running world, passing over those already marked for destruction.
// Null means no ending is present, which the earlier-level test relies on.
game::EndingController* Ending() {
    for (engine::GameObject* go : engine::World::Require().Objects())
        if (auto* e = go->GetComponent<game::EndingController>(); e && !go->destroyPending()) return e;
    return nullptr;
}

// Empty entries in the list are skipped, so the count covers panels whose own object is switched
// on, even while they are still fading.
int VisiblePanels(game::EndingController& e) {
    int n = 0;
    for (auto& p : e.listSequences)
        if (p && p->gameObject()->activeSelf()) ++n;
    return n;
}
}  // namespace

// Winning the last level, the result dialog's next button starts the ending: a 5 s black fade,
// then each panel in child order, each accepted press only after its panel has faded in, and
// "FirstMenu" 0.6 s after the press past the last panel.
TEST(BattleEnding, TheLastLevelsNextButtonPlaysThePanelsThenLoadsTheTitle) {
    int total = 0;
    // Cutting the level count to 1 makes level 1 the last level, so a single win reaches the
    // ending.
    Battle b(1, 1, -1, [&](game::LevelDataController& levels) {
        levels.totalLevel = 1;
        total = levels.totalLevel;
    });
    bool firstMenu = false;
    b.tw().world().RegisterScene("FirstMenu", [&] { firstMenu = true; });
    // total starts at 0, so this also proves that the setup callback ran.
    ASSERT_EQ(total, 1);
    auto o = b.Play({{130, "01", 1, 1}, {300, "01", 2, 1}});
    ASSERT_TRUE(o.finished);
    ASSERT_TRUE(o.victory);
    game::LevelCompleteDialog* d = b.Result();
    ASSERT_TRUE(b.tw().StepUntil(
        [&] {
            game::testing::CloseAnnouncements();
            return d->canClick();
        },
        1200));
    d->NextButton_OnClick();
    b.tw().StepSeconds(1);
    game::EndingController* e = Ending();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(b.tw().world().activeScene(), "Play") << "the ending plays over the battle, not a next level";
    // The loop below indexes panels 0 to 2, so a wrong size has to stop the test here.
    ASSERT_EQ(e->listSequences.size(), 3u);
    EXPECT_EQ(e->currentSequenceIndex, 0);
    EXPECT_EQ(VisiblePanels(*e), 0);
    EXPECT_TRUE(e->nextButton->activeSelf());
    // The button is showing and touches are not blocked during the black fade, so ignoring early
    // presses is up to NextButton_OnClick itself.
    EXPECT_FALSE(e->blockTouch->activeSelf());

    // Presses during the black fade are ignored.
    e->NextButton_OnClick();
    EXPECT_EQ(e->currentSequenceIndex, 0);
    b.tw().StepSeconds(3);
    // About 4 s after the press the 5 s fade must be well under way but not complete.
    EXPECT_GT(e->blackPanel->alpha, 0.3f);
    EXPECT_LT(e->blackPanel->alpha, 1.0f);
    EXPECT_EQ(VisiblePanels(*e), 0);
    b.tw().StepSeconds(1.8);  // fade ends at 5 s, the first panel shows 0.6 s later
    EXPECT_FLOAT_EQ(e->blackPanel->alpha, 1.0f);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The first pass looks about 6.5 s after the result dialog's press, when the panel due at
        // 5.6 s is up but still fading in. Later passes look 0.55 + 0.7 = 1.25 s after the
        // previous panel's press.
        b.tw().StepSeconds(0.7);
        ASSERT_EQ(VisiblePanels(*e), 1);
        EXPECT_TRUE(e->listSequences[static_cast<size_t>(i)]->gameObject()->activeSelf())
            << "panels show in child order";
        // Object names count from 1, so index 0 is "Sequence_1".
        EXPECT_EQ(e->listSequences[static_cast<size_t>(i)]->gameObject()->name(), "Sequence_" + std::to_string(i + 1));
        EXPECT_FALSE(e->isCanClickNext) << "still fading in";
        e->NextButton_OnClick();
        EXPECT_EQ(e->currentSequenceIndex, i) << "a press while the panel fades is ignored";
        b.tw().StepSeconds(2);
        EXPECT_TRUE(e->isCanClickNext);
        e->NextButton_OnClick();
        EXPECT_EQ(e->currentSequenceIndex, i + 1);
        // Stops just short of the 0.6 s at which the next step happens, so no panel is visible,
        // and after the third press the title is not loaded yet.
        b.tw().StepSeconds(0.55);
        EXPECT_EQ(VisiblePanels(*e), 0) << "the panel has faded out";
    }
    EXPECT_FALSE(firstMenu) << "0.6 s after the last press";
    // 0.55 + 0.2 = 0.75 s after the last press, past the 0.6 s mark.
    b.tw().StepSeconds(0.2);
    EXPECT_TRUE(firstMenu);
    EXPECT_EQ(b.tw().world().activeScene(), "FirstMenu");
}

// Not the last level: the next button goes on to the next level as before.
TEST(BattleEnding, AnEarlierLevelsNextButtonStartsTheNextLevel) {
    Battle b(1);
    auto o = b.Play({{130, "01", 1, 1}, {300, "01", 2, 1}});
    ASSERT_TRUE(o.victory);
    game::LevelCompleteDialog* d = b.Result();
    ASSERT_TRUE(b.tw().StepUntil(
        [&] {
            game::testing::CloseAnnouncements();
            return d->canClick();
        },
        1200));
    d->NextButton_OnClick();
    b.tw().StepSeconds(3);
    // The ending is already there 1 s after the press in the test above, so finding none after 3 s
    // is not just looking too early.
    EXPECT_EQ(Ending(), nullptr);
    EXPECT_EQ(Master::LevelData->currentLevel, 2);
}

TEST(BattleEnding, LevelSelectShowsTheLevelAndStartsIt) {
    Battle b(1);
    b.tw().StepSeconds(2);
    engine::GameObject* go = Master::UI->ShowDialog("LevelSelectDialog", 0.4f, {"7"});
    auto* dialog = go->GetComponent<game::LevelSelectDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->levelIndex, 7);
    EXPECT_EQ(dialog->levelTitleLabel->text, "Level 7");
    const int energy = Master::Stats->Energy();
    const int loadsBefore = Master::Stats->TimesPlay();
    b.tw().StepSeconds(0.5);
    dialog->GoButton_OnClick();
    dialog->GoButton_OnClick();  // a second press does nothing more
    EXPECT_EQ(Master::LevelData->currentLevel, 1) << "set once the dialog has closed";
    b.tw().StepSeconds(0.3);
    EXPECT_EQ(Master::LevelData->currentLevel, 7);
    EXPECT_EQ(Master::Stats->Energy(), energy) << "no energy is spent by the dialog";
    b.tw().StepSeconds(3);
    // A battle was already running in "Play", so the scene name alone does not show a restart; the
    // loaded level index below does.
    EXPECT_EQ(b.tw().world().activeScene(), "Play");
    EXPECT_EQ(Master::Level->currentLevelData.LevelIndex, 7) << "level 7 is being played";
    // Exactly one more play, although the button was pressed twice.
    EXPECT_EQ(Master::Stats->TimesPlay(), loadsBefore + 1);

    // Covers empty text, no digits, a number below the first level, and digits with trailing text:
    // "3a" must be refused, not read as 3.
    for (const char* bad : {"", "x", "0", "3a"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Master::UI->ShowDialog("LevelSelectDialog", 0.4f, {bad}), std::invalid_argument);
    }
}
