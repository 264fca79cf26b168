// Preference store, resource paths and settings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"

using engine::Prefs;
using engine::testing::TestWorld;

namespace {
engine::ApplicationOptions OptionsFor(const std::filesystem::path& dataFolder, bool openUrls = false) {
    engine::ApplicationOptions o;
    o.assetsFolder = FERROWICK_ASSETS_DIR;
    o.dataFolder = dataFolder;
    o.openUrls = openUrls;
    return o;
}
}  // namespace

TEST(Prefs, TypedValuesSurviveARestart) {
    TestWorld t;
    Prefs::SetInt("Gem", 12);
    Prefs::SetFloat("Volume", 0.25f);
    Prefs::SetString("Name", "玩家一号");
    Prefs::SetInt("Gone", 1);
    Prefs::DeleteKey("Gone");
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("Unsaved", 5);
    t.ReloadPrefs();
    EXPECT_EQ(Prefs::GetInt("Gem"), 12);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("Name"), "玩家一号");
    EXPECT_FALSE(Prefs::HasKey("Gone"));
    EXPECT_FALSE(Prefs::HasKey("Unsaved"));
    // A value read as another type gives the default.
    EXPECT_EQ(Prefs::GetInt("Name", -1), -1);
    EXPECT_EQ(Prefs::GetString("Gem", "x"), "x");
}

TEST(Prefs, InterruptedWriteLeavesThePreviousFileWhole) {
    TestWorld t;
    Prefs::SetInt("Star", 7);
    ASSERT_TRUE(Prefs::Save());
    // A write that died half-way leaves only a partial temporary file behind.
    auto temp = Prefs::FilePath();
    temp += ".tmp";
    std::ofstream(temp) << "{\"Star\": {\"t\":\"i\",\"v\":";
    t.ReloadPrefs();
    EXPECT_EQ(Prefs::GetInt("Star"), 7);
    Prefs::SetInt("Star", 8);
    ASSERT_TRUE(Prefs::Save());
    t.ReloadPrefs();
    EXPECT_EQ(Prefs::GetInt("Star"), 8);
}

TEST(Prefs, SaveAfterAnInterruptedWriteThatLeftALongerTempFileReadsBackWhole) {
    TestWorld t;
    Prefs::SetInt("Star", 7);
    ASSERT_TRUE(Prefs::Save());
    const auto saved = std::filesystem::file_size(Prefs::FilePath());
    // A dead write left a temporary file far longer than what the next save writes.
    auto temp = Prefs::FilePath();
    temp += ".tmp";
    std::ofstream(temp) << "{\"Star\": {\"t\":\"i\",\"v\":9}, \"Padding\": \"" << std::string(4096, 'x') << "\"";
    ASSERT_GT(std::filesystem::file_size(temp), saved + 1000);
    Prefs::SetInt("Star", 8);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_LT(std::filesystem::file_size(Prefs::FilePath()), saved + 100);  // nothing of the old tail
    t.ReloadPrefs();
    EXPECT_EQ(Prefs::GetInt("Star"), 8);
    EXPECT_FALSE(Prefs::HasKey("Padding"));
    EXPECT_FALSE(t.LogContains("preferences"));
}

// A text that is not valid UTF-8 (bytes cut from a longer text, say) does not stop the store
// from being saved: the broken bytes are written as U+FFFD and every other value is kept.
TEST(Prefs, TextWithBrokenUtf8StillSaves) {
    TestWorld t;
    Prefs::SetInt("Coins", 5);
    Prefs::SetString("Name", "ab\xE7\x8E");  // the first two bytes of a three-byte character
    EXPECT_TRUE(Prefs::Save());
    t.ReloadPrefs();
    EXPECT_EQ(Prefs::GetInt("Coins"), 5);
    EXPECT_EQ(Prefs::GetString("Name"), "ab\xEF\xBF\xBD");
}

// A damaged file is moved aside before anything is written, so the wallet values in it can
// still be recovered by hand; the game goes on with defaults.
TEST(Prefs, DamagedFileIsKeptAsideAndTheGameGoesOnWithDefaults) {
    TestWorld t;
    const std::string damaged = "{\"Gem\": {\"t\":\"i\",\"v\":1234}, \"Star\": {\"t\":\"i\",";  // cut short
    std::ofstream(Prefs::FilePath()) << damaged;
    t.ReloadPrefs();
    EXPECT_FALSE(Prefs::HasKey("Star"));
    EXPECT_EQ(Prefs::GetInt("Gem"), 0);
    EXPECT_TRUE(t.LogContains("preference file unreadable, kept aside as"));
    Prefs::SetInt("Gem", 5);
    ASSERT_TRUE(Prefs::Save());
    std::vector<std::filesystem::path> kept;
    for (auto& e : std::filesystem::directory_iterator(t.dataFolder()))
        if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0]);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, damaged);
    t.ReloadPrefs();
    EXPECT_EQ(Prefs::GetInt("Gem"), 5);
    // A second damaged file in the same second gets a name of its own.
    std::ofstream(Prefs::FilePath()) << "not json";
    t.ReloadPrefs();
    std::ofstream(Prefs::FilePath()) << "[]";
    t.ReloadPrefs();
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(t.dataFolder()))
        count += e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0;
    EXPECT_EQ(count, 3);
}

