#pragma once
// The retained-mode UI: roots, panels, widgets and colliders.
//
// A UIRoot is a top-level panel with its own orthographic camera (its child "Camera", or the
// first camera below it) sized so that one local unit is one design pixel (1280x720 landscape
// by default; the whole design rectangle shows on any screen, and more along its longer side).
// Everything below it is laid out in those units; the root's camera draws only its own root, and
// nothing below a root (sprites and particles included) is drawn by another camera. A top-level
// Panel that is not under a root (for instance bars over battle units) is drawn by every camera
// that sees its layer and draws no root.
//
// Draw order inside a root: panels form a tree; a panel draws its own widgets sorted by widget
// depth (then tree order), then its child panels sorted by panel depth (then tree order). Across
// roots, cameras draw by camera depth. A widget's drawn alpha is its colour's alpha times the
// alpha of every widget and panel above it. A panel with clipping clips everything below it
// (also for touches). Inactive objects, disabled widgets and disabled panels are not drawn.
//
// Touches reach only colliders (ui::Collider: a box and its enabled flag); see Events.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Tween.h"

namespace engine::ui {

class Panel;
class UIRoot;
struct OrderEntry;

// The layer UI roots and their cameras use.
constexpr int kUILayer = 5;

namespace detail {
// Moves on whenever a UI component that shapes a draw order or a layout (widget, panel, collider,
// canvas group, rect transform, layout group) wakes, is enabled or disabled (by its own switch or
// by its object's activity) or is destroyed. Orders and layouts kept under an older value are
// built again.
inline std::uint64_t uiEpoch = 1;

// Base of those components: their lifecycle hooks move uiEpoch on.
template <class Base>
class Tracked : public Base {
public:
    void Awake() override {
        ++uiEpoch;
        Base::Awake();
    }
    void OnEnable() override {
        ++uiEpoch;
        Base::OnEnable();
    }
    void OnDisable() override {
        ++uiEpoch;
        Base::OnDisable();
    }
    void OnDestroy() override {
        ++uiEpoch;
        Base::OnDestroy();
    }
};

struct OrderCache;

// One object a walk of a UI tree went through (in pre-order; with its parent, so that the steps
// tell the tree), and whether the walk went on to its children.
struct ShapeStep {
    const Transform* transform;
    const Transform* parent;
    bool descended;
};
// A walk from `top` now meets the objects `shape` recorded, in the same order: below each object
// descended into, the children that are active and not being destroyed. A cache whose tree kept
// its shape outlives a reparenting or reordering elsewhere in the world.
bool SameShape(const GameObject* top, const std::vector<ShapeStep>& shape);

// Forgets every kept draw order and layout: the next ones are built afresh (tests compare kept
// answers with fresh ones this way).
void ForgetKept();
}  // namespace detail

// Where the object's origin lies inside a widget's or a collider's rectangle.
enum class Pivot { Center, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
// Offset of the rectangle's bottom-left corner from the origin, for a size.
Vec2 PivotOffset(Pivot pivot, Vec2 size);

// Base of everything that is drawn: a rectangle of `width` x `height` local units placed by its
// pivot, a colour (whose alpha is the widget's alpha) and a depth within its panel.
class Widget : public detail::Tracked<Component>, public Fadeable {
public:
    float width = 100, height = 100;
    Pivot pivot = Pivot::Center;
    int depth = 0;
    Color color = Color::white();

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }
    float alpha() const { return color.a; }
    void SetDimensions(float w, float h) {
        width = w;
        height = h;
    }
    // The widget's size in local units (a widget may size itself, e.g. a label without width).
    virtual Vec2 size() const { return {width, height}; }
    // The rectangle in local units (bottom-left corner and size).
    engine::Rect localRect() const;
    // The nearest panel at or above this object (nullptr outside any panel).
    Panel* panel() const;
    // Alpha as drawn: own alpha times every widget and panel above.
    float finalAlpha() const;

