/*
 * Combines quest definitions from an XML resource with the player's progress and step, which live
 * in Prefs under a key per quest. Loading grows each requirement and reward to the quest's current
 * step and keeps the result in questDataCollection. The methods that change progress or step write
 * only to Prefs, so the loaded list shows their effect after the next LoadQuestData.
 */
#include "game/shell/QuestDataController.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/XmlCatalog.h"

namespace game {
namespace {
using Q = QuestDataController;

const XmlMap<Q::QuestDataCollection>& Map() {
    // The nested maps come first because the quest map takes them as arguments, and the collection
    // map takes the quest map in turn.
    static const XmlMap<Q::QuestDataCollection> map = [] {
        XmlMap<Q::RequireValue> require;
        require.Field("Value", &Q::RequireValue::Value)
            .Field("PercentIncreasePerStep", &Q::RequireValue::PercentIncreasePerStep);
        XmlMap<Q::Reward> reward;
        reward.Field("Star", &Q::Reward::Star)
            .Field("Gem", &Q::Reward::Gem)
            .Field("PercentIncreasePerStep", &Q::Reward::PercentIncreasePerStep);
        XmlMap<Q::QuestData> quest;
        quest.Field("QuestID", &Q::QuestData::QuestID)
            .Field("QuestName", &Q::QuestData::QuestName)
            .Record("RequireValue", &Q::QuestData::RequireValue, require)
            .Record("Reward", &Q::QuestData::Reward, reward)
            .Field("CurrentProgressValue", &Q::QuestData::CurrentProgressValue)
            .Field("CurrentStep", &Q::QuestData::CurrentStep);
        XmlMap<Q::QuestDataCollection> collection;
        collection.List("Quests", "Quest", &Q::QuestDataCollection::ListQuestData, quest);
        return collection;
    }();
    return map;
}
constexpr const char* kRoot = "QuestDataCollection";
}  // namespace

QuestDataController::QuestDataCollection QuestDataController::ReadCatalog(std::string_view text,
                                                                          const std::string& file) {
    return game::ReadCatalog(text, file, kRoot, Map());
}

std::string QuestDataController::WriteCatalog(const QuestDataCollection& collection) {
    return game::WriteCatalog(collection, kRoot, Map());
}

// Grows the numbers from the file record, so step 0 keeps them and a requirement of 10 at 25
// percent becomes 12.5 at step 1, cut to 12. The input must be an ungrown record: passing a result
// back in would apply the growth twice.
QuestDataController::QuestData QuestDataController::AtStep(const QuestData& fileRecord, int progress, int step) {
    QuestData q = fileRecord;
    q.RequireValue.Value = Master::TruncateToInt(Master::IncreaseValues(
        static_cast<float>(fileRecord.RequireValue.Value), step, fileRecord.RequireValue.PercentIncreasePerStep));
    q.Reward.Star = Master::TruncateToInt(Master::IncreaseValues(static_cast<float>(fileRecord.Reward.Star), step,
                                                                 fileRecord.Reward.PercentIncreasePerStep));
    q.Reward.Gem = Master::TruncateToInt(Master::IncreaseValues(static_cast<float>(fileRecord.Reward.Gem), step,
                                                                fileRecord.Reward.PercentIncreasePerStep));
    q.CurrentStep = step;
    q.CurrentProgressValue = progress;
    return q;
}

void QuestDataController::LoadQuestData() {
    // Works on a fresh local copy, so the growth starts from the file's values each time and the
    // old list stays in place until the new one is complete.
    QuestDataCollection loaded =
        xml::LoadRequired(kResourcePath, [](const std::string& text) { return ReadCatalog(text, kResourcePath); });
    // Progress and step from Prefs replace whatever the file holds for them; a quest with nothing
    // stored gets 0 for both.
    for (QuestData& q : loaded.ListQuestData)
        q = AtStep(q, GetCurrentProgressValue(q.QuestID), GetCurrentStep(q.QuestID));
    questDataCollection = std::move(loaded);
}

std::optional<QuestDataController::QuestData> QuestDataController::GetQuestDataByID(const std::string& questID) const {
    for (const QuestData& q : questDataCollection.ListQuestData)
        if (q.QuestID == questID) return q;
    return std::nullopt;
}

void QuestDataController::IncreaseProgressValue(const std::string& questID, int value,
                                                bool isAllowLargerThanRequireValue) {
    // The cap is tested before adding, so one call may overshoot: with a requirement of 10 and
    // progress 9, adding 5 stores 14, and later capped calls change nothing. The requirement is
    // the one from the last load, while the progress is read live. An unknown quest ID is ignored
    // here, but with the flag set it is written without a check.
    if (!isAllowLargerThanRequireValue) {
        auto quest = GetQuestDataByID(questID);
        if (!quest) return;
        if (GetCurrentProgressValue(questID) >= quest->RequireValue.Value) return;
    }
    AddProgress(questID, value);
}

void QuestDataController::AddProgress(const std::string& questID, int value) {
    // A value of zero or less still counts as one, so this cannot lower the progress;
    // SetProgressValue can.
    engine::Prefs::SetInt(ProgressKey(questID), GetCurrentProgressValue(questID) + std::max(value, 1));
    engine::Prefs::Save();
}

void QuestDataController::SetProgressValue(const std::string& questID, int value) {
    engine::Prefs::SetInt(ProgressKey(questID), value);
    engine::Prefs::Save();
}

// Leaves the stored progress as it is; a caller that wants the next step to begin at zero must set
// that itself.
void QuestDataController::IncreaseStep(const std::string& questID) {
    engine::Prefs::SetInt(StepKey(questID), GetCurrentStep(questID) + 1);
    engine::Prefs::Save();
}

void QuestDataController::SetStep(const std::string& questID, int value) {
    engine::Prefs::SetInt(StepKey(questID), value);
    engine::Prefs::Save();
}

int QuestDataController::GetCurrentProgressValue(const std::string& questID) {
    return engine::Prefs::GetInt(ProgressKey(questID), 0);
}

int QuestDataController::GetCurrentStep(const std::string& questID) {
    return engine::Prefs::GetInt(StepKey(questID), 0);
}

bool QuestDataController::isHaveQuestComplete() {
    // Reloads first, so that progress and steps stored since the last load count. This replaces
    // the whole list, so references into the old one must not be kept across the call.
    LoadQuestData();
    // Reaching the requirement exactly is enough, and a requirement of 0 is met with no progress
    // at all.
    for (const QuestData& q : questDataCollection.ListQuestData)
        if (q.CurrentProgressValue >= q.RequireValue.Value) return true;
    return false;
}

// Writes the records as they are passed in; those taken from questDataCollection carry the grown
// numbers and the player's progress, not the values of the file.
void QuestDataController::Save(const QuestDataCollection& collection) const {
    const std::string path =
        (engine::Application::persistentDataPath() / "Resources/Data/Quests/QuestData.xml").string();
    xml::WriteTextFile(path, WriteCatalog(collection));
    engine::Log::Info("Saved XML to " + path);
}

void QuestDataController::Awake() {
    // The result is ignored, so an instance that does not get the slot stays alive and loads its
    // own list.
    Master::TakeSlotIfEmpty(Master::QuestData, this);
    LoadQuestData();
}

void QuestDataController::Start() {
    // The progress of this quest is the star total itself, so it is overwritten at each start
    // instead of added to. Awake has already loaded the list by then, which therefore shows the
    // new total only after the next load.
    SetProgressValue("06", LevelDataController::TotalStarsUpTo(LevelDataController::LastLevelNow()));
}

}  // namespace game
