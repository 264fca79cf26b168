// The small dialogs where a player meets them: Escape on the menu asks the quit dialog, whose
// buttons stay or quit; the settings, rating and unlock dialogs' buttons, pressed by pointer; the
// rating prompt after a won level on every fifth completed level until rated; and the analytics
// record around a level started and won.
#include "MenuTestFixture.h"

#include <optional>

#include "BattleFixture.h"
#include "engine/AnalyticsSdk.h"
#include "engine/Application.h"
#include "framework/core/AppConfig.h"
#include "framework/core/GameConfigTable.h"
#include "framework/services/QezAnalyst.h"
#include "game/shell/GameStarter.h"
#include "game/shell/ServiceDialogs.h"
#include "tests/game/CloseAnnouncements.h"

namespace menutest {
namespace {

using game::UIController;

// Gives the first live dialog of that name, or nullptr. The list may hold references whose object
// is gone; they test false and are skipped. The pointer is good only until the dialog is
// destroyed, so tests look it up again after a closing.
GameObject* OpenDialog(const std::string& name) {
    for (auto& d : UIController::Dialog::listDialogShowing)
        if (d && d->name() == name) return d.get();
    return nullptr;
}
// Counts live entries of any name, so a second copy of a dialog or an unexpected other one shows
// up as well.
size_t OpenCount() {
    size_t n = 0;
    for (auto& d : UIController::Dialog::listDialogShowing) n += d ? 1 : 0;
    return n;
}

// Runs the dialogs in the real menu scene: Show opens one by name, Press taps a button where it is
// on screen, and the tests then read what the tap left behind: the quit request, the opened
// addresses, the saved preferences and the open dialogs.
class ServiceDialogFlow : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The quit request belongs to the application, not to the test's world. It is cleared
        // before and after a test, so the quit test leaves nothing for the next one.
        engine::Application::ClearQuit();
        EnterMenu();
        tw.StepSeconds(1.5);  // the doors have opened
    }
    void TearDown() override {
        engine::Application::ClearQuit();
        MenuFixture::TearDown();
    }
    // Opens a dialog as its opener does and waits for the end of its slide.
    GameObject* Show(const std::string& name, std::vector<std::string> args = {},
                     std::function<void()> onClose = nullptr) {
        // `onClose` is the opener's continuation, which the tests count. The wait matters to
        // Press: it taps the button's current position, which is still changing while the dialog
        // slides.
        GameObject* d = Master::UI->ShowDialog(name, 0.3f, std::move(args), nullptr, std::move(onClose));
        tw.StepSeconds(0.5);
        return d;
    }
    // Presses a dialog's button by pointer.
    void Press(GameObject* dialog, const char* button) {
        GameObject* b = Master::GetChildByName(dialog, button);
        // A failed ASSERT returns from Press alone; the test that called it carries on and fails
        // at its later checks as well.
        ASSERT_NE(b, nullptr) << button;
        // The position goes through the dialog layer's own camera to reach screen pixels. Tapping
        // there tests that the button receives input, which a direct call of its handler would
        // not.
        tw.Tap(UIController::Dialog::camera->WorldToScreenPoint(b->transform()->position()));
        tw.Step();
    }
    // Gives an empty string when nothing was opened. The list keeps earlier addresses, so this
    // shows the newest one, not whether the last press opened anything.
    static std::string LastUrl() {
        const auto& urls = engine::Application::openedUrls();
        return urls.empty() ? std::string() : urls.back();
    }
};

