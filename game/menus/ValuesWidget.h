#pragma once
// A framework widget of the player's values: stars, gems and energy, each a text with a button,
// and the energy's refill countdown. It binds its parts by name and does nothing else; whoever
// places it writes the texts and binds the buttons.
//
// The template "Prefabs/UI/Kit/ValuesWidget" holds the widget with its parts:
//   R_Star_Text, R_Gem_Text, R_Energy_Text, R_TimeCountdownEnergy_Text (Label),
//   R_Star_Button, R_Gem_Button, R_Energy_Button (Button).
#include "engine/Ref.h"
#include "framework/ui/QezUIWidget.h"

namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

namespace game {

inline constexpr const char* kValuesWidgetTemplate = "Prefabs/UI/Kit/ValuesWidget";

class ValuesWidget : public framework::QezUIWidget {
public:
    engine::Ref<engine::ui::Label> R_Star_Text;
    engine::Ref<engine::ui::Button> R_Star_Button;
    engine::Ref<engine::ui::Label> R_Gem_Text;
    engine::Ref<engine::ui::Button> R_Gem_Button;
    engine::Ref<engine::ui::Label> R_Energy_Text;
    engine::Ref<engine::ui::Button> R_Energy_Button;
    engine::Ref<engine::ui::Label> R_TimeCountdownEnergy_Text;

protected:
    void OnInitCompos() override;
};

// Registers kValuesWidgetTemplate.
void RegisterValuesWidgetTemplate();

}  // namespace game
