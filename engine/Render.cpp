#include "engine/Render.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/RadixSort.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace engine {

// ---- interned sprite paths ----

namespace {
struct SpriteEntry {
    std::string path;
    bool borderKnown = false;
    SliceBorder border;
};
struct SpriteTable {
    std::deque<SpriteEntry> entries{SpriteEntry{}};  // id 0: no image
    std::unordered_map<std::string_view, std::uint32_t> byPath;
};
SpriteTable& Sprites() {
    static SpriteTable t;
    return t;
}
}  // namespace

std::uint32_t SpriteId::Intern(std::string_view path) {
    if (path.empty()) return 0;
    auto& t = Sprites();
    if (auto it = t.byPath.find(path); it != t.byPath.end()) return it->second;
    auto id = static_cast<std::uint32_t>(t.entries.size());
    t.entries.emplace_back();
    t.entries.back().path.assign(path);
    t.byPath.emplace(t.entries.back().path, id);
    return id;
}
const std::string& SpriteId::path() const { return Sprites().entries[id_].path; }
std::uint32_t SpriteId::count() { return static_cast<std::uint32_t>(Sprites().entries.size() - 1); }
SpriteId SpriteId::Find(std::string_view path) {
    SpriteId found;
    if (auto it = Sprites().byPath.find(path); it != Sprites().byPath.end()) found.id_ = it->second;
    return found;
}

// ---- interned texts ----

namespace {
struct TextEntry {
    std::string text;
    std::uint32_t generation = 1;
    std::uint32_t refs = 0;
};
// Texts by slot, and slots by text in an open-addressing table (linear probing). Once grown,
// interning and releasing texts allocates nothing: released entries keep their strings' room for
// the next text, and the table's cells are reused (a released text leaves a `kGone` mark until
// the next rebuild, which goes into a spare array kept for that).
struct TextTable {
    static constexpr std::uint32_t kGone = 0xFFFFFFFFu;
    std::deque<TextEntry> entries;
    std::vector<std::uint32_t> free;
    std::vector<std::uint32_t> cells, spare;  // slot + 1; 0: empty; kGone: released
    std::size_t used = 0;                     // cells not empty
    std::size_t live = 0;

    static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }
    // The cell holding `text`, or cells.size() when none does.
    std::size_t Find(std::string_view text) const {
        if (cells.empty()) return 0;
        const std::size_t mask = cells.size() - 1;
        for (std::size_t i = Hash(text) & mask;; i = (i + 1) & mask) {
            const std::uint32_t c = cells[i];
            if (c == 0) return cells.size();
            if (c != kGone && entries[c - 1].text == text) return i;
        }
    }
    void Insert(std::uint32_t slot) {
        if ((used + 1) * 4 > cells.size() * 3) Rebuild();
        const std::size_t mask = cells.size() - 1;
        std::size_t i = Hash(entries[slot].text) & mask;
        while (cells[i] != 0 && cells[i] != kGone) i = (i + 1) & mask;
        if (cells[i] == 0) ++used;
        cells[i] = slot + 1;
    }
    // Room for twice the live texts (at least 16 cells), without the released marks.
    void Rebuild() {
        std::size_t n = 16;
        while (n < (live + 1) * 2) n *= 2;
        spare.assign(n, 0);
        for (std::uint32_t c : cells) {
            if (c == 0 || c == kGone) continue;
            std::size_t i = Hash(entries[c - 1].text) & (n - 1);
            while (spare[i] != 0) i = (i + 1) & (n - 1);
            spare[i] = c;
        }
        cells.swap(spare);
        used = live;
    }
};
TextTable& Texts() {
    static TextTable t;
    return t;
}
const std::string& NoText() {
    static const std::string empty;
    return empty;
}
std::uint64_t Pack(std::uint32_t slot, std::uint32_t generation) {
    return (static_cast<std::uint64_t>(generation) << 32) | (slot + 1u);
}
TextEntry* EntryOf(std::uint64_t v) {
    if (!v) return nullptr;
    auto& t = Texts();
    std::uint32_t slot = static_cast<std::uint32_t>(v & 0xFFFFFFFFu) - 1;
    if (slot >= t.entries.size()) return nullptr;
    TextEntry& e = t.entries[slot];
    return e.refs && e.generation == static_cast<std::uint32_t>(v >> 32) ? &e : nullptr;
}
}  // namespace

const std::string& TextId::str() const {
    TextEntry* e = EntryOf(v_);
    return e ? e->text : NoText();
}

