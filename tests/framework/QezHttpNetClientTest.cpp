/*
 * Exercises the HTTP client, the retrying QezNetUtils::Get and the image header reader against
 * real servers on the loopback address. Replies are delivered while the engine is stepped, so a
 * test starts a request, steps the world until its task completes, and only then reads the result.
 * A failed text or JSON request gives an empty optional and one log line with a fixed prefix,
 * while image downloads fail without that line. The reply limit, timeout, keep-alive default and
 * in-flight count are static in HttpTransport, so requests share them and a changed value can
 * outlast the test that set it.
 */
#include "framework/core/QezHttpNetClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Application.h"

#include "framework/core/HttpTransport.h"
#include "framework/core/QezNetUtils.h"
#include "tests/framework/LoopbackServer.h"

namespace {

using framework::HttpTransport;
using framework::QezHttpNetClient;
using framework::QezNetUtils;
using framework::WebImage;
using loopback::LoopbackServer;
using loopback::StepUntilDone;

// Each record goes one way only (Score is read, Upload written); the other half of each
// definition is unused.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#endif
// Filled by member name: a member missing from the JSON keeps the value given here, and unknown
// members are ignored.
struct Score {
    std::string name;
    int score = 0;
};
// Has to stand in the same namespace as the type, because the JSON library finds the generated
// functions by argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Score, name, score)

struct Upload {
    std::string uid;
    std::string name;
    int level = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Upload, uid, name, level)
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

const std::vector<std::uint8_t> kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,  0, 0, 13, 'I', 'H', 'D',
                                        'R',  0,   0,   0,   40,   0,    0,    0,    30, 8, 6, 0,  0,   0};
// The tests below expect 32 by 16 from these bytes and cut them at fixed lengths, so a change here
// must be matched there.
const std::vector<std::uint8_t> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F', 0xFF, 0xC0, 0x00,
                                         0x11, 0x08, 0x00, 0x10, 0x00, 0x20, 3,   0,   0,    0,    0};

class HttpTest : public ::testing::Test {
protected:
    // Runs before the test body, so the port is known when Url() is called; answers are then added
    // while the server is already running.
    void SetUp() override { server.Start(); }
    // Asks for the instance on each use, so no pointer is carried from one test's world into the
    // next.
    QezHttpNetClient& client() { return *QezHttpNetClient::Inst(); }

    // Declared before the server, hence built first and destroyed last: the server is gone before
    // the world is torn down.
    engine::testing::TestWorld t;
    LoopbackServer server;
};

TEST_F(HttpTest, TheClientIsAServiceThatTurnsKeepAliveOffAndLimitsRequestsToFiveSeconds) {
    // Switched on first, so the check below passes only if getting the client turns it off.
    HttpTransport::SetKeepAliveDefault(true);
    HttpTransport::SetTimeoutSeconds(HttpTransport::kDefaultTimeoutSeconds);
    QezHttpNetClient* c = QezHttpNetClient::Inst();
    EXPECT_EQ(c->gameObject()->name(), "QezHttpNetClient");
    EXPECT_TRUE(c->gameObject()->persistent());
    EXPECT_FALSE(HttpTransport::KeepAliveDefault());
    EXPECT_EQ(HttpTransport::TimeoutSeconds(), 5.0);

    server.AnswerText("/hello", "你好, web");
    auto task = c->GetText(server.Url("/hello"));
    ASSERT_TRUE(StepUntilDone(t, task));
    EXPECT_EQ(task.Result(), "你好, web");
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    auto connection = reqs[0].headers.find("Connection");
    ASSERT_NE(connection, reqs[0].headers.end());
    // Shows the keep-alive default on the wire, not just in the transport's own state.
    EXPECT_EQ(connection->second, "close");
    EXPECT_FALSE(t.LogContains("反序列化网络数据失败"));
}

