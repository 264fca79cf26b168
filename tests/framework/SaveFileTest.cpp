/*
 * Exercises SaveFile from outside by comparing what it puts on disk with fixed expected text, then
 * reading the same records back. Two routes run side by side: records go through WriteEntry and
 * ReadEntry, while Plain and WritePlain bypass them, so the writer and the reader are each tested
 * against text the other did not produce. The fixture gives a test its own folder and file path,
 * but the commit observer is static state in SaveFile and has to be cleared after use. The crash
 * and locking tests hook that observer: they throw or start a second write at a chosen commit
 * step, then check which entries are still there.
 */
#include "framework/core/SaveFile.h"

#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>
#include <iterator>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "engine/testing/Harness.h"
#include "tests/framework/SaveTestRecords.h"

namespace {

using framework::SaveFile;
using framework::SaveFileError;
using savetest::ADPlayData;
using savetest::PlayerData;
using savetest::Profile;
namespace fs = std::filesystem;

const std::string kPassword = "tandelwisp";

// A file that cannot be opened gives an empty vector rather than an error, so tests that care
// about presence check fs::exists as well. The istreambuf iterators take raw bytes and skip no
// whitespace.
std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    // trunc matters when a shorter case replaces a longer one, since no tail of the old bytes may
    // remain. The stream closes on return, so the bytes are flushed before the next read.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Decrypts a save file with OpenSSL directly, following the file layout step by step (first 16
// bytes IV, PBKDF2-HMAC-SHA1 over the IV as salt, 100 rounds, AES-128-CBC with PKCS#7).
std::string DecryptIndependently(const std::vector<std::uint8_t>& file, const std::string& password) {
    // The smallest valid file is 32 bytes: 16 of IV plus one cipher block, because PKCS#7 adds at
    // least one byte even to empty text.
    EXPECT_GE(file.size(), 32u);
    unsigned char key[16];
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), file.data(), 16, 100, EVP_sha1(),
                                16, key),
              1);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // EVP_DecryptUpdate may need room for its input plus one block. The input is file.size() - 16,
    // so a buffer of file.size() is exactly enough.
    std::string out(file.size(), '\0');
    int n1 = 0, n2 = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    // The chain stops at the first call that fails, leaving n2 at 0, and the context is still
    // freed below. The final call is the one that checks the padding, so a wrong key normally
    // shows up there.
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, file.data()) == 1 &&
              EVP_DecryptUpdate(ctx, dst, &n1, file.data() + 16, static_cast<int>(file.size() - 16)) == 1 &&
              EVP_DecryptFinal_ex(ctx, dst + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_TRUE(ok);
    // Drops the padding and the spare block: only n1 + n2 bytes are real text.
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

// The text of the two records of the game, line by line as the file layout gives it.
const std::string kExampleText =
    "{\n"
    "\t\"PLAYER_DATA\" : {\n"
    "\t\t\"__type\" : \"PlayerData,Ferrowick\",\n"
    "\t\t\"value\" : {\n"
    "\t\t\t\"name\" : \"abc\"\n"
    "\t\t}\n"
    "\t},\n"
    "\t\"KEY_AD_PLAYDATA\" : {\n"
    "\t\t\"__type\" : \"ADPlayData,Ferrowick\",\n"
    "\t\t\"value\" : {\n"
    "\t\t\t\"year\" : 2024,\n"
    "\t\t\t\"month\" : 5,\n"
    "\t\t\t\"day\" : 1,\n"
    "\t\t\t\"count\" : 3\n"
    "\t\t}\n"
    "\t}\n"
    "}";

class SaveFileTest : public ::testing::Test {
protected:
    // The observers set by tests capture locals by reference. A test that ends early through an
    // ASSERT would leave one pointing at dead variables for the next test, so it is cleared here
    // whatever the outcome.
    void TearDown() override { SaveFile::SetCommitObserver(nullptr); }

    fs::path P() const { return folder.path() / "_data"; }
    // Goes through OpenSSL instead of SaveFile::Decrypt, so a mistake shared by Encrypt and
    // Decrypt cannot cancel itself out.
    std::string Plain() const { return DecryptIndependently(ReadBytes(P()), kPassword); }
    // Encrypts any text as it stands, without the layout rules of WriteEntry. This is how tests
    // plant files that the writer would never produce.
    void WritePlain(const std::string& text) const { WriteBytes(P(), SaveFile::Encrypt(text, kPassword)); }
    // Writes the ad record first and the player second, yet kExampleText lists the player first:
    // WriteEntry puts the entry it writes at the front and copies the others after it. Swapping
    // the two calls would break the tests that compare with kExampleText.
    void WriteExample() const {
        ADPlayData ad{2024, 5, 1, 3};
        SaveFile::WriteEntry(P(), "KEY_AD_PLAYDATA", &ad, kPassword);
        PlayerData player{"abc"};
        SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
    }

    // gtest builds a new fixture object per test and per parameter value, so no files carry over.
    // Tests count on the folder starting without a _data file.
    engine::testing::TempFolder folder;
};

TEST_F(SaveFileTest, WritesTheDocumentedLayoutByteForByte) {
    WriteExample();
    auto bytes = ReadBytes(P());
    EXPECT_EQ(Plain(), kExampleText);
    // The padding is 1 to 16 bytes, so a text whose length is a multiple of 16 still gains a whole
    // block. That is why the formula adds 1 after the division instead of rounding up.
    EXPECT_EQ(bytes.size(), 16 + (kExampleText.size() / 16 + 1) * 16);
    // A finished commit leaves neither helper file behind, including after the second write, which
    // replaced an existing file.
    EXPECT_FALSE(fs::exists(SaveFile::TempPath(P())));
    EXPECT_FALSE(fs::exists(SaveFile::BackupPath(P())));

    auto player = SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->name, "abc");
    auto ad = SaveFile::ReadEntry<ADPlayData>(P(), "KEY_AD_PLAYDATA", kPassword);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->year, 2024);
    EXPECT_EQ(ad->month, 5);
    EXPECT_EQ(ad->day, 1);
    EXPECT_EQ(ad->count, 3);
}

