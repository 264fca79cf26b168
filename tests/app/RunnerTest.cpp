// The headless runner: scripts and whole runs of the start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

#include "app/Runner.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/testing/Harness.h"
#include "framework/core/AppConfig.h"
#include "game/shell/Scenes.h"
#include "tests/framework/FrameworkProcessState.h"

TEST(Script, ParsesStepsAndRejectsBadLines) {
    auto steps = app::ParseScript(
        "# start\n10 tap 640 360\n\n12 down 1 2 # press\n13 up 1 2\n20 back\n30 screenshot a.png\n40 quit\n50 dialog "
        "MessageBoxDialog 你好 2\n");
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
                   Bad{"0 back", "frames count from 1"}, Bad{"5 screenshot", "expected a file"},
                   Bad{"5 dialog", "expected a dialog name"}}) {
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
    // A battle's result dialog over the menu, where no battle runs, fails its step instead of
    // reading the missing battle.
    std::ofstream(data.path() / "result.txt") << "60 dialog LevelCompleteDialog\n";
    o.scriptFile = (data.path() / "result.txt").string();
    o.frames = 120;
    o.scene = "Menu";
    EXPECT_EQ(app::Run(o), 1);
    engine::Log::SetEnabled(true);
}

namespace {
// A copy of the game's assets that a test may damage.
struct AssetsCopy {
    engine::testing::TempFolder folder;
    AssetsCopy() {
        std::filesystem::copy(FERROWICK_ASSETS_DIR, folder.path(), std::filesystem::copy_options::recursive);
    }
    std::filesystem::path operator/(const std::string& rel) const { return folder.path() / rel; }
};

struct QuietLog {
    QuietLog() { engine::Log::SetEchoToStderr(false); }
    ~QuietLog() {
        engine::Log::SetEchoToStderr(true);
        engine::Log::SetEnabled(true);
    }
};
}  // namespace

// A start-up that cannot read one of its files ends the run with a non-zero status and one line
// that names the file.
TEST(Runner, StartUpFailureExitsNonZeroNamingTheFile) {
    struct Case {
        const char* name;
        std::function<void(const AssetsCopy&)> damage;
        const char* named;
    };
    const Case cases[] = {
        {"missing catalogue", [](const AssetsCopy& a) { std::filesystem::remove(a / "Data/Quests/QuestData.xml"); },
         "Data/Quests/QuestData"},
        {"damaged catalogue",
         [](const AssetsCopy& a) { std::ofstream(a / "Data/Skills/SkillData.xml") << "<SkillDataCollection><Skills>"; },
         "Data/Skills/SkillData"},
        {"damaged table",
         [](const AssetsCopy& a) {
             std::filesystem::create_directories(a / "ConfigBytes");
             std::ofstream(a / "ConfigBytes/GameConfig.bin") << "not a table at all";
         },
         "ConfigBytes/GameConfig"},
        {"missing app configuration", [](const AssetsCopy& a) { std::filesystem::remove(a / "AndroidAppConfig.json"); },
         "AndroidAppConfig"},
        {"damaged app configuration",
         [](const AssetsCopy& a) { std::ofstream(a / "AndroidAppConfig.json") << "{\"ChannelName\": "; },
         "AndroidAppConfig"},
    };
    // A fresh headless run on an assets copy, as a new process would do it; its stderr.
    auto run = [](const AssetsCopy& assets, int& status) {
        engine::testing::TempFolder data;
        app::RunOptions o;
        o.headless = true;
        o.frames = 120;
        o.dataFolder = data.path();
        o.assetsFolder = assets.folder.path();
        o.platform = "Android";
        QuietLog quiet;
        framework_testing::ResetFrameworkProcessState();  // a new process loads them afresh
        testing::internal::CaptureStderr();
        status = app::Run(o);
        return testing::internal::GetCapturedStderr();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AssetsCopy assets;
        c.damage(assets);
        int status = 0;
        std::string err = run(assets, status);
        EXPECT_EQ(status, app::kStartupFailedStatus);
        EXPECT_NE(err.find("ferrowick: start-up failed: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // The undamaged copy still starts.
    AssetsCopy assets;
    int status = -1;
    run(assets, status);
    EXPECT_EQ(status, 0);
}

// A second copy of the game on the same data folder refuses to start, in one line.
TEST(Runner, SecondCopyOnTheSameDataFolderRefusesInOneLine) {
    engine::testing::TempFolder data;
    // The other copy: another open description of the lock file, as another process has.
    int other = ::open((data.path() / engine::Application::kDataLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    app::RunOptions o;
    o.headless = true;
    o.frames = 10;
    o.dataFolder = data.path();
    QuietLog quiet;
    testing::internal::CaptureStderr();
    int status = app::Run(o);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, app::kDataFolderInUseStatus);
    EXPECT_EQ(err, "ferrowick: another copy of the game is running on the data folder " + data.path().string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(data.path() / "device_id"));  // nothing was written
    ::close(other);
    EXPECT_EQ(app::Run(o), 0);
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
    EXPECT_EQ(log.Count("StartGame: start-up handed over"), 2);

    // Too few frames for the start-up: the scene never loads, and the run says so.
    o.frames = 1;
    EXPECT_EQ(app::Run(o), 1);
}
