#pragma once
// Drawing: cameras, drawables and the backend interface.
//
// Each frame, at Stage::Draw, the renderer goes through the cameras by depth; for each camera it
// asks every live drawable on a layer the camera sees for its draw items, sorts them by
// (sorting layer, order in layer, submission order) and hands them to the backend.
// Screen coordinates are pixels with the origin at the bottom-left, y up.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

struct DrawItem {
    enum class Kind { Sprite, Rect, Text };
    Kind kind = Kind::Rect;
    std::string sprite;          // resource path of the image (Sprite)
    Rect dst;                    // screen rectangle
    Rect uv{0, 0, 1, 1};         // part of the image to draw (fills use it)
    Color color = Color::white();
    float rotation = 0;          // degrees, about the rectangle's centre
    bool flipX = false, flipY = false;
    std::string text;            // Text: UTF-8
    float fontSize = 24;         // Text: pixel height
    int align = 0;               // Text: 0 left, 1 centre, 2 right (within dst)
    bool outline = false;        // Rect: outline only
    std::optional<Rect> clip;    // screen clip rectangle
    // Sorting (filled by the drawable).
    int sortingLayer = 0;
    int order = 0;
};

class Camera;

// What a drawable sees while collecting its items.
class DrawContext {
public:
    explicit DrawContext(const Camera& camera) : camera_(camera) {}
    const Camera& camera() const { return camera_; }
    void Add(DrawItem item) { items_.push_back(std::move(item)); }
    std::vector<DrawItem>& items() { return items_; }

private:
    const Camera& camera_;
    std::vector<DrawItem> items_;
};

// A component that draws. Register in Awake (Renderer::Register) and unregister in OnDestroy, or
// derive from DrawableComponent which does both.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void CollectDraw(DrawContext& ctx) = 0;
    virtual GameObject* drawOwner() = 0;
};

class DrawableComponent : public Component, public Drawable {
public:
    void Awake() override;
    void OnDestroy() override;
    GameObject* drawOwner() override { return gameObject(); }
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
    // Width and height in pixels of a text at a font size.
    virtual Vec2 MeasureText(const std::string& text, float fontSize) = 0;
    // Reads one pixel of the last finished frame (tests); {0,0,0,0} when unsupported.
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
    void EndFrame() override { lastFrameItems_ = drawn_; }
    bool SaveScreenshot(const std::filesystem::path&) override { return false; }
    std::optional<Vec2> SpriteSize(const std::string& path) override;
    Vec2 MeasureText(const std::string& text, float fontSize) override;
    Color ReadPixel(int, int) override { return Color::clear(); }
    int lastFrameItems() const { return lastFrameItems_; }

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
    // Sprite size in pixels from the backend (or the image header); nothing when missing.
    static std::optional<Vec2> SpriteSize(const std::string& path);
    static Vec2 MeasureText(const std::string& text, float fontSize);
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

// A sprite in the world: drawn at the object's position, scale and rotation; its size is the
// image's pixel size divided by pixelsPerUnit (100 by default). A missing image is drawn as a
// labelled placeholder of `placeholderSize` world units.
class SpriteRenderer : public DrawableComponent {
public:
    std::string sprite;  // resource path, e.g. "Sprites/Units/01"
    Color color = Color::white();
    bool flipX = false, flipY = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    float pixelsPerUnit = 100;
    Vec2 placeholderSize{1, 1};

    void CollectDraw(DrawContext& ctx) override;
    // World size of the sprite (the placeholder size when missing).
    Vec2 size() const;
    // The frame name: the last component of the sprite path ("Idle_3" of ".../Idle/Idle_3").
    std::string_view spriteName() const {
        std::string_view s = sprite;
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
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    void CollectDraw(DrawContext& ctx) override;
};

}  // namespace engine
