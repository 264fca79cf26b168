/*
 * Exercises the static helpers of QezUtils group by group, from text and time through JSON,
 * preferences, platform, scenes and files to collections and online time queries. Pure helpers are
 * called directly, while tests that depend on the log, the preferences, the platform or a scene
 * first build a TestWorld for the helper to act on. File tests build their inputs in a TempFolder
 * through Write and check results through Read. The time queries are pointed at a loopback server
 * by the fixture's settings, and their tests step the world until the callback has delivered its
 * answer.
 */
#include "framework/core/QezUtils.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include <gtest/gtest.h>

#include "engine/Prefs.h"
#include "engine/testing/Harness.h"
#include "tests/framework/LoopbackServer.h"

namespace {

using framework::LocalDateTime;
using framework::QezUtils;
using namespace std::chrono;
namespace fs = std::filesystem;

// The fields are added to local midnight as durations, so an hour of 25 would carry into the next
// day instead of being refused. The microseconds let a test land between two whole seconds.
LocalDateTime At(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0, int us = 0) {
    return LocalDateTime(local_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s) +
                         microseconds(us));
}

TEST(QezUtilsText, ContentLengthCountsIdeographsTwice) {
    struct Case {
        std::string text;
        int length;
    };
    // Length is counted in UTF-16 units, not UTF-8 bytes, and a unit from U+4E00 to U+9FBB counts
    // two: "a中b" gives 1 + 2 + 1 = 4. The rows on both sides of each border pin that range. The
    // last row shows that Chinese punctuation lies outside it, 1 + 1 = 2.
    for (const Case& c : std::vector<Case>{{"", 0},
                                           {"abc", 3},
                                           {"小明小明", 8},
                                           {"a中b", 4},
                                           {"\xF0\x9F\x98\x80", 2},  // an emoji: two UTF-16 units
                                           {"\xE4\xB8\x80", 2},      // U+4E00
                                           {"\xE9\xBE\xBB", 2},      // U+9FBB
                                           {"\xE9\xBE\xBC", 1},      // U+9FBC
                                           {"\xE4\xB7\xBF", 1},      // U+4DFF
                                           {"。、", 2}}) {
        EXPECT_EQ(QezUtils::GetContentLength(c.text), c.length) << c.text;
    }
}

TEST(QezUtilsTime, TimestampsCountFromEightInTheMorningOfTheEpoch) {
    // Zero is 08:00 because the local times are those of a clock eight hours ahead of UTC, where
    // the Unix epoch falls at that hour.
    EXPECT_EQ(QezUtils::DateTime2UnixTimestamp(At(1970, 1, 1, 8)), 0);
    // Half a second before zero is -0.5 and gives 0, and the next line's -1.5 gives -1. Rounding
    // down would give -1 and -2.
    EXPECT_EQ(QezUtils::DateTime2UnixTimestamp(At(1970, 1, 1, 7, 59, 59, 500000)), 0);  // toward zero
    EXPECT_EQ(QezUtils::DateTime2UnixTimestamp(At(1970, 1, 1, 7, 59, 58, 500000)), -1);
    EXPECT_EQ(QezUtils::DateTime2UnixTimestamp(At(1970, 1, 2, 8)), 86400);
    EXPECT_EQ(QezUtils::DateTime2UnixTimestamp(At(2024, 5, 1, 8)), 1714521600);
    EXPECT_EQ(QezUtils::UnixTimestamp2DateTime(0), At(1970, 1, 1, 8));
    EXPECT_EQ(QezUtils::UnixTimestamp2DateTime(1714521600 + 61), At(2024, 5, 1, 8, 1, 1));
    const auto now = QezUtils::GetNowTimestamp();
    // The clock may pass a second between two readings, hence the tolerance of 1. The check also
    // ties Now() to the same eight-hour offset as the conversion, since another zone would differ
    // by far more.
    EXPECT_LE(std::llabs(now - QezUtils::DateTime2UnixTimestamp(QezUtils::Now())), 1);
    EXPECT_LE(std::llabs(QezUtils::NowTimestamp() - now), 1);
}

