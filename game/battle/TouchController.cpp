#include "game/battle/TouchController.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/Render.h"
#include "engine/ui/Events.h"
#include "game/battle/GameplayController.h"
#include "game/shell/Master.h"
#include "game/shell/UIController.h"

namespace game {

namespace {
const std::string kOnTouchIn = "OnTouchIn";
const std::string kOnTouching = "OnTouching";
const std::string kOnTouchUp = "OnTouchUp";
}  // namespace

void TouchController::Awake() { Master::TakeSlotIfEmpty(Master::Touch, this); }

void TouchController::Update() {
    Touch();
    GetMousePosition();
}

std::vector<TouchController::Callback>* TouchController::ListOf(TouchType type) {
    switch (type) {
        case TouchType::TouchIn: return &TouchInEvents;
        case TouchType::TouchUp: return &TouchUpEvents;
        case TouchType::Touching: return &TouchingEvents;
    }
    return nullptr;
}

void TouchController::AddTouchEvent(TouchType type, engine::Component* target, const std::string& method,
                                    std::function<void()> fn) {
    auto* list = ListOf(type);
    if (!list) return;
    for (auto& c : *list)
        if (c.target.get() == target && c.method == method) return;
    list->push_back({engine::Ref<engine::Component>::From(target), method, std::move(fn)});
}

void TouchController::RemoveTouchEvent(TouchType type, engine::Component* target, const std::string& method) {
    auto* list = ListOf(type);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(),
                           [&](const Callback& c) { return c.target.get() == target && c.method == method; });
    if (it != list->end()) list->erase(it);
}

void TouchController::Touch() {
    const bool down = engine::Input::GetPointerDown();
    const bool up = engine::Input::GetPointerUp();
    // A released pointer no longer counts as held, even when it was pressed in the same frame.
    isTouching = engine::Input::GetPointer() && !up;
    if (isTouching) {
        SendMessengerToGameObjectAtMousePosition(kOnTouching);
        RunEvent(TouchType::Touching);
    }
    if (down) {
        SendMessengerToGameObjectAtMousePosition(kOnTouchIn);
        RunEvent(TouchType::TouchIn);
    }
    if (up) {
        SendMessengerToGameObjectAtMousePosition(kOnTouchUp);
        RunEvent(TouchType::TouchUp);
    }
}

void TouchController::GetMousePosition() {
    if (!Master::IsLive(Master::Gameplay)) return;
    engine::Camera* cam = Master::Gameplay->camera.get();
    if (!cam) return;
    mousePositionGameplay = cam->ScreenToWorldPoint(engine::Input::pointerPosition());
}

void TouchController::AddHit(engine::GameObject* go) {
    if (!go) return;
    if (std::find(listGameObjectsAtMousePosition.begin(), listGameObjectsAtMousePosition.end(), go) ==
        listGameObjectsAtMousePosition.end())
        listGameObjectsAtMousePosition.push_back(go);
}

const std::vector<engine::GameObject*>& TouchController::GetGameObjectAtMousePosition() {
    listGameObjectsAtMousePosition.clear();
    const engine::Vec2 screen = engine::Input::pointerPosition();
    auto castThrough = [&](engine::Camera* cam) {
        if (!cam || cam->destroyPending()) return;
        engine::Vec3 w = cam->ScreenToWorldPoint(screen);
        // An orthographic camera's ray points straight into the screen: no x or y component,
        // so the 2D cast is a point query.
        for (auto& hit : engine::Physics2D::RaycastAll({w.x, w.y}, {0, 0}))
            if (hit.collider) AddHit(hit.gameObject);
    };
    if (Master::IsLive(Master::Gameplay)) castThrough(Master::Gameplay->camera.get());
    if (Master::IsLive(Master::UI)) castThrough(Master::UI->camera.get());
    // The UI toolkit's own colliders (the dialog layer's blocker, the battle screen's buttons).
    for (engine::GameObject* go : engine::ui::EventSystem::RaycastAll(screen)) AddHit(go);
    return listGameObjectsAtMousePosition;
}

void TouchController::SendMessengerToGameObjectAtMousePosition(const std::string& message) {
    GetGameObjectAtMousePosition();
    bool blocked = false;
    for (engine::GameObject* go : listGameObjectsAtMousePosition)
        if (go->activeSelf() && go->name().find("BlockTouch") != std::string::npos) blocked = true;
    deliver_.clear();
    for (engine::GameObject* go : listGameObjectsAtMousePosition)
        if (!blocked || go->tag() == "CanNotBeBlockTouch")
            deliver_.push_back(engine::Ref<engine::GameObject>::From(go));
    // Handlers may destroy objects of the list: each is checked before its message.
    for (auto& r : deliver_)
        if (engine::GameObject* go = r.get(); go && !go->destroyPending()) go->SendMessage(message);
}

void TouchController::RunEvent(TouchType type) {
    auto* list = ListOf(type);
    if (!list) return;
    // Walk by index over a stable size: handlers must not edit the list being walked, and an
    // entry appended anyway waits for the next event.
    const size_t n = list->size();
    for (size_t i = 0; i < n && i < list->size(); ++i) {
        Callback& c = (*list)[i];
        if (!c.fn) continue;
        engine::Component* t = c.target.get();
        if (!t || t->destroyPending()) continue;
        auto fn = c.fn;
        fn();
    }
}

}  // namespace game
