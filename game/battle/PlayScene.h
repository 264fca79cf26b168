#pragma once
// The battle scene "Play": its templates, and the scene itself, registered with the world.
#include "engine/World.h"

namespace game {

inline constexpr const char* kPlayScene = "Play";

// Registers the battle's templates and the scene "Play".
void RegisterPlayScene(engine::World& world);
// Builds the battle scene now (the scene builder).
void BuildPlayScene();

}  // namespace game
