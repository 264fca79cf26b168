// Pictures are made only when looked at: a window draws a frame again only when what it draws
// changed or the window lost its picture; the offscreen target draws the last frame when its
// pixels are asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "tests/engine/DrawingFixtures.h"

namespace {

using engine::Color;
using engine::GameObject;
using testing_support::Pictures;
namespace ui = engine::ui;

bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
}

// A still menu: a dark background, a nine-slice panel, buttons with labels, an outlined title.
struct StillMenu {
    GameObject* root = nullptr;
    ui::Sprite* badge = nullptr;
    ui::Label* title = nullptr;

    StillMenu() {
        engine::Resources::AddSearchFolder(FERROWICK_FIXTURES_DIR);
        root = GameObject::Create("UI Root");
        GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->background = Color{0.1f, 0.1f, 0.2f, 1};
        root->AddComponent<ui::UIRoot>();
        auto* panel = GameObject::Create("Panel", root)->AddComponent<ui::Sprite>();
        panel->SetSprite("draw/Slice");
        panel->SetDimensions(600, 400);
        for (int i = 0; i < 3; ++i) {
            GameObject* button = GameObject::Create("Button", root);
            button->transform()->SetLocalPosition({0, 100.0f - 100.0f * i, 0});
            auto* face = button->AddComponent<ui::Sprite>();
            face->SetSprite("draw/Slice");
            face->SetDimensions(240, 72);
            auto* label = GameObject::Create("Label", button)->AddComponent<ui::Label>();
            label->text = "第 " + std::to_string(i + 1) + " 关";
            label->fontSize = 32;
        }
        title = GameObject::Create("Title", root)->AddComponent<ui::Label>();
        title->transform()->SetLocalPosition({0, 250, 0});
        title->text = "Ferrowick";
        title->fontSize = 48;
        title->effect = engine::TextEffect::Outline;
        badge = GameObject::Create("Badge", root)->AddComponent<ui::Sprite>();
        badge->transform()->SetLocalPosition({-500, -250, 0});
        badge->SetDimensions(80, 80);
        badge->color = Color{0.9f, 0.5f, 0.1f, 1};
    }
};

// Steps until 30 frames in a row have made no picture (the window's first events, shown and
// exposed, may come in over many frames on a busy machine); false when that takes too long.
bool Settle(engine::testing::TestWorld& tw, engine::Backend& b) { return testing_support::Settle(tw, b, 3000); }

class WindowPictureTest : public testing_support::WindowFixture {};

TEST_F(WindowPictureTest, AStillMenuIsDrawnOnceAndEveryChangeDrawsAgain) {
    StillMenu menu;
    backend->SaveScreenshot(x.display() + ".png");  // keeps each picture's pixels readable
    ASSERT_TRUE(Settle(tw, *backend)) << "a still menu draws nothing more";
    EXPECT_EQ(Pictures(tw, *backend, 60), 0) << "a still menu draws nothing more";
    EXPECT_TRUE(Near(backend->ReadPixel(140, 110), menu.badge->color)) << "the picture stays";

    // Each of these changes a pixel, so the frame after it draws, and the next is still again.
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a colour",
         [&] {
             menu.badge->color = Color{0.1f, 0.8f, 0.3f, 1};
         }},
        {"a text", [&] { menu.title->text = "Ferrowick!"; }},
        {"a position",
         [&] {
             menu.badge->transform()->SetLocalPosition({-480, -250, 0});
         }},
        {"a size", [&] { menu.badge->SetDimensions(90, 80); }},
        {"a hidden widget", [&] { menu.title->gameObject()->SetActive(false); }},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_EQ(Pictures(tw, *backend, 1), 1) << c.what;
        EXPECT_EQ(Pictures(tw, *backend, 10), 0) << c.what;
    }
    EXPECT_TRUE(Near(backend->ReadPixel(160, 110), Color{0.1f, 0.8f, 0.3f, 1})) << "the last change shows";

    // The same list, but the window lost its picture: unmapped and shown again, it draws.
    ASSERT_EQ(x.Xdotool("search --sync --name Ferrowick windowunmap --sync %1 windowmap --sync %1"), 0);
    EXPECT_TRUE(tw.StepUntil([&] { return backend->frameStats().pictures == 1; }, 600)) << "an exposed window draws";
    // Resized: its new pixels are drawn.
    ASSERT_EQ(x.Xdotool("search --name Ferrowick windowsize --sync %1 1000 700"), 0);
    ASSERT_TRUE(tw.StepUntil([&] { return backend->width() == 1000 && backend->frameStats().pictures == 1; }, 600));
    EXPECT_TRUE(Settle(tw, *backend));
}