    // Adds the draw items of this widget. `screen` is the widget's rectangle on screen, `alpha`
    // its final alpha, `clip` the clip rectangle of its panels.
    struct DrawFrame {
        const Camera* camera;
        engine::Rect screen;
        float rotation;
        float alpha;
        float pixelScale;  // screen pixels per local unit
        std::optional<engine::Rect> clip;
    };
    virtual void AddDrawItems(const DrawFrame& frame, std::vector<DrawItem>& out) = 0;
};

// A group of widgets with a depth, an alpha multiplied down the tree and optional clipping.
class Panel : public detail::Tracked<DrawableComponent>, public Fadeable {
public:
    int depth = 0;
    float alpha = 1;
    // Sorting of a top-level panel's items against the camera's other drawables.
    SortingLayerName sortingLayerName;
    int sortingOrder = 0;
    // Clipping: the region (centre and size, local units) plus an offset that scroll views move.
    bool clipping = false;
    Vec2 clipCenter{0, 0};
    Vec2 clipSize{0, 0};
    Vec2 clipOffset{0, 0};

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    void SetClipping(Vec2 center, Vec2 size) {
        clipping = true;
        clipCenter = center;
        clipSize = size;
    }
    // The clip region in local units (bottom-left and size), offset included.
    engine::Rect clipRect() const;
    // The nearest panel strictly above this one, or nullptr for a top-level panel.
    Panel* parentPanel() const;
    // Alpha as drawn: own alpha times every widget and panel above.
    float finalAlpha() const;
    // The root above (or this panel itself when it is one); nullptr outside any root.
    UIRoot* root() const;

    Panel();
    ~Panel() override;
    void Awake() override;
    void OnDestroy() override;
    void CollectDraw(DrawContext& ctx) override;

protected:
    bool isRoot_ = false;  // this is a UIRoot

private:
    friend const std::vector<OrderEntry>& KeptOrder(Panel* top, const Camera& camera);
    friend const Camera* TouchCamera(Panel* top);
    friend void detail::ForgetKept();
    friend class UIRoot;
    // The draw orders kept for the cameras that drew or touched this panel lately.
    std::vector<std::unique_ptr<detail::OrderCache>> orders_;
    // parentPanel() as last found, under these counts (uiEpoch, parentEpoch); kept while the
    // counts stay and the panel found is not being destroyed.
    mutable Panel* parentPanel_ = nullptr;
    mutable std::uint64_t parentPanelUi_ = 0, parentPanelParents_ = 0;
};

// A top-level panel with its own camera; local units are design pixels. The camera shows the
// whole design rectangle on any screen and more along the screen's longer side (1680x720 design
// pixels at 21:9, 1280x960 at 4:3), and it draws only this root's part of the tree. Anchored
// children (RectTransform) are laid out in screenRect(), the real screen's edges.
class UIRoot : public Panel {
public:
    UIRoot() { isRoot_ = true; }
    float designWidth = 1280, designHeight = 720;
    // The root's camera (found on Awake: the child "Camera", else the first camera below).
    Ref<Camera> camera;

    // The screen in the root's local units (centred on the root): what its camera shows now.
    // Without a camera: the design rectangle.
    engine::Rect screenRect() const;

    void Awake() override;
    // Finds the camera again and sizes it (after the camera was replaced or moved).
    void FindCamera();
    // Every root of the world.
    static std::vector<UIRoot*> All();
};

// The box that decides whether touches reach its object: centre and size in local units;
// `enabled()` is the switch (Component::SetEnabled).
class Collider : public detail::Tracked<Component> {
public:
    Vec2 center{0, 0};
    Vec2 size{100, 100};

    void SetBox(Vec2 c, Vec2 s) {
        center = c;
        size = s;
    }
    // Fits the box to the widget on the same object.
    void FitToWidget();
    bool ContainsLocal(Vec2 local) const;
};

// One entry of the draw order of a root or top-level panel (used by drawing and touches).
struct OrderEntry {
    Widget* widget = nullptr;      // a widget, or
    Collider* collider = nullptr;  // a collider
    float alpha = 1;
    std::optional<engine::Rect> clip;  // screen clip
};
// The widgets and colliders under a top-level panel, bottom first, as seen by `camera`.
std::vector<OrderEntry> BuildOrder(Panel* top, const Camera& camera);
// The same order, kept by the panel from frame to frame and built again only when something it
// depends on changed (see detail::OrderCache in Core.cpp). Valid until the next call for the
// same panel and camera, or until the tree changes.
const std::vector<OrderEntry>& KeptOrder(Panel* top, const Camera& camera);
// A copy of KeptOrder into `out`, whose room is kept: a caller that keeps the list from frame to
// frame allocates nothing in the steady state.
void BuildOrder(Panel* top, const Camera& camera, std::vector<OrderEntry>& out);

// The camera that draws a top-level panel's touches: the root's camera, else the highest
// camera that sees its layer. nullptr when none.
const Camera* TouchCamera(Panel* top);
// Every live top-level panel of the world, in registration order.
std::vector<Panel*> TopLevelPanels();

}  // namespace engine::ui
