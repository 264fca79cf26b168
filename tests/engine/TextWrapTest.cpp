// Wrapped labels measured by the SDL backend's real fonts (offscreen): closing punctuation never
// starts a line, so no line holds it alone; a paragraph's last break falls after a clause mark
// when the rest then fits on the last line; otherwise lines fill up to the width, spaces are still
// the preferred breaks of spaced text, and every line fits the width.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "tests/engine/DrawingFixtures.h"

namespace {

using engine::GameObject;
namespace ui = engine::ui;

class TextWrap : public testing_support::OffscreenFixture {
protected:
    std::vector<std::string> Wrap(const std::string& text, float font, float width) {
        auto* l = GameObject::Create("Label")->AddComponent<ui::Label>();
        l->text = text;
        l->fontSize = font;
        l->width = width;
        l->overflow = ui::Label::Overflow::Wrap;
        return l->lines();
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string s;
        for (auto& l : lines) s += "[" + l + "]";
        return s;
    }
};

const char* const kClosing[] = {"，", "。", "！", "？", "、", "：", "；", "）",
                                "」", "》", "…",  ",",  ".",  "!",  "?",  ")"};

bool StartsWithClosing(const std::string& line) {
    for (const char* p : kClosing)
        if (line.rfind(p, 0) == 0) return true;
    return false;
}

TEST_F(TextWrap, ClosingPunctuationNeverStartsALineAndTheLastLineIsAWholePhrase) {
    struct Case {
        const char* text;
        float font, width;
        std::vector<std::string> expected;  // empty: only the rules are checked
    };
    const std::vector<Case> cases = {
        // Ten characters fit a line. The share reward's note breaks after its comma, which leaves
        // the rest whole on the last line; greedily it would leave "吧！" there.
        {"今日已领取，明天再来吧！", 30, 300, {"今日已领取，", "明天再来吧！"}},
        // A rest too long for one line after the comma: the line is filled.
        {"今日已领取，明天再来吧明天再来吧！", 30, 300, {"今日已领取，明天再来", "吧明天再来吧！"}},
        {"今日已领取明天再来吧！", 30, 300, {"今日已领取明天再来", "吧！"}},
        {"一二三四五六七八九十。", 30, 300, {"一二三四五六七八九", "十。"}},
        {"一二三四五六七八九十！？", 30, 300, {"一二三四五六七八九", "十！？"}},
        {"一二三四五六七八九，十一二三", 30, 300, {"一二三四五六七八九，", "十一二三"}},
        {"给我们一个五星好评，支持我们做得更好！", 32, 620, {}},
        {"one two three four five six seven.", 24, 150, {}},
        {"短文本。", 30, 300, {"短文本。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto lines = Wrap(c.text, c.font, c.width);
        std::string all;
        for (size_t i = 0; i < lines.size(); ++i) {
            all += lines[i];
            if (i > 0) {
                EXPECT_FALSE(StartsWithClosing(lines[i])) << Joined(lines);
            }
            EXPECT_LE(engine::Renderer::MeasureText(lines[i], c.font).x, c.width + 0.5f) << Joined(lines);
        }
        std::string plain = c.text;
        std::string squeezed;
        for (char ch : plain)
            if (ch != ' ') squeezed += ch;
        std::string allSqueezed;
        for (char ch : all)
            if (ch != ' ') allSqueezed += ch;
        EXPECT_EQ(allSqueezed, squeezed) << "the wrap lost or added text: " << Joined(lines);
        if (!c.expected.empty()) {
            EXPECT_EQ(lines, c.expected) << Joined(lines);
        }
    }
}

}  // namespace
