#include "engine/ui/Canvas.h"

#include <limits>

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

void LayoutTree(GameObject* go) {
    if (!go || go->destroyPending() || !go->activeSelf()) return;
    if (auto* rt = go->GetComponent<RectTransform>(); rt && rt->enabled()) rt->Layout();
    if (auto* lg = go->GetComponent<LayoutGroup>(); lg && lg->enabled()) lg->Arrange();
    for (Transform* t : go->transform()->children()) LayoutTree(t->gameObject());
}

}  // namespace engine::ui
