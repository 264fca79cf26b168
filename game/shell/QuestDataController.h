#pragma once
// The quest catalogue and the player's quest progress.
//
// A quest counts something the player does and is claimed in steps; each step's requirement and
// reward grow from the catalogue's step-0 values by the quest's percentages. The running count
// is never reset by a claim: it is measured against the next, higher requirement.
//
// Preference keys (int, default 0): "CurrentProgressValueQuest_" + id (running count) and
// "CurrentStepQuest_" + id (steps claimed). Every write is flushed at once.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace game {

class QuestDataController : public engine::Component {
public:
    struct RequireValue {
        int Value = 0;                     // requirement (of the current step after a load)
        float PercentIncreasePerStep = 0;  // growth per step, percent
    };
    struct Reward {
        int Star = 0;
        int Gem = 0;
        float PercentIncreasePerStep = 0;  // growth per step, percent, for both
    };
    struct QuestData {
        std::string QuestID;
        std::string QuestName;
        QuestDataController::RequireValue RequireValue;
        QuestDataController::Reward Reward;
        int CurrentProgressValue = 0;
        int CurrentStep = 0;
    };
    struct QuestDataCollection {
        std::vector<QuestData> ListQuestData;
    };

    static constexpr const char* kResourcePath = "Data/Quests/QuestData";

    QuestDataCollection questDataCollection;

    // Reads the catalogue again and fills every quest from the preference store.
    void LoadQuestData();
    std::optional<QuestData> GetQuestDataByID(const std::string& questID) const;

    // Adds max(value, 1) to the stored count. Without the allowance nothing changes once the
    // count has reached the loaded requirement (or when the quest is unknown).
    void IncreaseProgressValue(const std::string& questID, int value, bool isAllowLargerThanRequireValue);
    // The allowed form on its own: any id, only its preference key is written.
    static void AddProgress(const std::string& questID, int value);
    static void SetProgressValue(const std::string& questID, int value);
    static void IncreaseStep(const std::string& questID);
    static void SetStep(const std::string& questID, int value);
    static int GetCurrentProgressValue(const std::string& questID);
    static int GetCurrentStep(const std::string& questID);

    // True when at least one quest can be claimed; reloads first.
    bool isHaveQuestComplete();

    // Writes `collection` to the data folder's "Resources/Data/Quests/QuestData.xml".
    void Save(const QuestDataCollection& collection) const;

    // A quest as it reads at a step: requirement and rewards grown `step` times, truncated.
    static QuestData AtStep(const QuestData& fileRecord, int progress, int step);

    static QuestDataCollection ReadCatalog(std::string_view text, const std::string& file);
    static std::string WriteCatalog(const QuestDataCollection& collection);

    static std::string ProgressKey(const std::string& questID) { return "CurrentProgressValueQuest_" + questID; }
    static std::string StepKey(const std::string& questID) { return "CurrentStepQuest_" + questID; }

    void Awake() override;
    void Start() override;
};

}  // namespace game
