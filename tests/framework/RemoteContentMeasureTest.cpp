// Measuring what the remote content still needs leaves the resource search alone where nothing
// changed: a key already read from its unchanged cached file is not registered again (which every
// cache would take as a new file to load).
#include <gtest/gtest.h>

#include <string>

#include "engine/Resources.h"
#include "framework/ui/QezAssetUpdator.h"
#include "tests/framework/AssetUpdateFixture.h"

namespace {

using framework::QezAssetUpdator;
using framework::RemoteContent;

class RemoteContentMeasure : public assetupdate::AssetUpdateFixture {
protected:
    void TearDown() override {
        server.Stop();
        AssetUpdateFixture::TearDown();
    }
    void Catalogue(const std::string& locatorsJson) {
        server.AnswerText("/content/catalog.json", R"({"locators": [)" + locatorsJson + "]}");
    }
    static std::string Locator(const std::string& key, const std::string& file, const std::string& body) {
        return R"({"keys": [{"key": ")" + key + R"(", "file": ")" + file + R"(", "size": )" +
               std::to_string(body.size()) + R"(, "sha256": ")" + RemoteContent::Sha256Hex(body) + R"("}]})";
    }
    // Runs an update to its end; true when it completed.
    bool Run() {
        tw.ClearLog();
        QezAssetUpdator::Inst()->UpdateAssets([this] { ++done; });
        loopback::StepUntil(
            tw, [&] { return tw.LogContains("Update Complete") || tw.LogContains("Download Faild"); }, 3000);
        return tw.LogContains("Update Complete");
    }
};

TEST_F(RemoteContentMeasure, AKeyReadFromItsUnchangedCachedFileIsNotRegisteredAgain) {
    const std::string body = "remote text";
    Serve("a.txt", body);
    Catalogue(Locator("Data/remote_a", "a.txt", body));
    ASSERT_TRUE(Run());
    const auto file = RemoteContent::CacheFolder() / "a.txt";
    ASSERT_EQ(engine::Resources::Downloaded("Data/remote_a"), file);
    const auto& key = RemoteContent::locators().at(0).at(0);

    const auto version = engine::Resources::DownloadsVersion();
    EXPECT_EQ(RemoteContent::GetDownloadSize(key), 0);
    EXPECT_EQ(engine::Resources::DownloadsVersion(), version) << "the unchanged file counts as a new one";
    EXPECT_EQ(engine::Resources::Downloaded("Data/remote_a"), file);

    // A key the search no longer reads from its file is registered again.
    engine::Resources::ClearDownloaded("Data/remote_a");
    const auto cleared = engine::Resources::DownloadsVersion();
    EXPECT_EQ(RemoteContent::GetDownloadSize(key), 0);
    EXPECT_GT(engine::Resources::DownloadsVersion(), cleared);
    EXPECT_EQ(engine::Resources::Downloaded("Data/remote_a"), file);
}

}  // namespace
