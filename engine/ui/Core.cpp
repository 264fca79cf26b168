#include "engine/ui/Core.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <memory>

#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"

namespace engine::ui {

namespace detail {
// The draw order of a top-level panel for one camera, kept from frame to frame.
//
// Invalidation rule: the order is built again when uiEpoch moved on since it was built (UI
// components woken, switched, activated or destroyed), when engine::detail::parentEpoch or
// engine::detail::siblingEpoch moved on (objects reparented or reordered) and the walk's shape
// is not the same any more (SameShape), when the camera differs, or when one
// of the values the build read (the watches below: each drawn widget's depth and alpha, each
// panel's depth, alpha, clipping switch and clip rectangle on screen, each canvas group's alpha
// and touch switch) reads differently now, or when a component met by the build was marked for
// destruction (which no hook reports before the end of the frame).
struct OrderCache {
    const Camera* camera = nullptr;
    Ref<Camera> cameraRef;  // to tell a destroyed camera from a new one at the same address
    std::uint64_t ui = 0, parents = 0, siblings = 0;
    bool valid = false;
    bool reading = false;  // a draw is walking `order` now

    struct WidgetWatch {
        Widget* widget;
        int depth;
        float alpha;
    };
    struct PanelWatch {
        Panel* panel;
        int depth;
        float alpha;
        bool clipping;
        engine::Rect clip;  // the clip rectangle on screen, when clipping
    };
    struct GroupWatch {
        CanvasGroup* group;
        float alpha;
        bool blocksRaycasts;
    };
    std::vector<WidgetWatch> widgets;
    std::vector<PanelWatch> panels;
    std::vector<GroupWatch> groups;
    std::vector<const Component*> met;  // every other component the build met (destroy marks)
    std::vector<ShapeStep> shape;       // the objects the build walked
    std::vector<OrderEntry> order;

