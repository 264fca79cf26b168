/*
 * Turns each frame's pointer and keyboard input into calls on the UI components that implement
 * PointerHandler. Step runs in the world's Input stage: it feeds typed text to the selected
 * InputField, then takes the pointer through press, move and release. Hit tests go through Hits,
 * which walks the draw orders that Core.h keeps, so touch order follows draw order. The object hit
 * at the press stays the target until release, wherever the pointer goes. This state lives in one
 * EventState per world, which the static EventSystem queries read.
 */
#include "engine/ui/Events.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Core.h"

namespace engine::ui {

namespace {

struct Hit {
    GameObject* go;
    // Compared left to right, larger is nearer the top: a camera at depth 2 beats one at depth 1
    // whatever the sorting orders are. Panel index and rank settle the remaining ties.
    std::tuple<float, int, int, int, int> key;  // camera depth, sorting layer, order, panel index, rank
};

std::vector<Hit> Hits(Vec2 screen) {
    std::vector<Hit> hits;
    auto tops = TopLevelPanels();
    for (size_t i = 0; i < tops.size(); ++i) {
        Panel* top = tops[i];
        if (!top->enabled() || !top->gameObject()->activeInHierarchy()) continue;
        const Camera* cam = TouchCamera(top);
        if (!cam) continue;
        const auto& order = KeptOrder(top, *cam);
        Vec3 world = cam->ScreenToWorldPoint(screen);
        for (size_t r = 0; r < order.size(); ++r) {
            const auto& e = order[r];
            if (!e.collider) continue;
            // The clip is in screen pixels, so it is tested against the raw screen point; the box
            // below needs the point in the collider's own units.
            if (e.clip && !e.clip->Contains(screen)) continue;
            Vec3 local = e.collider->transform()->InverseTransformPoint(world);
            if (!e.collider->ContainsLocal(local.xy())) continue;
            hits.push_back({e.collider->gameObject(),
                            {cam->depth, SortingLayerIndex(top->sortingLayerName), top->sortingOrder,
                             static_cast<int>(i), static_cast<int>(r)}});
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.key > b.key; });
    return hits;
}

// An exception from a handler is logged and stops here, so the remaining handlers and the state
// reset in Step still run.
template <class F>
void Guarded(const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("unhandled error in UI ") + what + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("unhandled error in UI ") + what);
    }
}

// Returns refs rather than pointers because a handler may destroy components of the same object
// while the list is being walked.
std::vector<Ref<Component>> HandlersOf(GameObject* go) {
    std::vector<Ref<Component>> out;
    if (!go || go->destroyPending()) return out;
    for (auto& c : go->components())
        if (!c->destroyPending() && c->enabled() && dynamic_cast<PointerHandler*>(c.get())) out.push_back(c->ref());
    return out;
}

template <class F>
void ForHandlers(GameObject* go, const char* what, F&& fn) {
    for (auto& r : HandlersOf(go)) {
        Component* c = r.get();
        // Checked again since an earlier handler in this loop may have destroyed this one.
        if (!c || c->destroyPending()) continue;
        Guarded(what, [&] { fn(*dynamic_cast<PointerHandler*>(c)); });
    }
}

struct EventState {
    World* world = nullptr;
    Ref<GameObject> pressed;
    Vec2 pressStart{}, last{};
    bool dragging = false;
    Ref<Component> dragHandler;

    void Step() {
        if (InputField* field = InputField::selection()) {
            // Deletions come before insertions, so a frame with one backspace and "a" replaces the
            // last character.
            for (int i = 0; i < Input::backspaceCount(); ++i) field->Backspace();
            if (!Input::inputString().empty()) field->Insert(Input::inputString());
            if (Input::GetSubmitDown()) field->Submit();
        }
        Vec2 pos = Input::pointerPosition();
        if (Input::GetPointerDown()) {
            pressed.reset();
            dragHandler.reset();
            dragging = false;
            pressStart = last = pos;
            if (GameObject* hit = EventSystem::HitTest(pos)) {
                pressed = hit->ref();
                PointerEvent e{pos, {}, hit};
                ForHandlers(hit, "press", [&](PointerHandler& h) { h.OnPress(true, e); });
            }
        }
        // The release frame moves too, so a last jump past the threshold counts as a drag and not
        // as a click.
        if (Input::GetPointer() || Input::GetPointerUp()) Move(pos);
        if (Input::GetPointerUp()) {
            // If the pressed object has gone, no release, drag end or click is sent, but the state
            // below is still cleared.
            GameObject* go = Alive(pressed);
            if (go) {
                PointerEvent e{pos, {}, go};
                ForHandlers(go, "release", [&](PointerHandler& h) { h.OnPress(false, e); });
                // Crossing the threshold rules out a click even when no handler took the drag.
                // Otherwise a click needs the object to survive its release handlers and still be
                // topmost under the pointer.
                if (dragging) {
                    if (auto* c = Alive(dragHandler))
                        Guarded("drag end", [&] { dynamic_cast<PointerHandler*>(c)->OnDragEnd(e); });
                } else if (Alive(pressed) && EventSystem::HitTest(pos) == go) {
                    ForHandlers(go, "click", [&](PointerHandler& h) { h.OnClick(e); });
                }
            }
            pressed.reset();
            dragHandler.reset();
            dragging = false;
        }
    }