// Covers the three forms an empty-looking member can take: an empty string is written as \"\", an
// unset optional as null, and a nested record opens its own braces one tab deeper without a __type
// of its own.
TEST_F(SaveFileTest, NestedRecordsNullsAndEmptyRecordsAreLaidOutByDepth) {
    Profile p;
    p.level = -12;
    p.title = "";
    p.ads = std::make_shared<ADPlayData>(ADPlayData{1, 2, 3, 4});
    SaveFile::WriteEntry(P(), "K", &p, kPassword);
    EXPECT_EQ(Plain(),
              "{\n\t\"K\" : {\n\t\t\"__type\" : \"Profile,Ferrowick\",\n\t\t\"value\" : {\n"
              "\t\t\t\"level\" : -12,\n\t\t\t\"title\" : \"\",\n\t\t\t\"motto\" : null,\n"
              "\t\t\t\"ads\" : {\n\t\t\t\t\"year\" : 1,\n\t\t\t\t\"month\" : 2,\n\t\t\t\t\"day\" : 3,\n"
              "\t\t\t\t\"count\" : 4\n\t\t\t}\n\t\t}\n\t}\n}");
    auto back = SaveFile::ReadEntry<Profile>(P(), "K", kPassword);
    ASSERT_TRUE(back && back->ads);
    EXPECT_EQ(back->level, -12);
    EXPECT_EQ(back->title, "");
    EXPECT_FALSE(back->motto.has_value());
    EXPECT_EQ(back->ads->count, 4);

    // The record type must be spelled out because it cannot be deduced from nullptr. It is still
    // needed, since the __type tag is written even when the value is null.
    SaveFile::WriteEntry<PlayerData>(P(), "NULL", nullptr, kPassword);
    EXPECT_TRUE(Plain().starts_with(
        "{\n\t\"NULL\" : {\n\t\t\"__type\" : \"PlayerData,Ferrowick\",\n\t\t\"value\" : null\n\t},\n\t\"K\" : {"))
        << Plain();
    // A stored null reads as a null pointer, not as an exception. HasEntry tells it apart from a
    // missing key, for which ReadEntry throws.
    EXPECT_EQ(SaveFile::ReadEntry<PlayerData>(P(), "NULL", kPassword), nullptr);
    EXPECT_TRUE(SaveFile::HasEntry(P(), "NULL", kPassword));
}

TEST_F(SaveFileTest, TwoWritesOfTheSameDataDifferInEveryByteBlockButBothRead) {
    PlayerData player{"abc"};
    SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
    auto first = ReadBytes(P());
    SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
    auto second = ReadBytes(P());
    ASSERT_EQ(first.size(), second.size());
    // A fresh IV per write changes the first 16 bytes. As the IV is also the key derivation salt,
    // the key changes too, so the cipher bytes differ even for equal text.
    EXPECT_NE(std::vector(first.begin(), first.begin() + 16), std::vector(second.begin(), second.begin() + 16));
    EXPECT_NE(std::vector(first.begin() + 16, first.end()), std::vector(second.begin() + 16, second.end()));
    EXPECT_EQ(DecryptIndependently(first, kPassword), DecryptIndependently(second, kPassword));
    // Puts the older bytes back over the newer file: reading depends only on the IV stored in the
    // file, not on anything remembered from the last write.
    WriteBytes(P(), first);
    EXPECT_EQ(SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword)->name, "abc");
}

