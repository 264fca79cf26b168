/*
 * Checks how AppConfig turns JSON into settings, picks and holds one instance per platform, and
 * writes itself back out. FromJson is tested on literal text, while the Inst tests go through
 * resources: the shipped ones, or files a test puts into its own asset folder. Inst keeps the
 * first configuration it manages to load, so platform and files have to be set up before the first
 * call. The custom key runs through many tests as a value that may be read but must not appear in
 * logs or error texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/testing/Harness.h"
#include "framework/core/AppConfig.h"
#include "tests/framework/CoreTestSupport.h"
#include "tests/framework/FrameworkProcessState.h"

namespace {

using engine::testing::TestWorld;
using framework::AppConfig;

class AppConfigTest : public ::testing::Test {
protected:
    // Declared ahead of the world, so it is constructed first and destroyed last, after the world
    // has gone.
    framework_testing::FrameworkProcessStateGuard processState_;
    TestWorld tw;
};

// The comparison is exact: only the two letters "zh" count, not another case or a regional suffix.
// An IsChinese member in the text is ignored in both directions, as the flag is derived from Lang.
// The last row also shows that the member name may differ in case while the value may not.
TEST_F(AppConfigTest, IsChineseFollowsLangOnly) {
    struct Case {
        const char* json;
        bool chinese;
    } cases[] = {
        {R"({"Lang":"zh"})", true},
        {R"({"Lang":"ZH"})", false},
        {R"({"Lang":"zh-CN"})", false},
        {R"({"Lang":"zh_Hans"})", false},
        {R"({})", false},
        {R"({"Lang":null})", false},
        {R"({"Lang":"en","IsChinese":true})", false},
        {R"({"IsChinese":true})", false},
        {R"({"lang":"zh","IsChinese":false})", true},
    };
    for (auto& c : cases) EXPECT_EQ(AppConfig::FromJson(c.json)->IsChinese(), c.chinese) << c.json;
}

// "lang" comes before "Lang" in this text, so a reader that took the first match ignoring case
// would return "en". The unknown member "Extra" is skipped without an error.
TEST_F(AppConfigTest, MembersMatchByExactNameElseIgnoringCase) {
    auto c = AppConfig::FromJson(R"({
        "bundlename":"b", "CHANNELNAME":"ch", "ProductName":"p", "privacy":true, "MarketURL":"m",
        "customkey":"k", "lang":"en", "Lang":"zh", "Version":"v1", "gameIdentifier":"g", "Extra":{"x":1}})");
    EXPECT_EQ(c->BundleName(), "b");
    EXPECT_EQ(c->ChannelName(), "ch");
    EXPECT_EQ(c->ProductName(), "p");
    EXPECT_TRUE(c->Privacy());
    EXPECT_EQ(c->MarketUrl(), "m");
    EXPECT_EQ(c->CustomKey(), "k");
    EXPECT_EQ(c->Lang(), "zh");  // the exact name wins over "lang"
    EXPECT_EQ(c->VERSION(), "v1");
    EXPECT_EQ(c->GameIdentifier(), "g");

    // Absent members read as an empty string or false, not as an error.
    auto empty = AppConfig::FromJson("{}");
    EXPECT_EQ(empty->ChannelName(), "");
    EXPECT_EQ(empty->VERSION(), "");
    EXPECT_FALSE(empty->Privacy());
}

// A string member refuses objects, arrays and numbers. Null is refused for the boolean Privacy,
// although the Lang test accepts null for a string. A root that is not an object is a type error
// too.
TEST_F(AppConfigTest, WrongTypesAndNonObjectsThrowTheReadersError) {
    const char* typeErrors[] = {
        R"({"ChannelName":{"a":1}})",
        R"({"ProductName":[1]})",
        R"({"VERSION":1})",
        R"({"Privacy":"yes"})",
        R"({"Privacy":null})",
        R"([])",
        R"("text")",
        R"(42)",
    };
    for (const char* json : typeErrors) EXPECT_THROW(AppConfig::FromJson(json), nlohmann::json::type_error) << json;
    // Text that breaks off is a parse error, a different exception type from a wrong member type.
    EXPECT_THROW(AppConfig::FromJson(R"({"ChannelName": )"), nlohmann::json::parse_error);
}

TEST_F(AppConfigTest, ParseErrorDoesNotQuoteTheText) {
    const std::string key = engine::Settings::Get("CustomKey");
    // Makes sure there is a real key to look for, long enough for the six-character prefix below.
    ASSERT_EQ(key.size(), 16u);
    try {
        // The string is left unterminated right after the key, so the key is the last thing read
        // when parsing fails. That is the part nlohmann's own message would normally quote.
        AppConfig::FromJson(R"({"CustomKey": ")" + key);
        FAIL() << "no error";
    } catch (const nlohmann::json::parse_error& e) {
        // Searching for only the first six characters also catches a message that quotes a
        // shortened piece of the key.
        EXPECT_EQ(std::string(e.what()).find(key.substr(0, 6)), std::string::npos) << e.what();
    }
}

// Two exact names count as development channels. Case matters and nothing is trimmed, so
// "Development " with a trailing blank is an ordinary channel.
TEST_F(AppConfigTest, DevelopmentChannels) {
    struct Case {
        const char* channel;
        bool dev;
    } cases[] = {{"Development", true},  {"iOSDevelopment", true}, {"iOS", false},        {"development", false},
                 {"DEVELOPMENT", false}, {"Development ", false},  {"GooglePlay", false}, {"", false}};
    for (auto& c : cases) {
        AppConfig config;
        config.SetChannelName(c.channel);
        EXPECT_EQ(config.IsDevelopmentChannel(), c.dev) << "'" << c.channel << "'";
    }
}

TEST_F(AppConfigTest, AndroidLoadsTheShippedResourceOnce) {
    AppConfig* c = AppConfig::Inst();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ChannelName(), "GooglePlay");
    EXPECT_EQ(c->ProductName(), "Ferrowick");
    EXPECT_EQ(c->VERSION(), "1.0.0");
    EXPECT_EQ(c->Lang(), "zh");
    EXPECT_TRUE(c->IsChinese());
    EXPECT_FALSE(c->IsDevelopmentChannel());
    EXPECT_TRUE(tw.LogContains("GooglePlay"));  // the resource's text is logged
    c->Init();
    // Counted after Init, so whatever Init logs is left out and only a second load by Inst could
    // raise the number.
    int lines = static_cast<int>(tw.logLines().size());
    EXPECT_EQ(AppConfig::Inst(), c);
    EXPECT_EQ(static_cast<int>(tw.logLines().size()), lines);  // held, not loaded again
}

TEST_F(AppConfigTest, IOSLoadsItsOwnResource) {
    // The platform must be switched before the first Inst, because a loaded configuration is held
    // from then on.
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    AppConfig* c = AppConfig::Inst();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ChannelName(), "iOS");
    EXPECT_EQ(c->ProductName(), "Ferrowick");
    EXPECT_FALSE(c->IsDevelopmentChannel());
}

TEST_F(AppConfigTest, LoggedTextLeavesOutTheCustomKey) {
    coretest::OwnAssets assets(tw, "Android");
    const std::string key = engine::Settings::Get("CustomKey");
    // An empty key would be found at position 0 of every line, and the loop at the end would fail
    // for the wrong reason.
    ASSERT_FALSE(key.empty());
    // The key appears twice, at the top level and inside a nested object, in two spellings that
    // both differ from "CustomKey". Hiding only the exact name, or only the top level, would leak
    // one of them.
    assets.Put("AndroidAppConfig.json", R"({"ChannelName":"Store","customKey":")" + key +
                                            R"(","Nested":{"CUSTOMKEY":")" + key + R"("},"Lang":"zh"})");
    tw.ClearLog();
    AppConfig* c = AppConfig::Inst();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CustomKey(), key);  // read, but never shown
    // Proves that the resource text really was logged. Without it the search for the key could
    // pass on an empty log.
    ASSERT_TRUE(tw.LogContains("Store"));
    for (auto& line : tw.logLines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

TEST_F(AppConfigTest, EditorUsesTheDevelopmentDefaultsSilently) {
    coretest::OwnAssets assets(tw, "Editor");
    // A decoy: if the editor read resources, this channel name would turn up below.
    assets.Put("AndroidAppConfig.json", R"({"ChannelName":"ShouldNotBeRead"})");
    tw.ClearLog();
    AppConfig* c = AppConfig::Inst();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<framework::DevAppConfig*>(c), nullptr);
    EXPECT_EQ(c->ChannelName(), "Development");
    EXPECT_TRUE(c->IsDevelopmentChannel());
    EXPECT_EQ(c->ProductName(), "Ferrowick");
    EXPECT_EQ(c->VERSION(), "1.0.0");
    EXPECT_TRUE(c->Privacy());
    EXPECT_TRUE(c->IsChinese());
    // The development key comes from the settings. Were the setting missing, the seven-character
    // fallback could not satisfy the length of 16 checked next.
    EXPECT_EQ(c->CustomKey(), engine::Settings::Find("CustomKey").value_or("<unset>"));
    EXPECT_EQ(c->CustomKey().size(), 16u);
    EXPECT_EQ(c->BundleName(), "");
    EXPECT_EQ(c->MarketUrl(), "");
    EXPECT_EQ(c->GameIdentifier(), "");
    EXPECT_TRUE(tw.logLines().empty());
}

TEST_F(AppConfigTest, OtherPlatformsHaveNoConfiguration) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    tw.ClearLog();
    // A platform without a configuration gives null rather than an exception, and asking again
    // gives the same answer without a log line.
    EXPECT_EQ(AppConfig::Inst(), nullptr);
    EXPECT_EQ(AppConfig::Inst(), nullptr);
    EXPECT_TRUE(tw.logLines().empty());
}

// A resource nested 100,000 deep is a clean reading error, not a stack overflow in the copy and
// the key-hiding walk; a deep but bounded one still hides every CustomKey.
TEST_F(AppConfigTest, DeeplyNestedResourceIsAReadingErrorAndTheWalkHidesEveryLevel) {
    coretest::OwnAssets assets(tw, "Android");
    assets.Put("AndroidAppConfig.json",
               R"({"ChannelName":"Deep","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
    try {
        AppConfig::Inst();
        // Records the failure without leaving the test, so the second half still runs.
        ADD_FAILURE() << "a text nested 100,000 deep was read";
    } catch (const nlohmann::json::parse_error& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels at line 1, column"), std::string::npos)
            << e.what();
    }
    const std::string key = engine::Settings::Get("CustomKey");
    std::string nested = R"({"CustomKey":")" + key + R"("})";
    // Each round wraps the text in one object and one array, adding two levels, and puts another
    // key beside the old text. Starting from one object, 30 rounds give 61 levels, and the
    // enclosing object makes 62, just inside the limit of 64.
    for (int i = 0; i < 30; ++i) nested = R"({"k":[)" + nested + R"(,{"customkey":")" + key + R"("}]})";
    assets.Put("AndroidAppConfig.json", R"({"ChannelName":"Deep","x":)" + nested + "}");
    tw.ClearLog();
    // The failed read above left nothing held, so this call reads the new file.
    ASSERT_NE(AppConfig::Inst(), nullptr);
    ASSERT_TRUE(tw.LogContains("Deep"));
    for (auto& line : tw.logLines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

// A null result is not remembered: the same process picks the file up as soon as it exists.
TEST_F(AppConfigTest, MissingResourceIsRetriedOnTheNextAccess) {
    coretest::OwnAssets assets(tw, "Android");
    tw.ClearLog();
    EXPECT_EQ(AppConfig::Inst(), nullptr);
    EXPECT_TRUE(tw.logLines().empty());  // nothing is logged for a missing resource
    assets.Put("AndroidAppConfig.json", R"({"ChannelName":"Later","Lang":"en"})");
    AppConfig* c = AppConfig::Inst();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ChannelName(), "Later");
    EXPECT_FALSE(c->IsChinese());
}

TEST_F(AppConfigTest, BrokenResourceFailsEveryAccessUntilFixed) {
    coretest::OwnAssets assets(tw, "Android");
    assets.Put("AndroidAppConfig.json", R"({"ChannelName":{"nested":true}})");
    EXPECT_THROW(AppConfig::Inst(), nlohmann::json::type_error);
    // The second call must throw as well. A half-read configuration kept after the first failure
    // would be returned here instead.
    EXPECT_THROW(AppConfig::Inst(), nlohmann::json::type_error);
    assets.Put("AndroidAppConfig.json", R"({"ChannelName":"Fixed"})");
    ASSERT_NE(AppConfig::Inst(), nullptr);
    EXPECT_EQ(AppConfig::Inst()->ChannelName(), "Fixed");
}

TEST_F(AppConfigTest, WriteConfigWritesCompactJsonWithBomThatReadsBack) {
    framework::iOSAppConfig ios;
    ios.SetProductName("Ferrowick");
    ios.SetVERSION("2.1");
    ios.SetLang("en");
    ios.SetCustomKey("0123456789abcdef");
    ios.WriteConfig(AppConfig::iOS_FILE_NAME);

    auto file = tw.dataFolder() / "Resources" / "iOSAppConfig.json";
    // Binary mode keeps the bytes as written, so the byte order mark and any line-ending change
    // would show in the comparison.
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Pins member order, spacing and the three-byte mark in front. Strings that were not set are
    // written as null, and IsChinese is worked out from Lang, here "en", so it is false.
    EXPECT_EQ(text,
              "\xEF\xBB\xBF"
              R"({"BundleName":null,"ChannelName":"iOS","ProductName":"Ferrowick","Privacy":true,"MarketUrl":null,)"
              R"("CustomKey":"0123456789abcdef","Lang":"en","VERSION":"2.1","GameIdentifier":null,"IsChinese":false})");

    // The text still carries its byte order mark, so this also shows that the reader accepts one.
    auto back = AppConfig::FromJson(text);
    EXPECT_EQ(back->ToJson(), ios.ToJson());

    // Replaces an earlier file.
    framework::DevAppConfig dev;
    // An empty string is written as null, the same as a member that was not set.
    dev.SetCustomKey("");
    dev.WriteConfig(AppConfig::iOS_FILE_NAME);
    std::ifstream again(file, std::ios::binary);
    std::string second((std::istreambuf_iterator<char>(again)), {});
    EXPECT_NE(second.find(R"("ChannelName":"Development")"), std::string::npos);
    EXPECT_NE(second.find(R"("CustomKey":null)"), std::string::npos);
    // No temporary file may remain beside the target after a write.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    // Only a bare file name is accepted. Empty names, the parent folder and names with either kind
    // of slash are refused, so a write cannot leave the resource folder.
    for (const char* bad : {"", "..", "../x.json", "a/b.json", "a\\b.json"})
        EXPECT_THROW(ios.WriteConfig(bad), std::invalid_argument) << bad;
}

}  // namespace
