#pragma once
// The scene "Menu": the UI root with the top bar, the six panels (home and level map, units,
// skills, quests, shop, enemy library) and their buttons, and the menu's UI controller.
// The game's persistent services (registry, sound, data model) come from the start scene.
#include "engine/World.h"
#include "game/shell/Scenes.h"

namespace game {

// Registers the scene "Menu" and the templates of its lists.
void RegisterMenuScene(engine::World& world);
// Builds the menu scene's objects now (the scene's builder).
void BuildMenuScene();

// Where the slot of level `level` (from 1) lies on the map, in the map content's local units.
engine::Vec2 LevelSlotPosition(int level);

}  // namespace game