TEST_F(ServiceDialogFlow, EscapeOnTheMenuAsksTheQuitDialogWhoseButtonsStayOrQuit) {
    tw.PressBack();
    tw.Step();
    GameObject* exit = OpenDialog("ExitGameDialog");
    ASSERT_NE(exit, nullptr) << "Escape asks before quitting";
    EXPECT_EQ(OpenCount(), 1u);
    // The dialog has settled by the second Escape, so the count below is not taken during its
    // opening.
    tw.StepSeconds(0.5);
    tw.PressBack();  // a second Escape while it is open asks nothing more
    tw.Step();
    EXPECT_EQ(OpenCount(), 1u);

    // Stay: the dialog closes and the game goes on.
    Press(exit, "Button_No");
    tw.StepSeconds(0.6);
    EXPECT_FALSE(OpenDialog("ExitGameDialog"));
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::kMenuScene);

    // Quit: one second later, with the dialog still open meanwhile.
    tw.PressBack();
    tw.Step();
    exit = OpenDialog("ExitGameDialog");
    ASSERT_NE(exit, nullptr);
    tw.StepSeconds(0.5);
    Press(exit, "Button_Yes");
    // The waits bracket the one-second delay: after about 0.8 s no quit may be requested, after
    // about 1.2 s it must be.
    tw.StepSeconds(0.8);
    EXPECT_FALSE(engine::Application::quitRequested()) << "not before a second has passed";
    EXPECT_TRUE(OpenDialog("ExitGameDialog")) << "the dialog stays while the quit waits";
    tw.StepSeconds(0.4);
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(ServiceDialogFlow, TheSettingsDialogShowsTheVersionAndOpensItsTwoLinks) {
    TapOn(Find("Setting", panel(0)));
    tw.StepSeconds(0.5);
    GameObject* settings = OpenDialog("SettingDialog");
    ASSERT_NE(settings, nullptr) << "the home panel's settings button opens it";
    auto* version = Master::GetChildByName(settings, "VersionInfo")->GetComponent<engine::ui::Label>();
    auto* config = framework::AppConfig::Inst();
    // Three lines: the product name in 《》, the studio line, and V with the version. They are built
    // from the same settings the game reads, so a new version number needs no change here.
    EXPECT_EQ(version->text,
              "《" + config->ProductName() + "》\n" + engine::Settings::Get("StudioLine") + "\nV" + config->VERSION());

    Press(settings, "WebsiteBtn");
    EXPECT_EQ(LastUrl(), engine::Settings::Get("MakerWebsite"));
    Press(settings, "QQGroupBtn");
    EXPECT_EQ(LastUrl(), engine::Settings::Get("ChatGroupLink"));
    EXPECT_TRUE(OpenDialog("SettingDialog")) << "the links leave the dialog open";
    Press(settings, "CloseButton");
    tw.StepSeconds(0.6);
    EXPECT_FALSE(OpenDialog("SettingDialog"));
}

TEST_F(ServiceDialogFlow, RatingYesRemembersTheChoiceOpensTheStorePageAndGoesOn) {
    struct Case {
        game::Master::Platform platform;
        const char* link;
    };
    // The platform decides which store setting is opened, so both run through the same steps with
    // their own link.
    for (auto c : {Case{game::Master::Platform::Android, "AndroidStoreLink"},
                   Case{game::Master::Platform::iOS, "iOSStoreLink"}}) {
        // The choice is held twice, as a saved preference and as a field of the stats. Both are
        // reset per case; otherwise the Android run would already satisfy the checks of the iOS
        // run.
        engine::Prefs::DeleteKey("isClickedRating");
        stats()->isClickedRating = false;
        // Changes the running Master's platform, so the iOS case needs no iOS device.
        Master::instance->platform = c.platform;
        // Counts the runs of the continuation, so the check for 1 fails both when it is skipped
        // and when it runs twice.
        int after = 0;
        GameObject* rating = Show("RatingDialog", {}, [&] { ++after; });
        Press(rating, "Button_Yes");
        tw.StepSeconds(0.6);
        EXPECT_FALSE(OpenDialog("RatingDialog"));
        EXPECT_EQ(after, 1) << "the opener's continuation runs";
        EXPECT_TRUE(stats()->isClickedRating);
        EXPECT_EQ(engine::Prefs::GetInt("isClickedRating"), 1);
        // With the setting missing, LastUrl could match it by being empty too, and the comparison
        // below would prove nothing.
        ASSERT_FALSE(engine::Settings::Get(c.link).empty());
        EXPECT_EQ(LastUrl(), engine::Settings::Get(c.link)) << c.link;
    }
    // Its close button also goes on, without rating.
    engine::Prefs::DeleteKey("isClickedRating");
    stats()->isClickedRating = false;
    int after = 0;
    // The cases above have opened pages already, so LastUrl could not show that nothing new was
    // opened; an unchanged count does.
    const size_t urls = engine::Application::openedUrls().size();
    Press(Show("RatingDialog", {}, [&] { ++after; }), "CloseButton");
    tw.StepSeconds(0.6);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(stats()->isClickedRating);
    // Checks that the key is absent, not that it reads 0: closing must write no preference at all.
    EXPECT_FALSE(engine::Prefs::HasKey("isClickedRating"));
    EXPECT_EQ(engine::Application::openedUrls().size(), urls);
}

