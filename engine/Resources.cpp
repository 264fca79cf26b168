/*
 * Turns extensionless resource paths into files and reads them, keeps a table of downloaded files
 * that go ahead of the folders, and holds builders for object templates by path. The loaders get
 * their file from Locate, which refuses invalid paths, then tries the downloaded file, then each
 * search folder. Changes to the downloads raise a version number that is also noted per path, so a
 * cache such as the renderer's image sizes can ask what changed since it last looked. State lives
 * in function-local tables, each built on first use, so registration works even during static
 * initialisation.
 */
#include "engine/Resources.h"

#include <fstream>
#include <iterator>
#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine {
namespace {
std::vector<std::filesystem::path>& Folders() {
    static std::vector<std::filesystem::path> f;
    return f;
}
std::map<std::string, std::filesystem::path>& DownloadedFiles() {
    static std::map<std::string, std::filesystem::path> d;
    return d;
}
// The DownloadsVersion at which each path's downloaded file last changed.
std::map<std::string, std::uint32_t>& DownloadChanges() {
    static std::map<std::string, std::uint32_t> c;
    return c;
}
std::map<std::string, Resources::TemplateBuilder>& Templates() {
    static std::map<std::string, Resources::TemplateBuilder> t;
    return t;
}
// The order within a list is the order Locate tries. The empty entry lets text and bytes be asked
// for by full file name, such as "level.json".
const std::vector<std::string>& Extensions(ResourceKind kind) {
    static const std::vector<std::string> text{"", ".txt", ".json", ".xml", ".bytes", ".csv"};
    static const std::vector<std::string> bytes{"", ".bytes", ".bin", ".txt"};
    static const std::vector<std::string> sprite{".png", ".jpg"};
    static const std::vector<std::string> audio{".wav", ".ogg", ".mp3"};
    static const std::vector<std::string> font{".ttf", ".otf", ".ttc"};
    switch (kind) {
        case ResourceKind::Text: return text;
        case ResourceKind::Bytes: return bytes;
        case ResourceKind::Sprite: return sprite;
        case ResourceKind::Audio: return audio;
        case ResourceKind::Font: return font;
    }
    return text;
}
// Whether a downloaded file fits `kind`: by its extension for the typed kinds; text and bytes
// take every file that is not an image, a sound or a font.
bool FitsKind(const std::filesystem::path& file, ResourceKind kind) {
    const std::string ext = file.extension().string();
    // The comparison is case-sensitive, and a file without an extension matches no kind here. A
    // download named "data" therefore serves as text or bytes but never as a sprite.
    auto in = [&](ResourceKind k) {
        const auto& list = Extensions(k);
        return !ext.empty() && std::find(list.begin(), list.end(), ext) != list.end();
    };
    if (kind == ResourceKind::Text || kind == ResourceKind::Bytes)
        return !in(ResourceKind::Sprite) && !in(ResourceKind::Audio) && !in(ResourceKind::Font);
    return in(kind);
}
}  // namespace

bool Resources::IsValidPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Checks each part between slashes: "a/../b" is refused at its second part, while "a..b"
    // passes because only a part that is exactly ".." can climb out of the folder. The <= lets a
    // trailing slash yield one last empty part, after which start passes the size and the loop
    // ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

namespace {
// Where resources are searched, in order: the assets folder, then the extra folders.
std::vector<std::filesystem::path> Roots() {
    std::vector<std::filesystem::path> roots;
    if (!Application::assetsFolder().empty()) roots.push_back(Application::assetsFolder());
    for (auto& f : Folders()) roots.push_back(f);
    return roots;
}
}  // namespace

