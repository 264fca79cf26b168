// Caches keyed by resource path follow the downloaded set: the change counter and the paths it
// names, and the renderer's image sizes, which are asked again when an image's downloaded file is
// registered, registered again or cleared, while a missing image is still logged once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Renderer;
using engine::Resources;

// The first 24 bytes of a PNG: enough for the size read from its header.
void WritePngHeader(const std::filesystem::path& file, std::uint32_t w, std::uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << s;
}

class DownloadedReload : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    engine::testing::TempFolder folder;
    void TearDown() override { Resources::ClearAllDownloaded(); }
    bool Changed(std::uint32_t since, const std::string& path) {
        auto paths = Resources::DownloadsChangedSince(since);
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
};

TEST_F(DownloadedReload, TheVersionMovesOnEveryChangeAndNamesTheChangedPaths) {
    const std::uint32_t start = Resources::DownloadsVersion();
    EXPECT_TRUE(Resources::DownloadsChangedSince(start).empty());

    Resources::SetDownloaded("Data/a", folder.path() / "a.txt");
    Resources::SetDownloaded("Data/b", folder.path() / "b.txt");
    const std::uint32_t both = Resources::DownloadsVersion();
    EXPECT_EQ(both, start + 2);
    EXPECT_TRUE(Changed(start, "Data/a") && Changed(start, "Data/b"));
    EXPECT_EQ(Resources::DownloadsChangedSince(start + 1), std::vector<std::string>{"Data/b"});

    // The same file registered again counts: it may have been rewritten.
    Resources::SetDownloaded("Data/a", folder.path() / "a.txt");
    EXPECT_EQ(Resources::DownloadsChangedSince(both), std::vector<std::string>{"Data/a"});

    // Nothing happens for an unsafe path or clearing a path that has no download.
    const std::uint32_t before = Resources::DownloadsVersion();
    Resources::SetDownloaded("../Data/a", folder.path() / "a.txt");
    Resources::ClearDownloaded("Data/never");
    EXPECT_EQ(Resources::DownloadsVersion(), before);

    Resources::ClearDownloaded("Data/b");
    EXPECT_EQ(Resources::DownloadsChangedSince(before), std::vector<std::string>{"Data/b"});
    const std::uint32_t one = Resources::DownloadsVersion();
    Resources::ClearAllDownloaded();
    EXPECT_EQ(Resources::DownloadsChangedSince(one), std::vector<std::string>{"Data/a"});
    const std::uint32_t none = Resources::DownloadsVersion();
    Resources::ClearAllDownloaded();
    EXPECT_EQ(Resources::DownloadsVersion(), none) << "clearing an empty set changes nothing";
}

TEST_F(DownloadedReload, AnImageSizeFollowsItsDownloadedFileAndAMissingImageIsLoggedOnce) {
    const std::string path = "Test/reload_probe";
    const std::string warning = "missing resource: image " + path;
    const auto file = folder.path() / "probe.png";
    EXPECT_FALSE(Renderer::SpriteSize(path));
    EXPECT_FALSE(Renderer::SpriteSize(path));
    EXPECT_EQ(tw.LogCount(warning), 1);

    WritePngHeader(file, 30, 20);
    Resources::SetDownloaded(path, file);
    EXPECT_EQ(Renderer::SpriteSize(path), engine::Vec2(30, 20));

    // An unrelated change leaves the size alone; the same file rewritten and registered again is read again.
    WritePngHeader(file, 50, 10);
    Resources::SetDownloaded("Data/other", folder.path() / "other.txt");
    EXPECT_EQ(Renderer::SpriteSize(path), engine::Vec2(30, 20));
    Resources::SetDownloaded(path, file);
    EXPECT_EQ(Renderer::SpriteSize(path), engine::Vec2(50, 10));

    Resources::ClearDownloaded(path);
    EXPECT_FALSE(Renderer::SpriteSize(path));
    EXPECT_FALSE(Renderer::SpriteSize(path));
    EXPECT_EQ(tw.LogCount(warning), 1) << "missing again after the clear, but logged only the first time";
}

}  // namespace
