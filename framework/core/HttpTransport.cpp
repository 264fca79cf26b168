/*
 * Runs HTTP requests without blocking: Send fills a Transfer, hands its easy handle to one shared
 * multi handle and returns the task. A system added to the world then calls PumpOnce, which moves
 * bytes, collects finished and timed-out transfers, and settles their tasks through Complete. All
 * of this shares the one State with no locking, so it must stay on one thread. The pump belongs to
 * a world; when that world goes, its guard aborts whatever is in flight.
 */
#include "framework/core/HttpTransport.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <new>

#include <curl/curl.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace framework {

namespace {

// Everything one request needs while libcurl works on it. libcurl keeps raw pointers to the error
// buffer, the request body, the header list and this object itself, so it lives on the heap at a
// fixed address until the handle is cleaned up.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;
    std::string responseBody;
    std::string label;  // "GET <url>"
    double startedAt = 0;
    double timeout = 0;
    size_t maxBody = 0;
    bool tooLarge = false;     // the body passed maxBody: the transfer was stopped
    bool outOfMemory = false;  // the body could not be stored
    char error[CURL_ERROR_SIZE] = {};
    engine::TaskSource<HttpResponse> source;

    ~Transfer() {
        // The handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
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
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
    // Compares with the room left, which cannot wrap below zero. With a bound of 10 and 8 bytes
    // stored, 2 more fit and 3 stop the transfer.
    if (n > t->maxBody - std::min(t->maxBody, t->responseBody.size())) {
        t->tooLarge = true;
        return 0;
    }
    try {
        t->responseBody.append(data, n);
    } catch (...) {
        t->outOfMemory = true;
        return 0;
    }
    return n;
}

void Complete(std::unique_ptr<Transfer> t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    // The flags are tested before the code, since a body refused by OnBody reaches here as a plain
    // write error.
    if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        t->source.SetException(std::make_exception_ptr(
            HttpError(t->label + ": the reply is larger than " + std::to_string(t->maxBody) + " bytes")));
        return;
    }
    if (t->outOfMemory) {
        t->source.SetException(std::make_exception_ptr(HttpError(t->label + ": no memory for the reply")));
        return;
    }
    if (code != CURLE_OK) {
        // The error buffer holds the more exact text when libcurl or the time-out sweep filled it.
        std::string why = t->error[0] ? t->error : curl_easy_strerror(code);
        t->source.SetException(std::make_exception_ptr(HttpError(t->label + ": " + why)));
        return;
    }
    // Redirects are followed by libcurl, so a 3xx other than 304 left here counts as a failure.
    // Unlike the failures above, this one carries the status.
    if (!((status >= 200 && status <= 299) || status == 304)) {
        t->source.SetException(
            std::make_exception_ptr(HttpError(t->label + ": HTTP status " + std::to_string(status), status)));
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
        // The small allowance lets a wait that is equal to the limit but for rounding count as
        // expired.
        if (now - t.startedAt + 1e-9 >= t.timeout) {
            s.Drop(t);
            // Written before the move, so Complete reports this text instead of libcurl's generic
            // one.
            std::snprintf(t.error, sizeof t.error, "timed out after %g s", t.timeout);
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

}  // namespace

engine::Task<HttpResponse> HttpTransport::Send(HttpRequest request) {
    engine::World* world = engine::World::Current();
    if (!world) return engine::Task<HttpResponse>::FromError(std::make_exception_ptr(HttpError("no engine world")));
    State& s = S();
    CURLM* multi = s.Multi();
    EnsurePump(*world);

    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!multi || !t->easy)
        return engine::Task<HttpResponse>::FromError(std::make_exception_ptr(HttpError("libcurl is not available")));
    t->label = request.method + " " + request.url;
    t->startedAt = Now();
    // Limits are copied per request, so a later change of the settings touches new requests only.
    t->timeout = s.timeout;
    t->maxBody = ReplyLimit();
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
    // Rounded up because 0 means no limit to libcurl: 0.0004 s becomes 1 ms rather than 0.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(s.timeout * 1000.0)));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // A reply that announces a larger size is refused before its body arrives.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    if (!s.keepAlive) {
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        t->headers = curl_slist_append(t->headers, "Connection: close");
    }
    // Any method but POST goes out as a GET, and its body is not sent.
    if (request.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes; they stay valid in the Transfer. The explicit size
        // lets the body hold zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
        t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& h : request.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(multi, e) != CURLM_OK)
        return engine::Task<HttpResponse>::FromError(std::make_exception_ptr(HttpError(t->label + ": cannot start")));
    // Taken before the move, which leaves t empty.
    auto task = t->source.task();
    s.transfers.emplace(e, std::move(t));
    return task;
}

void HttpTransport::SetKeepAliveDefault(bool on) { S().keepAlive = on; }
bool HttpTransport::KeepAliveDefault() { return S().keepAlive; }
void HttpTransport::SetTimeoutSeconds(double seconds) { S().timeout = seconds; }
double HttpTransport::TimeoutSeconds() { return S().timeout; }
void HttpTransport::SetMaxReplyBytes(size_t bytes) { S().maxReplyBytes = bytes; }
size_t HttpTransport::MaxReplyBytes() { return ReplyLimit(); }
size_t HttpTransport::InFlight() { return S().transfers.size(); }

}  // namespace framework
