#pragma once
// Rich text for canvas labels: the tags <b>, <i>, <size=N> and <color=#RRGGBB> / <color=#RRGGBBAA>
// with their closing tags, nested. ParseRichText turns a text into lines of styled runs (tags
// removed; a tag it does not know, or an unmatched closing tag, stays as written). RichLabel is
// a Label whose text is drawn that way: runs side by side, each in its own colour, face and size.
// Italic runs are drawn in their face slanted.
#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

struct RichRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    float sizeScale = 1;  // <size=N>: N / the label's font size
    bool hasColor = false;
    Color color{1, 1, 1, 1};
};
using RichLine = std::vector<RichRun>;

// `fontSize` is the label's size (for the size tags).
std::vector<RichLine> ParseRichText(const std::string& text, float fontSize);
// The text without its recognised tags.
std::string StripRichText(const std::string& text);

class RichLabel : public Label {
public:
    Vec2 size() const override;
    void AddDrawItems(const DrawFrame& frame, std::vector<DrawItem>& out) override;

private:
    struct Run {
        TextRef ref;
        float width;
        float font;
        FontStyle style;
        bool hasColor;
        Color color;
    };
    struct Line {
        std::vector<Run> runs;
        float width = 0, height = 0;
    };
    const std::vector<Line>& Layout() const;
    mutable std::vector<Line> lines_;
    mutable std::string cacheText_;
    mutable float cacheFont_ = -1;
};

}  // namespace engine::ui