TEST_F(WindowPictureTest, AMovingTweenDrawsEveryFrame) {
    StillMenu menu;
    ASSERT_TRUE(Settle(tw, *backend));
    engine::Tween::MoveLocal(menu.badge->gameObject(), {500, -250, 0}, 2.0f);
    EXPECT_EQ(Pictures(tw, *backend, 60), 60);
    // A looping colour tween on a label changes it every frame too.
    auto* pulse = menu.title->gameObject()->AddComponent<engine::TweenColor>();
    pulse->from = Color{1, 1, 1, 1};
    pulse->to = Color{1, 0.8f, 0.2f, 1};
    pulse->duration = 0.5f;
    pulse->style = engine::TweenComponent::Style::PingPong;
    tw.Step(90);  // the move has ended; the pulse goes on
    EXPECT_EQ(Pictures(tw, *backend, 60), 60);
}

// The offscreen target: no pixels until asked for; then the last frame as it was drawn.
class OffscreenPictureTest : public testing_support::OffscreenFixture {};

TEST_F(OffscreenPictureTest, PixelsAreMadeOnlyForTheFrameThatIsAskedAndOnlyOnce) {
    StillMenu menu;
    engine::Tween::MoveLocal(menu.badge->gameObject(), {500, -250, 0}, 2.0f);
    EXPECT_EQ(Pictures(tw, *backend, 60), 0) << "nobody looked";
    EXPECT_GT(backend->frameStats().draws, 8) << "the items still reach the backend";
    // Where the badge is now, not where it was when the frames began.
    const float x = 640 + menu.badge->transform()->localPosition().x;
    EXPECT_TRUE(Near(backend->ReadPixel(static_cast<int>(x), 110), menu.badge->color));
    EXPECT_EQ(backend->frameStats().pictures, 1);
    EXPECT_TRUE(Near(backend->ReadPixel(140, 110), Color{0.1f, 0.1f, 0.2f, 1}));
    auto shot = tw.dataFolder() / "shot.png";
    EXPECT_TRUE(backend->SaveScreenshot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
    EXPECT_EQ(backend->frameStats().pictures, 1) << "one picture serves every look at the frame";
    tw.Step();
    EXPECT_EQ(backend->frameStats().pictures, 0);
    EXPECT_TRUE(Near(backend->ReadPixel(static_cast<int>(640 + menu.badge->transform()->localPosition().x), 110),
                     menu.badge->color));
    EXPECT_EQ(backend->frameStats().pictures, 1);
}

// A label drawn in a frame and destroyed at its end still shows in that frame's picture.
TEST_F(OffscreenPictureTest, AFrameDrawnLaterShowsTextsThatWereLetGoAtItsEnd) {
    GameObject* root = GameObject::Create("UI Root");
    GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->background = Color{1, 1, 1, 1};
    root->AddComponent<ui::UIRoot>();
    auto* label = GameObject::Create("Label", root)->AddComponent<ui::Label>();
    label->text = "■■■■■■■■";  // solid ink across the middle
    label->fontSize = 60;
    label->color = Color{0, 0, 0, 1};
    tw.Step();
    const std::size_t live = engine::TextRef::liveCount();
    const engine::Ref<GameObject> labelObject = label->gameObject()->ref();
    // Destroyed once the frame has drawn it: at its end, the label lets its text go.
    const int remover = tw.world().AddSystem(engine::Stage::EndOfFrame, [labelObject] {
        if (GameObject* go = labelObject.get()) engine::Object::Destroy(go);
    });
    tw.Step();
    tw.world().RemoveSystem(remover);
    ASSERT_FALSE(labelObject) << "the label is gone";
    EXPECT_EQ(engine::TextRef::liveCount(), live) << "the frame's picture holds the text";
    int ink = 0;
    for (int xx = 400; xx < 880; xx += 4) ink += backend->ReadPixel(xx, 360).r < 0.5f ? 1 : 0;
    EXPECT_GT(ink, 20) << "the text was drawn in the frame before it went";
    tw.Step();
    EXPECT_LT(engine::TextRef::liveCount(), live) << "and let go once the next frame is drawn";
    int left = 0;
    for (int xx = 400; xx < 880; xx += 4) left += backend->ReadPixel(xx, 360).r < 0.5f ? 1 : 0;
    EXPECT_EQ(left, 0);
}

}  // namespace
