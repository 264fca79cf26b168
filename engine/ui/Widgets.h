#pragma once
// Drawn widgets: images (sprites and textures) with fill amounts, and labels.
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Core.h"

namespace engine::ui {

enum class FillDirection {
    None,        // the whole image
    Horizontal,  // from the left (from the right when inverted)
    Vertical,    // from the bottom (from the top when inverted)
    Radial360,   // clockwise from the top (counter-clockwise when inverted)
};

// How an image fills its rectangle.
enum class ImageType {
    Auto,    // Sliced when the image has nine-slice borders, else Simple
    Simple,  // the whole image stretched over the rectangle
    Sliced,  // nine slices: corners keep their pixel size, edges and middle stretch
};

// An image by resource path. An empty path draws a plain rectangle in the widget's colour; a
// missing image is drawn by the backend as a labelled placeholder (and reads as missing through
// hasImage()). A size of 0 takes the image's own pixel size.
//
// A sliced image draws its corners at their size in image pixels (one image pixel per local
// unit) whatever the widget's size; a widget narrower or lower than two corners shrinks them
// evenly to fit. Borders come from the image's sidecar "<image path>.9.json", or SetBorder.
class Image : public Widget {
public:
    FillDirection fillDirection = FillDirection::None;
    bool invert = false;
    ImageType type = ImageType::Auto;

    const std::string& image() const { return image_.path(); }
    SpriteId imageId() const { return image_; }
    void SetImage(SpriteId path) { image_ = path; }
    // Borders of the slices in image pixels (instead of the sidecar's).
    void SetBorder(const SliceBorder& b) { border_ = b; }
    // The borders used: SetBorder's, else the sidecar's (empty when neither).
    SliceBorder border() const;
    // Drawn as nine slices (by type and borders; fills always draw simply).
    bool isSliced() const;
    // The image exists as a resource.
    bool hasImage() const;
    // 0..1; values outside are clamped.
    float fillAmount() const { return fill_; }
    void SetFillAmount(float amount) { fill_ = Clamp01(amount); }
    // Sets the widget's size to the image's pixel size (when it exists).
    void MakePixelPerfect();

    Vec2 size() const override;
    void AddDrawItems(const DrawFrame& frame, std::vector<DrawItem>& out) override;

private:
    SpriteId image_;
    std::optional<SliceBorder> border_;
    float fill_ = 1;
};

// A 2D sprite widget (the image is its sprite).
class Sprite : public Image {
public:
    const std::string& sprite() const { return image(); }
    void SetSprite(const std::string& path) { SetImage(path); }
};

// A texture widget (the image is its main texture).
class Texture : public Image {
public:
    const std::string& mainTexture() const { return image(); }
    void SetMainTexture(const std::string& path) { SetImage(path); }
};

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

// Splits UTF-8 into code points (each as its own string); a broken sequence gives its bytes.
std::vector<std::string> CodePoints(const std::string& s);

// UTF-8 text (Chinese included) in the CJK font. Lines break at "\n".
class Label : public Widget {
public:
    enum class Overflow {
        ResizeFreely,  // the widget takes the text's size
        Wrap,          // lines wrap at `width`; the height follows the lines
        Shrink,        // the font shrinks so that the widest line fits `width`
    };
    std::string text;
    float fontSize = 24;  // local units (design pixels under a root)
    TextAlign alignment = TextAlign::Center;
    Overflow overflow = Overflow::ResizeFreely;
    float lineSpacing = 0;
    FontStyle fontStyle = FontStyle::Regular;  // Bold: the face for numbers
    // A shadow (offset by effectDistance, x right and y down) or an outline (effectDistance.x
    // wide) in effectColor, drawn below the text; distances in local units.
    TextEffect effect = TextEffect::None;
    Color effectColor{0, 0, 0, 1};
    Vec2 effectDistance{2, 2};

    // The lines as they are drawn, and the text's size in local units.
    std::vector<std::string> lines() const;
    Vec2 printedSize() const;
    // The font size actually used (smaller than fontSize when shrunk).
    float effectiveFontSize() const;

    Vec2 size() const override;
    void AddDrawItems(const DrawFrame& frame, std::vector<DrawItem>& out) override;

private:
    struct Layout {
        std::vector<std::string> lines;
        std::vector<TextRef> drawn;  // the lines, interned once for the draw items
        Vec2 size;
        float font = 0;
    };
    const Layout& layout() const;
    mutable Layout cache_;
    mutable std::string cacheText_;
    mutable float cacheFont_ = -1, cacheWidth_ = -1, cacheSpacing_ = 0;
    mutable Overflow cacheOverflow_ = Overflow::ResizeFreely;
    mutable FontStyle cacheStyle_ = FontStyle::Regular;
};

}  // namespace engine::ui
