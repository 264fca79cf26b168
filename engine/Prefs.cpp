#include "engine/Prefs.h"

#include <cstdio>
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
};
PrefsState& P() {
    static PrefsState s;
    return s;
}

void EnsureLoaded() {
    auto& p = P();
    if (p.loaded && p.folder == Application::persistentDataPath()) return;
    Prefs::Reload();
}

bool WriteAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

std::filesystem::path Prefs::FilePath() { return Application::persistentDataPath() / "prefs.json"; }

void Prefs::Reload() {
    auto& p = P();
    p.values.clear();
    p.loaded = true;
    p.folder = Application::persistentDataPath();
    std::ifstream in(FilePath(), std::ios::binary);
    if (!in) return;
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        Log::Error("preference file unreadable, starting empty: " + FilePath().string());
        return;
    }
    for (auto& [key, entry] : json.items()) {
        if (!entry.is_object() || !entry.contains("t") || !entry.contains("v")) continue;
        const auto& t = entry["t"];
        const auto& v = entry["v"];
        if (t == "i" && v.is_number_integer()) p.values[key] = v.get<int>();
        else if (t == "f" && v.is_number()) p.values[key] = v.get<float>();
        else if (t == "s" && v.is_string()) p.values[key] = v.get<std::string>();
    }
}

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
void Prefs::SetInt(const std::string& key, int value) { EnsureLoaded(); P().values[key] = value; }
void Prefs::SetFloat(const std::string& key, float value) { EnsureLoaded(); P().values[key] = value; }
void Prefs::SetString(const std::string& key, const std::string& value) { EnsureLoaded(); P().values[key] = value; }
bool Prefs::HasKey(const std::string& key) { EnsureLoaded(); return P().values.count(key) > 0; }
void Prefs::DeleteKey(const std::string& key) { EnsureLoaded(); P().values.erase(key); }
void Prefs::DeleteAll() { EnsureLoaded(); P().values.clear(); }

bool Prefs::Save() {
    EnsureLoaded();
    nlohmann::json json = nlohmann::json::object();
    for (auto& [key, value] : P().values) {
        if (auto* i = std::get_if<int>(&value)) json[key] = {{"t", "i"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&value)) json[key] = {{"t", "f"}, {"v", *f}};
        else json[key] = {{"t", "s"}, {"v", std::get<std::string>(value)}};
    }
    // Bytes that are not UTF-8 are written as U+FFFD rather than failing the whole store.
    std::string text = json.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto target = FilePath();
    auto temp = target;
    temp += ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("cannot write preferences: " + temp.string());
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        Log::Error("cannot write preferences: " + target.string());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
