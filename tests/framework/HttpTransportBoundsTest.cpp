// The transport's bounds against a loopback server: a whole-request time-out of zero or less fails
// an ordinary request at once while a download keeps no whole-request time-out at all, and a
// download whose error page passes the file's stated size fails for its HTTP status.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/testing/Harness.h"
#include "framework/core/HttpTransport.h"
#include "tests/framework/LoopbackServer.h"

namespace {

using framework::HttpDownload;
using framework::HttpError;
using framework::HttpRequest;
using framework::HttpTransport;

class TransportBounds : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    engine::testing::TempFolder folder;
    loopback::LoopbackServer server;

    void SetUp() override {
        HttpTransport::SetKeepAliveDefault(false);  // the server stops without waiting on idle links
        server.Start();
    }
    void TearDown() override {
        server.Stop();
        HttpTransport::SetTimeoutSeconds(HttpTransport::kDefaultTimeoutSeconds);
        HttpTransport::SetKeepAliveDefault(true);
    }

    // The HttpError the finished task failed with (a failure of the test when it did not fail so).
    template <class T>
    static HttpError FailureOf(const engine::Task<T>& task) {
        try {
            (void)task.Result();
        } catch (const HttpError& e) {
            return e;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not an HttpError: " << e.what();
            return HttpError(e.what());
        }
        ADD_FAILURE() << "the request succeeded";
        return HttpError("");
    }
};

TEST_F(TransportBounds, ASendTimeOutOfZeroOrLessFailsTheRequestAtOnce) {
    loopback::SilentHost silent;  // answers nothing: only the time-out can end the request
    for (double seconds : {0.0, -1.0}) {
        SCOPED_TRACE(seconds);
        HttpTransport::SetTimeoutSeconds(seconds);
        auto task = HttpTransport::Send(HttpRequest{"GET", silent.Url("/never"), {}, {}});
        ASSERT_TRUE(loopback::StepUntilDone(tw, task, 3)) << "the request runs with no bound";
        const HttpError e = FailureOf(task);
        EXPECT_NE(std::string(e.what()).find("timed out"), std::string::npos) << e.what();
        EXPECT_EQ(e.status(), 0);
        EXPECT_EQ(HttpTransport::InFlight(), 0u);
    }
}

TEST_F(TransportBounds, ADownloadHasNoWholeRequestTimeOutWhateverTheSendTimeOut) {
    const std::string body(64 * 1024, 'b');
    // Four pieces 30 ms apart: the download lasts several frames.
    server.Answer("/slow", [body](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                     const size_t n = std::min<size_t>(16 * 1024, body.size() - offset);
                                     return sink.write(body.data() + offset, n);
                                 });
    });
    for (double seconds : {0.0, -1.0}) {
        SCOPED_TRACE(seconds);
        HttpTransport::SetTimeoutSeconds(seconds);
        const auto file = folder.path() / "slow.part";
        auto task = HttpTransport::Download(HttpDownload{server.Url("/slow"), file, body.size()});
        ASSERT_TRUE(loopback::StepUntilDone(tw, task, 6000));
        EXPECT_EQ(task.Result().status, 200);
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);
    }
}

// The file's stated size is the download's bound; an error page longer than that is still the
// error it is, whether it announces its length or comes in chunks.
TEST_F(TransportBounds, ADownloadWhoseErrorPagePassesTheStatedSizeFailsForItsStatus) {
    const std::string page(500, 'e');
    struct Case {
        const char* name;
        int status;
        bool chunked;
        const char* logged;
    };
    const Case cases[] = {
        {"404, announced", 404, false, "HTTP status 404"},
        {"404, chunked", 404, true, "HTTP status 404"},
        {"500, announced", 500, false, "HTTP status 500"},
        {"500, chunked", 500, true, "HTTP status 500"},
        {"200, announced", 200, false, "the reply is larger than 100 bytes"},
        {"200, chunked", 200, true, "the reply is larger than 100 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/page" + std::to_string(c.status) + (c.chunked ? "c" : "a");
        server.Answer(path, [c, page](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            if (!c.chunked) {
                res.set_content(page, "text/html");
                return;
            }
            res.set_chunked_content_provider("text/html", [page](size_t offset, httplib::DataSink& sink) {
                if (offset < page.size()) return sink.write(page.data() + offset, page.size() - offset);
                sink.done();
                return true;
            });
        });
        auto task = HttpTransport::Download(HttpDownload{server.Url(path), folder.path() / "page.part", 100});
        ASSERT_TRUE(loopback::StepUntilDone(tw, task, 6000));
        const HttpError e = FailureOf(task);
        EXPECT_NE(std::string(e.what()).find(c.logged), std::string::npos) << e.what();
        EXPECT_EQ(e.status(), c.status == 200 ? 0 : c.status);
        EXPECT_EQ(HttpTransport::InFlight(), 0u);
    }
}

}  // namespace
