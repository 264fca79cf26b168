/*
 * Builds the enemy information dialog in code and fills it with one enemy's name, ability, stat
 * bars and card picture. The builder at the end creates the widgets and lists them by name;
 * OnInitCompos collects them under the same names, and OnAfterInitCompos attaches the close
 * button. Each opening copies the request, may stop game time, looks up the enemy record and
 * refreshes the widgets, after which the picture arrives asynchronously. OnClose runs the stored
 * closing step, which starts game time again if the opening stopped it.
 */
#include "game/menus/UIEnemyInfoDialogPanel.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "framework/ui/QezResManager.h"
#include "framework/ui/QezUIManager.h"
#include "game/menus/MenuLayout.h"
#include "game/shell/Master.h"
#include "game/shell/Nodes.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vec2;
using StatsType = EnemyDataController::StatsType;
using namespace game::menus;

// The names must match the keys of compItemList in MakeEnemyInfoPanel. The later code tests each
// reference before using it, so a widget that was not found is simply not filled.
void UIEnemyInfoDialogPanelBase::OnInitCompos() {
    R_Card_Image = GetCompRef<ui::Texture>("R_Card_Image");
    R_Name_Text = GetCompRef<ui::Label>("R_Name_Text");
    R_Close_Button = GetCompRef<ui::Button>("R_Close_Button");
    R_Health_QezHFillBar = GetCompRef<framework::QezHFillBar>("R_Health_QezHFillBar");
    R_Damage_QezHFillBar = GetCompRef<framework::QezHFillBar>("R_Damage_QezHFillBar");
    R_MoveSpeed_QezHFillBar = GetCompRef<framework::QezHFillBar>("R_MoveSpeed_QezHFillBar");
    R_AttackSpeed_QezHFillBar = GetCompRef<framework::QezHFillBar>("R_AttackSpeed_QezHFillBar");
    R_Ability_Text = GetCompRef<ui::Label>("R_Ability_Text");
}

void UIEnemyInfoDialogPanel::OnAfterInitCompos() {
    if (!R_Close_Button) return;
    auto self = engine::Ref<UIEnemyInfoDialogPanel>::From(this);
    R_Close_Button->AddOnClick([self] {
        if (!self) return;
        // The fade of CloseSelf waits in game time, which stands still while the panel pauses
        // the game: then the panel closes at once.
        if (engine::Time::timeScale() > 0) self->CloseSelf();
        else if (auto* m = framework::QezUIManager::Inst()) m->CloseUI(self.get());
    });
}

void UIEnemyInfoDialogPanel::OnOpen() {
    uiData.reset();
    // uiData is a copy of the shared const request, so changing the callback below does not touch
    // the caller's data. Data of another type fails the cast and leaves uiData empty.
    if (auto d = std::dynamic_pointer_cast<const UIEnemyInfoDialogPanelData>(GetData())) uiData = *d;
    if (uiData && uiData->isOpenInGamePlay) {
        // Opened during play, the dialog freezes the game and replaces any callback in the request
        // with one that sets the scale back to 1. The World test skips this when no world is left
        // to resume.
        engine::Time::SetTimeScale(0);
        uiData->onCloseComplete = [] {
            if (engine::World::Current()) engine::Time::SetTimeScale(1);
        };
    }
    enemyData.reset();
    if (uiData && Master::IsLive(Master::EnemyData)) enemyData = Master::EnemyData->GetEnemyDataByID(uiData->enemyID);
    // A missing record is logged, and the refresh still runs so that the previous enemy's text and
    // bars are cleared.
    if (!enemyData)
        engine::Log::Error("UIEnemyInfoDialogPanel: no enemy record for id \"" +
                           (uiData ? uiData->enemyID : std::string()) + "\"");
    OnRefreshUI();
}

