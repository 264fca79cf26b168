#include "game/battle/LevelSelectDialog.h"

#include <charconv>
#include <stdexcept>

#include "engine/World.h"
#include "engine/ui/UI.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/ButtonBinding.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/battle/PlayScene.h"
#include "game/shell/UIController.h"

namespace game {

void LevelSelectDialog::AssignObjects() {
    levelTitleLabel = Master::ChildRef<engine::ui::Label>(gameObject(), "Title");
    battle::BindClick(gameObject(), "GoButton", this, &LevelSelectDialog::GoButton_OnClick);
}

void LevelSelectDialog::OnOpen(const std::vector<std::string>& agruments, std::function<void()>) {
    const std::string arg = agruments.empty() ? std::string() : agruments[0];
    int level = 0;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), level);
    if (arg.empty() || ec != std::errc() || end != arg.data() + arg.size() || level < 1)
        throw std::invalid_argument("LevelSelectDialog: \"" + arg + "\" is not a level number");
    // A level past the catalogue would start a battle with no lanes: refused as the command line's
    // --level is.
    if (Master::IsLive(Master::LevelData) && level > Master::LevelData->totalLevel)
        throw std::invalid_argument("LevelSelectDialog: level " + arg + ": the game has levels 1 to " +
                                    std::to_string(Master::LevelData->totalLevel));
    levelIndex = level;
    if (auto* t = levelTitleLabel.get()) t->text = "Level " + std::to_string(levelIndex);
}

void LevelSelectDialog::GoButton_OnClick() {
    // One level start per scene, whichever way it was asked for. The scene's UI controller (the
    // menu's, where the dialog is opened) owns the dialog stack and runs the door transition.
    if (!Master::IsLive(Master::UI) || !Master::UI->BeginLevelStart()) return;
    Master::PlaySoundButtonClick();
    const int level = levelIndex;
    auto start = [level] {
        if (Master::IsLive(Master::LevelData)) Master::LevelData->currentLevel = level;
        if (Master::IsLive(Master::UI))
            Master::UI->Transition([] { engine::SceneManager::LoadScene(kPlayScene); }, nullptr, 0.6f, 0.2f);
    };
    Master::UI->CloseDialog(gameObject(), 0.25f, start, DialogController::CloseDialogType::ToTop, true, false, true);
}

}  // namespace game
