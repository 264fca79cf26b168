#pragma once
// The UI controller of the scene "Menu" (Master::UI and Master::UIMenu while the scene lives):
// owns the six menu panels and switches between them, with or without the doors, keeps the top
// bar (stars, gems, energy and the energy countdown) current every frame, and handles the panel
// buttons, the back button, the plus-energy button and the redeem-code button.
//
// Panels by index: 0 home and level map, 1 units, 2 skills, 3 quests, 4 shop, 5 enemy library.
// Every panel shown receives the message "OnOpen" and rebuilds its lists there. The scene sets
// `panels` right after adding the component (they are first used when the scene starts).
#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "game/shell/UIController.h"

namespace engine::ui {
class Label;
}

namespace game {

class UIControllerMenu : public UIController {
public:
    static constexpr int kPanelCount = 6;

    engine::Ref<engine::ui::Label> starLabel;                 // "StarLabel"
    engine::Ref<engine::ui::Label> gemLabel;                  // "GemLabel"
    engine::Ref<engine::ui::Label> energyLabel;               // "EnergyLabel"
    std::vector<engine::Ref<engine::GameObject>> panels;      // six, by index
    engine::Ref<engine::GameObject> backButton;               // "BackButton"
    engine::Ref<engine::ui::Label> titlePanel;                // "TitleUpperBar"
    engine::Ref<engine::ui::Label> timeCountdownEnergyLabel;  // "TimeCountdownEnergy"
    engine::Ref<engine::GameObject> plusEnergyButton;         // "PlusEnergyButton"
    int currentPanel = 0;                                     // index last asked for by OpenPanel
    engine::Ref<engine::GameObject> exchangeButton;           // "ExchangeButton"
    std::map<int, std::string> titleOfPanel;

    UIControllerMenu();

    void AssignObject() override;
    void OnAwake() override;
    // Time scale 1, every panel woken once, the first panel opened, the menu music.
    void OnStart() override;
    // The top bar.
    void OnUpdate() override;

    // Shows panel `index` (behind the doors when `isTransition`); `currentPanel` changes at once.
    void OpenPanel(int index, const std::string& titlePanelStr, bool isTransition);
    // The panel buttons and the back button, by the button's object name.
    void OpenPanel_OnClick(engine::GameObject* button);
    void GoToShopButton_OnClick();
    void FillFullEnergyButton_OnClick();
    void ExchangeButton_OnClick();
    // The doors close, then the title scene "FirstMenu" loads.
    void GoToFirstMenu();

    // The countdown text of `seconds` to the next energy point: "mm:ss" (01:05, 10:00, 00:09);
    // a countdown below zero reads 00:00.
    static std::string CountdownText(int seconds);

private:
    void SwitchPanel(int index, const std::string& titlePanelStr);
    static bool IsIPhone();
};

}  // namespace game
