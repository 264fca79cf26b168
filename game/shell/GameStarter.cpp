#include "game/shell/GameStarter.h"

#include "engine/Log.h"

namespace game {

void GameStarter::StartGame() { engine::Log::Info("StartGame: start-up handed over to the game"); }

}  // namespace game
