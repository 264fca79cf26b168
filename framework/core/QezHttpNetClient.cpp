/*
 * Fetches text and images over HTTP and checks JSON replies against the records they are read
 * into. The task methods turn a failed request into an empty optional, and the callback variants
 * pass such an optional on to the callback. The reply functions work on two JSON trees, the reply
 * and the record's own JSON, and throw ReplyReadError naming the member where a value does not
 * fit. Image data is recognised by its header alone; no pixels are decoded.
 */
#include "framework/core/QezHttpNetClient.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "framework/core/ErrorText.h"
#include "framework/core/Utf16.h"

namespace framework {

namespace {

// The caller must make sure that at + 3 is in range. The bytes 0, 0, 1, 0 give 256.
std::uint32_t BigEndian32(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
std::uint32_t BigEndian16(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 8 | b[at + 1];
}

// Valid UTF-8 (broken sequences become U+FFFD).
std::string AsUtf8Text(const std::string& bytes) { return Utf16ToUtf8(Utf8ToUtf16(bytes)); }

// The text and callback are taken by value so that the coroutine owns them across the wait.
engine::Task<void> DownloadImageThen(QezHttpNetClient* client, std::string url,
                                     std::function<void(const std::optional<WebImage>&)> callback) {
    auto pending = client->DownloadImage(std::move(url));
    std::optional<WebImage> image = co_await pending;
    if (callback) callback(image);
}

engine::Task<void> GetTextThen(std::string url, std::function<void(const std::optional<std::string>&)> callback) {
    bool failed = false;
    try {
        auto pending = HttpTransport::Send(HttpRequest{"GET", url, {}, {}});
        HttpResponse r = co_await pending;
        if (callback) callback(std::optional<std::string>(AsUtf8Text(r.body)));
    } catch (...) {
        failed = true;
    }
    if (failed && callback) callback(std::nullopt);
}

}  // namespace

namespace reply {
namespace {

using Kind = nlohmann::json::value_t;

std::string Describe(const std::string& path, const char* why) {
    return "reply member '" + (path.empty() ? std::string("(root)") : path) + "' " + why;
}

// Walks a reply and the same record's JSON side by side, member by member and item by item,
// for the members both have; visit(replyValue, recordValue, path) for each pair. A list of its
// own instead of recursion.
template <class ReplyJson, class Visit>
void WalkTogether(ReplyJson& reply, const nlohmann::json& record, Visit&& visit) {
    // Raw pointers into both trees are held while the walk runs, so visit may replace a leaf's
    // value but must not add or remove members or items.
    struct Pending {
        ReplyJson* reply;
        const nlohmann::json* record;
        std::string path;
    };
    std::vector<Pending> pending{{&reply, &record, ""}};
    // Last in, first out: when several members are bad, the one pushed last is reported. Paths
    // grow on the way down, as in "items", "items[0]", "items[0].id".
    while (!pending.empty()) {
        Pending p = std::move(pending.back());
        pending.pop_back();
        ReplyJson& o = *p.reply;
        const nlohmann::json& r = *p.record;
        if (r.is_object() && o.is_object()) {
            for (auto it = r.begin(); it != r.end(); ++it)
                if (auto found = o.find(it.key()); found != o.end())
                    pending.push_back({&*found, &it.value(), p.path.empty() ? it.key() : p.path + "." + it.key()});
        } else if (r.is_array() && o.is_array()) {
            for (size_t i = 0; i < r.size() && i < o.size(); ++i)
                pending.push_back({&o[i], &r[i], p.path + "[" + std::to_string(i) + "]"});
        } else {
            // Also reached when the kinds differ, such as an object against a number, so visit has
            // to test both kinds itself.
            visit(o, r, p.path);
        }
    }
}

bool WholeKind(const nlohmann::json& j) { return j.is_number_integer() || j.is_number_unsigned(); }

}  // namespace

nlohmann::json Parse(const std::string& body) {
    engine::json_text::CheckNesting(body);
    return nlohmann::json::parse(body);
}

// Overwrites each floating-point value at any depth with 0.5 and leaves integers alone: {"a": 3.0,
// "b": 2} becomes {"a": 0.5, "b": 2}.
void ProbeNumbers(nlohmann::json& json) {
    std::vector<nlohmann::json*> pending{&json};
    while (!pending.empty()) {
        nlohmann::json* j = pending.back();
        pending.pop_back();
        if (j->is_structured()) {
            for (auto& item : *j) pending.push_back(&item);
        } else if (j->is_number_float()) {
            *j = 0.5;
        }
    }
}

// Where shape has a whole number and the reply a float, the float is replaced in place by the
// equal integer: 3.0 becomes 3, while 3.5 throws. Members converted before a throw stay converted.
void PrepareWholeNumbers(nlohmann::json& json, const nlohmann::json& shape) {
    WalkTogether(json, shape, [](nlohmann::json& o, const nlohmann::json& r, const std::string& path) {
        if (!WholeKind(r) || !o.is_number_float()) return;
        const double d = o.get<double>();
        // Infinity equals its own truncation and passes this test; the range check below stops it.
        if (std::isnan(d) || d != std::trunc(d)) throw ReplyReadError(Describe(path, "is not a whole number"));
        // 2^63: the first double past the 64-bit range.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            throw ReplyReadError(Describe(path, "is out of its type's range"));
        // Converting a double outside the 64-bit range would be undefined, so this must stay
        // behind the range check.
        o = static_cast<std::int64_t>(d);
    });
}

// Finds values that changed when the reply was read, by comparing it with the record written back
// as JSON. A 300 read into an 8-bit unsigned member comes back as 44 and is refused.
void CheckNoNarrowing(const nlohmann::json& original, const nlohmann::json& read) {
    WalkTogether(original, read, [](const nlohmann::json& o, const nlohmann::json& r, const std::string& path) {
        auto fail = [&](const char* why) { throw ReplyReadError(Describe(path, why)); };
        if (WholeKind(r)) {
            if (o.is_boolean()) fail("is a truth value where a whole number is expected");
            // JSON numbers compare by value across integer and float, so 5.0 against 5 is no
            // error.
            if (o.is_number() && o != r) fail("is out of its type's range");
        } else if (r.is_number_float()) {
            if (o.is_boolean()) fail("is a truth value where a number is expected");
            // Only overflow counts for floats; rounding to a narrower type is accepted.
            if (o.is_number() && !std::isfinite(r.get<double>())) fail("is out of its type's range");
        } else if (r.is_boolean()) {
            if (o.is_number()) fail("is a number where a truth value is expected");
        }
    });
}

}  // namespace reply

std::optional<WebImage> DecodeWebImage(std::vector<std::uint8_t> b) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    WebImage img;
    // 24 bytes cover the signature (8), the chunk length (4), "IHDR" (4), the width (4) and the
    // height (4).
    if (b.size() >= 24 && std::equal(kPng, kPng + 8, b.begin()) && b[12] == 'I' && b[13] == 'H' && b[14] == 'D' &&
        b[15] == 'R') {
        // A value of 2^31 or more turns negative in the cast and is refused by the size check at
        // the end.
        img.width = static_cast<int>(BigEndian32(b, 16));
        img.height = static_cast<int>(BigEndian32(b, 20));
        img.format = "png";
    } else if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        size_t i = 2;
        // A frame header is read up to i + 8: marker (2), length (2), sample precision (1), height
        // (2), width (2).
        while (i + 9 <= b.size()) {
            if (b[i] != 0xFF) return std::nullopt;
            std::uint8_t marker = b[i + 1];
            if (marker == 0xFF) {  // fill byte
                ++i;
                continue;
            }
            if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
                i += 2;
                continue;
            }
            size_t length = BigEndian16(b, i + 2);
            // C4, C8 and CC lie within the range of frame markers but do not start a frame, so
            // their segments are skipped like others.
            bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                img.height = static_cast<int>(BigEndian16(b, i + 5));
                img.width = static_cast<int>(BigEndian16(b, i + 7));
                img.format = "jpeg";
                break;
            }
            if (length < 2) return std::nullopt;
            // The length counts its own two bytes but not the marker: a segment at 2 with length
            // 16 puts the next marker at 20.
            i += 2 + length;
        }
        // The data ended before a frame header was found, so the size is unknown.
        if (img.format.empty()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (img.width <= 0 || img.height <= 0) return std::nullopt;
    img.bytes = std::move(b);
    return img;
}