TEST_F(SaveFileTest, EscapesAndReadsBackSpecialCharacters) {
    // The literal is split after each curly quote because a hex escape takes in all hex digits
    // that follow: without the break, \x9C followed by d would be read as one oversized escape.
    const std::string tricky =
        "q\"b\\s/l\nc\xE2\x80\x9C"
        "d\xE2\x80\x9D"
        "bs\b t\t f\f r\r ctl\x01 中文";
    PlayerData player{tricky};
    SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
    // The expected text shows the writer's rules: a backslash goes before straight quotes, slashes
    // and both curly quotes, while the control byte 0x01 and the Chinese characters are written
    // raw.
    const std::string written = Plain();
    EXPECT_NE(written.find("\"name\" : \"q\\\"b\\\\s\\/l\\nc\\\xE2\x80\x9C"
                           "d\\\xE2\x80\x9D"
                           "bs\\b t\\t f\\f r\\r ctl\x01 中文\""),
              std::string::npos)
        << written;
    EXPECT_EQ(SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword)->name, tricky);
}

struct LenientCase {
    // Passed to SCOPED_TRACE, so a failure names the row of the table it came from.
    const char* what;
    std::string text;
    std::optional<std::string> name;  // what PLAYER_DATA reads as
};

TEST_F(SaveFileTest, ReaderAcceptsMoreThanTheWriterProduces) {
    const std::string tag = "\"__type\":\"PlayerData,Ferrowick\"";
    const std::vector<LenientCase> cases = {
        {"no whitespace", "{\"PLAYER_DATA\":{" + tag + ",\"value\":{\"name\":\"abc\"}}}", "abc"},
        {"CR LF and spaces",
         "\r\n {\r\n\"PLAYER_DATA\"\t:\r\n{ " + tag + " , \"value\" : { \"name\" : \"abc\" } } }\r\n", "abc"},
        {"curly quotes delimit strings",
         "{\xE2\x80\x9CPLAYER_DATA\xE2\x80\x9D:{" + tag + ",\"value\":{\xE2\x80\x9Cname\xE2\x80\x9D:\"a\xE2\x80\x9D}}}",
         "a"},
        {"escaped other characters stand for themselves",
         "{\"PLAYER_DATA\":{" + tag + ",\"value\":{\"name\":\"\\u0041\\q\\\xE4\xB8\xAD\"}}}", "u0041q中"},
        {"unknown members are skipped with their values",
         "{\"PLAYER_DATA\":{" + tag +
             ",\"value\":{\"x\":{\"y\":[1,{\"z\":null},\"s\"]},\"name\":\"abc\",\"n\":-3.5e2,\"b\":true}}}",
         "abc"},
        {"a missing member keeps the default", "{\"PLAYER_DATA\":{" + tag + ",\"value\":{}}}", std::nullopt},
        {"first root member with the key wins",
         "{\"PLAYER_DATA\":{" + tag + ",\"value\":{\"name\":\"one\"}},\"PLAYER_DATA\":{" + tag +
             ",\"value\":{\"name\":\"two\"}}}",
         "one"},
        {"a space after the tag's comma",
         "{\"PLAYER_DATA\":{\"__type\":\"PlayerData, Ferrowick\",\"value\":{\"name\":\"abc\"}}}", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WritePlain(c.text);
        // Checked before reading so that the row with the empty value proves two things: the entry
        // exists, and its name is nullopt because the member was absent, not because the key was.
        ASSERT_TRUE(SaveFile::HasEntry(P(), "PLAYER_DATA", kPassword));
        auto p = SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->name, c.name);
    }
}

TEST_F(SaveFileTest, MissingMembersKeepConstructorDefaults) {
    // Only motto is present, so the other three fields must show what the Profile constructor set.
    WritePlain("{\"K\":{\"__type\":\"Profile,Ferrowick\",\"value\":{\"motto\":\"hi\"}}}");
    auto p = SaveFile::ReadEntry<Profile>(P(), "K", kPassword);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->level, 7);
    EXPECT_EQ(p->title, "novice");
    EXPECT_EQ(p->motto, "hi");
    EXPECT_EQ(p->ads, nullptr);
}

struct BadTextCase {
    const char* what;
    std::string text;
};

