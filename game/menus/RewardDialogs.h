#pragma once
// The energy refill and the reward confirmation of the menu: "FillEnergyDialog" (gems for a full
// refill or one advert for one point; after a paid refill the chosen level or the replay
// follows) and "GotRewardDialog" (the gems and stars just handed out). RegisterRewardDialogTemplates
// registers their templates under "Prefabs/UI/Dialogs/<name>".
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "game/shell/DialogController.h"

namespace engine::ui {
class Label;
}

namespace game {

void RegisterRewardDialogTemplates();

// Opens "GotRewardDialog" on the menu's UI controller with the confirmation's usual look.
void ShowGotRewardDialog(const std::vector<std::string>& args);

class FillEnergyDialog : public DialogController {
public:
    int gemRequire = 0;
    int energyNeedToFill = 0;
    engine::Ref<engine::ui::Label> gemLabel;
    std::vector<std::string> agruments;

    void AssignObjects() override;
    void OnOpen(const std::vector<std::string>& args, std::function<void()> onCloseComplete) override;
    void UseGemButton_OnClick();
    void InviteFriendButton_OnClick();
    void CloseButton_OnClick();

private:
    void ContinueAfterRefill();
    // Set once a button has started closing the dialog: later taps do nothing.
    bool closing_ = false;
    // An advert is on screen for this dialog: a second tap does not ask for another.
    bool waitingForAdvert_ = false;
};

class GotRewardDialog : public DialogController {
public:
    engine::Ref<engine::ui::Label> gemValueLabel;
    engine::Ref<engine::ui::Label> starValueLabel;

    void AssignObjects() override;
    void OnAwake() override { isAutoPlaySound = false; }
    void OnOpen(const std::vector<std::string>& args, std::function<void()> onCloseComplete) override;
};

}  // namespace game
