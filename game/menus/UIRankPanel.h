#pragma once
// The leaderboard of the menu: a canvas over the menu with a battle tab and a money tab, each a
// recycling list of the agent's 100 players, and the player's own rank. Every showing generates
// new lists (after 0.2 s of "loading"); while it is shown the menu underneath takes no touches.
#include "engine/Object.h"
#include "engine/Ref.h"
#include "framework/ui/DynamicScrollView.h"
#include "game/menus/NetDataAgent.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Label;
}  // namespace engine::ui

namespace game {

class RankCell : public framework::DynamicScrollViewCell {
public:
    engine::Ref<engine::ui::Label> RankText, NameText, TotalValueText, LevelCountText, NumOfGemText, NumOfStarText;
    void SetData(int rank, const RankPlayer& rankPlayer);
};

class UIRankPanel : public engine::Component {
public:
    engine::Ref<engine::ui::Button> BackBtn, BattleBtn, MoneyBtn;
    engine::Ref<engine::GameObject> BattleBtnSelect, MoneyBtnSelect;
    engine::Ref<engine::ui::Label> MyRankText;
    engine::Ref<framework::DynamicScrollView> DScrollView, DMoneyScrllView;
    engine::Ref<engine::GameObject> Loading, NoData;
    // The menu's touch switch: a canvas group on the menu's UI root, whose touches are off while
    // the leaderboard is shown (the menu keeps drawing underneath).
    engine::Ref<engine::ui::CanvasGroup> uiCamera;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetShowBattleList();
    void SetShowMoneyList();
    void RefreshRankList();
    void OnBttleFill(int index, engine::GameObject* cell);
    void OnMoneyFill(int index, engine::GameObject* cell);

private:
    engine::Routine Open();
};

// Builds the leaderboard's canvas (hidden) over the menu root `menuRoot`, and its cell template
// "Prefabs/UI/Rank/RankCell".
engine::GameObject* BuildRankPanel(engine::GameObject* menuRoot);

}  // namespace game