TEST_F(SaveFileTest, ReadFailsCleanlyOnTextOutsideTheLayout) {
    const std::string tag = "\"__type\":\"Profile,Ferrowick\"";
    // Each row is read as a Profile under the key K. The number row uses 2147483648, one above the
    // largest signed 32-bit value. The nesting row hides 300 brackets in the unknown member x, so
    // the depth limit has to hold for skipped values as well as for known ones.
    const std::vector<BadTextCase> cases = {
        {"does not begin with {", "[\"K\"]"},
        {"begins with a byte-order mark", "\xEF\xBB\xBF{}"},
        {"ends inside a string", "{\"K\":{" + tag + ",\"value\":{\"title\":\"abc"},
        {"ends after a backslash", "{\"K\":{" + tag + ",\"value\":{\"title\":\"abc\\"},
        {"root not closed", "{\"K\":{" + tag + ",\"value\":{}}"},
        {"text after the root", "{\"K\":{" + tag + ",\"value\":{}}} x"},
        {"missing colon", "{\"K\" {" + tag + ",\"value\":{}}}"},
        {"bare member name", "{K:{" + tag + ",\"value\":{}}}"},
        {"number for a text", "{\"K\":{" + tag + ",\"value\":{\"title\":5}}}"},
        {"text for a number", "{\"K\":{" + tag + ",\"value\":{\"level\":\"5\"}}}"},
        {"number beyond 32 bits", "{\"K\":{" + tag + ",\"value\":{\"level\":2147483648}}}"},
        {"fraction for a whole number", "{\"K\":{" + tag + ",\"value\":{\"level\":1.5}}}"},
        {"null for a whole number", "{\"K\":{" + tag + ",\"value\":{\"level\":null}}}"},
        {"text for a nested record", "{\"K\":{" + tag + ",\"value\":{\"ads\":\"x\"}}}"},
        {"other type tag", "{\"K\":{\"__type\":\"PlayerData,Ferrowick\",\"value\":{}}}"},
        {"other module tag", "{\"K\":{\"__type\":\"Profile,Elsewhere\",\"value\":{}}}"},
        {"tag without module", "{\"K\":{\"__type\":\"Profile\",\"value\":{}}}"},
        {"no value member", "{\"K\":{" + tag + "}}"},
        {"key missing", "{\"Q\":{" + tag + ",\"value\":{}}}"},
        {"too deeply nested",
         "{\"K\":{" + tag + ",\"value\":{\"x\":" + std::string(300, '[') + std::string(300, ']') + "}}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WritePlain(c.text);
        EXPECT_THROW(SaveFile::ReadEntry<Profile>(P(), "K", kPassword), SaveFileError);
    }
}

TEST_F(SaveFileTest, DamagedTruncatedOrForeignFilesAreCleanErrors) {
    WriteExample();
    const auto good = ReadBytes(P());
    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Guarantees the IV and at least two cipher blocks, so that the iterator offsets used below
    // stay inside the vector.
    ASSERT_GE(good.size(), 48u);
    auto flipped = good;
    // In CBC mode a change to one cipher byte scrambles the whole 16-byte block it belongs to,
    // here the last one, which holds the padding.
    flipped.at(good.size() - 1) ^= 0x5A;
    auto badIv = good;
    badIv[0] ^= 0x01;  // the key changes with the salt, so the padding check fails
    std::vector<Damage> cases = {
        {"empty", {}},
        {"IV only", std::vector(good.begin(), good.begin() + 16)},
        {"cut inside a block", std::vector(good.begin(), good.end() - 5)},
        {"last byte changed", flipped},
        {"IV changed", badIv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(P(), c.bytes);
        EXPECT_THROW(SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword), SaveFileError);
        // HasEntry must not answer false for a damaged file, because a caller would take that as
        // no save being there.
        EXPECT_THROW(SaveFile::HasEntry(P(), "PLAYER_DATA", kPassword), SaveFileError);
    }
    WriteBytes(P(), good);
    EXPECT_THROW(SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", "otherpassw"), SaveFileError);
    EXPECT_THROW(SaveFile::ReadEntry<PlayerData>(folder.path() / "missing", "PLAYER_DATA", kPassword), SaveFileError);
    // A missing file is the one case where the two calls differ: HasEntry answers false, while
    // ReadEntry throws.
    EXPECT_FALSE(SaveFile::HasEntry(folder.path() / "missing", "PLAYER_DATA", kPassword));
}

TEST_F(SaveFileTest, AFailedWriteLeavesTheFileAndAPartialTemporaryFile) {
    WriteExample();
    const auto before = ReadBytes(P());
    PlayerData player{"new"};
    // The password serves both for the new temporary file and for reading the old one. With a
    // different password the new entry is written out first, and the write then fails when it
    // comes to copy the old entries.
    EXPECT_THROW(SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, "otherpassw"), SaveFileError);
    EXPECT_EQ(ReadBytes(P()), before);
    ASSERT_TRUE(fs::exists(SaveFile::TempPath(P())));
    // What was collected before the old file failed to decrypt: the root and the new entry.
    EXPECT_EQ(DecryptIndependently(ReadBytes(SaveFile::TempPath(P())), "otherpassw"),
              "{\n\t\"PLAYER_DATA\" : {\n\t\t\"__type\" : \"PlayerData,Ferrowick\",\n\t\t\"value\" : {\n"
              "\t\t\t\"name\" : \"new\"\n\t\t}\n\t}");
    // The next good write truncates it and succeeds.
    SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
    // The leftover partial file did not block the write, and the ad record that the failed attempt
    // never reached is still there.
    EXPECT_FALSE(fs::exists(SaveFile::TempPath(P())));
    EXPECT_EQ(SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword)->name, "new");
    EXPECT_EQ(SaveFile::ReadEntry<ADPlayData>(P(), "KEY_AD_PLAYDATA", kPassword)->count, 3);
}

