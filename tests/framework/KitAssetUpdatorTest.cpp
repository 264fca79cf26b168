// The asset updater against a loopback web service: sizes measured against the cache, progress
// against the total, the bar, a second run with nothing to fetch, a wrong hash refused, a failed
// and an interrupted download reported as failures with nothing half-written, unsafe names refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Widgets.h"
#include "framework/core/HttpTransport.h"
#include "framework/ui/QezAssetUpdator.h"
#include "tests/framework/AssetUpdateFixture.h"
#include "tests/framework/LoopbackServer.h"

using framework::QezAssetUpdateUI;
using framework::QezAssetUpdator;
using framework::RemoteContent;

namespace {

class KitAssetUpdator : public assetupdate::AssetUpdateFixture {
protected:
    // Takes the locator objects already joined by commas and wraps them in the outer list. A later
    // call replaces the catalogue that the server answers with.
    void Catalogue(const std::string& keysJson) {
        server.AnswerText("/content/catalog.json", R"({"locators": [)" + keysJson + "]}");
    }
    // Runs an update until it logs its end (or 10 s of frames), recording each new fill.
    void Run(bool again = false) {
        // The end of a run is recognised by its log message, so one left from an earlier run must
        // not be there to be found.
        tw.ClearLog();
        // Takes no callback and calls the one stored by UpdateAssets, so Run(true) is meaningful
        // only after a plain Run().
        if (again) QezAssetUpdator::Inst()->TryUpdate();
        else QezAssetUpdator::Inst()->UpdateAssets([this] { ++done; });
        StepToEnd(600);
    }
};

TEST_F(KitAssetUpdator, DownloadsWhatIsMissingWithProgressAgainstTheTotalThenNothingTheSecondTime) {
    const std::string a(100, 'a'), b(300, 'b');
    Serve("a.bin", a);
    Serve("sub/b.bin", b);
    // A stands in both locators, which makes three entries for two files. It must be counted and
    // fetched once.
    Catalogue("{\"keys\": [" + Entry("A", "a.bin", a) + "]}, {\"keys\": [" + Entry("B", "sub/b.bin", b) + ", " +
              Entry("A", "a.bin", a) + "]}");
    Run();
    ASSERT_TRUE(tw.LogContains("Update Complete"));
    EXPECT_TRUE(tw.LogContains("Key: A  downloadSize: 100"));
    EXPECT_TRUE(tw.LogContains("Key: B  downloadSize: 300"));
    EXPECT_EQ(done, 1);
    // The total is 100 + 300 = 400 bytes: 100 / 400 = 0.25 after A, then 400 / 400 = 1. Counting A
    // twice would give 100 / 500 = 0.2.
    EXPECT_EQ(fills, (std::vector<float>{0, 0.25f, 1}));
    EXPECT_EQ(server.requests().size(), 3u);  // the catalogue, then each file once
    EXPECT_TRUE(std::filesystem::exists(RemoteContent::CacheFolder() / "sub" / "b.bin"));

    // Emptied by hand, so that the full bar checked at the end can only come from the second run.
    bar->SetFillAmount(0);
    Run(true);  // the stored callback again
    EXPECT_TRUE(tw.LogContains("Key: A  downloadSize: 0"));
    // One line for each entry and not for each file: A twice and B once.
    EXPECT_EQ(tw.LogCount("downloadSize: 0"), 3);
    EXPECT_EQ(server.requests().size(), 4u);  // the catalogue only
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
}

TEST_F(KitAssetUpdator, AWrongHashOrAFailedOrInterruptedDownloadIsAFailureWithNothingWritten) {
    const std::string a(100, 'a'), b(300, 'b');
    Serve("a.bin", a);
    server.Answer("/content/cut.bin", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(300, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
            // Four bytes of the 300 announced, so that a partial body has arrived when the
            // connection ends.
            sink.write("bbbb", 4);
            return false;  // the connection drops mid-body
        });
    });
    struct Case {
        const char* name;
        std::string second;
    };
    // Each second entry states the size of b, so the total is 400 in every case and only the way
    // of failing differs.
    const Case cases[] = {
        {"wrong hash", Entry("B", "b.bin", b, "", std::string(64, '0'))},
        {"not found", Entry("B", "missing.bin", b)},
        {"interrupted", Entry("B", "cut.bin", b)},
    };
    Serve("b.bin", b);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a.bin would still be cached from the case before, nothing would be fetched
        // for it and the fill would not reach 0.25.
        std::filesystem::remove_all(RemoteContent::CacheFolder());
        fills.clear();
        done = 0;
        Catalogue("{\"keys\": [" + Entry("A", "a.bin", a) + ", " + c.second + "]}");
        Run();
        EXPECT_TRUE(tw.LogContains("Download Faild"));
        EXPECT_FALSE(tw.LogContains("Update Complete"));
        EXPECT_EQ(done, 0);
        EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);  // keeps the last value
        EXPECT_TRUE(std::filesystem::exists(RemoteContent::CacheFolder() / "a.bin"));
        size_t files = 0;
        // Adds 1 for a file and 0 for a folder. A partial file left anywhere under the cache would
        // raise the count to 2.
        for (auto& e : std::filesystem::recursive_directory_iterator(RemoteContent::CacheFolder()))
            files += e.is_regular_file();
        EXPECT_EQ(files, 1u);
    }
}

