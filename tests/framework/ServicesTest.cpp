// The rewarded-advert service, its agents over the SDK stand-ins, and the analytics recorder.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <vector>

#include "engine/AdSdk.h"
#include "engine/AnalyticsSdk.h"
#include "engine/Application.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Controls.h"
#include "framework/core/AppConfig.h"
#include "framework/core/GameConfigTable.h"
#include "framework/core/QezGameConfigTables.h"
#include "framework/core/QezLocalSave.h"
#include "framework/services/QezAD.h"
#include "framework/services/QezAnalyst.h"
#include "framework/services/ToponAgent.h"
#include "framework/services/UnityAdsAgent.h"
#include "tests/framework/FrameworkProcessState.h"

namespace {

using framework::ADPlayData;
using framework::EnAdShowResult;
using framework::QezAD;
using ShowOutcome = engine::ads::ShowOutcome;

// The world is a member, so it exists before SetUp and is torn down only after TearDown. The
// process state is reset on both sides of each test, so the service, its agent and the daily
// record start afresh.
class AdvertTest : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;

    void SetUp() override {
        engine::Settings::Set("AdSdkFace", "fake");
        framework_testing::ResetFrameworkProcessState();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may read the
        // tables without checking them again.
        auto t = framework::QezGameConfigTables::InitTables();
        ASSERT_TRUE(t.IsCompleted());
        // A channel on which adverts are really shown. The development channels answer true
        // without showing one, and the analytics test expects this name in its session line.
        framework::AppConfig::Inst()->SetChannelName("GooglePlay");
    }
    void TearDown() override { framework_testing::ResetFrameworkProcessState(); }

    // The service with its agent initialised and its first advert loaded.
    QezAD* ReadyService() {
        QezAD* ad = QezAD::Inst();
        // The agent is looked up again on every check rather than kept. A timeout is recorded as a
        // failure, but the service is still returned.
        EXPECT_TRUE(tw.StepUntil([&] { return Agent()->isReady; }, 10));
        return ad;
    }
    // The cast is unchecked: it relies on the Unity slot holding a UnityAdsAgent. Looking it up
    // through Inst() on each call also follows a service that was replaced during a test.
    framework::UnityAdsAgent* Agent() {
        return static_cast<framework::UnityAdsAgent*>(QezAD::Inst()->Agent(framework::EnAdType::Unity));
    }

    // One request; the answer once it came (nothing while the show still runs).
    std::optional<bool> Request(QezAD* ad, int frames = 5) {
        // Three results stay apart: true for paid, false for refused, and empty when no answer
        // came within `frames`.
        std::optional<bool> answer;
        ad->ShowRewardedAd([&](bool r) { answer = r; });
        tw.StepUntil([&] { return answer.has_value(); }, frames);
        return answer;
    }
    // Reads the saved record, not the service's copy in memory. A missing record comes back as a
    // default one with count 0, so a 0 here does not prove that something was saved.
    static ADPlayData Stored() {
        auto d = framework::QezLocalSave::Load<ADPlayData>(ADPlayData::kSaveKey);
        return d ? *d : ADPlayData{};
    }
    static ADPlayData Today(int count) {
        std::time_t now = std::time(nullptr);
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1. The date is
        // the local one.
        std::tm t{};
        localtime_r(&now, &t);
        return ADPlayData{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, count};
    }
};

