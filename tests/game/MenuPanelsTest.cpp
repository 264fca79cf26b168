// The unit, skill, quest and library panels in the real menu scene: what they show for a stored
// progress, the state of their upgrade and claim buttons, and what a purchase or a claim stores.
#include "game/battle/EnemyInfoDialog.h"
#include "game/menus/RewardDialogs.h"
#include "MenuTestFixture.h"

#include "game/menus/LibraryPanelController.h"
#include "game/menus/QuestPanelController.h"
#include "game/menus/SkillPanelController.h"
#include "game/menus/UnitPanelController.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/UnitDataController.h"

namespace menutest {
namespace {

using game::UnitPanelController;

// Exercises the unit, skill, quest and library panels by storing a progress, opening a panel and
// tapping it, then reading back labels, alphas, colliders and preferences. The order matters:
// stored values go in before EnterMenu, and a panel is opened through its button before its rows
// are read. After a direct change to the wallet, the tests either call OnOpen to redraw the panel
// or deliberately leave the old drawing in place to see how a purchase copes with it. Stars pay
// for unit stats, gems for skills, and a claimed quest adds to both.
class MenuPanelsTest : public MenuFixture {
protected:
    // The number is the panel's index in the menu, the same one panel() takes; the tests below use
    // 3 for quests and 5 for the library.
    UnitPanelController* units() { return PanelController<UnitPanelController>(1); }
    game::SkillPanelController* skills() { return PanelController<game::SkillPanelController>(2); }
    // at() throws on an unknown stat name, so a misspelt key ends the test instead of quietly
    // reading an empty row.
    GameObject* StatRow(const std::string& stat) {
        return units()->upgradeStats.listUpgradeStatsDetail.at(stat).row.get();
    }
    // Returns a reference into the panel's own container, so what the panel writes to the row
    // later is seen through it as well.
    UnitPanelController::UpgradeStatsItemDetail& Row(const std::string& stat) {
        return units()->upgradeStats.listUpgradeStatsDetail.at(stat);
    }
    static float Alpha(ui::Panel* p) { return p->alpha; }
    // Needs a collider on the panel's object or below it, because the result is used unchecked.
    static bool ColliderOn(ui::Panel* p) {
        return p->gameObject()->GetComponentInChildren<ui::Collider>(true)->enabled();
    }
    // Counts lit pips by comparing each texture path with the lit one. The result should equal the
    // stored level: level 1 gives 1, level 10 gives 10.
    int LitPips(const std::vector<engine::Ref<ui::Texture>>& pips) {
        int n = 0;
        for (auto& p : pips) n += p->mainTexture() == UnitPanelController::kPipOn ? 1 : 0;
        return n;
    }
    // Searches below the stat's own row, since the rows use the same child name "Hit"; a wider
    // search could return another stat's button.
    GameObject* UpgradeHit(const std::string& stat) { return Find("Hit", StatRow(stat)); }
};

// ---- units ----

TEST_F(MenuPanelsTest, UnitListLocksWhatTheProgressDoesNotReachAndSelectsTheFirstUnit) {
    // Level 2 puts the limit exactly on Unit_02, which needs level 3, so a check that is off by
    // one would lock it.
    Store({{"LastLevel", 2}});
    EnterMenu();
    OpenThroughDoors("UnitButton");
    ASSERT_TRUE(Shown(panel(1)));
    // Units 01 (level 1) and 02 (level 3 = lastLevel + 1) are usable; the rest are locked.
    std::vector<std::string> names;
    // Names are collected in child order, so the comparison covers the order and number of the
    // entries as well as their lock state.
    for (engine::Transform* t : units()->unitSelectPanel->transform()->children())
        names.push_back(t->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Unit_01_Unlocked", "Unit_02_Unlocked", "Unit_03_Lock", "Unit_04_Lock",
                                               "Unit_05_Lock", "Unit_06_Lock", "Unit_07_Lock", "Unit_08_Lock"}));
    // Nothing has been tapped in the list yet, so this selection comes from opening the panel.
    EXPECT_EQ(units()->unitSelectedID, "01");
    GameObject* locked = Find("Unit_03_Lock", panel(1));
    // A locked unit shows the shared lock icon instead of a picture of its own.
    EXPECT_EQ(Find("Icon", locked)->GetComponent<ui::Texture>()->mainTexture(), UnitPanelController::kLockedIcon);
    EXPECT_EQ(Find("Icon", Find("Unit_02_Unlocked", panel(1)))->GetComponent<ui::Texture>()->mainTexture(),
              "Textures/Characters/Units/Unit_02/Icon_Upgrade");
    // The tint marks the selection: an unlocked but unselected icon is dimmed to 146/255, about
    // 0.57, and the selected one is at 1.0. The red channel is enough to tell them apart.
    EXPECT_NEAR(Find("Icon", Find("Unit_02_Unlocked", panel(1)))->GetComponent<ui::Texture>()->color.r, 146 / 255.0f,
                1e-4);
    EXPECT_NEAR(Find("Icon", Find("Unit_01_Unlocked", panel(1)))->GetComponent<ui::Texture>()->color.r, 1.0f, 1e-4);

