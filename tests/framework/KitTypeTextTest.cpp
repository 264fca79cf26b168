// The typewriter: timing per character, speed markers, tags shown whole and kept closed, bracket
// codes, skipping, texts that type nothing; and the rich-text parse the canvas labels draw with.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/RichText.h"
#include "framework/ui/TypeTextComponent.h"

using framework::TypeTextComponent;
using framework::TypeTextComponentUtility;
namespace ui = engine::ui;

namespace {

// Drives a typewriter component on a rich label, one world per instance, and counts its completion
// callbacks. SetText shows the first character immediately, and later ones appear as frames are
// stepped. Tests either step to chosen moments and read the label, or use Watch to collect the
// sequence of distinct texts. The callback is registered in the constructor, before any SetText,
// so that a completion raised inside SetText is counted too. The final test leaves the typewriter
// aside and checks the rich-text parser directly.
struct Typer {
    engine::testing::TestWorld tw;
    ui::Label* label = nullptr;
    TypeTextComponent* typer = nullptr;
    int completions = 0;
    Typer() {
        auto* go = engine::GameObject::Create("Text");
        label = go->AddComponent<ui::RichLabel>();
        typer = go->AddComponent<TypeTextComponent>();
        typer->SetOnComplete([this] { ++completions; });
    }
    // What the label shows after each frame for `seconds`, changes only.
    std::vector<std::string> Watch(double seconds) {
        // Seeded with the text already on the label, as SetText has shown the first character
        // before any frame runs.
        std::vector<std::string> seen{label->text};
        // Converts seconds to frames at 60 per second; adding 0.5 rounds to the nearest frame
        // where the cast alone would cut off.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int f = 0; f < frames; ++f) {
            tw.Step();
            if (label->text != seen.back()) seen.push_back(label->text);
        }
        return seen;
    }
};

TEST(KitTypeText, TypesOneCharacterPerDelayAndCompletesAfterTheLast) {
    Typer t;
    t.typer->SetText("Hi", 0.1f);
    EXPECT_EQ(t.label->text, "H");
    EXPECT_TRUE(t.typer->IsSkippable());
    t.tw.StepSeconds(0.1);
    EXPECT_EQ(t.label->text, "Hi");
    EXPECT_EQ(t.completions, 0);
    // The last character gets its full delay as well: H at 0, i at 0.1, completion at 0.2 seconds.
    t.tw.StepSeconds(0.1);
    EXPECT_EQ(t.completions, 1);
    EXPECT_FALSE(t.typer->IsSkippable());
    EXPECT_FLOAT_EQ(t.typer->_defaultSpeed, 0.1f);
}

TEST(KitTypeText, MarkupTable) {
    struct Case {
        const char* text;
        std::vector<std::string> shown;  // what the label shows, in order
        // The whole text with speed markers removed, while tags and bracket codes stay in.
        const char* final;
    };
    const Case cases[] = {
        {"<b>ab</b>", {"<b>a</b>", "<b>ab</b>"}, "<b>ab</b>"},
        {"[FF0000]x", {"[FF0000]x"}, "[FF0000]x"},
        {"a[speed=0.2]bc", {"a", "ab", "abc"}, "abc"},
        {"中文", {"中", "中文"}, "中文"},
        {"x<size=30>y</size>", {"x", "x<size=30>y</size>"}, "x<size=30>y</size>"},
        {"ab[speed=0.1", {"a", "ab"}, "ab"},  // an unclosed marker ends the text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new instance per row, so each completion count starts at zero.
        Typer t;
        t.typer->SetText(c.text, 0.05f);
        EXPECT_EQ(t.typer->finalText(), c.final);
        auto seen = t.Watch(1.0);
        EXPECT_EQ(seen, c.shown);
        EXPECT_EQ(t.completions, 1);
    }
}

