#include "game/shell/GameStarter.h"

#include "engine/Log.h"
#include "game/shell/Scenes.h"

namespace game {

void GameStarter::StartGame() {
    engine::Log::Info("StartGame: start-up handed over to the game");
    MarkStartUpDone();
}

}  // namespace game