TEST(QezUtilsTime, DatesWeekdaysAndDayDifferences) {
    EXPECT_EQ(QezUtils::GetDayOfWeek(0), "日");
    EXPECT_EQ(QezUtils::GetDayOfWeek(3), "三");
    EXPECT_EQ(QezUtils::GetDayOfWeek(6), "六");
    EXPECT_TRUE(QezUtils::IsWeekend(At(2024, 5, 4, 23, 59)));  // Saturday
    EXPECT_TRUE(QezUtils::IsWeekend(At(2024, 5, 5)));          // Sunday
    EXPECT_FALSE(QezUtils::IsWeekend(At(2024, 5, 6)));         // Monday
    EXPECT_FALSE(QezUtils::IsWeekend(At(2024, 5, 3, 23, 59, 59)));
    // The time of day is dropped, so 15:30 plus three days is midnight of the 4th. A negative
    // count goes back, here across the leap day.
    EXPECT_EQ(QezUtils::GetFutureDate(At(2024, 5, 1, 15, 30), 3), At(2024, 5, 4));
    EXPECT_EQ(QezUtils::GetFutureDate(At(2024, 3, 1, 1), -1), At(2024, 2, 29));

    // Differences count calendar dates, not spans of 24 hours, so the cases are built from today's
    // midnight. One minute before it is already 1, and ten days back plus five hours is still 10.
    // Past dates are positive and future ones negative.
    const auto today = LocalDateTime(floor<days>(QezUtils::Now()));
    EXPECT_EQ(QezUtils::DayDiffOfNow(today - minutes(1)), 1);  // yesterday 23:59
    EXPECT_EQ(QezUtils::DayDiffOfNow(today), 0);
    EXPECT_EQ(QezUtils::DayDiffOfNow(today + hours(23)), 0);
    EXPECT_EQ(QezUtils::DayDiffOfNow(today + days(1)), -1);  // tomorrow
    EXPECT_EQ(QezUtils::DayDiffOfNow(today - days(10) + hours(5)), 10);
}

TEST(QezUtilsText, Keep2DecimalTruncatesTowardZero) {
    // 2.789 x 100 is 278.9, cut to 278 and so 2.78, where rounding would give 2.79. The negative
    // case tells cutting from rounding down, which would give -2.79.
    EXPECT_FLOAT_EQ(QezUtils::Keep2Decimal(2.789f), 2.78f);
    EXPECT_FLOAT_EQ(QezUtils::Keep2Decimal(-2.789f), -2.78f);
    EXPECT_FLOAT_EQ(QezUtils::Keep2Decimal(3.0f), 3.0f);
    EXPECT_FLOAT_EQ(QezUtils::Keep2Decimal(0.009f), 0.0f);
    EXPECT_FLOAT_EQ(QezUtils::Keep2Decimal(3.0e8f), 3.0e8f);  // beyond the 32-bit range of value x 100
    EXPECT_FLOAT_EQ(QezUtils::Keep2Decimal(-3.0e8f), -3.0e8f);
}

struct Item {
    std::string id;
    int count = 0;
};
// The macro's functions are found through Item's own namespace, so it has to stay beside the
// struct. Fields absent from the JSON take the values of a default Item, and unknown ones such as
// "other" are ignored.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Item, id, count)

TEST(QezUtilsJson, WritesAndReadsRecordsAndLogsFailures) {
    engine::testing::TestWorld t;
    // The keys come out in alphabetical order, not in the order of the fields, because
    // nlohmann::json keeps objects sorted by default.
    EXPECT_EQ(QezUtils::ToJson(Item{"01", 3}), R"({"count":3,"id":"01"})");
    auto back = QezUtils::FromJson<Item>(R"({"id":"02","count":5,"other":1})");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, "02");
    EXPECT_EQ(back->count, 5);
    // Broken syntax here and a value of the wrong type below both give an empty result and one log
    // line each, which makes the count of 2. The logged type name includes the namespace, so
    // moving Item changes the expected text.
    EXPECT_FALSE(QezUtils::FromJson<Item>("{broken"));
    EXPECT_TRUE(t.LogContains("Json 反序列化失败: {broken Type: (anonymous namespace)::Item"));
    EXPECT_FALSE(QezUtils::FromJson<Item>(R"({"count":"many"})"));
    EXPECT_EQ(t.LogCount("Json 反序列化失败: "), 2);
}

