#pragma once
// The result dialog ("LevelCompleteDialog"). Opening it stops the game clock, decides victory or
// defeat from the battle's counters as they are now, grades a victory with one to three stars,
// pays and saves the rewards and the progress at once (before anything is shown), then presents
// the stars and the amounts in real time and finally slides in the menu, next and replay
// buttons, which do nothing until they have arrived.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/shell/DialogController.h"

namespace engine::ui {
class Texture;
class Label;
class Grid;
}  // namespace engine::ui

namespace game {

class LevelCompleteDialog : public DialogController {
public:
    void AssignObjects() override;
    void OnOpen(const std::vector<std::string>& agruments = {},
                std::function<void()> onCloseComplete = nullptr) override;
    void OnShowComplete() override;

    void MenuButton_OnClick();
    void NextButton_OnClick();
    void ReplayButton_OnClick();

    // What a player sees (tests read these).
    bool victory() const { return isVictory; }
    int starCount() const { return star; }
    int gemReward() const { return gemRewardValue; }
    int starReward() const { return starRewardValue; }
    bool canClick() const { return isCanClick; }

private:
    engine::Routine PresentStars();
    void ShowStar(int index);
    void ShowAllButtons();
    void AfterRewards();

    engine::Ref<engine::ui::Texture> completeStatusTexture;
    std::array<engine::Ref<engine::GameObject>, 3> stars;
    engine::Ref<engine::ui::Label> starRewardLabel, gemRewardLabel;
    engine::Ref<engine::GameObject> allButtons;
    engine::Ref<engine::ui::Grid> buttonsGrid;
    engine::Ref<engine::GameObject> nextButton;
    bool isVictory = true;
    bool isPlayedThisLevel = false;
    bool isCanClick = false;
    int star = 1;
    int gemRewardValue = 0;
    int starRewardValue = 0;
};

}  // namespace game
