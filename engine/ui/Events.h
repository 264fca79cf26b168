#pragma once
// Pointer events of the UI.
//
// Once a frame (in the input stage) the UI looks at engine::Input. A press goes to the topmost
// enabled ui::Collider that contains it: topmost by camera depth, then by the draw order of the
// panels and widgets (a collider ranks with the widget on its object, else with the highest
// widget below it); colliders clipped away by a panel are not hit. The pressed object's
// PointerHandler components then get OnPress(true); while held, moves beyond a small threshold
// become drags, delivered to the pressed object and then up its ancestors until a handler takes
// them (scroll views do); on release OnPress(false), and OnClick when the release is over the
// same collider and the pointer was not dragged. A press and a release in one frame give press,
// release and click in that frame.
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Collider;

struct PointerEvent {
    Vec2 position;                  // screen pixels, origin bottom-left
    Vec2 delta;                     // screen pixels since the last event (drags)
    GameObject* pressed = nullptr;  // the object that took the press
};

// Components that want pointer events implement it (Button, ScrollView, Slider, InputField).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPress(bool /*pressed*/, const PointerEvent& /*e*/) {}
    virtual void OnClick(const PointerEvent& /*e*/) {}
    // Return true to take the drag (it then does not go further up the tree).
    virtual bool OnDragStart(const PointerEvent& /*e*/) { return false; }
    virtual bool OnDrag(const PointerEvent& /*e*/) { return false; }
    virtual void OnDragEnd(const PointerEvent& /*e*/) {}
};

class EventSystem {
public:
    // Screen distance a held pointer moves before it drags.
    static constexpr float kDragThreshold = 8;

    // The collider's object a press at `screen` would reach, or nullptr.
    static GameObject* HitTest(Vec2 screen);
    // Every object with an enabled collider under `screen`, topmost first.
    static std::vector<GameObject*> RaycastAll(Vec2 screen);
    // The pointer is over a UI collider now.
    static bool IsPointerOverUI();
    // The object holding the current press (nullptr when none).
    static GameObject* pressedObject();
    // The current press has turned into a drag.
    static bool isDragging();
    // Screen position to the local position of an object, through the camera that takes the
    // touches of its top-level panel (false when there is none).
    static bool ScreenToLocal(GameObject* go, Vec2 screen, Vec2& local);
    // Pixels per local unit of an object on screen (1 when it cannot be seen).
    static float PixelScale(GameObject* go);
};

namespace detail {
// Installs the per-world input pass (called when the first panel wakes).
void EnsureEventSystem();
}  // namespace detail

}  // namespace engine::ui
