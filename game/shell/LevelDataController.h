#pragma once
// The level catalogue (lanes, slots, loss allowance, starting gold and timed enemy waves), the
// player's progress (highest completed level, best stars per level) and the level that the next
// battle plays.
//
// Preference keys: "LastLevel" (int, 0) and "StarAtLevel_" + n (int, 0 = never won). Every write
// is flushed at once.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace game {

class LevelDataController : public engine::Component {
public:
    struct EnemyAtSequence {
        std::optional<std::string> EnemyID;  // an enemy kind; absent when the file omits it
        int Lane = 0;                        // lane number from 1
    };
    struct Sequences {
        float Time = 0;  // seconds of game time the spawner waits before this sequence
        std::vector<EnemyAtSequence> ListEnemyAtSequence;
    };
    struct Waves {
        std::vector<Sequences> ListSequences;
    };
    struct LevelData {
        int LevelIndex = 0;  // position + 1 after every load
        int NumberOfLanes = 0;
        int NumberOfPositionsCanBuildUnitInLane = 0;
        int NumberOfUnitsAllowedDead = 0;
        int InitialGold = 0;
        std::vector<Waves> ListWaves;
    };
    struct LevelDataCollection {
        std::vector<LevelData> ListLevelData;
    };

    static constexpr const char* kResourcePath = "Data/Levels/LevelData";

    LevelDataCollection levelDataCollection;
    int totalLevel = 0;
    int lastLevel = 0;     // highest completed level
    int currentLevel = 1;  // the level the next battle plays

    // Reads the catalogue (checking every spawn entry against the enemy catalogue and the
    // level's lanes) and the stored progress; `currentLevel` is kept.
    void LoadLevelData();
    // The level numbered `levelIndex` (1 .. totalLevel); std::out_of_range otherwise.
    const LevelData& GetLevelDataByIndex(int levelIndex) const;

    static int GetStarAtLevel(int level);
    // Records a result: the stored count is the level's best, a lower result leaves it.
    static void SetStarAtLevel(int level, int star);
    // Raises the highest completed level (never lowers it) and mirrors it in quest "02".
    void SetLastLevel(int level);
    int GetTotalStarAtLevelsGot() const { return TotalStarsUpTo(lastLevel); }

    // Writes `collection` to the data folder's "Resources/Data/Levels/LevelData.xml".
    void Save(const LevelDataCollection& collection) const;

    // Parses a level catalogue and checks its references: every spawn entry needs an enemy id
    // among `enemyIDs` and a lane within 1 .. the level's lanes. LevelIndex is renumbered.
    static LevelDataCollection ReadCatalog(std::string_view text, const std::string& file,
                                           const std::vector<std::string>& enemyIDs);
    static std::string WriteCatalog(const LevelDataCollection& collection);

    // The highest completed level: the live registry's, else the stored one.
    static int LastLevelNow();
    // Stars stored for levels 1 .. lastLevel.
    static int TotalStarsUpTo(int lastLevel);
    static std::string StarKey(int level) { return "StarAtLevel_" + std::to_string(level); }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
