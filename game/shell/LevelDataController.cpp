/*
 * Loads the level catalogue, checks its spawn entries, and keeps the player's progress in
 * preferences. Loading takes the known enemy ids from the enemy controller or its file, validates
 * the parsed levels against them, and only then replaces the catalogue and refreshes lastLevel and
 * totalLevel. Level numbers start at 1 throughout, while the vector behind them starts at 0. Stars
 * go straight to preferences, whereas the highest completed level is held both in lastLevel and in
 * preferences, and SetLastLevel updates the two together. LoadLevelData must therefore run before
 * SetLastLevel; Awake takes care of that.
 */
#include "game/shell/LevelDataController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/Master.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/XmlCatalog.h"

namespace game {
namespace {
using L = LevelDataController;

// Built once, from the innermost element outwards, since each List call takes the map of its
// elements. Reading and writing share it, so both follow the same nesting: levels, waves,
// sequences, enemies.
const XmlMap<L::LevelDataCollection>& Map() {
    static const XmlMap<L::LevelDataCollection> map = [] {
        XmlMap<L::EnemyAtSequence> enemy;
        enemy.Field("EnemyID", &L::EnemyAtSequence::EnemyID).Field("Lane", &L::EnemyAtSequence::Lane);
        XmlMap<L::Sequences> sequence;
        sequence.Field("Time", &L::Sequences::Time).List("Enemies", "Enemy", &L::Sequences::ListEnemyAtSequence, enemy);
        XmlMap<L::Waves> wave;
        wave.List("Sequences", "Sequence", &L::Waves::ListSequences, sequence);
        XmlMap<L::LevelData> level;
        level.Field("LevelIndex", &L::LevelData::LevelIndex)
            .Field("NumberOfLanes", &L::LevelData::NumberOfLanes)
            .Field("NumberOfPositionsCanBuildUnitInLane", &L::LevelData::NumberOfPositionsCanBuildUnitInLane)
            .Field("NumberOfUnitsAllowedDead", &L::LevelData::NumberOfUnitsAllowedDead)
            .Field("InitialGold", &L::LevelData::InitialGold)
            .List("Waves", "Wave", &L::LevelData::ListWaves, wave);
        XmlMap<L::LevelDataCollection> collection;
        collection.List("Levels", "Level", &L::LevelDataCollection::ListLevelData, level);
        return collection;
    }();
    return map;
}
constexpr const char* kRoot = "LevelDataCollection";

// The enemy kinds a spawn entry may name: the live enemy catalogue, else the catalogue file.
std::vector<std::string> KnownEnemyIDs() {
    std::vector<std::string> ids;
    // An enemy controller that is live but has not loaded yet has an empty list. Falling through
    // to the file in that case lets the two controllers wake in either order.
    if (Master::IsLive(Master::EnemyData) && !Master::EnemyData->listEnemyData.empty()) {
        for (const auto& e : Master::EnemyData->listEnemyData) ids.push_back(e.EnemyID);
        return ids;
    }
    for (const auto& e : EnemyDataController::LoadCatalog().ListEnemiesData) ids.push_back(e.EnemyID);
    return ids;
}
}  // namespace

LevelDataController::LevelDataCollection LevelDataController::ReadCatalog(std::string_view text,
                                                                          const std::string& file,
                                                                          const std::vector<std::string>& enemyIDs) {
    LevelDataCollection c = game::ReadCatalog(text, file, kRoot, Map());
    for (size_t li = 0; li < c.ListLevelData.size(); ++li) {
        LevelData& level = c.ListLevelData[li];
        // The position overrides whatever the file says, so the third Level is always 3. This
        // keeps LevelIndex in step with GetLevelDataByIndex, which looks up by position.
        level.LevelIndex = static_cast<int>(li) + 1;
        for (size_t wi = 0; wi < level.ListWaves.size(); ++wi) {
            const auto& sequences = level.ListWaves[wi].ListSequences;
            for (size_t si = 0; si < sequences.size(); ++si) {
                const auto& entries = sequences[si].ListEnemyAtSequence;
                for (size_t ei = 0; ei < entries.size(); ++ei) {
                    const EnemyAtSequence& e = entries[ei];
                    // Positions in the path count from 1, so a bad lane in the first enemy of
                    // level 2, wave 1, sequence 3 is reported at
                    // Level[2]/Waves/Wave[1]/Sequences/Sequence[3]/Enemies/Enemy[1]/Lane. The
                    // first bad entry throws and no part of the catalogue is returned.
                    const std::string path = std::string(kRoot) + "/Levels/Level[" + std::to_string(li + 1) +
                                             "]/Waves/Wave[" + std::to_string(wi + 1) + "]/Sequences/Sequence[" +
                                             std::to_string(si + 1) + "]/Enemies/Enemy[" + std::to_string(ei + 1) + "]";
                    // This check must come first, because the next one dereferences the optional
                    // id.
                    if (!e.EnemyID) throw xml::Error(file, path + "/EnemyID", "missing enemy id");
                    if (std::find(enemyIDs.begin(), enemyIDs.end(), *e.EnemyID) == enemyIDs.end())
                        throw xml::Error(file, path + "/EnemyID",
                                         "enemy id \"" + *e.EnemyID + "\" is not in the enemy catalogue");
                    // With 3 lanes, 1 to 3 pass and 0 or 4 throw. The struct's default lane of 0
                    // fails as well.
                    if (e.Lane < 1 || e.Lane > level.NumberOfLanes)
                        throw xml::Error(
                            file, path + "/Lane",
                            "lane " + std::to_string(e.Lane) + " is outside 1.." + std::to_string(level.NumberOfLanes));
                }
            }
        }
    }
    return c;
}

std::string LevelDataController::WriteCatalog(const LevelDataCollection& collection) {
    return game::WriteCatalog(collection, kRoot, Map());
}

void LevelDataController::LoadLevelData() {
    // An exception while reading leaves the previous catalogue, lastLevel and totalLevel as they
    // were, because the assignment comes after the parse and checks.
    levelDataCollection = xml::LoadRequired(
        kResourcePath, [](const std::string& text) { return ReadCatalog(text, kResourcePath, KnownEnemyIDs()); });
    lastLevel = engine::Prefs::GetInt("LastLevel", 0);
    totalLevel = static_cast<int>(levelDataCollection.ListLevelData.size());
}

const LevelDataController::LevelData& LevelDataController::GetLevelDataByIndex(int levelIndex) const {
    // The range is tested while the index is still signed; 0 would otherwise turn into a huge
    // unsigned position. The returned reference points into the catalogue, so do not keep it
    // across a reload.
    if (levelIndex < 1 || levelIndex > static_cast<int>(levelDataCollection.ListLevelData.size()))
        throw std::out_of_range("level " + std::to_string(levelIndex) + " is not in the level catalogue");
    return levelDataCollection.ListLevelData[static_cast<size_t>(levelIndex - 1)];
}

int LevelDataController::GetStarAtLevel(int level) { return engine::Prefs::GetInt(StarKey(level), 0); }

void LevelDataController::SetStarAtLevel(int level, int star) {
    // With a best of 2, a result of 3 is stored while 1 or 2 writes nothing. A result of 0 is
    // never stored, since a missing key already reads as 0.
    if (star <= GetStarAtLevel(level)) return;
    engine::Prefs::SetInt(StarKey(level), star);
    engine::Prefs::Save();
}

void LevelDataController::SetLastLevel(int level) {
    // Compares with the member, not the stored value. If 7 were stored but not yet loaded, passing
    // 3 would overwrite it. Replaying an older level returns here, leaving the quest progress
    // untouched too.
    if (lastLevel >= level) return;
    lastLevel = level;
    engine::Prefs::SetInt("LastLevel", lastLevel);
    engine::Prefs::Save();
    QuestDataController::SetProgressValue("02", lastLevel);
}

int LevelDataController::LastLevelNow() {
    // The stored value serves callers that run while no level registry is live.
    if (Master::IsLive(Master::LevelData)) return Master::LevelData->lastLevel;
    return engine::Prefs::GetInt("LastLevel", 0);
}

int LevelDataController::TotalStarsUpTo(int last) {
    int total = 0;
    // Levels without a stored result add 0, and a last of 0 or less gives 0.
    for (int n = 1; n <= last; ++n) total += GetStarAtLevel(n);
    return total;
}

void LevelDataController::Save(const LevelDataCollection& collection) const {
    const std::string path =
        (engine::Application::persistentDataPath() / "Resources/Data/Levels/LevelData.xml").string();
    // Writes the collection passed in, not the loaded one, and without the checks that ReadCatalog
    // makes.
    xml::WriteTextFile(path, WriteCatalog(collection));
    engine::Log::Info("Saved XML to " + path);
}

void LevelDataController::Awake() {
    Master::TakeSlotIfEmpty(Master::LevelData, this);
    LoadLevelData();
}

void LevelDataController::OnDestroy() { StopAllCoroutines(); }

}  // namespace game
