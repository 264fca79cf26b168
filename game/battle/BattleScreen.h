#pragma once
// The battle screen's widgets under the scene's "UI Root" (design pixels, centre at 0,0): the
// gold counter between the card rows, and along the bottom the level label, the wave meter
// ("ZombieProgressSlider" with its riding "ZombieIcon") and the lost-units counter; plus the
// hidden "NewEnemy" notice. Also registers the level title template "Prefabs/UI/LevelTitle".
namespace engine {
class GameObject;
}

namespace game {

void BuildBattleScreen(engine::GameObject* uiRoot);
void RegisterBattleScreenTemplates();

}  // namespace game
