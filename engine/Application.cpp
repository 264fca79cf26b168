/*
 * Keeps the application's process-wide state in one object behind S(), and the lock on the data
 * folder in a second one behind Lock(). Configure fills both in a fixed order (folders, lock,
 * settings, platform, device identifier), because later steps use what earlier ones set up. The
 * settings map is part of the same state, so Reset empties it along with everything else. Nothing
 * here takes a mutex, so calls from several threads must be ordered by the callers.
 */
#include "engine/Application.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Log.h"

extern char** environ;

namespace engine {
namespace {
struct AppState {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::filesystem::path assets;
    std::filesystem::path data;
    std::string deviceId;
    int targetFrameRate = -1;
    int sleepTimeout = -2;
    bool openUrls = true;
    bool quit = false;
    std::vector<std::string> urls;
    std::vector<pid_t> openers;  // xdg-open children not yet reaped
    std::map<std::string, std::string> settings;
    std::optional<std::string> startupFailure;
};
// The data folder's lock: held from Configure to Reset (or the end of the process).
struct FolderLock {
    // -1 means no lock is held; Release then only clears the folder.
    int fd = -1;
    std::filesystem::path folder;
    void Release() {
        if (fd >= 0) ::close(fd);  // closing the descriptor ends the flock
        fd = -1;
        folder.clear();
    }
};
FolderLock& Lock() {
    static FolderLock lock;
    return lock;
}

// A second Configure on the same folder keeps the lock it has. Paths are compared as written, so
// another spelling of the same folder goes through release and relock. The release has to come
// first: flock belongs to the opened file, so a second open in this process would conflict with
// the first.
void LockDataFolder(const std::filesystem::path& folder) {
    auto& lock = Lock();
    if (lock.fd >= 0 && lock.folder == folder) return;
    lock.Release();
    const auto file = folder / Application::kDataLockFile;
    // O_CLOEXEC keeps the descriptor out of the xdg-open children; an inherited copy would hold
    // the flock after the game has ended.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DataFolderError("cannot open the lock of the data folder " + folder.string() + ": " +
                              std::strerror(errno));
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
    // process to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            throw DataFolderError("another copy of the game is running on the data folder " + folder.string());
        throw DataFolderError("cannot lock the data folder " + folder.string() + ": " + std::strerror(err));
    }
    // Stored only once the flock is held, so after a throw Lock() is left empty.
    lock.fd = fd;
    lock.folder = folder;
}
AppState& S() {
    static AppState s;
    return s;
}

std::filesystem::path DefaultDataFolder() {
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "ferrowick";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/ferrowick";
    return std::filesystem::temp_directory_path() / "ferrowick";
}

// `required` decides only whether a missing file is worth a warning. The settings are written
// after the whole text has parsed, so a refused file changes none of them.
void ReadSettingsFile(const std::filesystem::path& file, bool required) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (required) Log::Warning("settings file not found: " + file.string());
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    nlohmann::json json;
    // Messages name the problem and the place but never quote the text: it holds secrets.
    try {
        json_text::CheckNesting(text);
        json = nlohmann::json::parse(text);
    } catch (const json_text::Error& e) {
        Log::Error("settings file " + file.string() + " is refused: " + e.what());
        return;
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("settings file " + file.string() + ": " + json_text::DescribeParseError(text, e.byte, e.what()));
        return;
    } catch (const nlohmann::json::out_of_range&) {
        Log::Error("settings file " + file.string() + " is refused: a number is too large");
        return;
    } catch (const nlohmann::json::exception&) {
        // Handlers are tried in order, so this base class has to stay after parse_error and
        // out_of_range, which derive from it.
        Log::Error("settings file " + file.string() + " is refused: it cannot be read as JSON");
        return;
    }
    if (!json.is_object()) {
        Log::Error("settings file is not a JSON object but " + std::string(json.type_name()) + ": " + file.string());
        return;
    }
    for (auto& [k, v] : json.items()) {
        // Strings are stored without their quotes, other values as compact JSON text: true becomes
        // "true", [1, 2] becomes "[1,2]". A null is skipped, so in the data folder's file it
        // leaves the shipped value in place.
        if (v.is_string()) S().settings[k] = v.get<std::string>();
        else if (!v.is_null()) S().settings[k] = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

// 32 digits of 4 bits each give 128 random bits. The length must match the check in Configure, or
// a new identifier would be made at each start.
std::string MakeDeviceId() {
    std::random_device rd;
    std::string id;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
    return id;
}

// An empty name gives Android silently, an unknown one with a warning. OSXEditor is not reachable
// by name, only through SetPlatform.
RuntimePlatform ParsePlatform(const std::string& name) {
    if (name == "iOS" || name == "IPhonePlayer") return RuntimePlatform::IPhonePlayer;
    if (name == "Editor") return RuntimePlatform::WindowsEditor;
    if (name == "Linux") return RuntimePlatform::LinuxPlayer;
    if (!name.empty() && name != "Android") Log::Warning("unknown platform '" + name + "', using Android");
    return RuntimePlatform::Android;
}
}  // namespace

