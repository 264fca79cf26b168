/*
 * Turns a string with inline b, i, size and color tags into lines of styled runs, then measures
 * and draws them as text items. ParseRichText walks the string once and keeps a stack of open
 * tags; each change of style or newline closes the current run. Layout measures those runs at the
 * label's font size and keeps the result, which both size() and AddDrawItems read. Layout values
 * are in local units, and AddDrawItems applies the pixel scale. Malformed or unknown tags are not
 * errors: they stay in the text as typed.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine::ui {

namespace {

// Accepts '#' plus six or eight hex digits; without the last pair alpha is 1. `out` is written
// only on success.
bool ParseHexColor(const std::string& v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    // Digits are checked first because strtol would stop at a bad one and still return a number.
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    // For "#FF8000", byte(3) reads "80", which is 128 / 255, about 0.5.
    auto byte = [&](size_t at) {
        return static_cast<float>(std::strtol(v.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    out = {byte(1), byte(3), byte(5), v.size() == 9 ? byte(7) : 1.0f};
    return true;
}

struct Style {
    enum Kind { Bold, Italic, Size, ColorTag } kind;
    float size = 0;
    Color color{};
};

// ReadTag compares closing tags with these names, so they must match the spelling of the opening
// tags.
const char* TagName(Style::Kind k) {
    switch (k) {
        case Style::Bold: return "b";
        case Style::Italic: return "i";
        case Style::Size: return "size";
        case Style::ColorTag: return "color";
    }
    return "";
}

// Parses the tag starting at text[i] ('<'); gives its length, or 0 when it is no known tag.
size_t ReadTag(const std::string& text, size_t i, std::vector<Style>& stack) {
    const size_t close = text.find('>', i);
    if (close == std::string::npos) return 0;
    const std::string body = text.substr(i + 1, close - i - 1);
    const size_t len = close - i + 1;
    if (!body.empty() && body[0] == '/') {
        const std::string name = body.substr(1);
        // Only the innermost open tag can be closed: in "<b><i>x</b>" the "</b>" stays as text and
        // both styles go on.
        if (!stack.empty() && name == TagName(stack.back().kind)) {
            stack.pop_back();
            return len;
        }
        return 0;
    }
    if (body == "b") stack.push_back({Style::Bold});
    else if (body == "i") stack.push_back({Style::Italic});
    else if (body.rfind("size=", 0) == 0) {
        char* end = nullptr;
        const std::string v = body.substr(5);
        const float s = std::strtof(v.c_str(), &end);
        // The whole value must be a number above zero, so "20px" is refused.
        if (v.empty() || *end != '\0' || s <= 0) return 0;
        Style st{Style::Size};
        st.size = s;
        stack.push_back(st);
    } else if (body.rfind("color=", 0) == 0) {
        Style st{Style::ColorTag};
        if (!ParseHexColor(body.substr(6), st.color)) return 0;
        stack.push_back(st);
    } else {
        return 0;
    }
    return len;
}

RichRun RunFor(const std::vector<Style>& stack, float fontSize) {
    RichRun r;
    // Goes from the outermost tag to the innermost, so an inner size or colour replaces the outer
    // one. Sizes are absolute: size=30 at font size 20 gives a scale of 1.5, whatever encloses it.
    for (const auto& s : stack) {
        if (s.kind == Style::Bold) r.bold = true;
        if (s.kind == Style::Italic) r.italic = true;
        if (s.kind == Style::Size && fontSize > 0) r.sizeScale = s.size / fontSize;
        if (s.kind == Style::ColorTag) {
            r.hasColor = true;
            r.color = s.color;
        }
    }
    return r;
}

}  // namespace

std::vector<RichLine> ParseRichText(const std::string& text, float fontSize) {
    std::vector<RichLine> lines(1);
    std::vector<Style> stack;
    RichRun cur = RunFor(stack, fontSize);
    // Drops empty runs, so adjacent tags leave none behind.
    auto flush = [&] {
        if (!cur.text.empty()) lines.back().push_back(cur);
        cur = RunFor(stack, fontSize);
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            // Must come before the new line is added, since flush appends to the last line. Open
            // tags carry over the newline.
            flush();
            lines.emplace_back();
            ++i;
            continue;
        }
        if (text[i] == '<') {
            std::vector<Style> next = stack;
            if (size_t len = ReadTag(text, i, next)) {
                flush();
                stack = std::move(next);
                // flush restarted the run with the old stack, so it is made again with the new
                // one.
                cur = RunFor(stack, fontSize);
                i += len;
                continue;
            }
        }
        cur.text += text[i++];
    }
    flush();
    return lines;
}

std::string StripRichText(const std::string& text) {
    std::string out;
    for (const auto& line : ParseRichText(text, 1)) {
        for (const auto& run : line) out += run.text;
        out += '\n';
    }
    // Each line added a newline, so one is surplus; a newline ending the visible text survives.
    if (!out.empty()) out.pop_back();
    return out;
}

const std::vector<RichLabel::Line>& RichLabel::Layout() const {
    if (cacheText_ == text && cacheFont_ == fontSize) return lines_;
    cacheText_ = text;
    cacheFont_ = fontSize;
    lines_.clear();
    for (const auto& rl : ParseRichText(text, fontSize)) {
        Line line;
        // The base font sets the minimum height, so empty lines keep their room and small runs
        // don't shrink a line. At font size 20 that is 24; a size=30 run raises it to 36.
        line.height = fontSize * 1.2f;
        for (const auto& r : rl) {
            const float font = fontSize * r.sizeScale;
            const bool bold = r.bold || fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic;
            const bool italic = r.italic || fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic;
            const FontStyle style = italic ? (bold ? FontStyle::BoldItalic : FontStyle::Italic)
                                           : (bold ? FontStyle::Bold : FontStyle::Regular);
            const float w = Renderer::MeasureText(r.text, font, style).x;
            line.runs.push_back({TextRef(r.text), w, font, style, r.hasColor, r.color});
            line.width += w;
            line.height = std::max(line.height, font * 1.2f);
        }
        lines_.push_back(std::move(line));
    }
    return lines_;
}

Vec2 RichLabel::size() const {
    Vec2 s{0, 0};
    for (const auto& l : Layout()) {
        s.x = std::max(s.x, l.width);
        s.y += l.height + lineSpacing;
    }
    // Spacing belongs only between lines: two lines of 24 with spacing 4 give 28 + 28 - 4 = 52.
    if (!Layout().empty()) s.y -= lineSpacing;
    if (overflow != Overflow::ResizeFreely) s.x = width;
    return s;
}

void RichLabel::AddDrawItems(const DrawFrame& f, std::vector<DrawItem>& out) {
    const auto& lines = Layout();
    const float scale = f.pixelScale;
    const Vec2 total = size();
    // Top edge of the text block, centred vertically; y then moves down line by line. With a
    // rectangle at 100, height 60 and a block of 52 at scale 1, it starts at 156 and ends at 104.
    float y = f.screen.y + (f.screen.height + total.y * scale) / 2;
    for (const auto& line : lines) {
        y -= line.height * scale;
        float x = f.screen.x;
        if (alignment == TextAlign::Center) x += (f.screen.width - line.width * scale) / 2;
        else if (alignment == TextAlign::Right) x += f.screen.width - line.width * scale;
        for (const auto& run : line.runs) {
            DrawItem it;
            it.kind = DrawItem::Kind::Text;
            it.text = run.ref.id();
            it.fontSize = run.font * scale;
            it.fontStyle = run.style;
            it.effect = effect;
            it.effectColor = {effectColor.r, effectColor.g, effectColor.b, effectColor.a * f.alpha};
            it.effectDistance = effectDistance * scale;
            const Color c = run.hasColor ? run.color : color;
            // f.alpha already contains the widget's own alpha, so untagged runs use 1 here to
            // avoid applying it twice; a tagged colour brings its own alpha.
            it.color = {c.r, c.g, c.b, (run.hasColor ? c.a : 1.0f) * f.alpha};
            // x already includes the line's alignment, so each run is placed from its left edge.
            it.align = static_cast<int>(TextAlign::Left);
            it.rotation = f.rotation;
            it.dst = {x, y, run.width * scale, run.font * 1.2f * scale};
            out.push_back(it);
            x += run.width * scale;
        }
        y -= lineSpacing * scale;
    }
}

}  // namespace engine::ui