TEST_F(ServiceDialogFlow, PrivacyPageLinkAndTheMessageBoxButton) {
    // The privacy page opens in the browser and the consent stays to be answered.
    GameObject* privacy = Show("PrivacyDialog");
    Press(privacy, "Button_Privacy");
    // The host comes from the settings and the path is fixed, so a change to the path has to be
    // made here as well.
    EXPECT_EQ(LastUrl(), engine::Settings::Get("PrivacyPageHost") + "/apps/Corvane/privacy.html");
    EXPECT_TRUE(OpenDialog("PrivacyDialog"));
    Press(privacy, "Button_Yes");
    tw.StepSeconds(0.6);
    EXPECT_FALSE(OpenDialog("PrivacyDialog"));

    // The message box shows its text; its button closes it and goes on.
    int after = 0;
    // The first argument is the message, shown as it is.
    GameObject* box = Show("MessageBoxDialog", {"名字太长了，请重新输入"}, [&] { ++after; });
    EXPECT_EQ(Master::GetChildByName(box, "MsgText")->GetComponent<engine::ui::Label>()->text,
              "名字太长了，请重新输入");
    Press(box, "Button_Yes");
    tw.StepSeconds(0.6);
    EXPECT_FALSE(OpenDialog("MessageBoxDialog"));
    EXPECT_EQ(after, 1);
}

TEST_F(ServiceDialogFlow, UnlockAnnouncementsShowTheFirstIdentifierAndCloseToTheirContinuation) {
    struct Case {
        const char* dialog;
        const char* args;
        const char* picture;
        std::string path;
        const char* log;
    };
    // The unit case passes two identifiers joined by a dash: "03-05" must show the card of Unit_03
    // while the log keeps the whole "03-05". The skill case passes one, "02", which gives
    // Skill_02.
    for (const auto& c :
         {Case{"NewUnitUnlockDialog", "03-05", "Unit", "Textures/Characters/Units/Unit_03/Card", "UnitUnlock 03-05"},
          Case{"NewSkillUnlockDialog", "02", "Skill", "Textures/Skills/Skill_02/Skill_02_Card", "SkillUnlock 02"}}) {
        int after = 0;
        GameObject* d = Show(c.dialog, {c.args}, [&] { ++after; });
        auto* picture = Master::GetChildByName(d, c.picture)->GetComponent<engine::ui::Texture>();
        // Ends the test here if the child has no Texture component, before the picture is read
        // through a null pointer.
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->mainTexture(), c.path);
        EXPECT_TRUE(tw.LogContains(c.log));
        Press(d, "CloseButton");
        tw.StepSeconds(0.6);
        EXPECT_FALSE(OpenDialog(c.dialog));
        EXPECT_EQ(after, 1) << c.dialog;
    }
}

// ---- a won level: the rating prompt and the analytics record ----

struct RatingCase {
    // The count before the battle. The win itself adds one, and the prompt goes by the count after
    // it.
    int completedBefore;
    bool rated;
    bool prompts;
};