// Each way the fake SDK can answer a show, through the service: what the caller is told, and
// what the daily record counts.
TEST_F(AdvertTest, ShowOutcomesPayCountAndFallThrough) {
    // The first four fields script the SDK, the last three are what the row expects. `loads` gives
    // the load results in order, and `failureLines` covers both log lines checked at the end.
    struct Case {
        const char* name;
        std::optional<bool> initOk;
        std::vector<bool> loads;
        ShowOutcome show;
        bool paid;
        int counted;
        bool failureLines;
    };
    // The count records adverts played, not rewards: a skipped one counts 1 though it pays
    // nothing, a failed show counts 0. The last two rows script a Completed show that must not be
    // reached, so their false can only come from the advert not being ready.
    const Case cases[] = {
        {"watched", true, {true}, ShowOutcome::Completed, true, 1, false},
        {"skipped", true, {true}, ShowOutcome::Skipped, false, 1, false},
        {"show failed", true, {true, true}, ShowOutcome::Failed, false, 0, true},
        {"never loaded", true, {false, false, false}, ShowOutcome::Completed, false, 0, true},
        {"init failed", false, {}, ShowOutcome::Completed, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a world of its own, with face, tables and channel set again. No record may
        // carry over: the third row expects 0 after two rows that counted 1 each.
        engine::testing::TestWorld w;
        engine::Settings::Set("AdSdkFace", "fake");
        ASSERT_TRUE(framework::QezGameConfigTables::InitTables().IsCompleted());
        framework::AppConfig::Inst()->SetChannelName("GooglePlay");
        // The script has to be filled in before Inst() makes the service, because the
        // initialisation and the first load already draw on it.
        auto& script = engine::ads::Script();
        script.initOk = c.initOk;
        script.loads.assign(c.loads.begin(), c.loads.end());
        // Loads beyond the row's own list fail, so a row has no more adverts than it names.
        script.loadOk = false;
        script.show = c.show;
        QezAD* ad = QezAD::Inst();
        w.Step(3);
        std::optional<bool> answer;
        // Counted separately because a second answer with the same value would not show in
        // `answer`.
        int calls = 0;
        ad->ShowRewardedAd([&](bool r) {
            answer = r;
            ++calls;
        });
        w.Step(6);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.paid);
        EXPECT_EQ(calls, 1);
        // The saved record and the service's copy in memory must agree.
        EXPECT_EQ(Stored().count, c.counted);
        EXPECT_EQ(ad->adPlayData().count, c.counted);
        // The next advertiser is None, so a Unity failure ends the request instead of passing it
        // on.
        EXPECT_EQ(w.LogContains("Unity 广告展示失败, 使用下一个广告商 None"), c.failureLines);
        EXPECT_EQ(w.LogContains("找不到下一个广告商，直接返回失败, 无法展示广告"), c.failureLines);
    }
}

TEST_F(AdvertTest, DevelopmentChannelsPayAtOnceAndTouchNothing) {
    for (const char* channel : {"Development", "iOSDevelopment"}) {
        framework::AppConfig::Inst()->SetChannelName(channel);
        QezAD* ad = ReadyService();
        // The agent still gets ready on these channels, so the show calls are compared with a
        // baseline taken after that.
        int calls = engine::ads::Script().showCalls;
        bool paid = false;
        ad->ShowRewardedAd([&](bool r) { paid = r; });
        EXPECT_TRUE(paid);  // in the same call
        EXPECT_TRUE(tw.LogContains("调试模式"));
        EXPECT_EQ(engine::ads::Script().showCalls, calls);
        // Checks for the record itself, since Stored() would give count 0 for a missing one too.
        EXPECT_FALSE(framework::QezLocalSave::Load<ADPlayData>(ADPlayData::kSaveKey));
        ad->ShowRewardedAd(nullptr);  // a null callback is fine
    }
}

TEST_F(AdvertTest, ListenerCallsNeverArriveInsideTheCall) {
    QezAD* ad = ReadyService();
    // `inside` is true while ShowRewardedAd runs and is lowered right after it returns, so an
    // answer given within the call trips the check in the callback.
    bool inside = true, answered = false;
    ad->ShowRewardedAd([&](bool) {
        answered = true;
        EXPECT_FALSE(inside);
    });
    inside = false;
    EXPECT_FALSE(answered);
    tw.Step(1);
    EXPECT_FALSE(answered);  // started on this frame, ends on the next
    tw.Step(2);
    EXPECT_TRUE(answered);
    // A failing show answers false only on a later frame as well.
    tw.StepUntil([&] { return Agent()->isReady; }, 10);
    // Set only after the next advert has loaded: a request to an unready agent answers in the same
    // call and would fail the `inside` check.
    engine::ads::Script().show = ShowOutcome::Failed;
    std::optional<bool> r;
    inside = true;
    ad->ShowRewardedAd([&](bool v) {
        r = v;
        EXPECT_FALSE(inside);
    });
    inside = false;
    EXPECT_FALSE(r);
    tw.Step(3);
    EXPECT_EQ(r, std::optional<bool>(false));
}

TEST_F(AdvertTest, ARequestWhileLoadingAnswersFalseAtOnce) {
    QezAD* ad = ReadyService();
    engine::ads::Script().show = ShowOutcome::Completed;
    EXPECT_EQ(Request(ad), std::optional<bool>(true));
    // Request() stops stepping as soon as the answer arrives, which leaves the agent between two
    // adverts.
    ASSERT_FALSE(Agent()->isReady);  // the next one is loading
    std::optional<bool> r;
    // No frame passes between the request and the check, unlike a show that fails, which answers
    // on a later frame.
    ad->ShowRewardedAd([&](bool v) { r = v; });
    EXPECT_EQ(r, std::optional<bool>(false));
}