TextRef::TextRef(std::string_view text) {
    if (text.empty()) return;
    auto& t = Texts();
    if (std::size_t cell = t.Find(text); cell < t.cells.size()) {
        const std::uint32_t found = t.cells[cell] - 1;
        TextEntry& e = t.entries[found];
        ++e.refs;
        id_ = TextId(Pack(found, e.generation));
        return;
    }
    std::uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.entries.size());
        t.entries.emplace_back();
    }
    TextEntry& e = t.entries[slot];
    e.text.assign(text);
    e.refs = 1;
    ++t.live;
    t.Insert(slot);
    id_ = TextId(Pack(slot, e.generation));
}
TextRef::TextRef(TextId id) {
    if (TextEntry* e = EntryOf(id.value())) {
        ++e->refs;
        id_ = id;
    }
}
TextRef::TextRef(const TextRef& o) : id_(o.id_) {
    if (TextEntry* e = EntryOf(id_.value())) ++e->refs;
}
TextRef::~TextRef() {
    TextEntry* e = EntryOf(id_.value());
    if (!e || --e->refs) return;
    auto& t = Texts();
    t.cells[t.Find(e->text)] = TextTable::kGone;
    e->text.clear();  // its room serves the next text of this slot
    ++e->generation;  // the released id never names another text
    t.free.push_back(static_cast<std::uint32_t>(id_.value() & 0xFFFFFFFFu) - 1);
    --t.live;
}
std::size_t TextRef::liveCount() { return Texts().live; }

