#pragma once
// The catalogue of the player's units, the stat levels bought with stars, the effective stats
// that follow from them, the one-time in-battle level-up, and the announcement of newly usable
// units after a win.
//
// Preference keys (int, default 0): "Unit_" + id + "_Upgrade_" + stat, stat one of "Health",
// "Damage", "AttackSpeed", "Range", "Critical": the levels bought of that stat.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace game {

class UnitDataController : public engine::Component {
public:
    struct UnitData {
        std::string UnitID;
        std::string UnitName;
        float Health = 0;
        float Damage = 0;
        float AttackSpeed = 0;  // shot interval is maxTimeToShoot - 0.1 * AttackSpeed seconds
        float Range = 0;
        float Critical = 0;            // percent
        int NumberOfAmmoToReload = 0;  // -1: never reloads
        int NumberOfShootToUpgrade = 0;
        int Price = 0;                  // battle gold
        float TimeCountdownSelect = 0;  // card cooldown, seconds
        int UnlockAtLevel = 0;          // usable while UnlockAtLevel <= lastLevel + 1
    };
    struct UnitUpgradeData {
        std::string UnitID;
        int Health = 0;
        int Damage = 0;
        int AttackSpeed = 0;
        int Range = 0;
        int Critical = 0;
    };
    struct UnitDataCollection {
        std::vector<UnitData> ListUnitsData;
    };
    struct UnitUpgradeType {
        static constexpr const char* Health = "Health";
        static constexpr const char* Damage = "Damage";
        static constexpr const char* AttackSpeed = "AttackSpeed";
        static constexpr const char* Range = "Range";
        static constexpr const char* Critical = "Critical";
    };

    static constexpr const char* kResourcePath = "Data/Characters/UnitData";
    static constexpr float maxTimeToShoot = 7.0f;
    static constexpr float minTimeToShoot = 0.2f;

    UnitDataCollection unitDataCollection;
    std::vector<UnitData>& listUnitData = unitDataCollection.ListUnitsData;
    std::vector<UnitData> listUnitAvailable;
    std::vector<UnitUpgradeData> listUnitUpgradeData;
    int totalUnit = 0;
    const std::vector<std::string> listStatsItem{"Damage", "Health", "AttackSpeed", "Range", "Critical"};
    const std::map<std::string, std::string> listStatsItemNameDict{{"Damage", "伤 害"},
                                                                   {"Health", "生 命"},
                                                                   {"AttackSpeed", "攻 击 速 度"},
                                                                   {"Range", "攻 击 范 围"},
                                                                   {"Critical", "暴 击"}};

    void LoadUnitData();
    void LoadUnitAvaiable();
    void LoadUnitUpgradeData();

    std::optional<UnitData> GetUnitDataByID(const std::string& id) const;
    std::optional<UnitUpgradeData> GetUnitUpgradeDataByID(const std::string& id) const;
    // A new record with the bought levels applied; nothing for an unknown unit.
    std::optional<UnitData> GetUnitDataWithUpgradeByID(const std::string& unitID) const;
    // The in-battle level-up, applied to `unitData` itself.
    UnitData& GetUnitDataAfterUpgradeInGameplay(UnitData& unitData, int times) const;
    static float CalculateAttackSpeedPerUpgrade(float currentAttackSpeed);
    int GetCurrentUpgradedStats(const std::string& unitID, const std::string& upgradeType) const;
    int GetStarRequireUpgrade(const std::string& unitID, const std::string& upgradeType) const;
    // Buys one level of a stat for its star price and returns the new effective record. Nothing
    // happens (and nothing is returned) when the stars do not cover the price, the stat name is
    // not one of the five or the unit is unknown.
    std::optional<UnitData> doUpgradeUnitData(const std::string& unitID, const std::string& upgradeType);

    // Catalogue units whose UnlockAtLevel equals `level`, in catalogue order.
    std::vector<UnitData> GetUnlockUnitAtLevel(int level) const;
    // Announces the units usable from the next level on; runs `actionAfterClose` when there is
    // none or when the announcement closes.
    void CheckUnitUnlock(std::function<void()> actionAfterClose);
    int GetTotalValue() const;

    // Writes `collection` to the data folder's "Resources/Data/Characters/UnitData.xml".
    void Save(const UnitDataCollection& collection) const;

    // The rules on their own.
    static UnitData WithUpgrades(const UnitData& base, const UnitUpgradeData& levels);
    static UnitData& UpgradeInGameplay(UnitData& d, int times);
    // Star price of the next level when `boughtLevel` levels are bought.
    static int StarPrice(int boughtLevel);
    // The unlock test of cards and panels: UnlockAtLevel <= lastLevel + 1.
    static bool IsUsable(const UnitData& unit, int lastLevel) { return unit.UnlockAtLevel <= lastLevel + 1; }
    // "-"-terminated ids of the units in `units` ("02-05-").
    static std::string JoinIDs(const std::vector<UnitData>& units);

    static UnitDataCollection ReadCatalog(std::string_view text, const std::string& file);
    static std::string WriteCatalog(const UnitDataCollection& collection);
    static std::string UpgradeKey(const std::string& unitID, const std::string& stat) {
        return "Unit_" + unitID + "_Upgrade_" + stat;
    }

    void Awake() override;
    void Start() override;

private:
    static constexpr int firstStarRequireUpgrade = 150;
    static constexpr float increaseStarPercentPerUpgrade = 100.0f;
    static float GrowthPercent(const char* stat);
};

}  // namespace game
