#pragma once
// The enemy card built on the framework's layered panels: opened through QezUIManager with a
// UIEnemyInfoDialogPanelData, it shows the enemy's card picture (loaded by address), its name,
// its ability text and four bars of its stats as shares of the strongest catalogue values.
// Opened "in gameplay" it pauses the game (time scale 0) until it closes; the step that sets the
// time scale back to 1 replaces the data's onCloseComplete and runs when the panel closes, however
// it is closed (its close button, CloseSelf, or the manager).
//
// The template "Prefabs/UI/Kit/UIEnemyInfoDialogPanel" holds the panel with its parts:
//   R_Card_Image (Texture), R_Name_Text, R_Ability_Text (Label), R_Close_Button (Button),
//   R_Health_QezHFillBar, R_Damage_QezHFillBar, R_MoveSpeed_QezHFillBar,
//   R_AttackSpeed_QezHFillBar (QezHFillBar).
// The game itself registers no panel key for it; a caller registers one with UIConfigs.
#include <functional>
#include <optional>
#include <string>

#include "engine/Ref.h"
#include "framework/ui/QezUIPanel.h"
#include "game/shell/EnemyDataController.h"

namespace engine::ui {
class Button;
class Label;
class Texture;
}  // namespace engine::ui

namespace game {

inline constexpr const char* kEnemyInfoPanelTemplate = "Prefabs/UI/Kit/UIEnemyInfoDialogPanel";

struct UIEnemyInfoDialogPanelData : framework::QezPanelData {
    UIEnemyInfoDialogPanelData(std::string id, bool inGamePlay, std::function<void()> onClose)
        : enemyID(std::move(id)), isOpenInGamePlay(inGamePlay), onCloseComplete(std::move(onClose)) {}
    std::string enemyID;
    bool isOpenInGamePlay = false;
    std::function<void()> onCloseComplete;
};

class UIEnemyInfoDialogPanelBase : public framework::QezUIPanel {
public:
    engine::Ref<engine::ui::Texture> R_Card_Image;
    engine::Ref<engine::ui::Label> R_Name_Text;
    engine::Ref<engine::ui::Button> R_Close_Button;
    engine::Ref<framework::QezHFillBar> R_Health_QezHFillBar;
    engine::Ref<framework::QezHFillBar> R_Damage_QezHFillBar;
    engine::Ref<framework::QezHFillBar> R_MoveSpeed_QezHFillBar;
    engine::Ref<framework::QezHFillBar> R_AttackSpeed_QezHFillBar;
    engine::Ref<engine::ui::Label> R_Ability_Text;

protected:
    void OnInitCompos() override;
};

class UIEnemyInfoDialogPanel : public UIEnemyInfoDialogPanelBase {
public:
    // The data of the latest opening (nothing when the panel's data is of another kind).
    std::optional<UIEnemyInfoDialogPanelData> uiData;
    std::optional<EnemyDataController::EnemyData> enemyData;

protected:
    void OnAfterInitCompos() override;
    void OnOpen() override;
    void OnRefreshUI() override;
    void OnClose() override;
};

// Registers kEnemyInfoPanelTemplate.
void RegisterEnemyInfoPanelTemplate();

}  // namespace game