    template <class T>
    static T* Alive(const Ref<T>& r) {
        T* p = r.get();
        return p && !p->destroyPending() ? p : nullptr;
    }

    void Move(Vec2 pos) {
        GameObject* go = Alive(pressed);
        if (!go || pos == last) return;
        Vec2 delta = pos - last;
        // Updated below the threshold too, so the first OnDrag after the start carries only new
        // movement.
        last = pos;
        if (!dragging && Vec2::Distance(pos, pressStart) > EventSystem::kDragThreshold) {
            dragging = true;
            // Carries the whole way from the press: pressed at (100,100), last at (104,100), now
            // (120,100) gives (20,0), not (16,0).
            PointerEvent e{pos, pos - pressStart, go};
            // The first handler from the pressed object upwards that takes the drag gets it.
            for (Transform* t = go->transform(); t && !dragHandler; t = t->parent()) {
                for (auto& r : HandlersOf(t->gameObject())) {
                    // Stays false if OnDragStart throws, so the search goes on to the next
                    // handler.
                    bool took = false;
                    Guarded("drag start", [&] { took = dynamic_cast<PointerHandler*>(r.get())->OnDragStart(e); });
                    if (took) {
                        dragHandler = r;
                        break;
                    }
                }
            }
            return;  // the movement up to the threshold is part of the drag start
        }
        if (dragging) {
            if (auto* c = Alive(dragHandler)) {
                PointerEvent e{pos, delta, go};
                Guarded("drag", [&] { dynamic_cast<PointerHandler*>(c)->OnDrag(e); });
            }
        }
    }
};

std::shared_ptr<EventState> Find(World* w) { return w ? w->Service<EventState>() : nullptr; }

}  // namespace

namespace detail {
void EnsureEventSystem() {
    World* w = World::Current();
    // One state per world, so repeated calls add no second system.
    if (!w || Find(w)) return;
    auto s = std::make_shared<EventState>();
    s->world = w;
    w->AddSystem(Stage::Input, [s] { s->Step(); });
    w->SetService(s);
}
}  // namespace detail

// The topmost collider wins even if its object has no handlers, so it blocks those beneath it.
GameObject* EventSystem::HitTest(Vec2 screen) {
    auto hits = Hits(screen);
    return hits.empty() ? nullptr : hits.front().go;
}

std::vector<GameObject*> EventSystem::RaycastAll(Vec2 screen) {
    std::vector<GameObject*> out;
    // An object with several colliders hit is listed once, at its topmost hit.
    for (auto& h : Hits(screen))
        if (std::find(out.begin(), out.end(), h.go) == out.end()) out.push_back(h.go);
    return out;
}

bool EventSystem::IsPointerOverUI() { return HitTest(Input::pointerPosition()) != nullptr; }

GameObject* EventSystem::pressedObject() {
    auto s = Find(World::Current());
    return s ? EventState::Alive(s->pressed) : nullptr;
}

bool EventSystem::isDragging() {
    auto s = Find(World::Current());
    return s && s->dragging && EventState::Alive(s->pressed);
}

namespace {
Panel* TopOf(GameObject* go) {
    Panel* top = nullptr;
    // Doesn't stop at the first panel: the last one found is the outermost, whose camera applies.
    for (Transform* t = go->transform(); t; t = t->parent())
        if (auto* p = t->gameObject()->GetComponent<Panel>()) top = p;
    return top;
}
}  // namespace

// On false, `local` is left untouched.
bool EventSystem::ScreenToLocal(GameObject* go, Vec2 screen, Vec2& local) {
    Panel* top = go ? TopOf(go) : nullptr;
    const Camera* cam = top ? TouchCamera(top) : nullptr;
    if (!cam) return false;
    local = go->transform()->InverseTransformPoint(cam->ScreenToWorldPoint(screen)).xy();
    return true;
}

float EventSystem::PixelScale(GameObject* go) {
    Panel* top = go ? TopOf(go) : nullptr;
    const Camera* cam = top ? TouchCamera(top) : nullptr;
    if (!cam) return 1;
    // A world scale of -0.5 at 100 pixels per unit gives 50; zero falls back to 1, so the result
    // is always positive.
    float s = std::abs(go->transform()->lossyScale().y) * cam->pixelsPerUnit();
    return s > 0 ? s : 1;
}

}  // namespace engine::ui