TEST_F(HttpTest, StatusesOutside2xxAnd304AreFailures) {
    struct Case {
        int status;
        bool ok;
    };
    for (Case c : {Case{200, true}, Case{204, true}, Case{299, true}, Case{304, true}, Case{404, false},
                   Case{500, false}, Case{302, false}}) {
        SCOPED_TRACE(c.status);
        const std::string path = "/status" + std::to_string(c.status);
        // HTTP allows no body with 204 or 304, so these two are answered with empty text.
        server.AnswerText(path, c.status == 204 || c.status == 304 ? "" : "body", c.status);
        t.ClearLog();
        auto task = client().GetText(server.Url(path));
        ASSERT_TRUE(StepUntilDone(t, task));
        // Success with an empty body still has a value, the empty string; only a failure has none.
        EXPECT_EQ(task.Result().has_value(), c.ok);
        EXPECT_EQ(t.LogCount("反序列化网络数据失败: "), c.ok ? 0 : 1);
    }
}

TEST_F(HttpTest, AnUnreachableHostGivesNothingAtOnce) {
    // Taken from a server that is destroyed before the request goes out, so the port was usable a
    // moment ago and the connection is refused instead of left waiting.
    int port;
    {
        LoopbackServer closed;
        closed.Start();
        port = closed.port();
    }  // nothing listens there any more
    auto task = client().GetText("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(StepUntilDone(t, task, 60));
    EXPECT_FALSE(task.Result().has_value());
    EXPECT_EQ(t.LogCount("反序列化网络数据失败: "), 1);
}

// The five seconds are real time. Pacing: first 400 frames as fast as they go (6.7 s on the
// virtual clock in a fraction of a real second), which must not time the request out; then
// frames paced at a real 1/60 s until it does, about five real seconds after it was sent.
TEST_F(HttpTest, ASilentHostGivesNothingWhenTheFiveRealSecondsAreUp) {
    using clock = std::chrono::steady_clock;
    loopback::SilentHost silent;
    const auto sent = clock::now();
    auto task = client().GetText(silent.Url("/never"));
    for (int i = 0; i < 400; ++i) t.Step();
    const double fastPart = std::chrono::duration<double>(clock::now() - sent).count();
    // If the 400 frames took nearly five real seconds, a timeout by then would say nothing about
    // which clock is used, so the test stops here.
    ASSERT_LT(fastPart, 4.0) << "the fast frames were too slow to show anything";
    EXPECT_FALSE(task.IsCompleted()) << "timed out on the virtual clock";
    // The eight-second cap ends the loop if the timeout never comes; the ASSERT after it then
    // reports the failure.
    while (!task.IsCompleted() && clock::now() - sent < std::chrono::seconds(8)) {
        t.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    const double elapsed = std::chrono::duration<double>(clock::now() - sent).count();
    ASSERT_TRUE(task.IsCompleted());
    // Leaves 50 ms of slack below five seconds and a full second above, for frame pacing and a
    // busy machine.
    EXPECT_GE(elapsed, 4.95);
    EXPECT_LE(elapsed, 6.0);
    EXPECT_FALSE(task.Result().has_value());
    EXPECT_EQ(t.LogCount("反序列化网络数据失败: "), 1);
    EXPECT_TRUE(t.LogContains("timed out"));
    // A request that timed out must also give up its place in the in-flight count.
    EXPECT_EQ(HttpTransport::InFlight(), 0u);
}

// Reply bodies are bounded: a reply past the bound fails cleanly whether it announces its size
// or streams without end; one at the bound is read whole.
TEST_F(HttpTest, ReplyBodiesPastTheBoundAreCleanFailures) {
    // Resets the limit in a destructor because a failed ASSERT returns from the test early, and
    // the static limit would otherwise stay at 1000 for later tests.
    struct Restore {
        ~Restore() { HttpTransport::SetMaxReplyBytes(0); }
    } restore;
    // Zero removes the override, so the limit comes from the setting again.
    HttpTransport::SetMaxReplyBytes(0);
    EXPECT_EQ(HttpTransport::MaxReplyBytes(), 4u * 1024u * 1024u);  // the shipped setting
    HttpTransport::SetMaxReplyBytes(1000);
    server.AnswerText("/exact", std::string(1000, 'a'));
    server.AnswerText("/sized", std::string(5000, 'b'));
    // A chunked reply carries no length in advance, so the limit can only be applied while the
    // body is being read.
    server.Answer("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            static const std::string chunk(16 * 1024, 'c');
            return sink.write(chunk.data(), chunk.size());  // until the client goes away
        });
    });
    struct Case {
        const char* path;
        bool ok;
    };
    for (Case c : {Case{"/exact", true}, Case{"/sized", false}, Case{"/endless", false}}) {
        SCOPED_TRACE(c.path);
        // Cleared on each turn so that a message from the case before cannot satisfy this one.
        t.ClearLog();
        auto task = client().GetText(server.Url(c.path));
        ASSERT_TRUE(StepUntilDone(t, task));
        EXPECT_EQ(task.Result().has_value(), c.ok);
        if (c.ok) EXPECT_EQ(task.Result()->size(), 1000u);
        else EXPECT_TRUE(t.LogContains("the reply is larger than 1000 bytes"));
        EXPECT_EQ(HttpTransport::InFlight(), 0u);
    }
    // A bad setting falls back to the default, with a warning.
    HttpTransport::SetMaxReplyBytes(0);
    engine::Settings::Set("HttpMaxReplyBytes", "lots");
    t.ClearLog();
    // The setting is looked up when the limit is asked for, so changing it needs no further call
    // to the transport.
    EXPECT_EQ(HttpTransport::MaxReplyBytes(), HttpTransport::kDefaultMaxReplyBytes);
    EXPECT_TRUE(t.LogContains("setting 'HttpMaxReplyBytes' is not a positive whole number"));
    engine::Settings::Set("HttpMaxReplyBytes", "2048");
    EXPECT_EQ(HttpTransport::MaxReplyBytes(), 2048u);
}