TEST_F(KitAssetUpdator, RemoteNamesThatLeaveTheCacheEndTheUpdateBeforeAnyDownload) {
    const std::string a(10, 'a');
    // The last name passes through two levels of escaping: the C++ literal yields two backslashes,
    // which the JSON parser reads as one.
    for (const char* bad : {"../escape.bin", "/etc/x", "a\\\\b"}) {
        SCOPED_TRACE(bad);
        Catalogue("{\"keys\": [" + Entry("A", bad, a) + "]}");
        // The server's list grows over the cases, so each case measures from its own start. One
        // request more is the catalogue alone.
        const size_t before = server.requests().size();
        QezAssetUpdator::Inst()->UpdateAssets([this] { ++done; });
        loopback::StepUntil(
            tw, [&] { return server.requests().size() > before && tw.LogContains("refused entry"); }, 300);
        // Gives a download that should not happen some frames in which to show up before the
        // requests are counted.
        tw.Step(10);
        EXPECT_TRUE(tw.LogContains("refused entry"));
        EXPECT_EQ(server.requests().size(), before + 1);
        EXPECT_EQ(done, 0);
        // Where "../escape.bin" would land: beside the cache folder, not in it.
        EXPECT_FALSE(std::filesystem::exists(RemoteContent::CacheFolder().parent_path() / "escape.bin"));
        // Otherwise the next case would find this "refused entry" in the log and could pass
        // without a refusal of its own.
        tw.ClearLog();
    }
}

TEST(KitAssetUpdateUI, FillIsTheQuotientClampedAndNothingToFetchReadsEmpty) {
    engine::testing::TestWorld tw;
    auto* go = engine::GameObject::Create("Bar");
    auto* sprite = go->AddComponent<engine::ui::Sprite>();
    auto* ui = go->AddComponent<QezAssetUpdateUI>();
    ui->mProgressImage = engine::Ref<engine::ui::Image>::From(sprite);
    struct Case {
        std::int64_t done, need;
        float fill;
    };
    // 100 / 400 is 0.25, -5 / 400 is raised to 0 and 500 / 400 = 1.25 is lowered to 1. For 0 / 0
    // the result must be 0 and not the NaN of a plain division.
    for (const Case c : {Case{100, 400, 0.25f}, Case{-5, 400, 0}, Case{500, 400, 1}, Case{0, 0, 0}}) {
        ui->UpdateProgress(c.done, c.need);
        EXPECT_FLOAT_EQ(sprite->fillAmount(), c.fill) << c.done << "/" << c.need;
    }
}

}  // namespace
