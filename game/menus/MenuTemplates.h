#pragma once
// Object templates of the menu's lists, registered under their resource paths:
//   "Prefabs/UI/LevelButton"           a level button: "BG", "Star", "LevelIndex" (LevelButton)
//   "Prefabs/UI/UnitSelect_UnitPanel"  a unit list entry: "Icon", "LockIcon", "UnlockAtLevel" with
//                                      "UnlockAtLevelValue", and "Button" (UnitSelectButtonController)
//   "Prefabs/UI/StatsUpgradeItem"      a stat row: "IconStats", "TitleLabel", "StatsValueLabel",
//                                      "AlertLabel", "UpgradeProgress" (ten pips) and the panel
//                                      "UpgradeButton" / "Body" / "Hit" (UpgradeUnitButton) with
//                                      "StarRequireValueLabel"
//   "Prefabs/UI/QuestItem"             a quest row: "BG" (touched), "Icon", "QuestName",
//                                      "ProgressBar", "ProgressValue", "StarValueLabel",
//                                      "GemValueLabel" (QuestItemController)
//   "Prefabs/UI/ZombieCard"            a library card: "Picture", "Frame", "Touch" (EnemyCard)
// and the framework kit's enemy-info panel and values widget (UIEnemyInfoDialogPanel.h,
// ValuesWidget.h).
namespace game {

void RegisterMenuTemplates();

}  // namespace game