namespace {
// A draw item's place in the frame: (sorting layer, order in layer) packed into one integer, and
// the item's index (its submission order).
struct SortKey {
    // Left as it is: the frame's list is resized to its items' count and every key then written.
    SortKey() {}  // NOLINT(modernize-use-equals-default): `= default` would clear them on resize
    SortKey(std::uint64_t k, std::uint32_t i) : key(k), index(i) {}
    std::uint64_t key;
    std::uint32_t index;
};

// A registered drawable with what the renderer asks of it every frame (32 bytes: the frame
// walks all of them).
struct DrawableEntry {
    Drawable* drawable = nullptr;
    GameObject* owner = nullptr;
    int layer = 0;  // the owner's layer, kept by the owner as `shows` is
    // The group of the frame's exclusive roots the drawable falls in (DrawFrame), while `grouped`.
    std::uint32_t group = 0;
    // Registered, and the owner is active in the hierarchy, not being destroyed, and its switch is
    // enabled. Kept up to date by the owner and the switch, which tell the renderer whenever one
    // of those flags changes (detail::DrawOwnerChanged, DrawSwitchChanged): the frame reads this
    // instead of the scattered objects.
    bool shows = false;
    // `group` holds. Cleared for every entry when a transform changed its parent
    // (detail::parentEpoch) or the cameras' roots changed (RenderState::rootsVersion), and for one
    // entry when its owner's activity or pending destroy changed (detail::DrawOwnerChanged).
    bool grouped = false;
};

static_assert(sizeof(DrawableEntry) <= 32);

// What only registering and the owners' and switches' changes need of an entry, beside it.
struct DrawableLinks {
    Component* drawSwitch = nullptr;
    // The next entry with the same owner, and with the same switch (detail::kNoDrawEntry: the
    // last); the chains start at the owner's and the switch's own first entry (detail::DrawLinks).
    std::uint32_t nextOfOwner = detail::kNoDrawEntry, nextOfSwitch = detail::kNoDrawEntry;
};

struct RenderState {
    Backend* backend = nullptr;
    World* world = nullptr;
    int systemId = 0;
    // The registered drawables in the order of registration. An unregistered one leaves its
    // entry behind with a null `drawable` (a frame being drawn keeps its indices), and the list
    // is compacted once such entries are a quarter of it (Renderer::CompactDrawables).
    std::vector<DrawableEntry> drawables;
    std::vector<DrawableLinks> links;  // links[i] belongs to drawables[i]
    std::size_t unregistered = 0;      // entries left behind
    bool drawing = false;              // DrawFrame is walking the entries
    // The parent count and the roots' version under which the `grouped` entries were grouped.
    std::uint64_t groupedParents = 0, groupedRoots = 0;
    std::vector<Camera*> cameras;
    Color clear{0.08f, 0.09f, 0.12f, 1};
    std::vector<std::string> layers{"Default"};
    // The kind of backend (its name) that sized the images in the sprite table.
    std::string sizedBy;
    NullBackend fallback;
    // Scratch lists kept from frame to frame, so that a steady frame allocates nothing.
    std::vector<Camera*> frameCameras;
    std::vector<GameObject*> frameRoots;
    std::vector<GameObject*> lastRoots;  // frameRoots of the last frame
    std::uint64_t rootsVersion = 1;      // counts changes of frameRoots from frame to frame
    // The frame's drawables by exclusive root: frameGroups[k] holds the drawables under
    // frameRoots[k], the last group those under none.
    std::vector<std::vector<std::uint32_t>> frameGroups;
    std::vector<DrawItem> frameItems;
    std::vector<SortKey> frameOrder, frameOrderScratch;
};
RenderState& R() {
    static RenderState s;
    return s;
}
// Counts SetSortingLayers calls (SortingLayerName's remembered indices).
std::uint64_t gLayersVersion = 1;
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

// ---- which drawables can show ----

namespace detail {
struct DrawLinks {
    static std::uint32_t& OwnerHead(GameObject* go) { return go->drawEntry_; }
    static std::uint32_t& SwitchHead(Component* c) { return c->drawSwitchEntry_; }
};
}  // namespace detail

namespace {
// Entry `index`'s `shows`, from its owner and switch.
void Recheck(std::uint32_t index) {
    DrawableEntry& e = R().drawables[index];
    const GameObject* go = e.owner;
    const Component* on = R().links[index].drawSwitch;
    e.shows = e.drawable && go && !go->destroyPending() && go->activeInHierarchy() && (!on || on->enabled());
}
// Entry `index` in front of a chain, or out of it.
void Link(std::uint32_t& head, std::uint32_t index, std::uint32_t DrawableLinks::*next) {
    R().links[index].*next = head;
    head = index;
}
void Unlink(std::uint32_t& head, std::uint32_t index, std::uint32_t DrawableLinks::*next) {
    auto& v = R().links;
    for (std::uint32_t* at = &head; *at != detail::kNoDrawEntry; at = &(v[*at].*next))
        if (*at == index) {
            *at = v[index].*next;
            return;
        }
}
// Entry `index` in front of its owner's and its switch's chains.
void LinkEntry(std::uint32_t index) {
    if (GameObject* owner = R().drawables[index].owner)
        Link(detail::DrawLinks::OwnerHead(owner), index, &DrawableLinks::nextOfOwner);
    if (Component* on = R().links[index].drawSwitch)
        Link(detail::DrawLinks::SwitchHead(on), index, &DrawableLinks::nextOfSwitch);
}
}  // namespace

// Drops the entries that unregistered drawables left behind, once they are a quarter of the
// table, and numbers the rest again in registration order. Called at the start of a frame and on
// registering (a world that no renderer draws still makes and destroys drawables), never while a
// frame is being drawn: the frame walks the entries by index.
void Renderer::CompactDrawables() {
    auto& r = R();
    auto& drawables = r.drawables;
    if (r.drawing || r.unregistered * 4 <= drawables.size()) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < drawables.size(); ++i)
        if (drawables[i].drawable) {
            drawables[i].drawable->drawIndex_ = static_cast<std::uint32_t>(kept);
            r.links[kept] = r.links[i];
            drawables[kept++] = drawables[i];
        }
    drawables.resize(kept);
    r.links.resize(kept);
    r.unregistered = 0;
    // The chains name entries by index: link them again, each in registration order.
    for (std::size_t i = 0; i < kept; ++i) {
        if (GameObject* owner = drawables[i].owner) detail::DrawLinks::OwnerHead(owner) = detail::kNoDrawEntry;
        if (Component* on = r.links[i].drawSwitch) detail::DrawLinks::SwitchHead(on) = detail::kNoDrawEntry;
    }
    for (std::size_t i = kept; i-- > 0;) LinkEntry(static_cast<std::uint32_t>(i));
}
std::size_t Renderer::drawEntries() { return R().drawables.size(); }

void detail::DrawOwnerChanged(GameObject* owner) {
    auto& r = R();
    for (std::uint32_t i = DrawLinks::OwnerHead(owner); i != kNoDrawEntry; i = r.links[i].nextOfOwner) {
        Recheck(i);
        r.drawables[i].layer = owner->layer();
        r.drawables[i].grouped = false;  // it may have been moved while inactive, which parentEpoch does not count
    }
}
void detail::DrawSwitchChanged(Component* drawSwitch) {
    for (std::uint32_t i = DrawLinks::SwitchHead(drawSwitch); i != kNoDrawEntry; i = R().links[i].nextOfSwitch)
        Recheck(i);
}

