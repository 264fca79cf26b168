#include "game/shell/GameStarter.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/menus/MenuScene.h"
#include "game/shell/Scenes.h"

namespace game {

void GameStarter::StartGame() {
    engine::Log::Info("StartGame: start-up handed over to the game");
    MarkStartUpDone();
    engine::SceneManager::LoadScene(kMenuScene);  // until the start-up step of the game exists
}

}  // namespace game