void Application::Configure(const ApplicationOptions& o) {
    auto& s = S();
    s.assets = o.assetsFolder;
    s.data = o.dataFolder.empty() ? DefaultDataFolder() : o.dataFolder;
    s.openUrls = o.openUrls;
    s.quit = false;
    s.urls.clear();
    s.startupFailure.reset();
    std::error_code ec;
    // The error code overload does not throw; a folder that could not be made shows up in the next
    // step, as a DataFolderError when its lock file cannot be opened.
    std::filesystem::create_directories(s.data, ec);
    LockDataFolder(s.data);
    // Needs both folders set, and must come before the platform, which may be taken from the
    // "Platform" setting.
    Settings::Load();
    std::string platform = o.platform.empty() ? Settings::Find("Platform").value_or("Android") : o.platform;
    s.platform = ParsePlatform(platform);

    auto idFile = s.data / "device_id";
    std::ifstream in(idFile);
    std::string id;
    // A missing file or a first line of any other length leads to a new identifier, which replaces
    // the file. The folder lock is already held, so two copies of the game cannot both create one.
    if (in && std::getline(in, id) && id.size() == 32) {
        s.deviceId = id;
    } else {
        s.deviceId = MakeDeviceId();
        std::ofstream out(idFile, std::ios::trunc);
        out << s.deviceId << "\n";
    }
}

void Application::Reset() {
    // Assigns into the same object, so references handed out earlier by the accessors stay valid
    // but now show the defaults.
    S() = AppState{};
    Lock().Release();
}

void Application::ReportStartupFailure(const std::string& what) {
    // The first report wins: after "A" and then "B", startupFailure() is still "A".
    if (!S().startupFailure) S().startupFailure = what;
}
const std::optional<std::string>& Application::startupFailure() { return S().startupFailure; }

RuntimePlatform Application::platform() { return S().platform; }
bool Application::isEditor() {
    return S().platform == RuntimePlatform::WindowsEditor || S().platform == RuntimePlatform::OSXEditor;
}
void Application::SetPlatform(RuntimePlatform p) { S().platform = p; }
std::string Application::PlatformName() {
    switch (S().platform) {
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "iOS";
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::OSXEditor: return "Editor";
        case RuntimePlatform::LinuxPlayer: return "Linux";
    }
    return "Android";
}
const std::filesystem::path& Application::assetsFolder() { return S().assets; }
const std::filesystem::path& Application::persistentDataPath() { return S().data; }
const std::string& Application::deviceUniqueIdentifier() { return S().deviceId; }
int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
int Application::sleepTimeout() { return S().sleepTimeout; }
void Application::SetSleepTimeout(int v) { S().sleepTimeout = v; }

bool Application::OpenURL(const std::string& url) {
    bool allowed = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("mailto:", 0) == 0;
    if (!allowed) {
        Log::Warning("refused to open a link that is not http(s) or mailto");
        return false;
    }
    // Recorded before anything is started, so the link is listed even when openUrls is false or
    // xdg-open fails to start.
    S().urls.push_back(url);
    if (!S().openUrls) return true;
    // Reap the openers of earlier links that have finished.
    auto& openers = S().openers;
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once reaped and -1 when there is
    // no such child; the last two leave the list. Without this, finished openers would stay as
    // zombies.
    openers.erase(
        std::remove_if(openers.begin(), openers.end(), [](pid_t p) { return ::waitpid(p, nullptr, WNOHANG) != 0; }),
        openers.end());
    // xdg-open gets the link as one argument; no shell is involved.
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Returns an error number rather than setting errno. Success means that the process was
    // started, not that a page was shown.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("could not start xdg-open");
        return false;
    }
    openers.push_back(pid);
    return true;
}
const std::vector<std::string>& Application::openedUrls() { return S().urls; }

void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }
void Application::ClearQuit() { S().quit = false; }

// The data folder's file is read second, so its keys overwrite the shipped ones. Values put in by
// Set are lost here.
void Settings::Load() {
    S().settings.clear();
    if (!S().assets.empty()) ReadSettingsFile(S().assets / "Settings.json", true);
    if (!S().data.empty()) ReadSettingsFile(S().data / "settings.json", false);
}
std::optional<std::string> Settings::Find(const std::string& key) {
    auto it = S().settings.find(key);
    if (it == S().settings.end()) return std::nullopt;
    return it->second;
}
// Warns only for an absent key; a key stored with an empty value returns it silently. Callers for
// whom absence is normal use Find.
std::string Settings::Get(const std::string& key) {
    if (auto v = Find(key)) return *v;
    Log::Warning("setting '" + key + "' is not set");
    return {};
}
void Settings::Set(const std::string& key, const std::string& value) { S().settings[key] = value; }
void Settings::Clear() { S().settings.clear(); }

}  // namespace engine
