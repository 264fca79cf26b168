// Remote content end to end against a loopback web service: a finished update is what the resource
// manager and the engine's resource search read (a replaced shipped sprite shows in the frame's
// pixels, a replaced text asset in its bytes); a download streams to its file past the reply bound,
// bounded by its stated size, under a stall time-out rather than the whole-request one, with the bar
// moving as the bytes arrive; a truncated, stalled or oversized one fails and leaves the earlier
// file; catalogue entries with empty or "." names and sizes that overflow are refused.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Widgets.h"
#include "framework/core/HttpTransport.h"
#include "framework/ui/QezAssetUpdator.h"
#include "framework/ui/QezResManager.h"
#include "tests/engine/DrawingFixtures.h"
#include "tests/framework/AssetUpdateFixture.h"
#include "tests/framework/CoreTestSupport.h"
#include "tests/framework/LoopbackServer.h"

using framework::AddressableAssets;
using framework::AssetType;
using framework::HttpTransport;
using framework::QezAssetUpdator;
using framework::QezResManager;
using framework::RemoteContent;

namespace {

constexpr size_t kMiB = 1024 * 1024;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Bytes that are not one repeated value, so that a shifted or cut copy has another hash.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// A PNG of one opaque colour (8-bit RGBA).
std::string SolidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto be32 = [](std::string& s, std::uint32_t v) {
        for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < w; ++x) raw += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), '\xff'};
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    std::string header;
    be32(header, static_cast<std::uint32_t>(w));
    be32(header, static_cast<std::uint32_t>(h));
    header += {'\x08', '\x06', '\0', '\0', '\0'};
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

class RemoteContentEndToEnd : public assetupdate::AssetUpdateFixture {
protected:
    std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);

    void TearDown() override {
        release->store(true);  // lets a stalling handler end before the server stops
        server.Stop();
        HttpTransport::SetTimeoutSeconds(HttpTransport::kDefaultTimeoutSeconds);
        RemoteContent::SetStallSeconds(RemoteContent::kDefaultStallSeconds);
        AssetUpdateFixture::TearDown();
    }

    // Sends `body` in pieces of `piece` bytes, `pauseMs` apart, announcing `declared` bytes
    // (0: chunked, no length); after `cutAfter` bytes the connection drops, or, with `stall`, the
    // handler goes silent until the test ends.
    void ServeSlowly(const std::string& name, std::string body, size_t piece, int pauseMs, size_t declared,
                     size_t cutAfter = SIZE_MAX, bool stall = false) {
        auto shared = std::make_shared<std::string>(std::move(body));
        auto rel = release;
        server.Answer("/content/" + name, [=](const httplib::Request&, httplib::Response& res) {
            auto send = [=](size_t offset, httplib::DataSink& sink) {
                if (offset >= cutAfter) {
                    if (stall)
                        for (int i = 0; i < 3000 && !rel->load(); ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    return false;
                }
                if (offset >= shared->size()) {
                    if (declared == 0) sink.done();
                    return true;
                }
                if (offset > 0 && pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                const size_t n = std::min({piece, shared->size() - offset, cutAfter - offset});
                return sink.write(shared->data() + offset, n);
            };
            if (declared == 0) {
                res.set_chunked_content_provider(
                    "application/octet-stream",
                    [=](size_t offset, httplib::DataSink& sink) { return send(offset, sink); });
            } else {
                res.set_content_provider(
                    declared, "application/octet-stream",
                    [=](size_t offset, size_t, httplib::DataSink& sink) { return send(offset, sink); });
            }
        });
    }
    void Catalogue(const std::string& keysJson) {
        server.AnswerText("/content/catalog.json", R"({"locators": [{"keys": [)" + keysJson + "]}]}");
    }
    // Runs an update until it logs its end, recording each new fill; true when it completed.
    bool Run(int maxFrames = 3000) {
        tw.ClearLog();
        fills.clear();
        QezAssetUpdator::Inst()->UpdateAssets([this] { ++done; });
        StepToEnd(maxFrames);
        return tw.LogContains("Update Complete");
    }
    size_t FilesInCache() const {
        size_t n = 0;
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(RemoteContent::CacheFolder(), ec))
            n += e.is_regular_file();
        return n;
    }
};

