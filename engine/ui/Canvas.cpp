#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Render.h"

namespace engine::ui {

// ---- canvas ----

void Canvas::Awake() {
    bool nested = parentPanel() != nullptr;
    if (!nested && !gameObject()->GetComponentInChildren<Camera>(true)) {
        GameObject* cam = GameObject::Create("Camera", gameObject());
        cam->AddComponent<Camera>();
    }
    UIRoot::Awake();
    UpdateCameraDepth();
}

void Canvas::SetSortingOrder(int order) {
    sortingOrder = order;
    depth = order;
    UpdateCameraDepth();
}

void Canvas::SetWorldCamera(Camera* c) {
    worldCamera_ = Ref<Camera>::From(c);
    UpdateCameraDepth();
}

void Canvas::UpdateCameraDepth() {
    Camera* own = camera.get();
    if (!own) return;
    float base = 1000;
    if (Camera* w = worldCamera_.get()) base = w->depth + 0.5f;
    own->depth = base + static_cast<float>(sortingOrder) * 1e-4f;
}

// ---- rect transform ----

void RectTransform::SetSizeDelta(Vec2 s) {
    Vec2 p = anchoredPosition();
    offsetMin = {p.x - s.x * pivot.x, p.y - s.y * pivot.y};
    offsetMax = offsetMin + s;
}

Vec2 RectTransform::anchoredPosition() const {
    Vec2 s = sizeDelta();
    return {offsetMin.x + s.x * pivot.x, offsetMin.y + s.y * pivot.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec2 d = p - anchoredPosition();
    offsetMin += d;
    offsetMax += d;
}

namespace {
// The rectangle children are laid out in: the parent's RectTransform, root or widget.
engine::Rect ParentRect(const GameObject* go) {
    const Transform* pt = go->transform()->parent();
    if (!pt) return {0, 0, 0, 0};
    const GameObject* p = pt->gameObject();
    if (auto* rt = p->GetComponent<RectTransform>()) return rt->rect();
    if (auto* root = p->GetComponent<UIRoot>()) return root->screenRect();
    if (auto* w = p->GetComponent<Widget>()) return w->localRect();
    return {0, 0, 0, 0};
}
}  // namespace

void RectTransform::Layout() {
    engine::Rect P = ParentRect(gameObject());
    Vec2 min{P.x + P.width * anchorMin.x + offsetMin.x, P.y + P.height * anchorMin.y + offsetMin.y};
    Vec2 max{P.x + P.width * anchorMax.x + offsetMax.x, P.y + P.height * anchorMax.y + offsetMax.y};
    Vec2 size = max - min;
    Vec3 lp = transform()->localPosition();
    transform()->SetLocalPosition({min.x + size.x * pivot.x, min.y + size.y * pivot.y, lp.z});
    rect_ = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    if (auto* w = GetComponent<Widget>()) w->SetDimensions(size.x, size.y);
    if (auto* c = GetComponent<Collider>()) c->SetBox({rect_.x + size.x / 2, rect_.y + size.y / 2}, size);
}

// ---- layout group ----

void LayoutGroup::Arrange() {
    auto* own = GetComponent<RectTransform>();
    engine::Rect r = own ? own->rect() : engine::Rect{};
    float x = r.x + paddingLeft, y = r.y + r.height - paddingTop;
    for (Transform* t : transform()->children()) {
        GameObject* c = t->gameObject();
        if (c->destroyPending() || (!includeInactive && !c->activeSelf())) continue;
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        Vec2 size = rt->sizeDelta();
        // Anchored at our bottom-left corner, so positions are relative to it.
        rt->anchorMin = rt->anchorMax = {0, 0};
        Vec2 topLeft{x - r.x, y - r.y};
        rt->SetAnchoredPosition({topLeft.x + size.x * rt->pivot.x, topLeft.y - size.y * (1 - rt->pivot.y)});
        if (direction == Direction::Vertical) y -= size.y + spacing;
        else x += size.x + spacing;
    }
}

namespace {
// Where a laid-out rectangle's parent rectangle comes from (ParentRect's cases).
enum class Source : std::uint8_t { Nothing, Rect, Root, Widget };

// A rect transform as the layout left it: what it was computed from and what it wrote.
struct Placed {
    RectTransform* rt;
    Source source = Source::Nothing;
    const Component* from = nullptr;
    engine::Rect parent{};
    Vec2 anchorMin{}, anchorMax{}, pivot{}, offsetMin{}, offsetMax{};
    Vec2 position{};  // local x and y
    Widget* widget = nullptr;
    Vec2 widgetSize{};
    Collider* collider = nullptr;
    Vec2 boxCenter{}, boxSize{};
};
// A layout group as the layout left it, with the children it looked at.
struct Arranged {
    LayoutGroup* group;
    LayoutGroup::Direction direction{};
    float spacing = 0, paddingLeft = 0, paddingTop = 0;
    bool includeInactive = false;
    engine::Rect own{};
    std::size_t firstChild = 0, childCount = 0;
};
struct ArrangedChild {
    GameObject* go;
    bool activeSelf, pending;
    RectTransform* rt;
    Vec2 anchorMin{}, anchorMax{}, pivot{}, offsetMin{}, offsetMax{};
};

// The layout of the tree under one object LayoutTree was called on, kept from call to call.
//
// Invalidation rule: the layout runs again when uiEpoch moved on since it ran (UI components
// woken, switched, activated or destroyed), when engine::detail::parentEpoch moved on (objects
// reparented) and the walk's shape is not the same any more (detail::SameShape), or when a value it was computed from or wrote
// reads differently now: a rect transform's anchors, pivot and offsets, its parent rectangle
// (the parent's rectangle, the root's screen rectangle, the parent widget's rectangle), its
// object's local x and y, its widget's size and its collider's box; a layout group's settings,
// its own rectangle, its children's activity and their rect transforms' fields. A component met
// that was marked for destruction also counts as a change.
struct LayoutCache {
    GameObject* top = nullptr;
    Ref<GameObject> topRef;
    std::uint64_t ui = 0, parents = 0;
    bool valid = false;
    std::vector<Placed> placed;
    std::vector<Arranged> arranged;
    std::vector<ArrangedChild> children;
    std::vector<detail::ShapeStep> shape;  // the objects the walk went through
};

std::vector<std::unique_ptr<LayoutCache>>& LayoutCaches() {
    static std::vector<std::unique_ptr<LayoutCache>> caches;
    return caches;
}

LayoutCache& CacheOf(GameObject* top) {
    auto& caches = LayoutCaches();
    for (auto& c : caches)
        if (c->top == top && c->topRef.get() == top) return *c;
    // Caches of objects that are gone make room first.
    caches.erase(std::remove_if(caches.begin(), caches.end(), [](const auto& c) { return !c->topRef.get(); }),
                 caches.end());
    auto& c = *caches.emplace_back(std::make_unique<LayoutCache>());
    c.top = top;
    c.topRef = top->ref();
    return c;
}

// The parent rectangle from where the layout found it.
engine::Rect SourceRect(Source source, const Component* from) {
    switch (source) {
        case Source::Rect: return static_cast<const RectTransform*>(from)->rect();
        case Source::Root: return static_cast<const UIRoot*>(from)->screenRect();
        case Source::Widget: return static_cast<const Widget*>(from)->localRect();
        case Source::Nothing: break;
    }
    return {0, 0, 0, 0};
}

void Walk(GameObject* go, LayoutCache* cache) {
    if (!go || go->destroyPending() || !go->activeSelf()) return;
    if (cache) cache->shape.push_back({go->transform(), go->transform()->parent(), true});
    if (auto* rt = go->GetComponent<RectTransform>(); rt && rt->enabled()) {
        rt->Layout();
        if (cache) cache->placed.push_back({rt});
    }
    if (auto* lg = go->GetComponent<LayoutGroup>(); lg && lg->enabled()) {
        lg->Arrange();
        if (cache) cache->arranged.push_back({lg});
    }
    for (Transform* t : go->transform()->children()) Walk(t->gameObject(), cache);
}

// Notes what the layout just computed from and wrote (no step writes what an earlier one read).
void Note(LayoutCache& c) {
    for (Placed& p : c.placed) {
        RectTransform* rt = p.rt;
        if (const Transform* pt = rt->transform()->parent()) {
            const GameObject* parent = pt->gameObject();
            if (auto* r = parent->GetComponent<RectTransform>()) p.source = Source::Rect, p.from = r;
            else if (auto* root = parent->GetComponent<UIRoot>()) p.source = Source::Root, p.from = root;
            else if (auto* w = parent->GetComponent<Widget>()) p.source = Source::Widget, p.from = w;
        }
        p.parent = SourceRect(p.source, p.from);
        p.anchorMin = rt->anchorMin, p.anchorMax = rt->anchorMax, p.pivot = rt->pivot;
        p.offsetMin = rt->offsetMin, p.offsetMax = rt->offsetMax;
        p.position = rt->transform()->localPosition().xy();
        if ((p.widget = rt->GetComponent<Widget>())) p.widgetSize = {p.widget->width, p.widget->height};
        if ((p.collider = rt->GetComponent<Collider>())) p.boxCenter = p.collider->center, p.boxSize = p.collider->size;
    }
    for (Arranged& a : c.arranged) {
        LayoutGroup* lg = a.group;
        a.direction = lg->direction, a.spacing = lg->spacing, a.paddingLeft = lg->paddingLeft;
        a.paddingTop = lg->paddingTop, a.includeInactive = lg->includeInactive;
        auto* own = lg->GetComponent<RectTransform>();
        a.own = own ? own->rect() : engine::Rect{};
        a.firstChild = c.children.size();
        for (Transform* t : lg->transform()->children()) {
            GameObject* go = t->gameObject();
            auto* rt = go->GetComponent<RectTransform>();
            ArrangedChild child{go, go->activeSelf(), go->destroyPending(), rt};
            if (rt) {
                child.anchorMin = rt->anchorMin, child.anchorMax = rt->anchorMax, child.pivot = rt->pivot;
                child.offsetMin = rt->offsetMin, child.offsetMax = rt->offsetMax;
            }
            c.children.push_back(child);
        }
        a.childCount = c.children.size() - a.firstChild;
    }
}

template <class R>
bool SameFields(const R& r, const RectTransform* rt) {
    return rt->anchorMin == r.anchorMin && rt->anchorMax == r.anchorMax && rt->pivot == r.pivot &&
           rt->offsetMin == r.offsetMin && rt->offsetMax == r.offsetMax;
}

// The kept layout still holds (see the invalidation rule of LayoutCache).
bool StillHolds(LayoutCache& c) {
    if (!c.valid || c.ui != detail::uiEpoch) return false;
    // The order of children matters only to layout groups, which compare their children.
    if (c.parents != engine::detail::parentEpoch) {
        if (!detail::SameShape(c.top, c.shape)) return false;
        c.parents = engine::detail::parentEpoch;
    }
    for (const Placed& p : c.placed) {
        const RectTransform* rt = p.rt;
        if (rt->destroyPending() || !SameFields(p, rt)) return false;
        if (p.from && p.from->destroyPending()) return false;
        if (SourceRect(p.source, p.from) != p.parent) return false;
        if (rt->transform()->localPosition().xy() != p.position) return false;
        if (const Widget* w = p.widget;
            w && (w->destroyPending() || w->width != p.widgetSize.x || w->height != p.widgetSize.y))
            return false;
        if (const Collider* col = p.collider;
            col && (col->destroyPending() || col->center != p.boxCenter || col->size != p.boxSize))
            return false;
    }
    for (const Arranged& a : c.arranged) {
        const LayoutGroup* lg = a.group;
        if (lg->destroyPending() || lg->direction != a.direction || lg->spacing != a.spacing ||
            lg->paddingLeft != a.paddingLeft || lg->paddingTop != a.paddingTop ||
            lg->includeInactive != a.includeInactive)
            return false;
        auto* own = lg->GetComponent<RectTransform>();
        if ((own ? own->rect() : engine::Rect{}) != a.own) return false;
        const auto& kids = lg->transform()->children();
        if (kids.size() != a.childCount) return false;
        for (std::size_t i = 0; i < a.childCount; ++i) {
            const ArrangedChild& k = c.children[a.firstChild + i];
            const GameObject* go = kids[i]->gameObject();
            if (go != k.go || go->activeSelf() != k.activeSelf || go->destroyPending() != k.pending) return false;
            if (k.rt && (k.rt->destroyPending() || !SameFields(k, k.rt))) return false;
        }
    }
    return true;
}
}  // namespace

void detail::ForgetKeptLayouts() {
    for (auto& c : LayoutCaches()) c->valid = false;
}

void LayoutTree(GameObject* go) {
    if (!go || go->destroyPending() || !go->activeSelf()) return;
    // Only a tree that is active keeps its layout: there every component has woken, so that the
    // hooks report what changes.
    if (!go->activeInHierarchy()) return Walk(go, nullptr);
    LayoutCache& c = CacheOf(go);
    if (StillHolds(c)) return;
    c.placed.clear();
    c.arranged.clear();
    c.children.clear();
    c.shape.clear();
    c.ui = detail::uiEpoch;
    c.parents = engine::detail::parentEpoch;
    Walk(go, &c);
    Note(c);
    c.valid = true;
}

}  // namespace engine::ui