    // A locked button changes nothing; an unlocked one selects its unit.
    TapOn(Find("Button", locked));
    EXPECT_EQ(units()->unitSelectedID, "01");
    TapOn(Find("Button", Find("Unit_02_Unlocked", panel(1))));
    EXPECT_EQ(units()->unitSelectedID, "02");
    // The selected id and the loaded unit data are separate fields, so both have to follow the
    // tap; the name label is then compared with the loaded data.
    EXPECT_EQ(units()->unitData->UnitID, "02");
    EXPECT_EQ(units()->unitPreview.unitNameLabel->text, units()->unitData->UnitName);
    EXPECT_NEAR(Find("Icon", Find("Unit_02_Unlocked", panel(1)))->GetComponent<ui::Texture>()->color.r, 1.0f, 1e-4);
}

// The star counts sit on the price limits. 149 is one below the first price of 150; 449 - 150
// leaves 299, one below the second price of 300; 299 - 150 leaves 149, too little for any row
// again.
TEST_F(MenuPanelsTest, UpgradeButtonsDimWhenOneStarShortAndABuyStoresTheLevel) {
    Store({{"Star", 149}});
    EnterMenu();
    OpenThroughDoors("UnitButton");
    for (const char* s : {"Damage", "Health", "AttackSpeed", "Range", "Critical"}) {
        EXPECT_EQ(Row(s).starRequire->text, "150") << s;
        EXPECT_FLOAT_EQ(Alpha(Row(s).upgradeButtonPanel.get()), 0.6f) << s;
        EXPECT_FALSE(ColliderOn(Row(s).upgradeButtonPanel.get())) << s;
    }
    TapOn(UpgradeHit("Damage"));  // ignored: its collider is off
    // The second argument is the value returned for a missing key, so 0 here means that no level
    // was stored.
    EXPECT_EQ(engine::Prefs::GetInt("Unit_01_Upgrade_Damage", 0), 0);

    stats()->SetStar(449);
    // OnOpen redraws the rows from the new star count, which switches the buttons back on.
    units()->OnOpen();
    EXPECT_FLOAT_EQ(Alpha(Row("Damage").upgradeButtonPanel.get()), 1.0f);
    EXPECT_TRUE(ColliderOn(Row("Damage").upgradeButtonPanel.get()));
    // Copied before the tap, because the purchase has to change the loaded unit data too and not
    // just the stored level.
    float before = units()->unitData->Damage;
    TapOn(UpgradeHit("Damage"));
    EXPECT_EQ(engine::Prefs::GetInt("Unit_01_Upgrade_Damage", 0), 1);
    // The balance is checked twice, in memory and in the preferences, so a purchase that forgets
    // to save its price is noticed.
    EXPECT_EQ(stats()->Star(), 299);
    EXPECT_EQ(engine::Prefs::GetInt("Star", 0), 299);
    EXPECT_GT(units()->unitData->Damage, before);
    // The price follows the level: 150 for the first, 300 for the second.
    EXPECT_EQ(Row("Damage").starRequire->text, "300");
    EXPECT_EQ(LitPips(Row("Damage").listUpgradeProgressTexture), 1);
    // 299 stars: the next Damage level (300) is one short, the other stats (150) are not.
    EXPECT_FLOAT_EQ(Alpha(Row("Damage").upgradeButtonPanel.get()), 0.6f);
    // Each row is judged by its own price, so 299 stars still pay for a first Health level at 150.
    EXPECT_FLOAT_EQ(Alpha(Row("Health").upgradeButtonPanel.get()), 1.0f);
    TapOn(UpgradeHit("Health"));
    // 149 left: the refresh dims every row.
    for (const char* s : {"Damage", "Health", "AttackSpeed", "Range", "Critical"})
        EXPECT_FLOAT_EQ(Alpha(Row(s).upgradeButtonPanel.get()), 0.6f) << s;
}

