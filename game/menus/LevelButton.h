#pragma once
// One button of the level map, made from "Prefabs/UI/LevelButton" under a level slot and named
// "LevelSelect_" + n. A level is active when it is completed or the next one to play; an
// inactive button is hidden and loses its colliders and buttons. A press starts the level
// behind the doors while energy is left, or opens the energy refill without any.
#include "engine/Ref.h"
#include "engine/Object.h"

namespace engine::ui {
class Texture;
class Label;
}  // namespace engine::ui

namespace game {

class LevelButton : public engine::Component {
public:
    int levelIndex = 0;
    bool isActive = false;
    engine::Ref<engine::ui::Texture> bgTexture;      // "BG"
    engine::Ref<engine::ui::Texture> starTexture;    // "Star"
    engine::Ref<engine::ui::Label> levelIndexLabel;  // "LevelIndex"

    static constexpr const char* kActiveBackground = "Textures/UI/Menu/Buttons/BG_LevelButton";
    static constexpr const char* kInactiveBackground = "Textures/UI/Menu/Buttons/BG_LevelButton_Inactive";
    static constexpr const char* kStarFolder = "Textures/UI/Menu/Stars/";

    void SetAttribute(int level);
    // The press handler (bound to the template's button).
    void onClick();
    void SetCollider();
    void SetBackground();
    void SetStar();
};

}  // namespace game
