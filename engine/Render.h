#pragma once
// Drawing: the renderer, drawables, draw context, sorting layers and text renderer. It includes the
// camera, backend, draw item and sprite renderer headers, so that this one alone gives them all.
//
// Each frame, at Stage::Draw, the renderer goes through the cameras by depth; for each camera it
// asks every live drawable on a layer the camera sees for its draw items, sorts them by
// (sorting layer, order in layer, submission order) and hands them to the backend.
// Screen coordinates are pixels with the origin at the bottom-left, y up.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Camera.h"
#include "engine/DrawItem.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Resources.h"

namespace engine {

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

// The sprite drawable needs Renderer and DrawableComponent above.
#include "engine/SpriteRenderer.h"