TEST(KitTypeText, SpeedMarkersChangeTheDelayAndABadValueFallsBackTo5Hundredths) {
    Typer t;
    // The marker does not affect the wait already due after "a": b comes at 0.05 and c half a
    // second later, at 0.55. The checks fall at 0.05, 0.45 and 0.57 seconds.
    t.typer->SetText("a[speed=0.5]bc", 0.05f);
    t.tw.StepSeconds(0.05);
    EXPECT_EQ(t.label->text, "ab");
    t.tw.StepSeconds(0.4);
    EXPECT_EQ(t.label->text, "ab");
    t.tw.StepSeconds(0.12);
    EXPECT_EQ(t.label->text, "abc");

    Typer bad;
    // The unreadable value does not keep the 1.0 passed in. b still waits that second, then c and
    // d follow 0.05 apart, so both are there by 1.1.
    bad.typer->SetText("a[speed=fast]bcd", 1.0f);
    bad.tw.StepSeconds(1.0);
    EXPECT_EQ(bad.label->text, "ab");
    bad.tw.StepSeconds(0.1);
    EXPECT_EQ(bad.label->text, "abcd");
}

TEST(KitTypeText, SkipShowsEverythingAndCallsBackOnceAndNewTextRestarts) {
    Typer t;
    t.typer->SetText("hello[speed=1] world", 0.1f);
    t.tw.StepSeconds(0.15);
    t.typer->SkipTypeText();
    EXPECT_EQ(t.label->text, "hello world");
    EXPECT_EQ(t.completions, 1);
    EXPECT_FALSE(t.typer->IsSkippable());
    t.tw.StepSeconds(3);
    EXPECT_EQ(t.completions, 1);

    t.typer->SetText("abc", 0.1f);
    t.tw.StepSeconds(0.05);
    t.typer->SetText("xy", 0.1f);  // the old typing stops
    EXPECT_EQ(t.label->text, "x");
    t.tw.StepSeconds(0.5);
    EXPECT_EQ(t.label->text, "xy");
    // One completion came from the skip and one from "xy"; the interrupted "abc" adds none.
    EXPECT_EQ(t.completions, 2);
}

TEST(KitTypeText, ATextThatTypesNothingCompletesInsideSetText) {
    Typer t;
    t.typer->SetText("[speed=0.1]", 0.1f);
    EXPECT_EQ(t.completions, 1);
    EXPECT_TRUE(t.typer->IsSkippable());  // the stored handle, until skipped
    t.typer->SkipTypeText();
    EXPECT_FALSE(t.typer->IsSkippable());

    // The utility registers its callback after SetText: not called for such a text.
    int utilityCalls = 0;
    auto* go = engine::GameObject::Create("Plain");
    auto* label = go->AddComponent<ui::Label>();
    TypeTextComponentUtility::TypeText(label, "", 0.1f, [&] { ++utilityCalls; });
    EXPECT_EQ(utilityCalls, 0);
    EXPECT_TRUE(TypeTextComponentUtility::IsSkippable(label));
    TypeTextComponentUtility::SkipTypeText(label);
    // The callback missed the completion inside SetText but was stored afterwards, so the skip
    // reaches it.
    EXPECT_EQ(utilityCalls, 1);
    // The label started without a typewriter. The utility added one, and its later calls did not
    // add another.
    EXPECT_EQ(go->GetComponents<TypeTextComponent>().size(), 1u);
}

TEST(KitRichText, TagsBecomeStyledRunsAndUnknownOnesStayAsWritten) {
    // The second argument is the base font size, so size=48 becomes a scale of 48 / 24 = 2.
    auto lines = ui::ParseRichText("a<b>b<color=#FF000080>c</color></b>\n<size=48>d</size><x>", 24);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 3u);
    EXPECT_EQ(lines[0][0].text, "a");
    EXPECT_FALSE(lines[0][0].bold);
    EXPECT_TRUE(lines[0][1].bold);
    EXPECT_TRUE(lines[0][2].bold);
    EXPECT_TRUE(lines[0][2].hasColor);
    EXPECT_FLOAT_EQ(lines[0][2].color.r, 1);
    // The alpha byte 80 is hexadecimal: 128 / 255 is about 0.502, hence the tolerance.
    EXPECT_NEAR(lines[0][2].color.a, 0.5f, 0.01f);
    ASSERT_EQ(lines[1].size(), 2u);
    EXPECT_FLOAT_EQ(lines[1][0].sizeScale, 2);
    EXPECT_EQ(lines[1][1].text, "<x>");
    // Only the matched pair is removed; a closing tag that nothing opened stays as text.
    EXPECT_EQ(ui::StripRichText("<b>ab</b></i>"), "ab</i>");
}

}  // namespace
