// The headless runner: scripts and whole runs of the start-up.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Runner.h"
#include "engine/Log.h"
#include "engine/testing/Harness.h"
#include "game/shell/Scenes.h"

TEST(Script, ParsesStepsAndRejectsBadLines) {
    auto steps = app::ParseScript("# start\n10 tap 640 360\n\n12 down 1 2 # press\n13 up 1 2\n20 back\n30 screenshot a.png\n40 quit\n50 dialog MessageBoxDialog 你好 2\n");
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[6].path, "MessageBoxDialog");
    EXPECT_EQ(steps[6].args, (std::vector<std::string>{"你好", "2"}));
    EXPECT_EQ(steps[0].frame, 10);
    EXPECT_EQ(steps[0].command, "tap");
    EXPECT_FLOAT_EQ(steps[0].x, 640);
    EXPECT_EQ(steps[4].path, "a.png");
    struct Bad {
        const char* text;
        const char* message;
    };
    for (auto b : {Bad{"x tap 1 2", "line 1: expected a frame number"}, Bad{"5", "line 1: missing command"},
                   Bad{"\n5 tap 1", "line 2: expected x y"}, Bad{"5 jump", "unknown command 'jump'"},
                   Bad{"0 back", "frames count from 1"}, Bad{"5 screenshot", "expected a file"}, Bad{"5 dialog", "expected a dialog name"}}) {
        try {
            app::ParseScript(b.text);
            ADD_FAILURE() << "accepted: " << b.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

namespace {
// The log lines of the runs made while it lives (a run may switch the log off: it is on again
// afterwards).
struct CapturedLog {
    std::vector<std::string> lines;
    int sink = engine::Log::AddSink([this](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    CapturedLog() { engine::Log::SetEchoToStderr(false); }
    ~CapturedLog() {
        engine::Log::RemoveSink(sink);
        engine::Log::SetEchoToStderr(true);
        engine::Log::SetEnabled(true);
    }
    int Count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l.find(s) != std::string::npos;
        return n;
    }
};
}  // namespace

TEST(Runner, HeadlessRunGoesThroughStartUpAndExitsZero) {
    engine::testing::TempFolder data;
    CapturedLog log;
    app::RunOptions o;
    o.headless = true;
    o.frames = 120;
    o.seeded = true;
    o.seed = 3;
    o.dataFolder = data.path();
    o.platform = "Editor";  // the development channel keeps the log on to the hand-over
    EXPECT_EQ(app::Run(o), 0);
    EXPECT_GT(log.Count("Table LanguageConfig Loaded!"), 0);
    EXPECT_GT(log.Count("StartGame"), 0);
}

TEST(Runner, HeadlessScreenshotWritesAPicture) {
    engine::testing::TempFolder data;
    app::RunOptions o;
    o.headless = true;
    o.frames = 10;
    o.dataFolder = data.path();
    o.screenshot = (data.path() / "shot.png").string();
    std::ofstream(data.path() / "s.txt") << "5 screenshot " << (data.path() / "mid.png").string() << "\n";
    o.scriptFile = (data.path() / "s.txt").string();
    EXPECT_EQ(app::Run(o), 0);
    engine::Log::SetEnabled(true);
    EXPECT_GT(std::filesystem::file_size(data.path() / "shot.png"), 1000u);
    EXPECT_GT(std::filesystem::file_size(data.path() / "mid.png"), 1000u);
}

TEST(Runner, ScriptedDialogOpensAndAnUnknownOneFailsTheRun) {
    engine::testing::TempFolder data;
    app::RunOptions o;
    o.headless = true;
    o.frames = 60;
    o.dataFolder = data.path();
    std::ofstream(data.path() / "ok.txt") << "10 dialog RunnerNote 你好\n50 tap 640 250\n";
    o.scriptFile = (data.path() / "ok.txt").string();
    EXPECT_EQ(app::Run(o), 0);
    std::ofstream(data.path() / "bad.txt") << "10 dialog NoSuchDialog\n";
    o.scriptFile = (data.path() / "bad.txt").string();
    EXPECT_EQ(app::Run(o), 1);
    engine::Log::SetEnabled(true);
}

TEST(Script, DragBecomesAPressAStraightLineOfMovesAndARelease) {
    auto steps = app::ParseScript("10 drag 100 200 400 200 3\n11 back\n");
    // The drag's steps come first, in frame order; the later line follows.
    ASSERT_EQ(steps.size(), 5u);
    struct Want {
        std::int64_t frame;
        const char* command;
        float x, y;
    };
    const Want want[] = {{10, "down", 100, 200}, {11, "move", 200, 200}, {12, "move", 300, 200}, {13, "up", 400, 200}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(steps[i].frame, want[i].frame) << i;
        EXPECT_EQ(steps[i].command, want[i].command) << i;
        EXPECT_FLOAT_EQ(steps[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(steps[i].y, want[i].y) << i;
    }
    EXPECT_EQ(steps[4].command, "back");
    for (const char* bad : {"5 drag 1 2 3 4", "5 drag 1 2 3 4 0", "5 drag 1 2 x 4 5"}) {
        EXPECT_THROW(app::ParseScript(bad), std::runtime_error) << bad;
    }
}

TEST(Runner, SizeOptionReadsWidthByHeightAndRefusesTheRest) {
    int w = 0, h = 0;
    app::ParseSize("1680x720", w, h);
    EXPECT_EQ(w, 1680);
    EXPECT_EQ(h, 720);
    app::ParseSize("960X720", w, h);
    EXPECT_EQ(w, 960);
    for (const char* bad : {"", "1680", "x720", "1680x", "1680x720x2", "-5x720", "8x720", "99999x720", "16 80x720"})
        EXPECT_THROW(app::ParseSize(bad, w, h), std::runtime_error) << bad;
}

TEST(Runner, SceneAndLevelOptions) {
    engine::testing::TempFolder data;
    CapturedLog log;
    app::RunOptions o;
    o.headless = true;
    o.frames = 240;
    o.dataFolder = data.path();
    o.platform = "Editor";

    // An unknown scene or level is refused before anything runs.
    o.scene = "NoSuchScene";
    EXPECT_EQ(app::Run(o), 2);
    o.scene = "";
    o.level = 0;
    EXPECT_EQ(app::Run(o), 2);
    o.level = 100000;  // beyond the catalogue: found at the hand-over
    EXPECT_EQ(app::Run(o), 2);

    // The scene asked for is loaded once the start-up has handed over: the start scene built
    // again runs its start-up a second time.
    log.lines.clear();
    o.level = 3;
    o.scene = "Start";
    EXPECT_EQ(app::Run(o), 0);
    EXPECT_EQ(game::RequestedLevel(), std::optional<int>(3));
    EXPECT_EQ(log.Count("StartGame: start-up handed over"), 2);

    // Too few frames for the start-up: the scene never loads, and the run says so.
    o.frames = 1;
    EXPECT_EQ(app::Run(o), 1);
    game::SetRequestedLevel(std::nullopt);
}
