#pragma once
// The way into the game for scene tests: a returning player (the privacy terms answered, a name
// stored) goes through the start-up straight to the title screen, whose play button leads into
// the menu.
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Controls.h"
#include "framework/core/QezLocalSave.h"
#include "game/menus/UIStartPanel.h"
#include "game/shell/PlayerData.h"

namespace startup_support {

inline void ReturningPlayer(const std::string& name = "Tester") {
    engine::Prefs::SetInt("Privacy", 1);
    engine::Prefs::Save();
    if (!framework::QezLocalSave::Load<game::PlayerData>(game::PlayerData::kSaveKey))
        game::PlayerData{name}.Save2Local();
}

// On the title screen, presses its play button; false anywhere else.
inline bool PressPlayOnTitle() {
    if (engine::SceneManager::ActiveSceneName() != game::kFirstMenuScene) return false;
    auto* canvas = engine::GameObject::Find("UI Root");
    auto* title = canvas ? canvas->GetComponent<game::UIStartPanel>() : nullptr;
    if (!title || !title->R_Play_Button) return false;
    title->R_Play_Button->Click();
    return true;
}

}  // namespace startup_support