// ---- drawables ----

DrawContext::DrawContext(const Camera& camera, std::vector<DrawItem>& storage)
    : camera_(camera), view_(camera.view()), items_(storage) {
    items_.clear();
}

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
    // Another kind of backend may size images differently; one of the same kind sizes them alike.
    if (std::string kind = B().name(); kind != r.sizedBy) {
        sizes_.clear();
        r.sizedBy = std::move(kind);
    }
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
    if (d->drawIndex_ != Drawable::kNotDrawn) return;
    CompactDrawables();
    auto& r = R();
    const auto index = static_cast<std::uint32_t>(r.drawables.size());
    d->drawIndex_ = index;
    DrawableEntry& e = r.drawables.emplace_back();
    e.drawable = d;
    e.owner = d->drawOwner();
    if (e.owner) e.layer = e.owner->layer();
    r.links.emplace_back().drawSwitch = d->drawSwitch();
    LinkEntry(index);
    Recheck(index);
}
void Renderer::Unregister(Drawable* d) {
    if (d->drawIndex_ == Drawable::kNotDrawn) return;
    const std::uint32_t index = d->drawIndex_;
    DrawableEntry& e = R().drawables[index];
    if (e.owner) Unlink(detail::DrawLinks::OwnerHead(e.owner), index, &DrawableLinks::nextOfOwner);
    if (Component* on = R().links[index].drawSwitch)
        Unlink(detail::DrawLinks::SwitchHead(on), index, &DrawableLinks::nextOfSwitch);
    e.drawable = nullptr;
    e.shows = false;
    d->drawIndex_ = Drawable::kNotDrawn;
    ++R().unregistered;
}
Color Renderer::clearColor() { return R().clear; }
void Renderer::SetClearColor(Color c) { R().clear = c; }
std::optional<Vec2> Renderer::AskSpriteSize(SpriteId sprite) {
    if (sizes_.size() <= sprite.id()) {
        sizes_.resize(std::max<std::size_t>(sprite.id(), SpriteId::count()) + 1);
        sizes_[0].state = SizeCell::Missing;
    }
    Resources::ForgetDownloadChanges(sizesAt_, [](const std::string& changed) {
        if (const SpriteId id = SpriteId::Find(changed); !id.empty() && id.id() < sizes_.size())
            sizes_[id.id()].state = SizeCell::Unasked;
    });
    SizeCell& c = sizes_[sprite.id()];
    if (c.state != SizeCell::Unasked) return c.state == SizeCell::Known ? std::optional<Vec2>(c.pixels) : std::nullopt;
    const std::string& path = sprite.path();
    const std::optional<Vec2> size = B().SpriteSize(path);
    c.state = size ? SizeCell::Known : SizeCell::Missing;
    if (size) c.pixels = *size;
    // Once per image and backend: the image is drawn as a labelled placeholder from now on.
    if (!size && !c.warned) Log::Warning("missing resource: image " + path);
    if (!size) c.warned = 1;
    return size;
}

SliceBorder Renderer::SpriteBorder(SpriteId sprite) {
    if (sprite.empty()) return {};
    SpriteEntry& e = Sprites().entries[sprite.id()];
    if (!e.borderKnown) {
        e.borderKnown = true;
        SpriteMeta m = Resources::LoadSpriteMeta(e.path);
        e.border = {static_cast<float>(m.left), static_cast<float>(m.right), static_cast<float>(m.top),
                    static_cast<float>(m.bottom)};
    }
    return e.border;
}

Vec2 Renderer::MeasureText(const std::string& text, float size, FontStyle style) {
    return B().MeasureText(text, size, style);
}