    void Clear() {
        shape.clear();
        widgets.clear();
        panels.clear();
        groups.clear();
        met.clear();
        order.clear();
    }
};
}  // namespace detail

namespace {
std::vector<Panel*>& PanelList() {
    static std::vector<Panel*> list;
    return list;
}

bool Usable(const Component* c) { return c && c->enabled() && !c->destroyPending(); }

std::optional<engine::Rect> Intersect(const std::optional<engine::Rect>& a, const std::optional<engine::Rect>& b) {
    if (!a) return b;
    if (!b) return a;
    float x0 = std::max(a->x, b->x), y0 = std::max(a->y, b->y);
    float x1 = std::min(a->x + a->width, b->x + b->width), y1 = std::min(a->y + a->height, b->y + b->height);
    return engine::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Screen bounding box of a local rectangle of `t`.
engine::Rect ScreenBox(const Transform* t, const engine::Rect& r, const Camera& cam) {
    Vec3 corners[4] = {
        {r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& c : corners) {
        Vec2 s = cam.WorldToScreenPoint(t->TransformPoint(c));
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

struct Item {
    int depth;
    int tree;
    int kind;  // 0 widget, 1 collider
    Widget* widget;
    Collider* collider;
    float alpha;
    int seq;  // order of collection: the last key, so that the sort is stable without a buffer
};

struct Node {
    Panel* panel;
    int depth;
    int tree;
    float alpha;
    std::optional<engine::Rect> clip;
    std::vector<Item> items;
    std::vector<Node*> children;
};

// Nodes kept from one order to the next with their lists' room, so that a steady frame's order
// allocates nothing. A deque: nodes handed out stay where they are while more are added.
struct NodePool {
    std::deque<Node> nodes;
    std::size_t used = 0;
    bool busy = false;
    Node& Take() {
        if (used == nodes.size()) nodes.emplace_back();
        Node& n = nodes[used++];
        n.items.clear();
        n.children.clear();
        n.clip.reset();
        return n;
    }
};
NodePool& SharedPool() {
    static NodePool pool;
    return pool;
}

// The clip rectangle on screen of a clipping panel.
engine::Rect ScreenClip(const Panel* p, const Camera& cam) { return ScreenBox(p->transform(), p->clipRect(), cam); }

// Visits `go` (active) inside panel node `node`; returns the highest widget depth met in this
// subtree within the same panel. With `watch`, notes what the order read for a kept order.
std::optional<int> Visit(GameObject* go, Node& node, float alphaAbove, bool touchable, int& tree, const Camera& cam,
                         NodePool& pool, detail::OrderCache* watch) {
    if (go->destroyPending()) return std::nullopt;
    if (watch) watch->shape.push_back({go->transform(), go->transform()->parent(), true});
    if (auto* g = go->GetComponent<CanvasGroup>()) {
        if (g->enabled()) {
            alphaAbove *= g->alpha;
            touchable = touchable && g->blocksRaycasts;
            if (watch) watch->groups.push_back({g, g->alpha, g->blocksRaycasts});
        } else if (watch) {
            watch->met.push_back(g);
        }
    }
    Node* cur = &node;
    float a = alphaAbove;
    if (auto* p = go->GetComponent<Panel>(); p && p != node.panel) {
        if (!p->enabled()) {  // a disabled panel hides its part of the tree
            if (watch) watch->met.push_back(p), watch->shape.back().descended = false;
            return std::nullopt;
        }
        Node* child = &pool.Take();
        child->panel = p;
        child->depth = p->depth;
        child->tree = tree++;
        child->alpha = alphaAbove * p->alpha;
        child->clip = node.clip;
        engine::Rect box{};
        if (p->clipping) child->clip = Intersect(node.clip, box = ScreenClip(p, cam));
        if (watch) watch->panels.push_back({p, p->depth, p->alpha, p->clipping, box});
        cur = child;
        a = child->alpha;
        node.children.push_back(child);
    }
    int mine = tree++;
    std::optional<int> own, inCur;
    float childAlpha = a;
    for (const auto& comp : go->components()) {
        auto* w = dynamic_cast<Widget*>(comp.get());
        if (!Usable(w)) continue;
        cur->items.push_back({w->depth, mine, 0, w, nullptr, a * w->color.a, static_cast<int>(cur->items.size())});
        if (watch) watch->widgets.push_back({w, w->depth, w->color.a});
        childAlpha *= w->color.a;
        own = own ? std::max(*own, w->depth) : w->depth;
    }
    inCur = own;
    for (Transform* ct : go->transform()->children()) {
        GameObject* c = ct->gameObject();
        if (!c->activeSelf()) continue;
        if (auto d = Visit(c, *cur, childAlpha, touchable, tree, cam, pool, watch))
            inCur = inCur ? std::max(*inCur, *d) : *d;
    }
    // A collider ranks with the widget on its object, else with the highest widget below it.
    auto* col = go->GetComponent<Collider>();
    if (col && watch) watch->met.push_back(col);
    if (touchable && Usable(col))
        cur->items.push_back(
            {own ? *own : (inCur ? *inCur : INT_MIN), mine, 1, nullptr, col, a, static_cast<int>(cur->items.size())});
    return cur == &node ? inCur : std::nullopt;
}

void Emit(Node& node, std::vector<OrderEntry>& out) {
    std::sort(node.items.begin(), node.items.end(), [](const Item& x, const Item& y) {
        if (x.depth != y.depth) return x.depth < y.depth;
        if (x.tree != y.tree) return x.tree < y.tree;
        if (x.kind != y.kind) return x.kind < y.kind;
        return x.seq < y.seq;
    });
    for (auto& it : node.items) out.push_back({it.widget, it.collider, it.alpha, node.clip});
    // Every child panel has a tree number of its own, so (depth, tree) orders them fully.
    std::sort(node.children.begin(), node.children.end(), [](const Node* x, const Node* y) {
        if (x->depth != y->depth) return x->depth < y->depth;
        return x->tree < y->tree;
    });
    for (auto& c : node.children) Emit(*c, out);
}
}  // namespace

// ---- geometry ----

Vec2 PivotOffset(Pivot p, Vec2 s) {
    switch (p) {
        case Pivot::Center: return {-s.x / 2, -s.y / 2};
        case Pivot::Left: return {0, -s.y / 2};
        case Pivot::Right: return {-s.x, -s.y / 2};
        case Pivot::Top: return {-s.x / 2, -s.y};
        case Pivot::Bottom: return {-s.x / 2, 0};
        case Pivot::TopLeft: return {0, -s.y};
        case Pivot::TopRight: return {-s.x, -s.y};
        case Pivot::BottomLeft: return {0, 0};
        case Pivot::BottomRight: return {-s.x, 0};
    }
    return {-s.x / 2, -s.y / 2};
}

engine::Rect Widget::localRect() const {
    if (auto* rt = GetComponent<RectTransform>()) return rt->rect();
    Vec2 s = size();
    Vec2 o = PivotOffset(pivot, s);
    return {o.x, o.y, s.x, s.y};
}

Panel* Widget::panel() const { return gameObject()->GetComponentInParent<Panel>(); }

namespace {
float AlphaAbove(const GameObject* go) {
    float a = 1;
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) {
        for (Widget* w : t->gameObject()->GetComponents<Widget>()) a *= w->color.a;
        if (auto* p = t->gameObject()->GetComponent<Panel>()) a *= p->alpha;
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) a *= g->alpha;
    }
    return a;
}
}  // namespace

float Widget::finalAlpha() const {
    float a = color.a;
    if (auto* p = gameObject()->GetComponent<Panel>()) a *= p->alpha;
    if (auto* g = gameObject()->GetComponent<CanvasGroup>()) a *= g->alpha;
    return a * AlphaAbove(gameObject());
}

float Panel::finalAlpha() const {
    float a = alpha;
    if (auto* g = gameObject()->GetComponent<CanvasGroup>()) a *= g->alpha;
    for (Widget* w : gameObject()->GetComponents<Widget>()) a *= w->color.a;
    return a * AlphaAbove(gameObject());
}

engine::Rect Panel::clipRect() const {
    return {clipCenter.x + clipOffset.x - clipSize.x / 2, clipCenter.y + clipOffset.y - clipSize.y / 2, clipSize.x,
            clipSize.y};
}

Panel* Panel::parentPanel() const {
    // Kept under the counts of UI component changes and reparenting (a panel appears above only
    // by waking or by a move), and while the panel found is not being destroyed.
    if (parentPanelUi_ == detail::uiEpoch && parentPanelParents_ == engine::detail::parentEpoch &&
        (!parentPanel_ || !parentPanel_->destroyPending()))
        return parentPanel_;
    Transform* t = transform()->parent();
    parentPanel_ = t ? t->gameObject()->GetComponentInParent<Panel>() : nullptr;
    parentPanelUi_ = detail::uiEpoch;
    parentPanelParents_ = engine::detail::parentEpoch;
    return parentPanel_;
}

UIRoot* Panel::root() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<UIRoot>()) return r;
    return nullptr;
}

// ---- panels ----

Panel::Panel() = default;
Panel::~Panel() = default;

void Panel::Awake() {
    Tracked::Awake();
    auto& l = PanelList();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
    detail::EnsureEventSystem();
}

void Panel::OnDestroy() {
    auto& l = PanelList();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    Tracked::OnDestroy();
}

std::vector<Panel*> TopLevelPanels() {
    std::vector<Panel*> out;
    for (Panel* p : PanelList())
        if (!p->destroyPending() && !p->parentPanel()) out.push_back(p);
    return out;
}

std::vector<OrderEntry> BuildOrder(Panel* top, const Camera& camera) {
    std::vector<OrderEntry> out;
    BuildOrder(top, camera, out);
    return out;
}

void BuildOrder(Panel* top, const Camera& camera, std::vector<OrderEntry>& out) { out = KeptOrder(top, camera); }

namespace {
// Builds the order of an enabled, active top-level panel into `out` (cleared first), noting what
// it read in `watch` when given.
void Build(Panel* top, const Camera& camera, std::vector<OrderEntry>& out, detail::OrderCache* watch) {
    out.clear();
    // An order built while another is being built (from a layout step) gets a pool of its own.
    NodePool& shared = SharedPool();
    std::optional<NodePool> own;
    NodePool& pool = shared.busy ? own.emplace() : shared;
    pool.busy = true;
    pool.used = 0;
    Node& root = pool.Take();
    root.panel = top;
    root.depth = top->depth;
    root.tree = 0;
    root.alpha = top->alpha;
    engine::Rect box{};
    if (top->clipping) root.clip = box = ScreenClip(top, camera);
    if (watch) watch->panels.push_back({top, top->depth, top->alpha, top->clipping, box});
    int tree = 1;
    Visit(top->gameObject(), root, root.alpha, true, tree, camera, pool, watch);
    Emit(root, out);
    pool.busy = false;
}

// The kept order still holds (see the invalidation rule of detail::OrderCache).
bool StillHolds(detail::OrderCache& c, const Panel* top, const Camera& camera) {
    if (!c.valid || c.ui != detail::uiEpoch) return false;
    if (c.parents != engine::detail::parentEpoch || c.siblings != engine::detail::siblingEpoch) {
        if (!detail::SameShape(top->gameObject(), c.shape)) return false;
        c.parents = engine::detail::parentEpoch;
        c.siblings = engine::detail::siblingEpoch;
    }
    for (const auto& w : c.widgets)
        if (w.widget->destroyPending() || w.widget->depth != w.depth || w.widget->color.a != w.alpha) return false;
    for (const auto& p : c.panels) {
        const Panel* panel = p.panel;
        if (panel->destroyPending() || panel->depth != p.depth || panel->alpha != p.alpha ||
            panel->clipping != p.clipping)
            return false;
        if (p.clipping && ScreenClip(panel, camera) != p.clip) return false;
    }
    for (const auto& g : c.groups)
        if (g.group->destroyPending() || g.group->alpha != g.alpha || g.group->blocksRaycasts != g.blocksRaycasts)
            return false;
    for (const Component* m : c.met)
        if (m->destroyPending()) return false;
    return true;
}

// The panel's kept order for `camera`, made when there is none (a few cameras per panel).
detail::OrderCache& CacheFor(std::vector<std::unique_ptr<detail::OrderCache>>& caches, const Camera& camera) {
    constexpr std::size_t kCameras = 4;
    for (auto& c : caches)
        if (c->camera == &camera && c->cameraRef.get() == &camera) return *c;
    detail::OrderCache* slot = nullptr;
    for (auto& c : caches)
        if (!c->reading && (!c->cameraRef.get() || caches.size() >= kCameras)) {
            slot = c.get();
            break;
        }
    if (!slot) slot = caches.emplace_back(std::make_unique<detail::OrderCache>()).get();
    slot->camera = &camera;
    slot->cameraRef = Ref<Camera>::From(const_cast<Camera*>(&camera));
    slot->valid = false;
    return *slot;
}
}  // namespace

namespace {
bool SameFrom(const Transform* t, const std::vector<detail::ShapeStep>& shape, std::size_t& i) {
    if (t->gameObject()->destroyPending()) return true;  // the walk passes it by
    if (i == shape.size() || shape[i].transform != t || shape[i].parent != t->parent()) return false;
    if (!shape[i++].descended) return true;
    for (const Transform* c : t->children())
        if (c->gameObject()->activeSelf() && !SameFrom(c, shape, i)) return false;
    return true;
}
}  // namespace

bool detail::SameShape(const GameObject* top, const std::vector<ShapeStep>& shape) {
    std::size_t i = 0;
    return SameFrom(top->transform(), shape, i) && i == shape.size();
}

void detail::ForgetKept() {
    for (Panel* p : PanelList())
        for (auto& c : p->orders_) c->valid = false;
    ForgetKeptLayouts();
}

const std::vector<OrderEntry>& KeptOrder(Panel* top, const Camera& camera) {
    static const std::vector<OrderEntry> none;
    if (!top || !top->enabled() || !top->gameObject()->activeInHierarchy()) return none;
    LayoutTree(top->gameObject());
    detail::OrderCache& c = CacheFor(top->orders_, camera);
    if (StillHolds(c, top, camera)) return c.order;
    if (c.reading) {
        // Asked again while a draw walks this very order: answer from a list of the caller's
        // thread, built afresh, and leave the kept one alone.
        static thread_local std::vector<OrderEntry> spare;
        Build(top, camera, spare, nullptr);
        return spare;
    }
    c.Clear();
    c.ui = detail::uiEpoch;
    c.parents = engine::detail::parentEpoch;
    c.siblings = engine::detail::siblingEpoch;
    Build(top, camera, c.order, &c);
    c.valid = true;
    return c.order;
}

void Panel::CollectDraw(DrawContext& ctx) {
    if (parentPanel()) return;  // drawn by the panel above
    const Camera& cam = ctx.camera();
    if (isRoot_) {
        auto* r = static_cast<UIRoot*>(this);
        if (r->camera && r->camera.get() != &cam) return;
    }
    // A list kept from frame to frame; a draw started from inside this one gets a list of its own.
    static std::vector<DrawItem> sharedItems;
    static bool busy = false;
    std::vector<DrawItem> ownItems;
    const bool nested = busy;
    auto& items = nested ? ownItems : sharedItems;
    busy = true;
    const std::vector<OrderEntry>& order = KeptOrder(this, cam);
    // While this draw walks the kept order, asking for it again builds a list of its own.
    detail::OrderCache* reading = nullptr;
    for (auto& c : orders_)
        if (&c->order == &order && !c->reading) reading = c.get();
    if (reading) reading->reading = true;
    const CameraView& view = ctx.view();
    float ppu = view.pixelsPerUnit;
    int layer = sortingLayerName.index();
    for (auto& e : order) {
        if (!e.widget || e.alpha <= 0.001f) continue;
        if (e.clip && (e.clip->width <= 0 || e.clip->height <= 0)) continue;
        Widget* w = e.widget;
        Transform* t = w->transform();
        Vec3 scale = t->lossyScale();
        engine::Rect lr = w->localRect();
        Vec2 c = view.WorldToScreen(t->TransformPoint({lr.x + lr.width / 2, lr.y + lr.height / 2, 0}));
        float sw = lr.width * std::abs(scale.x) * ppu, sh = lr.height * std::abs(scale.y) * ppu;
        Widget::DrawFrame f{
            &cam, {c.x - sw / 2, c.y - sh / 2, sw, sh}, t->rotation(), e.alpha, std::abs(scale.y) * ppu, e.clip};
        items.clear();
        w->AddDrawItems(f, items);
        for (auto& it : items) {
            it.sortingLayer = layer;
            it.order = sortingOrder;
            if (e.clip) it.clip = it.clip ? Intersect(it.clip, e.clip) : e.clip;
            ctx.Add(std::move(it));
        }
    }
    if (reading) reading->reading = false;
    if (!nested) busy = false;
}

// ---- roots ----

void UIRoot::Awake() {
    gameObject()->SetLayer(kUILayer);
    Panel::Awake();
    FindCamera();
}

void UIRoot::FindCamera() {
    Camera* cam = nullptr;
    if (Transform* t = transform()->Find("Camera")) cam = t->gameObject()->GetComponent<Camera>();
    if (!cam) cam = gameObject()->GetComponentInChildren<Camera>(true);
    camera = Ref<Camera>::From(cam);
    if (cam) {
        cam->orthographicSize = designHeight / 2;
        cam->designSize = {designWidth, designHeight};
        cam->cullingMask = 1u << kUILayer;
        cam->gameObject()->SetLayer(kUILayer);
        cam->SetExclusiveRoot(gameObject());
    }
}

engine::Rect UIRoot::screenRect() const {
    Vec2 size{designWidth, designHeight};
    if (const Camera* cam = camera.get()) {
        Vec3 s = transform()->lossyScale();
        Vec2 view = cam->viewSize();
        size = {view.x / std::max(1e-6f, std::abs(s.x)), view.y / std::max(1e-6f, std::abs(s.y))};
    }
    return {-size.x / 2, -size.y / 2, size.x, size.y};
}

std::vector<UIRoot*> UIRoot::All() {
    std::vector<UIRoot*> out;
    for (Panel* p : PanelList())
        if (p->isRoot_ && !p->destroyPending()) out.push_back(static_cast<UIRoot*>(p));
    return out;
}

const Camera* TouchCamera(Panel* top) {
    if (auto* r = top->isRoot_ ? static_cast<UIRoot*>(top) : nullptr; r && r->camera) {
        Camera* c = r->camera.get();
        return c->isActiveAndEnabled() ? c : nullptr;
    }
    const Camera* best = nullptr;
    for (Camera* c : Camera::all()) {
        if (!c->isActiveAndEnabled() || !c->Sees(top->gameObject()->layer())) continue;
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

// ---- colliders ----

void Collider::FitToWidget() {
    if (auto* w = gameObject()->GetComponent<Widget>()) {
        engine::Rect r = w->localRect();
        center = {r.x + r.width / 2, r.y + r.height / 2};
        size = {r.width, r.height};
    }
}

bool Collider::ContainsLocal(Vec2 p) const {
    return std::abs(p.x - center.x) <= size.x / 2 && std::abs(p.y - center.y) <= size.y / 2;
}

}  // namespace engine::ui