TEST(QezUtilsPrefs, StringsGoToThePreferenceStoreAndSurviveARestart) {
    engine::testing::TestWorld t;
    // A key that was never saved reads as an empty string. The value is read back only after
    // ReloadPrefs, so it has to come from the store.
    EXPECT_EQ(QezUtils::LoadStrDataFromLocal("nick"), "");
    QezUtils::SaveStrDataToLocal("nick", "小明");
    t.ReloadPrefs();
    EXPECT_EQ(QezUtils::LoadStrDataFromLocal("nick"), "小明");
}

TEST(QezUtilsPlatform, PlatformTestsFollowTheRunningPlatform) {
    struct Case {
        const char* platform;
        bool ios, android, editor;
    };
    for (const Case& c :
         {Case{"Android", false, true, false}, Case{"iOS", true, false, false}, Case{"Editor", false, false, true}}) {
        engine::testing::HarnessOptions o;
        o.platform = c.platform;
        // The platform is an option of the world's constructor, so each row needs a world of its
        // own.
        engine::testing::TestWorld t(o);
        EXPECT_EQ(QezUtils::IsiOS(), c.ios) << c.platform;
        EXPECT_EQ(QezUtils::IsAndroid(), c.android) << c.platform;
        EXPECT_EQ(QezUtils::IsEditor(), c.editor) << c.platform;
        EXPECT_EQ(QezUtils::IsRuntimeEditor(), c.editor) << c.platform;
    }
}

TEST(QezUtilsPlatform, RegionFollowsTheSystemLanguage) {
    const char* saved = std::getenv("LANGUAGE");
    // The text is copied before the first setenv, which may invalidate the pointer from getenv.
    // Afterwards the pointer only tells whether the variable was set, so that the end can restore
    // or remove it for later tests.
    std::string keep = saved ? saved : "";
    setenv("LANGUAGE", "zh_CN:en", 1);
    EXPECT_TRUE(QezUtils::IsChineseRegion());
    setenv("LANGUAGE", "zh_TW", 1);
    EXPECT_TRUE(QezUtils::IsChineseRegion());
    setenv("LANGUAGE", "en_GB", 1);
    EXPECT_FALSE(QezUtils::IsChineseRegion());
    if (saved) setenv("LANGUAGE", keep.c_str(), 1);
    else unsetenv("LANGUAGE");
}

TEST(QezUtilsScenes, LoadSceneReplacesTheScene) {
    engine::testing::TestWorld t;
    t.world().RegisterScene("Other", [] { engine::GameObject::Create("InOther"); });
    QezUtils::LoadScene("Other");
    // The new scene is examined after one frame. Finding the object as well as the name shows that
    // the registered builder really ran.
    t.Step();
    EXPECT_EQ(t.world().activeScene(), "Other");
    EXPECT_NE(engine::GameObject::Find("InOther"), nullptr);
}

// Parent folders are made on the way, so tests can name nested paths directly. Binary mode keeps
// the bytes exact for the hashes, and the temporary stream closes at the end of the statement, so
// the file is complete on return. Empty text still creates a file.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}
// A file that cannot be opened reads as an empty string, so absence has to be checked with
// fs::exists instead.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(QezUtilsFiles, DirectoryCopySkipsEditorFilesAndRenamesExtensions) {
    engine::testing::TempFolder tmp;
    const auto src = tmp.path() / "src";
    Write(src / "a.txt", "A");
    Write(src / "b.meta", "meta");
    Write(src / ".DS_Store", "ds");
    Write(src / "noext", "N");
    Write(src / "sub" / "c.json", "C");
    Write(src / "sub" / "deeper" / "d.txt", "D");

    // The listing below includes folders, so the expected set also shows that "sub" is not even
    // created when the copy is not recursive. An empty extension leaves the names as they are.
    QezUtils::DirectoryCopy(src.string(), (tmp.path() / "flat").string(), false, "");
    std::set<std::string> flat;
    for (auto& e : fs::directory_iterator(tmp.path() / "flat")) flat.insert(e.path().filename().string());
    EXPECT_EQ(flat, (std::set<std::string>{"a.txt", "noext"}));

    // Neither "out" nor "deep" exists yet, so the copy has to create the whole path. The new
    // extension replaces the old one, c.json becoming c.bytes, and is added where there was none.
    QezUtils::DirectoryCopy(src.string(), (tmp.path() / "out" / "deep").string(), true, ".bytes");
    const auto out = tmp.path() / "out" / "deep";
    EXPECT_EQ(Read(out / "a.bytes"), "A");
    EXPECT_EQ(Read(out / "noext.bytes"), "N");
    EXPECT_EQ(Read(out / "sub" / "c.bytes"), "C");
    EXPECT_EQ(Read(out / "sub" / "deeper" / "d.bytes"), "D");
    // Skipped files must not turn up under a new name either: b.meta would become b.bytes, and
    // .DS_Store cut at its dot would become ".bytes".
    EXPECT_FALSE(fs::exists(out / "b.bytes"));
    EXPECT_FALSE(fs::exists(out / ".DS_Store"));
    EXPECT_FALSE(fs::exists(out / ".bytes"));
}

