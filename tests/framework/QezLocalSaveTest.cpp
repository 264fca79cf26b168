/*
 * Checks the encrypted save file behind QezLocalSave: which keys it holds and in what order, what
 * the calls log, and what is left on disk when something fails. Save reads the present file, puts
 * the entry in front and commits a new one through temp and backup files; Load finds an entry by
 * key and type. Both log their failures as errors instead of throwing, so the fixture gathers
 * error lines, while HasKey throws. The last tests cover raw files in the same folder and the
 * UserDataBase helpers.
 */
#include "framework/core/QezLocalSave.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/testing/Harness.h"
#include "framework/core/UserDataBase.h"
#include "tests/framework/SaveTestRecords.h"

namespace {

using framework::QezLocalSave;
using framework::SaveFile;
using savetest::ADPlayData;
using savetest::PlayerData;
namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LocalSaveTest : public ::testing::Test {
protected:
    LocalSaveTest() {
        // The sink holds this, so the destructor must remove it before the members go. Only errors
        // are kept; warnings, such as the one for a missing key, do not count.
        sink = engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    ~LocalSaveTest() override { engine::Log::RemoveSink(sink); }

    // Uses the shipped password as a literal, so it fits files written while the SavePassword
    // setting is unchanged.
    std::string Plain() { return SaveFile::Decrypt(Bytes(QezLocalSave::PATH()), "tandelwisp"); }
    // The keys of the file in order.
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (auto& [k, v] : framework::savetext::Parse(Plain()).members) keys.push_back(k);
        return keys;
    }

    engine::testing::TestWorld t;
    int sink = 0;
    std::vector<std::string> errors;
};

TEST_F(LocalSaveTest, TheFileIsDataInThePersistentFolder) {
    EXPECT_EQ(QezLocalSave::DATA_FILE, "_data");
    EXPECT_EQ(QezLocalSave::PATH(), t.dataFolder() / "_data");
}

TEST_F(LocalSaveTest, WithoutAFileLoadWarnsAndTheFirstSaveCreatesIt) {
    auto p = QezLocalSave::Load<PlayerData>("PLAYER_DATA");
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(t.logLines(),
              (std::vector<std::string>{"LocalSave 加载数据: PLAYER_DATA, Path: " + QezLocalSave::PATH().string(),
                                        "WARNING: QezLocalSave Key 不存在: PLAYER_DATA"}));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(QezLocalSave::HasKey("PLAYER_DATA"));

    QezLocalSave::Save("PLAYER_DATA", PlayerData{"abc"});
    EXPECT_TRUE(t.LogContains("LocalSave 保存数据: PLAYER_DATA"));
    EXPECT_TRUE(fs::exists(QezLocalSave::PATH()));
    EXPECT_FALSE(fs::exists(SaveFile::BackupPath(QezLocalSave::PATH())));
    EXPECT_FALSE(fs::exists(SaveFile::TempPath(QezLocalSave::PATH())));
    EXPECT_TRUE(QezLocalSave::HasKey("PLAYER_DATA"));
    auto back = QezLocalSave::Load<PlayerData>("PLAYER_DATA");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "abc");
}

TEST_F(LocalSaveTest, SavingPutsTheKeyFirstAndKeepsTheOthersInOrder) {
    QezLocalSave::Save("PLAYER_DATA", PlayerData{"abc"});
    QezLocalSave::Save("KEY_AD_PLAYDATA", ADPlayData{2024, 5, 1, 3});
    EXPECT_EQ(Keys(), (std::vector<std::string>{"KEY_AD_PLAYDATA", "PLAYER_DATA"}));
    QezLocalSave::Save("THIRD", PlayerData{"c"});
    EXPECT_EQ(Keys(), (std::vector<std::string>{"THIRD", "KEY_AD_PLAYDATA", "PLAYER_DATA"}));
    // A key saved again moves to the front and is not doubled. The shared_ptr form stores the same
    // kind of entry as the plain record.
    QezLocalSave::Save("PLAYER_DATA", std::make_shared<PlayerData>(PlayerData{"renamed"}));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"PLAYER_DATA", "THIRD", "KEY_AD_PLAYDATA"}));
    EXPECT_EQ(QezLocalSave::Load<PlayerData>("PLAYER_DATA")->name, "renamed");
    EXPECT_EQ(QezLocalSave::Load<ADPlayData>("KEY_AD_PLAYDATA")->count, 3);
    // A null record keeps its key with a null value. Load then gives nullptr without an error, so
    // nullptr alone does not mean that the key is missing; HasKey tells the two apart.
    QezLocalSave::Save<PlayerData>("PLAYER_DATA", nullptr);
    EXPECT_EQ(QezLocalSave::Load<PlayerData>("PLAYER_DATA"), nullptr);
    EXPECT_TRUE(QezLocalSave::HasKey("PLAYER_DATA"));
    EXPECT_TRUE(errors.empty());
}

