#include "framework/core/HttpTransport.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <new>

#include <curl/curl.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace framework {

namespace {

struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;
    std::string responseBody;
    std::string label;  // "GET <url>"
    double startedAt = 0;
    double timeout = 0;  // whole request; downloads have none
    std::uint64_t maxBody = 0;
    bool tooLarge = false;     // the body passed maxBody: the transfer was stopped
    bool outOfMemory = false;  // the body could not be stored
    // Downloads: the body goes to `file` instead of responseBody.
    std::FILE* file = nullptr;
    std::string fileName;
    double lastByteAt = 0;
    double stall = 0;  // no body byte for this long fails the transfer; 0: no stall check
    bool writeFailed = false;
    std::shared_ptr<DownloadProgress> progress;  // downloads: the bytes written to `file` so far
    char error[CURL_ERROR_SIZE] = {};
    engine::TaskSource<HttpResponse> source;

    // False when the file could not be written out.
    bool CloseFile() {
        if (!file) return true;
        const bool ok = std::fclose(file) == 0;
        file = nullptr;
        return ok;
    }
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
        CloseFile();
    }
};

struct State {
    CURLM* multi = nullptr;
    bool keepAlive = true;
    double timeout = HttpTransport::kDefaultTimeoutSeconds;
    size_t maxReplyBytes = 0;  // 0: the "HttpMaxReplyBytes" setting
    // Keyed by the easy handle, which is what libcurl's completion messages carry.
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    engine::World* world = nullptr;
    bool pumpAlive = false;

    CURLM* Multi() {
        if (!multi) {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            multi = curl_multi_init();
        }
        return multi;
    }
    // Only detaches the handle; the Transfer's destructor frees it later, and libcurl wants the
    // detaching first.
    void Drop(Transfer& t) { curl_multi_remove_handle(multi, t.easy); }
    void AbortAll() {
        for (auto& [easy, t] : transfers) Drop(*t);
        transfers.clear();  // their tasks never complete: their world is gone
    }
};

State& S() {
    static State s;
    return s;
}

// Owned by the system's closure: when the world drops its systems (it is being destroyed), the
// transfers that world was pumping are aborted.
struct PumpGuard {
    engine::World* world;
    ~PumpGuard() {
        // A guard whose world is no longer the pumping one must leave the newer world's transfers
        // alone.
        if (S().world != world) return;
        S().pumpAlive = false;
        S().world = nullptr;
        S().AbortAll();
    }
};

// The request time-out is real (wall-clock) time: the virtual clock of tests and headless runs
// steps 1/60 s a frame however fast the frames really go, and a server does not answer faster.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

size_t ReplyLimit() {
    if (S().maxReplyBytes > 0) return S().maxReplyBytes;
    auto text = engine::Settings::Find("HttpMaxReplyBytes");
    if (!text) return HttpTransport::kDefaultMaxReplyBytes;
    size_t value = 0;
    // from_chars stops at the first odd character, so "4096" is taken but "4096k" ends early and
    // falls back to the default, as do 0 and an overflowing number.
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value == 0) {
        engine::Log::Warning("setting 'HttpMaxReplyBytes' is not a positive whole number; using the default");
        return HttpTransport::kDefaultMaxReplyBytes;
    }
    return value;
}

// Runs inside libcurl: nothing may be thrown from here. A body past the bound, or one that
// cannot be stored, stops the transfer (returning less than was given makes libcurl fail it).
size_t OnBody(char* data, size_t size, size_t count, void* user) noexcept {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const std::uint64_t held = t->file ? t->progress->received : t->responseBody.size();
    if (n > t->maxBody - std::min<std::uint64_t>(t->maxBody, held)) {
        t->tooLarge = true;
        return 0;
    }
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->writeFailed = true;
            return 0;
        }
        t->progress->received += n;
        t->lastByteAt = Now();
        return n;
    }
    try {
        t->responseBody.append(data, n);
    } catch (...) {
        t->outOfMemory = true;
        return 0;
    }
    return n;
}

bool StatusOk(long status) { return (status >= 200 && status <= 299) || status == 304; }

void FailStatus(Transfer& t, long status) {
    t.source.SetException(
        std::make_exception_ptr(HttpError(t.label + ": HTTP status " + std::to_string(status), status)));
}

void Complete(std::unique_ptr<Transfer> t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    const bool download = t->file != nullptr;
    if (!t->CloseFile()) t->writeFailed = true;
    if (t->writeFailed) {
        t->source.SetException(std::make_exception_ptr(HttpError(t->label + ": cannot write " + t->fileName)));
        return;
    }
    if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        // A download's bound is its file's size: an error page past it fails for its status.
        if (download && status != 0 && !StatusOk(status)) {
            FailStatus(*t, status);
            return;
        }
        t->source.SetException(std::make_exception_ptr(
            HttpError(t->label + ": the reply is larger than " + std::to_string(t->maxBody) + " bytes")));
        return;
    }
    if (t->outOfMemory) {
        t->source.SetException(std::make_exception_ptr(HttpError(t->label + ": no memory for the reply")));
        return;
    }
    if (code != CURLE_OK) {
        std::string why = t->error[0] ? t->error : curl_easy_strerror(code);
        t->source.SetException(std::make_exception_ptr(HttpError(t->label + ": " + why)));
        return;
    }
    if (!StatusOk(status)) {
        FailStatus(*t, status);
        return;
    }
    t->source.SetResult(HttpResponse{status, std::move(t->responseBody)});
}

