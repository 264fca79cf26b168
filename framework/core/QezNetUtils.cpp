/*
 * Repeats a GET until a body with content arrives or the attempts run out. Transport errors are
 * logged and never reach the caller.
 */
#include "framework/core/QezNetUtils.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "framework/core/HttpTransport.h"

namespace framework {

namespace {
// The static initialiser runs once per process, so later calls do not set the default again.
void FirstUse() {
    static const bool done = [] {
        HttpTransport::SetKeepAliveDefault(false);
        return true;
    }();
    (void)done;
}
}  // namespace

engine::Task<std::optional<std::string>> QezNetUtils::Get(std::string url, int tryCount) {
    FirstUse();
    if (url.empty() || tryCount < 1) {
        engine::Log::Error(fmt::format("URL is null or tryCount < 1; URL: {0}, tryCount: {1}", url, tryCount));
        co_return std::optional<std::string>{};
    }
    std::optional<std::string> result;
    for (int i = 1; i <= tryCount; ++i) {
        engine::Log::Info(fmt::format("GET 网络请求: {0}, tryCount: {1}, now: {2}", url, tryCount, i));
        bool failed = false;
        try {
            auto pending = HttpTransport::Send(HttpRequest{"GET", url, {}, {}});
            HttpResponse r = co_await pending;
            result = std::move(r.body);
        } catch (...) {
            failed = true;
        }
        if (failed) engine::Log::Error(fmt::format("Net Get Request Failed: {0}, ReqIndex: {1}", url, i));
        // An empty body is kept but does not stop the loop. If attempt 1 reads an empty text and
        // attempt 2 fails, the result is still the empty text, not nothing.
        if (result && !result->empty()) co_return result;
    }
    co_return result;
}

}  // namespace framework
