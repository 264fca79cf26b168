#pragma once
// The start, menu and demo scenes, registered in one place above the shell, the battle and the
// menus; the battle's scene registers with its templates (RegisterPlayScene).
#include "engine/World.h"

namespace game {

// Registers the start scene, the menus and the physics demo with the world (the battle's scene
// registers on its own: RegisterPlayScene).
void RegisterScenes(engine::World& world);

}  // namespace game
