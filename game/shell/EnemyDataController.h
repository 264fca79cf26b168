#pragma once
// The catalogue of enemy kinds, their per-level scaling, and which kinds the player has met.
//
// Preference keys: "EnemyUnlock_" + id (int, 1 once the kind has been met).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace game {

class EnemyDataController : public engine::Component {
public:
    struct EnemyData {
        std::string EnemyID;
        std::string EnemyName;
        float Health = 0;
        float Damage = 0;
        float MoveSpeed = 0;
        float AttackSpeed = 0;
        float Range = 0;
        std::string Ability;
        std::string CoinDrop;  // comma-separated whole numbers; one is drawn on death
    };
    struct EnemyDataCollection {
        std::vector<EnemyData> ListEnemiesData;
    };
    enum class StatsType { Health = 0, Damage = 1, MoveSpeed = 2, AttackSpeed = 3, Range = 4 };
    // Growth per level step, percent.
    struct IncreaseStatsPerLevel {
        static constexpr float damage = 1.5f;
        static constexpr float health = 5.0f;
        static constexpr float moveSpeed = 0.1f;
        static constexpr float attackSpeed = 0.1f;
    };

    static constexpr const char* kResourcePath = "Data/Characters/EnemyData";

    EnemyDataCollection enemyDataCollection;
    std::vector<EnemyData>& listEnemyData = enemyDataCollection.ListEnemiesData;

    void LoadEnemyData();
    std::optional<EnemyData> GetEnemyDataByID(const std::string& id) const;
    // A new record of the kind grown `times` level steps; nothing for an unknown kind.
    std::optional<EnemyData> UpgradeEnemy(const std::string& enemyID, int times) const;
    std::optional<EnemyData> GetEnemyDataWithUpgradeByID(const std::string& id) const;

    static bool IsEnemyUnlock(const std::string& enemyID);
    static void UnlockEnemy(const std::string& enemyID);
    // True the first time a kind is met (and marks it met), false ever after.
    static bool CheckAndUnlockEnemy(const std::string& enemyID);

    // The record's value of that stat.
    static float StatOf(const EnemyData& e, StatsType type);
    // `value` as a percentage of the strongest catalogue value of that stat.
    float CalcPercentStatsValue(StatsType statsType, float value) const;
    float GetBiggestValueStats(StatsType statsType) const;

    // Writes `collection` to the data folder's "Resources/Data/Characters/EnemyData.xml".
    void Save(const EnemyDataCollection& collection) const;

    // The scaling rule on its own.
    static EnemyData Scale(const EnemyData& base, int times);
    static EnemyDataCollection ReadCatalog(std::string_view text, const std::string& file);
    static std::string WriteCatalog(const EnemyDataCollection& collection);
    // The shipped catalogue, read from its resource.
    static EnemyDataCollection LoadCatalog();

    void Awake() override;
};

}  // namespace game