TEST(QezUtilsFiles, DirectoryCopyStopsAtAnExistingTarget) {
    engine::testing::TempFolder tmp;
    const auto src = tmp.path() / "src", dst = tmp.path() / "dst";
    Write(src / "a.txt", "new a");
    Write(src / "b.txt", "new b");
    Write(src / "c.txt", "new c");
    Write(dst / "b.txt", "old b");
    // The copy is not rolled back: "a" is already there, "b" keeps its old content and "c" is
    // never reached. These results depend on the files being taken in name order, which a
    // directory iterator alone does not promise.
    EXPECT_THROW(QezUtils::DirectoryCopy(src.string(), dst.string(), false, ""), fs::filesystem_error);
    EXPECT_EQ(Read(dst / "a.txt"), "new a");
    EXPECT_EQ(Read(dst / "b.txt"), "old b");
    EXPECT_FALSE(fs::exists(dst / "c.txt"));
    try {
        // filesystem_error is itself a runtime_error, so the catch alone would accept it; the
        // exact message tells the two failures apart.
        QezUtils::DirectoryCopy((tmp.path() / "nope").string(), dst.string(), true, "");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Source directory does not exist or could not be found: " + (tmp.path() / "nope").string());
    }
}

TEST(QezUtilsFiles, Md5OfAFile) {
    engine::testing::TempFolder tmp;
    Write(tmp.path() / "h", "hello");
    Write(tmp.path() / "e", "");
    EXPECT_EQ(QezUtils::GetMD5HashFromFile((tmp.path() / "h").string()), "5d41402abc4b2a76b9719d911017c592");
    // An empty file has a digest like any other and is not an error.
    EXPECT_EQ(QezUtils::GetMD5HashFromFile((tmp.path() / "e").string()), "d41d8cd98f00b204e9800998ecf8427e");
    try {
        QezUtils::GetMD5HashFromFile((tmp.path() / "missing").string());
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(std::string(e.what()).rfind("GetMD5HashFromFile() fail,error:", 0), 0u) << e.what();
    }
}

TEST(QezUtilsCollections, ShufflesLeaveShortListsAloneAndReachEveryOrder) {
    std::vector<int> two{1, 2};
    // Lists of fewer than three items keep their order. If two items were shuffled fairly, 50
    // unchanged rounds in a row would be practically impossible.
    for (int i = 0; i < 50; ++i) {
        QezUtils::ShuffleList(two);
        ASSERT_EQ(two, (std::vector<int>{1, 2}));
    }
    std::vector<int> empty, one{7};
    QezUtils::ShuffleList(empty);
    QezUtils::ShuffleList(one);
    EXPECT_EQ(one, (std::vector<int>{7}));

    std::set<std::vector<int>> seen;
    // Three items have 3 x 2 x 1 = 6 orders. Each round starts again from 1, 2, 3, so every order
    // has to be reachable in a single shuffle, and 600 rounds make missing one by chance
    // negligible.
    for (int i = 0; i < 600; ++i) {
        std::vector<int> three{1, 2, 3};
        QezUtils::ShuffleList(three);
        seen.insert(three);
    }
    EXPECT_EQ(seen.size(), 6u);

    std::array<std::string, 5> arr{"a", "b", "c", "d", "e"};
    QezUtils::ShuffleArray(std::span<std::string>(arr));
    // Only the contents are compared, since the original order is a possible outcome; the multiset
    // would reveal a lost or doubled element.
    std::multiset<std::string> after(arr.begin(), arr.end());
    EXPECT_EQ(after, (std::multiset<std::string>{"a", "b", "c", "d", "e"}));
}