// Failed loads wait 1 s, 2 s, 3 s of game time before the next; a success resets the wait.
TEST_F(AdvertTest, ReloadWaitsGrowAfterFailuresAndRunInGameTime) {
    auto& script = engine::ads::Script();
    // Loads 1 to 3 fail and raise the delay to 1, 2 and 3; load 4 succeeds and sets it to 0; load
    // 5 fails and starts again at 1. Load 6 is past the list and succeeds through loadOk.
    script.loads = {false, false, false, true, false};
    script.loadOk = true;
    QezAD::Inst();
    tw.Step(3);  // init, first load failed
    EXPECT_EQ(script.loadCalls, 1);
    EXPECT_FLOAT_EQ(Agent()->loadRetryDelay, 1);
    // The wait from each failure to the next load, in game seconds.
    auto waitAfterFailure = [&](float delay) {
        // The delays are small whole numbers, which a float holds exactly, so == is sound here.
        EXPECT_TRUE(tw.StepUntil([&] { return Agent()->loadRetryDelay == delay; }, 600));
        double t0 = tw.world().time();
        int before = script.loadCalls;
        EXPECT_TRUE(tw.StepUntil([&] { return script.loadCalls > before; }, 600));
        return tw.world().time() - t0;
    };
    // The tolerance takes up the frames between a failure and the reading of the clock. The third
    // round ends with the load that succeeds.
    for (float expectWait : {1.0f, 2.0f, 3.0f})
        EXPECT_NEAR(waitAfterFailure(expectWait), expectWait, 0.05) << expectWait;
    tw.Step(2);
    EXPECT_TRUE(Agent()->isReady);
    EXPECT_FLOAT_EQ(Agent()->loadRetryDelay, 0);
    // After a success the next failure waits 1 s again; a frozen game clock holds it.
    EXPECT_EQ(Request(QezAD::Inst()), std::optional<bool>(true));
    tw.Step(2);
    EXPECT_FLOAT_EQ(Agent()->loadRetryDelay, 1);
    int before = script.loadCalls;
    // Three seconds pass with the clock frozen, three times the wait, and no load may start.
    tw.world().SetTimeScale(0);
    tw.StepSeconds(3);
    EXPECT_EQ(script.loadCalls, before);
    tw.world().SetTimeScale(1);
    // A little more than the whole wait of 1 s. The load it releases succeeds, so exactly one is
    // added.
    tw.StepSeconds(1.1);
    EXPECT_EQ(script.loadCalls, before + 1);
}

TEST_F(AdvertTest, DailyCountResetsOnANewDayAndSurvivesARestart) {
    // Saved before the service exists, because it takes the record over when it is created.
    framework::QezLocalSave::Save(ADPlayData::kSaveKey, ADPlayData{2001, 2, 3, 7});
    QezAD* ad = ReadyService();
    // Loading an old record leaves its count alone. Only the next counted advert starts the new
    // day, so 7 becomes 1 and not 8.
    EXPECT_EQ(ad->adPlayData().count, 7);
    EXPECT_FALSE(ad->adPlayData().IsToday());
    EXPECT_EQ(Request(ad), std::optional<bool>(true));
    ADPlayData today = Today(1);
    EXPECT_EQ(Stored().count, 1);
    EXPECT_EQ(Stored().day, today.day);
    EXPECT_EQ(Stored().year, today.year);
    tw.StepUntil([&] { return Agent()->isReady; }, 10);
    EXPECT_EQ(Request(ad), std::optional<bool>(true));
    EXPECT_EQ(Stored().count, 2);
    // A restart (a fresh service) reads the saved record back.
    engine::Object::Destroy(ad->gameObject());
    // The destroyed service needs a frame to go; after that Inst() makes a new one, and `ad` must
    // not be used any more.
    tw.Step(1);
    EXPECT_EQ(QezAD::Inst()->adPlayData().count, 2);
    EXPECT_TRUE(QezAD::Inst()->adPlayData().IsToday());
}

TEST(ADPlayDataTest, DailyCounters) {
    engine::testing::TestWorld tw;
    ADPlayData never;
    EXPECT_FALSE(never.IsToday());
    // Ten less the adverts played today. It is not held at zero: after twelve it gives -2.
    EXPECT_EQ(never.GetTodayShouldPlayADCount(), 10);
    EXPECT_EQ(never.GetTodayPlayedAdCount(), 0);
    ADPlayData d = never;
    for (int i = 1; i <= 12; ++i) {
        d.OnADPlayEnd();
        // False up to the ninth advert, true from the tenth on.
        EXPECT_EQ(d.OnFreeMode(), i >= 10) << i;
    }
    EXPECT_EQ(d.GetTodayPlayedAdCount(), 12);
    EXPECT_EQ(d.GetTodayShouldPlayADCount(), -2);
}