// Save must read the old file to keep the other entries, so a wrong password stops it before a
// byte is written. Had it started from an empty file instead, the player's data would be lost.
TEST_F(LocalSaveTest, AFileUnderAnotherPasswordIsLeftUntouched) {
    QezLocalSave::Save("PLAYER_DATA", PlayerData{"abc"});
    engine::Settings::Set("SavePassword", "qwertyuiop");
    const auto before = Bytes(QezLocalSave::PATH());

    EXPECT_EQ(QezLocalSave::Load<PlayerData>("PLAYER_DATA"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("QezLocalSave Load Exception: framework::SaveFileError: ", 0), 0u) << errors[0];

    QezLocalSave::Save("PLAYER_DATA", PlayerData{"overwritten"});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].rfind("QezLocalSave Save Exception: ", 0), 0u) << errors[1];
    EXPECT_EQ(Bytes(QezLocalSave::PATH()), before);

    QezLocalSave::Remove("PLAYER_DATA");  // swallowed, no log line
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Bytes(QezLocalSave::PATH()), before);
    EXPECT_THROW(QezLocalSave::HasKey("PLAYER_DATA"), framework::SaveFileError);

    engine::Settings::Load();  // the shipped password again
    EXPECT_EQ(QezLocalSave::Load<PlayerData>("PLAYER_DATA")->name, "abc");
}

TEST_F(LocalSaveTest, ADamagedOrTruncatedFileGivesDefaultsAndTheGameGoesOn) {
    QezLocalSave::Save("PLAYER_DATA", PlayerData{"abc"});
    auto good = Bytes(QezLocalSave::PATH());
    // Cuts to nothing, to a few bytes, by sixteen bytes and by one. Each must end in one logged
    // error and a fresh record with no name.
    for (size_t keep : {size_t{0}, size_t{10}, good.size() - 16, good.size() - 1}) {
        SCOPED_TRACE(keep);
        {
            // The inner block closes the stream, which flushes it, before Load opens the file.
            std::ofstream out(QezLocalSave::PATH(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(keep));
        }
        errors.clear();
        EXPECT_EQ(QezLocalSave::Load<PlayerData>("PLAYER_DATA"), nullptr);
        EXPECT_EQ(errors.size(), 1u);
        auto profile = framework::UserDataBase::LoadOrCreateLocalData<PlayerData>("PLAYER_DATA");
        ASSERT_TRUE(profile);
        EXPECT_FALSE(profile->name.has_value());
    }
}

// A name cut inside a character is refused with a clear logged error; what was saved stays.
TEST_F(LocalSaveTest, TextThatIsNotUtf8IsASaveFailureThatKeepsTheFile) {
    QezLocalSave::Save("PLAYER_DATA", PlayerData{"玩家"});
    const auto before = Bytes(QezLocalSave::PATH());
    // Each character takes three bytes, so four bytes hold the first and a lone lead byte of the
    // second.
    QezLocalSave::Save("PLAYER_DATA", PlayerData{std::string("玩家").substr(0, 4)});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("QezLocalSave Save Exception: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("not valid UTF-8"), std::string::npos) << errors[0];
    EXPECT_EQ(Bytes(QezLocalSave::PATH()), before);
    EXPECT_EQ(QezLocalSave::Load<PlayerData>("PLAYER_DATA")->name, "玩家");
}

TEST_F(LocalSaveTest, AnEntryOfAnotherTypeIsALoadFailure) {
    QezLocalSave::Save("KEY_AD_PLAYDATA", ADPlayData{2024, 5, 1, 3});
    EXPECT_EQ(QezLocalSave::Load<PlayerData>("KEY_AD_PLAYDATA"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("QezLocalSave Load Exception: "), std::string::npos);
}

TEST_F(LocalSaveTest, RemovingKeysRewritesTheFile) {
    QezLocalSave::Save("A", PlayerData{"a"});
    QezLocalSave::Save("B", PlayerData{"b"});
    auto before = Bytes(QezLocalSave::PATH());
    // Taking away a key that is not there still writes the file. Its bytes change although the
    // keys stay, since the write encrypts anew.
    QezLocalSave::Remove("missing");
    EXPECT_NE(Bytes(QezLocalSave::PATH()), before);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"B", "A"}));
    QezLocalSave::Remove("B");
    QezLocalSave::Remove("A");
    // Without keys the file stays, holding an empty object; DeleteData is what removes it, and
    // calling it with no file does not throw.
    EXPECT_EQ(Plain(), "{\n}");
    QezLocalSave::DeleteData();
    EXPECT_FALSE(fs::exists(QezLocalSave::PATH()));
    QezLocalSave::Remove("A");  // no file: nothing happens
    EXPECT_FALSE(fs::exists(QezLocalSave::PATH()));
    QezLocalSave::DeleteData();
}