TEST_F(MenuPanelsTest, APurchaseTheStarsCannotPayChangesNothingAndTheRowSaysSo) {
    Store({{"Star", 200}});
    EnterMenu();
    OpenThroughDoors("UnitButton");
    // The row has to start out live; otherwise the dimmed state at the end would prove nothing
    // about the refused purchase.
    ASSERT_TRUE(ColliderOn(Row("Critical").upgradeButtonPanel.get()));
    stats()->SetStar(100);  // spent elsewhere after the rows were drawn
    // Calls the handler directly, so the outcome rests on its own look at the balance and not on
    // the collider, which still reflects 200 stars.
    units()->UpgradeButton_OnClick(UpgradeHit("Critical"));
    EXPECT_EQ(stats()->Star(), 100);
    EXPECT_EQ(engine::Prefs::GetInt("Unit_01_Upgrade_Critical", 0), 0);
    EXPECT_EQ(LitPips(Row("Critical").listUpgradeProgressTexture), 0);
    EXPECT_EQ(Row("Critical").starRequire->text, "150");
    // The refusal also refreshes the row: the button drawn for 200 stars now matches the 100 that
    // are left.
    EXPECT_FLOAT_EQ(Alpha(Row("Critical").upgradeButtonPanel.get()), 0.6f);
    EXPECT_FALSE(ColliderOn(Row("Critical").upgradeButtonPanel.get()));
}

TEST_F(MenuPanelsTest, StatAtLevelTenShowsMaxAndUnitsWithFixedRangeLockTheirRangeRow) {
    // The stars are far more than any price here, so a dimmed button can only come from the level
    // or the unit. Health at 10 and Range at 9 lie on either side of the cap.
    Store({{"LastLevel", 20}, {"Star", 1000000}, {"Unit_01_Upgrade_Health", 10}, {"Unit_01_Upgrade_Range", 9}});
    EnterMenu();
    OpenThroughDoors("UnitButton");
    EXPECT_EQ(Row("Health").starRequire->text, "Max");
    EXPECT_EQ(LitPips(Row("Health").listUpgradeProgressTexture), 10);
    EXPECT_FLOAT_EQ(Alpha(Row("Health").upgradeButtonPanel.get()), 0.6f);
    EXPECT_FALSE(ColliderOn(Row("Health").upgradeButtonPanel.get()));
    EXPECT_NE(Row("Range").starRequire->text, "Max");  // level 9 can still be bought
    EXPECT_TRUE(ColliderOn(Row("Range").upgradeButtonPanel.get()));

    TapOn(Find("Button", Find("Unit_06_Unlocked", panel(1))));
    ASSERT_EQ(units()->unitSelectedID, "06");
    // The rows are shared by all units and refilled on selection, so whatever unit 06 hides or
    // shows here has to be undone for the next unit.
    auto& range = Row("Range");
    EXPECT_TRUE(Shown(range.alertLabel->gameObject()));
    // The label says that the current unit cannot upgrade this attribute.
    EXPECT_EQ(range.alertLabel->text, "当前单位无法升级此属性");
    EXPECT_FALSE(Shown(range.upgradeProgress.get()));
    // A fixed stat shows a price of 0, unlike a stat at its cap, which shows "Max".
    EXPECT_EQ(range.starRequire->text, "0");
    EXPECT_FLOAT_EQ(Alpha(range.upgradeButtonPanel.get()), 0.6f);
    EXPECT_FALSE(ColliderOn(range.upgradeButtonPanel.get()));
    // The lock applies to the Range row alone; Damage on the same unit can still be bought.
    EXPECT_TRUE(ColliderOn(Row("Damage").upgradeButtonPanel.get()));
    // Back to a unit whose Range grows: the row is reset.
    TapOn(Find("Button", Find("Unit_01_Unlocked", panel(1))));
    EXPECT_FALSE(Shown(Row("Range").alertLabel->gameObject()));
    EXPECT_TRUE(Shown(Row("Range").upgradeProgress.get()));
}