void Renderer::DrawFrame() {
    auto& r = R();
    Backend& b = B();
    auto& cams = r.frameCameras;
    cams.clear();
    for (Camera* c : r.cameras)
        if (!c->destroyPending()) cams.push_back(c);
    // By depth, keeping the order of creation among equals: an insertion sort, as a scene has a
    // few cameras and std::stable_sort would take a buffer from the heap every frame.
    for (size_t i = 1; i < cams.size(); ++i)
        for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j) std::swap(cams[j], cams[j - 1]);
    // The first camera's opaque background is the frame's clear colour: one fill of the screen
    // instead of two (a software rasteriser spends most of an idle frame filling pixels).
    Camera* clearing = nullptr;
    for (Camera* c : cams) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->background && c->background->a >= 1) clearing = c;
        break;
    }
    b.BeginFrame(clearing ? *clearing->background : r.clear);
    CompactDrawables();
    auto& drawables = r.drawables;
    // Entries keep their indices until the frame is drawn (CompactDrawables waits for it).
    struct Drawing {
        bool& on;
        explicit Drawing(bool& flag) : on(flag) { on = true; }
        ~Drawing() { on = false; }
    } drawing{r.drawing};
    // Drawing may register drawables (they wait for the next frame: only the entries there are
    // now are visited) or unregister them (their entries read null from then on).
    const std::size_t registered = drawables.size();
    // Each drawable's exclusive root: the nearest object above it (or itself) that a camera
    // draws exclusively; the rest are drawn by every camera that sees their layer and has no
    // exclusive root. One pass sorts the drawables that can show into a group per root.
    auto& roots = r.frameRoots;
    roots.clear();
    for (Camera* cam : cams)
        if (GameObject* x = cam->exclusiveRoot(); x && std::find(roots.begin(), roots.end(), x) == roots.end())
            roots.push_back(x);
    if (roots != r.lastRoots) {
        r.lastRoots = roots;
        ++r.rootsVersion;
    }
    auto& groups = r.frameGroups;
    if (groups.size() < roots.size() + 1) groups.resize(roots.size() + 1);
    for (auto& g : groups) g.clear();
    auto groupOf = [&](GameObject* root) {
        for (size_t k = 0; k < roots.size(); ++k)
            if (roots[k] == root) return k;
        return roots.size();
    };
    if (r.groupedParents != detail::parentEpoch || r.groupedRoots != r.rootsVersion) {
        for (DrawableEntry& e : drawables) e.grouped = false;
        r.groupedParents = detail::parentEpoch;
        r.groupedRoots = r.rootsVersion;
    }
    for (size_t i = 0; i < registered; ++i) {
        DrawableEntry& e = drawables[i];
        if (!e.shows) continue;
        if (!e.grouped) {
            e.group = static_cast<std::uint32_t>(roots.size());
            for (Transform* t = e.owner->transform(); t; t = t->parent())
                if (size_t k = groupOf(t->gameObject()); k < roots.size()) {
                    e.group = static_cast<std::uint32_t>(k);
                    break;
                }
            e.grouped = true;
        }
        groups[e.group].push_back(static_cast<std::uint32_t>(i));
    }
    for (Camera* cam : cams) {
        if (!cam->isActiveAndEnabled()) continue;
        if (cam->background && cam != clearing) {
            DrawItem bg;
            bg.kind = DrawItem::Kind::Rect;
            bg.dst = {0, 0, static_cast<float>(b.width()), static_cast<float>(b.height())};
            bg.color = *cam->background;
            b.Draw(bg);
        }
        DrawContext ctx(*cam, r.frameItems);
        GameObject* only = cam->exclusiveRoot();
        const auto& group = groups[only ? groupOf(only) : roots.size()];
        // The owners, their transforms and the drawables are scattered in memory: ask for an
        // entry's lines a few entries early.
        constexpr size_t kAhead = 8;
        for (size_t k = 0; k < group.size(); ++k) {
            if (k + kAhead < group.size()) {
                const DrawableEntry& next = drawables[group[k + kAhead]];
                __builtin_prefetch(next.drawable);
                __builtin_prefetch(next.owner->transform());
            }
            const DrawableEntry& e = drawables[group[k]];
            // A drawable may have been unregistered, or switched off, by an earlier one's draw.
            if (!e.shows || !cam->Sees(e.layer)) continue;
            e.drawable->CollectDraw(ctx);
        }
        // Sort small keys, not the items: (sorting layer, order) ranked as one integer, then
        // submission order. The rank counts from the pass's least layer and order,
        // (layer - least layer) * (orders spanned) + (order - least order), so that it takes
        // only as many of the radix sort's byte passes as the pass's values need.
        auto& items = ctx.items();
        auto& order = r.frameOrder;
        order.resize(items.size());
        int leastLayer = items.empty() ? 0 : items[0].sortingLayer;
        int leastOrder = items.empty() ? 0 : items[0].order, mostOrder = leastOrder;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int layer = items[i].sortingLayer, inLayer = items[i].order;
            leastLayer = std::min(leastLayer, layer);
            leastOrder = std::min(leastOrder, inLayer);
            mostOrder = std::max(mostOrder, inLayer);
            const auto both = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(layer)) << 32) |
                              static_cast<std::uint32_t>(inLayer);
            order[i] = {both, static_cast<std::uint32_t>(i)};
        }
        const auto spanned = static_cast<std::uint64_t>(std::int64_t{mostOrder} - leastOrder) + 1;
        for (SortKey& k : order) {
            const auto layer = static_cast<std::int32_t>(static_cast<std::uint32_t>(k.key >> 32));
            const auto inLayer = static_cast<std::int32_t>(static_cast<std::uint32_t>(k.key));
            k.key = static_cast<std::uint64_t>(std::int64_t{layer} - leastLayer) * spanned +
                    static_cast<std::uint64_t>(std::int64_t{inLayer} - leastOrder);
        }
        RadixSortByKey(order, r.frameOrderScratch, [](const SortKey& s) { return s.key; });
        for (const SortKey& k : order) b.Draw(items[k.index]);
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
void SetSortingLayers(const std::vector<std::string>& names) {
    R().layers = names;
    ++gLayersVersion;
}
int SortingLayerName::index() const {
    if (table_ != gLayersVersion) {
        index_ = SortingLayerIndex(name_);
        table_ = gLayersVersion;
    }
    return index_;
}

