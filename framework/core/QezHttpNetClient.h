#pragma once
// The framework's web client: a persistent service that fetches text, JSON records and images and
// posts JSON records. Every operation is a task completed on the main thread; failures are
// caught, logged with fixed texts and turned into an empty result (std::nullopt).
//
// Records are read and written with nlohmann-json (members by name): a type needs from_json
// (replies) or to_json (posted records), e.g. through NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT.
// Replies are read strictly: when the type also has a to_json that mirrors its from_json, a
// number that its member cannot hold (99999999999 in an int, 1.9 in an int, true in a number)
// fails the reading instead of being narrowed, and the caller gets the default.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Task.h"
#include "framework/core/HttpTransport.h"
#include "framework/core/QezSingleton.h"

namespace framework {

// A downloaded image: its encoded bytes with the size read from the PNG or JPEG header.
struct WebImage {
    int width = 0;
    int height = 0;
    std::string format;  // "png" or "jpeg"
    std::vector<std::uint8_t> bytes;
};

// A reply member whose value its type cannot hold.
class ReplyReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace reply {
// Every number of `json` that is not a whole number becomes 0.5 (a probe that any member type
// can take without undefined behaviour).
void ProbeNumbers(nlohmann::json& json);
// Where `shape` (the probe read into the record and written back) has a whole-number member,
// the reply's number there must be a whole number within 64 bits; it is then given as one, so
// that reading it never converts a floating value out of range. Throws ReplyReadError.
void PrepareWholeNumbers(nlohmann::json& json, const nlohmann::json& shape);
// Throws ReplyReadError when `read` (the record written back as JSON) differs from `original`
// in a number or a truth value: the reading narrowed or converted it. Members that the reply
// lacks are not compared.
void CheckNoNarrowing(const nlohmann::json& original, const nlohmann::json& read);
// Parses a reply body, nesting bounded (engine/JsonText.h).
nlohmann::json Parse(const std::string& body);
}  // namespace reply

// The reply body read as a T, strictly (see above).
template <class T>
T ReadReply(const std::string& body) {
    nlohmann::json json = reply::Parse(body);
    if constexpr (std::is_constructible_v<nlohmann::json, const T&>) {
        nlohmann::json probe = json;
        reply::ProbeNumbers(probe);
        reply::PrepareWholeNumbers(json, nlohmann::json(probe.template get<T>()));
        T value = json.template get<T>();
        reply::CheckNoNarrowing(json, nlohmann::json(value));
        return value;
    } else {
        return json.template get<T>();
    }
}

// The image in `bytes`, or nothing when it is not a well-formed PNG or JPEG header.
std::optional<WebImage> DecodeWebImage(std::vector<std::uint8_t> bytes);

class QezHttpNetClient : public QezSingleton<QezHttpNetClient> {
public:
    static constexpr const char* kClassName = "QezHttpNetClient";
    static constexpr double kRequestTimeoutSeconds = 5.0;

    // GET `url`; the body as UTF-8 text.
    engine::Task<std::optional<std::string>> GetText(std::string url) { return GetTextTask(std::move(url)); }

    // GET `url`; the body read as JSON into a T.
    template <class T>
    engine::Task<std::optional<T>> Get(std::string url) {
        return GetTask<T>(std::move(url));
    }

    // POST `postInfo` as compact JSON with "Content-Type: application/json"; the answer read as
    // JSON into an R.
    template <class U, class R>
    engine::Task<std::optional<R>> Post(std::string url, U postInfo) {
        return PostTask<U, R>(std::move(url), std::move(postInfo));
    }

    // GET `url` decoded as an image; any failure gives nothing, without a log line.
    engine::Task<std::optional<WebImage>> DownloadImage(std::string url) { return DownloadImageTask(std::move(url)); }
    // DownloadImage, then callback(image or nothing) when a callback is given. An error raised
    // by the callback ends the task as an unhandled error.
    void DownloadImageAsync(std::string url, std::function<void(const std::optional<WebImage>&)> callback);
    // GET `url` as text; callback(text) on success; on any failure, the first callback call's
    // own included, callback(nothing). Nothing is called without a callback.
    void GetTextAsync(std::string url, std::function<void(const std::optional<std::string>&)> callback);

protected:
    // Keep-alive off by default and the 5 s time-out for the whole request.
    void InitOnCreate() override;

private:
    static engine::Task<std::optional<std::string>> GetTextTask(std::string url);
    static engine::Task<std::optional<WebImage>> DownloadImageTask(std::string url);
    static void LogFailure(bool withUrl, const std::string& url);  // inside a catch block

    template <class T>
    static engine::Task<std::optional<T>> GetTask(std::string url) {
        try {
            auto pending = HttpTransport::Send(HttpRequest{"GET", url, {}, {}});
            HttpResponse r = co_await pending;
            co_return ReadReply<T>(r.body);
        } catch (...) {
            LogFailure(true, url);
        }
        co_return std::optional<T>{};
    }

    template <class U, class R>
    static engine::Task<std::optional<R>> PostTask(std::string url, U postInfo) {
        try {
            HttpRequest req{"POST", url, {"Content-Type: application/json"}, nlohmann::json(postInfo).dump()};
            auto pending = HttpTransport::Send(std::move(req));
            HttpResponse r = co_await pending;
            co_return ReadReply<R>(r.body);
        } catch (...) {
            LogFailure(false, url);
        }
        co_return std::optional<R>{};
    }
};

}  // namespace framework
