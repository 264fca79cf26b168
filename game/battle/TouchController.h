#pragma once
// The scene's single pointer dispatcher (Master::Touch). Once a frame it reads the primary
// pointer, finds the objects under it, and sends them "OnTouching" (held), "OnTouchIn" (pressed)
// and "OnTouchUp" (released) by message name; then it calls the global subscriber list of that
// kind, so that whoever started a drag keeps hearing the pointer wherever it goes.
//
// While an active object whose name contains "BlockTouch" is under the pointer (the dialog
// layer's blocker), only objects tagged "CanNotBeBlockTouch" get the messages; the subscriber
// lists are called regardless. Subscribers must remove their callbacks before they die.
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace game {

class TouchController : public engine::Component {
public:
    enum class TouchType { TouchIn = 0, TouchUp = 1, Touching = 2 };

    // A subscriber: equal when the target component and the method name are equal.
    struct Callback {
        engine::Ref<engine::Component> target;
        std::string method;
        std::function<void()> fn;
    };

    engine::Vec3 mousePositionGameplay{};  // the pointer in battle-world coordinates
    // Objects under the pointer found by the latest hit test, each once; refilled in place.
    std::vector<engine::GameObject*> listGameObjectsAtMousePosition;
    std::vector<Callback> TouchInEvents, TouchUpEvents, TouchingEvents;
    bool isTouching = false;

    void AddTouchEvent(TouchType type, engine::Component* target, const std::string& method, std::function<void()> fn);
    void RemoveTouchEvent(TouchType type, engine::Component* target, const std::string& method);
    const std::vector<engine::GameObject*>& GetGameObjectAtMousePosition();
    void GetMousePosition();

    void Awake() override;
    void Update() override;

private:
    std::vector<Callback>* ListOf(TouchType type);
    void Touch();
    void SendMessengerToGameObjectAtMousePosition(const std::string& message);
    void RunEvent(TouchType type);
    void AddHit(engine::GameObject* go);
    std::vector<engine::Ref<engine::GameObject>> deliver_;  // kept between frames: no allocation
};

}  // namespace game