TEST(Resources, PathsThatLeaveTheAssetsAreRefused) {
    TestWorld t;
    struct Case {
        const char* path;
        bool valid;
    };
    for (auto c : {Case{"Data/BadWords", true}, Case{"a/b/c", true}, Case{"..", false}, Case{"Data/../x", false},
                   Case{"Data/..", false}, Case{"/etc/passwd", false}, Case{"Data\\x", false}, Case{"", false},
                   Case{"Data/..hidden", true}}) {
        EXPECT_EQ(engine::Resources::IsValidPath(c.path), c.valid) << c.path;
    }
    EXPECT_FALSE(engine::Resources::LoadText("../CMakeLists").has_value());
    EXPECT_TRUE(t.LogContains("refused resource path"));
    EXPECT_TRUE(engine::Resources::LoadText("Settings").has_value());
    EXPECT_FALSE(engine::Resources::LoadText("NoSuchFile").has_value());
}

TEST(Application, DeviceIdentifierIsMadeOnceAndKept) {
    engine::testing::TempFolder data;
    engine::ApplicationOptions o = OptionsFor(data.path());
    engine::Application::Configure(o);
    std::string first = engine::Application::deviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    engine::Application::Configure(o);
    EXPECT_EQ(engine::Application::deviceUniqueIdentifier(), first);
    engine::testing::TempFolder other;
    o.dataFolder = other.path();
    engine::Application::Configure(o);
    EXPECT_NE(engine::Application::deviceUniqueIdentifier(), first);
}

TEST(Application, PlatformAndSettings) {
    TestWorld t;
    EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::Android);
    EXPECT_EQ(engine::Settings::Get("SavePassword").size(), 10u);
    EXPECT_EQ(engine::Settings::Get("NoSuchSetting"), "");
    EXPECT_TRUE(t.LogContains("setting 'NoSuchSetting' is not set"));
    // A settings.json in the data folder overrides single keys.
    std::ofstream(t.dataFolder() / "settings.json") << R"({"ConnectionTestUrl": "https://127.0.0.1/"})";
    engine::Settings::Load();
    EXPECT_EQ(engine::Settings::Get("ConnectionTestUrl"), "https://127.0.0.1/");
    EXPECT_EQ(engine::Settings::Get("SavePassword").size(), 10u);
}