// The offscreen frame of one sprite drawn at the centre of a 1280x720 target, read back pixel by pixel.
std::vector<engine::Color> DrawSpriteAtCentre(engine::testing::TestWorld& tw, const std::string& sprite) {
    std::string error;
    auto backend = testing_support::OpenOffscreen(tw.world(), error);
    EXPECT_TRUE(backend) << error;
    if (!backend) return {};
    auto* cam = engine::GameObject::Create("cam");
    cam->AddComponent<engine::Camera>()->background = engine::Color{0, 0, 0, 1};
    auto* go = engine::GameObject::Create("icon");
    go->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
    tw.Step();
    std::vector<engine::Color> px;
    for (int dy = -20; dy <= 20; dy += 10)
        for (int dx = -20; dx <= 20; dx += 10) px.push_back(backend->ReadPixel(640 + dx, 360 + dy));
    engine::Renderer::Detach(tw.world());
    engine::GameObject::Destroy(go);
    engine::GameObject::Destroy(cam);
    tw.Step();
    return px;
}

bool Magenta(const engine::Color& c) { return c.r > 0.95f && c.g < 0.05f && c.b > 0.95f; }

TEST_F(RemoteContentEndToEnd, AnUpdateThatReplacesAShippedSpriteShowsTheNewSpriteInTheFrame) {
    const std::string sprite = "Textures/UI/gem_icon";
    const auto shipped = DrawSpriteAtCentre(tw, sprite);
    ASSERT_FALSE(shipped.empty());
    ASSERT_FALSE(std::all_of(shipped.begin(), shipped.end(), Magenta));  // the shipped icon is something else

    const std::string png = SolidPng(128, 128, 255, 0, 255);
    Serve("gem.png", png);
    Catalogue(Entry(sprite, "gem.png", png));
    ASSERT_TRUE(Run());
    const auto updated = DrawSpriteAtCentre(tw, sprite);
    ASSERT_EQ(updated.size(), shipped.size());
    for (const auto& c : updated) EXPECT_TRUE(Magenta(c)) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(engine::Resources::Locate(sprite, engine::ResourceKind::Sprite),
              RemoteContent::CacheFolder() / "gem.png");
}

