// Dialogs stacked in the real battle scene, drawn by the offscreen SDL backend: the dialog on top
// is drawn bright over the dimmed screen, and every dialog below it (the parts that stick out
// from under the top one included, such as the result dialog's banner) is dimmed with the rest
// of the screen; closing the top one brings the one below back to full brightness.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "ScreenRects.h"
#include "engine/Render.h"
#include "engine/ui/UI.h"
#include "game/shell/ServiceDialogs.h"
#include "tests/engine/DrawingFixtures.h"

namespace {

using battletest::Battle;
using game::Master;
using game::UIController;
using screenrects::Box;

class DialogStackDim : public ::testing::Test {
protected:
    std::unique_ptr<Battle> b;
    std::unique_ptr<engine::Backend> backend;

    void SetUp() override {
        b = std::make_unique<Battle>(1);
        std::string error;
        backend = testing_support::OpenOffscreen(b->tw().world(), error);
        ASSERT_TRUE(backend) << error;
        b->tw().Step(3);
    }
    void TearDown() override {
        if (backend) engine::Renderer::Detach(b->tw().world());
        b.reset();
    }
    engine::GameObject* Open(const std::string& name) {
        engine::GameObject* d = Master::UI->ShowDialog(name, 0.3f);
        b->tw().StepSeconds(1);  // slid in and faded in, on real time
        return d;
    }
    Box Where(engine::GameObject* go, const std::string& part) {
        engine::GameObject* p = part.empty() ? go : Master::GetChildByName(go, part);
        EXPECT_NE(p, nullptr) << part;
        auto* w = p ? p->GetComponent<engine::ui::Widget>() : nullptr;
        return w ? screenrects::OnScreen(w, *UIController::Dialog::camera) : Box{};
    }
    // The mean brightness of the pixels of `box` (clipped to the screen) that lie outside `not_`.
    float Brightness(Box box, Box not_ = {}) {
        double sum = 0;
        int n = 0;
        for (int y = std::max(0, static_cast<int>(box.bottom) + 2); y < std::min(720, static_cast<int>(box.top) - 2);
             y += 2)
            for (int x = std::max(0, static_cast<int>(box.left) + 2);
                 x < std::min(1280, static_cast<int>(box.right) - 2); x += 2) {
                if (!not_.empty() && not_.left - 2 <= x && x <= not_.right + 2 && not_.bottom - 2 <= y &&
                    y <= not_.top + 2)
                    continue;
                const engine::Color c = backend->ReadPixel(x, y);
                sum += (c.r + c.g + c.b) / 3;
                ++n;
            }
        EXPECT_GT(n, 50) << "too few pixels to compare in " << box;
        return n ? static_cast<float>(sum / n) : 0;
    }
};

TEST_F(DialogStackDim, TheDialogBelowIsDimmedAndTheTopOneIsNot) {
    using L = UIController::Dialog::ListDialogs;
    struct Case {
        const char* below;
        const char* belowPart;  // a part of the lower dialog that sticks out from under the top one
        const char* top;
        bool aloneAfter;  // the lower dialog is left alone once the top one closes (the result
                          // dialog of a first win goes on to open the unlocked skill's)
    };
    const Case cases[] = {
        {L::LevelCompleteDialog, "CompleteStatus", L::RatingDialog, false},
        {L::LevelCompleteDialog, "CompleteStatus", L::MessageBoxDialog, false},
        {L::SettingDialog, "Background", L::ExitGameDialog, true},
        {L::SettingDialog, "Background", L::MessageBoxDialog, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.below) + " under " + c.top);
        engine::GameObject* below = Open(c.below);
        const Box stickOut = Where(below, c.belowPart);
        const float alone = Brightness(stickOut);

        engine::GameObject* top = Open(c.top);
        const Box topBox = Where(top, "Background");
        const float topAlone = Brightness(topBox);
        const float covered = Brightness(stickOut, topBox);
        EXPECT_LT(covered, alone * 0.6f) << "what shows of the lower dialog is not dimmed: " << stickOut;
        EXPECT_GT(topAlone, 0.5f) << "the top dialog is drawn dimmed";

        top->GetComponent<game::DialogController>()->Close();
        b->tw().StepSeconds(1);
        if (c.aloneAfter) {
            EXPECT_NEAR(Brightness(stickOut), alone, 0.03f) << "the dialog left on top is still dimmed";
        }
        while (!UIController::Dialog::listDialogShowing.empty()) {
            UIController::Dialog::ForgetGoneDialogs();
            auto& open = UIController::Dialog::listDialogShowing;
            if (open.empty()) break;
            if (auto* d = open.back()->GetComponent<game::DialogController>()) d->Close();
            b->tw().StepSeconds(1);
        }
    }
}

// The rating dialog asks for five stars, and its picture shows five: runs of columns holding
// gold pixels, apart from one another, across the picture.
TEST_F(DialogStackDim, TheRatingPictureShowsFiveStars) {
    engine::GameObject* rating = Open(UIController::Dialog::ListDialogs::RatingDialog);
    const Box picture = Where(rating, "Stars");
    ASSERT_FALSE(picture.empty());
    auto gold = [](const engine::Color& c) { return c.r > 0.85f && c.g > 0.55f && c.b < 0.45f; };
    std::vector<bool> column;
    for (int x = static_cast<int>(picture.left); x < static_cast<int>(picture.right); ++x) {
        bool any = false;
        for (int y = static_cast<int>(picture.bottom); y < static_cast<int>(picture.top) && !any; ++y)
            any = gold(backend->ReadPixel(x, y));
        column.push_back(any);
    }
    // A star's thin tips may leave a column or two without gold: gaps that narrow stay inside it.
    int stars = 0;
    for (size_t x = 0, lastGold = 0; x < column.size(); ++x) {
        if (!column[x]) continue;
        if (stars == 0 || x - lastGold > 4) ++stars;
        lastGold = x;
    }
    EXPECT_EQ(stars, 5);
}

// Every dialog opened alone is drawn over the dimmer.
TEST(DialogStackDimmer, EveryDialogTemplateLiesAboveTheDimmer) {
    Battle b(1);
    engine::GameObject* dimmer = UIController::Dialog::blackPanel.get();
    ASSERT_NE(dimmer, nullptr);
    auto* dim = dimmer->GetComponent<engine::ui::Panel>();
    ASSERT_NE(dim, nullptr) << "the dimmer must be a panel to lie between dialogs";
    using L = UIController::Dialog::ListDialogs;
    for (const char* name : {L::FillEnergyDialog, L::FreeRewardDialog, L::GotRewardDialog, L::LevelCompleteDialog,
                             L::NewUnitUnlockDialog, L::NewSkillUnlockDialog, L::PauseGame, L::RatingDialog,
                             L::EnemyInfoDialog, L::ExitGameDialog, L::PrivacyDialog, L::ExchangeDialog,
                             L::MessageBoxDialog, L::PlayerNameDialog, L::SettingDialog, "LevelSelectDialog"}) {
        SCOPED_TRACE(name);
        game::Prefab prefab = Master::GetGameObjectInPrefabs(std::string("UI/Dialogs/") + name);
        if (!prefab) continue;  // built by a scene that this one does not register
        engine::GameObject* d = prefab.Instantiate(engine::Vec3{0, 0, 0});
        ASSERT_NE(d, nullptr);
        auto* panel = d->GetComponent<engine::ui::Panel>();
        ASSERT_NE(panel, nullptr);
        EXPECT_GT(panel->depth, dim->depth);
        engine::Object::Destroy(d);
    }
}

}  // namespace