TEST_F(MenuPanelsTest, UnitWithoutAmmoShowsNoAndThePreviewIsTheBattleUnit) {
    // The level must be high enough to open every unit in the master data, because the loop finds
    // each button by its "_Unlocked" name.
    Store({{"LastLevel", 30}});
    EnterMenu();
    OpenThroughDoors("UnitButton");
    auto* data = Master::UnitData.get();
    for (const auto& u : data->listUnitData) {
        TapOn(Find("Button", Find("Unit_" + u.UnitID + "_Unlocked", panel(1))));
        // Stops at the first unit that was not selected, since the label and preview checks would
        // otherwise read the previous unit.
        ASSERT_EQ(units()->unitSelectedID, u.UnitID);
        // In the unit data -1 stands for a unit that does not reload, and the label shows "No" for
        // it; any other count is shown as a plain number.
        EXPECT_EQ(units()->unitPreview.unitAmmoLabel->text,
                  u.NumberOfAmmoToReload == -1 ? "No" : std::to_string(u.NumberOfAmmoToReload));
        ASSERT_TRUE(units()->unitShow) << u.UnitID;
        // The preview must hang under the preview panel itself, not merely exist somewhere in the
        // scene.
        EXPECT_EQ(units()->unitShow->transform()->parent()->gameObject(), units()->unitPreview.unitShowPanel.get());
    }
}

// ---- skills ----

TEST_F(MenuPanelsTest, SkillsUnlockAtTheNextLevelAndDimOneGemShort) {
    // Skill 02 unlocks at level 5, 03 at 9: with lastLevel 4, 02 is open and 03 is locked.
    Store({{"LastLevel", 4}, {"Gem", 19}});
    EnterMenu();
    OpenThroughDoors("SkillButton");
    // The list counts from zero, so skill 02 is at index 1 and skill 03 at index 2.
    auto& list = skills()->listSkillAssign;
    auto& s2 = *list[1];
    auto& s3 = *list[2];
    EXPECT_EQ(s2.iconTexture->mainTexture(), "Textures/Skills/Skill_02/Skill_02_Icon");
    EXPECT_TRUE(Shown(s2.skillInfo.get()));
    EXPECT_FALSE(Shown(s2.unlockAtLevelLabel->gameObject()));
    EXPECT_EQ(s2.gemRequireLabel->text, "20");
    EXPECT_FLOAT_EQ(s2.upgradeSkillButtonPanel->alpha, 0.6f);  // 19 gems, one short
    EXPECT_EQ(s3.iconTexture->mainTexture(), "Textures/Skills/skill_locked");
    EXPECT_FALSE(Shown(s3.skillInfo.get()));
    // The label reads "unlock level" and the number; the spaces between the characters are part of
    // the expected text.
    EXPECT_EQ(s3.unlockAtLevelLabel->text, "解 锁 关 卡   9");
    // A locked skill shows a price of 0, so its dimmed button cannot be explained by the price on
    // display.
    EXPECT_EQ(s3.gemRequireLabel->text, "0");
    EXPECT_EQ(s2.listUpgradeProgressTexture.size(), 15u);

    // Exactly the price of 20, which shows that a balance equal to the price is enough.
    stats()->SetGem(20);
    skills()->OnOpen();
    EXPECT_FLOAT_EQ(s2.upgradeSkillButtonPanel->alpha, 1.0f);
    EXPECT_FLOAT_EQ(s3.upgradeSkillButtonPanel->alpha, 0.6f);  // locked whatever the gems
    EXPECT_FALSE(s3.upgradeSkillButtonPanel->gameObject()->GetComponentInChildren<ui::Button>(true)->enabled());
    // Keeps a copy of the text, since the same label is rewritten by the purchase. The label is a
    // static member of the skill's own type and is therefore not reached through s2.
    std::string freezeBefore = game::SkillPanelController::Skill_02_Assign::freezeTimeLabel->text;
    TapOn(Find("Hit", s2.skillPanel.get()));
    EXPECT_EQ(engine::Prefs::GetInt("UpgradeSkill_02", 0), 1);
    EXPECT_EQ(stats()->Gem(), 0);
    EXPECT_EQ(LitPips(s2.listUpgradeProgressTexture), 1);
    // Only a change is asked for, not a value, so the freeze times can be retuned without touching
    // this test.
    EXPECT_NE(game::SkillPanelController::Skill_02_Assign::freezeTimeLabel->text, freezeBefore);
    EXPECT_FLOAT_EQ(s2.upgradeSkillButtonPanel->alpha, 0.6f);
}

