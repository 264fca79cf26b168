#pragma once
// Rectangles of drawn things in screen pixels, for layout checks: a UI widget's rectangle through
// the camera that draws it, the union of every widget below an object, and overlaps.
#include <algorithm>
#include <ostream>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/ui/Core.h"

namespace screenrects {

struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty() const { return right <= left || top <= bottom; }
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};
inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.left << ".." << b.right << " x " << b.bottom << ".." << b.top << "]";
}

inline Box Union(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right), std::max(a.top, b.top)};
}
// The area two boxes share (empty when they only touch).
inline Box Common(const Box& a, const Box& b) {
    return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top)};
}
inline bool Overlap(const Box& a, const Box& b) { return !Common(a, b).empty(); }

// A local rectangle of `t` on screen, through `camera`.
inline Box OnScreen(const engine::Transform* t, engine::Rect local, const engine::Camera& camera) {
    const engine::Vec2 a = camera.WorldToScreenPoint(t->TransformPoint({local.x, local.y, 0}));
    const engine::Vec2 b =
        camera.WorldToScreenPoint(t->TransformPoint({local.x + local.width, local.y + local.height, 0}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
inline Box OnScreen(const engine::ui::Widget* w, const engine::Camera& camera) {
    return OnScreen(w->transform(), w->localRect(), camera);
}
// Every active widget at and below `go`, joined.
inline Box WidgetsOnScreen(engine::GameObject* go, const engine::Camera& camera) {
    Box all;
    if (!go) return all;
    for (engine::ui::Widget* w : go->GetComponentsInChildren<engine::ui::Widget>(false))
        if (w->gameObject()->activeInHierarchy()) all = Union(all, OnScreen(w, camera));
    return all;
}

}  // namespace screenrects