TEST_F(SaveFileTest, WritingIntoAMissingFileUsesNoBackup) {
    std::vector<SaveFile::CommitStep> steps;
    SaveFile::SetCommitObserver([&](SaveFile::CommitStep s) {
        steps.push_back(s);
        EXPECT_FALSE(fs::exists(SaveFile::BackupPath(P())));
    });
    PlayerData player{"abc"};
    // Neither sub nor dir exists yet, so the write has to create the parent folders itself.
    const auto nested = folder.path() / "sub" / "dir" / "_data";
    SaveFile::WriteEntry(nested, "PLAYER_DATA", &player, kPassword);
    EXPECT_TRUE(fs::exists(nested));
    SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
    // Two writes of two steps each. The steps that deal with a backup are reported only when there
    // is an old file to replace.
    EXPECT_EQ(steps, (std::vector{SaveFile::CommitStep::TempWritten, SaveFile::CommitStep::TempMovedToFile,
                                  SaveFile::CommitStep::TempWritten, SaveFile::CommitStep::TempMovedToFile}));
}

TEST_F(SaveFileTest, UnknownEntriesTravelWhileTheirTypeIsKnown) {
    // The odd spacing in the OTHER entry is deliberate: it shows whether the value is copied as
    // raw text or parsed and laid out again. The extra member, unknown to ADPlayData, must survive
    // for the same reason.
    WritePlain(
        "{\n\t\"OTHER\" : {\"__type\":\"ADPlayData,Ferrowick\",\"value\":{\"count\" :9, \"extra\":[1,2]}},"
        "\"PLAYER_DATA\":{\"__type\":\"PlayerData,Ferrowick\",\"value\":{\"name\":\"old\"}}}");
    PlayerData player{"abc"};
    SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
    // The old value text is copied as it stood; the tag is written anew.
    EXPECT_EQ(Plain(),
              "{\n\t\"PLAYER_DATA\" : {\n\t\t\"__type\" : \"PlayerData,Ferrowick\",\n\t\t\"value\" : {\n"
              "\t\t\t\"name\" : \"abc\"\n\t\t}\n\t},\n\t\"OTHER\" : {\n\t\t\"__type\" : \"ADPlayData,Ferrowick\",\n"
              "\t\t\"value\" : {\"count\" :9, \"extra\":[1,2]}\n\t}\n}");
    EXPECT_EQ(SaveFile::ReadEntry<ADPlayData>(P(), "OTHER", kPassword)->count, 9);

    // The write does not touch the ALIEN entry, but it has to carry it over and write its tag
    // anew. With a type name that is not known it gives up before the commit, so the file keeps
    // its bytes.
    WritePlain("{\"ALIEN\":{\"__type\":\"Nobody,Ferrowick\",\"value\":{}}}");
    const auto before = ReadBytes(P());
    EXPECT_THROW(SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword), SaveFileError);
    EXPECT_EQ(ReadBytes(P()), before);
}