TEST(WonLevel, TheRatingPromptComesOnEveryFifthCompletedLevelUntilRated) {
    // 4 and 9 become 5 and 10 and prompt; 3 and 5 become 4 and 6, one either side of a multiple of
    // five, and do not. The last case reaches 5 as well, but the player has already rated.
    for (auto c : {RatingCase{4, false, true}, RatingCase{9, false, true}, RatingCase{3, false, false},
                   RatingCase{5, false, false}, RatingCase{4, true, false}}) {
        SCOPED_TRACE(std::to_string(c.completedBefore) + (c.rated ? " rated" : ""));
        // Level 1 replayed (cleared before), so the result goes straight to the rating check.
        battletest::Battle b(1, 1, 1, [&](game::LevelDataController&) {
            // Set in the battle's setup callback, so the count and the flag are in place before
            // the level is won.
            Master::Stats->SetTimesLevelComplete(c.completedBefore);
            Master::Stats->isClickedRating = c.rated;
        });
        battletest::Outcome o = b.Play({{130, "01", 1, 1}, {300, "01", 2, 1}});
        ASSERT_TRUE(o.finished && o.victory);
        // A replay of a cleared level counts as a completed one too.
        EXPECT_EQ(Master::Stats->TimesLevelComplete(), c.completedBefore + 1);
        bool prompted = false;
        // Stops at whichever comes first, the prompt or clickable result buttons. `prompted` keeps
        // its value once set, so a win without a prompt ends the wait through the buttons.
        b.tw().StepUntil(
            [&] {
                prompted = prompted || OpenDialog("RatingDialog");
                return prompted || b.Result()->canClick();
            },
            10 * 60);
        EXPECT_EQ(prompted, c.prompts);
        if (!prompted) continue;
        // The prompt came first, so the result must still be holding its buttons back.
        EXPECT_FALSE(b.Result()->canClick()) << "the buttons wait for the prompt";
        b.tw().StepSeconds(0.5);
        // Calls the handler directly: the pointer path is covered by the settings and rating tests
        // above.
        OpenDialog("RatingDialog")->GetComponent<game::RatingDialog>()->YesButton_OnClick();
        ASSERT_TRUE(b.tw().StepUntil([&] { return b.Result()->canClick(); }, 5 * 60))
            << "the buttons come after the prompt";
        EXPECT_TRUE(Master::Stats->isClickedRating);
    }
}

TEST(WonLevel, TheAnalyticsRecordHoldsOneSessionAroundALevelStartedAndWon) {
    // As the runner's --scene Play: the start-up step runs, then the battle plays.
    battletest::Battle b(1, 1, -1, [](game::LevelDataController&) {
        game::SetDirectSceneRequested(true);
        engine::GameObject::Create("GameStarter")->AddComponent<game::GameStarter>();
    });
    // Waits for the three lines of a session start, at most 60 frames, because the start-up does
    // its work over the frames after its object is created.
    ASSERT_TRUE(b.tw().StepUntil([] { return engine::analytics::RecordedLines().size() >= 3; }, 60))
        << "the start-up started a session";
    // A copy, so lines recorded later do not change what is compared as the start.
    const std::vector<std::string> atStart = engine::analytics::RecordedLines();
    const framework::GameConfigDefine* config = framework::GameConfigTable::gameConfig();
    ASSERT_NE(config, nullptr);
    // The expected line below is built from the same id, so an empty one would match itself; this
    // check rules that out.
    ASSERT_FALSE(config->talkingDataId.empty());
    // A line is the call's name and its values, separated by tabs. The vectors are compared whole,
    // so an extra line or another order fails too.
    const std::vector<std::string> session{
        "backgroundSessionEnabled\ttrue",
        "sessionStarted\t" + config->talkingDataId + "\t" + framework::AppConfig::Inst()->ChannelName(),
        "onLogin\t" + engine::Application::deviceUniqueIdentifier(),
    };
    EXPECT_EQ(atStart, session) << "one session, started by the start-up";

    battletest::Outcome o = b.Play({{130, "01", 1, 1}, {300, "01", 2, 1}});
    ASSERT_TRUE(o.finished && o.victory);
    b.tw().StepUntil(
        [&] {
            // Called again at each check, so announcements that open one after another are closed
            // in turn until the result's buttons can be clicked.
            game::testing::CloseAnnouncements();
            return b.Result()->canClick();
        },
        20 * 60);
    EXPECT_EQ(engine::analytics::RecordedLines(), session) << "the battle sends no events of its own";

    // A second Init (another start-up in the same run) starts no second session.
    framework::QezAnalyst::Inst()->Init();
    EXPECT_EQ(engine::analytics::RecordedLines(), session);

    // The app closes: the session ends, once.
    b.tw().world().SendApplicationQuit();
    b.tw().world().Clear();
    std::vector<std::string> closed = session;
    closed.push_back("sessionEnded");
    EXPECT_EQ(engine::analytics::RecordedLines(), closed);
}

}  // namespace
}  // namespace menutest
