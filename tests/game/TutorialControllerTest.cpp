/*
 * Checks that the tutorial hooks are present but do nothing: requests to start, continue or finish
 * are answered with false, the tutorials count as done, and the public state keeps its starting
 * values. The first test calls the hooks on bare components, the second builds the game's first
 * scene and follows the controller through a scene load. Both reach it through the shared slot
 * Master::Tutorial, which keeps the controller that took it first.
 */
#include "game/Scenes.h"
#include "game/shell/TutorialController.h"

#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "game/shell/Scenes.h"

namespace {

using game::Master;
using game::TutorialController;

TEST(TutorialControllerTest, NothingEverStartsAndNoStateChanges) {
    engine::testing::TestWorld tw;
    auto* tut = engine::GameObject::Create("Tutorial")->AddComponent<TutorialController>();
    EXPECT_EQ(Master::Tutorial.get(), tut);
    auto* later = engine::GameObject::Create("Tutorial2")->AddComponent<TutorialController>();
    EXPECT_EQ(Master::Tutorial.get(), tut) << "the slot keeps the older one";
    EXPECT_TRUE(later->isActiveAndEnabled());

    // The ids reach past both ends of the named range of 0 to 7, so unknown ids must get the same
    // answers as known ones.
    for (int id : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 99}) {
        EXPECT_FALSE(tut->CheckAndStartTutorial(id)) << id;
        EXPECT_FALSE(tut->CheckAndStartTutorial(id, {1, 2, 0}, true, 3)) << id;
        EXPECT_FALSE(tut->CheckAndContinueNextStepTutorial(id)) << id;
        EXPECT_FALSE(tut->CheckAndContinueNextStepTutorial(id, 2)) << id;
        EXPECT_FALSE(tut->CheckAndFinishTutorial(id)) << id;
        EXPECT_TRUE(tut->IsTutorialDone(id)) << id;
        tut->StartTutorial(id);
        tut->SetVisibleTutorial(true, id);
        tut->SetActiveStep(id);
        tut->GoToNextStep(id);
        tut->GoToPreviousStep(id);
    }
    EXPECT_FALSE(tut->CheckAndFinishTutorial());
    tut->SetListTutorials();
    tut->MoveArrowTutBuildUnitStep3();
    tut->AssignObjects();
    tw.Step(3);

    EXPECT_FALSE(tut->isDoingTutorial);
    // The loop passed ids up to 99 to the setters, so -1 here and 0 below show that none of them
    // was stored, even after three more frames.
    EXPECT_EQ(tut->currentTutorialIndex, -1);
    EXPECT_EQ(tut->currentStepIndex, 0);
    EXPECT_TRUE(tut->listTutorialsGO.empty());
    EXPECT_TRUE(tut->steps.empty());
    EXPECT_FALSE(tut->tutorialRoot);
    EXPECT_FALSE(tut->currentTutorialGO);
    EXPECT_FALSE(tut->currentStepGO);
    EXPECT_EQ(TutorialController::TutorialsIndex::BuildUnitInGameplay, 0);
    EXPECT_EQ(TutorialController::TutorialsIndex::ReturnToMenu, 7);
}

}  // namespace

namespace {

TEST(TutorialControllerTest, TheGameServicesCarryItIntoEveryScene) {
    engine::testing::TestWorld tw;
    game::RegisterScenes(tw.world());
    // This scene builds nothing, so a controller found after the load can only have been carried
    // over.
    tw.world().RegisterScene("Other", [] {});
    game::BuildFirstScene(tw.world());
    ASSERT_TRUE(Master::IsLive(Master::Tutorial)) << "set where the menus and the battle read it";
    TutorialController* tut = Master::Tutorial.get();
    engine::SceneManager::LoadScene("Other");
    tw.Step(2);
    EXPECT_EQ(tw.world().activeScene(), "Other");
    EXPECT_EQ(Master::Tutorial.get(), tut) << "the same hooks in the next scene";
    // A pointer to an object about to be destroyed would still compare equal above, so this makes
    // sure that the controller stays.
    EXPECT_FALSE(Master::Tutorial->destroyPending());
}

}  // namespace
