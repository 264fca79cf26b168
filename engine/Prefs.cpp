/*
 * Keeps typed preference values in one in-memory map and moves them to and from a JSON file. Every
 * getter, setter and delete first makes sure that the map belongs to the current data folder,
 * reading that folder's file if it doesn't. Setters and deletes change only the map, and the disk
 * sees them when Save writes the whole map out. A file that can't be read as a JSON object is
 * renamed out of the way, and if that fails, saving is refused until a later reload.
 */
#include "engine/Prefs.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <unistd.h>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine {
namespace {
using Value = std::variant<int, float, std::string>;
struct PrefsState {
    bool loaded = false;
    std::filesystem::path folder;
    std::map<std::string, Value> values;
    bool saveBlocked = false;  // an unreadable file could not be moved aside: never overwrite it
};
// Built on first use, so it is ready even for a caller that runs during static initialisation.
PrefsState& P() {
    static PrefsState s;
    return s;
}

// Compares folders as well as the flag: when the data folder changes, the next access loads the
// new folder's file, and unsaved values of the former one are dropped.
void EnsureLoaded() {
    auto& p = P();
    if (p.loaded && p.folder == Application::persistentDataPath()) return;
    Prefs::Reload();
}

// One write may take fewer bytes than asked: of 5000 bytes it may take 4096, and the next round
// then asks for the remaining 904 from offset 4096.
bool WriteAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// Moves an unreadable preference file out of the way before anything can overwrite it:
// "prefs.json" becomes "prefs.json.damaged-YYYYMMDD-HHMMSS" (with "-2", "-3", ... when that name
// is taken). Returns the new path, or an empty one when the rename failed.
std::filesystem::path KeepAside(const std::filesystem::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = file.string() + ".damaged-" + stamp;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path target = n == 1 ? base : base + "-" + std::to_string(n);
        // A POSIX rename silently replaces an existing target, so a taken name must be skipped or
        // an earlier kept file would be lost.
        if (std::filesystem::exists(target, ec)) continue;
        std::filesystem::rename(file, target, ec);
        return ec ? std::filesystem::path{} : target;
    }
    return {};
}
}  // namespace

std::filesystem::path Prefs::FilePath() { return Application::persistentDataPath() / "prefs.json"; }

void Prefs::Reload() {
    auto& p = P();
    p.values.clear();
    // Set before the file is read, so a missing or unreadable file also counts as loaded and isn't
    // tried again on every access.
    p.loaded = true;
    p.saveBlocked = false;
    p.folder = Application::persistentDataPath();
    const auto file = FilePath();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    // The `false` makes bad JSON come back as a discarded value instead of an exception. A file
    // that can't be opened gives null, so one is_object() check catches both.
    auto json = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!json.is_object()) {
        // The values in it are the player's: keep the file instead of letting the next Save
        // overwrite it, and go on with defaults.
        auto kept = KeepAside(file);
        if (!kept.empty()) {
            Log::Warning("preference file unreadable, kept aside as " + kept.string() + "; starting with defaults");
        } else {
            Log::Error("preference file unreadable and cannot be kept aside, starting with defaults: " + file.string());
            p.saveBlocked = true;
        }
        return;
    }
    for (auto& [key, entry] : json.items()) {
        // An entry of another shape is skipped by itself; the rest still load.
        if (!entry.is_object() || !entry.contains("t") || !entry.contains("v")) continue;
        const auto& t = entry["t"];
        const auto& v = entry["v"];
        if (t == "i" && v.is_number_integer()) p.values[key] = v.get<int>();
        else if (t == "f" && v.is_number()) p.values[key] = v.get<float>();
        else if (t == "s" && v.is_string()) p.values[key] = v.get<std::string>();
    }
}

// The stored type must match, with no conversion: after SetFloat("a", 2), GetInt("a", 5) returns
// 5. The other getters work alike.
int Prefs::GetInt(const std::string& key, int def) {
    EnsureLoaded();
    auto it = P().values.find(key);
    if (it == P().values.end()) return def;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return def;
}
float Prefs::GetFloat(const std::string& key, float def) {
    EnsureLoaded();
    auto it = P().values.find(key);
    if (it == P().values.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    EnsureLoaded();
    auto it = P().values.find(key);
    if (it == P().values.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}
void Prefs::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    P().values[key] = value;
}
void Prefs::SetFloat(const std::string& key, float value) {
    EnsureLoaded();
    P().values[key] = value;
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    P().values[key] = value;
}
bool Prefs::HasKey(const std::string& key) {
    EnsureLoaded();
    return P().values.count(key) > 0;
}
void Prefs::DeleteKey(const std::string& key) {
    EnsureLoaded();
    P().values.erase(key);
}
void Prefs::DeleteAll() {
    EnsureLoaded();
    P().values.clear();
}

bool Prefs::Save() {
    EnsureLoaded();
    if (P().saveBlocked) {
        Log::Error("preferences not saved: the unreadable file " + FilePath().string() + " is kept as it is");
        return false;
    }
    nlohmann::json json = nlohmann::json::object();
    for (auto& [key, value] : P().values) {
        // The tag keeps the type across a reload, where a bare number could be either an int or a
        // float.
        if (auto* i = std::get_if<int>(&value)) json[key] = {{"t", "i"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&value)) json[key] = {{"t", "f"}, {"v", *f}};
        else json[key] = {{"t", "s"}, {"v", std::get<std::string>(value)}};
    }
    // Bytes that are not UTF-8 are written as U+FFFD rather than failing the whole store.
    std::string text = json.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto target = FilePath();
    auto temp = target;
    // The temporary file sits beside the target, so the rename stays within one folder.
    temp += ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("cannot write preferences: " + temp.string());
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // close() comes first in the condition so that the descriptor is released even after a failed
    // write.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        Log::Error("cannot write preferences: " + target.string());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
