// The resource manager over the address catalogue: loads by address, a remembered failure,
// per-asset callbacks, the preload list and script sources.
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "framework/ui/QezResManager.h"
#include "tests/framework/CoreTestSupport.h"

using framework::AddressableAssets;
using framework::AssetType;
using framework::QezAssetPtr;
using framework::QezResManager;

namespace {

// Exercises a resource manager that resolves addresses through a JSON catalogue, remembers
// failures and hands results back directly, by task or by callback. The shared setup writes a
// small catalogue and three one-character text files into the test's own assets folder, then
// reloads the static catalogue and resets the request counter. The tests drive the manager
// singleton and step the world by hand, because an asynchronous load that really starts finishes
// only once a frame passes. The last test stands outside the fixture, since it needs the Editor
// platform instead of Android.
class KitResManager : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    // Built from the world, so it has to be declared after it; members are destroyed in reverse
    // order, which lets this go while the world still exists.
    coretest::OwnAssets assets{tw, "Android"};

    void SetUp() override {
        assets.Put("AddressCatalog.json", R"({"addresses": {
            "Three": ["Data/one", "Data/two", "Data/three"],
            "Nothing": [],
            "Escape": ["../Settings"]}})");
        assets.Put("Data/one.txt", "1");
        assets.Put("Data/two.txt", "2");
        assets.Put("Data/three.txt", "3");
        // Has to follow the Put calls, so that the addresses looked up are the ones written above.
        AddressableAssets::ReloadCatalogue();
        AddressableAssets::ResetCounters();
    }
    void TearDown() override { AddressableAssets::ReloadCatalogue(); }
};

TEST_F(KitResManager, LoadsByAddressAndRemembersAFailureWithoutAskingAgain) {
    auto* rm = QezResManager::Inst();
    QezAssetPtr one = rm->LoadAsset("Data/one", AssetType::Text);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->text(), "1");
    // A listed address gives its first asset.
    ASSERT_TRUE(rm->LoadAsset("Three", AssetType::Text));
    EXPECT_EQ(rm->LoadAsset("Three", AssetType::Text)->text(), "1");

    EXPECT_FALSE(rm->LoadAsset("Data/missing", AssetType::Text));
    EXPECT_TRUE(rm->IsFailed("Data/missing"));
    // Taken after the first failure. The next three requests, one direct, one with a callback and
    // one as a task, must leave this number unchanged even after two more frames.
    const int asked = AddressableAssets::loadRequests();
    EXPECT_FALSE(rm->LoadAsset("Data/missing", AssetType::Text));
    bool calledBack = false, gotEmpty = false;
    rm->LoadAssetAsync("Data/missing", AssetType::Text, [&](const QezAssetPtr& a) {
        calledBack = true;
        gotEmpty = !a;
    });
    EXPECT_TRUE(calledBack && gotEmpty);  // at once
    auto task = rm->LoadAssetAsync("Data/missing", AssetType::Text);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    tw.Step(2);
    EXPECT_EQ(AddressableAssets::loadRequests(), asked);

    // An address without assets gives nothing and is not marked.
    EXPECT_FALSE(rm->LoadAsset("Nothing", AssetType::Text));
    EXPECT_FALSE(rm->IsFailed("Nothing"));
}

