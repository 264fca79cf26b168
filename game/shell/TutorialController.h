#pragma once
// The tutorial service (Master::Tutorial). This game has no tutorials: no tutorial ever starts,
// every check answers that there is nothing to do, and the state keeps its initial values, so
// callers always take their no-tutorial path.
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "game/shell/Master.h"

namespace game {

class TutorialController : public engine::Component {
public:
    struct TutorialsIndex {
        static constexpr int BuildUnitInGameplay = 0;
        static constexpr int ReloadUnit = 1;
        static constexpr int UnitAllowedDead = 2;
        static constexpr int UpgradeUnitInGameplay = 3;
        static constexpr int UpgradeStatsOfUnit = 4;
        static constexpr int GetFreeReward = 5;
        static constexpr int ViewZombieInfo = 6;
        static constexpr int ReturnToMenu = 7;
    };

    Prefab pf_tutorialRoot;
    engine::Ref<engine::GameObject> tutorialRoot;
    std::vector<engine::Ref<engine::GameObject>> listTutorialsGO;
    engine::Ref<engine::GameObject> currentTutorialGO;
    int currentTutorialIndex = -1;
    std::vector<engine::Ref<engine::GameObject>> steps;
    engine::Ref<engine::GameObject> currentStepGO;
    int currentStepIndex = 0;
    bool isDoingTutorial = false;

    // The checks the game consults are virtual, so that a stand-in can watch them being asked.
    virtual bool CheckAndStartTutorial(int tutorialIndex);
    virtual bool CheckAndStartTutorial(int tutorialIndex, engine::Vec3 arrowPosition, bool isAutoFinish = false,
                                       float timeAutoFinish = -1);
    virtual bool CheckAndContinueNextStepTutorial(int tutorialIndex, int stepIndex = -1);
    virtual bool CheckAndFinishTutorial(int tutorialIndex = -1);
    bool IsTutorialDone(int tutorialIndex);
    void StartTutorial(int tutorialIndex);
    void GoToNextStep(int stepIndex = -1);
    void GoToPreviousStep(int stepIndex = -1);
    void SetListTutorials();
    void SetVisibleTutorial(bool isVisble, int tutorialIndex = -1);
    void SetActiveStep(int stepIndex);
    void MoveArrowTutBuildUnitStep3();
    void AssignObjects();

    void Awake() override;
};

}  // namespace game
