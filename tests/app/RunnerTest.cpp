// The headless runner: scripts and whole runs of the start-up.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Runner.h"
#include "engine/Log.h"
#include "engine/testing/Harness.h"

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

TEST(Runner, HeadlessRunGoesThroughStartUpAndExitsZero) {
    engine::testing::TempFolder data;
    std::vector<std::string> lines;
    int sink = engine::Log::AddSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    engine::Log::SetEchoToStderr(false);
    app::RunOptions o;
    o.headless = true;
    o.frames = 120;
    o.seeded = true;
    o.seed = 3;
    o.dataFolder = data.path();
    o.platform = "Editor";  // the development channel keeps the log on to the hand-over
    EXPECT_EQ(app::Run(o), 0);
    engine::Log::RemoveSink(sink);
    engine::Log::SetEchoToStderr(true);
    engine::Log::SetEnabled(true);
    auto has = [&](const std::string& s) {
        for (auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Table LanguageConfig Loaded!"));
    EXPECT_TRUE(has("StartGame"));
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
