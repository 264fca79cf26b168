#pragma once
// ScrollRect: the canvas-style scroll view. It sits on a viewport object with a RectTransform
// (and a Collider to take drags; a Panel on the same object clips the content to the viewport) and
// moves the anchored position of its `content` RectTransform: content y grows as a vertical list
// scrolls down, content x shrinks as a horizontal one scrolls right. Drags move the content along
// the enabled axes, resisted beyond the edges; after release it glides on (inertia, slowed by
// decelerationRate per second) and springs back within the edges (real time). Switching the
// component off stops its motion.
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"

namespace engine::ui {

class ScrollRect : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    float elasticity = 0.1f;          // seconds the spring takes to come back

    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }
    // How far the content may move: x in [-max.x, 0], y in [0, max.y].
    Vec2 ScrollLimits() const;

    bool OnDragStart(const PointerEvent& e) override;
    bool OnDrag(const PointerEvent& e) override;
    void OnDragEnd(const PointerEvent& e) override;
    void OnDisable() override {
        StopMovement();
        dragging_ = false;
    }
    void LateUpdate() override;

private:
    // How far the content lies outside its limits (0 inside).
    Vec2 Overshoot(Vec2 p) const;
    bool dragging_ = false;
    Vec2 velocity_{0, 0};
};

}  // namespace engine::ui