TEST_F(LocalSaveTest, AnotherFileCanBeUsedWithoutTheLoadingLine) {
    const auto other = t.dataFolder() / "slots" / "slot1";
    // Save makes the missing slots folder itself, unlike WriteBytesToPersistentPath, which throws
    // when a folder is missing.
    QezLocalSave::Save("PLAYER_DATA", PlayerData{"slot"}, other);
    EXPECT_FALSE(fs::exists(QezLocalSave::PATH()));
    t.ClearLog();
    EXPECT_EQ(QezLocalSave::Load<PlayerData>("PLAYER_DATA", other)->name, "slot");
    EXPECT_FALSE(t.LogContains("LocalSave 加载数据"));
}

TEST_F(LocalSaveTest, WithoutAPasswordSettingNothingIsWritten) {
    // An unset password is refused before anything reaches the disk, so no file can end up written
    // under an empty one.
    engine::Settings::Set("SavePassword", "");
    QezLocalSave::Save("PLAYER_DATA", PlayerData{"abc"});
    EXPECT_FALSE(fs::exists(QezLocalSave::PATH()));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"SavePassword\" setting is not set"), std::string::npos);
    EXPECT_EQ(QezLocalSave::Load<PlayerData>("PLAYER_DATA"), nullptr);
}

TEST_F(LocalSaveTest, AStoppedSaveIsRecoveredByTheNextLoad) {
    QezLocalSave::Save("PLAYER_DATA", PlayerData{"abc"});
    QezLocalSave::Save("KEY_AD_PLAYDATA", ADPlayData{2024, 5, 1, 3});
    // A commit deletes the stale backup, moves the file to backup, then moves the temp file into
    // place. Throwing at a step stops it there. After the first the old file still stands, so day
    // 1 comes back; after the other two the new content is already complete, so day 2 does.
    // PLAYER_DATA must survive in each case.
    for (auto step : {SaveFile::CommitStep::StaleBackupDeleted, SaveFile::CommitStep::FileMovedToBackup,
                      SaveFile::CommitStep::TempMovedToFile}) {
        SaveFile::SetCommitObserver([step](SaveFile::CommitStep s) {
            if (s == step) throw std::runtime_error("power lost");
        });
        QezLocalSave::Save("KEY_AD_PLAYDATA", ADPlayData{2024, 5, 2, 1});
        SaveFile::SetCommitObserver(nullptr);
        auto player = QezLocalSave::Load<PlayerData>("PLAYER_DATA");
        ASSERT_TRUE(player) << static_cast<int>(step);
        EXPECT_EQ(player->name, "abc");
        auto ad = QezLocalSave::Load<ADPlayData>("KEY_AD_PLAYDATA");
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->day, step == SaveFile::CommitStep::StaleBackupDeleted ? 1 : 2);
        QezLocalSave::Save("KEY_AD_PLAYDATA", ADPlayData{2024, 5, 1, 3});
    }
}

