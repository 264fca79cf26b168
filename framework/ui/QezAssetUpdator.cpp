/*
 * Brings a folder of cached files in line with a catalogue fetched over HTTP and shows the
 * progress on a bar. UpdateRoutine drives it: Initialize fetches and checks the catalogue,
 * GetDownloadSize finds out per key whether the cached file still matches its hash, and
 * DownloadDependencies fetches the others one at a time. A key is registered with
 * engine::Resources only once its file has matched the SHA-256 of the catalogue. The locators and
 * the base URL are shared state set by Initialize, so it has to finish before anything is measured
 * or downloaded.
 */
#include "framework/ui/QezAssetUpdator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <set>
#include <stdexcept>
#include <tuple>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Widgets.h"
#include "framework/core/HttpTransport.h"
#include "framework/core/QezUtils.h"

namespace framework {

namespace {

std::vector<std::vector<RemoteContent::Key>> gLocators;
std::string gBaseUrl;
double gStallSeconds = RemoteContent::kDefaultStallSeconds;

// A SHA-256 has 32 bytes, hence 64 hex digits. Capitals pass here and are lowered by Initialize.
bool IsHex64(const std::string& s) {
    return s.size() == 64 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// A remote name is a plain relative path of real names: no "..", no "." and no empty part, no
// backslash, no leading "/". Nothing it names can lie outside the cache folder.
bool IsSafeName(const std::string& name) {
    if (!engine::Resources::IsValidPath(name)) return false;
    size_t start = 0;
    // The <= lets the loop see an empty last part: for "a/" the second round starts at 2, finds
    // end = 2 and refuses the name. An empty name fails in the first round the same way.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end == start || name.compare(start, end - start, ".") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string Text(const nlohmann::json& entry, const char* member) {
    // An absent member reads as empty text, which IsSafeName or IsHex64 then refuses, so all three
    // texts are in effect required.
    if (!entry.contains(member)) return "";
    if (!entry[member].is_string())
        throw std::runtime_error(std::string("remote catalogue: \"") + member + "\" is not a text");
    return entry[member].get<std::string>();
}

// The entry's size: a whole number from 0 to the largest 64-bit signed value (0 when absent).
std::int64_t Size(const nlohmann::json& entry, const std::string& key) {
    if (!entry.contains("size")) return 0;
    const auto& v = entry["size"];
    // Unsigned values are compared as unsigned, because one above INT64_MAX would turn negative
    // when read as signed. Negative numbers and fractions such as 3.5 fail the second branch.
    const bool ok = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)
                                           : v.is_number_integer() && v.get<std::int64_t>() >= 0;
    if (!ok)
        throw std::runtime_error("remote catalogue: \"" + key + "\" has no size of 0 bytes or more that fits 64 bits");
    return v.get<std::int64_t>();
}

// A key already read from this very file stays as it is: registering it again would count as a
// change, and every cache would load the file anew.
void RegisterCached(const RemoteContent::Key& key) {
    const auto file = RemoteContent::CacheFolder() / key.file;
    if (engine::Resources::Downloaded(key.key) == file) return;
    engine::Resources::SetDownloaded(key.key, file);
}

}  // namespace

std::string RemoteContent::Sha256Hex(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    return QezUtils::HexOf({md, len});
}

std::string RemoteContent::Sha256OfFile(const std::filesystem::path& file) {
    return QezUtils::DigestFileHex(file.string(), EVP_sha256());
}

void RemoteContent::SetStallSeconds(double seconds) { gStallSeconds = seconds; }
double RemoteContent::StallSeconds() { return gStallSeconds; }

// With 50 of 200 bytes received this is 0.25. An empty file stays at 0 until it has succeeded,
// which avoids dividing by zero.
float RemoteContent::Download::PercentComplete() const {
    if (status == Status::Succeeded) return 1.0f;
    if (size <= 0) return 0.0f;
    return std::clamp(static_cast<float>(static_cast<double>(progress->received) / static_cast<double>(size)), 0.0f,
                      1.0f);
}

std::filesystem::path RemoteContent::CacheFolder() {
    return engine::Application::persistentDataPath() / "RemoteContent";
}

const std::vector<std::vector<RemoteContent::Key>>& RemoteContent::locators() { return gLocators; }

engine::Task<void> RemoteContent::Initialize() {
    const std::string url = engine::Settings::Find("RemoteContentCatalogUrl").value_or("");
    // Without a catalogue address the remote content is switched off: registered keys are
    // withdrawn, so loads no longer read the downloads. The cached files stay on disk.
    if (url.empty()) {
        for (const auto& locator : gLocators)
            for (const auto& key : locator) engine::Resources::ClearDownloaded(key.key);
        gLocators.clear();
        co_return;
    }
    HttpRequest req;
    req.url = url;
    HttpResponse res = co_await HttpTransport::Send(std::move(req));
    auto json = nlohmann::json::parse(res.body, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("locators") || !json["locators"].is_array())
        throw std::runtime_error("remote catalogue: not a JSON object with a \"locators\" list");
    // The new catalogue is built in locals. Any refusal below throws before the shared state is
    // touched, so the earlier locators, base URL and registrations stay in force.
    std::vector<std::vector<Key>> locs;
    std::set<std::string> counted;
    std::int64_t total = 0;
    for (auto& loc : json["locators"]) {
        if (!loc.is_object()) throw std::runtime_error("remote catalogue: a locator is not a JSON object");
        // A locator without "keys" counts as an empty list; a "keys" of another kind is refused.
        const auto list = loc.value("keys", nlohmann::json::array());
        if (!list.is_array()) throw std::runtime_error("remote catalogue: \"keys\" is not a list");
        std::vector<Key> keys;
        for (auto& k : list) {
            if (!k.is_object()) throw std::runtime_error("remote catalogue: a key entry is not a JSON object");
            Key key{Text(k, "key"), Text(k, "file"), Text(k, "sha256"), 0};
            // Both names are checked because they have different uses: the key is a resource
            // address, the file becomes a path in the cache folder and the end of the download
            // URL.
            if (!IsSafeName(key.key) || !IsSafeName(key.file))
                throw std::runtime_error("remote catalogue: refused entry \"" + key.key + "\" (file \"" + key.file +
                                         "\")");
            if (!IsHex64(key.sha256)) throw std::runtime_error("remote catalogue: \"" + key.key + "\" has no SHA-256");
            key.size = Size(k, key.key);
            // What the update may add up: each key once, an empty file as 1 byte still to fetch.
            const std::int64_t counts = std::max<std::int64_t>(key.size, 1);
            if (counted.insert(key.key).second) {
                // The room left is compared instead of the sum, since total + counts could itself
                // overflow a signed integer.
                if (counts > INT64_MAX - total)
                    throw std::runtime_error("remote catalogue: the sizes add up past 64 bits");
                total += counts;
            }
            // Hashes are later compared as plain text, so the letter case has to be uniform.
            std::transform(key.sha256.begin(), key.sha256.end(), key.sha256.begin(),
                           [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
            keys.push_back(std::move(key));
        }
        locs.push_back(std::move(keys));
    }
    // The old keys are withdrawn first; otherwise a key that the new catalogue no longer lists
    // would go on reading its downloaded file. Keys that stay are registered again once their file
    // has been checked.
    for (const auto& locator : gLocators)
        for (const auto& key : locator) engine::Resources::ClearDownloaded(key.key);
    // Keeps everything up to and including the last slash, so "host/a/list.json" becomes "host/a/"
    // and file names can be appended directly.
    gBaseUrl = url.substr(0, url.rfind('/') + 1);
    gLocators = std::move(locs);
}

// More than a query: it hashes the cached file and registers or withdraws the key to match. Zero
// means up to date. Any other result is at least 1, so an empty file that is not cached yet still
// counts as work.
std::int64_t RemoteContent::GetDownloadSize(const Key& key) {
    const auto file = CacheFolder() / key.file;
    std::error_code ec;
    // The error_code overload makes a missing file a plain false instead of an exception.
    if (std::filesystem::is_regular_file(file, ec) && Sha256OfFile(file) == key.sha256) {
        RegisterCached(key);
        return 0;
    }
    engine::Resources::ClearDownloaded(key.key);
    return std::max<std::int64_t>(key.size, 1);
}

// Returns without waiting for the transfer; the caller polls the returned operation. The
// completion function shares ownership of it, so it stays valid even if the caller lets go.
std::shared_ptr<RemoteContent::Download> RemoteContent::DownloadDependencies(const Key& key) {
    auto op = std::make_shared<Download>();
    op->size = key.size;
    const auto file = CacheFolder() / key.file;
    // The partial file sits beside its target, so the final rename stays within one folder and the
    // target never holds half a download.
    const auto temp = std::filesystem::path(file.string() + ".part");
    auto fail = [op, temp](const std::string& why) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);  // the earlier file, if any, stays as it was
        op->status = Status::Failed;
        op->error = why;
        engine::Log::Warning("remote content: " + why);
    };
    engine::Task<HttpResponse> task;
    // Errors while starting, such as a folder that cannot be created, end in the same Failed
    // status as later ones, so the caller has one case to handle.
    try {
        std::filesystem::create_directories(file.parent_path());
        task = HttpTransport::Download(
            HttpDownload{gBaseUrl + key.file, temp, static_cast<std::uint64_t>(key.size), gStallSeconds}, op->progress);
    } catch (const std::exception& e) {
        fail(e.what());
        return op;
    }
    task.OnComplete([op, task, key, file, temp, fail] {
        try {
            (void)task.Result();
            // The length is tested before the hash: it costs nothing and gives a clearer message
            // for a cut-off transfer.
            if (op->progress->received != static_cast<std::uint64_t>(key.size))
                throw std::runtime_error("\"" + key.file + "\" is shorter than its " + std::to_string(key.size) +
                                         " bytes");
            if (Sha256OfFile(temp) != key.sha256)
                throw std::runtime_error("\"" + key.file + "\" does not match its hash");
            // The order matters: the checks come first, then the rename, then the registration,
            // and the status last. A caller that sees Succeeded can therefore load the key at
            // once.
            std::filesystem::rename(temp, file);
            engine::Resources::SetDownloaded(key.key, file);  // the file's bytes changed: always a change
            op->status = Status::Succeeded;
        } catch (const std::exception& e) {
            fail(e.what());
        }
    });
    return op;
}

// ---- progress bar ----

void QezAssetUpdateUI::UpdateProgress(std::int64_t downloadedSize, std::int64_t needDownloadSize) {
    if (!mProgressImage) return;
    const float q = static_cast<float>(downloadedSize) / static_cast<float>(needDownloadSize);
    mProgressImage->SetFillAmount(std::isnan(q) ? 0.0f : std::clamp(q, 0.0f, 1.0f));  // 0/0 reads as empty
}

// Fills the bar even when nothing had to be downloaded and no progress was ever reported.
void QezAssetUpdateUI::OnUpdateComplete() {
    if (mProgressImage) mProgressImage->SetFillAmount(1);
}

// ---- updater ----

void QezAssetUpdator::UpdateAssets(std::function<void()> onDone) {
    // Kept in a member because the routine ends on a later frame, and because TryUpdate runs again
    // with the same callback.
    onDoneCallback = std::move(onDone);
    StartCoroutine(UpdateRoutine());
}

void QezAssetUpdator::TryUpdate() { StartCoroutine(UpdateRoutine()); }

void QezAssetUpdator::NotifyUpdateProgress(std::int64_t downloadedSize, std::int64_t needDownloadSize) {
    if (auto* bar = QezAssetUpdateUI::GetInstance()) bar->UpdateProgress(downloadedSize, needDownloadSize);
}

// The onDone callback is not called on this path; only the log and the bar learn of the failure.
void QezAssetUpdator::OnDownloadFaild() {
    engine::Log::Info("Download Faild");
    if (auto* bar = QezAssetUpdateUI::GetInstance()) bar->OnDownloadFaild();
}

void QezAssetUpdator::OnUpdateComplete() {
    engine::Log::Info("Update Complete");
    // The bar is looked up only after the callback has run, so the callback may change or remove
    // it.
    if (onDoneCallback) onDoneCallback();
    if (auto* bar = QezAssetUpdateUI::GetInstance()) bar->OnUpdateComplete();
}

engine::Routine QezAssetUpdator::UpdateRoutine() {
    co_await engine::WaitForSeconds{0.3f};
    co_await RemoteContent::Initialize();
    std::vector<RemoteContent::Key> keys;
    std::map<std::string, std::int64_t> assetSizeDict;
    // An entry listed again (same key, file and hash) reuses its first measure: its file is hashed
    // once.
    std::map<std::tuple<std::string, std::string, std::string>, std::int64_t> measured;
    std::int64_t totalDownloadedSize = 0, needUpdateSize = 0;
    // All keys are measured before the first download, so the total is known when progress starts.
    // The entries to fetch are copied into keys, because the downloads span frames in which
    // another Initialize could replace the locators.
    for (const auto& locator : RemoteContent::locators()) {
        for (const auto& key : locator) {
            auto [entry, first] = measured.try_emplace({key.key, key.file, key.sha256}, 0);
            if (first) entry->second = RemoteContent::GetDownloadSize(key);
            const std::int64_t size = entry->second;
            engine::Log::Info("Key: " + key.key + "  downloadSize: " + std::to_string(size));
            // A key listed again by a later catalogue is downloaded once.
            if (size > 0 && !assetSizeDict.count(key.key)) {
                keys.push_back(key);
                assetSizeDict[key.key] = size;
                needUpdateSize += size;
            }
        }
    }
    // Files are fetched in sequence. With sizes 300 and 100, the second file at half way reports
    // 300 + 50 of 400.
    for (const auto& key : keys) {
        const std::int64_t itemSize = assetSizeDict[key.key];
        auto op = RemoteContent::DownloadDependencies(key);
        // Polls once a frame. A failure ends the whole update, but files finished before it stay
        // registered and are found in the cache next time.
        while (true) {
            // A finished download counts only when it worked: one that failed at once is a failure.
            if (op->IsDone() && op->status == RemoteContent::Status::Failed) {
                OnDownloadFaild();
                co_return;
            }
            if (op->IsDone()) {
                totalDownloadedSize += itemSize;
                NotifyUpdateProgress(totalDownloadedSize, needUpdateSize);
                break;
            }
            NotifyUpdateProgress(
                totalDownloadedSize + static_cast<std::int64_t>(op->PercentComplete() * static_cast<float>(itemSize)),
                needUpdateSize);
            co_await engine::NextFrame{};
        }
    }
    // Also reached when keys is empty, so an up-to-date cache completes without any download.
    OnUpdateComplete();
}

}  // namespace framework