// The mediation agent: a show starts a frame after ShowAd; only a load failure reports Failed.
TEST_F(AdvertTest, MediationAgentRewardsAndReportsOnlyLoadFailures) {
    auto* agent = tw.world()
                      .Instancing([] { return engine::GameObject::Create("Agent"); })
                      ->AddComponent<framework::ToponAgent>();
    // The agent is used directly, without the service, so the handler sees the raw results and no
    // daily count is involved.
    agent->Init(framework::ToponData{"app", "key", "placement"});
    tw.Step(2);
    std::vector<EnAdShowResult> results;
    ASSERT_TRUE(agent->ShowAd([&](EnAdShowResult r) { results.push_back(r); }));
    tw.Step(5);
    EXPECT_EQ(results, std::vector<EnAdShowResult>{EnAdShowResult::Complete});
    EXPECT_TRUE(tw.LogContains("Topon 穿山甲 Developer onRewardedVideoAdPlayClosed------isReward:True"));
    // Skipped: nothing reaches the handler; the next load fails and reports to the last request.
    tw.Step(2);
    engine::ads::Script().show = ShowOutcome::Skipped;
    ASSERT_TRUE(agent->ShowAd([&](EnAdShowResult r) { results.push_back(r); }));
    // Changed after ShowAd accepted the request, so it hits the load that follows the show. The
    // Failed below comes from that load, through the handler kept from the skipped request.
    engine::ads::Script().loadOk = false;
    tw.Step(5);
    EXPECT_EQ(results, (std::vector<EnAdShowResult>{EnAdShowResult::Complete, EnAdShowResult::Failed}));
    // With no advert loaded ShowAd refuses by returning false, here even without a handler.
    EXPECT_FALSE(agent->ShowAd(nullptr));
    EXPECT_TRUE(tw.LogContains("穿山甲广告未准备好"));
}

TEST_F(AdvertTest, TheOverlayCountsDownAndItsCloseButtonSkips) {
    // Replaces the face chosen in SetUp, and must come before ReadyService() creates the service.
    engine::Settings::Set("AdSdkFace", "overlay");
    engine::Settings::Set("AdOverlaySeconds", "2");
    QezAD* ad = ReadyService();
    std::optional<bool> r;
    ad->ShowRewardedAd([&](bool v) { r = v; });
    tw.Step(1);
    ASSERT_TRUE(engine::ads::ActiveOverlay());
    // One frame and one second are short of the 2 s countdown; the 1.2 s that follow go past it.
    tw.StepSeconds(1);
    EXPECT_FALSE(r);
    tw.StepSeconds(1.2);
    EXPECT_EQ(r, std::optional<bool>(true));
    tw.Step(1);
    EXPECT_FALSE(engine::ads::ActiveOverlay());
    // Closed early: skipped, counted, not paid.
    tw.StepUntil([&] { return Agent()->isReady; }, 10);
    r.reset();
    ad->ShowRewardedAd([&](bool v) { r = v; });
    tw.Step(2);
    auto* close = engine::ads::ActiveOverlay()->transform()->Find("CloseButton");
    ASSERT_TRUE(close);
    close->gameObject()->GetComponent<engine::ui::Button>()->Click();
    tw.Step(2);
    EXPECT_EQ(r, std::optional<bool>(false));
    // The watched and the skipped advert count one each.
    EXPECT_EQ(Stored().count, 2);
}

// Analytics: one session per run with the table's app id, the channel and the per-install id.
TEST_F(AdvertTest, AnalyticsRecordsOneSessionAndItsEnd) {
    auto* analyst = framework::QezAnalyst::Inst();
    analyst->Init();
    analyst->Init();                   // no second session
    analyst->TrackEvent("level_won");  // the game sends no events of its own
    auto lines = engine::analytics::RecordedLines();
    const std::string& appId = framework::GameConfigTable::gameConfig()->talkingDataId;
    ASSERT_FALSE(appId.empty());
    // The whole list is compared, so a line added by the second Init or by TrackEvent would fail
    // here.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"backgroundSessionEnabled\ttrue", "sessionStarted\t" + appId + "\tGooglePlay",
                                        "onLogin\t" + engine::Application::deviceUniqueIdentifier()}));
    engine::Object::Destroy(analyst->gameObject());
    tw.Step(1);
    EXPECT_EQ(engine::analytics::RecordedLines().back(), "sessionEnded");
}

TEST_F(AdvertTest, AnalyticsWithoutAnAppIdStaysOff) {
    auto* analyst = static_cast<framework::TalkingDataAnalyst*>(framework::QezAnalyst::Inst());
    analyst->OnInit(framework::TalkingDataModuleData("", "GooglePlay"));
    EXPECT_FALSE(analyst->inited);
    // Destroying an analyst that was never inited must not write the sessionEnded line either.
    engine::Object::Destroy(analyst->gameObject());
    tw.Step(1);
    EXPECT_TRUE(engine::analytics::RecordedLines().empty());
}

}  // namespace