TEST(QezUtilsCollections, ComparisonsAndCopies) {
    std::vector<int> a{1, 2, 3};
    auto c = QezUtils::CloneArray(a);
    EXPECT_EQ(c, a);
    c[0] = 9;
    EXPECT_EQ(a[0], 1);
    EXPECT_TRUE(QezUtils::IsArraySame(a, std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(QezUtils::IsArraySame(a, std::vector<int>{1, 2}));
    EXPECT_FALSE(QezUtils::IsArraySame(a, std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(QezUtils::IsArraySame(std::vector<int>{}, std::vector<int>{}));

    std::map<std::string, int> d1{{"x", 1}, {"y", 2}};
    std::unordered_map<std::string, int> d2{{"y", 5}, {"x", 6}};
    std::map<std::string, int> d3{{"x", 1}, {"z", 2}};
    std::map<std::string, int> d4{{"x", 1}};
    // Only keys matter, so other values and another map type still match. d3 has the same size but
    // one different key, and d4 is a subset, which a check of d4's keys alone would accept.
    EXPECT_TRUE(QezUtils::IsDictSameKey(d1, d2));
    EXPECT_FALSE(QezUtils::IsDictSameKey(d1, d3));
    EXPECT_FALSE(QezUtils::IsDictSameKey(d1, d4));

    engine::testing::TestWorld t;
    QezUtils::DebugList(std::vector<int>{1, 2, 3});
    QezUtils::DebugList(std::vector<std::string>{"a"});
    // This compares the whole log: one line per list, with the separator kept after the last
    // element.
    EXPECT_EQ(t.logLines(), (std::vector<std::string>{"1, 2, 3, ", "a, "}));
}

TEST(QezUtilsTimeServices, RepliesAreReadAsTheirFormsAllow) {
    using framework::PinduoduoTimestamp;
    using framework::TaobaoTimestamp;
    // Goes through the reply type as well as the conversion, so both the text and the number form
    // of "t" are covered.
    auto taobao = [](const std::string& json) {
        return QezUtils::TaobaoSeconds(nlohmann::json::parse(json).get<TaobaoTimestamp>());
    };
    EXPECT_EQ(taobao(R"({"data":{"t":"1700000000123"}})"), 1700000000);
    EXPECT_EQ(taobao(R"({"data":{"t":1700000000999}})"), 1700000000);
    // The rule of 13 counts characters, so a blank or a sign makes up for a missing digit. The
    // same number without it, two lines below, is refused.
    EXPECT_EQ(taobao(R"({"data":{"t":" 170000000012"}})"), 170000000);  // 13 characters with a blank
    EXPECT_EQ(taobao(R"({"data":{"t":"+170000000012"}})"), 170000000);
    EXPECT_EQ(taobao(R"({"data":{"t":"170000000012"}})"), -1);    // 12 digits
    EXPECT_EQ(taobao(R"({"data":{"t":"17000000001234"}})"), -1);  // 14 digits
    EXPECT_EQ(taobao(R"({"data":{"t":"17000000001ab"}})"), -1);
    // A missing "t", a null or missing "data" and no reply at all end in the same -1 and do not
    // throw.
    EXPECT_EQ(taobao(R"({"data":{}})"), -1);
    EXPECT_EQ(taobao(R"({"data":null})"), -1);
    EXPECT_EQ(taobao(R"({})"), -1);
    EXPECT_EQ(QezUtils::TaobaoSeconds(std::nullopt), -1);
    EXPECT_EQ(QezUtils::PinduoduoSeconds(
                  nlohmann::json::parse(R"({"server_time":"1700000000999"})").get<PinduoduoTimestamp>()),
              1700000000);
    EXPECT_EQ(QezUtils::PinduoduoSeconds(nlohmann::json::parse(R"({"server_time":"abc"})").get<PinduoduoTimestamp>()),
              -1);
    EXPECT_EQ(QezUtils::PinduoduoSeconds(std::nullopt), -1);

    struct Case {
        std::optional<std::string> reply;
        int seconds;
    };
    // The reply must hold exactly one "=", whatever name stands before it, and the rest must be a
    // whole number that fits an int. Blanks around the number are accepted, while 99999999999
    // exceeds 2147483647 and gives -1.
    for (const Case& c : std::vector<Case>{{"t=1700000000", 1700000000},
                                           {"timestamp= 42 ", 42},
                                           {"x=-5", -5},
                                           {"a=b=1700000000", -1},
                                           {"1700000000", -1},
                                           {"t=abc", -1},
                                           {"t=", -1},
                                           {"t=99999999999", -1},
                                           {"", -1},
                                           {std::nullopt, -1}})
        EXPECT_EQ(QezUtils::XiaomiSeconds(c.reply), c.seconds) << c.reply.value_or("<none>");
}

// All three host settings lead to one server, so the tests tell the services apart by path. The
// server is declared after the world and is therefore destroyed before it.
class TimeServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Start();
        for (const char* key : {"TimeServiceHostA", "TimeServiceHostB", "TimeServiceHostC"})
            engine::Settings::Set(key, server.HostPort());
    }
    // Returns the single answer of a query. The two extra frames after the first callback would
    // expose a second one, and -2 marks a callback that never came, distinct from the -1 of a
    // failed query.
    int Ask(void (*query)(std::function<void(int)>)) {
        std::vector<int> got;
        query([&](int s) { got.push_back(s); });
        EXPECT_TRUE(loopback::StepUntil(t, [&] { return !got.empty(); }));
        t.Step(2);
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? -2 : got[0];
    }
    engine::testing::TestWorld t;
    loopback::LoopbackServer server;
};

TEST_F(TimeServiceTest, TheFirstServiceAnswersMillisecondsInsideData) {
    server.AnswerText("/rest/api3.do", R"({"api":"mtop.common.getTimestamp","data":{"t":"1700000000123"}})", 200,
                      "application/json");
    EXPECT_EQ(Ask(&QezUtils::GetTaobaoTimestamp), 1700000000);
    auto reqs = server.requests();
    // Stops the test here if the count is wrong, because the next lines index the first request.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].path, "/rest/api3.do");
    EXPECT_EQ(reqs[0].query, "api=mtop.common.getTimestamp");

    // The status is still 200, so the failure comes from reading the body: it is logged and
    // reaches the callback as -1.
    server.AnswerText("/rest/api3.do", "<html>busy</html>", 200);
    EXPECT_EQ(Ask(&QezUtils::GetTaobaoTimestamp), -1);
    EXPECT_TRUE(t.LogContains("反序列化网络数据失败: "));
}

TEST_F(TimeServiceTest, TheSecondServiceAnswersServerTime) {
    server.AnswerText("/api/server/_stm", R"({"server_time":1700000000999})", 200, "application/json");
    EXPECT_EQ(Ask(&QezUtils::GetPinduoduoTimestamp), 1700000000);
    // An error status also reaches the callback as -1, so the caller is answered either way.
    server.AnswerText("/api/server/_stm", "", 503);
    EXPECT_EQ(Ask(&QezUtils::GetPinduoduoTimestamp), -1);
}

TEST_F(TimeServiceTest, TheThirdServiceIsAskedOverTls) {
    // The loopback server speaks plain HTTP, so the https query cannot succeed.
    server.AnswerText("/gettimestamp", "t=1700000000");
    // A fall back to plain HTTP would return 1700000000 and leave the path among the requests;
    // both checks rule that out.
    EXPECT_EQ(Ask(&QezUtils::GetXiaomiTimestamp), -1);
    for (auto& r : server.requests()) EXPECT_NE(r.path, "/gettimestamp");
}

TEST_F(TimeServiceTest, ACallbackErrorIsLeftToTheTaskMachinery) {
    server.AnswerText("/api/server/_stm", R"({"server_time":"1700000000999"})", 200, "application/json");
    // Ask is not used because this callback throws. The flag is set before the throw, so the wait
    // can end, and one more frame follows before the log is searched for the error.
    bool called = false;
    QezUtils::GetPinduoduoTimestamp([&](int) {
        called = true;
        throw std::runtime_error("callback broke");
    });
    ASSERT_TRUE(loopback::StepUntil(t, [&] { return called; }));
    t.Step();
    EXPECT_TRUE(t.LogContains("callback broke"));
}

}  // namespace