TEST_F(HttpTest, GetReadsAJsonRecordAndGivesTheDefaultOtherwise) {
    server.AnswerText("/score", R"({"name":"小明","score":12,"extra":true})", 200, "application/json");
    server.AnswerText("/array", "[1,2]", 200, "application/json");
    server.AnswerText("/wrong", R"({"score":"twelve"})", 200, "application/json");
    server.AnswerText("/text", "not json", 200);
    auto good = client().Get<Score>(server.Url("/score"));
    ASSERT_TRUE(StepUntilDone(t, good));
    ASSERT_TRUE(good.Result().has_value());
    EXPECT_EQ(good.Result()->name, "小明");
    EXPECT_EQ(good.Result()->score, 12);
    // Wrong shape, wrong member type, no JSON at all, and a path without an answer: the four take
    // different ways to fail but end alike, with no value and one log line that names the URL.
    for (const char* path : {"/array", "/wrong", "/text", "/missing"}) {
        SCOPED_TRACE(path);
        t.ClearLog();
        auto task = client().Get<Score>(server.Url(path));
        ASSERT_TRUE(StepUntilDone(t, task));
        EXPECT_FALSE(task.Result().has_value());
        EXPECT_EQ(t.LogCount("反序列化网络数据失败: "), 1);
        EXPECT_TRUE(t.LogContains("\n URL: " + server.Url(path)));
    }
}

// Has one member for each kind of conversion under test: whole number, float, truth value, array
// and nested record. The last two show how a failing member is named by its path, as in
// 'scores[2]' or 'best.score'.
struct Stats {
    int level = 0;
    float ratio = 0;
    bool vip = false;
    std::vector<int> scores;
    Score best;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Stats, level, ratio, vip, scores, best)

