#pragma once
// The game's scenes and the first one the runner builds.
#include "engine/World.h"

namespace game {

// The start scene's name.
inline constexpr const char* kStartScene = "Start";

// Registers every scene of the game with the world.
void RegisterScenes(engine::World& world);
// Builds the start scene (the first scene of a run).
void BuildFirstScene(engine::World& world);

}  // namespace game
