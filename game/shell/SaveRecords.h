#pragma once
// Every record type the game keeps in the save file. An entry whose type is not registered
// cannot be carried into the next file, so one such entry would make every save fail: the
// start-up registers all of them before the first load.
namespace game {

// Idempotent. Called by the runner's start-up and by the profile service before it loads.
void RegisterSaveRecordTypes();

}  // namespace game