TEST_F(SaveFileTest, RemovingEntries) {
    WriteExample();
    const auto before = ReadBytes(P());
    // Removing a key that is not there still rewrites the file: the bytes differ through the new
    // IV while the text stays the same. StoppedCommitTest uses this to run a commit that changes
    // no data.
    SaveFile::RemoveEntry(P(), "NOT_THERE", kPassword);
    EXPECT_NE(ReadBytes(P()), before);
    EXPECT_EQ(Plain(), kExampleText);

    SaveFile::RemoveEntry(P(), "PLAYER_DATA", kPassword);
    EXPECT_EQ(Plain(),
              "{\n\t\"KEY_AD_PLAYDATA\" : {\n\t\t\"__type\" : \"ADPlayData,Ferrowick\",\n\t\t\"value\" : {\n"
              "\t\t\t\"year\" : 2024,\n\t\t\t\"month\" : 5,\n\t\t\t\"day\" : 1,\n\t\t\t\"count\" : 3\n\t\t}\n\t}\n}");
    // Taking out the last entry leaves a file with an empty root, not a deleted file.
    SaveFile::RemoveEntry(P(), "KEY_AD_PLAYDATA", kPassword);
    EXPECT_EQ(Plain(), "{\n}");
    EXPECT_FALSE(SaveFile::HasEntry(P(), "KEY_AD_PLAYDATA", kPassword));

    // With no file to start from, removal is a quiet no-op and does not create one.
    SaveFile::RemoveEntry(folder.path() / "missing", "K", kPassword);
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

TEST_F(SaveFileTest, DeleteRemovesTheFileAndWhatAStoppedCommitLeft) {
    WriteExample();
    // Plants both helper files by hand. If Delete left the backup, the HasEntry call below could
    // recover it and bring the deleted save back.
    WriteBytes(SaveFile::BackupPath(P()), ReadBytes(P()));
    WriteBytes(SaveFile::TempPath(P()), {1, 2, 3});
    SaveFile::Delete(P());
    EXPECT_FALSE(fs::exists(P()));
    EXPECT_FALSE(fs::exists(SaveFile::BackupPath(P())));
    EXPECT_FALSE(fs::exists(SaveFile::TempPath(P())));
    EXPECT_FALSE(SaveFile::HasEntry(P(), "PLAYER_DATA", kPassword));
    SaveFile::Delete(P());  // nothing there: no error
}

// A run stopped after each step of the commit, then started again: nothing saved before is lost.
class StoppedCommitTest : public SaveFileTest, public ::testing::WithParamInterface<SaveFile::CommitStep> {};

// Derives from nothing, so a handler for SaveFileError or std::exception does not catch it. It
// leaves the write at the chosen step much as a killed process would, except that destructors
// still run.
struct Stop {};

TEST_P(StoppedCommitTest, NextLoadFindsEveryEntry) {
    WriteExample();
    const auto stopAt = GetParam();
    SaveFile::SetCommitObserver([&](SaveFile::CommitStep s) {
        if (s == stopAt) throw Stop{};
    });
    PlayerData renamed{"xyz"};
    EXPECT_THROW(SaveFile::WriteEntry(P(), "PLAYER_DATA", &renamed, kPassword), Stop);
    SaveFile::SetCommitObserver(nullptr);
    if (stopAt == SaveFile::CommitStep::FileMovedToBackup) {
        // The state the data-loss fault left: no file, the old one as backup.
        EXPECT_FALSE(fs::exists(P()));
        EXPECT_TRUE(fs::exists(SaveFile::BackupPath(P())));
    }

    // The first call after the stop, and therefore the one that has to recover. After
    // FileMovedToBackup there is no file at the path, and without recovery this would be false.
    ASSERT_TRUE(SaveFile::HasEntry(P(), "PLAYER_DATA", kPassword));
    auto ad = SaveFile::ReadEntry<ADPlayData>(P(), "KEY_AD_PLAYDATA", kPassword);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->count, 3);
    auto player = SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword);
    ASSERT_TRUE(player);
    // Once the new file was complete on disk, the save itself survives too.
    const bool newWritten =
        stopAt != SaveFile::CommitStep::TempWritten && stopAt != SaveFile::CommitStep::StaleBackupDeleted;
    // At TempWritten and StaleBackupDeleted the old file is still in place and wins, giving abc.
    // At FileMovedToBackup the path is empty and the finished temporary file is taken, giving xyz.
    // The last two steps come after the new file has moved in, so they also give xyz.
    EXPECT_EQ(player->name, newWritten ? "xyz" : "abc");
    EXPECT_FALSE(fs::exists(SaveFile::BackupPath(P())));

    // And the store goes on working.
    ADPlayData more{2024, 5, 2, 4};
    SaveFile::WriteEntry(P(), "KEY_AD_PLAYDATA", &more, kPassword);
    EXPECT_EQ(SaveFile::ReadEntry<ADPlayData>(P(), "KEY_AD_PLAYDATA", kPassword)->count, 4);
    EXPECT_TRUE(SaveFile::HasEntry(P(), "PLAYER_DATA", kPassword));
}

TEST_P(StoppedCommitTest, NextWriteKeepsEveryEntry) {
    WriteExample();
    const auto stopAt = GetParam();
    SaveFile::SetCommitObserver([&](SaveFile::CommitStep s) {
        if (s == stopAt) throw Stop{};
    });
    // Stops a commit whose text equals the old one, so any entry lost later is due to the stop or
    // to the recovery.
    EXPECT_THROW(SaveFile::RemoveEntry(P(), "NOTHING", kPassword), Stop);
    SaveFile::SetCommitObserver(nullptr);
    PlayerData player{"later"};
    // No read comes between the stop and this write, so the write must recover by itself.
    // Otherwise, after FileMovedToBackup, it would see no file and start a new one holding only
    // PLAYER_DATA.
    SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
    EXPECT_EQ(SaveFile::ReadEntry<ADPlayData>(P(), "KEY_AD_PLAYDATA", kPassword)->count, 3);
    EXPECT_EQ(SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword)->name, "later");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, StoppedCommitTest,
                         ::testing::Values(SaveFile::CommitStep::TempWritten, SaveFile::CommitStep::StaleBackupDeleted,
                                           SaveFile::CommitStep::FileMovedToBackup,
                                           SaveFile::CommitStep::TempMovedToFile, SaveFile::CommitStep::BackupDeleted));

