/*
 * Moves a content rectangle with the pointer, then lets it glide or spring back. The drag handlers
 * and LateUpdate share dragging_ and velocity_: a drag writes the velocity, and LateUpdate uses it
 * only once the drag has ended.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/ui/Core.h"

namespace engine::ui {

Vec2 ScrollRect::ScrollLimits() const {
    auto* view = GetComponent<RectTransform>();
    if (!content || !view) return {0, 0};
    const Rect v = view->rect();
    const Vec2 c = content->sizeDelta();
    // Content 900 high in a view of 600 can move 300; content smaller than the view cannot move.
    return {std::max(0.0f, c.x - v.width), std::max(0.0f, c.y - v.height)};
}

// The result is signed, so `p` minus it is the nearest edge. With a limit of 300, y = 320 gives 20
// and y = -15 gives -15.
Vec2 ScrollRect::Overshoot(Vec2 p) const {
    const Vec2 lim = ScrollLimits();
    Vec2 o{0, 0};
    if (horizontal) o.x = p.x > 0 ? p.x : (p.x < -lim.x ? p.x + lim.x : 0);
    if (vertical) o.y = p.y < 0 ? p.y : (p.y > lim.y ? p.y - lim.y : 0);
    return o;
}

bool ScrollRect::OnDragStart(const PointerEvent&) {
    if (!content || !isActiveAndEnabled()) return false;
    dragging_ = true;
    velocity_ = {0, 0};
    return true;
}

bool ScrollRect::OnDrag(const PointerEvent& e) {
    if (!dragging_ || !content) return false;
    const float scale = EventSystem::PixelScale(gameObject());
    Vec2 d{horizontal ? e.delta.x / scale : 0, vertical ? e.delta.y / scale : 0};
    const Vec2 p = content->anchoredPosition();
    const Vec2 over = Overshoot(p);
    // Beyond an edge the content follows the finger at half its speed.
    if (over.x != 0) d.x *= 0.5f;
    if (over.y != 0) d.y *= 0.5f;
    content->SetAnchoredPosition(p + d);
    // The lower bound keeps the division below finite when no time has passed.
    const float dt = std::max(1e-4f, Time::unscaledDeltaTime());
    velocity_ = velocity_ * 0.5f + d * (0.5f / dt);
    return true;
}

void ScrollRect::OnDragEnd(const PointerEvent&) {
    dragging_ = false;
    if (!inertia) velocity_ = {0, 0};
}

void ScrollRect::LateUpdate() {
    if (!content || dragging_) return;
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    Vec2 p = content->anchoredPosition();
    const Vec2 over = Overshoot(p);
    if (over.x != 0 || over.y != 0) {
        // Spring back: an exponential approach that closes most of the gap in `elasticity`.
        const float k = 1 - std::exp(-dt / std::max(0.01f, elasticity) * 3);
        p = p - over * k;
        // An exponential approach never quite arrives, so within half a unit the remainder is
        // removed too and the content lands on the edge.
        if (std::fabs(over.x) < 0.5f) p.x -= over.x * (1 - k);
        if (std::fabs(over.y) < 0.5f) p.y -= over.y * (1 - k);
        velocity_ = {0, 0};
        content->SetAnchoredPosition(p);
        return;
    }
    if (velocity_.x == 0 && velocity_.y == 0) return;
    // Raising the rate to dt makes the slowdown independent of the frame rate.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    if (std::fabs(velocity_.x) < 1 && std::fabs(velocity_.y) < 1) velocity_ = {0, 0};
    content->SetAnchoredPosition(p + velocity_ * dt);
}

}  // namespace engine::ui