// An image already drawn, and so loaded and sized, by a backend that stays attached: the update
// that replaces its file shows the new pixels at the new file's size the next time it is drawn,
// and clearing the download brings the shipped image back.
TEST_F(RemoteContentEndToEnd, AnImageAlreadyDrawnShowsItsReplacementAtItsSizeAndTheShippedOneOnceCleared) {
    const std::string sprite = "Textures/UI/gem_icon";
    std::string error;
    auto backend = testing_support::OpenOffscreen(tw.world(), error);
    ASSERT_TRUE(backend) << error;
    auto* cam = engine::GameObject::Create("cam");
    cam->AddComponent<engine::Camera>()->background = engine::Color{0, 0, 0, 1};
    engine::GameObject::Create("icon")->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
    // Points in screen pixels around the centre (one image pixel is one screen pixel).
    auto read = [&](const std::vector<std::pair<int, int>>& at) {
        tw.Step();
        std::vector<engine::Color> px;
        for (auto [dx, dy] : at) px.push_back(backend->ReadPixel(640 + dx, 360 + dy));
        return px;
    };
    const std::vector<std::pair<int, int>> grid{{0, 0}, {-20, -20}, {20, 20}, {-30, 10}, {30, -10}};
    const auto shipped = read(grid);
    ASSERT_FALSE(std::all_of(shipped.begin(), shipped.end(), Magenta));
    ASSERT_EQ(engine::Renderer::SpriteSize(sprite), engine::Vec2(128, 128));

    // Wider and lower than the shipped 128x128 icon.
    const std::string png = SolidPng(200, 100, 255, 0, 255);
    Serve("gem.png", png);
    Catalogue(Entry(sprite, "gem.png", png));
    ASSERT_TRUE(Run());
    EXPECT_EQ(engine::Renderer::SpriteSize(sprite), engine::Vec2(200, 100));
    for (const auto& c : read(grid)) EXPECT_TRUE(Magenta(c)) << c.r << " " << c.g << " " << c.b;
    // Beside the old icon but inside the new one; above the new one but inside the old one.
    const auto edges = read({{90, 0}, {-90, 0}, {0, 60}, {0, -60}});
    EXPECT_TRUE(Magenta(edges[0]) && Magenta(edges[1])) << "the new image is drawn 200 pixels wide";
    for (size_t i : {2u, 3u})
        EXPECT_LT(edges[i].r + edges[i].g + edges[i].b, 0.05f) << "the new image is 100 pixels high";
    EXPECT_EQ(backend->frameStats().textureLoads, 0) << "a steady frame after the reload uploads nothing";

    engine::Resources::ClearAllDownloaded();
    EXPECT_EQ(engine::Renderer::SpriteSize(sprite), engine::Vec2(128, 128));
    const auto restored = read(grid);
    for (size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(restored[i], shipped[i]) << i;
    engine::Renderer::Detach(tw.world());
}

TEST_F(RemoteContentEndToEnd, TheResourceManagerReadsAListedAddressFromTheDownloadOnlyWhileItsHashMatches) {
    const std::string shipped = QezResManager::Inst()->LoadAsset("AssetConfig", AssetType::Text)->text();
    const std::string remote = R"({"preloadAddresses": ["Textures/UI/star_icon"]})";
    ASSERT_NE(shipped, remote);
    Serve("AssetConfig.json", remote);
    Catalogue(Entry("AssetConfig", "AssetConfig.json", remote));
    ASSERT_TRUE(Run());

    auto loaded = QezResManager::Inst()->LoadAsset("AssetConfig", AssetType::Text);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->text(), remote);
    auto async = QezResManager::Inst()->LoadBytesAsync("AssetConfig");
    ASSERT_TRUE(tw.StepUntil([&] { return async.IsCompleted(); }, 10));
    EXPECT_EQ(std::string(async.Result().begin(), async.Result().end()), remote);
    // The preload list the manager reads is the downloaded one.
    auto preload = QezResManager::Inst()->PreloadAssets();
    ASSERT_TRUE(tw.StepUntil([&] { return preload.IsCompleted(); }, 30));
    preload.Result();
    EXPECT_TRUE(QezResManager::Inst()->GetAsset("Textures/UI/star_icon"));
    // A sprite is not a text asset: the download is not read as one.
    EXPECT_FALSE(engine::Resources::Locate("AssetConfig", engine::ResourceKind::Sprite));

    // The cached file no longer matches the catalogue: the next update's measure reads the
    // shipped asset again (and fetches the file anew).
    WriteAll(RemoteContent::CacheFolder() / "AssetConfig.json", "tampered");
    server.AnswerText("/content/AssetConfig.json", "", 500);
    EXPECT_FALSE(Run());
    EXPECT_EQ(QezResManager::Inst()->LoadAsset("AssetConfig", AssetType::Text)->text(), shipped);
}

TEST_F(RemoteContentEndToEnd, AFileBeyondTheReplyBoundStreamsToDiskUnderTheStallTimeOutWithTheBarMovingWithTheBytes) {
    ASSERT_EQ(HttpTransport::MaxReplyBytes(), 4 * kMiB);
    const std::string big = Pattern(6 * kMiB);
    // 24 pieces of 256 KiB, 100 ms apart: well over twice a whole-request time-out of 1 s.
    ServeSlowly("big.bundle", big, 256 * 1024, 100, big.size());
    HttpTransport::SetTimeoutSeconds(1.0);
    RemoteContent::SetStallSeconds(30);
    Catalogue(Entry("Bundles/Big", "big.bundle", big));
    ASSERT_TRUE(Run(20000)) << (tw.logLines().empty() ? "" : tw.logLines().back());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ReadAll(RemoteContent::CacheFolder() / "big.bundle"), big);
    EXPECT_FALSE(std::filesystem::exists(RemoteContent::CacheFolder() / "big.bundle.part"));
    // The bar passed through several values inside one file, always forwards.
    const auto inside = std::count_if(fills.begin(), fills.end(), [](float f) { return f > 0 && f < 1; });
    EXPECT_GE(inside, 4) << "the bar jumped instead of following the bytes";
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_FLOAT_EQ(fills.back(), 1);

    // An ordinary request keeps its bound: the same file is refused there.
    HttpTransport::SetTimeoutSeconds(HttpTransport::kDefaultTimeoutSeconds);
    auto plain = HttpTransport::Send(framework::HttpRequest{"GET", server.Url("/content/big.bundle"), {}, {}});
    ASSERT_TRUE(loopback::StepUntilDone(tw, plain, 6000));
    EXPECT_THROW(plain.Result(), framework::HttpError);
}