TEST_F(SaveFileTest, RecoveryPutsTheBackupBackWhenTheTemporaryFileIsIncomplete) {
    WriteExample();
    fs::rename(P(), SaveFile::BackupPath(P()));
    // This text decrypts without error but its root is never closed. Recovery must parse the
    // temporary file, not just decrypt it, before preferring it to the backup.
    WriteBytes(SaveFile::TempPath(P()), SaveFile::Encrypt("{\n\t\"PLAYER_DATA\" : {", kPassword));
    EXPECT_TRUE(SaveFile::Recover(P(), kPassword));
    EXPECT_EQ(Plain(), kExampleText);
    EXPECT_FALSE(fs::exists(SaveFile::BackupPath(P())));

    fs::rename(P(), SaveFile::BackupPath(P()));
    fs::remove(SaveFile::TempPath(P()));
    // The same state without a temporary file, this time repaired by an ordinary read instead of a
    // direct call.
    EXPECT_EQ(SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword)->name, "abc");
    // False means there was nothing to repair, because the read above had already put the file
    // back.
    EXPECT_FALSE(SaveFile::Recover(P(), kPassword));
}

TEST(SaveFileCipher, KeyDerivationMatchesPublishedPbkdf2HmacSha1Vectors) {
    auto hex = [](const std::vector<std::uint8_t>& v) {
        std::string s;
        char b[3];
        for (auto x : v) {
            // Two hex digits and the terminating zero fill the 3-byte buffer exactly. The leading
            // zero in the format keeps small bytes such as 0c two digits wide.
            std::snprintf(b, sizeof b, "%02x", x);
            s += b;
        }
        return s;
    };
    const std::string salt = "salt";
    auto saltBytes = std::span(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size());
    // RFC 6070 test vectors (first 16 bytes of the 20-byte outputs).
    EXPECT_EQ(hex(SaveFile::DeriveKey("password", saltBytes, 1, 16)), "0c11cdaab8fcfbcbab7245b3d2962834");
    EXPECT_EQ(hex(SaveFile::DeriveKey("password", saltBytes, 2, 16)), "eaf6063066eac373e8e9208159e7c5bf");
    EXPECT_EQ(hex(SaveFile::DeriveKey("password", saltBytes, 4096, 16)), "4b2168dee91ae4fd37aa9b734abf93e5");
}

TEST(SaveFileCipher, CiphertextLengthIsIvPlusPaddedBlocks) {
    // The lengths sit around the block edge: 0 and 15 give 32 bytes, 16 and 17 give 48, and 100
    // gives 16 + 7 * 16 = 128.
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 100u}) {
        std::string text(n, 'x');
        auto bytes = SaveFile::Encrypt(text, kPassword);
        EXPECT_EQ(bytes.size(), 16 + (n / 16 + 1) * 16) << n;
        EXPECT_EQ(SaveFile::Decrypt(bytes, kPassword), text);
        EXPECT_EQ(DecryptIndependently(bytes, kPassword), text);
    }
}

}  // namespace

// A file that exists beside a backup proves the commit finished only when it reads: a damaged
// one gives way to the backup instead of taking the backup with it.
TEST_F(SaveFileTest, RecoveryKeepsTheBackupWhenTheFileBesideItDoesNotRead) {
    WriteExample();
    const auto good = ReadBytes(P());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    // The rows break at different stages. Forty bytes are the IV plus one and a half blocks; the
    // wrong text decrypts but does not parse; the last row is a complete save under another
    // password.
    const Case cases[] = {
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 40)},
        {"empty", {}},
        {"wrong text", SaveFile::Encrypt("{\"PLAYER_DATA\" : {", kPassword)},
        {"other password", SaveFile::Encrypt(kExampleText, "otherpassw")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(SaveFile::BackupPath(P()), good);
        WriteBytes(P(), c.file);
        EXPECT_TRUE(SaveFile::Recover(P(), kPassword));
        EXPECT_FALSE(fs::exists(SaveFile::BackupPath(P())));
        // Comparing raw bytes shows that the backup itself was moved into place. Encrypting the
        // same text again would have given a new IV.
        EXPECT_EQ(ReadBytes(P()), good);
    }
    // A file that reads is the newer state: the stale backup goes.
    WriteBytes(SaveFile::BackupPath(P()), SaveFile::Encrypt("{\n}", kPassword));
    // The stale backup is readable too, so the outcome rests on the main file alone: once that
    // reads, the backup is dropped without being preferred.
    EXPECT_TRUE(SaveFile::Recover(P(), kPassword));
    EXPECT_FALSE(fs::exists(SaveFile::BackupPath(P())));
    EXPECT_EQ(ReadBytes(P()), good);
}

