// The share gift's "come back tomorrow" note, once today's gift is taken, in the real menu drawn
// by the offscreen SDL backend (its real fonts measure the text): it wraps into whole phrases,
// with no line of one or two characters and none starting with closing punctuation, and it
// stays on the gift's board.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "MenuTestFixture.h"
#include "ScreenRects.h"
#include "engine/ui/Widgets.h"
#include "game/menus/FreeRewardController.h"
#include "tests/engine/DrawingFixtures.h"

namespace menutest {
namespace {

class ShareNoteWrap : public MenuFixture, public ::testing::WithParamInterface<Size> {
protected:
    std::unique_ptr<engine::Backend> backend;
    void SetUp() override {
        MenuFixture::SetUp();
        std::string error;
        backend = testing_support::OpenOffscreen(tw.world(), error, GetParam().width, GetParam().height);
        ASSERT_TRUE(backend) << error;
    }
    void TearDown() override {
        if (backend) engine::Renderer::Detach(tw.world());
        MenuFixture::TearDown();
    }
};

TEST_P(ShareNoteWrap, TheNoteWrapsIntoWholePhrasesOnItsBoard) {
    EnterMenu();
    game::FreeRewardController::SetDatTimeGetShareFacebookReward();  // today's gift is taken
    GameObject* dialog = Master::UI->ShowDialog(game::UIController::Dialog::ListDialogs::FreeRewardDialog, 0.3f);
    ASSERT_NE(dialog, nullptr);
    tw.StepSeconds(1);
    if (const char* out = std::getenv("FERROWICK_SCREENSHOT_DIR"))
        backend->SaveScreenshot(std::filesystem::path(out) / (std::string("share-note-") + GetParam().name + ".png"));
    GameObject* block = Master::GetChildByName(dialog, "ShareFacebookReward");
    ASSERT_NE(block, nullptr);
    GameObject* note = Master::GetChildByName(block, "Title");
    ASSERT_TRUE(Shown(note)) << "the note shows once the gift is taken";
    auto* label = note->GetComponent<ui::Label>();
    const auto lines = label->lines();
    ASSERT_FALSE(lines.empty());
    std::string text;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        text += line;
        EXPECT_GE(ui::CodePoints(line).size(), 3u) << "a line of one or two characters";
        EXPECT_LE(engine::Renderer::MeasureText(line, label->effectiveFontSize()).x, label->width + 0.5f);
        for (const char* closing : {"，", "。", "！", "？", "、"}) EXPECT_NE(line.rfind(closing, 0), 0u);
    }
    EXPECT_EQ(text, "今日已领取，明天再来吧！");
    const auto& cam = *game::UIController::Dialog::camera;
    const screenrects::Box board =
        screenrects::OnScreen(Master::GetChildByName(block, "Board")->GetComponent<ui::Widget>(), cam);
    const screenrects::Box drawn = screenrects::OnScreen(label, cam);
    EXPECT_GE(drawn.left, board.left) << drawn << " on " << board;
    EXPECT_LE(drawn.right, board.right) << drawn << " on " << board;
}

INSTANTIATE_TEST_SUITE_P(Ratios, ShareNoteWrap, ::testing::ValuesIn(kRatios), SizeName);

}  // namespace
}  // namespace menutest
