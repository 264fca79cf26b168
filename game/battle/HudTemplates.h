#pragma once
// Templates of the battle's own dialogs and the ending, registered under their paths:
//   "Prefabs/UI/Dialogs/PauseGame"         the pause dialog (PauseGameDialog)
//   "Prefabs/UI/Dialogs/EnemyInfoDialog"   the enemy card (EnemyInfoDialog)
//   "Prefabs/UI/Dialogs/LevelSelectDialog" the level confirmation (LevelSelectDialog)
//   "Prefabs/UI/Ending"                    the ending's picture panels (EndingController)
namespace game {

void RegisterHudTemplates();

}  // namespace game