// Text that other readers of the file would reject is refused, and nothing on disk changes.
TEST_F(SaveFileTest, TextThatIsNotUtf8IsRefusedAndTheFileIsLeftAsItWas) {
    WriteExample();
    const auto before = ReadBytes(P());
    struct Case {
        const char* name;
        std::string text;
    };
    // The overlong row spells a slash (0x2F) in two bytes, the surrogate row is U+D800, and F4 90
    // 80 80 would be U+110000, one past the last code point. A decoder that only looks at lead and
    // continuation bits would accept these three.
    const Case cases[] = {
        {"cut sequence", "ab\xE7\x8E"}, {"lone continuation", "\x80"},         {"overlong slash", "\xC0\xAF"},
        {"surrogate", "\xED\xA0\x80"},  {"past U+10FFFF", "\xF4\x90\x80\x80"}, {"invalid lead", "x\xFFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData player{c.text};
        // A try block instead of EXPECT_THROW because the message matters: any other SaveFileError
        // would mean the write failed for a different reason.
        try {
            SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
            ADD_FAILURE() << "written";
        } catch (const SaveFileError& e) {
            EXPECT_NE(std::string(e.what()).find("not valid UTF-8"), std::string::npos) << e.what();
        }
        PlayerData fine{"ok"};
        // The same bytes used as a key, since keys end up in the file just like values.
        EXPECT_THROW(SaveFile::WriteEntry(P(), c.text, &fine, kPassword), SaveFileError);
        EXPECT_EQ(ReadBytes(P()), before);
        // Unlike the write with a wrong password, this refusal leaves no partial temporary file
        // behind.
        EXPECT_FALSE(fs::exists(SaveFile::TempPath(P())));
    }
    // Valid text of every length still goes through, U+FFFD itself included.
    PlayerData player{"\x7F\xC2\x80\xE4\xBD\xA0\xEF\xBF\xBD\xF0\x9F\x98\x80"};
    // The name holds sequences of one, two, three and four bytes. U+FFFD is included because a
    // check that looks for replacement characters after decoding would wrongly refuse it.
    SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
    EXPECT_EQ(SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword)->name, player.name);
}

// The commit keeps the temporary file locked to its last rename: a second writer that comes in
// between the renames is refused instead of truncating the file being committed.
TEST_F(SaveFileTest, SecondWriterDuringACommitIsRefusedAndNothingIsLost) {
    WriteExample();
    // Stops short of TempMovedToFile: from that step on there is no temporary file left to open or
    // lock.
    for (auto step : {SaveFile::CommitStep::TempWritten, SaveFile::CommitStep::StaleBackupDeleted,
                      SaveFile::CommitStep::FileMovedToBackup}) {
        SCOPED_TRACE(static_cast<int>(step));
        bool intruded = false;
        SaveFile::SetCommitObserver([&](SaveFile::CommitStep s) {
            // Allows one intrusion per write. The flag is set before the inner write, so that
            // write could not set off another intrusion if it ever reached this step.
            if (s != step || intruded) return;
            intruded = true;
            // Another process opening the temporary file cannot lock it...
            int fd = ::open(SaveFile::TempPath(P()).c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            // flock locks belong to the open file description, so a second open conflicts even
            // within one process and can stand in for another one. LOCK_NB makes the call fail at
            // once; without it the test would wait forever for its own outer write.
            EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
            ::close(fd);
            // ...and a second writer is refused.
            PlayerData other{"intruder"};
            // At FileMovedToBackup the disk looks just like a commit that was stopped there. The
            // lock is what tells a running commit from a dead one, so the second writer must not
            // start recovering.
            EXPECT_THROW(SaveFile::WriteEntry(P(), "PLAYER_DATA", &other, kPassword), SaveFileError);
        });
        PlayerData player{"mine"};
        SaveFile::WriteEntry(P(), "PLAYER_DATA", &player, kPassword);
        // The observer refers to step and intruded, which end with this pass of the loop.
        SaveFile::SetCommitObserver(nullptr);
        // Without this check, a step that was never reported would let the test pass with no
        // second writer tried.
        EXPECT_TRUE(intruded);
        EXPECT_EQ(SaveFile::ReadEntry<PlayerData>(P(), "PLAYER_DATA", kPassword)->name, "mine");
        EXPECT_EQ(SaveFile::ReadEntry<ADPlayData>(P(), "KEY_AD_PLAYDATA", kPassword)->count, 3);
        EXPECT_FALSE(fs::exists(SaveFile::BackupPath(P())));
    }
}