TEST_F(MenuPanelsTest, SkillLevelFourteenCanBeBoughtAndFifteenIsTheEnd) {
    // With this many gems the price is no obstacle, so skill 01 at 14 and skill 03 at 15 differ
    // only by the level cap.
    Store({{"LastLevel", 20}, {"Gem", 100000000}, {"UpgradeSkill_01", 14}, {"UpgradeSkill_03", 15}});
    EnterMenu();
    OpenThroughDoors("SkillButton");
    auto& list = skills()->listSkillAssign;
    EXPECT_FLOAT_EQ(list[0]->upgradeSkillButtonPanel->alpha, 1.0f);
    EXPECT_FLOAT_EQ(list[2]->upgradeSkillButtonPanel->alpha, 0.6f);
    EXPECT_EQ(LitPips(list[2]->listUpgradeProgressTexture), 15);
    TapOn(Find("Hit", list[0]->skillPanel.get()));
    EXPECT_EQ(engine::Prefs::GetInt("UpgradeSkill_01", 0), 15);
    EXPECT_FLOAT_EQ(list[0]->upgradeSkillButtonPanel->alpha, 0.6f);
}

TEST_F(MenuPanelsTest, ASkillLevelTheGemsCannotPayChangesNothingAndTheButtonDims) {
    Store({{"LastLevel", 20}, {"Gem", 20}});
    EnterMenu();
    OpenThroughDoors("SkillButton");
    auto& s1 = *skills()->listSkillAssign[0];
    ASSERT_FLOAT_EQ(s1.upgradeSkillButtonPanel->alpha, 1.0f);
    stats()->SetGem(5);  // spent elsewhere after the panel was drawn
    // The skill is identified by the tapped "Hit" object alone. As with the unit rows, the direct
    // call reaches the handler's own check of the balance.
    skills()->UpgardeSkillButton_OnClick(Find("Hit", s1.skillPanel.get()));
    EXPECT_EQ(stats()->Gem(), 5);
    EXPECT_EQ(engine::Prefs::GetInt("UpgradeSkill_01", 0), 0);
    EXPECT_EQ(LitPips(s1.listUpgradeProgressTexture), 0);
    EXPECT_FLOAT_EQ(s1.upgradeSkillButtonPanel->alpha, 0.6f);
    EXPECT_FALSE(s1.upgradeSkillButtonPanel->gameObject()->GetComponentInChildren<ui::Collider>(true)->enabled());
}

// ---- quests ----

