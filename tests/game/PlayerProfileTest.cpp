/*
 * Checks that the player's profile is loaded when the Models service comes up, saved as soon as
 * the name is set, and found again by a later run. The save file is filled through SetName,
 * through QezLocalSave or with raw bytes; Restart then makes a new service read it, since a
 * running one keeps the profile it has loaded. A TestWorld is created before the service or the
 * save file is touched.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/testing/Harness.h"
#include "framework/core/QezLocalSave.h"
#include "game/shell/Models.h"

namespace {

using framework::QezLocalSave;
using game::Models;
using game::PlayerData;

// A restart of the service: its object goes, the next access loads the profile again.
Models* Restart(engine::testing::TestWorld& t) {
    engine::Object::Destroy(Models::Inst()->gameObject());
    // The step lets the destruction finish; asked earlier, Inst() could still return the old
    // object with its loaded profile.
    t.Step();
    return Models::Inst();
}

TEST(PlayerProfile, AFirstRunHasAnEmptyProfile) {
    engine::testing::TestWorld t;
    Models* m = Models::Inst();
    ASSERT_TRUE(m->playerData);
    EXPECT_FALSE(m->playerData->name.has_value());
    EXPECT_FALSE(m->playerData->HasData());
    EXPECT_EQ(m->gameObject()->name(), "Models");
    EXPECT_TRUE(t.LogContains("WARNING: QezLocalSave Key 不存在: PLAYER_DATA"));
    // Loading a missing key only logs a warning and yields a fresh profile; nothing is written
    // until something is saved.
    EXPECT_FALSE(std::filesystem::exists(QezLocalSave::PATH()));
}

TEST(PlayerProfile, SetNameSavesAtOnceAndALaterRunLoadsIt) {
    engine::testing::TestWorld t;
    Models::Inst()->playerData->SetName("小明");
    // The file is read straight after SetName, with no step between, so the save cannot be left to
    // a later frame.
    auto text = framework::SaveFile::ReadPlaintext(QezLocalSave::PATH(), "tandelwisp");
    EXPECT_NE(text.find("\"__type\" : \"PlayerData,Ferrowick\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"name\" : \"小明\""), std::string::npos) << text;
    Models* again = Restart(t);
    ASSERT_TRUE(again->playerData);
    EXPECT_EQ(again->playerData->name, "小明");
    EXPECT_TRUE(again->playerData->HasData());
    EXPECT_EQ(PlayerData::LoadOrCreate()->name, "小明");
}

// The save file also holds the advert record, whose service has not run yet in this session:
// the profile still saves, and the advert entry travels with it.
TEST(PlayerProfile, SavingKeepsTheAdvertRecordOfAServiceNotYetStarted) {
    // The file starts with no profile entry, so the save has to add its own key beside a record of
    // another type.
    const std::string adEntry =
        "\"KEY_AD_PLAYDATA\" : {\"__type\" : \"ADPlayData,Ferrowick\", \"value\" : {\"year\" : 2024, \"count\" : 3}}";
    engine::testing::TestWorld t;
    auto bytes = framework::SaveFile::Encrypt("{" + adEntry + "}", "tandelwisp");
    std::ofstream(QezLocalSave::PATH(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Models* m = Restart(t);
    m->playerData->SetName("小红");
    EXPECT_FALSE(t.LogContains("QezLocalSave Save Exception"));
    auto text = framework::SaveFile::ReadPlaintext(QezLocalSave::PATH(), "tandelwisp");
    EXPECT_NE(text.find("\"name\" : \"小红\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"__type\" : \"ADPlayData,Ferrowick\""), std::string::npos) << text;
    EXPECT_NE(text.find("{\"year\" : 2024, \"count\" : 3}"), std::string::npos) << text;
}

// Three stored forms count as no name: an empty string, a null record and a file that cannot be
// read. In the last two, playerData itself must still be there, so that users of the profile need
// no null check.
TEST(PlayerProfile, AnEmptyOrUnreadableStoredNameMeansNoName) {
    engine::testing::TestWorld t;
    PlayerData empty;
    empty.name = "";
    empty.Save2Local();
    EXPECT_FALSE(Restart(t)->playerData->HasData());

    QezLocalSave::Save<PlayerData>("PLAYER_DATA", nullptr);  // a null value
    Models* m = Restart(t);
    ASSERT_TRUE(m->playerData);
    EXPECT_FALSE(m->playerData->HasData());

    std::ofstream(QezLocalSave::PATH(), std::ios::binary | std::ios::trunc) << "garbage";
    m = Restart(t);
    ASSERT_TRUE(m->playerData);
    EXPECT_FALSE(m->playerData->HasData());
    EXPECT_TRUE(t.LogContains("QezLocalSave Load Exception: "));
}

TEST(PlayerProfile, ThePlayerIdIsTheDeviceIdentifier) {
    engine::testing::TestWorld t;
    // The id comes from the device and not from the save file, so it is there on a first run too.
    EXPECT_EQ(Models::Inst()->playerData->GetUID(), engine::Application::deviceUniqueIdentifier());
    EXPECT_EQ(engine::Application::deviceUniqueIdentifier().size(), 32u);
}

TEST(PlayerProfile, LoadLocalOrCreateWorksForAnyRecord) {
    engine::testing::TestWorld t;
    auto fresh = Models::Inst()->LoadLocalOrCreate<PlayerData>("OTHER");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->name);
    PlayerData p;
    p.name = "x";
    QezLocalSave::Save("OTHER", p);
    // No restart is needed here: the call looks in the store each time, so it finds the record
    // saved a line earlier.
    EXPECT_EQ(Models::Inst()->LoadLocalOrCreate<PlayerData>("OTHER")->name, "x");
}

}  // namespace
