#pragma once
// Canvas-style layout on top of the same widgets, for screens built the canvas way:
//   Canvas        a UI root in design pixels (1280x720) that makes its own camera when it has
//                 none; SetWorldCamera draws it right above a given camera. A canvas inside
//                 another canvas is a child panel ordered by its sorting order.
//   RectTransform anchors, offsets and a pivot inside the parent's rectangle; it places its
//                 object, sizes the widget on it and fits a Collider on it to the rectangle.
//   CanvasGroup   an alpha for a whole part of the tree, and a switch for its touches.
//   LayoutGroup   stacks the children's rectangles horizontally or vertically.
//   Images, texts and buttons are ui::Image (sprite and fill amount), ui::Text and ui::Button.
// Layout runs before every draw and hit test.
#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

using Text = Label;

class Canvas : public UIRoot {
public:
    // Nested canvases draw by this order among their siblings; top-level ones by their
    // camera's depth plus a small share of it.
    int GetSortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order);
    // Draws the canvas right above `camera` (nullptr: above every camera).
    void SetWorldCamera(Camera* camera);
    Camera* worldCamera() const { return worldCamera_.get(); }

    void Awake() override;

private:
    void UpdateCameraDepth();
    Ref<Camera> worldCamera_;
};

class RectTransform : public detail::Tracked<Component> {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offsetMin{-50, -50}, offsetMax{50, 50};

    Vec2 sizeDelta() const { return offsetMax - offsetMin; }
    void SetSizeDelta(Vec2 size);
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // The rectangle in the object's own space (as of the last layout).
    engine::Rect rect() const { return rect_; }
    // Lays this object out inside its parent's rectangle now.
    void Layout();

private:
    friend void LayoutTree(GameObject* top);
    engine::Rect rect_{-50, -50, 100, 100};
};

class CanvasGroup : public detail::Tracked<Component>, public Fadeable {
public:
    float alpha = 1;
    bool blocksRaycasts = true;  // false: colliders below take no touches

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

class LayoutGroup : public detail::Tracked<Component> {
public:
    enum class Direction { Horizontal, Vertical };
    Direction direction = Direction::Vertical;
    float spacing = 0;
    float paddingLeft = 0, paddingTop = 0;
    bool includeInactive = false;
    // Places the children from the top-left corner of this object's rectangle.
    void Arrange();
};

// Lays out every RectTransform and LayoutGroup under `top` (parents first). The layout of an
// active tree is kept from call to call and runs again only when something it depends on changed
// (see LayoutCache in Canvas.cpp).
void LayoutTree(GameObject* top);

namespace detail {
// Forgets every kept layout (detail::ForgetKept forgets the kept orders too).
void ForgetKeptLayouts();
}  // namespace detail

}  // namespace engine::ui
