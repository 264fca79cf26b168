#pragma once
// UIStartPanel: the title screen of the scene "FirstMenu". Its music and sound buttons toggle the
// two audio switches and show their "off" marks exactly while a switch is off; the play button
// loads "Menu" at once (no doors); the rank and rate buttons do nothing. When it starts it plays
// the menu music (not restarted when already playing) and draws its canvas above the main camera.
#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/shell/Scenes.h"

namespace engine::ui {
class Button;
}

namespace game {

class UIStartPanel : public engine::Component {
public:
    engine::Ref<engine::ui::Button> R_BGM_Button;
    engine::Ref<engine::GameObject> R_BGMOff;
    engine::Ref<engine::ui::Button> R_Audio_Button;
    engine::Ref<engine::GameObject> R_AudioOff;
    engine::Ref<engine::ui::Button> R_Play_Button;
    engine::Ref<engine::ui::Button> R_Rank_Button;
    engine::Ref<engine::ui::Button> R_Rate_Button;

    void Start() override;
    void InitUI();
    void OnRefreshUI();
    void RefreshBGM();
    void RefreshAudio();
};

// Registers the scene "FirstMenu".
void RegisterFirstMenuScene(engine::World& world);

}  // namespace game
