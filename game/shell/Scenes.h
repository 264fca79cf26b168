#pragma once
// The names of the game's scenes, the start scene (the first one the runner builds) and the
// start-up hand-over.
#include <optional>

#include "engine/World.h"

namespace game {

// The start scene's name.
inline constexpr const char* kStartScene = "Start";
// The title screen, which the start-up hands over to, and the menu with the level map behind it.
inline constexpr const char* kFirstMenuScene = "FirstMenu";
inline constexpr const char* kMenuScene = "Menu";

// Creates the persistent services (the registry, sound, effects and the data model) unless the
// registry is live already; every scene that can be the first of a run calls it.
void BuildServices();
// Registers the shell's object templates (the shared widgets and the service dialogs) and the
// start scene with the world (game/Scenes.h registers every scene of the game).
void RegisterStartScene(engine::World& world);
// Builds the start scene (the first scene of a run).
void BuildFirstScene(engine::World& world);

// The start-up state below belongs to the world the run plays in (a new world starts with none
// of it); the setters act on the current world, and the getters read the current world's (while
// no world runs, nothing is marked or asked for).
//
// The start-up hand-over: the start-up step marks it when it hands the run over to the game
// (BuildFirstScene clears it). The runner waits for it before it loads a scene asked for on its
// command line.
void MarkStartUpDone();
bool StartUpDone();
// Set by the runner when it loads a scene of its own after the hand-over (`--scene NAME`): the
// start-up step then skips the first-run prompts and the menu.
void SetDirectSceneRequested(bool requested);
bool DirectSceneRequested();

// The level that a battle started directly by the runner (`--level N`) plays: the runner keeps it
// here and puts it into `Master::LevelData->currentLevel` at the hand-over. Nothing when not asked.
std::optional<int> RequestedLevel();
void SetRequestedLevel(std::optional<int> level);

}  // namespace game
