/*
 * Checks how the configuration tables read FlatBuffers files, and how they react to duplicate,
 * old, missing and damaged data. Helpers build files in memory, OwnTables puts them where the
 * resources are looked up, and Load or InitTables reads them. Language rows are kept in dataList
 * and found by id, whereas a game row only sets the static gameConfig and is not kept. That static
 * state and the table instances outlive a single load, so the fixture guards them and the damage
 * checks reset them before each attempt. The last tests cover the parsers for number lists in
 * cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "engine/testing/Harness.h"
#include "framework/core/GameConfigTable.h"
#include "framework/core/LanguageConfigTable.h"
#include "framework/core/QezGameConfigTables.h"
#include "schemas/GameConfig_generated.h"
#include "schemas/LanguageConfig_generated.h"
#include "tests/framework/CoreTestSupport.h"
#include "tests/framework/FrameworkProcessState.h"

namespace {

using framework::GameConfigTable;
using framework::LanguageConfigTable;
namespace fb = framework::tables;
using engine::testing::TestWorld;

struct LangRow {
    int id;
    const char* chinese;
    const char* english;
};

// Copies the bytes out, because the builder owns its buffer and frees it when the caller's local
// builder goes. The builder has to be finished first, as its buffer pointer is not valid before
// that.
std::vector<std::uint8_t> Finish(flatbuffers::FlatBufferBuilder& fbb) {
    return std::vector<std::uint8_t>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

std::vector<std::uint8_t> LanguageFile(const std::vector<LangRow>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<fb::SingleLanguageConfigData>> offsets;
    // FlatBuffers are built from the inside out: strings and rows come first, and the root refers
    // to their offsets.
    for (auto& r : rows) offsets.push_back(fb::CreateSingleLanguageConfigDataDirect(fbb, r.id, r.chinese, r.english));
    fb::FinishLanguageConfigBuffer(fbb, fb::CreateLanguageConfigDirect(fbb, &offsets));
    return Finish(fbb);
}

// One tag is enough to fill a whole row: tag "c" gives "c.cfg", "c.td" and so on, so a field read
// from the wrong slot shows up by its suffix.
struct GameRow {
    int id;
    std::string tag;  // goes into every text field, suffixed by the field
    // Without a value the field is left out of the file altogether, which is different from
    // writing a number.
    std::optional<int> testMode;
};

std::vector<std::uint8_t> GameFile(const std::vector<GameRow>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<fb::SingleGameConfigData>> offsets;
    for (auto& r : rows) {
        // All strings are created before the row builder starts, since FlatBuffers does not allow
        // a string to be built while a table is open.
        auto s = [&](const char* field) { return fbb.CreateString(r.tag + "." + field); };
        auto configId = s("cfg"), talking = s("td"), uadIos = s("uadios"), uadAndroid = s("uadandroid"),
             admobIos = s("admobios"), admobAndroid = s("admobandroid"), appKey = s("appkey"),
             toponAndroid = s("toponandroid"), toponAndroidRv = s("toponandroidrv"), toponIos = s("toponios"),
             toponIosRv = s("toponiosrv");
        fb::SingleGameConfigDataBuilder b(fbb);
        b.add_ID(r.id);
        b.add_ConfigIdentifer(configId);
        b.add_TalkingDataId(talking);
        b.add_UADiOSId(uadIos);
        b.add_UADAndroidId(uadAndroid);
        if (r.testMode) b.add_UnityADSTestMode(*r.testMode);
        b.add_AdmobiOSAdUnitId(admobIos);
        b.add_AdmobAndroidAdUnitId(admobAndroid);
        b.add_ToponAppKey(appKey);
        b.add_ToponAndroidAppId(toponAndroid);
        b.add_ToponAndroidRewardVideoId(toponAndroidRv);
        b.add_ToponiOSAppId(toponIos);
        b.add_ToponiosRewardVideoId(toponIosRv);
        offsets.push_back(b.Finish());
    }
    fb::FinishGameConfigBuffer(fbb, fb::CreateGameConfigDirect(fbb, &offsets));
    return Finish(fbb);
}

class ConfigTableTest : public ::testing::Test {
protected:
    // First member, so the process state is put under guard before the world and files exist, and
    // released after both are gone.
    framework_testing::FrameworkProcessStateGuard processState_;

    // Loads one table from whatever the resources hold; rethrows its failure.
    template <class Table>
    Table& Load() {
        auto table = Table::CreateInstance();
        auto task = table->LoadConfigTable();
        // Loading finishes within the call in these tests; Result then rethrows a stored failure,
        // which ends the test at the point of the load.
        EXPECT_TRUE(task.IsCompleted());
        task.Result();
        // The reference outlives the local handle, so it relies on the table class holding the
        // instance as well.
        return *table;
    }

    TestWorld tw;
    // Declared after the world and therefore destroyed before it.
    coretest::OwnTables files;
};

TEST_F(ConfigTableTest, ShippedTablesLoadInDeclarationOrder) {
    auto task = framework::QezGameConfigTables::InitTables();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_NO_THROW(task.Result());

    const auto& lines = tw.logLines();
    auto game = std::find(lines.begin(), lines.end(), "Table GameConfig Loaded!");
    auto lang = std::find(lines.begin(), lines.end(), "Table LanguageConfig Loaded!");
    // Both lines must exist before their order is compared, since an iterator at the end would
    // make the comparison meaningless.
    ASSERT_NE(game, lines.end());
    ASSERT_NE(lang, lines.end());
    EXPECT_LT(game, lang);

    const auto* config = GameConfigTable::gameConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->uadsTestMode);
    EXPECT_FALSE(config->uadsAndroidId.empty());
    // The row went into the static gameConfig, so an empty list here does not mean that the file
    // was empty.
    EXPECT_EQ(GameConfigTable::Inst()->dataList.size(), 0u);

    LanguageConfigTable* texts = LanguageConfigTable::Inst();
    ASSERT_FALSE(texts->dataList.empty());
    for (auto& row : texts->dataList) {
        EXPECT_FALSE(row.Chinese.empty()) << row.Id;
        EXPECT_FALSE(row.English.empty()) << row.Id;
        // GetLan returns the Chinese column, although each row also carries an English text.
        EXPECT_EQ(texts->GetLan(row.Id), row.Chinese);
    }
    EXPECT_EQ(texts->GetLan(1001), "确定");
    EXPECT_FALSE(tw.LogContains("Created!"));  // InitTables makes its own instances
}

TEST_F(ConfigTableTest, DuplicateLanguageIdKeepsTheFirstRow) {
    files.Put("LanguageConfig", LanguageFile({{5, "第一", "first"}, {5, "第二", "second"}, {6, "六", "six"}}));
    auto& table = Load<LanguageConfigTable>();
    // The repeated id is reported once and its later row dropped, so three rows in the file leave
    // two in the list. The second count makes sure that no other id is reported.
    EXPECT_EQ(tw.LogCount("Duplicate LanguageConfigDefine config id: 5"), 1);
    EXPECT_EQ(tw.LogCount("Duplicate"), 1);
    EXPECT_EQ(table.GetLan(5), "第一");
    ASSERT_EQ(table.dataList.size(), 2u);
    EXPECT_EQ(table.dataList[0].English, "first");
    // Id 6 moves up to index 1: list indices follow the kept rows, not the rows of the file.
    EXPECT_EQ(table.dataList[1].Id, 6);
    ASSERT_NE(table.Get(6), nullptr);
    EXPECT_EQ(table.Get(6)->English, "six");
    EXPECT_TRUE(tw.LogContains("Table LanguageConfig Loaded!"));
}

TEST_F(ConfigTableTest, MissingTextIdsGiveUndefine) {
    files.Put("LanguageConfig", LanguageFile({{0, "零", "zero"}, {12, "十二", "twelve"}}));
    auto& table = Load<LanguageConfigTable>();
    EXPECT_EQ(table.GetLan(0), "零");  // id 0 is not written to the file and still reads 0
    EXPECT_EQ(table.GetLan(12), "十二");
    // A missing id is no error: GetLan builds a text from the id, and Get returns null for the
    // same id. The extreme values show that negative and very large ids are printed in full.
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {7, "Undefine_7"}, {-3, "Undefine_-3"}, {INT_MIN, "Undefine_-2147483648"}, {INT_MAX, "Undefine_2147483647"}};
    for (auto& c : cases) {
        EXPECT_EQ(table.GetLan(c.id), c.text);
        EXPECT_EQ(table.Get(c.id), nullptr);
    }
}

TEST_F(ConfigTableTest, LastGameConfigRowWinsAndIsNotKeptById) {
    files.Put("GameConfig", GameFile({{1, "a", 1}, {2, "b", 1}, {3, "c", 0}}));
    auto& table = Load<GameConfigTable>();
    // Three rows were read and each replaced the one before, so every text must carry the tag "c"
    // of the last row.
    const auto* c = GameConfigTable::gameConfig();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Id, 3);
    EXPECT_EQ(c->talkingDataId, "c.td");
    EXPECT_EQ(c->uadsiosId, "c.uadios");
    EXPECT_EQ(c->uadsAndroidId, "c.uadandroid");
    EXPECT_FALSE(c->uadsTestMode);
    EXPECT_EQ(c->admobiOSAdUnit, "c.admobios");
    EXPECT_EQ(c->admobAndroidAdUnit, "c.admobandroid");
    EXPECT_EQ(c->topOnAppKey, "c.appkey");
    EXPECT_EQ(c->toponAndroidAppId, "c.toponandroid");
    EXPECT_EQ(c->toponAndroidRewardVideoId, "c.toponandroidrv");
    EXPECT_EQ(c->toponiOSAppId, "c.toponios");
    EXPECT_EQ(c->toponiOSRewardVideoId, "c.toponiosrv");
    // Game rows are not indexed, so even the winning id 3 cannot be found with Get.
    EXPECT_TRUE(table.dataList.empty());
    for (int id : {1, 2, 3}) EXPECT_EQ(table.Get(id), nullptr);
}

// The number is compared with 1 and not merely tested for being nonzero: 2 and -1 leave test mode
// off, as does an absent field.
TEST_F(ConfigTableTest, TestModeIsOnOnlyForOne) {
    struct Case {
        std::optional<int> mode;
        bool on;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {std::nullopt, false}};
    for (auto& c : cases) {
        // Each case replaces the file and loads a new table, whose row overwrites the static
        // configuration of the case before.
        files.Put("GameConfig", GameFile({{1, "x", c.mode}}));
        Load<GameConfigTable>();
        ASSERT_NE(GameConfigTable::gameConfig(), nullptr);
        // The -99 only labels the absent value in a failure message.
        EXPECT_EQ(GameConfigTable::gameConfig()->uadsTestMode, c.on) << (c.mode ? *c.mode : -99);
    }
}

TEST_F(ConfigTableTest, InstBeforeInitTablesIsEmptyAndThenReplaced) {
    // Asking early creates an empty table and logs it once. The pointer must not be used after
    // InitTables, which puts another instance in its place.
    LanguageConfigTable* early = LanguageConfigTable::Inst();
    EXPECT_EQ(tw.LogCount("LanguageConfigTable Created!"), 1);
    EXPECT_TRUE(early->dataList.empty());
    EXPECT_EQ(early->GetLan(1001), "Undefine_1001");
    EXPECT_EQ(LanguageConfigTable::Inst(), early);
    EXPECT_EQ(tw.LogCount("Created!"), 1);
    // Creating one table does not create the other; each class has its own instance.
    EXPECT_TRUE(GameConfigTable::IsNull());

    auto task = framework::QezGameConfigTables::InitTables();
    ASSERT_TRUE(task.IsCompleted());
    task.Result();
    EXPECT_FALSE(GameConfigTable::IsNull());
    EXPECT_EQ(LanguageConfigTable::Inst()->GetLan(1001), "确定");
    // The count stays at 1: neither InitTables nor the later Inst goes through the logged
    // creation.
    EXPECT_EQ(tw.LogCount("Created!"), 1);
}

TEST_F(ConfigTableTest, FilesWithoutRowsLoadEmpty) {
    // The two files are empty in different ways: this root has no row vector at all, while the
    // language file below holds a vector of length zero. Both must load without an error.
    flatbuffers::FlatBufferBuilder noData;
    fb::FinishGameConfigBuffer(noData, fb::CreateGameConfig(noData));
    files.Put("GameConfig", Finish(noData));
    files.Put("LanguageConfig", LanguageFile({}));
    Load<GameConfigTable>();
    // Nothing set the static configuration, so callers have to expect null even after a successful
    // load.
    EXPECT_EQ(GameConfigTable::gameConfig(), nullptr);
    EXPECT_TRUE(Load<LanguageConfigTable>().dataList.empty());
    EXPECT_TRUE(tw.LogContains("Table GameConfig Loaded!"));
    EXPECT_TRUE(tw.LogContains("Table LanguageConfig Loaded!"));
}

TEST_F(ConfigTableTest, RowsOfAnOlderSchemaReadMissingFieldsAsDefaults) {
    // Rows written with fewer slots (shorter vtables): ID and the first string only.
    flatbuffers::FlatBufferBuilder fbb;
    // The string is made before StartTable because nothing else may be built inside an open table.
    auto name = fbb.CreateString("旧");
    auto start = fbb.StartTable();
    fbb.AddOffset(fb::SingleLanguageConfigData::VT_CHINESE, name);
    // The last argument is the default. A value equal to it would not be written, so 42 is certain
    // to be stored.
    fbb.AddElement<int32_t>(fb::SingleLanguageConfigData::VT_ID, 42, 0);
    std::vector<flatbuffers::Offset<fb::SingleLanguageConfigData>> rows{
        flatbuffers::Offset<fb::SingleLanguageConfigData>(fbb.EndTable(start))};
    fb::FinishLanguageConfigBuffer(fbb, fb::CreateLanguageConfigDirect(fbb, &rows));
    files.Put("LanguageConfig", Finish(fbb));
    auto& table = Load<LanguageConfigTable>();
    ASSERT_NE(table.Get(42), nullptr);
    EXPECT_EQ(table.Get(42)->Chinese, "旧");
    // The missing text reads as an empty string, so a row from an older file can be used without
    // null checks.
    EXPECT_EQ(table.Get(42)->English, "");

    // The same for a game row that holds only its id and one text: the other texts become empty
    // and the absent test mode counts as off.
    flatbuffers::FlatBufferBuilder g;
    auto td = g.CreateString("td");
    auto gs = g.StartTable();
    g.AddOffset(fb::SingleGameConfigData::VT_TALKINGDATAID, td);
    g.AddElement<int32_t>(fb::SingleGameConfigData::VT_ID, 9, 0);
    std::vector<flatbuffers::Offset<fb::SingleGameConfigData>> grows{
        flatbuffers::Offset<fb::SingleGameConfigData>(g.EndTable(gs))};
    fb::FinishGameConfigBuffer(g, fb::CreateGameConfigDirect(g, &grows));
    files.Put("GameConfig", Finish(g));
    Load<GameConfigTable>();
    const auto* c = GameConfigTable::gameConfig();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Id, 9);
    EXPECT_EQ(c->talkingDataId, "td");
    EXPECT_EQ(c->uadsAndroidId, "");
    EXPECT_FALSE(c->uadsTestMode);
    EXPECT_EQ(c->toponiOSRewardVideoId, "");
}

TEST_F(ConfigTableTest, MissingAssetFailsTheLoadAndInitTablesStops) {
    // Takes the built tables away, so that not even the first file can be found.
    files.UseBuilt(false);
    auto task = framework::QezGameConfigTables::InitTables();
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
    EXPECT_TRUE(tw.LogContains("Table GameConfig: no asset at ConfigBytes/GameConfig"));
    EXPECT_FALSE(tw.LogContains("Loaded!"));
    // The first table's instance exists although its load failed, so a non-null instance does not
    // prove that loading worked.
    EXPECT_FALSE(GameConfigTable::IsNull());
    EXPECT_TRUE(LanguageConfigTable::IsNull());  // never reached
}

// Declares a class name but no table name, which leaves the inherited default in use.
struct Unnamed : framework::QezConfigTable<Unnamed, framework::LanguageConfigDefine> {
    [[maybe_unused]] static constexpr const char* kClassName = "Unnamed";
};

TEST_F(ConfigTableTest, TableWithoutNameLooksForUnOverride) {
    auto table = Unnamed::CreateInstance();
    EXPECT_EQ(table->tableName(), "UnOverride");
    auto task = table->LoadConfigTable();
    // The default name is looked up like any other, so forgetting to name a table ends in a
    // missing-asset failure and not in a silently empty table.
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_TRUE(tw.LogContains("no asset at ConfigBytes/UnOverride"));
    EXPECT_THROW(task.Result(), std::runtime_error);

    // The plain base has nothing to load, and its task is complete from the start.
    framework::IQezConfigTableBase base;
    EXPECT_TRUE(base.LoadConfigTable().IsCompleted());
}

// Every shortened copy of a real table file, and every copy with one byte flipped, is either
// refused whole (std::out_of_range, error line, no row taken, no "Loaded!") or, when the change
// only touched padding, read exactly like the original.
template <class Table>
void CheckDamagedCopies(coretest::OwnTables& files, TestWorld& tw, const std::string& name,
                        const std::function<std::string(Table&)>& contents) {
    std::vector<std::uint8_t> good = coretest::OwnTables::Built(name);
    // Makes sure the built file is more than a bare header, so the loops below have something to
    // damage.
    ASSERT_GT(good.size(), 16u);
    files.Put(name, good);
    // The undamaged file is loaded first to obtain the contents that an accepted cut must
    // reproduce.
    auto intact = Table::CreateInstance();
    intact->LoadConfigTable().Result();
    const std::string expected = contents(*intact);

    // The loaded table, or nullptr when the copy was refused.
    auto attempt = [&](const std::vector<std::uint8_t>& bytes, const std::string& what,
                       bool mustFail) -> std::shared_ptr<Table> {
        files.Put(name, bytes);
        // Log and process state are cleared for each attempt. Otherwise a "Loaded!" line or a
        // static gameConfig left by an earlier accepted copy would fail the checks on a refused
        // one.
        tw.ClearLog();
        framework_testing::ResetFrameworkProcessState();
        auto table = Table::CreateInstance();
        auto task = table->LoadConfigTable();
        // A pending task is reported and left alone, without asking it for a result.
        if (!task.IsCompleted()) {
            ADD_FAILURE() << what << ": load still pending";
            return table;
        }
        if (task.IsFaulted()) {
            // A refusal has to be complete: the right exception, a log line naming the table and
            // its asset, no rows in the list and no static configuration.
            EXPECT_THROW(task.Result(), std::out_of_range) << what;
            EXPECT_TRUE(tw.LogContains("Table " + name + ": ConfigBytes/" + name + " is damaged")) << what;
            EXPECT_FALSE(tw.LogContains("Loaded!")) << what;
            EXPECT_TRUE(table->dataList.empty()) << what;
            EXPECT_EQ(GameConfigTable::gameConfig(), nullptr) << what;
            return nullptr;
        }
        // Reached only when the copy loaded, which is wrong for cuts too short to hold a root.
        EXPECT_FALSE(mustFail) << what;
        return table;
    };

    int refusedCuts = 0;
    for (size_t len = 0; len < good.size(); ++len) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(len));
        // Fewer than 8 bytes cannot hold the root offset and the root table.
        if (auto table = attempt(cut, "cut at " + std::to_string(len), len < 8))
            EXPECT_EQ(contents(*table), expected) << "cut at " << len;
        else ++refusedCuts;
    }
    // Keeps the loop from passing by accepting nearly everything: more than half of all cut
    // lengths must be refused.
    EXPECT_GT(refusedCuts, static_cast<int>(good.size()) / 2);

    int refusedFlips = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<std::uint8_t> flipped = good;
        // Inverts all eight bits, so the byte is certain to change whatever it held.
        flipped[i] ^= 0xFF;
        if (!attempt(flipped, "flip at " + std::to_string(i), false)) ++refusedFlips;
    }
    EXPECT_GT(refusedFlips, 0);
}

TEST_F(ConfigTableTest, DamagedGameConfigIsRefusedWithoutCrash) {
    // The table argument goes unused because the row lives in the static gameConfig. A copy that
    // loads without a row gives "none", which differs from the real contents.
    CheckDamagedCopies<GameConfigTable>(files, tw, "GameConfig", [](GameConfigTable&) {
        const auto* c = GameConfigTable::gameConfig();
        return c ? std::to_string(c->Id) + c->talkingDataId + c->uadsAndroidId + c->toponiOSRewardVideoId +
                       (c->uadsTestMode ? "1" : "0")
                 : std::string("none");
    });
}

TEST_F(ConfigTableTest, DamagedLanguageConfigIsRefusedWithoutCrash) {
    CheckDamagedCopies<LanguageConfigTable>(files, tw, "LanguageConfig", [](LanguageConfigTable& t) {
        std::string s;
        // Joins ids and both texts in list order, so a lost, changed or reordered row alters the
        // string.
        for (auto& row : t.dataList) s += std::to_string(row.Id) + row.Chinese + row.English + ";";
        return s;
    });
}

TEST_F(ConfigTableTest, SizePrefixedFileIsNotReadable) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<fb::SingleLanguageConfigData>> rows{
        fb::CreateSingleLanguageConfigDataDirect(fbb, 1, "一", "one")};
    // A size prefix puts four bytes of length in front of the root offset. A reader that expects
    // the root offset first takes the length for it, and the file is refused as damaged.
    fb::FinishSizePrefixedLanguageConfigBuffer(fbb, fb::CreateLanguageConfigDirect(fbb, &rows));
    files.Put("LanguageConfig", Finish(fbb));
    auto table = LanguageConfigTable::CreateInstance();
    auto task = table->LoadConfigTable();
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::out_of_range);
    EXPECT_TRUE(table->dataList.empty());
}

// The cell parsers, reached through a table class (two of them are for table classes only).
struct Cells : framework::QezConfigTable<Cells, framework::LanguageConfigDefine> {
    [[maybe_unused]] static constexpr const char* kClassName = "Cells";
    using QezConfigTable::ParseFloatArray;
    using QezConfigTable::ParseIntArray;
};

TEST(ConfigTableParse, FloatArrays) {
    // Empty text gives no list at all, while text without a usable number gives an empty list;
    // callers can tell the two apart. Bad pieces are skipped one by one, so "7,x,8" still gives 7
    // and 8. A piece has to be a number as a whole: "1 2", "0x10", "inf" and "nan" are dropped.
    struct Case {
        const char* text;
        std::optional<std::vector<float>> numbers;
    } cases[] = {
        {"", std::nullopt},
        {"1.5,2,-3", std::vector<float>{1.5f, 2, -3}},
        {" 4 ,\t5e1 , +6 ", std::vector<float>{4, 50, 6}},
        {"1,,2,", std::vector<float>{1, 2}},
        {".5,5.", std::vector<float>{0.5f, 5}},
        {"a,b", std::vector<float>{}},
        {"inf,nan,0x10,1 2,--1", std::vector<float>{}},
        {"7,x,8", std::vector<float>{7, 8}},
    };
    for (auto& c : cases) EXPECT_EQ(Cells::ParseFloatArray(c.text), c.numbers) << "'" << c.text << "'";
}

TEST(ConfigTableParse, IntArrays) {
    // Fractions and exponents are dropped, not rounded, so "2.5" and "1e2" give nothing.
    // 2147483648 is one more than the largest 32-bit integer and is skipped instead of wrapping,
    // whereas -2147483648 still fits.
    struct Case {
        const char* text;
        std::optional<std::vector<std::int32_t>> numbers;
    } cases[] = {
        {"", std::nullopt},
        {"1,2.5,-3, 4 ", std::vector<std::int32_t>{1, -3, 4}},
        {"2147483647,2147483648,-2147483648", std::vector<std::int32_t>{INT_MAX, INT_MIN}},
        {"+9,1e2,x", std::vector<std::int32_t>{9}},
        {",", std::vector<std::int32_t>{}},
    };
    for (auto& c : cases) EXPECT_EQ(Cells::ParseIntArray(c.text), c.numbers) << "'" << c.text << "'";
}

TEST(ConfigTableParse, Vector2) {
    // The first two numbers are used and further ones ignored, so the 5 has no effect.
    EXPECT_EQ(Cells::ParseVector2("3,4,5"), engine::Vec2(3, 4));
    EXPECT_EQ(Cells::ParseVector2(""), engine::Vec2(0, 0));
    // Unreadable pieces are skipped before the coordinates are picked: without "x" the numbers are
    // 1.5 and -20, and the third piece becomes y.
    EXPECT_EQ(Cells::ParseVector2(" 1.5 , x, -2e1 "), engine::Vec2(1.5f, -20));
    // Empty text means the zero vector, but text that is present needs two numbers: "5" has one
    // and "a,b" has none, and both throw.
    EXPECT_THROW(Cells::ParseVector2("5"), std::out_of_range);
    EXPECT_THROW(Cells::ParseVector2("a,b"), std::out_of_range);
    // The parser is inherited and callable from outside through any table class, not only through
    // Cells.
    EXPECT_EQ(GameConfigTable::ParseVector2("1,2"), engine::Vec2(1, 2));
}

}  // namespace
