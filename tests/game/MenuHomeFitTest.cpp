// The home panel's free-reward caption, which moves while a reward can be taken and keeps clear of
// the chat button below it at 4:3, 16:9 and 21:9, and the level map fitted again when the window
// is resized while the menu is open.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "MenuTestFixture.h"
#include "ScreenRects.h"
#include "game/shell/MoveObject.h"
#include "game/menus/FreeRewardController.h"
#include "game/shell/LevelDataController.h"
#include "tests/engine/DrawingFixtures.h"

namespace menutest {
namespace {

using game::FreeRewardController;
using game::HomePanelController;
using game::MoveObject;
using screenrects::Box;

class MenuFreeRewardTest : public MenuFixture {
protected:
    HomePanelController* home() { return PanelController<HomePanelController>(0); }
    // The two gifts, taken or not: the timed one waits 15 minutes once taken, the share one a day.
    static void Gifts(bool timedTaken, bool sharedToday) {
        engine::Prefs::SetString("DateTimeGetReward", "");
        engine::Prefs::SetString("DateTimeGetShareFacebookReward", "");
        if (timedTaken) FreeRewardController::SetDateTimeGetReward();
        if (sharedToday) FreeRewardController::SetDatTimeGetShareFacebookReward();
    }
};

// The caption's mover runs exactly while a reward can be taken (the check comes every 2 s), and
// a stopped caption rests at its own place.
TEST_F(MenuFreeRewardTest, TheCaptionMovesExactlyWhileARewardCanBeTaken) {
    Store({{"LastLevel", 3}});
    EnterMenu();
    GameObject* title = home()->freeRewardTitle.get();
    ASSERT_NE(title, nullptr);
    auto* mover = title->GetComponent<MoveObject>();
    ASSERT_NE(mover, nullptr);
    const engine::Vec3 rest = home()->freeRewardTitleRest;
    struct Case {
        bool timedTaken, sharedToday, moves;
    };
    const Case cases[] = {{false, false, true}, {true, true, false}, {true, false, true},
                          {true, true, false},  {false, true, true}, {false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "timed taken " << c.timedTaken << ", shared today " << c.sharedToday);
        Gifts(c.timedTaken, c.sharedToday);
        ASSERT_EQ(FreeRewardController::IsCanGetFreeReward(), c.moves);
        tw.StepSeconds(2.1);
        EXPECT_EQ(mover->enabled(), c.moves);
        float lowest = title->transform()->localPosition().y, highest = lowest;
        for (int f = 0; f < 70; ++f) {
            tw.Step();
            const float y = title->transform()->localPosition().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        if (c.moves) {
            EXPECT_GT(highest - lowest, 3) << "the caption bobs";
        } else {
            EXPECT_EQ(highest, lowest) << "a stopped caption stands still";
            EXPECT_EQ(title->transform()->localPosition(), rest);
        }
        // One bob travels 6 design pixels, from wherever the caption was when its mover started.
        EXPECT_LE(highest, rest.y + 6.5f);
        EXPECT_GE(lowest, rest.y - 6.5f);
    }
}

// ---- the caption and the chat button on screen ----

struct Size {
    const char* name;
    int width, height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.name << " (" << s.width << "x" << s.height << ")"; }

class MenuFreeRewardLayoutTest : public MenuFreeRewardTest, public ::testing::WithParamInterface<Size> {
protected:
    std::unique_ptr<engine::Backend> backend;

    void SetUp() override {
        MenuFreeRewardTest::SetUp();
        std::string error;
        backend = testing_support::OpenOffscreen(tw.world(), error, GetParam().width, GetParam().height);
        ASSERT_TRUE(backend) << "the offscreen backend did not open: " << error;
    }
    void TearDown() override {
        if (backend) engine::Renderer::Detach(tw.world());
        MenuFreeRewardTest::TearDown();
    }
};

// Over two whole bobs the caption's box never meets the chat button's, and it stays on screen.
TEST_P(MenuFreeRewardLayoutTest, TheMovingCaptionStaysClearOfTheChatButton) {
    Store({{"LastLevel", 3}});
    Gifts(false, false);
    EnterMenu();
    tw.Step(3);
    GameObject* title = home()->freeRewardTitle.get();
    GameObject* chat = Find("QQGroup", panel(0));
    ASSERT_TRUE(Shown(title) && Shown(chat));
    auto* caption = title->GetComponent<ui::Label>();
    auto* button = chat->GetComponent<ui::Sprite>();
    ASSERT_TRUE(caption && button);
    ASSERT_TRUE(title->GetComponent<MoveObject>()->enabled());
    const float outline = caption->effectDistance.x;
    float gap = 1e9f;
    for (int f = 0; f < 130; ++f) {
        tw.Step();
        const engine::Camera& camera = *menu()->camera;
        // The caption's rectangle on screen with its outline.
        const engine::Rect r = caption->localRect();
        const Box c = screenrects::OnScreen(
            caption->transform(), {r.x - outline, r.y - outline, r.width + 2 * outline, r.height + 2 * outline},
            camera);
        const Box b = screenrects::OnScreen(button, camera);
        ASSERT_GT(c.width(), 20) << "the caption has been measured";
        ASSERT_FALSE(screenrects::Overlap(c, b)) << "frame " << f << ": the caption (y " << c.bottom << ".." << c.top
                                                 << ") covers the chat button (y " << b.bottom << ".." << b.top << ")";
        gap = std::min(gap, c.bottom - b.top);
        ASSERT_GE(c.left, 0);
        ASSERT_LE(c.right, static_cast<float>(GetParam().width));
        if (f == 20)
            if (const char* out = std::getenv("FERROWICK_SCREENSHOT_DIR"))
                backend->SaveScreenshot(std::filesystem::path(out) /
                                        (std::string("home-free-reward-") + GetParam().name + ".png"));
    }
    EXPECT_GT(gap, 0) << "the caption sits above the chat button";
}

INSTANTIATE_TEST_SUITE_P(Ratios, MenuFreeRewardLayoutTest,
                         ::testing::Values(Size{"4x3", 960, 720}, Size{"16x9", 1280, 720}, Size{"21x9", 1680, 720}),
                         [](const ::testing::TestParamInfo<Size>& i) { return std::string("r") + i.param.name; });

// ---- the map after a resize ----

// What fitting the map to the screen decides.
struct MapFit {
    float scale = 0, viewWidth = 0, bgX = 0, minX = 0;
    engine::Vec3 slot1, slot45;
};

// A menu entered on a screen of a given size, in a world of its own.
class MenuAt : public MenuFixture {
public:
    engine::NullBackend backend;

    MenuAt(int width, int height) : backend(width, height) {
        SetUp();
        engine::Renderer::Attach(tw.world(), &backend);
        EnterMenu();
    }
    ~MenuAt() override {
        engine::Renderer::Detach(tw.world());
        TearDown();
    }
    void TestBody() override {}
    using MenuFixture::tw;

    HomePanelController* home() { return Master::UIMenu->panels.at(0)->GetComponent<HomePanelController>(); }
    MapFit Fit() {
        MapFit m;
        m.scale = home()->levelSelectPanel->transform()->localScale().x;
        m.viewWidth = home()->levelSelectUIPanel->clipSize.x;
        m.bgX = home()->Bg->transform()->localPosition().x;
        m.minX = home()->minX;
        m.slot1 = home()->levelButtons->transform()->GetChild(0)->localPosition();
        m.slot45 = home()->levelButtons->transform()->GetChild(44)->localPosition();
        return m;
    }
};

void ExpectSameFit(const MapFit& got, const MapFit& want) {
    EXPECT_NEAR(got.scale, want.scale, 1e-4f);
    EXPECT_NEAR(got.viewWidth, want.viewWidth, 1e-2f);
    EXPECT_NEAR(got.bgX, want.bgX, 1e-2f);
    EXPECT_NEAR(got.minX, want.minX, 1e-2f);
    EXPECT_NEAR(got.slot1.x, want.slot1.x, 1e-2f);
    EXPECT_NEAR(got.slot1.y, want.slot1.y, 1e-2f);
    EXPECT_NEAR(got.slot45.x, want.slot45.x, 1e-2f);
}

// A window resized while the home panel shows fits the map within two frames exactly as a menu
// entered at the new size fits it (scale, view, slots, background, scroll bound); the map then
// stops at the new bound, and resizing back restores the first fit.
TEST(MenuMapResize, AResizeWhileTheMenuIsOpenRefitsTheMapAtOnce) {
    struct Resize {
        const char* name;
        int width, height;
    };
    const Resize sizes[] = {{"21:9", 1680, 720}, {"4:3", 960, 720}, {"64:27", 2560, 1080}};
    std::vector<MapFit> fresh;
    for (const Resize& r : sizes) {
        SCOPED_TRACE(r.name);
        MenuAt m(r.width, r.height);
        ASSERT_TRUE(Master::UIMenu);
        fresh.push_back(m.Fit());
    }

    MenuAt m(1280, 720);
    ASSERT_TRUE(Master::UIMenu);
    m.tw.StepSeconds(1);
    const MapFit first = m.Fit();
    EXPECT_FLOAT_EQ(first.viewWidth, 1280);
    for (size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(sizes[i].name);
        EXPECT_NE(fresh[i].viewWidth, first.viewWidth) << "a size whose map is fitted differently";
        m.backend.SetSize(sizes[i].width, sizes[i].height);
        m.tw.Step(2);
        ExpectSameFit(m.Fit(), fresh[i]);
        GameObject* content = m.home()->mapContent();
        content->transform()->SetLocalPosition({-5000, 0, 0});
        m.tw.Step(1);
        EXPECT_NEAR(content->transform()->localPosition().x, fresh[i].minX, 1e-2f) << "the map stops at the new bound";
    }
    m.backend.SetSize(1280, 720);
    m.tw.Step(2);
    ExpectSameFit(m.Fit(), first);
}

}  // namespace
}  // namespace menutest
