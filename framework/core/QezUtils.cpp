/*
 * Implements the static helpers for dates, preferences, platform tests, directory copies, digests,
 * text length and web time. A web time request runs as a coroutine: it fetches through
 * QezHttpNetClient, the from_json functions bring the reply's count to optional text, and a pure
 * ...Seconds function turns that into seconds or -1 for the callback. Date conversions share one
 * fixed starting point, and the shuffles in the header share the generator kept here. Errors are
 * not handled uniformly: time queries report -1, while the directory copy and the MD5 function
 * throw.
 */
#include "framework/core/QezUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Task.h"
#include "engine/World.h"
#include "framework/core/QezHttpNetClient.h"
#include "framework/core/Utf16.h"

namespace framework {

namespace {

using namespace std::chrono;

// The optional text of a member that may be a JSON string or a number.
std::optional<std::string> TextOrNumber(const nlohmann::json& j, const char* member) {
    // Absent, null and non-object input all count as no value, which later becomes -1. Another
    // type, such as true or an array, throws, and the web client's Get turns that into an empty
    // reply.
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(member);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // The number is given as its JSON text, so 1700000000123 and "1700000000123" look the same to
    // the later steps.
    if (it->is_number()) return it->dump();
    throw nlohmann::json::type_error::create(302, std::string("member ") + member + " is neither text nor number",
                                             &*it);
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A whole number with optional surrounding blanks and sign, within [min, max].
std::optional<std::int64_t> ReadInteger(std::string_view s, std::int64_t min, std::int64_t max) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A lone sign or a text of blanks ends here; without this test it would pass the loop
    // untouched and read as 0.
    if (s.empty()) return std::nullopt;
    // Accumulate as a negative number so that the minimum fits.
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        int d = c - '0';
        // Tests that v * 10 - d still fits before computing it, since signed overflow is
        // undefined. The division rounds toward zero, which makes the bound exact: with v =
        // -922337203685477580 the digit 8 reaches INT64_MIN and is accepted, while 9 is refused.
        if (v < (INT64_MIN + d) / 10) return std::nullopt;
        v = v * 10 - d;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is
        // refused rather than negated.
        if (v == INT64_MIN) return std::nullopt;
        v = -v;
    }
    if (v < min || v > max) return std::nullopt;
    return v;
}

// The length test accepts the usual width of a millisecond count and refuses a ten-digit count of
// seconds instead of dividing it: "1700000000123" gives 1700000000, "1700000000" gives -1.
int SecondsFromMilliseconds(const std::optional<std::string>& t) {
    if (!t || t->size() != 13) return -1;
    auto ms = ReadInteger(*t, INT64_MIN, INT64_MAX);
    if (!ms) return -1;
    return static_cast<int>(static_cast<std::int32_t>(*ms / 1000));
}

// The Unix epoch as a clock at UTC+8 shows it. Both conversions measure from this constant, so
// whole seconds survive a round trip; they must keep using the same one.
const LocalDateTime kEpoch08 = LocalDateTime(local_days(year(1970) / January / 1) + hours(8));

std::string TimeHost(const char* setting) { return engine::Settings::Get(setting); }

// The callback is taken by value because the coroutine goes on after its caller has returned, and
// a reference could then dangle. A failed request arrives as an empty reply and still leads to
// callback(-1). The callback must not be empty, since calling an empty std::function throws.
engine::Task<void> TaobaoQuery(std::function<void(int)> callback) {
    const std::string url = "http://" + TimeHost("TimeServiceHostA") + "/rest/api3.do?api=mtop.common.getTimestamp";
    auto pending = QezHttpNetClient::Inst()->Get<TaobaoTimestamp>(url);
    std::optional<TaobaoTimestamp> reply = co_await pending;
    callback(QezUtils::TaobaoSeconds(reply));
}

engine::Task<void> PinduoduoQuery(std::function<void(int)> callback) {
    const std::string url = "http://" + TimeHost("TimeServiceHostB") + "/api/server/_stm";
    auto pending = QezHttpNetClient::Inst()->Get<PinduoduoTimestamp>(url);
    std::optional<PinduoduoTimestamp> reply = co_await pending;
    callback(QezUtils::PinduoduoSeconds(reply));
}

// This reply is plain text rather than JSON, hence GetText and the separate parsing in
// XiaomiSeconds.
engine::Task<void> XiaomiQuery(std::function<void(int)> callback) {
    const std::string url = "https://" + TimeHost("TimeServiceHostC") + "/gettimestamp";
    auto pending = QezHttpNetClient::Inst()->GetText(url);
    std::optional<std::string> reply = co_await pending;
    callback(QezUtils::XiaomiSeconds(reply));
}

}  // namespace

void from_json(const nlohmann::json& j, TaobaoTimestampInternalData& v) { v.t = TextOrNumber(j, "t"); }
void from_json(const nlohmann::json& j, TaobaoTimestamp& v) {
    // Clears what a reused object may hold, so a reply without "data" cannot leave an earlier
    // value in place.
    v.data.reset();
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "the reply is not an object", &j);
    if (auto it = j.find("data"); it != j.end() && !it->is_null()) v.data = it->get<TaobaoTimestampInternalData>();
}
void from_json(const nlohmann::json& j, PinduoduoTimestamp& v) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "the reply is not an object", &j);
    v.server_time = TextOrNumber(j, "server_time");
}

