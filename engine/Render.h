#pragma once
// Drawing: cameras, drawables and the backend interface.
//
// Each frame, at Stage::Draw, the renderer goes through the cameras by depth; for each camera it
// asks every live drawable on a layer the camera sees for its draw items, sorts them by
// (sorting layer, order in layer, submission order) and hands them to the backend.
// Screen coordinates are pixels with the origin at the bottom-left, y up.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Resources.h"

namespace engine {

// An interned sprite path: a small id standing for a resource path, kept in one table for the
// program's lifetime (there are as many entries as distinct images named). Assigning a path
// interns it once; copies, comparisons and lookups are integer work after that.
class SpriteId {
public:
    SpriteId() = default;
    SpriteId(const std::string& path) : id_(Intern(path)) {}  // NOLINT: a path converts implicitly
    SpriteId(const char* path) : id_(Intern(path)) {}          // NOLINT
    SpriteId& operator=(const std::string& path) { return *this = SpriteId(path); }
    SpriteId& operator=(const char* path) { return *this = SpriteId(path); }

    std::uint32_t id() const { return id_; }
    bool empty() const { return id_ == 0; }
    const std::string& path() const;
    operator const std::string&() const { return path(); }  // NOLINT
    operator std::string_view() const { return path(); }    // NOLINT

    friend bool operator==(const SpriteId& a, const SpriteId& b) { return a.id_ == b.id_; }
    friend bool operator==(const SpriteId& a, const std::string& b) { return a.path() == b; }
    friend bool operator==(const SpriteId& a, const char* b) { return a.path() == b; }

