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
//   "Prefabs/Skills/Skill_01" .. "_03", "Skill_03_Airplane", "Skill_03_Rocket", "Prefabs/GoldDrop"
// Everything under "Gameplay Root" is laid out in design pixels (the root is scaled to world
// units, 100 pixels each), so sprites there use one pixel per local unit.
#include <string>

#include "engine/Math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class BoxCollider2D;
}  // namespace engine

namespace game {

// The layer of everything on the battle field.
constexpr int kGameplayLayer = 8;

void RegisterBattleTemplates();

// Template pieces shared with the skill, coin and enemy-kind templates (SkillTemplates.cpp).
namespace battle {
// A sprite of one pixel per local unit.
engine::SpriteRenderer* Sprite(engine::GameObject* go, const std::string& path, int order = 0);
engine::BoxCollider2D* Box(engine::GameObject* go, engine::Vec2 size, bool trigger);
}  // namespace battle

// The skills, the airplane and rockets of the air strike, the coin ("Prefabs/GoldDrop").
void RegisterSkillTemplates();
// The children that the enemy kinds with their own abilities need.
void AddEnemyKindParts(engine::GameObject* root, const std::string& id);

}  // namespace game
