// The generic XML mapper, the catalogue error messages, and the shipped catalogues as a whole.
#include "game/shell/XmlCatalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "CatalogFixtures.h"
#include "engine/testing/Harness.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/ProductDataController.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/UnitDataController.h"

namespace game {
namespace {

// A record with one field of every kind, defaults that are not zero.
struct Inner {
    // Leaving the element out keeps 7, but an empty <A></A> is an error, because "" is not a whole
    // number.
    int A = 7;
    std::string B = "b";
};
// BoxMap binds these members to element names, so a member added here is neither read nor written
// until it is also registered there.
struct Item {
    std::string Name = "unnamed";
    int Count = -1;
    float Weight = 2.5f;
    bool Flag = true;
    // Optional so that an absent element and an empty one stay apart: <Item/> leaves no value,
    // while <Tag></Tag> gives a value holding "".
    std::optional<std::string> Tag;
    Inner Nested;
};
// Items keep document order. Error paths count from 1, so Items[1] here is reported as
// Box/Items/Item[2].
struct Box {
    std::string Title = "untitled";
    std::vector<Item> Items;
};

// The map is built on the first call and then shared. Reading and writing both go through it, so
// the two directions cannot disagree on element names.
const XmlMap<Box>& BoxMap() {
    static const XmlMap<Box> map = [] {
        // Maps are assembled from the inside out, since Record and List take the finished map of
        // the type they contain.
        XmlMap<Inner> inner;
        inner.Field("A", &Inner::A).Field("B", &Inner::B);
        XmlMap<Item> item;
        item.Field("Name", &Item::Name)
            .Field("Count", &Item::Count)
            .Field("Weight", &Item::Weight)
            .Field("Flag", &Item::Flag)
            .Field("Tag", &Item::Tag)
            .Record("Nested", &Item::Nested, inner);
        XmlMap<Box> box;
        // "Items" is the wrapping element and "Item" the repeated child. Children of the wrapper
        // with another name, such as <Note>, are skipped and add no entry.
        box.Field("Title", &Box::Title).List("Items", "Item", &Box::Items, item);
        return box;
    }();
    return map;
}

// "Box.xml" is only the label that error messages carry; the text comes from memory and no such
// file is opened. The third argument is the root element the reader insists on.
Box ReadBox(std::string_view text) { return ReadCatalog(text, "Box.xml", "Box", BoxMap()); }

// The message of the CatalogError that `f` throws ("" when it throws none).
std::string ErrorOf(const std::function<void()>& f) {
    // Only CatalogError is turned into text. An exception of another type leaves this function and
    // fails the calling test, so it cannot pass for a catalogue message.
    try {
        f();
    } catch (const CatalogError& e) {
        return e.what();
    }
    return "";
}

TEST(XmlMapper, FillsKnownFieldsKeepsDefaultsAndIgnoresTheRest) {
    // The first item sets every field, the second sets none, and the third exercises the ways of
    // writing text. The Title inside <Unknown> is bait: a lookup that searched deeper than direct
    // children would pick it up.
    const Box box = ReadBox(R"(<?xml version="1.0" encoding="utf-8"?>
<Box xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" version="2">
  <Unknown><Title>not this one</Title></Unknown>
  <Items>
    <Item>
      <Name>  spaced  </Name>
      <Count> +12 </Count>
      <Weight>
        -1.5E2
      </Weight>
      <Flag>0</Flag>
      <Tag></Tag>
      <Nested><A>3</A><Extra>9</Extra></Nested>
      <Colour>red</Colour>
    </Item>
    <Note>not an item</Note>
    <Item/>
    <Item><Name><![CDATA[<raw> & ]]>中&#x6587;&amp;</Name><Flag>true</Flag></Item>
  </Items>
</Box>)");
    EXPECT_EQ(box.Title, "untitled");
    ASSERT_EQ(box.Items.size(), 3u);
    const Item& a = box.Items[0];
    // Text keeps its surrounding spaces, whereas the number fields below trim theirs: " +12 "
    // reads as 12, and -1.5E2 spread over several lines reads as -150.
    EXPECT_EQ(a.Name, "  spaced  ");
    EXPECT_EQ(a.Count, 12);
    EXPECT_EQ(a.Weight, -150.0f);
    EXPECT_FALSE(a.Flag);
    ASSERT_TRUE(a.Tag.has_value());
    EXPECT_EQ(*a.Tag, "");
    EXPECT_EQ(a.Nested.A, 3);
    // A partly filled nested record keeps the defaults of its missing members: A was given as 3, B
    // was not given.
    EXPECT_EQ(a.Nested.B, "b");
    const Item& b = box.Items[1];
    EXPECT_EQ(b.Name, "unnamed");
    EXPECT_EQ(b.Count, -1);
    EXPECT_EQ(b.Weight, 2.5f);
    EXPECT_TRUE(b.Flag);
    EXPECT_FALSE(b.Tag.has_value());
    EXPECT_EQ(b.Nested.A, 7);
    EXPECT_EQ(box.Items[2].Name, "<raw> & 中文&");
}

TEST(XmlMapper, NumberAndBooleanForms) {
    struct IntCase {
        const char* text;
        std::optional<int> value;
    };
    // An empty optional means the text must be refused. The limits of int are both accepted and
    // one past the upper limit is refused instead of wrapping. The lowest value is spelled as a
    // subtraction because the literal 2147483648 does not fit an int before the minus is applied.
    // The last entry is a full-width digit, which is not an ASCII 1.
    const IntCase ints[] = {{"0", 0},
                            {"-17", -17},
                            {"+5", 5},
                            {" \t42\n", 42},
                            {"2147483647", 2147483647},
                            {"-2147483648", -2147483647 - 1},
                            {"2147483648", {}},
                            {"", {}},
                            {"1.0", {}},
                            {"1e3", {}},
                            {"0x10", {}},
                            {"+-1", {}},
                            {"1 2", {}},
                            {"１", {}}};
    // Comparing optionals checks both outcomes at once: a refused text must equal the empty
    // optional, and an accepted one must hold exactly the listed number.
    for (const auto& c : ints) EXPECT_EQ(xml::ParseInt(c.text), c.value) << '"' << c.text << '"';

    struct FloatCase {
        const char* text;
        std::optional<float> value;
    };
    // A digit on one side of the point is enough, so ".5" and "5." pass but "." does not. Forms
    // that the C library's strtof would take, such as "inf", "nan" and "0x1p3", are refused, and
    // "1e999" is an error instead of becoming infinity.
    const FloatCase floats[] = {{"12.34", 12.34f}, {"-0.5", -0.5f},  {".5", 0.5f},      {"5.", 5.0f},
                                {"+3", 3.0f},      {"1e3", 1000.0f}, {"2.5E-1", 0.25f}, {" 7 ", 7.0f},
                                {"1,5", {}},       {"", {}},         {".", {}},         {"1e", {}},
                                {"inf", {}},       {"nan", {}},      {"0x1p3", {}},     {"1e999", {}}};
    for (const auto& c : floats) EXPECT_EQ(xml::ParseFloat(c.text), c.value) << '"' << c.text << '"';
    // The special values have one exact spelling each, in contrast to the refused "inf" and "nan"
    // above. NaN could not sit in the table, because it never compares equal to itself.
    EXPECT_TRUE(std::isinf(*xml::ParseFloat("INF")));
    EXPECT_LT(*xml::ParseFloat("-INF"), 0.0f);
    EXPECT_TRUE(std::isnan(*xml::ParseFloat("NaN")));

    EXPECT_EQ(xml::ParseBool("true"), true);
    EXPECT_EQ(xml::ParseBool(" 1 "), true);
    EXPECT_EQ(xml::ParseBool("false"), false);
    EXPECT_EQ(xml::ParseBool("0"), false);
    // Words are matched with their case, so "True" gives no value at all, which differs from
    // reading as false.
    EXPECT_EQ(xml::ParseBool("True"), std::nullopt);
    EXPECT_EQ(xml::ParseBool("yes"), std::nullopt);
}

TEST(XmlMapper, WrittenCatalogueReadsBackExactly) {
    Box box;
    box.Title = "题目 & <more>";
    Item a;
    a.Name = "a";
    a.Count = -3;
    // 0.1 and 1.0e-7 have no exact binary form, and the checks below use plain equality. The
    // writer must therefore emit enough digits to give back the same float; nine significant
    // digits are enough for any float.
    a.Weight = 0.1f;
    a.Tag = "t";
    a.Nested.A = 11;
    // Name and Tag are left untouched here, so this item also shows that an unset Tag is not
    // written as an empty element, which would read back as "".
    Item b;
    b.Weight = 1.0e-7f;
    b.Flag = false;
    box.Items = {a, b};
    const std::string text = WriteCatalog(box, "Box", BoxMap());
    const Box back = ReadBox(text);
    EXPECT_EQ(back.Title, box.Title);
    ASSERT_EQ(back.Items.size(), 2u);
    EXPECT_EQ(back.Items[0].Count, -3);
    EXPECT_EQ(back.Items[0].Weight, 0.1f);
    EXPECT_EQ(back.Items[0].Tag, std::optional<std::string>("t"));
    EXPECT_EQ(back.Items[0].Nested.A, 11);
    EXPECT_EQ(back.Items[1].Weight, 1.0e-7f);
    EXPECT_FALSE(back.Items[1].Flag);
    EXPECT_FALSE(back.Items[1].Tag.has_value());
}

// Texts a reader would otherwise change: whitespace-only text is dropped and a raw carriage
// return becomes a line feed, so both are written as character references.
TEST(XmlMapper, EveryTextSurvivesAWriteAndARead) {
    // Each text is a separate hazard: only whitespace, carriage returns alone and in pairs, edge
    // spaces, a control character, text that already looks escaped, the CDATA end mark, markup,
    // and nothing at all. An XML reader turns a raw "\r\n" into a single "\n", so that pair
    // survives only if the return is escaped.
    const std::string texts[] = {" ",       "\t\n",          "\r",  " \r\n ", "a\rb", "a\r\nb", "  lead and trail  ",
                                 "\x01ctl", "&amp; is text", "]]>", "<Tag>",  ""};
    for (const std::string& text : texts) {
        // Inside namespace game, a bare testing:: finds game::testing, so GoogleTest's own names
        // need the leading colons. PrintToString makes the control characters visible in the
        // trace.
        SCOPED_TRACE(::testing::PrintToString(text));
        Box box;
        // The same text goes through four routes: a plain field, a field of a list item, an
        // optional field and a field of a nested record.
        box.Title = text;
        Item item;
        item.Name = text;
        item.Tag = text;
        item.Nested.B = text;
        box.Items = {item};
        const std::string written = WriteCatalog(box, "Box", BoxMap());
        const Box back = ReadBox(written);
        EXPECT_EQ(back.Title, text);
        ASSERT_EQ(back.Items.size(), 1u);
        EXPECT_EQ(back.Items[0].Name, text);
        // For the empty text this expects an optional holding "", so losing the element on the way
        // would fail even though the text is empty.
        EXPECT_EQ(back.Items[0].Tag, std::optional<std::string>(text));
        EXPECT_EQ(back.Items[0].Nested.B, text);
        // Writing the result again must give identical bytes, so repeated saves do not add another
        // layer of escaping.
        EXPECT_EQ(WriteCatalog(back, "Box", BoxMap()), written);
    }
}

TEST(XmlMapper, ByteOrderMarksAreAccepted) {
    // The three bytes EF BB BF are the UTF-8 mark. They must be dropped before parsing, since they
    // would otherwise count as text ahead of the root element.
    const std::string utf8 = "\xEF\xBB\xBF<Box><Title>有</Title></Box>";
    EXPECT_EQ(ReadBox(utf8).Title, "有");
    // UTF-16LE with its mark: "<Box><Title>x</Title></Box>"
    std::string utf16 = "\xFF\xFE";
    // For ASCII, a UTF-16LE unit is the character followed by a zero byte, so '<' becomes 3C 00.
    // The zeros are added one at a time because a string literal passed as a C string would end at
    // the first of them.
    for (char c : std::string("<Box><Title>x</Title></Box>")) {
        utf16 += c;
        utf16 += '\0';
    }
    EXPECT_EQ(ReadBox(utf16).Title, "x");
}

TEST(XmlMapper, NoDocumentTypeAndNoEntityExpansion) {
    const std::string doctype = ErrorOf(
        [] { ReadBox("<!DOCTYPE Box [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<Box><Title>&e;</Title></Box>"); });
    // The declaration itself is the error, so the text is refused whether or not the entity is
    // used.
    EXPECT_NE(doctype.find("document type declarations are not accepted"), std::string::npos) << doctype;
    EXPECT_NE(doctype.find("Box.xml"), std::string::npos) << doctype;
    // Without a DTD an unknown entity reference stays the literal text; nothing is fetched.
    EXPECT_EQ(ReadBox("<Box><Title>&e;</Title></Box>").Title, "&e;");
}

TEST(XmlMapper, ErrorsNameTheFileTheLineAndTheElement) {
    struct Case {
        const char* text;
        // All fragments listed for a case must occur in the message, but their order is not
        // checked.
        std::vector<const char*> parts;
    };
    const Case cases[] = {
        {"<Box>\n<Items>\n<Item><Count>4</Count></Item>\n<Item><Count>four</Count></Item></Items></Box>",
         {"Box.xml: line 4: Box/Items/Item[2]/Count: \"four\" is not a whole number"}},
        {"<Box><Items><Item><Weight>1,5</Weight></Item></Items></Box>",
         {"Box/Items/Item[1]/Weight: \"1,5\" is not a number"}},
        {"<Box><Items><Item><Flag>yes</Flag></Item></Items></Box>", {"Box/Items/Item[1]/Flag", "not true or false"}},
        {"<Box><Items><Item><Nested><A></A></Nested></Item></Items></Box>",
         {"Box/Items/Item[1]/Nested/A: \"\" is not a whole number"}},
        {"<Box><Title>a<b/>c</Title></Box>", {"Box/Title", "unexpected element <b>"}},
        {"<Box>\n<Title>x</Titel></Box>", {"Box.xml: line 2", "malformed XML"}},
        {"<Crate/>", {"Box.xml", "root element is <Crate>, expected <Box>"}},
        {"<Box/><Box/>", {"Box.xml", "more than one root element"}},
        {"", {"Box.xml: line 1: malformed XML"}},
    };
    for (const Case& c : cases) {
        const std::string message = ErrorOf([&] { ReadBox(c.text); });
        // An empty message means the broken text was accepted. The input is printed because there
        // is no message to show.
        ASSERT_FALSE(message.empty()) << c.text;
        for (const char* part : c.parts) EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

// Each broken fixture fails through its catalogue's reader with the file and element named.
TEST(CatalogFixtures, BrokenFilesFailWithFileAndElement) {
    // The level reader checks spawn entries against this list, so the level fixtures need no enemy
    // catalogue. Adding "99" here would make the unknown-enemy case stop failing as expected.
    const std::vector<std::string> enemies{"01", "02"};
    struct Case {
        const char* file;
        // One signature for all readers lets a single loop run the table. Readers that need more,
        // such as the one for levels, are wrapped in a lambda that supplies the rest.
        std::function<void(const std::string&, const std::string&)> read;
        const char* expected;
    };
    auto units = [](const std::string& t, const std::string& f) { UnitDataController::ReadCatalog(t, f); };
    // Captures the enemy ids by reference to supply the third argument; the list lives in the same
    // test body and outlives the table.
    auto levels = [&](const std::string& t, const std::string& f) { LevelDataController::ReadCatalog(t, f, enemies); };
    auto skills = [](const std::string& t, const std::string& f) { SkillDataController::ReadCatalog(t, f); };
    auto quests = [](const std::string& t, const std::string& f) { QuestDataController::ReadCatalog(t, f); };
    auto products = [](const std::string& t, const std::string& f) { ProductDataController::ReadCatalog(t, f); };
    auto enemyReader = [](const std::string& t, const std::string& f) { EnemyDataController::ReadCatalog(t, f); };
    // Positions in the paths count from 1 at each depth, so the level cases prove that every index
    // is tracked separately. Some expected texts stop partway through a message, which leaves the
    // remaining wording free to change.
    const Case cases[] = {
        {"units_malformed.xml", units, "units_malformed.xml: line 5: malformed XML"},
        {"units_bad_number.xml", units,
         "units_bad_number.xml: line 5: UnitDataCollection/Units/Unit[2]/Health: \"12a\" is not a number"},
        {"units_wrong_root.xml", units, "root element is <Units>, expected <UnitDataCollection>"},
        {"units_doctype.xml", units, "units_doctype.xml: line 2: document type declarations are not accepted"},
        {"units_value_with_child.xml", units, "UnitDataCollection/Units/Unit[1]/Damage: unexpected element <Bonus>"},
        {"enemies_two_roots.xml", enemyReader, "enemies_two_roots.xml: more than one root element"},
        {"levels_unknown_enemy.xml", levels,
         "levels_unknown_enemy.xml: LevelDataCollection/Levels/Level[2]/Waves/Wave[2]/Sequences/Sequence[2]/"
         "Enemies/Enemy[2]/EnemyID: enemy id \"99\" is not in the enemy catalogue"},
        {"levels_bad_lane.xml", levels,
         "Level[2]/Waves/Wave[2]/Sequences/Sequence[2]/Enemies/Enemy[2]/Lane: lane 3 is outside 1..2"},
        {"levels_lane_zero.xml", levels, "Enemy[2]/Lane: lane 0 is outside 1..2"},
        {"levels_missing_enemy_id.xml", levels, "Enemies/Enemy[2]/EnemyID: missing enemy id"},
        {"levels_bad_time.xml", levels, "Level[2]/Waves/Wave[2]/Sequences/Sequence[2]/Time: \"soon\" is not a number"},
        {"skills_out_of_order.xml", skills,
         "SkillDataCollection/Skills/Skill[2]/SkillID: expected \"02\", found \"03\""},
        {"skills_too_few.xml", skills, "SkillDataCollection/Skills: the skill catalogue must hold"},
        {"skills_duplicate.xml", skills, "Skills/Skill[4]/SkillID: skill id \"02\" appears twice"},
        {"quests_bad_int.xml", quests,
         "QuestDataCollection/Quests/Quest[1]/RequireValue/Value: \"1.5\" is not a whole"},
        {"products_bad_bool.xml", products, "ProductsCollection/Products/Product[1]/IsConsumable"},
    };
    for (const Case& c : cases) {
        // The label passed to the reader starts with "broken/", while the expected texts start at
        // the bare file name. That works because the check looks for a fragment, not a whole
        // message.
        const std::string file = std::string("broken/") + c.file;
        // Read outside ErrorOf on purpose: a fixture that cannot be opened throws here and fails
        // the test, instead of being compared as if it were a catalogue message.
        const std::string text = testing::ReadCatalogFixture(file);
        const std::string message = ErrorOf([&] { c.read(text, file); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.file << ": " << message;
    }
}

TEST(CatalogFixtures, MissingResourceIsAnError) {
    engine::testing::TestWorld w;
    testing::UseFixtureCatalogs(w);
    std::filesystem::path nowhere = testing::CatalogFixture("broken");
    engine::ApplicationOptions options;
    // The folder exists but lacks the resource, so the failure comes from the lookup and not from
    // parsing.
    options.assetsFolder = nowhere;  // has no Data/ folder
    options.dataFolder = w.dataFolder();
    options.openUrls = false;
    // This second call replaces the asset folder chosen by UseFixtureCatalogs and must come before
    // LoadCatalog, which finds its text through the configured folder. ReadCatalog, in contrast,
    // is handed its text.
    engine::Application::Configure(options);
    const std::string message = ErrorOf([] { EnemyDataController::LoadCatalog(); });
    EXPECT_NE(message.find("Data/Characters/EnemyData: catalogue resource not found"), std::string::npos) << message;
}

// ---- the shipped catalogues ----

class ShippedCatalogues : public ::testing::Test {
protected:
    // Goes through the resource lookup, so it depends on the application settings in force while
    // the fixture's world exists.
    static std::string Text(const char* path) { return xml::LoadResourceText(path); }
    // GoogleTest builds a new fixture object for each test, so each test gets its own world.
    engine::testing::TestWorld w;
};

TEST_F(ShippedCatalogues, LoadAndHoldTheGamesRoster) {
    const auto units = UnitDataController::ReadCatalog(Text(UnitDataController::kResourcePath), "units");
    const auto enemies = EnemyDataController::LoadCatalog();
    const auto skills = SkillDataController::ReadCatalog(Text(SkillDataController::kResourcePath), "skills");
    const auto quests = QuestDataController::ReadCatalog(Text(QuestDataController::kResourcePath), "quests");
    const auto products = ProductDataController::ReadCatalog(Text(ProductDataController::kResourcePath), "products");
    // The ids have to be collected before the levels are read, because the level reader refuses a
    // spawn entry whose enemy is not in this list.
    std::vector<std::string> enemyIDs;
    for (const auto& e : enemies.ListEnemiesData) enemyIDs.push_back(e.EnemyID);
    // The level reader checks every spawn entry's enemy id and lane.
    const auto levels = LevelDataController::ReadCatalog(Text(LevelDataController::kResourcePath), "levels", enemyIDs);

    // Takes a pointer to the id member, so one helper serves every record type. Comparing the
    // whole list then checks count, order and spelling together.
    auto ids = [](const auto& list, auto field) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r.*field);
        return out;
    };
    EXPECT_EQ(ids(units.ListUnitsData, &UnitDataController::UnitData::UnitID),
              (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08"}));
    EXPECT_EQ(enemyIDs, (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08", "09"}));
    EXPECT_EQ(ids(skills.ListSkillsData, &SkillDataController::SkillData::SkillID),
              (std::vector<std::string>{"01", "02", "03"}));
    EXPECT_EQ(ids(quests.ListQuestData, &QuestDataController::QuestData::QuestID),
              (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}));
    // Stops the test when it fails, because the unlock levels below are measured against this
    // count.
    ASSERT_GE(levels.ListLevelData.size(), 40u);
    const int totalLevel = static_cast<int>(levels.ListLevelData.size());

    for (const auto& u : units.ListUnitsData) {
        SCOPED_TRACE("unit " + u.UnitID);
        EXPECT_FALSE(u.UnitName.empty());
        EXPECT_GT(u.Health, 0);
        EXPECT_GT(u.Damage, 0);
        EXPECT_GT(u.Price, 0);
        EXPECT_GT(u.NumberOfShootToUpgrade, 0);
        // -1 marks a unit that never reloads; any other value must be a real round count, so 0 is
        // refused.
        EXPECT_TRUE(u.NumberOfAmmoToReload == -1 || u.NumberOfAmmoToReload > 0);
        EXPECT_GE(u.UnlockAtLevel, 1);
        // An unlock level past the last level could never be reached.
        EXPECT_LE(u.UnlockAtLevel, totalLevel);
    }
    for (const auto& s : skills.ListSkillsData) {
        EXPECT_GT(s.TimeCountdown, 0) << s.SkillID;
        EXPECT_GE(s.UnlockAtLevel, 1) << s.SkillID;
        EXPECT_LE(s.UnlockAtLevel, totalLevel) << s.SkillID;
    }
    for (const auto& e : enemies.ListEnemiesData) {
        SCOPED_TRACE("enemy " + e.EnemyID);
        EXPECT_FALSE(e.EnemyName.empty());
        EXPECT_FALSE(e.Ability.empty());
        EXPECT_GT(e.Health, 0);
        // Every coin entry is a decimal whole number of at least 0.
        std::string entry;
        std::vector<std::string> entries;
        // The extra comma closes the last entry, so "1,2" yields "1" and "2" without a special
        // case after the loop. An empty CoinDrop yields one empty entry, which the check below
        // rejects.
        for (char c : e.CoinDrop + ",") {
            // The comma operator keeps both actions in a single statement, so the else still
            // belongs to this if.
            if (c == ',') entries.push_back(entry), entry.clear();
            else entry += c;
        }
        for (const auto& n : entries) {
            auto v = xml::ParseInt(n);
            // ParseInt alone would let " 5" and "+5" through, so the digit test refuses spaces and
            // signs. ParseInt in turn refuses an empty entry and a number too large for int. The
            // value is tested for presence before it is read.
            EXPECT_TRUE(v && *v >= 0 && n.find_first_not_of("0123456789") == std::string::npos) << '"' << n << '"';
        }
    }
    for (const auto& q : quests.ListQuestData) {
        SCOPED_TRACE("quest " + q.QuestID);
        EXPECT_FALSE(q.QuestName.empty());
        EXPECT_GT(q.RequireValue.Value, 0);
        EXPECT_GT(q.RequireValue.PercentIncreasePerStep, 0);
        // The sum lets a quest pay in one currency only: 0 stars and 5 gems passes, 0 and 0 does
        // not.
        EXPECT_GT(q.Reward.Star + q.Reward.Gem, 0);
    }
    ASSERT_FALSE(products.ListProductsData.empty());
    std::set<std::string> productIDs;
    for (const auto& p : products.ListProductsData) {
        // Compared as optionals, so a product with no Type fails the check instead of being
        // dereferenced.
        EXPECT_TRUE(p.Type == std::optional<std::string>("Gem") || p.Type == std::optional<std::string>("Star"))
            << p.ProductID;
        EXPECT_GT(p.Value, 0) << p.ProductID;
        EXPECT_GE(p.AdCount, 1) << p.ProductID;
        // insert reports false when the id is already in the set, which is how a repeated product
        // is caught.
        EXPECT_TRUE(productIDs.insert(p.ProductID).second) << p.ProductID;
    }
}

TEST_F(ShippedCatalogues, EveryKindArrivesAtALevelThatIntroducesIt) {
    const auto units = UnitDataController::ReadCatalog(Text(UnitDataController::kResourcePath), "units");
    const auto skills = SkillDataController::ReadCatalog(Text(SkillDataController::kResourcePath), "skills");
    const auto enemies = EnemyDataController::LoadCatalog();
    std::vector<std::string> enemyIDs;
    for (const auto& e : enemies.ListEnemiesData) enemyIDs.push_back(e.EnemyID);
    const auto levels = LevelDataController::ReadCatalog(Text(LevelDataController::kResourcePath), "levels", enemyIDs);

    std::map<std::string, int> firstSeen;  // enemy kind -> first level it walks in
    // emplace does nothing when the key exists, so each kind keeps the level of its first
    // appearance in list order. EnemyID can be dereferenced here because the reader has already
    // refused entries without one.
    for (const auto& level : levels.ListLevelData)
        for (const auto& wave : level.ListWaves)
            for (const auto& seq : wave.ListSequences)
                for (const auto& e : seq.ListEnemyAtSequence) firstSeen.emplace(*e.EnemyID, level.LevelIndex);
    for (const auto& id : enemyIDs) EXPECT_TRUE(firstSeen.count(id)) << "enemy " << id << " never appears";
    // Kinds arrive one at a time: no level brings two new kinds.
    std::set<int> arrivalLevels;
    // If two kinds first appeared at level 5, the second insert of 5 would fail and name that
    // level.
    for (const auto& [id, level] : firstSeen) EXPECT_TRUE(arrivalLevels.insert(level).second) << "level " << level;

    // Units and skills unlock at distinct levels, one new thing at a time, the first unit from the start.
    EXPECT_EQ(units.ListUnitsData.front().UnlockAtLevel, 1);
    // One set is shared by units and skills, so a skill unlocking at the same level as a unit also
    // counts as a clash.
    std::set<int> unlockLevels;
    for (const auto& u : units.ListUnitsData) EXPECT_TRUE(unlockLevels.insert(u.UnlockAtLevel).second) << u.UnitID;
    for (const auto& s : skills.ListSkillsData) EXPECT_TRUE(unlockLevels.insert(s.UnlockAtLevel).second) << s.SkillID;
    // Starts at the second unit because each is compared with the one before it. Units must be
    // listed in the order in which they unlock.
    for (size_t i = 1; i < units.ListUnitsData.size(); ++i)
        EXPECT_GT(units.ListUnitsData[i].UnlockAtLevel, units.ListUnitsData[i - 1].UnlockAtLevel);
}

TEST_F(ShippedCatalogues, LevelsGrowAndTheFirstIsWonWithTheFirstUnitOnEveryLane) {
    const auto units = UnitDataController::ReadCatalog(Text(UnitDataController::kResourcePath), "units");
    const auto enemies = EnemyDataController::LoadCatalog();
    std::vector<std::string> enemyIDs;
    for (const auto& e : enemies.ListEnemiesData) enemyIDs.push_back(e.EnemyID);
    const auto levels = LevelDataController::ReadCatalog(Text(LevelDataController::kResourcePath), "levels", enemyIDs);

    // Both picks rely on list order. The other tests pin the first unit to id "01" and to
    // unlocking at level 1.
    const auto& first = levels.ListLevelData.front();
    const auto& starter = units.ListUnitsData.front();
    // A new player can afford the first unit on every lane at once, and it never needs a reload.
    EXPECT_LE(first.NumberOfLanes * starter.Price, first.InitialGold);
    EXPECT_EQ(starter.NumberOfAmmoToReload, -1);
    EXPECT_GE(first.NumberOfUnitsAllowedDead, 1);
    for (const auto& wave : first.ListWaves)
        for (const auto& seq : wave.ListSequences) {
            for (const auto& e : seq.ListEnemyAtSequence) EXPECT_EQ(*e.EnemyID, "01");
            EXPECT_GE(seq.Time, 2.0f);
        }

    // Points into the level list, which is const and so never moves its elements. Null marks the
    // first level, which has nothing to be compared with.
    const LevelDataController::LevelData* previous = nullptr;
    for (const auto& level : levels.ListLevelData) {
        SCOPED_TRACE("level " + std::to_string(level.LevelIndex));
        EXPECT_GE(level.NumberOfUnitsAllowedDead, 1);
        EXPECT_FALSE(level.ListWaves.empty());
        for (const auto& wave : level.ListWaves) EXPECT_FALSE(wave.ListSequences.empty());
        if (previous) {
            // Neighbouring levels may be equal but must not shrink, so lanes of 1, 1, 2 pass and
            // 2, 1 fails.
            EXPECT_GE(level.NumberOfLanes, previous->NumberOfLanes);
            EXPECT_GE(level.NumberOfPositionsCanBuildUnitInLane, previous->NumberOfPositionsCanBuildUnitInLane);
            EXPECT_GE(level.InitialGold, previous->InitialGold);
        }
        previous = &level;
    }
    // The step checks above would accept a catalogue that never grows at all, so the last level
    // must be strictly larger than the first.
    EXPECT_GT(levels.ListLevelData.back().NumberOfLanes, first.NumberOfLanes);
    EXPECT_GT(levels.ListLevelData.back().NumberOfPositionsCanBuildUnitInLane,
              first.NumberOfPositionsCanBuildUnitInLane);
}

TEST_F(ShippedCatalogues, ControllersLoadThemAtStartUp) {
    auto* root = engine::GameObject::Create("Data");
    auto* enemy = root->AddComponent<EnemyDataController>();
    auto* level = root->AddComponent<LevelDataController>();
    auto* quest = root->AddComponent<QuestDataController>();
    auto* product = root->AddComponent<ProductDataController>();
    auto* unit = root->AddComponent<UnitDataController>();
    auto* skill = root->AddComponent<SkillDataController>();
    // The world advances once before the checks, which read what the controllers have loaded by
    // then.
    w.Step();
    // Checked first because a failed load would otherwise show only as wrong counts below. The
    // last log line is printed as a hint, with a guard for an empty log.
    EXPECT_FALSE(w.LogContains("unhandled error")) << (w.logLines().empty() ? "" : w.logLines().back());
    EXPECT_EQ(enemy->listEnemyData.size(), 9u);
    // Levels have only a lower bound, so more can be added freely. The exact counts for enemies,
    // quests, units and skills must change together with the id lists in
    // LoadAndHoldTheGamesRoster.
    EXPECT_GE(level->totalLevel, 40);
    EXPECT_EQ(quest->questDataCollection.ListQuestData.size(), 10u);
    EXPECT_FALSE(product->listProductData.empty());
    EXPECT_EQ(unit->totalUnit, 8);
    EXPECT_EQ(skill->totalSkill, 3);
}

}  // namespace
}  // namespace game