    // The number of distinct paths interned so far (ids run from 1 to this).
    static std::uint32_t count();
    // The id of `path` if it was interned, else the empty id (nothing is interned).
    static SpriteId Find(std::string_view path);

private:
    static std::uint32_t Intern(std::string_view path);
    std::uint32_t id_ = 0;
};

// A text held by an interned, reference-counted entry. TextRef owns a reference (labels keep
// one per drawn line); TextId is the plain id a draw item carries. An id whose text has been
// released reads as the empty string: ids are never reused for another text.
class TextId {
public:
    TextId() = default;
    std::uint64_t value() const { return v_; }
    bool empty() const { return v_ == 0; }
    const std::string& str() const;
    operator const std::string&() const { return str(); }  // NOLINT
    friend bool operator==(const TextId& a, const TextId& b) { return a.v_ == b.v_; }
    friend bool operator==(const TextId& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const TextId& a, const char* b) { return a.str() == b; }

private:
    friend class TextRef;
    explicit TextId(std::uint64_t v) : v_(v) {}
    std::uint64_t v_ = 0;  // slot + 1 in the low half, generation in the high half
};

class TextRef {
public:
    TextRef() = default;
    explicit TextRef(std::string_view text);
    // One more reference to the text an id names (none when the id reads empty).
    explicit TextRef(TextId id);
    TextRef(const TextRef& o);
    TextRef(TextRef&& o) noexcept : id_(o.id_) { o.id_ = {}; }
    TextRef& operator=(TextRef o) noexcept {
        std::swap(id_, o.id_);
        return *this;
    }
    ~TextRef();
    TextId id() const { return id_; }
    const std::string& str() const { return id_.str(); }
    // Texts alive in the table (tests, measurements).
    static std::size_t liveCount();

private:
    TextId id_;
};

// Font faces: one file per weight, loaded once and drawn at any size; the italic styles are
// those faces slanted.
enum class FontStyle : std::uint8_t {
    Regular,
    Bold,  // the heavy face used for numbers (gold, levels, counters)
    Italic,
    BoldItalic,
};

// Text effects drawn below the glyphs.
enum class TextEffect : std::uint8_t { None, Shadow, Outline };

// Borders of a nine-slice image in image pixels: the corners keep their size, the edges stretch
// along one axis and the middle along both.
struct SliceBorder {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool empty() const { return left <= 0 && right <= 0 && top <= 0 && bottom <= 0; }
};

// One thing to draw: plain data (ids and numbers) so that collecting, sorting and handing items
// to the backend copies no strings.
struct DrawItem {
    // Every member has its default below; a new item is made from those alone (drawables add
    // hundreds a frame), without clearing all its bytes first as value-initialisation would.
    DrawItem() {}  // NOLINT(modernize-use-equals-default): `= default` would clear them
    enum class Kind : std::uint8_t { Sprite, Rect, Text };
    Kind kind = Kind::Rect;
    bool flipX = false, flipY = false;
    bool outline = false;        // Rect: outline only
    std::uint8_t align = 0;      // Text: 0 left, 1 centre, 2 right (within dst)
    FontStyle fontStyle = FontStyle::Regular;
    TextEffect effect = TextEffect::None;
    bool sliced = false;         // Sprite: drawn as nine slices with `border`
    SpriteId sprite;             // Sprite: the image
    Rect dst;                    // screen rectangle
    Rect uv{0, 0, 1, 1};         // part of the image to draw (fills use it)
    Color color = Color::white();
    float rotation = 0;          // degrees, about the rectangle's centre
    TextId text;                 // Text: UTF-8
    float fontSize = 24;         // Text: pixel height
    Color effectColor{0, 0, 0, 1};
    Vec2 effectDistance{2, 2};   // Text: shadow offset (x right, y down) or outline width, pixels
    SliceBorder border;          // Sprite, sliced: image pixels
    float borderScale = 1;       // Sprite, sliced: screen pixels per image pixel at the corners
    std::optional<Rect> clip;    // screen clip rectangle
    // Sorting (filled by the drawable).
    int sortingLayer = 0;
    int order = 0;
};

class Camera;

// Where a camera looks and how large the world shows, at one screen size: the numbers every
// world-to-screen conversion of a draw pass shares, taken once per camera and pass.
struct CameraView {
    Vec3 centre;          // the camera's world position
    float pixelsPerUnit = 1;
    float halfWidth = 0, halfHeight = 0;  // half the screen, pixels
    Vec2 WorldToScreen(Vec3 w) const { return {(w.x - centre.x) * pixelsPerUnit + halfWidth, (w.y - centre.y) * pixelsPerUnit + halfHeight}; }
};

// What a drawable sees while collecting its items.
class DrawContext {
public:
    // Items go into `storage` (cleared first), which the renderer keeps from frame to frame.
    DrawContext(const Camera& camera, std::vector<DrawItem>& storage);
    const Camera& camera() const { return camera_; }
    // The camera's view for this pass (the same numbers as Camera::WorldToScreenPoint gives).
    const CameraView& view() const { return view_; }
    void Add(const DrawItem& item) { items_.push_back(item); }
    // A new default item at the end of the list, to be filled in place.
    DrawItem& Add() { return items_.emplace_back(); }
    std::vector<DrawItem>& items() { return items_; }

private:
    const Camera& camera_;
    CameraView view_;
    std::vector<DrawItem>& items_;
};

// A component that draws. Register in Awake (Renderer::Register) and unregister in OnDestroy, or
// derive from DrawableComponent which does both. The renderer asks drawOwner() and drawSwitch()
// once, when the drawable is registered.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void CollectDraw(DrawContext& ctx) = 0;
    virtual GameObject* drawOwner() = 0;
    // The component whose enabled flag switches the drawing (nullptr: always on).
    virtual Component* drawSwitch() { return nullptr; }

private:
    friend class Renderer;
    static constexpr std::uint32_t kNotDrawn = 0xFFFFFFFFu;
    std::uint32_t drawIndex_ = kNotDrawn;  // the renderer's entry for it, while registered
};

class DrawableComponent : public Component, public Drawable {
public:
    void Awake() override;
    void OnDestroy() override;
    GameObject* drawOwner() override { return gameObject(); }
    Component* drawSwitch() override { return this; }
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string name() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual InputEvents PollEvents() = 0;
    virtual void BeginFrame(Color clear) = 0;
    virtual void Draw(const DrawItem& item) = 0;
    virtual void EndFrame() = 0;
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
    // Pixel size of a sprite, or nothing when the image is missing.
    virtual std::optional<Vec2> SpriteSize(const std::string& path) = 0;
    // Width and height in pixels of a text at a font size (in the regular face).
    virtual Vec2 MeasureText(const std::string& text, float fontSize) = 0;
    // The same in a given face; backends with one face measure every style alike.
    virtual Vec2 MeasureText(const std::string& text, float fontSize, FontStyle) { return MeasureText(text, fontSize); }
    // What the backend did since BeginFrame (measurements and tests).
    struct FrameStats {
        int draws = 0;           // items drawn
        int textureLoads = 0;    // images read from disk and uploaded
        int textUploads = 0;     // texts rendered and uploaded
        // Pictures made of the frame: 0 when a window's last picture still shows the same list,
        // or when no one asked an offscreen frame for its pixels (yet).
        int pictures = 0;
    };
    virtual FrameStats frameStats() const { return {}; }
    // Reads one pixel of the last finished frame (tests); {0,0,0,0} when unsupported. An
    // offscreen SDL backend makes the frame's picture when first asked (here or SaveScreenshot).
    virtual Color ReadPixel(int x, int y) = 0;
};