// A typed reply never narrows: a member its type cannot hold is a reading failure, with the
// default and a log line naming the member.
TEST_F(HttpTest, TypedRepliesRefuseNumbersTheirMembersCannotHold) {
    struct Case {
        const char* body;
        const char* member;  // nullptr: read
    };
    // An int holds -2147483648 to 2147483647, and the cases sit on both ends and one past them.
    // 4294967297 is 2^32 + 1, which would turn into 1 if cut to 32 bits. 3.0 is accepted since
    // nothing is lost, while 1.9 is not. A huge number under an unknown name does no harm, as no
    // member has to hold it.
    const Case cases[] = {
        {R"({"level":99999999999})", "'level' is out of its type's range"},
        {R"({"level":2147483648})", "'level' is out of its type's range"},
        {R"({"level":-2147483649})", "'level' is out of its type's range"},
        {R"({"level":1.9})", "'level' is not a whole number"},
        {R"({"level":1e300})", "'level' is out of its type's range"},
        {R"({"level":true})", "'level' is a truth value"},
        {R"({"ratio":1e300})", "'ratio' is out of its type's range"},
        {R"({"ratio":false})", "'ratio' is a truth value"},
        {R"({"vip":1})", "type must be boolean"},
        {R"({"scores":[1,2,4294967297]})", "'scores[2]' is out of its type's range"},
        {R"({"best":{"score":0.5}})", "'best.score' is not a whole number"},
        {R"({"level":-2147483648,"ratio":0.1,"vip":true,"scores":[3.0],"best":{"name":"x","score":7}})", nullptr},
        {R"({"unknown":99999999999,"level":2147483647})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        server.AnswerText("/stats", c.body, 200, "application/json");
        t.ClearLog();
        auto task = client().Get<Stats>(server.Url("/stats"));
        ASSERT_TRUE(StepUntilDone(t, task));
        EXPECT_EQ(task.Result().has_value(), c.member == nullptr);
        if (c.member) {
            EXPECT_EQ(t.LogCount("反序列化网络数据失败: "), 1);
            EXPECT_TRUE(t.LogContains(c.member));
        }
    }
    // The loop above checks only whether a value came back, so a good reply is fetched once more
    // to compare its contents.
    server.AnswerText("/stats", R"({"level":-2147483648,"ratio":0.1,"scores":[3.0],"best":{"score":7}})", 200,
                      "application/json");
    auto task = client().Get<Stats>(server.Url("/stats"));
    ASSERT_TRUE(StepUntilDone(t, task));
    ASSERT_TRUE(task.Result().has_value());
    EXPECT_EQ(task.Result()->level, -2147483648);
    // Precision may be lost: 0.1 is rounded to the nearest float. Only a value outside the float
    // range is refused.
    EXPECT_FLOAT_EQ(task.Result()->ratio, 0.1f);
    EXPECT_EQ(task.Result()->scores, std::vector<int>{3});
    EXPECT_EQ(task.Result()->best.score, 7);
    // A reply nested without end is refused before anything walks it.
    server.AnswerText("/deep", "{\"level\":" + std::string(100000, '[') + std::string(100000, ']') + "}", 200,
                      "application/json");
    t.ClearLog();
    auto deep = client().Get<Stats>(server.Url("/deep"));
    ASSERT_TRUE(StepUntilDone(t, deep));
    EXPECT_FALSE(deep.Result().has_value());
    EXPECT_TRUE(t.LogContains("nested deeper than 64 levels"));
    // Posted records' replies are read the same way.
    server.AnswerText("/api/user", R"({"name":"ok","score":99999999999})", 200, "application/json");
    // The record sent is fine; the score in the reply does not fit an int, so the result is empty
    // although the status is 200.
    auto posted = client().Post<Upload, Score>(server.Url("/api/user"), Upload{"dev-1", "名字", 3});
    ASSERT_TRUE(StepUntilDone(t, posted));
    EXPECT_FALSE(posted.Result().has_value());
}

TEST_F(HttpTest, PostSendsTheRecordAsJsonWithOnlyTheContentTypeAdded) {
    server.AnswerText("/api/user", R"({"name":"ok","score":1})", 200, "application/json");
    auto task = client().Post<Upload, Score>(server.Url("/api/user"), Upload{"dev-1", "名字", 3});
    ASSERT_TRUE(StepUntilDone(t, task));
    ASSERT_TRUE(task.Result().has_value());
    EXPECT_EQ(task.Result()->name, "ok");
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].body, R"({"level":3,"name":"名字","uid":"dev-1"})");  // compact, members by name
    // The whole set of headers is compared, so an extra one, such as a User-Agent, fails the test.
    // Content-Length counts bytes, not characters: each of the two Chinese characters in the body
    // adds three.
    std::multimap<std::string, std::string> expected = {
        {"Accept", "*/*"},
        {"Connection", "close"},
        {"Content-Length", std::to_string(reqs[0].body.size())},
        {"Content-Type", "application/json"},
        {"Host", server.HostPort()},
    };
    EXPECT_EQ(reqs[0].headers, expected);

    server.AnswerText("/bad", "{}", 500);
    auto failed = client().Post<Upload, Score>(server.Url("/bad"), Upload{});
    ASSERT_TRUE(StepUntilDone(t, failed));
    EXPECT_FALSE(failed.Result().has_value());
    // The log was not cleared after the first Post, so a count of one also shows that the
    // successful request logged no failure.
    EXPECT_EQ(t.LogCount("反序列化网络数据失败: "), 1);
    // Unlike Get, a failed Post leaves the URL out of its log line.
    EXPECT_FALSE(t.LogContains("\n URL:"));
}