TEST_F(KitResManager, AddressesAndCataloguePathsNeverLeaveTheAssetsFolder) {
    auto* rm = QezResManager::Inst();
    // The first three are bad in themselves: a parent step, an absolute path and a backslash. The
    // fourth is a plain name that the catalogue maps to ../Settings, so the check has to cover
    // catalogue entries as well as the address passed in.
    for (const char* bad : {"../Settings", "/etc/passwd", "Data\\one", "Escape"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(rm->LoadAsset(bad, AssetType::Any));
        EXPECT_TRUE(rm->IsFailed(bad));
    }
    bool empty = false;
    QezResManager::Inst()->LoadAssetAsync("../x", AssetType::Any, [&](const QezAssetPtr& a) { empty = !a; });
    EXPECT_TRUE(empty);
}

TEST_F(KitResManager, AsyncLoadsArriveOnTheNextFrameOneCallbackPerAsset) {
    auto* rm = QezResManager::Inst();
    std::vector<std::string> got;
    rm->LoadAssetAsync("Three", AssetType::Text, [&](const QezAssetPtr& a) { got.push_back(a ? a->text() : "-"); });
    EXPECT_TRUE(got.empty());
    tw.Step();
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3"}));

    auto task = rm->LoadAssetAsync("Data/two", AssetType::Text);
    EXPECT_FALSE(task.IsCompleted());
    tw.Step();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result()->text(), "2");

    // A failure inside the asset system: the task gives empty and marks it; a callback load calls
    // nothing.
    auto failing = rm->LoadAssetAsync("Data/none", AssetType::Text);
    int calls = 0;
    // This address has not failed before, unlike Data/missing in the first test, whose remembered
    // failure called back at once with an empty asset.
    rm->LoadAssetAsync("Data/none2", AssetType::Text, [&](const QezAssetPtr&) { ++calls; });
    tw.Step();
    ASSERT_TRUE(failing.IsCompleted());
    EXPECT_FALSE(failing.Result());
    EXPECT_TRUE(rm->IsFailed("Data/none"));
    EXPECT_EQ(calls, 0);

    auto bytes = rm->LoadBytesAsync("Data/three");
    tw.Step();
    ASSERT_TRUE(bytes.IsCompleted());
    EXPECT_EQ(bytes.Result(), (std::vector<std::uint8_t>{'3'}));
}

TEST_F(KitResManager, PreloadKeepsTheFirstAssetPerAddressAndLogsEachStep) {
    // One address is listed twice and one has no file. The repeat is loaded and logged again,
    // hence two log lines for Data/one, but four entries leave only two preloaded assets.
    assets.Put("AssetConfig.json", R"({"preloadAddresses": ["Data/one", "Data/two", "Data/one", "Data/gone"]})");
    auto* rm = QezResManager::Inst();
    auto task = rm->PreloadAssets();
    ASSERT_TRUE(tw.StepUntil([&] { return task.IsCompleted(); }, 30));
    // Result throws for a faulted task, so this line also proves that a missing address does not
    // fail the whole preload.
    task.Result();
    EXPECT_EQ(rm->preloaded().size(), 2u);
    EXPECT_EQ(rm->GetAsset("Data/one")->text(), "1");
    EXPECT_FALSE(rm->GetAsset("Data/gone"));
    EXPECT_EQ(tw.LogCount("预加载资源完成: Data/one"), 2);
    EXPECT_TRUE(tw.LogContains("预加载资源失败: Data/gone"));
    // Outside the editor a script source is the preloaded text asset, or empty.
    EXPECT_EQ(rm->GetLuaCode("Data/two"), (std::vector<std::uint8_t>{'2'}));
    EXPECT_TRUE(rm->GetLuaCode("Data/three").empty());
}

TEST_F(KitResManager, PreloadListThatIsNotJsonEndsTheTaskWithItsError) {
    assets.Put("AssetConfig.json", "not json");
    auto task = QezResManager::Inst()->PreloadAssets();
    ASSERT_TRUE(tw.StepUntil([&] { return task.IsCompleted(); }, 30));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_ANY_THROW(task.Result());
}

TEST(KitResManagerEditor, ScriptSourceIsReadOnceAndCached) {
    engine::testing::TestWorld tw;
    coretest::OwnAssets assets(tw, "Editor");
    coretest::WriteFile(assets.path() / ".." / "Lua" / "main.lua", "print(1)");
    auto* rm = QezResManager::Inst();
    EXPECT_EQ(rm->GetLuaCode("Lua/main").size(), 8u);
    // With the file gone, the second call can only succeed from the cache.
    std::filesystem::remove(assets.path() / ".." / "Lua" / "main.lua");
    EXPECT_EQ(rm->GetLuaCode("Lua/main").size(), 8u);  // no file read the second time
    EXPECT_EQ(tw.LogCount("加载Lua代码: "), 1);
    // In the editor a missing script throws, whereas the Android test above gets empty bytes for
    // one that was not preloaded.
    EXPECT_ANY_THROW(rm->GetLuaCode("Lua/other"));
    EXPECT_ANY_THROW(rm->GetLuaCode("../escape"));
    std::filesystem::remove_all(assets.path() / ".." / "Lua");
}

}  // namespace