// GetDayOfWeek reads this with at(), so 0 gives "日", 6 gives "六", and 7 or a negative number
// throws.
const std::array<std::string, 7> QezUtils::DayOfWeek = {"日", "一", "二", "三", "四", "五", "六"};

LocalDateTime QezUtils::Now() {
    auto now = system_clock::now();
    // The calendar conversion works in whole seconds, so the fraction is split off here and added
    // back at the end. Rounding down keeps that fraction from being negative.
    auto secs = floor<seconds>(now);
    std::time_t tt = system_clock::to_time_t(secs);
    std::tm tm{};
    localtime_r(&tt, &tm);
    auto date = local_days(year(tm.tm_year + 1900) / (tm.tm_mon + 1) / tm.tm_mday);
    return LocalDateTime(date + hours(tm.tm_hour) + minutes(tm.tm_min) + seconds(tm.tm_sec) +
                         duration_cast<microseconds>(now - secs));
}

// One day after the starting point, 1970-01-02 08:00:00, gives 86400; 1.5 seconds before it gives
// -1.
std::int64_t QezUtils::DateTime2UnixTimestamp(LocalDateTime time) {
    return duration_cast<seconds>(time - kEpoch08).count();  // truncates toward zero
}

LocalDateTime QezUtils::UnixTimestamp2DateTime(std::int64_t timestamp) { return kEpoch08 + seconds(timestamp); }

bool QezUtils::IsWeekend(LocalDateTime dt) {
    // Rounding down to the day, not toward zero, keeps dates before 1970 on their own day.
    weekday wd{floor<days>(dt)};
    return wd == Saturday || wd == Sunday;
}

// Compares dates, not elapsed hours: at 00:01 today, a time of 23:59 yesterday already gives 1. A
// future date gives a negative count.
int QezUtils::DayDiffOfNow(LocalDateTime dt) {
    return static_cast<int>((floor<days>(Now()) - floor<days>(dt)).count());
}

// The time of day is dropped before adding, so 15:30 on the 30th plus 2 days is 00:00 two dates
// later. A negative addDays goes back.
LocalDateTime QezUtils::GetFutureDate(LocalDateTime from, int addDays) {
    return LocalDateTime(floor<days>(from) + days(addDays));
}

// Cuts rather than rounds, toward zero on both sides: 1.239 becomes 1.23 and -1.239 becomes -1.23,
// within float precision. NaN, infinity and values whose scaling overflows come back unchanged.
float QezUtils::Keep2Decimal(float value) {
    const float scaled = value * 100.0f;
    // Beyond the 32-bit range the integer conversion is undefined; truncate in floating point.
    if (!(std::fabs(scaled) < 2147483647.0f)) return std::isfinite(scaled) ? std::trunc(scaled) / 100.0f : value;
    return static_cast<float>(static_cast<std::int32_t>(scaled)) / 100.0f;
}

void QezUtils::SaveStrDataToLocal(const std::string& key, const std::string& data) {
    engine::Prefs::SetString(key, data);
    engine::Prefs::Save();
}

// A missing key and a stored empty text both read as "", so callers cannot tell them apart from
// the result.
std::string QezUtils::LoadStrDataFromLocal(const std::string& key) {
    if (!engine::Prefs::HasKey(key)) return "";
    return engine::Prefs::GetString(key, "");
}

bool QezUtils::IsiOS() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }
bool QezUtils::IsAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }
bool QezUtils::IsEditor() { return engine::Application::isEditor(); }

bool QezUtils::IsChineseRegion() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is set and not empty decides alone, so the order matters:
        // LANGUAGE "en" gives false even when LANG is "zh_CN.UTF-8".
        if (!v || !*v) continue;
        std::string_view s(v);
        return s.rfind("zh", 0) == 0;
    }
    return false;
}

void QezUtils::LoadScene(const std::string& sceneName) { engine::SceneManager::LoadScene(sceneName); }

namespace {
// The extension as the platform's path functions give it: from the last '.' of the name, or
// nothing when there is none or it is the last character (".DS_Store" is all extension).
std::string Extension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return "";
    return name.substr(dot);
}
// Cuts at the same dot where Extension starts, so the two results joined give the name again:
// "a.tar.gz" splits into "a.tar" and ".gz".
std::string WithoutExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return name;
    return name.substr(0, dot);
}
}  // namespace