// Draws nothing; sizes come from the image files' headers, text is measured approximately.
class NullBackend : public Backend {
public:
    NullBackend(int width = 1280, int height = 720) : w_(width), h_(height) {}
    std::string name() const override { return "null"; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    InputEvents PollEvents() override { return {}; }
    void BeginFrame(Color) override { drawn_ = 0; }
    void Draw(const DrawItem&) override { ++drawn_; }
    using Backend::MeasureText;
    void EndFrame() override { lastFrameItems_ = drawn_; }
    bool SaveScreenshot(const std::filesystem::path&) override { return false; }
    std::optional<Vec2> SpriteSize(const std::string& path) override;
    Vec2 MeasureText(const std::string& text, float fontSize) override;
    Color ReadPixel(int, int) override { return Color::clear(); }
    int lastFrameItems() const { return lastFrameItems_; }
    FrameStats frameStats() const override { return {drawn_, 0, 0}; }
    // A new screen size from the next frame on (a window resized, in tests).
    void SetSize(int width, int height) {
        w_ = width;
        h_ = height;
    }

private:
    int w_, h_;
    int drawn_ = 0, lastFrameItems_ = 0;
};

struct SdlOptions {
    int width = 1280, height = 720;
    std::string title = "Ferrowick";
    bool offscreen = false;  // SDL's offscreen video driver: no window, for screenshots
    bool vsync = true;
};

// Opens an SDL backend, or returns nullptr with the reason in `error`.
std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error);

class Renderer {
public:
    // Installs the backend and the draw system on the current world (nullptr: stop drawing).
    static void Attach(World& world, Backend* backend);
    static void Detach(World& world);
    static Backend* backend();
    static void Register(Drawable* d);
    static void Unregister(Drawable* d);
    // Runs one draw pass now (the Stage::Draw system calls it).
    static void DrawFrame();
    static Color clearColor();
    static void SetClearColor(Color c);
    // Sprite size in pixels from the backend (or the image header), asked once per image and
    // again after a download registers, replaces or clears its file; nothing when missing (logged
    // once per image and kind of backend as missing). Every sprite of every frame asks, so the
    // answer is read inline from a table by sprite id.
    static std::optional<Vec2> SpriteSize(SpriteId sprite) {
        if (sprite.id() < sizes_.size() && sizesAt_ == Resources::DownloadsVersion()) {
            const SizeCell& c = sizes_[sprite.id()];
            if (c.state == SizeCell::Known) return c.pixels;
            if (c.state == SizeCell::Missing) return std::nullopt;
        }
        return AskSpriteSize(sprite);
    }
    // The nine-slice borders of an image, read once from its sidecar (Resources::LoadSpriteMeta:
    // "<image path>.9.json"); empty when it has none or it is damaged.
    static SliceBorder SpriteBorder(SpriteId sprite);
    static Vec2 MeasureText(const std::string& text, float fontSize, FontStyle style = FontStyle::Regular);
    // Entries in the table of drawables, those that unregistered drawables left behind included
    // (tests: the table stays within a few times the registered count).
    static std::size_t drawEntries();

private:
    // Drops the entries left behind once they are a quarter of the table (see Render.cpp).
    static void CompactDrawables();
    struct SizeCell {
        enum State : std::uint32_t { Unasked, Known, Missing };  // 16 bytes a cell: found by a shift
        Vec2 pixels;
        State state = Unasked;
        std::uint32_t warned = 0;  // the image was logged as missing
    };
    // Image sizes by sprite id (id 0, no image, reads as missing), filled as each image is first
    // asked for. Attaching a backend of another kind (it may size images differently) forgets
    // them all; interning a path needs nothing here, as ids past the end are asked for. The
    // cells of images whose downloaded file changed since sizesAt_ are asked again.
    static inline std::vector<SizeCell> sizes_;
    static inline std::uint32_t sizesAt_ = 0;
    // Asks the backend for an image's size, notes it in sizes_ and returns it.
    static std::optional<Vec2> AskSpriteSize(SpriteId sprite);
};

class Screen {
public:
    static int width();
    static int height();
};