TEST_F(LocalSaveTest, RawFilesInThePersistentFolder) {
    EXPECT_FALSE(QezLocalSave::LoadBytesFromPersistentPath("nothing.bin"));
    const std::string path = (t.dataFolder() / "nothing.bin").string();
    EXPECT_EQ(t.logLines(), (std::vector<std::string>{"尝试加载数据: " + path}));

    t.ClearLog();
    QezLocalSave::WriteBytesToPersistentPath("blob.bin", {0, 1, 2, 255});
    EXPECT_EQ(t.logLines(), (std::vector<std::string>{"保存数据: " + (t.dataFolder() / "blob.bin").string()}));
    t.ClearLog();
    auto bytes = QezLocalSave::LoadBytesFromPersistentPath("blob.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0, 1, 2, 255}));
    EXPECT_EQ(t.logLines().back(), "数据加载完成: data is null: False");

    // A parent step, an absolute path, a parent step further in, a backslash and an empty name:
    // names must stay inside the data folder. Loading answers with nothing, writing throws.
    for (const char* bad : {"../escape.bin", "/etc/passwd", "a/../../b", "a\\b", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(QezLocalSave::LoadBytesFromPersistentPath(bad));
        EXPECT_THROW(QezLocalSave::WriteBytesToPersistentPath(bad, {1}), std::invalid_argument);
    }
    EXPECT_FALSE(fs::exists(t.dataFolder().parent_path() / "escape.bin"));
    // An allowed name but no such folder: a different exception, since the folder is not created.
    EXPECT_THROW(QezLocalSave::WriteBytesToPersistentPath("no/such/folder/x.bin", {1}), std::runtime_error);
}

// ---- user-data pieces ----

struct Counted : framework::UserDataBase {
    // Left out of SaveFields, so it is not saved; it tells whether OnInstanceCreated has run.
    int created = 0;
    std::optional<std::string> name;
    void OnInstanceCreated() override { ++created; }
    static constexpr std::string_view kSaveTypeName = "Counted";
    template <class Self, class Visit>
    static void SaveFields(Self& self, Visit&& visit) {
        // Self can be const or not, so one listing of the fields can serve both writing and
        // reading.
        visit("name", self.name);
    }
};

TEST_F(LocalSaveTest, UserDataHelpers) {
    auto made = framework::UserDataBase::CreateInstance<Counted>();
    EXPECT_EQ(made->created, 1);

    // No entry: LoadLocalData gives nullptr and a log line, whereas LoadOrCreateLocalData makes a
    // record, though without calling OnInstanceCreated as CreateInstance does.
    EXPECT_EQ(framework::UserDataBase::LoadLocalData<Counted>("U"), nullptr);
    EXPECT_TRUE(t.LogContains("本地数据加载失败: U"));
    auto fresh = framework::UserDataBase::LoadOrCreateLocalData<Counted>("U");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->created, 0);  // made by its constructor only

    made->name = "saved";
    QezLocalSave::Save("U", made);
    auto loaded = framework::UserDataBase::LoadOrCreateLocalData<Counted>("U");
    EXPECT_EQ(loaded->name, "saved");

    framework::OptionUserData<int> opt(framework::EnUserDataResult::OK, 5);
    EXPECT_EQ(opt.result, framework::EnUserDataResult::OK);
    EXPECT_EQ(opt.data, 5);
    framework::OptionUserNetData net(framework::EnUserDataResult::NetworkError, "{}");
    // The enum's numbers are fixed here, so moving these values fails the test.
    EXPECT_EQ(static_cast<int>(net.result), 2);
    EXPECT_EQ(net.jsonData, "{}");
    EXPECT_EQ(static_cast<int>(framework::EnUserDataResult::NoData), 3);
}

}  // namespace