void QezUtils::DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName, bool copySubDirs,
                             const std::string& newExt) {
    namespace fs = std::filesystem;
    const fs::path source(sourceDirName);
    if (!fs::is_directory(source))
        throw std::runtime_error("Source directory does not exist or could not be found: " + sourceDirName);
    // Entries are gathered before the destination is created, so a new destination directly inside
    // the source is not taken for a subfolder at this level. Sorting then makes the copy order
    // independent of the file system's listing order.
    std::vector<fs::path> subDirs, files;
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.is_directory()) subDirs.push_back(entry.path());
        else if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(subDirs.begin(), subDirs.end());
    std::sort(files.begin(), files.end());
    const fs::path dest(destDirName);
    fs::create_directories(dest);
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        const std::string ext = Extension(name);
        if (ext == ".meta" || ext == ".DS_Store") continue;
        // newExt carries its own dot: ".txt" turns "a.json" into "a.txt", and a name without
        // extension gains it. Two files differing only in extension then share a target, and the
        // second copy throws.
        const std::string target = newExt.empty() ? name : WithoutExtension(name) + newExt;
        fs::copy_file(file, dest / target, fs::copy_options::none);  // an existing target throws
    }
    // Subfolders follow this folder's files, so an exception leaves what was copied before it in
    // place.
    if (copySubDirs)
        for (const auto& sub : subDirs)
            DirectoryCopy(sub.string(), (dest / sub.filename()).string(), copySubDirs, newExt);
}

std::string QezUtils::DigestFileHex(const std::string& fileName, const EVP_MD* md, std::string* why) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        if (why) *why = "cannot open " + fileName;
        return "";
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Leaves `why` untouched, which is how GetMD5HashFromFile tells an unavailable digest from a
    // file error.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return "";
    std::vector<char> buffer(64 * 1024);
    // The last piece is usually shorter than the buffer, so read() reports failure though bytes
    // arrived; gcount() lets them through. The next read yields 0 and ends the loop.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(in.gcount()));
    // Reaching the end also sets the fail flag, so only bad() marks a real read error here.
    if (in.bad()) {
        if (why) *why = "cannot read " + fileName;
        return "";
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &len);
    return HexOf({digest, len});
}

std::string QezUtils::HexOf(std::span<const unsigned char> bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        // High half first: the byte 0x3F becomes "3f".
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string QezUtils::GetMD5HashFromFile(const std::string& fileName) {
    try {
        std::string why;
        std::string hex = DigestFileHex(fileName, EVP_md5(), &why);
        // Even an empty file has a 32-digit MD5, so an empty text can only mean failure.
        if (hex.empty()) throw std::runtime_error(why.empty() ? "MD5 is not available" : why);
        return hex;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("GetMD5HashFromFile() fail,error:") + e.what());
    }
}

int QezUtils::GetContentLength(std::u16string_view text) {
    int n = 0;
    // "日a" counts 3. A character outside the 16-bit range takes two units, each counted as 1, and
    // so also gives 2.
    for (char16_t u : text) n += (u >= 0x4E00 && u <= 0x9FBB) ? 2 : 1;
    return n;
}
int QezUtils::GetContentLength(std::string_view utf8) {
    if (utf8.empty()) return 0;
    return GetContentLength(Utf8ToUtf16(utf8));
}

// Created and seeded at first use. Callers must hold the reference: a copy would repeat the same
// draws instead of advancing the shared sequence.
std::mt19937& QezUtils::rand() {
    static std::mt19937 gen(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return gen;
}

int QezUtils::TaobaoSeconds(const std::optional<TaobaoTimestamp>& reply) {
    if (!reply || !reply->data) return -1;
    return SecondsFromMilliseconds(reply->data->t);
}
int QezUtils::PinduoduoSeconds(const std::optional<PinduoduoTimestamp>& reply) {
    if (!reply) return -1;
    return SecondsFromMilliseconds(reply->server_time);
}
int QezUtils::XiaomiSeconds(const std::optional<std::string>& reply) {
    if (!reply || reply->empty()) return -1;
    std::vector<std::string_view> parts;
    std::string_view s(*reply);
    size_t start = 0;
    for (;;) {
        size_t eq = s.find('=', start);
        parts.push_back(s.substr(start, eq == std::string_view::npos ? std::string_view::npos : eq - start));
        if (eq == std::string_view::npos) break;
        start = eq + 1;
    }
    // Exactly one '=' is accepted: "x=1700000000" gives 1700000000, while no '=' or "a=b=1" gives
    // -1. Blanks and line ends around the number are dropped by ReadInteger, which also refuses
    // values beyond 32 bits.
    if (parts.size() != 2) return -1;
    auto v = ReadInteger(parts[1], INT32_MIN, INT32_MAX);
    return v ? static_cast<int>(*v) : -1;
}

// The task is not handed back, so the callback is the caller's only way to learn the outcome.
void QezUtils::GetTaobaoTimestamp(std::function<void(int)> callback) { TaobaoQuery(std::move(callback)); }
void QezUtils::GetPinduoduoTimestamp(std::function<void(int)> callback) { PinduoduoQuery(std::move(callback)); }
void QezUtils::GetXiaomiTimestamp(std::function<void(int)> callback) { XiaomiQuery(std::move(callback)); }

void QezUtils::LogJsonFailure(const std::string& text, const std::string& typeName) {
    engine::Log::Error(fmt::format("Json 反序列化失败: {0} Type: {1}", text, typeName));
}
void QezUtils::LogInfo(const std::string& line) { engine::Log::Info(line); }

}  // namespace framework
