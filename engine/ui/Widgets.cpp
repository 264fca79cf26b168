#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/Resources.h"

namespace engine::ui {

// ---- images ----

bool Image::hasImage() const { return !image_.empty() && Renderer::SpriteSize(image_).has_value(); }

SliceBorder Image::border() const { return border_ ? *border_ : Renderer::SpriteBorder(image_); }

// A partly filled image is never sliced, so AddDrawItems takes the cropping path for it even when
// the sprite has a border.
bool Image::isSliced() const {
    if (image_.empty() || type == ImageType::Simple) return false;
    if (fillDirection != FillDirection::None && fill_ < 1) return false;
    return !border().empty();
}

void Image::MakePixelPerfect() {
    if (auto s = Renderer::SpriteSize(image_)) SetDimensions(s->x, s->y);
}

Vec2 Image::size() const {
    // Each axis falls back to the sprite's own size separately, so a set width is kept while a
    // missing height is filled in.
    if ((width <= 0 || height <= 0) && !image_.empty())
        if (auto s = Renderer::SpriteSize(image_)) return {width > 0 ? width : s->x, height > 0 ? height : s->y};
    return {width, height};
}

namespace {
constexpr float kPi = 3.14159265358979f;
// Each column can become a draw item of its own, so a higher number smooths the edge of the pie at
// the cost of more items.
constexpr int kRadialColumns = 48;

// The visible part (v0..v1, 0 bottom, 1 top) of the column at u (0 left .. 1 right) of a pie
// that covers `angle` radians clockwise from the top.
bool RadialColumn(float u, float angle, float& v0, float& v1) {
    // Works in a unit square centred on 0.5. The edge of the pie crosses the column at a height of
    // dx / tan(angle) from the centre.
    float dx = u - 0.5f;
    v0 = 0;
    v1 = 1;
    if (angle >= 2 * kPi) return true;
    if (dx >= 0) {
        // Right half: visible from the boundary up to the top.
        if (angle >= kPi) return true;
        if (angle <= 0) return false;
        // At a quarter turn the tangent is unbounded; the edge is level there, so the upper half
        // of the column shows.
        if (std::abs(angle - kPi / 2) < 1e-6f) {
            v0 = 0.5f;
            return true;
        }
        float dy = dx / std::tan(angle);
        // For u = 0.75 and an angle of pi / 4, dy is 0.25 and the column shows from 0.75 to the
        // top.
        v0 = std::clamp(0.5f + dy, 0.0f, 1.0f);
        return v0 < 1;
    }
    // Left half: visible from the bottom up to the boundary.
    if (angle <= kPi) return false;
    // Measured back from the full turn. At 7/4 pi this is -pi / 4, so for u = 0.25 dy is 0.25 and
    // the column shows from the bottom to 0.75.
    float a = angle - 2 * kPi;  // -pi .. 0
    if (std::abs(a + kPi / 2) < 1e-6f) {
        v1 = 0.5f;
        return true;
    }
    float dy = dx / std::tan(a);
    v1 = std::clamp(0.5f + dy, 0.0f, 1.0f);
    return v1 > 0;
}
}  // namespace

void Image::AddDrawItems(const DrawFrame& f, std::vector<DrawItem>& out) {
    DrawItem base;
    base.kind = image_.empty() ? DrawItem::Kind::Rect : DrawItem::Kind::Sprite;
    base.sprite = image_;
    base.color = {color.r, color.g, color.b, f.alpha};
    base.rotation = f.rotation;
    const engine::Rect& r = f.screen;
    if (isSliced()) {
        base.sliced = true;
        base.border = border();
        base.dst = r;
        // Corners at one image pixel per local unit, shrunk evenly when two do not fit.
        float scale = f.pixelScale;
        float bw = (base.border.left + base.border.right) * scale, bh = (base.border.top + base.border.bottom) * scale;
        if (bw > r.width && bw > 0) scale *= r.width / bw;
        // bh was computed at the full pixel scale, so the ratio applies to that and not to a scale
        // already reduced for the width. Borders of 40 in a height of 30 give 0.75 of it.
        if (bh > r.height && bh > 0) scale = std::min(scale, f.pixelScale * r.height / bh);
        base.borderScale = scale;
        out.push_back(base);
        return;
    }
    float fill = fillDirection == FillDirection::None ? 1.0f : fill_;
    if (fill <= 0) return;
    if (fill >= 1) {
        base.dst = r;
        out.push_back(base);
        return;
    }
    switch (fillDirection) {
        case FillDirection::Horizontal: {
            DrawItem it = base;
            float w = r.width * fill;
            it.dst = {invert ? r.x + r.width - w : r.x, r.y, w, r.height};
            // The texture is cropped by the same share as the rectangle, so the picture is not
            // squeezed. Width 200 at fill 0.25 draws 50; inverted, it starts 150 in and at u =
            // 0.75.
            it.uv = {invert ? 1 - fill : 0, 0, fill, 1};
            out.push_back(it);
            break;
        }
        case FillDirection::Vertical: {
            DrawItem it = base;
            float h = r.height * fill;
            it.dst = {r.x, invert ? r.y + r.height - h : r.y, r.width, h};
            it.uv = {0, invert ? 1 - fill : 0, 1, fill};
            out.push_back(it);
            break;
        }
        case FillDirection::Radial360: {
            // Drawn as thin columns, each cut to the part of the pie it crosses.
            float angle = fill * 2 * kPi;
            for (int i = 0; i < kRadialColumns; ++i) {
                float u0 = static_cast<float>(i) / kRadialColumns, u1 = static_cast<float>(i + 1) / kRadialColumns;
                float uc = (u0 + u1) / 2;
                float v0, v1;
                // Inverting looks up the mirrored column, so the pie grows counterclockwise, while
                // the column and its texture stay where they are.
                if (!RadialColumn(invert ? 1 - uc : uc, angle, v0, v1) || v1 <= v0) continue;
                DrawItem it = base;
                it.dst = {r.x + r.width * u0, r.y + r.height * v0, r.width * (u1 - u0), r.height * (v1 - v0)};
                it.uv = {u0, v0, u1 - u0, v1 - v0};
                out.push_back(it);
            }
            break;
        }
        case FillDirection::None: break;
    }
}

// ---- labels ----

std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The leading bits of a UTF-8 sequence give its length: 110 is two bytes, 1110 three,
        // 11110 four. A byte that fits none of these is taken alone, so the loop still advances.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the string is shortened to the bytes that are left.
        len = std::min(len, s.size() - i);
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

namespace {

// There is one more line than there are newlines: an empty string gives one empty line, and "a\n"
// gives "a" and an empty one.
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = s.find('\n', start);
        out.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// Punctuation that closes what comes before it: it may not start a line.
bool IsClosingPunctuation(const std::string& cp) {
    static const char* const kClosing[] = {"，", "。", "！", "？", "、", "：", "；", "）", "」", "』", "》", "〉", "】",
                                           "…",  "～", "·",  ",",  ".",  "!",  "?",  ":",  ";",  ")",  "]",  "}",  "%"};
    for (const char* c : kClosing)
        if (cp == c) return true;
    return false;
}

// Marks that end a clause inside a sentence or the sentence itself.
bool IsClauseMark(const std::string& cp) {
    return cp == "，" || cp == "、" || cp == "；" || cp == "：" || cp == "。" || cp == "！" || cp == "？";
}

// Greedy wrap of one line to `width` at `font`; breaks after a space when the line has one.
// Without one, closing punctuation that does not fit takes the character before it to the next
// line, so that no line starts with it (or holds it alone), and the last break of a paragraph
// falls after a clause mark when that leaves the rest whole on the last line.
void WrapLine(const std::string& line, float width, float font, FontStyle style, std::vector<std::string>& out) {
    auto cps = CodePoints(line);
    std::string cur;
    std::vector<size_t> starts;            // where each code point of cur begins
    size_t lastSpace = std::string::npos;  // index in cur after a space
    auto restart = [&](std::string text) {
        cur = std::move(text);
        starts.clear();
        for (size_t i = 0; i < cur.size(); ++i)
            if ((static_cast<unsigned char>(cur[i]) & 0xC0) != 0x80) starts.push_back(i);
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        const std::string& cp = cps[i];
        std::string next = cur + cp;
        if (!cur.empty() && Renderer::MeasureText(next, font, style).x > width) {
            if (cp == " ") {
                out.push_back(cur);
                restart("");
                lastSpace = std::string::npos;
                continue;
            }
            if (lastSpace != std::string::npos && lastSpace < cur.size()) {
                out.push_back(cur.substr(0, lastSpace));
                restart(cur.substr(lastSpace) + cp);
            } else {
                // Back past the closing punctuation at the end of the line to the character it
                // closes; a line of nothing but such punctuation stays as it is.
                auto codePoint = [&](size_t k) {
                    const size_t end = k + 1 < starts.size() ? starts[k + 1] : cur.size();
                    return cur.substr(starts[k], end - starts[k]);
                };
                size_t keep = starts.size();  // code points that stay on this line
                if (IsClosingPunctuation(cp)) {
                    while (keep > 0 && IsClosingPunctuation(codePoint(keep - 1))) --keep;
                    keep = keep > 1 ? keep - 1 : starts.size();
                }
                // When the rest of the paragraph fits on one line after the line's last clause
                // mark, the break goes there: the last line is a whole phrase, not a stub.
                for (size_t k = keep; k > 1; --k) {
                    if (!IsClauseMark(codePoint(k - 1))) continue;
                    std::string rest = cur.substr(k < starts.size() ? starts[k] : cur.size());
                    for (size_t j = i; j < cps.size(); ++j) rest += cps[j];
                    if (Renderer::MeasureText(rest, font, style).x <= width) keep = k;
                    break;
                }
                const size_t cut = keep < starts.size() ? starts[keep] : cur.size();
                out.push_back(cur.substr(0, cut));
                restart(cur.substr(cut) + cp);
            }
            lastSpace = std::string::npos;
            continue;
        }
        starts.push_back(cur.size());
        cur = std::move(next);
        if (cp == " ") lastSpace = cur.size();
    }
    out.push_back(cur);
}
}  // namespace

const Label::Layout& Label::layout() const {
    // Every setting that affects the layout has to be compared here and stored below; one left out
    // would leave stale lines on screen.
    if (cacheText_ == text && cacheFont_ == fontSize && cacheWidth_ == width && cacheOverflow_ == overflow &&
        cacheSpacing_ == lineSpacing && cacheStyle_ == fontStyle)
        return cache_;
    cacheStyle_ = fontStyle;
    cacheText_ = text;
    cacheFont_ = fontSize;
    cacheWidth_ = width;
    cacheOverflow_ = overflow;
    cacheSpacing_ = lineSpacing;
    // The layout is redone in place: a text that changes now and then (a counter) reuses the
    // lines' strings and lists, and keeps the interned lines that stay the same.
    Layout& l = cache_;
    l.font = fontSize;
    std::size_t count = 0;
    // Overwrites the next existing line or adds one; `count` tells how many entries belong to the
    // new text.
    auto put = [&](std::string_view line) {
        if (count == l.lines.size()) l.lines.emplace_back();
        l.lines[count++].assign(line);
    };
    if (overflow == Overflow::Wrap && width > 0) {
        std::vector<std::string> wrapped;
        for (auto& line : SplitLines(text)) WrapLine(line, width, fontSize, fontStyle, wrapped);
        for (auto& line : wrapped) put(line);
    } else {
        const std::string_view all = text;
        for (std::size_t start = 0;;) {
            const std::size_t nl = all.find('\n', start);
            put(all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    }
    // Drops lines left over from a longer earlier text before they can be measured.
    l.lines.resize(count);
    float widest = 0;
    for (auto& line : l.lines) widest = std::max(widest, Renderer::MeasureText(line, fontSize, fontStyle).x);
    if (overflow == Overflow::Shrink && width > 0 && widest > width) {
        // Text width is taken as proportional to the font size: 200 wide at size 20 in a width of
        // 150 gives size 15.
        l.font = fontSize * width / widest;
        widest = width;
    }
    float lineH = l.font * 1.2f + lineSpacing;
    // Three lines at size 20 with spacing 4 take 3 * 28 - 4 = 80, as no spacing follows the last.
    l.size = {widest, lineH * static_cast<float>(l.lines.size()) - lineSpacing};
    l.drawn.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        if (l.drawn[i].str() != l.lines[i]) l.drawn[i] = TextRef(l.lines[i]);
    return cache_;
}

std::vector<std::string> Label::lines() const { return layout().lines; }
Vec2 Label::printedSize() const { return layout().size; }
float Label::effectiveFontSize() const { return layout().font; }

Vec2 Label::size() const {
    const Layout& l = layout();
    // Wrapped text keeps the set width and takes its height from the lines; shrunk text is at
    // least the set height.
    switch (overflow) {
        case Overflow::ResizeFreely: return l.size;
        case Overflow::Wrap: return {width, l.size.y};
        case Overflow::Shrink: return {width, std::max(height, l.size.y)};
    }
    return {width, height};
}

void Label::AddDrawItems(const DrawFrame& f, std::vector<DrawItem>& out) {
    const Layout& l = layout();
    if (l.lines.empty()) return;
    float scale = f.pixelScale;
    float lineH = (l.font * 1.2f + lineSpacing) * scale;
    float textH = l.size.y * scale;
    // The block of lines is centred vertically in the widget's rectangle.
    float top = f.screen.y + (f.screen.height + textH) / 2;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        // A blank line draws nothing, but its index still counts, so the lines after it keep their
        // places.
        if (l.lines[i].empty()) continue;
        DrawItem it;
        it.kind = DrawItem::Kind::Text;
        it.text = l.drawn[i].id();
        it.fontSize = l.font * scale;
        it.fontStyle = fontStyle;
        it.effect = effect;
        it.effectColor = {effectColor.r, effectColor.g, effectColor.b, effectColor.a * f.alpha};
        it.effectDistance = effectDistance * scale;
        it.color = {color.r, color.g, color.b, f.alpha};
        it.align = static_cast<int>(alignment);
        it.rotation = f.rotation;
        // The bottom edge of line i. With a line step of 28 and spacing 4, the first lies 24 below
        // the top and the second 52.
        float y = top - static_cast<float>(i + 1) * lineH + lineSpacing * scale;
        it.dst = {f.screen.x, y, f.screen.width, l.font * 1.2f * scale};
        out.push_back(it);
    }
}

}  // namespace engine::ui
