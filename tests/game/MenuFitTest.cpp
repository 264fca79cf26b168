// The menu fills the screen at 4:3, 16:9 and 21:9: drawn through the offscreen SDL backend, no
// edge of any panel's frame shows the clear colour, the top bar reaches both top corners, and the
// side buttons and the tabs keep to the real edges.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "MenuTestFixture.h"

namespace menutest {
namespace {

struct Size {
    const char* name;
    int width, height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.name << " (" << s.width << "x" << s.height << ")"; }

// The clear colour behind the UI (a letterbox band).
bool Black(const engine::Color& c) { return c.r < 0.06f && c.g < 0.06f && c.b < 0.06f; }
// The top bar's violet.
bool Violet(const engine::Color& c) { return c.b > 0.4f && c.r > c.g + 0.05f && c.b > c.r; }

class MenuFitTest : public MenuFixture, public ::testing::WithParamInterface<Size> {
protected:
    std::unique_ptr<engine::Backend> backend;
    int W = 0, H = 0;
    float scale = 1;  // screen pixels per design pixel

    void SetUp() override {
        MenuFixture::SetUp();
        const Size s = GetParam();
        std::string error;
        engine::SdlOptions o;
        o.offscreen = true;
        o.width = s.width;
        o.height = s.height;
        backend = engine::CreateSdlBackend(o, error);
        ASSERT_TRUE(backend) << "the offscreen backend did not open: " << error;
        W = s.width;
        H = s.height;
        scale = std::min(static_cast<float>(W) / 1280, static_cast<float>(H) / 720);
        engine::Renderer::Attach(tw.world(), backend.get());
    }
    void TearDown() override {
        if (backend) engine::Renderer::Detach(tw.world());
        MenuFixture::TearDown();
    }
    engine::Color At(int x, int y) const { return backend->ReadPixel(x, y); }

    // Pixels of the clear colour along the four edges of the frame.
    int BlackEdgePixels() const {
        int n = 0;
        for (int x = 0; x < W; ++x) n += Black(At(x, 0)) + Black(At(x, H - 1));
        for (int y = 0; y < H; ++y) n += Black(At(0, y)) + Black(At(W - 1, y));
        return n;
    }
    void CheckFilled(const std::string& what) {
        tw.Step(3);
        if (const char* out = std::getenv("FERROWICK_SCREENSHOT_DIR"))
            backend->SaveScreenshot(std::filesystem::path(out) / ("menu-" + what + "-" + GetParam().name + ".png"));
        EXPECT_EQ(BlackEdgePixels(), 0) << what << ": a black band along an edge";
        for (int x : {1, W / 2, W - 2})
            EXPECT_TRUE(Violet(At(x, H - 3))) << what << ": the top bar misses the top edge at x " << x;
    }
};

TEST_P(MenuFitTest, EveryPanelFillsTheScreenUnderAFullWidthTopBar) {
    EnterMenu();
    CheckFilled("home");

    // The side buttons on the real left and right edges, the tabs on the real bottom edge.
    const float margin = 100 * scale;
    EXPECT_LT(ScreenOf(Find("Sound", panel(0))).x, margin);
    EXPECT_GT(ScreenOf(Find("QQGroup", panel(0))).x, static_cast<float>(W) - margin);
    EXPECT_NEAR(ScreenOf(Find("Tabs", panel(0))).y, 60 * scale, 1);
    EXPECT_NEAR(ScreenOf(Find("Tabs", panel(0))).x, static_cast<float>(W) / 2, 1);

    // Each other panel, switched to directly (the doors' transition is tested elsewhere).
    for (int i = 1; i < 6; ++i) {
        menu()->OpenPanel(i, "", false);
        ASSERT_TRUE(Shown(panel(i)));
        CheckFilled(panel(i)->name());
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, MenuFitTest,
                         ::testing::Values(Size{"4x3", 960, 720}, Size{"16x9", 1280, 720}, Size{"21x9", 1680, 720}),
                         [](const ::testing::TestParamInfo<Size>& i) { return std::string("r") + i.param.name; });

}  // namespace
}  // namespace menutest
