// How long the SDL backend keeps a rendered text: texts age by the pictures made, so a screen
// that stays still keeps its texts however many frames pass, while a text left out of the
// pictures for long enough is let go and rendered again when it comes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Render.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "tests/engine/DrawingFixtures.h"

namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;

// A small offscreen target showing one label.
class TextKeepTest : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    std::unique_ptr<engine::Backend> backend;
    ui::Label* label = nullptr;

    void SetUp() override {
        std::string error;
        backend = testing_support::OpenOffscreen(tw.world(), error, 320, 240);
        ASSERT_TRUE(backend) << error;
        GameObject* root = GameObject::Create("Root");
        GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->background = Color{0, 0, 0, 1};
        root->AddComponent<ui::UIRoot>();
        label = GameObject::Create("Label", root)->AddComponent<ui::Label>();
        label->text = "第 1 关";
        label->fontSize = 32;
    }
    void TearDown() override {
        if (backend) engine::Renderer::Detach(tw.world());
    }
    // Steps one frame and makes its picture; the texts that picture rendered and uploaded.
    int StepAndLook() {
        tw.Step();
        backend->ReadPixel(0, 0);
        return backend->frameStats().textUploads;
    }
};

TEST_F(TextKeepTest, AStillScreenKeepsItsTextsHoweverManyFramesPass) {
    ASSERT_EQ(StepAndLook(), 1) << "the label's text is rendered for the first picture";
    // Far more frames than a text is kept for, none of them looked at: no picture is made.
    for (int i = 0; i < 900; ++i) tw.Step();
    EXPECT_EQ(StepAndLook(), 0) << "the next picture draws the text it already has";
    EXPECT_EQ(backend->frameStats().pictures, 1);
}

TEST_F(TextKeepTest, ATextLeftOutOfManyPicturesIsRenderedAgainWhenItComesBack) {
    // Both texts stay interned under the same ids, so a text rendered again was dropped.
    const engine::TextRef first("第 1 关"), second("第 2 关");
    ASSERT_EQ(StepAndLook(), 1);
    label->text = "第 2 关";
    ASSERT_EQ(StepAndLook(), 1);
    // Each frame is looked at, so each makes a picture, all without the first text.
    int uploads = 0;
    for (int i = 0; i < 400; ++i) uploads += StepAndLook();
    EXPECT_EQ(uploads, 0) << "the text on screen is kept";
    label->text = "第 1 关";
    EXPECT_EQ(StepAndLook(), 1) << "the text left out was dropped and is rendered again";
    label->text = "第 2 关";
    EXPECT_EQ(StepAndLook(), 0) << "the text shown until a frame ago is still kept";
}

}  // namespace
