// Italic runs of rich text are drawn slanted, in the regular and the bold face alike, on the
// offscreen SDL backend: the ink of a tall upright stroke ("l") leans to the right from its foot
// to its top only when the run is italic.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Render.h"
#include "engine/testing/Harness.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UI.h"
#include "tests/engine/DrawingFixtures.h"

namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;

struct Ink {
    int top = -1, bottom = -1;
    double topX = 0, bottomX = 0;  // mean x of the ink in the top and bottom fifths
};

TEST(RichItalic, ItalicRunsLeanAndOthersStandUpright) {
    struct Case {
        const char* text;
        bool leans;
    };
    const Case cases[] = {
        {"l", false},
        {"<i>l</i>", true},
        {"<b>l</b>", false},
        {"<b><i>l</i></b>", true},
        {"<i><size=140>l</size></i>", true},
        {"<color=#ffffff>l</color>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::testing::TestWorld tw;
        std::string error;
        std::unique_ptr<engine::Backend> backend = testing_support::OpenOffscreen(tw.world(), error);
        ASSERT_TRUE(backend) << error;
        GameObject* root = GameObject::Create("Root");
        GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->background = Color{0, 0, 0, 1};
        root->AddComponent<ui::UIRoot>();
        auto* label = GameObject::Create("Label", root)->AddComponent<ui::RichLabel>();
        label->text = c.text;
        label->fontSize = 140;
        label->color = Color{1, 1, 1, 1};
        tw.Step(2);

        // The ink around the screen's centre, where the label is.
        Ink ink;
        auto inked = [&](int x, int y) { return backend->ReadPixel(x, y).r > 0.5f; };
        for (int y = 200; y < 520; ++y)
            for (int x = 480; x < 800; ++x)
                if (inked(x, y)) {
                    if (ink.bottom < 0) ink.bottom = y;
                    ink.top = y;
                }
        ASSERT_GE(ink.bottom, 0) << "nothing drawn";
        const int tall = ink.top - ink.bottom + 1;
        ASSERT_GT(tall, 60) << "the stroke is too short to tell";
        auto meanX = [&](int y0, int y1) {
            double sum = 0;
            int n = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = 480; x < 800; ++x)
                    if (inked(x, y)) {
                        sum += x;
                        ++n;
                    }
            return n ? sum / n : 0.0;
        };
        ink.bottomX = meanX(ink.bottom, ink.bottom + tall / 5);
        ink.topX = meanX(ink.top - tall / 5, ink.top);
        const double lean = (ink.topX - ink.bottomX) / tall;  // run over rise
        if (c.leans) {
            EXPECT_GT(lean, 0.1) << "an italic run stands upright";
        } else {
            EXPECT_LT(std::abs(lean), 0.05) << "an upright run leans";
        }
        engine::Renderer::Detach(tw.world());
    }
}

}  // namespace
