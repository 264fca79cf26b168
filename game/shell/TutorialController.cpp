/*
 * Answers tutorial requests with fixed results and empty actions: nothing here reads its arguments
 * or changes the object's state, so calls may come in any order.
 */
#include "game/shell/TutorialController.h"

namespace game {

void TutorialController::Awake() { Master::TakeSlotIfEmpty(Master::Tutorial, this); }

bool TutorialController::CheckAndStartTutorial(int) { return false; }
bool TutorialController::CheckAndStartTutorial(int, engine::Vec3, bool, float) { return false; }
bool TutorialController::CheckAndContinueNextStepTutorial(int, int) { return false; }
bool TutorialController::CheckAndFinishTutorial(int) { return false; }
// True for any index, while the other checks return false: a caller that asks whether a tutorial
// is behind the player gets a yes.
bool TutorialController::IsTutorialDone(int) { return true; }
void TutorialController::StartTutorial(int) {}
void TutorialController::GoToNextStep(int) {}
void TutorialController::GoToPreviousStep(int) {}
void TutorialController::SetListTutorials() {}
void TutorialController::SetVisibleTutorial(bool, int) {}
void TutorialController::SetActiveStep(int) {}
void TutorialController::MoveArrowTutBuildUnitStep3() {}
void TutorialController::AssignObjects() {}

}  // namespace game