TEST_F(HttpTest, SeveralRequestsRunAtOnce) {
    for (int i = 0; i < 4; ++i) server.AnswerText("/n" + std::to_string(i), "answer " + std::to_string(i));
    std::vector<engine::Task<std::optional<std::string>>> tasks;
    for (int i = 0; i < 4; ++i) tasks.push_back(client().GetText(server.Url("/n" + std::to_string(i))));
    // Checked before the first step: a request counts as in flight as soon as GetText returns.
    EXPECT_EQ(HttpTransport::InFlight(), 4u);
    // Waits for the whole group, so the order in which the answers arrive does not matter.
    ASSERT_TRUE(loopback::StepUntil(t, [&] {
        for (auto& task : tasks)
            if (!task.IsCompleted()) return false;
        return true;
    }));
    // Each task must hold the answer to its own path, whichever finished first.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tasks[static_cast<size_t>(i)].Result(), "answer " + std::to_string(i));
}

TEST_F(HttpTest, GetTextAsyncCallsBackOnceOrWithNothingWhenTheCallbackFails) {
    server.AnswerText("/a", "text");
    std::vector<std::optional<std::string>> calls;
    // The callback holds a reference to the local vector, so the test has to wait for the call
    // before it returns.
    client().GetTextAsync(server.Url("/a"), [&](const std::optional<std::string>& s) { calls.push_back(s); });
    ASSERT_TRUE(loopback::StepUntil(t, [&] { return !calls.empty(); }));
    // The extra parentheses keep the macro from splitting its argument at commas inside the
    // template or the braces.
    EXPECT_EQ(calls, (std::vector<std::optional<std::string>>{"text"}));

    calls.clear();
    client().GetTextAsync(server.Url("/a"), [&](const std::optional<std::string>& s) {
        calls.push_back(s);
        // Throws only when given text. The exception leads to a second call with nothing, which
        // must return normally, so the record is the text followed by an empty value.
        if (s) throw std::runtime_error("callback failed on the text");
    });
    ASSERT_TRUE(loopback::StepUntil(t, [&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::optional<std::string>>{"text", std::nullopt}));

    calls.clear();
    server.AnswerText("/gone", "", 404);
    client().GetTextAsync(server.Url("/gone"), [&](const std::optional<std::string>& s) { calls.push_back(s); });
    ASSERT_TRUE(loopback::StepUntil(t, [&] { return !calls.empty(); }));
    // Further steps give an unwanted second call the chance to show up before the count is
    // checked.
    t.Step(3);
    EXPECT_EQ(calls, (std::vector<std::optional<std::string>>{std::nullopt}));
    client().GetTextAsync(server.Url("/a"), nullptr);  // no callback: nothing to call
    t.Step(3);
}

TEST_F(HttpTest, DownloadsImagesQuietly) {
    server.Answer("/p.png", [](const httplib::Request&, httplib::Response& res) {
        // Built from a pair of iterators so that zero bytes in the image do not end the string.
        res.set_content(std::string(kPng.begin(), kPng.end()), "image/png");
    });
    server.Answer("/j.jpg", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(kJpeg.begin(), kJpeg.end()), "image/jpeg");
    });
    // Answers successfully under an image name but with text, so the failure has to come from
    // looking at the bytes.
    server.AnswerText("/x.png", "<html>not an image</html>");
    auto png = client().DownloadImage(server.Url("/p.png"));
    ASSERT_TRUE(StepUntilDone(t, png));
    ASSERT_TRUE(png.Result().has_value());
    EXPECT_EQ(png.Result()->format, "png");
    EXPECT_EQ(png.Result()->width, 40);
    EXPECT_EQ(png.Result()->height, 30);
    EXPECT_EQ(png.Result()->bytes, kPng);

    std::vector<std::optional<WebImage>> got;
    client().DownloadImageAsync(server.Url("/j.jpg"), [&](const std::optional<WebImage>& img) { got.push_back(img); });
    client().DownloadImageAsync(server.Url("/x.png"), [&](const std::optional<WebImage>& img) { got.push_back(img); });
    client().DownloadImageAsync(server.Url("/none.png"),
                                [&](const std::optional<WebImage>& img) { got.push_back(img); });
    // Failed downloads call back too, with an empty value, so three calls are expected for one
    // image.
    ASSERT_TRUE(loopback::StepUntil(t, [&] { return got.size() == 3; }));
    int images = 0;
    // The three downloads overlap and may finish in any order, so images are counted rather than
    // looked up by position.
    for (auto& g : got)
        if (g) {
            ++images;
            EXPECT_EQ(g->format, "jpeg");
            EXPECT_EQ(g->width, 32);
            EXPECT_EQ(g->height, 16);
        }
    EXPECT_EQ(images, 1);
    EXPECT_FALSE(t.LogContains("反序列化网络数据失败"));
}