// Orthographic camera. The view is centred on the object's position and fills the whole screen
// (no letterbox): its height is fixed and its width follows the screen's aspect ratio.
//  - World cameras fit the height: orthographicSize is half the view's height in world units, so
//    a wider screen shows more of the world at the sides.
//  - A camera with a designSize (UI roots: 1280x720 design pixels) shows all of that rectangle on
//    any screen, and more along the screen's longer side: 1680x720 at 21:9, 1280x960 at 4:3.
// Layers in cullingMask are drawn (bit n = layer n). A camera with an exclusive root draws only
// the drawables at or below that object, and no other camera draws them.
class Camera : public Component {
public:
    float orthographicSize = 3.6f;
    float depth = 0;
    unsigned cullingMask = 0xFFFFFFFFu;
    std::optional<Color> background;  // clears the screen with this colour when set
    Vec2 designSize{0, 0};            // zero: fit the height (orthographicSize)

    void Awake() override;
    void OnDestroy() override;

    bool Sees(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }
    // Half the view's height in world units at the current screen size.
    float viewHalfHeight() const;
    // The view's width and height in world units at the current screen size.
    Vec2 viewSize() const;
    // Pixels per world unit at the current screen size.
    float pixelsPerUnit() const;
    // Position, scale and screen centre at the current screen size, for many conversions.
    CameraView view() const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const;

    void SetExclusiveRoot(GameObject* root) { exclusiveRoot_ = root ? root->ref() : Ref<GameObject>{}; }
    GameObject* exclusiveRoot() const { return exclusiveRoot_.get(); }

    // The first camera tagged "MainCamera", else the first camera; nullptr when none.
    static Camera* main();
    static std::vector<Camera*> all();

private:
    Ref<GameObject> exclusiveRoot_;
};

// Sorting layers by name; unknown names sort as "Default" (0).
int SortingLayerIndex(const std::string& name);
void SetSortingLayers(const std::vector<std::string>& namesInOrder);

// A drawable's sorting layer, by name, remembering its index in the layer table: the name is
// looked up again only after it is assigned or the table changes (SetSortingLayers), not for
// every item of every frame.
class SortingLayerName {
public:
    SortingLayerName(const char* name = "Default") : name_(name) {}  // NOLINT: a name converts implicitly
    SortingLayerName(std::string name) : name_(std::move(name)) {}   // NOLINT
    SortingLayerName& operator=(std::string name) {
        name_ = std::move(name);
        table_ = 0;
        return *this;
    }
    SortingLayerName& operator=(const char* name) { return *this = std::string(name); }
    const std::string& str() const { return name_; }
    operator const std::string&() const { return name_; }  // NOLINT
    friend bool operator==(const SortingLayerName& a, const std::string& b) { return a.name_ == b; }
    friend bool operator==(const SortingLayerName& a, const char* b) { return a.name_ == b; }
    // SortingLayerIndex(name), as of the current layer table.
    int index() const;

private:
    std::string name_;
    mutable std::uint64_t table_ = 0;  // the layer table's version that index_ was read from (0: none)
    mutable int index_ = 0;
};

// A sprite in the world: drawn at the object's position, scale and rotation; its size is the
// image's pixel size divided by pixelsPerUnit (100 by default). A missing image is drawn as a
// labelled placeholder of `placeholderSize` world units.
class SpriteRenderer : public DrawableComponent {
public:
    SpriteId sprite;  // resource path, e.g. "Sprites/Units/01"
    Color color = Color::white();
    bool flipX = false, flipY = false;
    SortingLayerName sortingLayerName;
    int sortingOrder = 0;
    float pixelsPerUnit = 100;
    Vec2 placeholderSize{1, 1};

    void CollectDraw(DrawContext& ctx) override;
    // World size of the sprite (the placeholder size when missing).
    Vec2 size() const {
        if (auto pixels = Renderer::SpriteSize(sprite)) return *pixels / pixelsPerUnit;
        return placeholderSize;
    }
    // The frame name: the last component of the sprite path ("Idle_3" of ".../Idle/Idle_3").
    std::string_view spriteName() const {
        std::string_view s = sprite.path();
        auto slash = s.find_last_of('/');
        return slash == std::string_view::npos ? s : s.substr(slash + 1);
    }
};

// Text in the world, centred on the object.
class TextRenderer : public DrawableComponent {
public:
    std::string text;
    float fontSize = 0.4f;  // world units
    Color color = Color::white();
    FontStyle fontStyle = FontStyle::Regular;
    SortingLayerName sortingLayerName;
    int sortingOrder = 0;
    void CollectDraw(DrawContext& ctx) override;

private:
    TextRef interned_;  // `text` as last drawn
    float measuredPx_ = -1;
    FontStyle measuredStyle_ = FontStyle::Regular;
    Vec2 measured_;
};

}  // namespace engine
