#include "engine/Render.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {
namespace {
struct RenderState {
    Backend* backend = nullptr;
    World* world = nullptr;
    int systemId = 0;
    std::vector<Drawable*> drawables;
    std::unordered_set<Drawable*> live;
    std::vector<Camera*> cameras;
    Color clear{0.08f, 0.09f, 0.12f, 1};
    std::vector<std::string> layers{"Default"};
    NullBackend fallback;
    std::unordered_map<std::string, std::optional<Vec2>> sizes;  // image sizes never change
};
RenderState& R() {
    static RenderState s;
    return s;
}
Backend& B() { return R().backend ? *R().backend : R().fallback; }

// Width and height from a PNG header; nothing for other files.
std::optional<Vec2> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), 24)) return std::nullopt;
    if (h[0] != 0x89 || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return std::nullopt;
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return Vec2(static_cast<float>(be(16)), static_cast<float>(be(20)));
}
}  // namespace

// ---- drawables ----

void DrawableComponent::Awake() { Renderer::Register(this); }
void DrawableComponent::OnDestroy() { Renderer::Unregister(this); }

// ---- null backend ----

std::optional<Vec2> NullBackend::SpriteSize(const std::string& path) {
    auto file = Resources::Locate(path, ResourceKind::Sprite);
    if (!file) return std::nullopt;
    if (auto s = PngSize(*file)) return s;
    return Vec2(100, 100);
}
Vec2 NullBackend::MeasureText(const std::string& text, float fontSize) {
    // Count code points; CJK glyphs are about one em wide, Latin about half.
    float w = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        w += len >= 3 ? fontSize : fontSize * 0.55f;
        i += static_cast<size_t>(len);
    }
    return {w, fontSize * 1.2f};
}

// ---- renderer ----

namespace {
// Owned by the draw system's closure: when the world drops its systems (it is being destroyed),
// a renderer still attached to it is detached.
struct AttachGuard {
    explicit AttachGuard(World* w) : world(w) {}
    AttachGuard(const AttachGuard&) = delete;
    AttachGuard& operator=(const AttachGuard&) = delete;
    World* world;
    ~AttachGuard() {
        auto& r = R();
        if (r.world != world) return;
        r.world = nullptr;
        r.systemId = 0;
        r.backend = nullptr;
    }
};
}  // namespace

void Renderer::Attach(World& world, Backend* backend) {
    auto& r = R();
    if (r.world && r.systemId) r.world->RemoveSystem(r.systemId);
    r.backend = backend;
    r.world = &world;
    r.sizes.clear();
    auto guard = std::make_shared<AttachGuard>(&world);
    r.systemId = world.AddSystem(Stage::Draw, [guard] { DrawFrame(); });
}
void Renderer::Detach(World& world) {
    auto& r = R();
    if (r.world == &world && r.systemId) world.RemoveSystem(r.systemId);
    r.systemId = 0;
    r.world = nullptr;
    r.backend = nullptr;
}
Backend* Renderer::backend() { return R().backend; }
void Renderer::Register(Drawable* d) {
    if (R().live.insert(d).second) R().drawables.push_back(d);
}
void Renderer::Unregister(Drawable* d) {
    if (!R().live.erase(d)) return;
    auto& v = R().drawables;
    v.erase(std::remove(v.begin(), v.end(), d), v.end());
}
Color Renderer::clearColor() { return R().clear; }
void Renderer::SetClearColor(Color c) { R().clear = c; }
std::optional<Vec2> Renderer::SpriteSize(const std::string& path) {
    auto& cache = R().sizes;
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.emplace(path, B().SpriteSize(path)).first;
    return it->second;
}
Vec2 Renderer::MeasureText(const std::string& text, float size) { return B().MeasureText(text, size); }

void Renderer::DrawFrame() {
    auto& r = R();
    Backend& b = B();
    b.BeginFrame(r.clear);
    auto cams = Camera::all();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* c) { return a->depth < c->depth; });
    auto drawables = r.drawables;
    // Each drawable's exclusive root: the nearest object above it (or itself) that a camera
    // draws exclusively; nullptr for the rest, which every camera seeing their layer draws.
    std::vector<GameObject*> roots;
    for (Camera* cam : cams)
        if (GameObject* x = cam->exclusiveRoot()) roots.push_back(x);
    std::vector<GameObject*> ownerRoot(drawables.size(), nullptr);
    if (!roots.empty()) {
        for (size_t i = 0; i < drawables.size(); ++i) {
            GameObject* go = drawables[i]->drawOwner();
            for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
                if (std::find(roots.begin(), roots.end(), t->gameObject()) != roots.end()) {
                    ownerRoot[i] = t->gameObject();
                    break;
                }
            }
        }
    }
    for (Camera* cam : cams) {
        if (!cam->isActiveAndEnabled()) continue;
        if (cam->background) {
            DrawItem bg;
            bg.kind = DrawItem::Kind::Rect;
            bg.dst = {0, 0, static_cast<float>(b.width()), static_cast<float>(b.height())};
            bg.color = *cam->background;
            b.Draw(bg);
        }
        DrawContext ctx(*cam);
        GameObject* only = cam->exclusiveRoot();
        for (size_t i = 0; i < drawables.size(); ++i) {
            Drawable* d = drawables[i];
            if (ownerRoot[i] != only) continue;
            // A drawable may have been unregistered by an earlier one's draw.
            if (!r.live.count(d)) continue;
            GameObject* go = d->drawOwner();
            if (!go || go->destroyPending() || !go->activeInHierarchy() || !cam->Sees(go->layer())) continue;
            if (auto* c = dynamic_cast<Component*>(d); c && !c->enabled()) continue;
            d->CollectDraw(ctx);
        }
        auto& items = ctx.items();
        std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& c) {
            if (a.sortingLayer != c.sortingLayer) return a.sortingLayer < c.sortingLayer;
            return a.order < c.order;
        });
        for (auto& it : items) b.Draw(it);
    }
    b.EndFrame();
}