void QezHttpNetClient::InitOnCreate() {
    HttpTransport::SetKeepAliveDefault(false);
    HttpTransport::SetTimeoutSeconds(kRequestTimeoutSeconds);
}

// Call it from within a catch block: the reason comes from the exception being handled, not from
// an argument.
void QezHttpNetClient::LogFailure(bool withUrl, const std::string& url) {
    const std::string why = DescribeCurrentError();
    if (withUrl) engine::Log::Error(fmt::format("反序列化网络数据失败: {0}\n URL: {1}", why, url));
    else engine::Log::Error(fmt::format("反序列化网络数据失败: {0}", why));
}

// A failure is logged without the URL and gives an empty optional; an empty body gives an empty
// string, so the two can be told apart.
engine::Task<std::optional<std::string>> QezHttpNetClient::GetTextTask(std::string url) {
    try {
        auto pending = HttpTransport::Send(HttpRequest{"GET", url, {}, {}});
        HttpResponse r = co_await pending;
        co_return AsUtf8Text(r.body);
    } catch (...) {
        LogFailure(false, url);
    }
    co_return std::optional<std::string>{};
}

// A failed request and data that is neither PNG nor JPEG both give an empty optional, and neither
// is logged here.
engine::Task<std::optional<WebImage>> QezHttpNetClient::DownloadImageTask(std::string url) {
    try {
        auto pending = HttpTransport::Send(HttpRequest{"GET", url, {}, {}});
        HttpResponse r = co_await pending;
        co_return DecodeWebImage(std::vector<std::uint8_t>(r.body.begin(), r.body.end()));
    } catch (...) {}
    co_return std::optional<WebImage>{};
}

void QezHttpNetClient::DownloadImageAsync(std::string url,
                                          std::function<void(const std::optional<WebImage>&)> callback) {
    DownloadImageThen(this, std::move(url), std::move(callback));
}

// Goes through GetTextThen instead of GetTextTask, so a failed request reaches the callback as an
// empty optional without a log entry.
void QezHttpNetClient::GetTextAsync(std::string url, std::function<void(const std::optional<std::string>&)> callback) {
    GetTextThen(std::move(url), std::move(callback));
}

}  // namespace framework