void PumpOnce() {
    State& s = S();
    if (s.transfers.empty()) return;
    int running = 0;
    curl_multi_perform(s.multi, &running);

    std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> done;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = s.transfers.find(msg->easy_handle);
        if (it == s.transfers.end()) continue;
        s.Drop(*it->second);
        done.emplace_back(std::move(it->second), msg->data.result);
        s.transfers.erase(it);
    }
    const double now = Now();
    for (auto it = s.transfers.begin(); it != s.transfers.end();) {
        Transfer& t = *it->second;
        const bool timedOut = !t.file && now - t.startedAt + 1e-9 >= t.timeout;
        const bool stalled = t.stall > 0 && now - t.lastByteAt + 1e-9 >= t.stall;
        if (timedOut || stalled) {
            s.Drop(t);
            if (timedOut) std::snprintf(t.error, sizeof t.error, "timed out after %g s", t.timeout);
            else std::snprintf(t.error, sizeof t.error, "stalled: no byte for %g s", t.stall);
            done.emplace_back(std::move(it->second), CURLE_OPERATION_TIMEDOUT);
            it = s.transfers.erase(it);
        } else {
            ++it;
        }
    }
    // Continuations may start new requests; the bookkeeping above is finished by now.
    for (auto& [t, code] : done) Complete(std::move(t), code);
}

void EnsurePump(engine::World& world) {
    State& s = S();
    if (s.pumpAlive && s.world == &world) return;
    // The temporary PumpGuard is destroyed at the end of this statement and runs the destructor
    // too. That does nothing only because s.world is not yet this world, so the assignments below
    // must stay after it.
    auto guard = std::make_shared<PumpGuard>(PumpGuard{&world});
    world.AddSystem(engine::Stage::Input, [guard] { PumpOnce(); });
    s.world = &world;
    s.pumpAlive = true;
}

using ResponseTask = engine::Task<HttpResponse>;

ResponseTask Fail(const std::string& why) { return ResponseTask::FromError(std::make_exception_ptr(HttpError(why))); }

// Sets up the transfer's handle for `request` and hands it to the multi handle.
ResponseTask Start(std::unique_ptr<Transfer> t, HttpRequest request) {
    State& s = S();
    t->label = request.method + " " + request.url;
    t->startedAt = Now();
    t->lastByteAt = t->startedAt;
    t->requestBody = std::move(request.body);

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    if (!t->file) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(t->timeout * 1000.0)));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // A reply that announces a larger size is refused before its body arrives (libcurl reads 0
    // as no bound; the write callback still holds an empty body to 0 bytes).
    if (t->maxBody > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    if (!s.keepAlive) {
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        t->headers = curl_slist_append(t->headers, "Connection: close");
    }
    if (request.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
        t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& h : request.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(s.multi, e) != CURLM_OK) return Fail(t->label + ": cannot start");
    auto task = t->source.task();
    s.transfers.emplace(e, std::move(t));
    return task;
}

// A new transfer on the current world's pump, or nothing (with the reason) when there is none.
std::unique_ptr<Transfer> NewTransfer(std::string& why) {
    engine::World* world = engine::World::Current();
    if (!world) {
        why = "no engine world";
        return nullptr;
    }
    CURLM* multi = S().Multi();
    EnsurePump(*world);
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!multi || !t->easy) {
        why = "libcurl is not available";
        return nullptr;
    }
    return t;
}

}  // namespace

engine::Task<HttpResponse> HttpTransport::Send(HttpRequest request) {
    std::string why;
    auto t = NewTransfer(why);
    if (!t) return Fail(why);
    t->timeout = S().timeout;
    t->maxBody = ReplyLimit();
    return Start(std::move(t), std::move(request));
}

engine::Task<HttpResponse> HttpTransport::Download(HttpDownload download, std::shared_ptr<DownloadProgress> progress) {
    std::string why;
    auto t = NewTransfer(why);
    if (!t) return Fail(why);
    t->stall = download.stallSeconds;
    t->maxBody = download.maxBytes;
    t->progress = progress ? std::move(progress) : std::make_shared<DownloadProgress>();
    t->progress->received = 0;
    t->fileName = download.file.string();
    t->file = std::fopen(t->fileName.c_str(), "wb");
    if (!t->file) return Fail("GET " + download.url + ": cannot write " + t->fileName);
    HttpRequest request;
    request.url = std::move(download.url);
    return Start(std::move(t), std::move(request));
}

void HttpTransport::SetKeepAliveDefault(bool on) { S().keepAlive = on; }
bool HttpTransport::KeepAliveDefault() { return S().keepAlive; }
void HttpTransport::SetTimeoutSeconds(double seconds) { S().timeout = seconds; }
double HttpTransport::TimeoutSeconds() { return S().timeout; }
void HttpTransport::SetMaxReplyBytes(size_t bytes) { S().maxReplyBytes = bytes; }
size_t HttpTransport::MaxReplyBytes() { return ReplyLimit(); }
size_t HttpTransport::InFlight() { return S().transfers.size(); }

}  // namespace framework
