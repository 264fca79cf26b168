#include "game/shell/GameStarter.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/menus/UIStartPanel.h"
#include "game/shell/Scenes.h"

namespace game {

void GameStarter::StartGame() {
    engine::Log::Info("StartGame: start-up handed over to the game");
    MarkStartUpDone();
    engine::SceneManager::LoadScene(kFirstMenuScene);  // the title screen, which leads into the menu
}

}  // namespace game