// ---- camera ----

void Camera::Awake() { R().cameras.push_back(this); }
void Camera::OnDestroy() {
    auto& v = R().cameras;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
float Camera::viewHalfHeight() const {
    const float sw = static_cast<float>(std::max(1, Screen::width())),
                sh = static_cast<float>(std::max(1, Screen::height()));
    if (designSize.x <= 0 || designSize.y <= 0) return orthographicSize;
    // The design rectangle fits inside the screen; the screen's spare length extends the view.
    const float scale = std::min(sw / designSize.x, sh / designSize.y);
    return sh / scale / 2;
}
Vec2 Camera::viewSize() const {
    const float h = 2 * viewHalfHeight();
    return {h * static_cast<float>(std::max(1, Screen::width())) / static_cast<float>(std::max(1, Screen::height())),
            h};
}
float Camera::pixelsPerUnit() const { return static_cast<float>(Screen::height()) / (2 * viewHalfHeight()); }
CameraView Camera::view() const {
    return {transform()->position(), pixelsPerUnit(), static_cast<float>(Screen::width()) / 2.0f,
            static_cast<float>(Screen::height()) / 2.0f};
}
Vec2 Camera::WorldToScreenPoint(Vec3 w) const { return view().WorldToScreen(w); }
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

void SpriteRenderer::CollectDraw(DrawContext& ctx) {
    const CameraView& view = ctx.view();
    const Vec2 s = size();
    const Transform* t = transform();
    const Vec3 scale = t->lossyScale();
    const float ppu = view.pixelsPerUnit;
    const float w = s.x * std::abs(scale.x) * ppu, h = s.y * std::abs(scale.y) * ppu;
    const Vec2 centre = view.WorldToScreen(t->position());
    DrawItem& it = ctx.Add();
    it.kind = DrawItem::Kind::Sprite;
    it.sprite = sprite;
    it.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
    it.color = color;
    it.rotation = t->rotation();
    it.flipX = flipX != (scale.x < 0);
    it.flipY = flipY != (scale.y < 0);
    it.sortingLayer = sortingLayerName.index();
    it.order = sortingOrder;
}

void TextRenderer::CollectDraw(DrawContext& ctx) {
    const CameraView& view = ctx.view();
    float px = fontSize * view.pixelsPerUnit * std::abs(transform()->lossyScale().y);
    if (interned_.str() != text) {
        interned_ = TextRef(text);
        measuredPx_ = -1;
    }
    if (px != measuredPx_ || fontStyle != measuredStyle_) {
        measured_ = Renderer::MeasureText(text, px, fontStyle);
        measuredPx_ = px;
        measuredStyle_ = fontStyle;
    }
    Vec2 m = measured_;
    Vec2 centre = view.WorldToScreen(transform()->position());
    DrawItem& it = ctx.Add();
    it.kind = DrawItem::Kind::Text;
    it.text = interned_.id();
    it.fontStyle = fontStyle;
    it.fontSize = px;
    it.dst = {centre.x - m.x / 2, centre.y - m.y / 2, m.x, m.y};
    it.color = color;
    it.align = 1;
    it.sortingLayer = sortingLayerName.index();
    it.order = sortingOrder;
}

}  // namespace engine
