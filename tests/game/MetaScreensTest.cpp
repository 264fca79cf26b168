// The shop and the meta-game dialogs drawn by the offscreen backend in the real menu: each
// dialog covers the middle of the screen with its board, and the product cells show their
// artwork. With FERROWICK_SCREENSHOT_DIR set, every frame is saved there for a look.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/Render.h"
#include "game/menus/ExchangeDialog.h"
#include "game/menus/FreeRewardController.h"
#include "game/menus/RewardDialogs.h"
#include "tests/engine/DrawingFixtures.h"
#include "tests/game/MenuTestFixture.h"

namespace {

using engine::Color;
using game::Master;
using game::UIController;

class MetaScreensTest : public menutest::MenuFixture {
protected:
    std::unique_ptr<engine::Backend> backend;

    void SetUp() override {
        MenuFixture::SetUp();
        std::string error;
        backend = testing_support::OpenOffscreen(tw.world(), error);
        ASSERT_TRUE(backend) << error;
    }
    void TearDown() override {
        if (backend) engine::Renderer::Detach(tw.world());
        MenuFixture::TearDown();
    }
    void Save(const std::string& name) {
        if (const char* out = std::getenv("FERROWICK_SCREENSHOT_DIR"))
            backend->SaveScreenshot(std::filesystem::path(out) / (name + ".png"));
    }
    static float Brightness(Color c) { return c.r + c.g + c.b; }
    // A dialog: its bright board in the middle of the screen, the menu beside it dimmed.
    void ExpectDialogOverTheMenu(float menuSide) {
        int bright = 0;
        for (auto [x, y] : {std::pair{400, 360}, {880, 360}, {640, 360}, {640, 420}, {500, 300}})
            bright += Brightness(backend->ReadPixel(x, y)) > 1.5f ? 1 : 0;
        EXPECT_GE(bright, 3);
        EXPECT_LT(Brightness(backend->ReadPixel(100, 400)), menuSide * 0.7f);
    }
};

TEST_F(MetaScreensTest, ShopAndEachDialogAreDrawnOverTheMenu) {
    Master::defaultPanelMenu = 4;
    EnterMenu();
    tw.StepSeconds(0.5);
    Save("shop");
    const float side = Brightness(backend->ReadPixel(100, 400));
    ASSERT_GT(side, 1.5f);  // the shop's cream frame
    const char* dialogs[] = {UIController::Dialog::ListDialogs::FillEnergyDialog,
                             UIController::Dialog::ListDialogs::FreeRewardDialog,
                             UIController::Dialog::ListDialogs::ExchangeDialog};
    for (const char* name : dialogs) {
        SCOPED_TRACE(name);
        engine::GameObject* d = Master::UIMenu->ShowDialog(name, 0.3f);
        tw.StepSeconds(0.6);
        Save(name);
        ExpectDialogOverTheMenu(side);
        d->GetComponent<game::DialogController>()->Close();
        tw.StepSeconds(0.8);
    }
    game::ShowGotRewardDialog({"35", "0", "1"});
    tw.StepSeconds(0.6);
    Save("GotRewardDialog");
    ExpectDialogOverTheMenu(side);
}

}  // namespace