std::optional<std::filesystem::path> Resources::Locate(const std::string& path, ResourceKind kind) {
    if (!IsValidPath(path)) {
        Log::Error("refused resource path: " + path);
        return std::nullopt;
    }
    // A registered download whose file is gone, or is of another kind, falls through to the
    // folders instead of failing.
    if (auto it = DownloadedFiles().find(path); it != DownloadedFiles().end() && FitsKind(it->second, kind)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(it->second, ec)) return it->second;
    }
    // Folder order outweighs extension order: a .jpg in the first root is found before a .png of
    // the same name in the second.
    for (auto& root : Roots()) {
        for (auto& ext : Extensions(kind)) {
            auto p = root / (path + ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = Locate(path, ResourceKind::Text);
    if (!file) return std::nullopt;
    // Binary mode keeps line endings and byte counts exactly as stored.
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(const std::string& path) {
    auto file = Locate(path, ResourceKind::Bytes);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Resources::Exists(const std::string& path, ResourceKind kind) { return Locate(path, kind).has_value(); }

// Lists one folder level, without downloaded files. Names are sorted within each root, not across
// the whole result.
std::vector<std::string> Resources::LoadAll(const std::string& folder, ResourceKind kind) {
    std::vector<std::string> out;
    if (!IsValidPath(folder)) {
        Log::Error("refused resource path: " + folder);
        return out;
    }
    const auto& exts = Extensions(kind);
    // Shared by all roots, so a name is listed once: "a.png" and "a.jpg", or "a.png" in two roots,
    // give a single entry, which Locate later resolves.
    std::set<std::string> seen;
    for (auto& root : Roots()) {
        std::vector<std::string> names;
        std::error_code ec;
        // A root without this folder sets ec and is skipped, with nothing logged.
        for (std::filesystem::directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const auto ext = it->path().extension().string();
            if (ext.empty() || std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
            names.push_back(it->path().filename().string());
        }
        // Directory iteration has no defined order; sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
        for (auto& name : names) {
            std::string stem = std::filesystem::path(name).stem().string();
            if (seen.insert(stem).second) out.push_back(folder.empty() ? stem : folder + "/" + stem);
        }
    }
    return out;
}

SpriteMeta Resources::LoadSpriteMeta(const std::string& spritePath) {
    SpriteMeta meta;
    if (!IsValidPath(spritePath)) return meta;
    // Locate adds the extension, so ".9" here can reach the ".9.json" file.
    auto text = LoadText(spritePath + ".9");
    if (!text) return meta;
    const std::string file = spritePath + ".9.json";
    // With exceptions off, damaged text gives a discarded value, which is not an object and so is
    // caught by the next check.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        Log::Error("sprite hints " + file + " are not a JSON object; ignored");
        return meta;
    }
    // Filled apart from meta, so one bad entry returns all defaults rather than a half-read set.
    SpriteMeta read;
    const std::pair<const char*, int*> sides[] = {
        {"left", &read.left}, {"right", &read.right}, {"top", &read.top}, {"bottom", &read.bottom}};
    for (auto& [key, slot] : sides) {
        if (!json.contains(key)) continue;
        const auto& v = json[key];
        // The upper limit, 1048576, also guarantees that the value fits the int slot.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1 << 20) {
            Log::Error("sprite hints " + file + ": \"" + key + "\" must be a whole number of pixels >= 0; ignored");
            return meta;
        }
        *slot = v.get<int>();
    }
    if (json.contains("pivot")) {
        const auto& p = json["pivot"];
        // The object test must come first, as value() throws on other types. A missing coordinate
        // reads as null and fails the number test.
        if (!p.is_object() || !p.value("x", nlohmann::json()).is_number() ||
            !p.value("y", nlohmann::json()).is_number()) {
            Log::Error("sprite hints " + file + ": \"pivot\" must be {\"x\": number, \"y\": number}; ignored");
            return meta;
        }
        read.pivotX = p["x"].get<float>();
        read.pivotY = p["y"].get<float>();
    }
    return read;
}

// Entries stay after a download is cleared, so that DownloadsChangedSince still reports the path.
void Resources::NoteDownloadChange(const std::string& path) { DownloadChanges()[path] = ++downloadsVersion_; }
// Registering the same file again counts as a change: an update may have rewritten it.
void Resources::SetDownloaded(const std::string& path, const std::filesystem::path& file) {
    if (!IsValidPath(path)) return;
    DownloadedFiles()[path] = file;
    NoteDownloadChange(path);
}
void Resources::ClearDownloaded(const std::string& path) {
    // Clearing an unknown path leaves the version alone, so caches stay valid.
    if (DownloadedFiles().erase(path) > 0) NoteDownloadChange(path);
}
void Resources::ClearAllDownloaded() {
    // Must run before the table is emptied, since it reads the paths from it.
    for (const auto& [path, file] : DownloadedFiles()) NoteDownloadChange(path);
    DownloadedFiles().clear();
}
// Strictly newer changes only: with "a" changed at 3 and "b" at 5, asking since 3 gives just "b".
// A path changed several times appears once, at its latest version.
std::vector<std::string> Resources::DownloadsChangedSince(std::uint32_t version) {
    std::vector<std::string> paths;
    if (version == downloadsVersion_) return paths;
    for (const auto& [path, at] : DownloadChanges())
        if (at > version) paths.push_back(path);
    return paths;
}
std::optional<std::filesystem::path> Resources::Downloaded(const std::string& path) {
    auto it = DownloadedFiles().find(path);
    if (it == DownloadedFiles().end()) return std::nullopt;
    return it->second;
}

void Resources::AddSearchFolder(const std::filesystem::path& folder) { Folders().push_back(folder); }
void Resources::ClearSearchFolders() { Folders().clear(); }

// Registering a path again replaces its builder.
void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    Templates()[path] = std::move(builder);
}
bool Resources::HasTemplate(const std::string& path) { return Templates().count(path) > 0; }
std::vector<std::string> Resources::TemplatePaths() {
    std::vector<std::string> paths;
    paths.reserve(Templates().size());
    for (auto& [path, builder] : Templates()) paths.push_back(path);
    return paths;
}
GameObject* Resources::Instantiate(const std::string& path) {
    auto it = Templates().find(path);
    if (it == Templates().end()) {
        Log::Error("no object template at " + path);
        return nullptr;
    }
    // The builder runs from its place in the table, so it must not replace or clear its own entry
    // while running.
    return it->second();
}
void Resources::ClearTemplates() { Templates().clear(); }

}  // namespace engine