TEST(WebImage, HeadersAreCheckedWithinTheirBytes) {
    EXPECT_TRUE(framework::DecodeWebImage(kPng));
    EXPECT_TRUE(framework::DecodeWebImage(kJpeg));
    // kPng has 29 bytes, so prefixes of 0 to 23 bytes are tried; the JPEG loop below tries 0 to 16
    // of 22. Each prefix is a vector of its own, so a read past its end leaves that buffer, where
    // a memory checker can notice it.
    for (size_t n = 0; n < kPng.size() - 5; ++n)
        EXPECT_FALSE(framework::DecodeWebImage(std::vector(kPng.begin(), kPng.begin() + static_cast<long>(n)))) << n;
    for (size_t n = 0; n < 17; ++n)
        EXPECT_FALSE(framework::DecodeWebImage(std::vector(kJpeg.begin(), kJpeg.begin() + static_cast<long>(n)))) << n;
    // auto drops the const, which gives a copy that can be changed.
    auto zero = kPng;
    zero[19] = 0;  // width 0
    EXPECT_FALSE(framework::DecodeWebImage(zero));
}

TEST_F(HttpTest, TlsCertificatesAreVerified) {
    // No authority known to the client has signed this certificate, so verification has to fail.
    loopback::SelfSignedCertificate cert;
    loopback::TlsServer tls(cert);
    tls.AnswerText("/secret", "should not be read");
    tls.Start();
    auto task = client().GetText(tls.Url("/secret", "https"));
    ASSERT_TRUE(StepUntilDone(t, task));
    EXPECT_FALSE(task.Result().has_value());
    EXPECT_EQ(t.LogCount("反序列化网络数据失败: "), 1);
    // The handshake fails before any HTTP is sent, so the server never sees even the path.
    EXPECT_TRUE(tls.requests().empty());
}