int Screen::width() { return B().width(); }
int Screen::height() { return B().height(); }

int SortingLayerIndex(const std::string& name) {
    auto& l = R().layers;
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return static_cast<int>(i);
    return 0;
}
void SetSortingLayers(const std::vector<std::string>& names) { R().layers = names; }

// ---- camera ----

void Camera::Awake() { R().cameras.push_back(this); }
void Camera::OnDestroy() {
    auto& v = R().cameras;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
float Camera::viewHalfHeight() const {
    const float sw = static_cast<float>(std::max(1, Screen::width())), sh = static_cast<float>(std::max(1, Screen::height()));
    if (designSize.x <= 0 || designSize.y <= 0) return orthographicSize;
    // The design rectangle fits inside the screen; the screen's spare length extends the view.
    const float scale = std::min(sw / designSize.x, sh / designSize.y);
    return sh / scale / 2;
}
Vec2 Camera::viewSize() const {
    const float h = 2 * viewHalfHeight();
    return {h * static_cast<float>(std::max(1, Screen::width())) / static_cast<float>(std::max(1, Screen::height())), h};
}
float Camera::pixelsPerUnit() const { return static_cast<float>(Screen::height()) / (2 * viewHalfHeight()); }
Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
    Vec3 c = transform()->position();
    float ppu = pixelsPerUnit();
    return {(w.x - c.x) * ppu + Screen::width() / 2.0f, (w.y - c.y) * ppu + Screen::height() / 2.0f};
}
Vec3 Camera::ScreenToWorldPoint(Vec2 s) const {
    Vec3 c = transform()->position();
    float ppu = pixelsPerUnit();
    return {(s.x - Screen::width() / 2.0f) / ppu + c.x, (s.y - Screen::height() / 2.0f) / ppu + c.y, 0};
}
std::vector<Camera*> Camera::all() {
    std::vector<Camera*> out;
    for (Camera* c : R().cameras)
        if (!c->destroyPending()) out.push_back(c);
    return out;
}
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : all()) {
        if (!c->gameObject()->activeInHierarchy()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// ---- sprites and text ----

Vec2 SpriteRenderer::size() const {
    if (auto px = Renderer::SpriteSize(sprite)) return *px / pixelsPerUnit;
    return placeholderSize;
}

void SpriteRenderer::CollectDraw(DrawContext& ctx) {
    const Camera& cam = ctx.camera();
    Vec2 s = size();
    Vec3 scale = transform()->lossyScale();
    float ppu = cam.pixelsPerUnit();
    float w = s.x * std::abs(scale.x) * ppu, h = s.y * std::abs(scale.y) * ppu;
    Vec2 centre = cam.WorldToScreenPoint(transform()->position());
    DrawItem it;
    it.kind = DrawItem::Kind::Sprite;
    it.sprite = sprite;
    it.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
    it.color = color;
    it.rotation = transform()->rotation();
    it.flipX = flipX != (scale.x < 0);
    it.flipY = flipY != (scale.y < 0);
    it.sortingLayer = SortingLayerIndex(sortingLayerName);
    it.order = sortingOrder;
    ctx.Add(std::move(it));
}

void TextRenderer::CollectDraw(DrawContext& ctx) {
    const Camera& cam = ctx.camera();
    float px = fontSize * cam.pixelsPerUnit() * std::abs(transform()->lossyScale().y);
    Vec2 m = Renderer::MeasureText(text, px);
    Vec2 centre = cam.WorldToScreenPoint(transform()->position());
    DrawItem it;
    it.kind = DrawItem::Kind::Text;
    it.text = text;
    it.fontSize = px;
    it.dst = {centre.x - m.x / 2, centre.y - m.y / 2, m.x, m.y};
    it.color = color;
    it.align = 1;
    it.sortingLayer = SortingLayerIndex(sortingLayerName);
    it.order = sortingOrder;
    ctx.Add(std::move(it));
}

}  // namespace engine
