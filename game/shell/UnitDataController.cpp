/*
 * Loads the unit catalogue from XML and combines it with stat levels held in preferences to work
 * out effective stats, star prices and unlock announcements. Start loads the catalogue first,
 * because the usable-unit list and the bought levels are both built by walking the loaded units.
 * listUnitData is a reference to the vector inside unitDataCollection, so the two names share one
 * storage. Catalogue records keep their base values: upgrades are applied to copies, and a
 * purchase goes to preferences, after which the cached levels are reread.
 */
#include "game/shell/UnitDataController.h"

#include <cstring>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "framework/core/QezDebugger.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"
#include "game/shell/XmlCatalog.h"

namespace game {
namespace {
using U = UnitDataController;

// Reading and writing share this one table, so a file written by WriteCatalog uses the same
// element names that ReadCatalog looks for. It is built on the first call and kept for the life of
// the program.
const XmlMap<U::UnitDataCollection>& Map() {
    static const XmlMap<U::UnitDataCollection> map = [] {
        XmlMap<U::UnitData> unit;
        unit.Field("UnitID", &U::UnitData::UnitID)
            .Field("UnitName", &U::UnitData::UnitName)
            .Field("Health", &U::UnitData::Health)
            .Field("Damage", &U::UnitData::Damage)
            .Field("AttackSpeed", &U::UnitData::AttackSpeed)
            .Field("Range", &U::UnitData::Range)
            .Field("Critical", &U::UnitData::Critical)
            .Field("NumberOfAmmoToReload", &U::UnitData::NumberOfAmmoToReload)
            .Field("NumberOfShootToUpgrade", &U::UnitData::NumberOfShootToUpgrade)
            .Field("Price", &U::UnitData::Price)
            .Field("TimeCountdownSelect", &U::UnitData::TimeCountdownSelect)
            .Field("UnlockAtLevel", &U::UnitData::UnlockAtLevel);
        XmlMap<U::UnitDataCollection> collection;
        // Ties the unit table to the collection's vector under the names "Units" and "Unit".
        // Renaming either string changes the format of the data file.
        collection.List("Units", "Unit", &U::UnitDataCollection::ListUnitsData, unit);
        return collection;
    }();
    return map;
}
constexpr const char* kRoot = "UnitDataCollection";

// The bought level of one stat; nullptr for a name that is not one of the five.
const int* LevelOf(const U::UnitUpgradeData& u, const std::string& stat) {
    // The returned pointer points into `u`, so it is valid only while that record lives. Callers
    // keep the record in a local for as long as they use the pointer.
    if (stat == U::UnitUpgradeType::Health) return &u.Health;
    if (stat == U::UnitUpgradeType::Damage) return &u.Damage;
    if (stat == U::UnitUpgradeType::AttackSpeed) return &u.AttackSpeed;
    if (stat == U::UnitUpgradeType::Range) return &u.Range;
    if (stat == U::UnitUpgradeType::Critical) return &u.Critical;
    return nullptr;
}
}  // namespace

// A stat without an entry, "AttackSpeed" included, gives 0. The callers therefore compute attack
// speed with their own formula instead of a percentage.
float UnitDataController::GrowthPercent(const char* stat) {
    // Growth per bought level, percent (attack speed grows by a fixed step instead).
    static const std::map<std::string, float> increaseValuePercentPerUpgrade{
        {"Damage", 20.0f}, {"Health", 20.0f}, {"Range", 8.0f}, {"Critical", 10.0f}};
    auto it = increaseValuePercentPerUpgrade.find(stat);
    return it == increaseValuePercentPerUpgrade.end() ? 0.0f : it->second;
}

UnitDataController::UnitDataCollection UnitDataController::ReadCatalog(std::string_view text, const std::string& file) {
    return game::ReadCatalog(text, file, kRoot, Map());
}

std::string UnitDataController::WriteCatalog(const UnitDataCollection& collection) {
    return game::WriteCatalog(collection, kRoot, Map());
}

void UnitDataController::LoadUnitData() {
    // Empties the same vector that the assignment below replaces. The reference stays bound to the
    // member, so it shows the new units without being set again.
    listUnitData.clear();
    unitDataCollection =
        xml::LoadRequired(kResourcePath, [](const std::string& text) { return ReadCatalog(text, kResourcePath); });
    totalUnit = static_cast<int>(listUnitData.size());
}

// Takes copies of the base records, without bought levels, as of the last level at the time of the
// call. The list does not follow later progress until this runs again.
void UnitDataController::LoadUnitAvaiable() {
    const int lastLevel = LevelDataController::LastLevelNow();
    listUnitAvailable.clear();
    for (const UnitData& u : unitDataCollection.ListUnitsData)
        if (IsUsable(u, lastLevel)) listUnitAvailable.push_back(u);
}

// Builds one record per catalogue unit, in catalogue order, so LoadUnitData must have run first. A
// key that was never written counts as level 0.
void UnitDataController::LoadUnitUpgradeData() {
    listUnitUpgradeData.clear();
    for (const UnitData& u : listUnitData) {
        UnitUpgradeData d;
        d.UnitID = u.UnitID;
        d.Health = engine::Prefs::GetInt(UpgradeKey(u.UnitID, UnitUpgradeType::Health), 0);
        d.Damage = engine::Prefs::GetInt(UpgradeKey(u.UnitID, UnitUpgradeType::Damage), 0);
        d.AttackSpeed = engine::Prefs::GetInt(UpgradeKey(u.UnitID, UnitUpgradeType::AttackSpeed), 0);
        d.Range = engine::Prefs::GetInt(UpgradeKey(u.UnitID, UnitUpgradeType::Range), 0);
        d.Critical = engine::Prefs::GetInt(UpgradeKey(u.UnitID, UnitUpgradeType::Critical), 0);
        listUnitUpgradeData.push_back(std::move(d));
    }
}

// Returns a copy, so changing the result leaves the catalogue alone. With duplicate ids the first
// record wins.
std::optional<UnitDataController::UnitData> UnitDataController::GetUnitDataByID(const std::string& id) const {
    for (const UnitData& u : listUnitData)
        if (u.UnitID == id) return u;
    return std::nullopt;
}

std::optional<UnitDataController::UnitUpgradeData> UnitDataController::GetUnitUpgradeDataByID(
    const std::string& id) const {
    for (const UnitUpgradeData& u : listUnitUpgradeData)
        if (u.UnitID == id) return u;
    return std::nullopt;
}

// Computes from the base record and the total bought level, not from an already upgraded record.
// Passing in a result of this method would count the levels twice.
UnitDataController::UnitData UnitDataController::WithUpgrades(const UnitData& b, const UnitUpgradeData& u) {
    UnitData r = b;  // ids, names, ammunition, price, cooldown and unlock level as in the catalogue
    r.Health = Master::IncreaseValues(b.Health, u.Health, GrowthPercent("Health"));
    r.Damage = Master::IncreaseValues(b.Damage, u.Damage, GrowthPercent("Damage"));
    // The step is a tenth of the gap between the base value and 70 (maxTimeToShoot * 10) and is
    // the same for each level. A base of 20 gives a step of 5, so three levels make 20 + 5 * 3 =
    // 35.
    r.AttackSpeed =
        b.AttackSpeed + ((maxTimeToShoot * 10.0f - b.AttackSpeed) / 10.0f) * static_cast<float>(u.AttackSpeed);
    r.Range = Master::IncreaseValues(b.Range, u.Range, GrowthPercent("Range"));
    r.Critical = Master::IncreaseValues(b.Critical, u.Critical, GrowthPercent("Critical"));
    return r;
}

// Looks up the base record, then the cached levels, and merges them into a new record. An unknown
// unit ends at the first lookup, so preferences are not read for ids outside the catalogue.
std::optional<UnitDataController::UnitData> UnitDataController::GetUnitDataWithUpgradeByID(
    const std::string& unitID) const {
    auto base = GetUnitDataByID(unitID);
    if (!base) return std::nullopt;
    auto levels = GetUnitUpgradeDataByID(unitID);
    if (!levels) {
        // The bought levels have not been read since the catalogue was loaded: read them now.
        UnitUpgradeData fresh;
        fresh.UnitID = unitID;
        fresh.Health = engine::Prefs::GetInt(UpgradeKey(unitID, UnitUpgradeType::Health), 0);
        fresh.Damage = engine::Prefs::GetInt(UpgradeKey(unitID, UnitUpgradeType::Damage), 0);
        fresh.AttackSpeed = engine::Prefs::GetInt(UpgradeKey(unitID, UnitUpgradeType::AttackSpeed), 0);
        fresh.Range = engine::Prefs::GetInt(UpgradeKey(unitID, UnitUpgradeType::Range), 0);
        fresh.Critical = engine::Prefs::GetInt(UpgradeKey(unitID, UnitUpgradeType::Critical), 0);
        // The levels read here stay local, since this const method does not fill
        // listUnitUpgradeData. Until LoadUnitUpgradeData runs, further calls read preferences
        // again.
        levels = fresh;
    }
    return WithUpgrades(*base, *levels);
}

// Changes `d` in place, so a second call builds on values that are already raised. Health and
// Damage grow at 0.6 of their bought rate, 20 * 0.6 = 12 percent, while Range and Critical keep
// their full 8 and 10 percent.
UnitDataController::UnitData& UnitDataController::UpgradeInGameplay(UnitData& d, int times) {
    d.Health = Master::IncreaseValues(d.Health, times, GrowthPercent("Health") * 0.6f);
    d.Damage = Master::IncreaseValues(d.Damage, times, GrowthPercent("Damage") * 0.6f);
    // The step is a tenth of the gap from the current value to 70, so it shrinks as the value
    // rises: 20 becomes 25, and a further call gives 29.5.
    d.AttackSpeed = d.AttackSpeed + (maxTimeToShoot * 10.0f - d.AttackSpeed) / 10.0f;
    d.Range = Master::IncreaseValues(d.Range, times, GrowthPercent("Range"));
    d.Critical = Master::IncreaseValues(d.Critical, times, GrowthPercent("Critical"));
    return d;
}

UnitDataController::UnitData& UnitDataController::GetUnitDataAfterUpgradeInGameplay(UnitData& unitData,
                                                                                    int times) const {
    return UpgradeInGameplay(unitData, times);
}

// The same step as in UpgradeInGameplay, given as a difference: a current value of 20 returns 5.
float UnitDataController::CalculateAttackSpeedPerUpgrade(float currentAttackSpeed) {
    return (maxTimeToShoot * 10.0f - currentAttackSpeed) / 10.0f;
}

// Reads the cached levels, not preferences. An unknown unit, an unknown stat and levels that are
// not loaded yet all give 0, so 0 does not prove that the unit exists.
int UnitDataController::GetCurrentUpgradedStats(const std::string& unitID, const std::string& upgradeType) const {
    auto levels = GetUnitUpgradeDataByID(unitID);
    if (!levels) return 0;
    const int* level = LevelOf(*levels, upgradeType);
    return level ? *level : 0;
}

// Each bought level adds 100 percent to the price, which doubles it: 150 for the first level, 300
// with one bought, 600 with two.
int UnitDataController::StarPrice(int boughtLevel) {
    float p = static_cast<float>(firstStarRequireUpgrade);
    for (int i = 0; i < boughtLevel; ++i) p = p + p * increaseStarPercentPerUpgrade / 100.0f;
    return Master::TruncateToInt(p);
}

// Since unknown names count as level 0, they are quoted the first price of 150. Validation happens
// in doUpgradeUnitData.
int UnitDataController::GetStarRequireUpgrade(const std::string& unitID, const std::string& upgradeType) const {
    return StarPrice(GetCurrentUpgradedStats(unitID, upgradeType));
}

// All checks come before the first write, so a refused purchase changes neither preferences nor
// stars. The levels must have been loaded, because a unit missing from the cached list is refused.
std::optional<UnitDataController::UnitData> UnitDataController::doUpgradeUnitData(const std::string& unitID,
                                                                                  const std::string& upgradeType) {
    auto levels = GetUnitUpgradeDataByID(unitID);
    if (!levels || !LevelOf(*levels, upgradeType)) return std::nullopt;
    if (!Master::IsLive(Master::Stats)) return std::nullopt;
    const int level = GetCurrentUpgradedStats(unitID, upgradeType);
    const int price = StarPrice(level);
    StatsController& stats = *Master::Stats;
    // Stars equal to the price are enough. With one level bought the price is 300, so 350 stars
    // leave 50 and the stored level becomes 2.
    if (stats.Star() < price) return std::nullopt;
    engine::Prefs::SetInt(UpgradeKey(unitID, upgradeType), level + 1);
    engine::Prefs::Save();
    stats.SetStar(stats.Star() - price);
    // The cached levels still hold the old number here. Without this reload the record returned
    // below, and the next price, would be based on the level before the purchase.
    LoadUnitUpgradeData();
    return GetUnitDataWithUpgradeByID(unitID);
}

std::vector<UnitDataController::UnitData> UnitDataController::GetUnlockUnitAtLevel(int level) const {
    std::vector<UnitData> out;
    for (const UnitData& u : listUnitData)
        if (u.UnlockAtLevel == level) out.push_back(u);
    return out;
}

std::string UnitDataController::JoinIDs(const std::vector<UnitData>& units) {
    std::string s;
    for (const UnitData& u : units) s += u.UnitID + "-";
    return s;
}

void UnitDataController::CheckUnitUnlock(std::function<void()> actionAfterClose) {
    // Uses the registered controller when there is one, and this object's own list otherwise.
    const UnitDataController& catalogue = Master::IsLive(Master::UnitData) ? *Master::UnitData : *this;
    // IsUsable admits units up to lastLevel + 1, so an exact match on that number picks the ones
    // that have just become usable. With a last level of 4, these are the units with UnlockAtLevel
    // 5.
    const auto units = catalogue.GetUnlockUnitAtLevel(LevelDataController::LastLevelNow() + 1);
    // With nothing to announce the callback runs at once, inside this call, and no UI controller
    // is needed. An empty callback is allowed on this path.
    if (units.empty()) {
        if (actionAfterClose) actionAfterClose();
        return;
    }
    // In the battle scene the scene's UI controller is the battle screen's.
    if (!Master::IsLive(Master::UI)) throw std::runtime_error("no scene UI controller to announce new units on");
    Master::UI->ShowDialogOrContinue(UIController::Dialog::ListDialogs::NewUnitUnlockDialog, 0.3f, {JoinIDs(units)},
                                     std::move(actionAfterClose));
}

// Adds the five effective stats of each usable unit as floats and converts the sum once at the
// end, so fractions add up across units: 10.5 + 20.5 counts as 31.
int UnitDataController::GetTotalValue() const {
    const int lastLevel = LevelDataController::LastLevelNow();
    float total = 0;
    for (const UnitData& b : listUnitData) {
        if (!IsUsable(b, lastLevel)) continue;
        // The id comes from listUnitData itself, so the lookup finds a record and the result can
        // be dereferenced without a check.
        auto u = GetUnitDataWithUpgradeByID(b.UnitID);
        total = total + u->Health;
        total = total + u->Damage;
        total = total + u->AttackSpeed;
        total = total + u->Range;
        total = total + u->Critical;
    }
    return Master::TruncateToInt(total);
}

// Writes the given collection only; the loaded catalogue is not touched. WriteTextFile throws on
// failure, so the log line appears only after a successful write.
void UnitDataController::Save(const UnitDataCollection& collection) const {
    const std::string path =
        (engine::Application::persistentDataPath() / "Resources/Data/Characters/UnitData.xml").string();
    xml::WriteTextFile(path, WriteCatalog(collection));
    engine::Log::Info("Saved XML to " + path);
}

// This is the slot that CheckUnitUnlock looks in before it falls back to its own list.
void UnitDataController::Awake() { Master::TakeSlotIfEmpty(Master::UnitData, this); }

void UnitDataController::Start() {
    LoadUnitData();
    LoadUnitAvaiable();
    LoadUnitUpgradeData();
    // The debug callback is kept by another object and may run after this component is gone. The
    // Ref lets it notice that and return nothing, where a captured `this` would dangle.
    engine::Ref<UnitDataController> self = engine::Ref<UnitDataController>::From(this);
    framework::QezDebugger::Inst()->Debug([self]() -> std::optional<std::string> {
        if (!self) return std::nullopt;
        return "TotalValue: " + std::to_string(self->GetTotalValue());
    });
}

}  // namespace game