TEST_F(HttpTest, NetUtilsGetTriesUpToTheCountOneRightAfterTheOther) {
    server.AnswerText("/empty", "");
    // An empty answer counts as a reason to try again, even with status 200, so all three tries
    // are used. The last one still succeeded, so the result is an empty string and not an empty
    // optional.
    auto task = QezNetUtils::Get(server.Url("/empty"), 3);
    ASSERT_TRUE(StepUntilDone(t, task));
    ASSERT_TRUE(task.Result().has_value());
    EXPECT_EQ(*task.Result(), "");
    EXPECT_EQ(server.requests().size(), 3u);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(t.LogCount("GET 网络请求: " + server.Url("/empty") + ", tryCount: 3, now: " + std::to_string(i)), 1);
    EXPECT_FALSE(HttpTransport::KeepAliveDefault());
}

TEST_F(HttpTest, NetUtilsGetStopsAtTheFirstNonEmptyAnswer) {
    int calls = 0;
    // Counted inside the handler: the first request gets 503 and the second gets text, so two of
    // the five allowed tries are enough.
    server.Answer("/flaky", [&calls](const httplib::Request&, httplib::Response& res) {
        if (++calls == 1) res.status = 503;
        else res.set_content("fine", "text/plain");
    });
    auto task = QezNetUtils::Get(server.Url("/flaky"), 5);
    ASSERT_TRUE(StepUntilDone(t, task));
    EXPECT_EQ(task.Result(), "fine");
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(t.LogCount("Net Get Request Failed: " + server.Url("/flaky") + ", ReqIndex: 1"), 1);

    server.AnswerText("/down", "", 500);
    // Without this, the failure logged for /flaky would make the count below three instead of two.
    t.ClearLog();
    auto failed = QezNetUtils::Get(server.Url("/down"), 2);
    ASSERT_TRUE(StepUntilDone(t, failed));
    EXPECT_FALSE(failed.Result().has_value());
    EXPECT_EQ(t.LogCount("Net Get Request Failed: "), 2);
}

TEST_F(HttpTest, NetUtilsGetRefusesAnEmptyUrlOrCount) {
    auto noUrl = QezNetUtils::Get("", 3);
    auto noTry = QezNetUtils::Get(server.Url("/x"), 0);
    // Both tasks are complete before the world has been stepped, because bad arguments are turned
    // down without starting a request.
    EXPECT_TRUE(noUrl.IsCompleted());
    EXPECT_TRUE(noTry.IsCompleted());
    EXPECT_FALSE(noUrl.Result().has_value());
    EXPECT_FALSE(noTry.Result().has_value());
    EXPECT_EQ(t.LogCount("URL is null or tryCount < 1; URL: , tryCount: 3"), 1);
    EXPECT_EQ(t.LogCount("URL is null or tryCount < 1; URL: " + server.Url("/x") + ", tryCount: 0"), 1);
    EXPECT_FALSE(t.LogContains("GET 网络请求"));
    // Gives a request sent by mistake time to reach the server before its list is checked.
    t.Step(5);
    EXPECT_TRUE(server.requests().empty());
}

// Uses no fixture, since the test itself decides when each world begins and ends.
TEST(HttpWorlds, ARequestInFlightDiesWithItsWorld) {
    // Lives outside the inner block and so outlasts the first world: what ends the request is the
    // end of that world, not the host closing the connection.
    loopback::SilentHost silent;
    {
        engine::testing::TestWorld t;
        auto task = QezHttpNetClient::Inst()->GetText(silent.Url("/"));
        t.Step(3);
        EXPECT_EQ(HttpTransport::InFlight(), 1u);
    }
    // Must be zero as soon as the world is gone, without waiting for the five-second timeout.
    EXPECT_EQ(HttpTransport::InFlight(), 0u);
    // A second world then shows that the shared transport still works after a request was cut off.
    engine::testing::TestWorld t2;
    LoopbackServer server;
    server.AnswerText("/", "again");
    server.Start();
    auto task = QezHttpNetClient::Inst()->GetText(server.Url("/"));
    ASSERT_TRUE(StepUntilDone(t2, task));
    EXPECT_EQ(task.Result(), "again");
}

}  // namespace
