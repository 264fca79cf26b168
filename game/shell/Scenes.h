#pragma once
// The game's scenes and the first one the runner builds.
#include "engine/World.h"

namespace game {

// The start scene's name.
inline constexpr const char* kStartScene = "Start";

// Creates the persistent services (the registry, sound, effects and the data model) unless the
// registry is live already; every scene that can be the first of a run calls it.
void BuildServices();
// Registers every scene of the game with the world.
void RegisterScenes(engine::World& world);
// Builds the start scene (the first scene of a run).
void BuildFirstScene(engine::World& world);

}  // namespace game