void UIEnemyInfoDialogPanel::OnRefreshUI() {
    const std::string id = uiData ? uiData->enemyID : std::string();
    if (R_Name_Text) R_Name_Text->text = enemyData ? enemyData->EnemyName : std::string();
    if (R_Ability_Text) R_Ability_Text->text = enemyData ? enemyData->Ability : std::string();
    const std::pair<framework::QezHFillBar*, StatsType> bars[] = {
        {R_Health_QezHFillBar.get(), StatsType::Health},
        {R_Damage_QezHFillBar.get(), StatsType::Damage},
        {R_MoveSpeed_QezHFillBar.get(), StatsType::MoveSpeed},
        {R_AttackSpeed_QezHFillBar.get(), StatsType::AttackSpeed},
    };
    for (auto [bar, stat] : bars) {
        if (!bar) continue;
        float share = 0;
        if (enemyData && Master::IsLive(Master::EnemyData)) {
            // CalcPercentStatsValue yields a percentage while the bar takes a share: 75 becomes
            // 0.75. Without a record the share stays 0 and the bar is emptied.
            share = Master::EnemyData->CalcPercentStatsValue(stat, EnemyDataController::StatOf(*enemyData, stat)) / 100;
        }
        bar->SetValue(share);
    }
    if (R_Card_Image) R_Card_Image->color.a = 0;  // until this enemy's picture has arrived
    if (!enemyData) return;
    // Loading can finish later, so the callback carries its own copy of the id. For an enemy "03"
    // the path is Textures/Characters/Enemies/Enemy_03/Card.
    auto self = engine::Ref<UIEnemyInfoDialogPanel>::From(this);
    framework::QezResManager::Inst()->LoadAssetAsync(
        "Textures/Characters/Enemies/Enemy_" + id + "/Card", framework::AssetType::Sprite,
        [self, id](const framework::QezAssetPtr& asset) {
            // A picture that arrives after the panel has moved on to another enemy is dropped.
            if (!self || !asset || !self->uiData || self->uiData->enemyID != id) return;
            if (ui::Texture* card = self->R_Card_Image.get()) {
                card->SetMainTexture(asset->path);
                card->color.a = 1;
            }
        });
}

void UIEnemyInfoDialogPanel::OnClose() {
    if (!uiData || !uiData->onCloseComplete) return;
    // The step is moved out and the member cleared before the call, so a second OnClose, even one
    // triggered by the step itself, does not run it again. The explicit nullptr is needed because
    // a moved-from std::function has an unspecified value.
    auto step = std::move(uiData->onCloseComplete);
    uiData->onCloseComplete = nullptr;
    step();
}

// ------------------------------------------------------------------ template