// A bad settings.json in the data folder is a clean error that says what is wrong and where,
// never quotes the file (it holds secrets), and leaves the shipped settings in force.
TEST(Application, BadSettingsFileNamesTheErrorAndThePlace) {
    TestWorld t;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"syntax error",
         "{\n  \"SavePassword\": \"secretpass\",\n  \"CustomKey\" \"x\"\n}",
         {"syntax error at line 3, column 17", "parsing object separator"}},
        {"cut short", "{\"SavePassword\": \"secretpass", {"syntax error at line 1, column", "missing closing quote"}},
        {"not an object", "[1, 2]", {"is not a JSON object but array"}},
        {"nested 100,000 deep",
         "{\"SavePassword\": \"secretpass\", \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         {"is refused: nested deeper than 64 levels at line 1, column"}},
        {"a number too large",
         "{\"SavePassword\": \"secretpass\", \"x\": 1e400}",
         {"is refused: a number is too large"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.ClearLog();
        std::ofstream(t.dataFolder() / "settings.json", std::ios::trunc) << c.text;
        engine::Settings::Load();
        for (const auto& line : c.logged)
            EXPECT_TRUE(t.LogContains(line)) << line << "\n" << (t.logLines().empty() ? "" : t.logLines().back());
        EXPECT_TRUE(t.LogContains((t.dataFolder() / "settings.json").string()));
        EXPECT_FALSE(t.LogContains("secretpass"));
        EXPECT_FALSE(t.LogContains("not a JSON object") && c.name != std::string("not an object"));
        EXPECT_EQ(engine::Settings::Get("SavePassword"), "tandelwisp");
    }
    // Nesting within the bound is read as before.
    std::ofstream(t.dataFolder() / "settings.json", std::ios::trunc) << R"({"Hosts": {"a": [1, {"b": 2}]}})";
    engine::Settings::Load();
    EXPECT_EQ(engine::Settings::Get("Hosts"), R"({"a":[1,{"b":2}]})");
}

// The data folder is locked for the whole run: a second copy on it cannot start, another
// folder can, and the lock ends with the first copy.
TEST(Application, DataFolderIsLockedForTheWholeRun) {
    engine::testing::TempFolder data;
    engine::ApplicationOptions o = OptionsFor(data.path());
    engine::Application::Configure(o);
    engine::Application::Configure(o);  // the same run may configure its own folder again
    const auto lockFile = data.path() / engine::Application::kDataLockFile;
    pid_t child = ::fork();
    if (child == 0) {
        // A second copy of the game on the same folder (what this process inherited is dropped
        // first: a new process has no share in the first copy's lock).
        engine::Application::Reset();
        try {
            engine::Application::Configure(o);
            ::_exit(0);
        } catch (const engine::DataFolderError& e) {
            ::_exit(std::string(e.what()).find("another copy of the game is running") != std::string::npos ? 7 : 8);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    // Once the first copy lets go, the folder is free.
    engine::testing::TempFolder other;
    o.dataFolder = other.path();
    engine::Application::Configure(o);
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    engine::Application::Reset();
}

TEST(Application, OpenUrlTakesOnlyWebLinks) {
    TestWorld t;
    EXPECT_TRUE(engine::Application::OpenURL("https://example.com/privacy"));
    EXPECT_FALSE(engine::Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(engine::Application::OpenURL("-x; rm -rf /"));
    ASSERT_EQ(engine::Application::openedUrls().size(), 1u);
    EXPECT_EQ(engine::Application::openedUrls()[0], "https://example.com/privacy");
}

TEST(Application, OpenedLinksLeaveNoFinishedOpenerBehind) {
    // A stand-in xdg-open on PATH that exits at once.
    engine::testing::TempFolder bin;
    auto fake = bin.path() / "xdg-open";
    std::ofstream(fake) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.path().string() + ":" + oldPath).c_str(), 1);
    engine::testing::TempFolder data;
    engine::ApplicationOptions o = OptionsFor(data.path(), true);
    engine::Application::Configure(o);
    auto zombies = [] {
        int n = 0;
        for (auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string pid, comm, state, ppid;
            if (stat >> pid >> comm >> state >> ppid && state == "Z" && ppid == std::to_string(::getpid())) ++n;
        }
        return n;
    };
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(engine::Application::OpenURL("https://example.com/" + std::to_string(i)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Each link reaps the finished openers of the earlier ones: at most the last is left.
    EXPECT_LE(zombies(), 1);
    ::setenv("PATH", oldPath.c_str(), 1);
}

// Sprite hints beside a sprite: the nine-slice border and pivot, with defaults for anything the
// sidecar leaves out and for a damaged sidecar (which is reported).
TEST(Resources, SpriteHintsFromTheSidecar) {
    TestWorld t;
    engine::testing::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "Hints");
    struct Case {
        const char* name;
        const char* json;  // nullptr: no sidecar
        engine::SpriteMeta want;
        bool logsError;
    };
    const Case cases[] = {
        {"Frame", R"({"left": 40, "right": 41, "top": 96, "bottom": 38})", {40, 41, 96, 38, 0.5f, 0.5f}, false},
        {"Pivot", R"({"pivot": {"x": 0.5, "y": 0}})", {0, 0, 0, 0, 0.5f, 0.0f}, false},
        {"None", nullptr, {}, false},
        {"NotJson", "{left: 4", {}, true},
        {"Negative", R"({"left": -4, "right": 4})", {}, true},
        {"Fraction", R"({"top": 2.5})", {}, true},
        {"BadPivot", R"({"left": 4, "pivot": [0, 1]})", {}, true},
    };
    for (const auto& c : cases) {
        if (c.json) std::ofstream(folder.path() / "Hints" / (std::string(c.name) + ".9.json")) << c.json;
    }
    engine::Resources::AddSearchFolder(folder.path());
    for (const auto& c : cases) {
        int errors = 0;
        int sink = engine::Log::AddSink([&](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error &&
                m.find(std::string("Hints/") + c.name + ".9.json") != std::string::npos)
                ++errors;
        });
        auto m = engine::Resources::LoadSpriteMeta(std::string("Hints/") + c.name);
        engine::Log::RemoveSink(sink);
        EXPECT_EQ(m.left, c.want.left) << c.name;
        EXPECT_EQ(m.right, c.want.right) << c.name;
        EXPECT_EQ(m.top, c.want.top) << c.name;
        EXPECT_EQ(m.bottom, c.want.bottom) << c.name;
        EXPECT_FLOAT_EQ(m.pivotX, c.want.pivotX) << c.name;
        EXPECT_FLOAT_EQ(m.pivotY, c.want.pivotY) << c.name;
        EXPECT_EQ(m.HasBorder(), c.want.HasBorder()) << c.name;
        EXPECT_EQ(errors > 0, c.logsError) << c.name;
    }
    // The shipped dialog frame carries its border.
    EXPECT_TRUE(engine::Resources::LoadSpriteMeta("Textures/UI/Common/Dialog_Frame").HasBorder());
}
