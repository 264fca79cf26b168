#pragma once
// Confirms one level and starts it: "Title" shows "Level <n>"; the go button closes the dialog
// on the menu's UI controller, sets the current level and runs the door transition into "Play"
// (the battle spends the energy when it starts).
#include "engine/Ref.h"
#include "game/shell/DialogController.h"

namespace engine::ui {
class Label;
}

namespace game {

class LevelSelectDialog : public DialogController {
public:
    engine::Ref<engine::ui::Label> levelTitleLabel;  // "Title"
    int levelIndex = 0;

    void AssignObjects() override;
    // agruments[0] is the level number in decimal; throws std::invalid_argument when it is not
    // a whole number from 1 to the catalogue's last level. The opener's continuation is not kept.
    void OnOpen(const std::vector<std::string>& agruments = {},
                std::function<void()> onCloseComplete = nullptr) override;
    void GoButton_OnClick();
};

}  // namespace game
