#include "game/shell/GameStarter.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "framework/core/BadWordsDetection.h"
#include "framework/services/QezAD.h"
#include "framework/services/QezAnalyst.h"
#include "game/shell/Master.h"
#include "game/shell/Models.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"

namespace game {

namespace {
// A word of the list: the filter's start-up self-test.
constexpr const char* kFilterSample = "shit happens";
}  // namespace

void GameStarter::StartGame() {
    engine::Log::Info("StartGame: start-up handed over to the game");
    framework::QezAD::Inst()->InitInstance();
    framework::QezAnalyst::Inst()->Init();
    framework::BadWordsDetection::Init();
    Models::Inst()->InitInstance();
    engine::Log::Info(
        std::string("屏蔽字自检: ") +
        (framework::BadWordsDetection::IsExistBadWords(std::string_view(kFilterSample)) ? "True" : "False"));
    MarkStartUpDone();
    // The runner loads the scene it was asked for itself (tests and measurements start there).
    if (DirectSceneRequested()) return;

    // Privacy, then the name, then the title screen, which leads into the menu.
    Master::instance->CheckShowPrivacyDialog([] {
        auto& profile = Models::Inst()->playerData;
        if (!profile || !profile->HasData()) {
            engine::Log::Info("创建用户名");
            Master::UI->ShowDialog(UIController::Dialog::ListDialogs::PlayerNameDialog, 0.3f, {}, nullptr,
                                   [] { engine::SceneManager::LoadScene(kFirstMenuScene); });
        } else {
            engine::Log::Info("直接进入游戏");
            engine::SceneManager::LoadScene(kFirstMenuScene);
        }
    });
}

}  // namespace game
