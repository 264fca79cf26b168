#pragma once
// The framework's static toolbox: local timestamps counted from 1970-01-01 08:00, day names, JSON
// text, preference strings, platform and region tests, a directory copy, a file digest, the
// display length of a name, shuffles, small collection comparisons, and three public web time
// services (hosts are the settings "TimeServiceHostA", "TimeServiceHostB", "TimeServiceHostC").
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <openssl/types.h>

#include "framework/core/ErrorText.h"

namespace framework {

// A calendar date with a time of day on the device's clock, without time-zone information.
using LocalDateTime = std::chrono::local_time<std::chrono::microseconds>;

// Replies of the time services (read by member name; the millisecond counts may come as JSON
// strings or numbers).
struct TaobaoTimestampInternalData {
    std::optional<std::string> t;
};
struct TaobaoTimestamp {
    std::optional<TaobaoTimestampInternalData> data;
};
struct PinduoduoTimestamp {
    std::optional<std::string> server_time;
};
void from_json(const nlohmann::json& j, TaobaoTimestampInternalData& v);
void from_json(const nlohmann::json& j, TaobaoTimestamp& v);
void from_json(const nlohmann::json& j, PinduoduoTimestamp& v);

class QezUtils {
public:
    // Day names by day of the week, Sunday first.
    static const std::array<std::string, 7> DayOfWeek;

    // ---- time and dates ----
    static LocalDateTime Now();
    static std::int64_t NowTimestamp() { return GetNowTimestamp(); }
    static std::int64_t GetNowTimestamp() { return DateTime2UnixTimestamp(Now()); }
    // Seconds from 1970-01-01 08:00:00 to `time` (both local), truncated toward zero.
    static std::int64_t DateTime2UnixTimestamp(LocalDateTime time);
    static LocalDateTime UnixTimestamp2DateTime(std::int64_t timestamp);
    static std::string GetDayOfWeek(int dayOfWeek) { return DayOfWeek.at(static_cast<size_t>(dayOfWeek)); }
    static bool IsWeekend(LocalDateTime dt);
    // Whole days from the date of `dt` to today; positive when `dt` lies in the past.
    static int DayDiffOfNow(LocalDateTime dt);
    // 00:00 of the date of `from`, plus `addDays` days.
    static LocalDateTime GetFutureDate(LocalDateTime from, int addDays);
    static float Keep2Decimal(float value);

    // ---- JSON text ----
    template <class T>
    static std::string ToJson(const T& obj) {
        return nlohmann::json(obj).dump();
    }
    // `jsonStr` read as a T, or nothing (logged) when it cannot be.
    template <class T>
    static std::optional<T> FromJson(const std::string& jsonStr) {
        try {
            return nlohmann::json::parse(jsonStr).template get<T>();
        } catch (...) {
            LogJsonFailure(jsonStr, TypeName(typeid(T)));
            return std::nullopt;
        }
    }

    // ---- preferences ----
    static void SaveStrDataToLocal(const std::string& key, const std::string& data);
    static std::string LoadStrDataFromLocal(const std::string& key);

    // ---- platform and region ----
    static bool IsiOS();
    static bool IsAndroid();
    static bool IsEditor();
    static bool IsRuntimeEditor() { return IsEditor(); }
    // The system language (LANGUAGE, LC_ALL, LC_MESSAGES or LANG) is Chinese.
    static bool IsChineseRegion();
    static void RequestRateApp() {}
    static void LoadScene(const std::string& sceneName);

    // ---- files ----
    static void DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName, bool copySubDirs,
                              const std::string& newExt);
    static std::string GetMD5HashFromFile(const std::string& fileName);
    // The digest `md` (EVP_md5(), EVP_sha256(), ...) of a file's bytes, read in pieces, in lower-case
    // hex; empty when it cannot be had. `why`, when given, then holds "cannot open <file>" or
    // "cannot read <file>", or stays empty when the digest itself is not available.
    static std::string DigestFileHex(const std::string& fileName, const EVP_MD* md, std::string* why = nullptr);
    // Two lower-case hex digits for each byte.
    static std::string HexOf(std::span<const unsigned char> bytes);

    // ---- lengths and collections ----
    // 2 for each UTF-16 unit from U+4E00 to U+9FBB, 1 for every other unit.
    static int GetContentLength(std::string_view utf8);
    static int GetContentLength(std::u16string_view text);

    template <class T>
    static void ShuffleList(std::vector<T>& dataList) {
        ShuffleArray(std::span<T>(dataList));
    }
    template <class T>
    static void ShuffleArray(std::span<T> dataArray) {
        const size_t n = dataArray.size();
        if (n < 3) return;
        for (size_t i = n; i-- > 0;) {
            std::uniform_int_distribution<size_t> pick(0, i);
            size_t j = pick(rand());
            std::swap(dataArray[i], dataArray[j]);
        }
    }
    template <class T>
    static std::vector<T> CloneArray(const std::vector<T>& raw) {
        return raw;
    }
    template <class T>
    static bool IsArraySame(const std::vector<T>& a, const std::vector<T>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }
    // Same count and the same keys; values are not compared.
    template <class D1, class D2>
    static bool IsDictSameKey(const D1& dict1, const D2& dict2) {
        if (dict1.size() != dict2.size()) return false;
        for (const auto& kv : dict1)
            if (dict2.find(kv.first) == dict2.end()) return false;
        for (const auto& kv : dict2)
            if (dict1.find(kv.first) == dict1.end()) return false;
        return true;
    }
    template <class T>
    static void DebugList(const std::vector<T>& dataList) {
        std::string sb;
        sb.reserve(1024);
        for (const auto& e : dataList) {
            sb += fmt::format("{}", e);
            sb += ", ";
        }
        LogInfo(sb);
    }

    // The shared generator of the shuffles, seeded from the clock.
    static std::mt19937& rand();

    // ---- web time services: callback(seconds since the Unix epoch, or -1), on the main thread ----
    static void GetTaobaoTimestamp(std::function<void(int)> callback);
    static void GetPinduoduoTimestamp(std::function<void(int)> callback);
    static void GetXiaomiTimestamp(std::function<void(int)> callback);
    // What each service's reply gives: seconds, or -1.
    static int TaobaoSeconds(const std::optional<TaobaoTimestamp>& reply);
    static int PinduoduoSeconds(const std::optional<PinduoduoTimestamp>& reply);
    static int XiaomiSeconds(const std::optional<std::string>& reply);

private:
    static void LogJsonFailure(const std::string& text, const std::string& typeName);
    static void LogInfo(const std::string& line);
};

}  // namespace framework
