#pragma once
// The application: platform, folders, device identifier, frame-rate and screen-sleep settings,
// opening links, quitting, and the settings file.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// The data folder cannot be used: another copy of the game holds it, or it cannot be locked.
class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class RuntimePlatform { Android, IPhonePlayer, WindowsEditor, OSXEditor, LinuxPlayer };

struct ApplicationOptions {
    std::filesystem::path assetsFolder;  // the game's resources ("assets/")
    std::filesystem::path dataFolder;    // persistent data; empty: the XDG data folder
    // "Android", "iOS" or "Editor"; empty: the "Platform" setting, else Android.
    std::string platform;
    bool openUrls = true;  // false in tests and headless runs: URLs are only recorded
};

class Application {
public:
    // Sets up folders, settings and the device identifier. Called once by the runner or harness.
    // Takes an exclusive lock on the data folder (the file kDataLockFile in it) that lasts until
    // Reset, a Configure on another folder, or the end of the process: two copies of the game
    // never write one folder. Throws DataFolderError when another process holds the lock.
    static void Configure(const ApplicationOptions& options);
    static void Reset();
    static constexpr const char* kDataLockFile = ".lock";

    // The first failure of the start-up (a table, configuration or catalogue that cannot be
    // read), naming the file; the runner ends the run with it. Cleared by Configure.
    static void ReportStartupFailure(const std::string& what);
    static const std::optional<std::string>& startupFailure();

    static RuntimePlatform platform();
    static bool isEditor();
    static void SetPlatform(RuntimePlatform p);
    static std::string PlatformName();

    static const std::filesystem::path& assetsFolder();
    static const std::filesystem::path& persistentDataPath();
    // A random identifier created once and kept in the data folder.
    static const std::string& deviceUniqueIdentifier();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int sleepTimeout();  // -1: the screen never sleeps
    static void SetSleepTimeout(int value);

    // Opens a link in the system browser (no shell). Refuses anything but http(s) and mailto.
    static bool OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();

    static void Quit();
    static bool quitRequested();
    static void ClearQuit();
};

// The game's settings (passwords, keys, hosts, links), read by key. Shipped in
// assets/Settings.json; a settings.json in the data folder overrides single keys.
class Settings {
public:
    static void Load();
    static std::optional<std::string> Find(const std::string& key);
    // The value, or an empty text (with a logged warning naming the key, never the value).
    static std::string Get(const std::string& key);
    static void Set(const std::string& key, const std::string& value);  // for tests and tools
    static void Clear();
};

}  // namespace engine
