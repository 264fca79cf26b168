/*
 * Fetches a catalogue of files, checks which cached copies are missing or differ, and downloads
 * those in sequence. UpdateRoutine drives it: Initialize fills gLocators, GetDownloadSize gives
 * each key's share of the total, and DownloadDependencies returns a Download that the routine
 * polls once a frame. That object is shared with the completion handler that checks and stores the
 * file, and its status tells the routine how the download ended. gLocators and gBaseUrl are shared
 * by the whole process, so Initialize must finish before a download builds its URL.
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

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Widgets.h"
#include "framework/core/HttpTransport.h"

namespace framework {

namespace {

std::vector<std::vector<RemoteContent::Key>> gLocators;
std::string gBaseUrl;

// Binary mode keeps the bytes exactly as stored, which the hash needs. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsHex64(const std::string& s) {
    // The cast matters: std::isxdigit is undefined for negative values, which a plain char can
    // hold.
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string RemoteContent::Sha256Hex(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        // High half of the byte first, in lower case: 0xA7 becomes "a7". Hashes are compared as
        // text, so the case is significant.
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

std::filesystem::path RemoteContent::CacheFolder() { return engine::Application::persistentDataPath() / "RemoteContent"; }

const std::vector<std::vector<RemoteContent::Key>>& RemoteContent::locators() { return gLocators; }

engine::Task<void> RemoteContent::Initialize() {
    // Cleared before anything can fail, so a failed fetch never leaves the previous catalogue in
    // use.
    gLocators.clear();
    const std::string url = engine::Settings::Find("RemoteContentCatalogUrl").value_or("");
    if (url.empty()) co_return;
    HttpRequest req;
    req.url = url;
    HttpResponse res = co_await HttpTransport::Send(std::move(req));
    gBaseUrl = url.substr(0, url.rfind('/') + 1);
    // With exceptions turned off, bad JSON comes back as a discarded value, and the check below
    // reports it together with a wrong shape.
    auto json = nlohmann::json::parse(res.body, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("locators") || !json["locators"].is_array())
        throw std::runtime_error("remote catalogue: not a JSON object with a \"locators\" list");
    // Filled aside and moved into gLocators only after each entry has passed, so one refused entry
    // rejects the whole catalogue.
    std::vector<std::vector<Key>> locs;
    for (auto& loc : json["locators"]) {
        std::vector<Key> keys;
        for (auto& k : loc.value("keys", nlohmann::json::array())) {
            // Missing fields take these defaults; an empty key or hash is then refused, while a
            // missing size stays 0.
            Key key{k.value("key", ""), k.value("file", ""), k.value("sha256", ""), k.value("size", std::int64_t{0})};
            // A remote name is a plain relative path: it can never reach outside the cache.
            if (key.key.empty() || !engine::Resources::IsValidPath(key.file))
                throw std::runtime_error("remote catalogue: refused entry \"" + key.key + "\" (file \"" + key.file + "\")");
            if (!IsHex64(key.sha256)) throw std::runtime_error("remote catalogue: \"" + key.key + "\" has no SHA-256");
            // Sha256Hex writes lower case, so an upper-case hash would otherwise never match.
            std::transform(key.sha256.begin(), key.sha256.end(), key.sha256.begin(),
                           [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
            keys.push_back(std::move(key));
        }
        locs.push_back(std::move(keys));
    }
    gLocators = std::move(locs);
}

std::int64_t RemoteContent::GetDownloadSize(const Key& key) {
    const auto file = CacheFolder() / key.file;
    std::error_code ec;
    // Reads and hashes the whole cached file on each call, so the cost grows with the file's size.
    if (std::filesystem::exists(file, ec) && Sha256Hex(ReadFile(file)) == key.sha256) return 0;
    // At least 1, because UpdateRoutine takes 0 to mean up to date and would skip a file whose
    // catalogue size is missing.
    return std::max<std::int64_t>(key.size, 1);
}

std::shared_ptr<RemoteContent::Download> RemoteContent::DownloadDependencies(const Key& key) {
    auto op = std::make_shared<Download>();
    HttpRequest req;
    req.url = gBaseUrl + key.file;
    engine::Task<HttpResponse> task;
    // Send may throw before a task exists; the caller then gets a Download that has already failed
    // instead of an exception.
    try {
        task = HttpTransport::Send(std::move(req));
    } catch (const std::exception& e) {
        op->status = Status::Failed;
        op->error = e.what();
        return op;
    }
    // The handler can run after this function returns, so it holds its own copies of the key, the
    // task and the shared state.
    task.OnComplete([op, task, key] {
        try {
            HttpResponse res = task.Result();
            if (Sha256Hex(res.body) != key.sha256) throw std::runtime_error("\"" + key.file + "\" does not match its hash");
            const auto file = CacheFolder() / key.file;
            std::filesystem::create_directories(file.parent_path());
            // Written under a temporary name and renamed once complete, so the final name never
            // holds a partial file. The inner block closes the stream before the rename.
            const auto temp = file.string() + ".part";
            {
                std::ofstream out(temp, std::ios::binary | std::ios::trunc);
                out.write(res.body.data(), static_cast<std::streamsize>(res.body.size()));
                if (!out.flush()) throw std::runtime_error("cannot write " + temp);
            }
            std::filesystem::rename(temp, file);
            op->status = Status::Succeeded;
        } catch (const std::exception& e) {
            op->status = Status::Failed;
            op->error = e.what();
            engine::Log::Warning("remote content: " + op->error);
        }
    });
    return op;
}

// ---- progress bar ----

void QezAssetUpdateUI::UpdateProgress(std::int64_t downloadedSize, std::int64_t needDownloadSize) {
    if (!mProgressImage) return;
    // Dividing as floats keeps a zero total from being an integer division by zero; 300 of 1200
    // gives 0.25.
    const float q = static_cast<float>(downloadedSize) / static_cast<float>(needDownloadSize);
    mProgressImage->SetFillAmount(std::isnan(q) ? 0.0f : std::clamp(q, 0.0f, 1.0f));  // 0/0 reads as empty
}

void QezAssetUpdateUI::OnUpdateComplete() {
    if (mProgressImage) mProgressImage->SetFillAmount(1);
}

// ---- updater ----

void QezAssetUpdator::UpdateAssets(std::function<void()> onDone) {
    // The callback stays stored after use, so a later TryUpdate that completes calls it again.
    onDoneCallback = std::move(onDone);
    StartCoroutine(UpdateRoutine());
}

void QezAssetUpdator::TryUpdate() { StartCoroutine(UpdateRoutine()); }

void QezAssetUpdator::NotifyUpdateProgress(std::int64_t downloadedSize, std::int64_t needDownloadSize) {
    if (auto* bar = QezAssetUpdateUI::GetInstance()) bar->UpdateProgress(downloadedSize, needDownloadSize);
}

// onDoneCallback is not called on this path.
void QezAssetUpdator::OnDownloadFaild() {
    engine::Log::Info("Download Faild");
    if (auto* bar = QezAssetUpdateUI::GetInstance()) bar->OnDownloadFaild();
}

void QezAssetUpdator::OnUpdateComplete() {
    engine::Log::Info("Update Complete");
    if (onDoneCallback) onDoneCallback();
    if (auto* bar = QezAssetUpdateUI::GetInstance()) bar->OnUpdateComplete();
}

engine::Routine QezAssetUpdator::UpdateRoutine() {
    co_await engine::WaitForSeconds{0.3f};
    co_await RemoteContent::Initialize();
    std::vector<RemoteContent::Key> keys;
    // Holds each key's share of the total and also marks which keys are already queued; the first
    // listing wins.
    std::map<std::string, std::int64_t> assetSizeDict;
    std::int64_t totalDownloadedSize = 0, needUpdateSize = 0;
    for (const auto& locator : RemoteContent::locators()) {
        for (const auto& key : locator) {
            const std::int64_t size = RemoteContent::GetDownloadSize(key);
            engine::Log::Info("Key: " + key.key + "  downloadSize: " + std::to_string(size));
            // A key listed again by a later catalogue is downloaded once.
            if (size > 0 && !assetSizeDict.count(key.key)) {
                keys.push_back(key);
                assetSizeDict[key.key] = size;
                needUpdateSize += size;
            }
        }
    }
    for (const auto& key : keys) {
        const std::int64_t itemSize = assetSizeDict[key.key];
        auto op = RemoteContent::DownloadDependencies(key);
        while (true) {
            // A finished download counts only when it worked: one that failed at once is a failure.
            if (op->IsDone() && op->status == RemoteContent::Status::Failed) {
                OnDownloadFaild();
                // The remaining keys are not attempted. Files already stored stay in the cache, so
                // the next run measures them as 0 and skips them.
                co_return;
            }
            if (op->IsDone()) {
                // Adds the size that was planned, not the bytes received, so the last key brings
                // the sum exactly to needUpdateSize. With sizes 1200 and 300 the first completion
                // shows 0.8.
                totalDownloadedSize += itemSize;
                NotifyUpdateProgress(totalDownloadedSize, needUpdateSize);
                break;
            }
            NotifyUpdateProgress(totalDownloadedSize + static_cast<std::int64_t>(op->PercentComplete() * static_cast<float>(itemSize)),
                                 needUpdateSize);
            // Gives up the frame so that the download can progress; without it this loop would
            // never end.
            co_await engine::NextFrame{};
        }
    }
    // Also reached when nothing needed downloading, so the callback runs in that case too.
    OnUpdateComplete();
}

}  // namespace framework
