#include "game/battle/BattleScreen.h"

#include <string>

#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/ui/UI.h"
#include "game/battle/HudWidgets.h"
#include "game/shell/Nodes.h"

namespace game {

namespace {
using engine::GameObject;
using engine::Vec3;
namespace ui = engine::ui;

using battle::UiImage;
ui::Label* Text(GameObject* go, const std::string& text, float size, int depth,
                ui::TextAlign align = ui::TextAlign::Center) {
    return battle::UiText(go, text, size, depth, align);
}

GameObject* MakeLevelTitle() {
    GameObject* title = Node("LevelTitle", nullptr, ui::kUILayer);
    UiImage(Node("Ribbon", title, ui::kUILayer), "Textures/UI/Common/Title_Ribbon", 420, 110, 40);
    Text(Node("Label", title, ui::kUILayer, {0, 8, 0}), "", 46, 41);
    return title;
}

// Keeps `go` at `position` from the point `anchor` (0..1 across the screen) of its parent.
void Anchor(GameObject* go, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size = {1, 1}) {
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
}
}  // namespace

void BuildBattleScreen(GameObject* uiRoot) {
    // The HUD covers the whole screen; its parts keep to the screen's edges at 4:3 to 21:9.
    GameObject* hud = Node("HUD", uiRoot, ui::kUILayer);
    auto* panel = hud->AddComponent<ui::Panel>();
    panel->depth = 1;
    auto* full = hud->AddComponent<ui::RectTransform>();
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    full->offsetMin = full->offsetMax = {0, 0};

    GameObject* gold = Node("Gold", hud, ui::kUILayer);
    Anchor(gold, {0.5f, 1}, {262, -42});
    UiImage(Node("Plate", gold, ui::kUILayer), "Textures/UI/Common/Counter", 170, 56, 1);
    UiImage(Node("Coin", gold, ui::kUILayer, {-62, 2, 0}), "Textures/UI/Common/Icon_Coin", 54, 54, 2);
    Text(Node("TotalGoldValue", gold, ui::kUILayer, {14, 2, 0}), "0", 34, 3);

    GameObject* bottom = Node("Bottom", hud, ui::kUILayer);
    Anchor(bottom, {0.5f, 0}, {0, 32});
    Text(Node("LevelIndexLabel", bottom, ui::kUILayer, {-470, 0, 0}), "", 32, 3);
    GameObject* meter = Node("Waves", bottom, ui::kUILayer);
    UiImage(Node("Back", meter, ui::kUILayer), "Textures/UI/Common/Bar_Back", 350, 34, 1);
    auto* fill =
        UiImage(Node("ZombieProgressSlider", meter, ui::kUILayer), "Textures/UI/Common/Bar_Fill_Red", 340, 26, 2);
    fill->fillDirection = ui::FillDirection::Horizontal;
    fill->invert = true;  // the enemies come from the right
    fill->SetFillAmount(0);
    UiImage(Node("Flag", meter, ui::kUILayer, {-190, 14, 0}), "Textures/Battle/Flag", 44, 44, 3);
    UiImage(Node("ZombieIcon", meter, ui::kUILayer, {165, 0, 0}), "Textures/Battle/WaveIcon", 46, 46, 4);
    GameObject* lost = Node("Lost", bottom, ui::kUILayer, {540, 0, 0});
    UiImage(Node("Heart", lost, ui::kUILayer, {-46, 0, 0}), "Textures/UI/Common/Icon_Heart", 44, 44, 2);
    GameObject* unitsDead = Node("UnitsDeadValue", lost, ui::kUILayer, {14, 0, 0});
    Text(unitsDead, "0/0", 32, 3);
    // The flash of a lost unit: red and larger, back and forth (switched on by the battle screen).
    auto* flashColour = unitsDead->AddComponent<engine::TweenColor>();
    flashColour->to = {1, 0.3f, 0.25f, 1};
    flashColour->style = engine::TweenComponent::Style::PingPong;
    flashColour->duration = 0.25f;
    auto* flashScale = unitsDead->AddComponent<engine::TweenScale>();
    flashScale->to = {1.3f, 1.3f, 1};
    flashScale->style = engine::TweenComponent::Style::PingPong;
    flashScale->duration = 0.25f;

    // The new-enemy notice: the enemy's card on a plate in the strip below the last lane, between
    // the wave meter and the lost-units counter, where it hides no lane at any screen ratio.
    GameObject* notice = Node("NewEnemy", bottom, ui::kUILayer, {258, -10, 0});
    UiImage(notice, "Textures/Characters/Enemies/Card_Lock_10", 32, 42, 5);
    // The button art at half size: its rounded ends and bevel keep their shape on a plate this low.
    GameObject* plate = Node("Plate", notice, ui::kUILayer, {70, 0, 0});
    plate->transform()->SetLocalScale({0.5f, 0.5f, 1});
    battle::UiSprite(plate, "Textures/UI/Common/Button_Orange", 380, 86, 4);
    Text(Node("Label", notice, ui::kUILayer, {84, 1, 0}), "新敌人!", 24, 6);
    notice->AddComponent<ui::Collider>()->SetBox({70, 0}, {190, 42});
    notice->AddComponent<ui::Button>();

    // The pause button keeps to the screen's bottom-left corner.
    GameObject* pause = Node("PauseButton", hud, ui::kUILayer);
    UiImage(pause, "Textures/UI/Common/Button_Pause", 84, 84, 6);
    pause->AddComponent<ui::Collider>()->FitToWidget();
    pause->AddComponent<ui::Button>();
    Anchor(pause, {0, 0}, {56, 50}, {84, 84});
}

void RegisterBattleScreenTemplates() { engine::Resources::RegisterTemplate("Prefabs/UI/LevelTitle", MakeLevelTitle); }

}  // namespace game