TEST_F(MenuPanelsTest, AClaimedQuestPaysOnceMovesToItsNextStepAndItsRowRebuilds) {
    // 31 is one past the first target of 30, so the quest counts as complete although the numbers
    // are not equal. The empty wallet makes the payout readable as it stands.
    Store({{"CurrentProgressValueQuest_01", 31}, {"Star", 0}, {"Gem", 0}});
    EnterMenu();
    OpenThroughDoors("QuestButton");
    auto* quests = PanelController<game::QuestPanelController>(3);
    ASSERT_EQ(quests->questGrid->gameObject()->transform()->childCount(), 10);
    GameObject* row = quests->questGrid->gameObject()->transform()->GetChild(0)->gameObject();
    auto* item = row->GetComponent<game::QuestItemController>();
    ASSERT_EQ(item->questData.QuestID, "01");
    EXPECT_TRUE(item->isComplete);
    EXPECT_EQ(item->progressValueLabel->text, "31/30");
    // The background's blue channel tells the states apart: 158/255 for a quest that can be
    // claimed, 60/255 for one that cannot.
    EXPECT_NEAR(item->bgTexture->color.b, 158 / 255.0f, 1e-4);
    // Quest 02 (levels) has no progress: dark grey and deaf.
    auto* other = quests->questGrid->gameObject()
                      ->transform()
                      ->GetChild(1)
                      ->gameObject()
                      ->GetComponent<game::QuestItemController>();
    EXPECT_FALSE(other->isComplete);
    EXPECT_NEAR(other->bgTexture->color.b, 60 / 255.0f, 1e-4);
    EXPECT_FALSE(other->bgTexture->gameObject()->GetComponent<ui::Collider>()->enabled());
    EXPECT_FLOAT_EQ(other->progressSlider->value(), 0.0f);

    // A handle that turns false once the object is destroyed. It is taken before the claim,
    // because the raw row and item pointers must not be used after the rebuild.
    auto rowRef = row->ref();
    TapOn(item->bgTexture->gameObject());
    EXPECT_EQ(stats()->Gem(), 2);
    EXPECT_EQ(stats()->Star(), 100);
    EXPECT_EQ(engine::Prefs::GetInt("CurrentStepQuest_01", 0), 1);
    // Progress carries over to the next step: the same 31 now counts towards 45, so the player
    // does not start again from zero.
    EXPECT_EQ(engine::Prefs::GetInt("CurrentProgressValueQuest_01", 0), 31);  // not reset
    ASSERT_FALSE(game::UIController::Dialog::listDialogShowing.empty());
    auto* got = game::UIController::Dialog::listDialogShowing.back()->GetComponent<game::GotRewardDialog>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->gemValueLabel->text, "2");
    EXPECT_EQ(got->starValueLabel->text, "100");
    // The old row is checked only after one more frame, when the rebuild has taken effect.
    tw.Step();
    EXPECT_FALSE(rowRef);  // the list was rebuilt
    ASSERT_EQ(quests->questGrid->gameObject()->transform()->childCount(), 10);
    // Looked up afresh in the grid, as the item from before the claim belongs to a destroyed row.
    auto* again = quests->questGrid->gameObject()
                      ->transform()
                      ->GetChild(0)
                      ->gameObject()
                      ->GetComponent<game::QuestItemController>();
    EXPECT_EQ(again->progressValueLabel->text, "31/45");  // the next step's target
    EXPECT_FALSE(again->isComplete);
    TapOn(again->bgTexture->gameObject());  // nothing more to claim
    EXPECT_EQ(stats()->Gem(), 2);
    EXPECT_EQ(stats()->Star(), 100);
}