namespace {

constexpr float kBoardW = 900, kBoardH = 540;

// One stat row: its icon and caption, the bar's frame, and the QezHFillBar whose track (the
// background) is inset in the frame and whose fill grows from the track's left edge.
GameObject* StatRow(GameObject* parent, const char* stat, const char* caption, const char* fill, float y) {
    GameObject* row = Node(std::string("Row") + stat, parent, ui::kUILayer, {0, y});
    AddSprite(Node("Icon", row, ui::kUILayer, {-212, 0}), std::string("Textures/UI/Battle/Stat_") + stat, 52, 52, 4);
    LabelAt(row, "Caption", caption, {-148, 1}, 26, kInk, 4, false, true);
    // Forms the name that the panel looks up: stat "Health" gives "R_Health_QezHFillBar". The same
    // text also names the row and picks its icon, so it must fit all three.
    GameObject* bar = Node(std::string("R_") + stat + "_QezHFillBar", row, ui::kUILayer, {66, 0});
    AddSprite(Node("Frame", bar, ui::kUILayer), art::kBarBack, 300, 34, 3);
    GameObject* track = Node("Background", bar, ui::kUILayer);
    auto* trackRect = track->AddComponent<ui::RectTransform>();
    trackRect->SetSizeDelta({288, 24});
    GameObject* fillGo = Node("Fill", track, ui::kUILayer);
    AddSprite(fillGo, fill, 0, 24, 4);
    auto* fillRect = fillGo->AddComponent<ui::RectTransform>();
    // Anchors and pivot on the left edge at half height keep that edge in place when the width
    // changes, so the fill grows to the right from width 0.
    fillRect->anchorMin = {0, 0.5f};
    fillRect->anchorMax = {0, 0.5f};
    fillRect->pivot = {0, 0.5f};
    fillRect->SetSizeDelta({0, 24});
    fillRect->SetAnchoredPosition({0, 0});
    auto* hbar = bar->AddComponent<framework::QezHFillBar>();
    hbar->mBackground = engine::Ref<ui::RectTransform>::From(trackRect);
    hbar->mFill = engine::Ref<ui::RectTransform>::From(fillRect);
    // The bar is returned and not the row, because the panel's item list needs the object that
    // carries QezHFillBar.
    return bar;
}

GameObject* MakeEnemyInfoPanel() {
    GameObject* root = Node("UIEnemyInfoDialogPanel", nullptr, ui::kUILayer, {}, false);
    root->AddComponent<ui::Canvas>();
    auto* group = root->AddComponent<ui::CanvasGroup>();

    // The veil over the screen below takes every touch that misses the board.
    GameObject* veil = Node("Veil", root, ui::kUILayer);
    AddSprite(veil, "", 0, 0, 0)->color = {0.05f, 0.03f, 0.10f, 0.62f};
    Stretch(veil, 4);
    veil->AddComponent<ui::Collider>();

    GameObject* content = Node("Content", root, ui::kUILayer);
    auto* contentRect = Stretch(content);

    GameObject* board = Node("Board", content, ui::kUILayer, {0, -8});
    AddSprite(board, kDialogFrameSprite, kBoardW, kBoardH, 1);
    board->AddComponent<ui::Collider>()->SetBox({0, 0}, {kBoardW, kBoardH});
    GameObject* name = Node("R_Name_Text", board, ui::kUILayer, {0, kBoardH / 2 - kDialogTitleBandCentre});
    AddLabel(name, "", 42, kCream, 6, true, true);
    // The centre is at (424, 248); at 88 by 88 units the button reaches 18 beyond the board's
    // right edge and 22 beyond its top.
    GameObject* close = Node("R_Close_Button", board, ui::kUILayer, {kBoardW / 2 - 26, kBoardH / 2 - 22});
    AddSprite(close, kDialogCloseSprite, 88, 88, 8);
    MakeButton(close, 88, 88, nullptr);

    // The card on the left, in its frame on a soft glow.
    GameObject* cardSide = Node("CardSide", board, ui::kUILayer, {-250, -48});
    AddSprite(Node("Glow", cardSide, ui::kUILayer), "Textures/UI/Common/Glow", 330, 330, 2)->color = {1, 0.95f, 0.8f,
                                                                                                      0.55f};
    AddSprite(Node("CardFrame", cardSide, ui::kUILayer), art::kCardFrame, 252, 336, 3);
    GameObject* card = Node("R_Card_Image", cardSide, ui::kUILayer);
    AddTexture(card, "", 224, 300, 4)->color = {1, 1, 1, 0};  // shown once its picture has loaded

    // The stats and the ability on the right.
    GameObject* stats = Node("Stats", board, ui::kUILayer, {150, 0});
    // This column spans -100 to 400 in board units and the card frame ends at -124, so 24 units
    // stay between them.
    AddSprite(Node("Inset", stats, ui::kUILayer, {0, 6}), art::kInset, 500, 232, 2);
    // Rows sit 54 apart, from 84 down to -78. With 52-unit icons they reach from 110 to -104,
    // inside the inset, which spans 122 to -110.
    GameObject* health = StatRow(stats, "Health", "生命", "Textures/UI/Common/Bar_Fill_Green", 84);
    GameObject* damage = StatRow(stats, "Damage", "伤害", "Textures/UI/Common/Bar_Fill_Red", 30);
    GameObject* move = StatRow(stats, "MoveSpeed", "移速", "Textures/UI/Common/Bar_Fill_Blue", -24);
    GameObject* attack = StatRow(stats, "AttackSpeed", "攻速", "Textures/UI/Common/Bar_Fill_Orange", -78);
    AddSprite(Node("AbilityBack", stats, ui::kUILayer, {0, -174}), art::kInset, 500, 104, 2);
    ui::Label* ability = LabelAt(stats, "R_Ability_Text", "", {0, -174}, 24, kInk, 4);
    ability->overflow = ui::Label::Overflow::Wrap;
    ability->width = 464;

    auto* panel = root->AddComponent<UIEnemyInfoDialogPanel>();
    panel->transGroup = engine::Ref<ui::CanvasGroup>::From(group);
    panel->contentRoot = engine::Ref<ui::RectTransform>::From(contentRect);
    panel->compItemList = {
        {"R_Card_Image", card->ref()},
        {"R_Name_Text", name->ref()},
        {"R_Close_Button", close->ref()},
        {"R_Health_QezHFillBar", health->ref()},
        {"R_Damage_QezHFillBar", damage->ref()},
        {"R_MoveSpeed_QezHFillBar", move->ref()},
        {"R_AttackSpeed_QezHFillBar", attack->ref()},
        {"R_Ability_Text", Master::ChildRef(stats, "R_Ability_Text")},
    };
    // Activated last, so that the panel's references and item list are in place before the object
    // goes live.
    root->SetActive(true);
    return root;
}

}  // namespace

void RegisterEnemyInfoPanelTemplate() {
    // What is registered is the builder function, not a finished panel object.
    engine::Resources::RegisterTemplate(kEnemyInfoPanelTemplate, MakeEnemyInfoPanel);
}

}  // namespace game
