#pragma once
// Resources by path under the assets folder, and object templates registered under their
// resource path. A path is given without extension ("Data/BadWords", "ConfigBytes/GameConfig");
// the first existing file among the kind's extensions is used. Paths with "..", a backslash or a
// leading "/" are refused.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class ResourceKind { Text, Bytes, Sprite, Audio, Font };

// Drawing hints kept beside a sprite in "<sprite path>.9.json" (written by tools/make-art):
// {"left":..,"right":..,"top":..,"bottom":..} is the nine-slice border in image pixels, and an
// optional "pivot": {"x":..,"y":..} is the sprite's anchor (0..1 from the bottom-left). A sprite
// without the file has no border and a centred pivot.
struct SpriteMeta {
    int left = 0, right = 0, top = 0, bottom = 0;
    float pivotX = 0.5f, pivotY = 0.5f;
    bool HasBorder() const { return left > 0 || right > 0 || top > 0 || bottom > 0; }
};

class Resources {
public:
    static bool IsValidPath(const std::string& path);
    // The file behind a resource path, or nothing (invalid path or no such file).
    static std::optional<std::filesystem::path> Locate(const std::string& path, ResourceKind kind);
    static std::optional<std::string> LoadText(const std::string& path);
    static std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& path);
    static bool Exists(const std::string& path, ResourceKind kind);
    // The sprite's sidecar hints; defaults when it has none. A damaged sidecar (not JSON, a
    // negative or non-integer border) is logged as an error naming the file and gives defaults.
    static SpriteMeta LoadSpriteMeta(const std::string& spritePath);
    // The resource paths (folder + "/" + name, without extension) of every resource of `kind`
    // directly in `folder`, searched like Locate: the assets folder, then the extra folders; a
    // name found in several is listed once, from the first. Sorted by file name within each
    // folder searched. Empty for an invalid path or a folder that exists nowhere.
    static std::vector<std::string> LoadAll(const std::string& folder, ResourceKind kind);

    // Downloaded content, searched before everything else: the resource `path` reads from
    // `file` for every kind the file fits (a sprite a .png or .jpg, a sound a .wav/.ogg/.mp3, a
    // font a .ttf/.otf/.ttc; text and bytes any other file). The caller vouches for the file
    // (it checked its hash); a path that is not a valid resource path is not registered.
    static void SetDownloaded(const std::string& path, const std::filesystem::path& file);
    static void ClearDownloaded(const std::string& path);
    static void ClearAllDownloaded();
    // The downloaded file registered for `path`, whatever its kind.
    static std::optional<std::filesystem::path> Downloaded(const std::string& path);
    // Moves on every change to the downloaded set (a file registered, registered again or
    // cleared). A cache of loaded resources notes it when it loads and, when it has moved, looks
    // again at the paths DownloadsChangedSince that note; reading it costs one load.
    static std::uint32_t DownloadsVersion() { return downloadsVersion_; }
    // The resource paths whose downloaded file changed after DownloadsVersion() was `version`.
    static std::vector<std::string> DownloadsChangedSince(std::uint32_t version);
    // A cache's check, with `at` the version it noted: when the version has moved since,
    // `forget(path)` for each path changed since then, and `at` notes the version now.
    template <class Forget>
    static void ForgetDownloadChanges(std::uint32_t& at, Forget&& forget) {
        if (at == downloadsVersion_) return;
        for (const std::string& path : DownloadsChangedSince(at)) forget(path);
        at = downloadsVersion_;
    }

    // Extra folders searched after the assets folder (build outputs such as compiled tables).
    static void AddSearchFolder(const std::filesystem::path& folder);
    static void ClearSearchFolders();

    // Object templates. A builder makes the object (active, in the current scene) and returns it.
    using TemplateBuilder = std::function<GameObject*()>;
    static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    static bool HasTemplate(const std::string& path);
    // Every registered template path, sorted.
    static std::vector<std::string> TemplatePaths();
    // Instances the template, or returns nullptr (logged) when none is registered.
    static GameObject* Instantiate(const std::string& path);
    static void ClearTemplates();

private:
    static void NoteDownloadChange(const std::string& path);
    static inline std::uint32_t downloadsVersion_ = 0;
};

}  // namespace engine
