#pragma once
// Object templates of the battle, registered under their resource paths:
//   "Prefabs/Characters/Units/Unit_01" .. "_08"        the units (UnitController kinds)
//   "Prefabs/Characters/Enemies/Enemy_01" .. "_09"     the enemies (EnemyController kinds)
//   "Prefabs/Bullets/Bullet_01" .. "_08", "Bullet_03_Upgrade"
//   "Prefabs/Characters/Units/UnitSelect", "Prefabs/Skills/SkillSelect"   the cards
//   "Prefabs/UnitPosition/Lane", "Prefabs/UnitPosition/Position"           rows and slots
//   "Prefabs/Characters/Units/General", "Prefabs/Characters/Enemies/General" (ground shadows)
//   "Prefabs/Critical"                                  the critical-hit marker
//   "Prefabs/UI/Dialogs/LevelCompleteDialog"            the result dialog
// Everything under "Gameplay Root" is laid out in design pixels (the root is scaled to world
// units, 100 pixels each), so sprites there use one pixel per local unit.
namespace game {

// The layer of everything on the battle field.
constexpr int kGameplayLayer = 8;

void RegisterBattleTemplates();

}  // namespace game
