#pragma once
// QezAssetUpdator: brings the remote content up to date before the game uses it. It reads the
// remote catalogue (RemoteContent), measures what each key still needs to download, then
// downloads the keys that need anything one after the other, reporting progress as bytes done out
// of bytes needed to the registered QezAssetUpdateUI. Each UpdateAssets/TryUpdate starts an
// independent update; a failed one can simply be run again.
//
// Rules a caller must know: a download is used only when its bytes match the catalogue's SHA-256
// (anything else is a failed download); remote names stay inside the data folder's
// "RemoteContent" cache; a download that fails at once is a failure, never a success. A key whose
// cached file matches its hash is read from then on by the engine's resource search (and so by
// AddressableAssets / QezResManager) before the shipped assets, under the key as its path.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Task.h"
#include "framework/core/HttpTransport.h"
#include "framework/core/QezSingleton.h"

namespace engine::ui {
class Image;
}

namespace framework {

// The remote content's catalogue, read from the setting "RemoteContentCatalogUrl" (no setting or an
// empty one: no remote content). The catalogue is JSON:
//   {"locators": [{"keys": [{"key": "Textures/UI/gem_icon", "file": "gem.png", "size": 1200,
//                             "sha256": "<64 hex digits>"}, ...]}, ...]}
// Files are fetched from the catalogue's folder (its URL up to the last "/") and kept in
// <data folder>/RemoteContent/<file>. A download streams into "<file>.part" and replaces the
// earlier file only once it has exactly the stated size and the stated hash; a failed one leaves
// the earlier file as it was.
class RemoteContent {
public:
    static constexpr double kDefaultStallSeconds = HttpDownload::kDefaultStallSeconds;

    struct Key {
        std::string key, file, sha256;
        std::int64_t size = 0;
    };
    enum class Status { Running, Succeeded, Failed };
    struct Download {
        Status status = Status::Running;
        std::string error;
        std::int64_t size = 0;  // the catalogue's size of the file
        std::shared_ptr<DownloadProgress> progress = std::make_shared<DownloadProgress>();
        bool IsDone() const { return status != Status::Running; }
        // Share of the file's bytes that have arrived (1 once it has succeeded).
        float PercentComplete() const;
    };

    // Fetches and reads the catalogue; fails with a clear error for a bad catalogue, an unsafe
    // name, a size that is not a whole number >= 0, sizes whose total passes 64 bits, or a failed
    // request. A catalogue read in full replaces the keys read before (and forgets which of them
    // the resource search read from the cache).
    static engine::Task<void> Initialize();
    static const std::vector<std::vector<Key>>& locators();
    // Bytes still to fetch for `key`: 0 when the cached file is there with the right hash (the
    // key is then read from the cache).
    static std::int64_t GetDownloadSize(const Key& key);
    // Starts the download of the key's file; the shared state completes on a later frame.
    static std::shared_ptr<Download> DownloadDependencies(const Key& key);
    static std::filesystem::path CacheFolder();
    static std::string Sha256Hex(const std::string& bytes);
    // SHA-256 of a file, read in pieces; empty when it cannot be read.
    static std::string Sha256OfFile(const std::filesystem::path& file);
    // A download fails when no byte arrives for this long (real time).
    static void SetStallSeconds(double seconds);
    static double StallSeconds();
};

class QezAssetUpdateUI : public QezSingleton<QezAssetUpdateUI> {
public:
    static constexpr const char* kClassName = "QezAssetUpdateUI";
    engine::Ref<engine::ui::Image> mProgressImage;

    void UpdateProgress(std::int64_t downloadedSize, std::int64_t needDownloadSize);
    void OnDownloadFaild() {}
    void OnUpdateComplete();
};

class QezAssetUpdator : public QezSingleton<QezAssetUpdator> {
public:
    static constexpr const char* kClassName = "QezAssetUpdator";
    std::function<void()> onDoneCallback;

    void UpdateAssets(std::function<void()> onDone);
    void TryUpdate();
    void NotifyUpdateProgress(std::int64_t downloadedSize, std::int64_t needDownloadSize);
    void OnDownloadFaild();
    void OnUpdateComplete();

private:
    engine::Routine UpdateRoutine();
};

}  // namespace framework
