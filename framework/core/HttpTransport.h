#pragma once
// HTTP(S) requests over libcurl's multi interface, pumped once per frame by a system of the
// current engine world (no threads of our own; every completion runs on the main thread, inside
// the frame). TLS peer and host verification are on; only http and https are allowed, redirects
// included.
//
// Library settings shared by every new request: keep-alive (on until someone switches it off;
// off sends "Connection: close" and never reuses a connection), the time-out for the whole
// request, from sending to the complete answer, and the largest reply body. The time-out is real
// (wall-clock) time, whatever clock the engine runs on: a test that steps the virtual clock
// must also let real time pass to see a request time out. A reply body larger than the bound
// (the "HttpMaxReplyBytes" setting, default kDefaultMaxReplyBytes) fails the request; no
// exception ever crosses libcurl's callbacks.
//
// Download streams a GET into a file as its bytes arrive, so that a body far larger than the reply
// bound never sits in memory. It has its own bound (the size the caller expects; a longer body
// fails) and, in place of the whole-request time-out, a stall time-out: it fails only when no body
// byte has arrived for that long, however long the whole transfer takes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Task.h"

namespace framework {

// A request that failed: no connection, a time-out, an abort, or a status other than 200-299
// and 304.
class HttpError : public std::runtime_error {
public:
    HttpError(const std::string& what, long status = 0) : std::runtime_error(what), status_(status) {}
    long status() const { return status_; }  // 0 when there was no answer

private:
    long status_;
};

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;                  // POST only
};

struct HttpResponse {
    long status = 0;
    std::string body;
};

struct HttpDownload {
    static constexpr double kDefaultStallSeconds = 20.0;

    std::string url;
    std::filesystem::path file;                  // created (or emptied) when the download starts
    std::uint64_t maxBytes = 0;                  // a body longer than this fails the download
    double stallSeconds = kDefaultStallSeconds;  // no body byte for this long (real time) fails it
};

// Bytes written to the file so far; updated as they arrive, on the main thread.
struct DownloadProgress {
    std::uint64_t received = 0;
};

class HttpTransport {
public:
    static constexpr double kDefaultTimeoutSeconds = 60.0;
    static constexpr size_t kDefaultMaxReplyBytes = 4u * 1024u * 1024u;

    // Starts a request. The task completes (or fails with HttpError) on a later frame.
    static engine::Task<HttpResponse> Send(HttpRequest request);
    // Starts a download (the reply's body stays empty: the bytes are in the file). On failure the
    // file holds whatever arrived; the caller decides what to keep. The task fails with HttpError
    // when the file cannot be opened or written, and for every failure Send reports.
    static engine::Task<HttpResponse> Download(HttpDownload download,
                                               std::shared_ptr<DownloadProgress> progress = nullptr);

    static void SetKeepAliveDefault(bool on);
    static bool KeepAliveDefault();
    static void SetTimeoutSeconds(double seconds);
    static double TimeoutSeconds();
    // The largest reply body; 0 goes back to the "HttpMaxReplyBytes" setting.
    static void SetMaxReplyBytes(size_t bytes);
    static size_t MaxReplyBytes();
    // Requests in flight.
    static size_t InFlight();
};

}  // namespace framework