TEST_F(RemoteContentEndToEnd, ATruncatedStalledOrOversizedDownloadFailsAndLeavesTheEarlierFile) {
    const std::string earlier = "the earlier file";
    const std::string body = Pattern(200 * 1024);
    struct Case {
        const char* name;
        size_t declared;  // 0: chunked
        size_t cutAfter;
        bool stall;
        std::string sent;    // what the server sends (the catalogue states `body`)
        const char* logged;  // part of the failure's log line
    };
    const Case cases[] = {
        {"truncated, with a length", body.size(), 50 * 1024, false, body, "remote content: GET"},
        {"truncated, chunked", 0, 50 * 1024, false, body, "remote content: GET"},
        {"stalled", body.size(), 50 * 1024, true, body, "stalled"},
        {"longer than stated, announced", body.size() + 10, SIZE_MAX, false, body + Pattern(10), "larger than"},
        {"longer than stated, chunked", 0, SIZE_MAX, false, body + Pattern(10), "larger than"},
        {"shorter than stated, complete", 0, SIZE_MAX, false, body.substr(0, body.size() - 10), "shorter than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Short for the silent server, generous where a busy machine must not look like one.
        RemoteContent::SetStallSeconds(c.stall ? 0.5 : 30);
        std::filesystem::remove_all(RemoteContent::CacheFolder());
        WriteAll(RemoteContent::CacheFolder() / "pack.bundle", earlier);
        ServeSlowly("pack.bundle", c.sent, 16 * 1024, 5, c.declared, c.cutAfter, c.stall);
        Catalogue(Entry("Bundles/Pack", "pack.bundle", body));
        done = 0;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(Run(20000));
        EXPECT_TRUE(tw.LogContains("Download Faild"));
        EXPECT_TRUE(tw.LogContains(c.logged));
        EXPECT_EQ(done, 0);
        EXPECT_LT(bar->fillAmount(), 1.0f);
        EXPECT_EQ(ReadAll(RemoteContent::CacheFolder() / "pack.bundle"), earlier);
        EXPECT_EQ(FilesInCache(), 1u);  // no ".part" left behind
        EXPECT_FALSE(engine::Resources::Downloaded("Bundles/Pack"));
        if (c.stall) {
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(12));
        }
        release->store(true);  // the silent handler ends; the next case has a flag of its own
        release = std::make_shared<std::atomic<bool>>(false);
    }
}

TEST_F(RemoteContentEndToEnd, CatalogueEntriesWithEmptyOrDotNamesOrOverflowingSizesAreRefusedBeforeAnyDownload) {
    const std::string a = "abc";
    const std::string max = "9223372036854775807";
    struct Case {
        const char* name;
        std::string keys;
        const char* logged;
    };
    const Case cases[] = {
        {"file \".\"", Entry("A", ".", a), "refused entry"},
        {"file empty", Entry("A", "", a), "refused entry"},
        {"file with a \".\" part", Entry("A", "sub/./a.bin", a), "refused entry"},
        {"file with an empty part", Entry("A", "sub//a.bin", a), "refused entry"},
        {"file naming a folder", Entry("A", "sub/", a), "refused entry"},
        {"file \"..\"", Entry("A", "..", a), "refused entry"},
        {"key \".\"", Entry(".", "a.bin", a), "refused entry"},
        {"key empty", Entry("", "a.bin", a), "refused entry"},
        {"negative size", Entry("A", "a.bin", a, "-1"), "fits 64 bits"},
        {"size past 64 bits", Entry("A", "a.bin", a, "9223372036854775808"), "fits 64 bits"},
        {"size not a whole number", Entry("A", "a.bin", a, "2.5"), "fits 64 bits"},
        {"size a text", Entry("A", "a.bin", a, "\"3\""), "fits 64 bits"},
        {"sizes whose total overflows", Entry("A", "a.bin", a, max) + ", " + Entry("B", "b.bin", a, "1"),
         "add up past 64 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Catalogue(c.keys);
        const size_t before = server.requests().size();
        EXPECT_FALSE(Run(600));
        EXPECT_TRUE(tw.LogContains(c.logged));
        EXPECT_EQ(server.requests().size(), before + 1);  // the catalogue only
        EXPECT_EQ(done, 0);
        EXPECT_EQ(FilesInCache(), 0u);
    }
    // The largest size listed twice under one key counts once: the update goes on to measure it.
    Catalogue(Entry("A", "a.bin", a, max) + ", " + Entry("A", "a.bin", a, max));
    Run(600);
    EXPECT_FALSE(tw.LogContains("add up past"));
    EXPECT_TRUE(tw.LogContains("Key: A  downloadSize: " + max));
}

TEST(HttpDownload, AFileThatCannotBeWrittenIsAFailureAtOnce) {
    engine::testing::TestWorld tw;
    framework::HttpDownload d;
    d.url = "http://127.0.0.1:9/never";
    d.file = tw.dataFolder() / "no such folder" / "x.part";
    d.maxBytes = 10;
    auto task = HttpTransport::Download(d);
    ASSERT_TRUE(task.IsCompleted());
    try {
        task.Result();
        ADD_FAILURE() << "a download into a missing folder succeeded";
    } catch (const framework::HttpError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write"), std::string::npos) << e.what();
    }
    EXPECT_EQ(HttpTransport::InFlight(), 0u);
}

// The lookup itself, without a server: a downloaded address comes before the address catalogue's
// paths and the shipped file, only for the kinds its file fits, and only while it is registered.
class DownloadedLookup : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    coretest::OwnAssets assets{tw, "Android"};
    engine::testing::TempFolder downloads;

    void SetUp() override {
        assets.Put("AddressCatalog.json", R"({"addresses": {"Three": ["Data/one", "Data/two", "Data/three"]}})");
        assets.Put("Data/one.txt", "1");
        assets.Put("Data/two.txt", "2");
        assets.Put("Data/three.txt", "3");
        AddressableAssets::ReloadCatalogue();
    }
    void TearDown() override {
        engine::Resources::ClearAllDownloaded();
        AddressableAssets::ReloadCatalogue();
    }
    std::filesystem::path Download(const std::string& name, const std::string& bytes) {
        WriteAll(downloads.path() / name, bytes);
        return downloads.path() / name;
    }
};

