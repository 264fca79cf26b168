#pragma once
// Every scene of the game, registered in one place above the shell, the battle and the menus.
#include "engine/World.h"

namespace game {

// Registers the start scene, the menus and the physics demo with the world (the battle's scene
// registers on its own: RegisterPlayScene).
void RegisterScenes(engine::World& world);

}  // namespace game
