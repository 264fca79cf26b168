#pragma once
// Draw items: the plain data a drawable hands to the renderer (interned sprite paths and texts,
// font faces and effects, nine-slice borders).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Math.h"

namespace engine {

// An interned sprite path: a small id standing for a resource path, kept in one table for the
// program's lifetime (one entry per distinct text interned: the images named, and the few other
// names the battle's frame folders are told apart by). Assigning a path interns it once; copies,
// comparisons and lookups are integer work after that.
class SpriteId {
public:
    SpriteId() = default;
    SpriteId(const std::string& path) : id_(Intern(path)) {}  // NOLINT: a path converts implicitly
    SpriteId(const char* path) : id_(Intern(path)) {}         // NOLINT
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
    bool outline = false;    // Rect: outline only
    std::uint8_t align = 0;  // Text: 0 left, 1 centre, 2 right (within dst)
    FontStyle fontStyle = FontStyle::Regular;
    TextEffect effect = TextEffect::None;
    bool sliced = false;  // Sprite: drawn as nine slices with `border`
    SpriteId sprite;      // Sprite: the image
    Rect dst;             // screen rectangle
    Rect uv{0, 0, 1, 1};  // part of the image to draw (fills use it)
    Color color = Color::white();
    float rotation = 0;   // degrees, about the rectangle's centre
    TextId text;          // Text: UTF-8
    float fontSize = 24;  // Text: pixel height
    Color effectColor{0, 0, 0, 1};
    Vec2 effectDistance{2, 2};  // Text: shadow offset (x right, y down) or outline width, pixels
    SliceBorder border;         // Sprite, sliced: image pixels
    float borderScale = 1;      // Sprite, sliced: screen pixels per image pixel at the corners
    std::optional<Rect> clip;   // screen clip rectangle
    // Sorting (filled by the drawable).
    int sortingLayer = 0;
    int order = 0;
};

}  // namespace engine