TEST_F(DownloadedLookup, AListedAddressReadsItsDownloadBeforeItsCataloguePaths) {
    auto* rm = QezResManager::Inst();
    ASSERT_EQ(rm->LoadAsset("Three", AssetType::Text)->text(), "1");
    engine::Resources::SetDownloaded("Three", Download("three.json", "remote"));
    auto asset = rm->LoadAsset("Three", AssetType::Text);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->text(), "remote");
    std::vector<std::string> perAsset;
    rm->LoadAssetAsync("Three", AssetType::Text,
                       [&](const framework::QezAssetPtr& a) { perAsset.push_back(a ? a->text() : "-"); });
    tw.Step(2);
    EXPECT_EQ(perAsset, (std::vector<std::string>{"remote"}));  // the download alone, not the three listed paths
    engine::Resources::ClearDownloaded("Three");
    EXPECT_EQ(rm->LoadAsset("Three", AssetType::Text)->text(), "1");
}

TEST_F(DownloadedLookup, ADownloadServesOnlyTheKindsItsFileFits) {
    using engine::ResourceKind;
    struct Case {
        const char* file;
        ResourceKind kind;
        bool fromDownload;
    };
    const Case cases[] = {
        {"a.png", ResourceKind::Sprite, true},     {"a.jpg", ResourceKind::Sprite, true},
        {"a.png", ResourceKind::Text, false},      {"a.png", ResourceKind::Bytes, false},
        {"a.json", ResourceKind::Text, true},      {"a.bundle", ResourceKind::Bytes, true},
        {"a.bundle", ResourceKind::Sprite, false}, {"a.ogg", ResourceKind::Audio, true},
        {"a.ogg", ResourceKind::Text, false},      {"a.ttf", ResourceKind::Font, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto file = Download(c.file, "x");
        engine::Resources::SetDownloaded("Data/one", file);
        const auto found = engine::Resources::Locate("Data/one", c.kind);
        if (c.fromDownload) EXPECT_EQ(found, file);
        else EXPECT_NE(found, file);
        engine::Resources::ClearAllDownloaded();
    }
    // A registered file that is gone falls back to the shipped one; an unsafe path is never registered.
    engine::Resources::SetDownloaded("Data/one", downloads.path() / "gone.txt");
    EXPECT_EQ(engine::Resources::LoadText("Data/one"), "1");
    engine::Resources::SetDownloaded("../Data/one", Download("b.txt", "x"));
    EXPECT_FALSE(engine::Resources::Downloaded("../Data/one"));
}

}  // namespace
