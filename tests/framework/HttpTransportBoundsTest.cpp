// The transport's bounds against a loopback server: a whole-request time-out of zero or less fails
// an ordinary request at once while a download keeps no whole-request time-out at all.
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

}  // namespace
