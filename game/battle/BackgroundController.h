#pragma once
// Scene pieces of the battle background:
//   BackgroundController (Master::Background) shows "Textures/Background/bg_stage_" + 1..3 for
//     the current level (1 for levels 1-15, 2 for 16-29, 3 from 30) on the texture of the child
//     "BG" of "Background Root"; the camera of its child "Camera" is the background camera that
//     camera shakes move.
//   ButtonController loads the scene "Play" when the object named "Button_GoToLevel" is pressed.
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
}

namespace game {

class BackgroundController : public engine::Component {
public:
    engine::Ref<engine::GameObject> backgroudRoot;
    engine::Ref<engine::Camera> camera;

    // The background image of a level.
    static std::string BackgroundOf(int level);
    // The image shown now ("" when there is no "BG").
    std::string image() const;

    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::Component> backgroundTexture;  // a UI texture widget or a sprite
};

class ButtonController : public engine::Component {
public:
    void OnTouchIn();
    void Awake() override;
};

}  // namespace game