// The rows below the view are reached by dragging the list, also from a row that cannot be
// claimed (its own collider is off) and from the empty part of the view; a tap there claims
// nothing.
TEST_F(MenuPanelsTest, TheQuestListScrollsFromAPressAnywhereInItsView) {
    EnterMenu();
    OpenThroughDoors("QuestButton");
    auto* quests = PanelController<game::QuestPanelController>(3);
    GameObject* list = quests->questGrid->gameObject();
    GameObject* secondRow = list->transform()->GetChild(1)->gameObject();
    ASSERT_FALSE(secondRow->GetComponent<game::QuestItemController>()->isComplete);
    const float top = list->transform()->localPosition().y;
    // The press point is computed once, because the row itself moves with the list during the
    // drag.
    const engine::Vec2 from = ScreenOf(secondRow);
    tw.PointerDown(from);
    tw.Step();
    // Six moves of 50 make a drag of 300, with a frame after each so that the list sees a gradual
    // movement and not one jump.
    for (int k = 1; k <= 6; ++k) {
        tw.MovePointer(from + engine::Vec2{0, 50.0f * static_cast<float>(k)});
        tw.Step();
    }
    tw.PointerUp(from + engine::Vec2{0, 300});
    tw.StepSeconds(1.5);
    // The limit is lower than the 300 dragged, so the check does not depend on the exact resting
    // position.
    EXPECT_GT(list->transform()->localPosition().y, top + 200) << "the list followed the drag";
    // No dialog means that letting go at the end of a drag was not taken for a tap on a quest.
    EXPECT_TRUE(game::UIController::Dialog::listDialogShowing.empty());

    TapOn(Find("Backdrop", panel(3)));
    tw.Step(2);
    EXPECT_TRUE(game::UIController::Dialog::listDialogShowing.empty()) << "the backdrop claims nothing";
    // No stars were stored for this test, so any payout would show up here.
    EXPECT_EQ(stats()->Star(), 0);
}

// ---- enemy library ----

TEST_F(MenuPanelsTest, LibraryShowsMetEnemiesAndTheExtraCardAlwaysLocked) {
    Store({{"EnemyUnlock_03", 1}});
    EnterMenu();
    OpenThroughDoors("LibraryButton");
    auto* library = PanelController<game::LibraryPanelController>(5);
    // The grid stays the same object across OnOpen, so this pointer serves the second visit too;
    // the cards are looked up again.
    auto* grid = library->enemyCardGrid->gameObject()->transform();
    ASSERT_EQ(grid->childCount(), 10);
    for (int i = 0; i < 10; ++i) {
        GameObject* card = grid->GetChild(i)->gameObject();
        // Ids have two digits: index 8 gives "09", index 9 gives "10".
        std::string id = i < 9 ? "0" + std::to_string(i + 1) : "10";
        EXPECT_EQ(card->name(), "EnemyCard_" + id);
        std::string picture = card->GetComponentInChildren<ui::Texture>(true)->mainTexture();
        bool touchable = card->GetComponentInChildren<ui::Collider>(true)->enabled();
        if (id == "03") {
            EXPECT_EQ(picture, "Textures/Characters/Enemies/Enemy_03/Card");
            EXPECT_TRUE(touchable);
        } else if (id == "10") {
            // Card 10 has its own lock picture, outside the per-enemy folders the other cards use.
            EXPECT_EQ(picture, "Textures/Characters/Enemies/Card_Lock_10");
            EXPECT_FALSE(touchable);
        } else {
            EXPECT_EQ(picture, "Textures/Characters/Enemies/Enemy_" + id + "/Card_Lock");
            EXPECT_FALSE(touchable);
        }
    }
    TapOn(Find("Touch", Find("EnemyCard_03", panel(5))));
    // The card opens the enemy's info dialog, with the enemy's id alone (no battle to pause).
    ASSERT_FALSE(game::UIController::Dialog::listDialogShowing.empty());
    EXPECT_NE(game::UIController::Dialog::listDialogShowing.back()->GetComponent<game::EnemyInfoDialog>(), nullptr);
    // This message is logged when a dialog is missing, so its absence confirms that the real one
    // was opened.
    EXPECT_FALSE(tw.LogContains("dialog EnemyInfoDialog is not built yet"));

    // An enemy met since: the next visit shows it.
    game::EnemyDataController::UnlockEnemy("05");
    // Calling OnOpen stands for the next visit to the panel; the unlock has to be picked up here.
    library->OnOpen();
    tw.Step();
    // Cards left over from the first visit would push the count above 10.
    EXPECT_EQ(grid->childCount(), 10);
    EXPECT_EQ(Find("EnemyCard_05", panel(5))->GetComponentInChildren<ui::Texture>(true)->mainTexture(),
              "Textures/Characters/Enemies/Enemy_05/Card");
}

}  // namespace
}  // namespace menutest
