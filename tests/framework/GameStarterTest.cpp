/*
 * Drives the start component through its start-up in a stepped test world and checks the order of
 * its steps, their frames, the log switch and what follows a failure. RecordingStarter notes each
 * step as it is entered, then runs the test's replacement or, for the three task steps, the base
 * step. The fixture lends its call list to that class through a static pointer and gathers log
 * lines through a sink, both stamped with the frame, so calls and messages can be compared. Tests
 * that loop over cases use a new world for each one and must clear both records before creating
 * the starter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "framework/core/AppConfig.h"
#include "framework/core/GameConfigTable.h"
#include "framework/core/LanguageConfigTable.h"
#include "framework/core/QezGameStarter.h"
#include "tests/framework/CoreTestSupport.h"
#include "tests/framework/FrameworkProcessState.h"

namespace {

using engine::GameObject;
using engine::Task;
using engine::testing::TestWorld;

// Both values are sampled on entry to the step. The logOn of "start" therefore tells whether the
// log switch had already been applied when StartGame was called.
struct Call {
    std::string step;
    std::int64_t frame;
    bool logOn;
};

// A start component that records its steps; each step can be replaced by a test.
class RecordingStarter : public framework::QezGameStarter {
public:
    // Static, so that a starter made by AddComponent finds the list without being handed it. Note
    // does not check for null: steps may run only between the fixture's SetUp and TearDown.
    static inline std::vector<Call>* calls = nullptr;
    // An empty function leaves the base step in place. A test may assign these after AddComponent,
    // because the sequence first waits 0.1 s and loads the tables before it asks for a step.
    std::function<Task<void>()> engineStep, logicStep, gameLogicStep;
    std::function<void()> startGame;

protected:
    // A plain function that returns a task, not a coroutine itself, so the note is taken at the
    // call, whatever the returned task does later.
    Task<void> OnInitEngineModule() override {
        Note("engine");
        return engineStep ? engineStep() : QezGameStarter::OnInitEngineModule();
    }
    Task<void> OnInitLogicModule() override {
        Note("logic");
        return logicStep ? logicStep() : QezGameStarter::OnInitLogicModule();
    }
    Task<void> OnStartGameLogic() override {
        Note("gameLogic");
        return gameLogicStep ? gameLogicStep() : QezGameStarter::OnStartGameLogic();
    }
    // Has no fallback to the base version: without a replacement it only records the call.
    void StartGame() override {
        Note("start");
        if (startGame) startGame();
    }

private:
    static void Note(const std::string& step) {
        calls->push_back({step, engine::Time::frameCount(), engine::Log::Enabled()});
    }
};

class GameStarterTest : public ::testing::Test {
protected:
    // Declared before the worlds and tables, so it is constructed first and destroyed last: the
    // kept configuration is forgotten before this test's world exists and again after it has gone.
    framework_testing::FrameworkProcessStateGuard processState_;

    void SetUp() override {
        RecordingStarter::calls = &calls;
        // Gathers the lines of the worlds that single cases create as well as those of tw. The
        // lambda holds the fixture's address, so TearDown has to remove the sink before the
        // fixture goes.
        sink = engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
            lines.push_back({line, engine::Time::frameCount(), level == engine::LogLevel::Error});
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        RecordingStarter::calls = nullptr;
    }

    RecordingStarter* MakeStarter() { return GameObject::Create("Starter")->AddComponent<RecordingStarter>(); }
    // Runs two seconds, far beyond the 0.1 s delay and every step.
    void RunStartUp() { tw.StepSeconds(2); }

    // Gives the first call of that step, or nothing when it was not reached. Tests assert that
    // there is a value before reading it wherever the step might be absent.
    std::optional<Call> CallOf(const std::string& step) const {
        for (auto& c : calls)
            if (c.step == step) return c;
        return std::nullopt;
    }
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.step);
        return out;
    }
    struct Line {
        std::string text;
        std::int64_t frame;
        bool error;
    };
    // Matches part of a line, because error lines carry a prefix such as "unhandled error in task:
    // " before the message. IndexOf compares whole lines instead.
    std::optional<Line> LineOf(const std::string& text) const {
        for (auto& l : lines)
            if (l.text.find(text) != std::string::npos) return l;
        return std::nullopt;
    }
    int IndexOf(const std::string& text) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<int>(i);
        return -1;
    }
    // Also proves that all four messages are there. A missing one has index -1: with the first at
    // 0 and the second missing, 0 < -1 fails.
    void ExpectFourMessagesInOrder() const {
        int a = IndexOf("初始化表"), b = IndexOf("初始化EngineModule"), c = IndexOf("初始化LogicModule"),
            d = IndexOf("初始化 StartGameLogic");
        EXPECT_GE(a, 0);
        EXPECT_LT(a, b);
        EXPECT_LT(b, c);
        EXPECT_LT(c, d);
    }

    TestWorld tw;
    coretest::OwnTables tables;
    std::vector<Call> calls;
    std::vector<Line> lines;
    int sink = 0;
};

TEST_F(GameStarterTest, CreationSetsTheAppUpAndWaitsATenthOfASecondOfGameTime) {
    // Values that differ from the expected 60 and -1, so that the checks below can pass only if
    // creating the starter sets them.
    engine::Application::SetTargetFrameRate(-1);
    engine::Application::SetSleepTimeout(0);
    RecordingStarter* starter = MakeStarter();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::Application::sleepTimeout(), -1);
    EXPECT_TRUE(starter->gameObject()->persistent());

    tw.world().SetTimeScale(0.5f);  // 0.1 s of game time is 12 frames of 1/60 s
    // Eleven frames make 11 * 0.5 / 60 = 0.092 s of game time, just short of the delay. A wait in
    // unscaled time would have ended by the sixth frame.
    tw.Step(11);
    EXPECT_FALSE(LineOf("初始化表"));
    tw.Step(1);
    ASSERT_TRUE(LineOf("初始化表"));
    EXPECT_EQ(LineOf("初始化表")->frame, 12);
}

TEST_F(GameStarterTest, ShippedAndroidStartUpRunsEveryStepInOrderAndSwitchesTheLogOff) {
    MakeStarter();
    RunStartUp();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"engine", "logic", "gameLogic", "start"}));
    ExpectFourMessagesInOrder();
    int tablesLine = IndexOf("Table LanguageConfig Loaded!");
    EXPECT_LT(IndexOf("初始化表"), IndexOf("Table GameConfig Loaded!"));
    EXPECT_LT(IndexOf("Table GameConfig Loaded!"), tablesLine);
    EXPECT_LT(tablesLine, IndexOf("初始化EngineModule"));

    // The channel "GooglePlay" is not a development channel: off before StartGame, off after.
    EXPECT_FALSE(CallOf("start")->logOn);
    EXPECT_FALSE(engine::Log::Enabled());
    ASSERT_NE(framework::AppConfig::Inst(), nullptr);
    EXPECT_EQ(framework::LanguageConfigTable::Inst()->GetLan(1001), "确定");
    EXPECT_NE(framework::GameConfigTable::gameConfig(), nullptr);

    // Once per run.
    tw.StepSeconds(3);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(GameStarterTest, LogSwitchFollowsTheChannel) {
    struct Case {
        const char* platform;
        // The comparison is exact in its letter case: "Development" keeps the log on while
        // "development" switches it off.
        const char* channel;  // nullptr: the editor's development defaults
        bool logOn;
    } cases[] = {
        {"Editor", nullptr, true},
        {"Android", "Development", true},
        {"Android", "iOSDevelopment", true},
        {"Android", "development", false},
        {"Android", "IOSDEVELOPMENT", false},
        {"Android", "iOS", false},
        {"iOS", "iOSDevelopment", true},
        {"iOS", "iOS", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " / " + (c.channel ? c.channel : "defaults"));
        TestWorld world;  // a fresh run for each case
        coretest::OwnAssets assets(world, c.platform);
        // For Android and "Development" this stores AndroidAppConfig.json holding
        // {"ChannelName":"Development"}. With a null channel nothing is stored.
        if (c.channel)
            assets.Put(std::string(c.platform) + "AppConfig.json",
                       std::string(R"({"ChannelName":")") + c.channel + "\"}");
        // Comes after the case's assets are in place and before the starter exists. Otherwise the
        // configuration loaded by the previous case would be kept and its channel tested again.
        framework_testing::ResetFrameworkProcessState();
        calls.clear();
        lines.clear();
        GameObject::Create("Starter")->AddComponent<RecordingStarter>();
        world.StepSeconds(1);
        ASSERT_TRUE(CallOf("start"));
        EXPECT_EQ(CallOf("start")->logOn, c.logOn);
        EXPECT_EQ(engine::Log::Enabled(), c.logOn);
        ExpectFourMessagesInOrder();  // written before the switch, in every channel
        // The next case expects to record the start-up messages again, so the log must be on when
        // it begins.
        engine::Log::SetEnabled(true);
    }
}

TEST_F(GameStarterTest, StepsThatCompleteAtOnceRunInTheTableLoadFrame) {
    struct Case {
        const char* name;
        bool engineWaitsAFrame;
        // When the engine step waits one frame, the three steps after it all move by that one
        // frame, since none of them waits itself.
        std::int64_t startGameDelay;  // frames after the table load
    } cases[] = {{"immediate steps", false, 0}, {"engine step waits a frame", true, 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        framework_testing::ResetFrameworkProcessState();
        calls.clear();
        lines.clear();
        auto* starter = GameObject::Create("Starter")->AddComponent<RecordingStarter>();
        if (c.engineWaitsAFrame) starter->engineStep = []() -> Task<void> { co_await engine::NextFrame{}; };
        world.StepSeconds(1);
        auto loaded = LineOf("Table LanguageConfig Loaded!");
        ASSERT_TRUE(loaded);
        ASSERT_EQ(calls.size(), 4u);
        // The same in both cases, as the step is noted on entry, before its own wait begins.
        EXPECT_EQ(CallOf("engine")->frame, loaded->frame);
        EXPECT_EQ(CallOf("logic")->frame, loaded->frame + c.startGameDelay);
        EXPECT_EQ(CallOf("gameLogic")->frame, loaded->frame + c.startGameDelay);
        EXPECT_EQ(CallOf("start")->frame, loaded->frame + c.startGameDelay);
        engine::Log::SetEnabled(true);
    }
}

TEST_F(GameStarterTest, MissingAppConfigurationFailsBeforeStartGame) {
    coretest::OwnAssets assets(tw, "Android");  // no AndroidAppConfig in it
    MakeStarter();
    RunStartUp();
    ExpectFourMessagesInOrder();
    // The missing configuration stops nothing until the three task steps have run; the error then
    // ends the task before StartGame.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"engine", "logic", "gameLogic"}));
    auto error = LineOf("no app configuration");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->error);
    EXPECT_NE(error->text.find("unhandled error"), std::string::npos);
    EXPECT_TRUE(engine::Log::Enabled());  // the switch is not applied
}

TEST_F(GameStarterTest, FailingTableLoadEndsStartUpBeforeTheSubclassSteps) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* error;
    } cases[] = {
        {"missing table", [this] { tables.UseBuilt(false); }, "Table GameConfig: no asset at ConfigBytes/GameConfig"},
        {"truncated table",
         [this] {
             auto bytes = coretest::OwnTables::Built("LanguageConfig");
             // Half of a valid table: the asset is found, so the failure comes from reading it and
             // not from looking it up.
             bytes.resize(bytes.size() / 2);
             tables.Put("LanguageConfig", bytes);
         },
         "Table LanguageConfig: ConfigBytes/LanguageConfig is damaged"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        // Must come before the damage: it undoes the UseBuilt(false) of the case before, so that
        // each case has only its own fault.
        tables.UseBuilt(true);
        c.damage();
        calls.clear();
        lines.clear();
        GameObject::Create("Starter")->AddComponent<RecordingStarter>();
        world.StepSeconds(2);
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(LineOf("初始化表"));
        EXPECT_FALSE(LineOf("初始化EngineModule"));
        // Holds in both cases: either GameConfig fails first and the language table is not
        // reached, or the language table itself fails.
        EXPECT_FALSE(LineOf("Table LanguageConfig Loaded!"));
        auto error = LineOf(std::string("unhandled error in task: ") + c.error);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->error);
        EXPECT_TRUE(engine::Log::Enabled());
    }
}

TEST_F(GameStarterTest, AnErrorInAStepEndsTheSequenceThere) {
    struct Case {
        const char* name;
        std::function<void(RecordingStarter*)> arrange;
        // The failing step is itself in the list, because it is noted before its replacement runs.
        std::vector<std::string> steps;
    } cases[] = {
        {"engine step throws at once",
         [](RecordingStarter* s) { s->engineStep = []() -> Task<void> { throw std::runtime_error("step failed"); }; },
         {"engine"}},
        {"logic step fails a frame later",
         [](RecordingStarter* s) {
             // A coroutine, so its exception is kept in the task and surfaces when that is
             // awaited. The engine case's lambda has no co_await and throws out of the call
             // itself. Both must end the sequence alike.
             s->logicStep = []() -> Task<void> {
                 co_await engine::NextFrame{};
                 throw std::runtime_error("step failed");
             };
         },
         {"engine", "logic"}},
        {"StartGame throws",
         [](RecordingStarter* s) { s->startGame = [] { throw std::runtime_error("step failed"); }; },
         {"engine", "logic", "gameLogic", "start"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        coretest::OwnAssets assets(world, "Editor");  // development channel: the log stays on
        framework_testing::ResetFrameworkProcessState();
        calls.clear();
        lines.clear();
        c.arrange(GameObject::Create("Starter")->AddComponent<RecordingStarter>());
        world.StepSeconds(2);
        EXPECT_EQ(Steps(), c.steps);
        // Exactly one report: the error is neither swallowed nor logged again on its way out of
        // the nested tasks.
        EXPECT_EQ(world.LogCount("unhandled error in task: step failed"), 1);
    }
}

TEST_F(GameStarterTest, DestroyedStarterEndsTheSequenceQuietly) {
    RecordingStarter* starter = MakeStarter();
    starter->engineStep = []() -> Task<void> { co_await engine::WaitForSeconds{0.5}; };
    // Stops in the frame in which the engine step is entered, so the starter is destroyed while
    // its 0.5 s wait is still pending.
    tw.StepUntil([&] { return CallOf("engine").has_value(); });
    GameObject::Destroy(starter->gameObject());
    // Well past the end of that wait: a sequence that had survived its object would have gone on
    // to the logic step by now.
    tw.StepSeconds(2);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"engine"}));
    EXPECT_FALSE(LineOf("初始化LogicModule"));
    // Ending through destruction is no failure, so no error line may appear at all.
    for (auto& l : lines) EXPECT_FALSE(l.error) << l.text;
}

}  // namespace
