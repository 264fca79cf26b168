/*
 * Builds the menu scene in code and registers it with its templates. BuildMenuScene creates the
 * root, then the six panels, then the top bar, and then the UIControllerMenu that receives the
 * panels in index order. Because buttons exist before that controller, their handlers look it up
 * through Master::UIMenu when pressed; the home panel's own buttons hold a reference to
 * HomePanelController instead. Node names matter, since buttons, counters and labels are found
 * again by name.
 */
#include "game/menus/MenuScene.h"
#include "game/menus/UIRankPanel.h"
#include "game/shell/MoveObject.h"
#include "game/menus/ExchangeDialog.h"
#include "game/menus/FreeRewardController.h"
#include "game/menus/RewardDialogs.h"
#include "game/menus/ShopPanelController.h"

#include <algorithm>

#include "engine/Render.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UI.h"
#include "game/menus/HomePanelController.h"
#include "game/menus/LibraryPanelController.h"
#include "game/menus/MenuLayout.h"
#include "game/menus/MenuTemplates.h"
#include "game/menus/QuestPanelController.h"
#include "game/shell/Nodes.h"
#include "game/shell/ServiceDialogs.h"
#include "game/menus/SkillPanelController.h"
#include "game/menus/UIControllerMenu.h"
#include "game/menus/UnitPanelController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace {
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;
using namespace menus;

// Fifteen columns of three, the grid LevelSlotPosition computes. That function has no upper limit:
// the last column here is at x = -470 + 236 * 14 = 2834, and more slots would go on to the right,
// so the map picture has to be wide enough for them.
constexpr int kMapSlots = 45;
constexpr float kTitleBob = 6;  // design pixels the free-reward caption travels

// Calls the menu controller when it is live.
template <class F>
std::function<void()> OnMenu(F f) {
    // The controller is fetched at press time, not captured, because BuildMenuScene creates it
    // after the buttons. A press while there is none does nothing.
    return [f] {
        if (UIControllerMenu* menu = Master::UIMenu.get()) f(menu);
    };
}
std::function<void()> PanelButton(GameObject* button) {
    // The handler passes the button's own object on, so one controller method can serve the tabs
    // and the back button alike.
    auto ref = button->ref();
    return OnMenu([ref](UIControllerMenu* m) { m->OpenPanel_OnClick(ref.get()); });
}

// A light frame behind a panel's content.
void Frame(GameObject* parent, Vec2 at, Vec2 size, const char* sprite = art::kPanel) {
    // Depth -5 leaves room for the insets at -1 and the rows at 0 to be drawn over the frame.
    AddSprite(Node("Frame", parent, ui::kUILayer, at), sprite, size.x, size.y, -5);
}

// A round button that is one sprite (its glyph drawn in).
GameObject* RoundButton(GameObject* parent, const std::string& name, Vec2 at, const char* sprite, float size,
                        std::function<void()> onClick) {
    GameObject* go = Node(name, parent, ui::kUILayer, at);
    AddSprite(go, sprite, size, size, 0);
    // The pressable area is the full square of the sprite, corners included.
    MakeButton(go, size, size, std::move(onClick));
    return go;
}
// A round button with one of the menu's icons on it.
GameObject* IconButton(GameObject* parent, const std::string& name, Vec2 at, const std::string& icon, float size,
                       std::function<void()> onClick) {
    GameObject* go = RoundButton(parent, name, at, art::kButtonRound, size, std::move(onClick));
    // The icon takes 62% of the button, about 47 pixels on a button of 76, which leaves the round
    // rim visible.
    AddSprite(Node("Icon", go, ui::kUILayer), art::Icon(icon), size * 0.62f, size * 0.62f, 1);
    return go;
}

// ---- top bar ----

void Counter(GameObject* bar, const char* name, Vec2 at, float width, const char* icon, const char* label) {
    // The label goes on a child of the pill, so pill and value are found under separate names. Its
    // x of 12 shifts the number away from the icon at the left end, and depth 4 keeps it above
    // that icon's 3.
    LabelAt(CounterPill(bar, name, at, width, icon), label, "0", {12, 1}, 30, kCream, 4, true, true);
}

void BuildTopBar(GameObject* root) {
    // Spans the screen's top edge (a little past its sides); the back button and title keep to
    // its left end, the counters to its right end.
    GameObject* bar = Node("TopBar", root, ui::kUILayer, {0, 318});
    // Depth 20 lies above the depths 0 to 3 used by the home panel's parts, so the bar stays in
    // front of the map.
    AddPanel(bar, 20);
    AddSprite(bar, art::kTopBar, 1300, 92, 0);
    auto* fit = bar->AddComponent<ui::RectTransform>();
    // Anchored to the parent's top edge, the bar reaches from 88 below it to 4 above, which is the
    // sprite's height of 92. On a screen 1280 wide the 10 pixels at each side give the sprite's
    // width of 1300, and the centre lands at 360 - 42 = 318, the position given to the node.
    fit->anchorMin = {0, 1};
    fit->anchorMax = {1, 1};
    fit->offsetMin = {-10, -88};
    fit->offsetMax = {10, 4};
    GameObject* left = Node("Left", bar, ui::kUILayer);
    // On a screen 1280 wide the bar's left end is at -650, so Left lands at the centre and its
    // children can use plain design coordinates. On a wider screen they move out with the edge and
    // keep their distance to it. Right mirrors this.
    Pin(left, {0, 0.5f}, {650, 0});
    GameObject* right = Node("Right", bar, ui::kUILayer);
    Pin(right, {1, 0.5f}, {-650, 0});

    RoundButton(left, "BackButton", {-588, 0}, art::kButtonBack, 70, nullptr);
    auto* title = LabelAt(left, "TitleUpperBar", "", {-536, 2}, 36, kCream, 4, true, true);
    // With a left pivot, -536 is where the text starts, just past the back button's right side at
    // -588 + 35 = -553. A longer title grows to the right instead of over the button.
    title->pivot = ui::Pivot::Left;
    title->alignment = ui::TextAlign::Left;

    Counter(right, "Stars", {40, 0}, 170, art::kStar, "StarLabel");
    Counter(right, "Gems", {236, 0}, 170, art::kGem, "GemLabel");
    Counter(right, "Energy", {452, 0}, 200, art::kEnergy, "EnergyLabel");
    // Counter returns nothing, so the pill is found again by its name. The plus button and the
    // countdown become its children and move with it.
    GameObject* energy = Master::GetChildByName(bar, "Energy");
    RoundButton(energy, "PlusEnergyButton", {116, 0}, art::kButtonPlus, 54,
                OnMenu([](UIControllerMenu* m) { m->FillFullEnergyButton_OnClick(); }));
    GameObject* countdown = Node("TimeCountdownEnergy", energy, ui::kUILayer, {0, -42});
    // The backing sprite is a child at depth 1 because the countdown object itself carries the
    // label, at depth 2.
    AddSprite(Node("Back", countdown, ui::kUILayer), art::kPill, 96, 28, 1);
    AddLabel(countdown, "00:00", 20, kCream, 2, true, true);

    GameObject* exchange = IconButton(left, "ExchangeButton", {-390, 0}, "Exchange", 70,
                                      OnMenu([](UIControllerMenu* m) { m->ExchangeButton_OnClick(); }));
    exchange->SetActive(false);
    // The handler needs the button's own object, which exists only once RoundButton has returned.
    // That is why the button was made with a null handler and gets its real one here.
    GameObject* back = Master::GetChildByName(bar, "BackButton");
    back->GetComponent<ui::Button>()->AddOnClick(PanelButton(back));
}

// ---- panel 0: home and level map ----

GameObject* BuildHomePanel(GameObject* panels, engine::Rect screen) {
    GameObject* home = Node("HomePanel", panels, ui::kUILayer, {}, false);
    AddPanel(home, 1);
    Stretch(home);
    // Added ahead of the children because the button handlers below capture homeRef. They test it
    // on each press, so a press after the controller is gone does nothing.
    auto* controller = home->AddComponent<HomePanelController>();
    auto homeRef = engine::Ref<HomePanelController>::From(controller);

    // The map covers the screen: as tall as it is (scaled up on screens taller than the design),
    // and its view as wide.
    GameObject* map = Node("LevelSelect", home, ui::kUILayer);
    // The clip sits on the scaled object, so viewWidth and 720 are in the map's own units before
    // scaling. Changing the scale without the width would make the view miss the screen's sides.
    const auto [mapScale, viewWidth] = HomePanelController::FitFor(screen);
    map->transform()->SetLocalScale({mapScale, mapScale, 1});
    auto* clip = AddPanel(map, 0);
    clip->SetClipping({0, 0}, {viewWidth, 720});
    GameObject* content = Node("Map", map, ui::kUILayer);
    GameObject* bgObject = Node("BG", content, ui::kUILayer, {-650, 0});
    auto* bg = AddTexture(bgObject, art::kMap, HomePanelController::kMapWidth, 720, -1);
    bg->pivot = ui::Pivot::Left;
    bgObject->AddComponent<ui::Collider>()->FitToWidget();           // presses on the map start its drags
    content->AddComponent<ui::SpringPosition>()->SetEnabled(false);  // the glide to the next level
    GameObject* slots = Node("LevelButtons", content, ui::kUILayer);
    // The map's left end sits at the view's left edge; the slots keep their place on it.
    const Vec2 slotShift{(1280 - viewWidth) / 2, 0};
    // Each slot is named with its plain level number, "1" to "45", counting from 1 as
    // LevelSlotPosition expects.
    for (int n = 1; n <= kMapSlots; ++n) Node(std::to_string(n), slots, ui::kUILayer, LevelSlotPosition(n) + slotShift);
    auto* scroll = map->AddComponent<ui::ScrollView>();
    scroll->movement = ui::ScrollView::Movement::Horizontal;
    // Only Map is scrolled. The clip belongs to its parent LevelSelect, so the window stays in
    // place while picture and slots, both children of Map, slide under it together.
    scroll->content = content->ref();

    // The side buttons.
    // The side buttons keep to the screen's left and right edges.
    GameObject* side = Node("Side", home, ui::kUILayer);
    AddPanel(side, 2);
    Stretch(side);
    GameObject* sideLeft = Node("Left", side, ui::kUILayer);
    // On a screen 1280 wide this is the centre, and a button at -586 is 54 from the left edge. At
    // a width of 1600 the edge is at -800, the pin at -160 and the button at -746, again 54 from
    // the edge.
    Pin(sideLeft, {0, 0.5f}, {640, 0});
    GameObject* sideRight = Node("Right", side, ui::kUILayer);
    Pin(sideRight, {1, 0.5f}, {-640, 0});
    // Makes the press handler for an audio button. Sound and Music share one controller method, so
    // the handler passes the pressed object along to tell them apart.
    auto toggle = [homeRef](GameObject* go) {
        auto ref = go->ref();
        return [homeRef, ref] {
            if (homeRef) homeRef->ToggleAudioSettingButton_OnClick(ref.get());
        };
    };
    GameObject* sound = Node("Sound", sideLeft, ui::kUILayer, {-586, 170});
    // The round backing is a child at depth 0, since the button's object itself carries the glyph
    // at depth 1; the X at depth 2 covers both.
    AddSprite(Node("Back", sound, ui::kUILayer), art::kButtonRound, 76, 76, 0);
    AddTexture(sound, art::Icon("Sound"), 48, 48, 1);
    AddSprite(Node("X", sound, ui::kUILayer), art::Icon("X"), 44, 44, 2);
    MakeButton(sound, 76, 76, toggle(sound));
    GameObject* music = Node("Music", sideLeft, ui::kUILayer, {-586, 80});
    AddSprite(Node("Back", music, ui::kUILayer), art::kButtonRound, 76, 76, 0);
    AddTexture(music, art::Icon("Music"), 48, 48, 1);
    AddSprite(Node("X", music, ui::kUILayer), art::Icon("X"), 44, 44, 2);
    MakeButton(music, 76, 76, toggle(music));
    RoundButton(sideLeft, "Setting", {-586, -10}, art::kButtonSettings, 76, [homeRef] {
        if (homeRef) homeRef->SettingBtn_OnClick();
    });
    IconButton(sideLeft, "Rank", {-586, -100}, "Rank", 76, [homeRef] {
        if (homeRef) homeRef->RankBtn_OnClick();
    });
    IconButton(sideRight, "QQGroup", {586, 80}, "Group", 76, [homeRef] {
        if (homeRef) homeRef->QQGroupBtn_OnClick();
    });
    IconButton(sideRight, "Drundle", {586, -10}, "More", 76, [homeRef] {
        if (homeRef) homeRef->Drundle_OnClick();
    });
    // The gift sits high enough that its caption, bobbing up to kTitleBob below its place while a
    // reward can be taken, stays clear of the chat button.
    GameObject* gift = IconButton(sideRight, "FreeReward", {586, 198}, "Gift", 84, [homeRef] {
        if (homeRef) homeRef->FreeRewardButton_OnClick();
    });
    // The caption's centre is at 198 - 52 = 146 and drops to 140 at the lowest point of its bob.
    // The button below it, centred at 80 and 76 high, ends at 118, so moving the gift, the caption
    // or kTitleBob has to respect that gap.
    GameObject* title = LabelAt(gift, "FreeRewardTitle", "免费奖励", {0, -52}, 20, kGold, 3, true, true)->gameObject();
    auto* bob = title->AddComponent<MoveObject>();
    bob->move = MoveObject::Move::LoopVertical;
    bob->timeToMoveReverse = 0.5f;
    // The speed is derived from the travel and the time, here 6 / 0.5 * 100 = 1200, so a change of
    // timeToMoveReverse keeps the distance at kTitleBob.
    bob->moveSpeed = kTitleBob / bob->timeToMoveReverse * 100;
    bob->SetEnabled(false);  // the home panel starts it once a reward can be taken

    // The panel buttons along the bottom.
    GameObject* tabs = Node("Tabs", home, ui::kUILayer, {0, -300});
    AddPanel(tabs, 3);
    // With the bottom edge at -360 on a screen 720 high, an offset of 60 gives -300, the position
    // the node was created with.
    Pin(tabs, {0.5f, 0}, {0, 60});  // on the screen's bottom edge
    struct Tab {
        const char* name;
        const char* icon;
        const char* caption;
    };
    // The tabs follow the order of panels 1 to 5 in BuildMenuScene. The names are used for
    // lookups, as with QuestButton below. A further entry also needs the loop's limit of 5 and the
    // first x changed.
    const Tab list[] = {{"UnitButton", "Units", "战斗单位"},
                        {"SkillButton", "Skills", "技能"},
                        {"QuestButton", "Quests", "成就"},
                        {"ShopButton", "Shop", "商店"},
                        {"LibraryButton", "Library", "资料室"}};
    for (int i = 0; i < 5; ++i) {
        // The centres run from -340 to 340 in steps of 170, which leaves 20 between tabs 150 wide.
        GameObject* tab = Node(list[i].name, tabs, ui::kUILayer, {-340.0f + 170.0f * static_cast<float>(i), 0});
        AddSprite(tab, art::kTab, 150, 104, 0);
        AddSprite(Node("Icon", tab, ui::kUILayer, {0, 12}), art::Icon(list[i].icon), 66, 66, 1);
        LabelAt(tab, "Caption", list[i].caption, {0, -34}, 22, kCream, 2, true, true);
        MakeButton(tab, 150, 104, PanelButton(tab));
    }
    GameObject* quest = Master::GetChildByName(tabs, "QuestButton");
    // Sits on the tab's upper right corner: 38 wide around 56, its right side meets the tab's at
    // 75. Depth 4 keeps it over the icon and the caption, and it starts hidden.
    GameObject* alert = Node("AlertQuestCompleteIcon", quest, ui::kUILayer, {56, 40});
    AddSprite(alert, art::Icon("Alert"), 38, 38, 4);
    alert->SetActive(false);
    return home;
}

// ---- panel 1: units ----

void Caption(GameObject* parent, const char* text, Vec2 at, float size = 22) {
    auto* l = LabelAt(parent, "Caption", text, at, size, kInk, 2);
    // With a left pivot `at` is where the text begins, so captions of different lengths line up.
    l->pivot = ui::Pivot::Left;
    l->alignment = ui::TextAlign::Left;
}
void ValueLabel(GameObject* parent, const char* name, Vec2 at, float size = 22) {
    auto* l = LabelAt(parent, name, "", at, size, kInk, 2, false, true);
    // The mirror of Caption: `at` is the text's right end, so longer values grow to the left,
    // towards the caption. In a row 290 wide, the pair at -130 and 130 leaves 15 free at each
    // side.
    l->pivot = ui::Pivot::Right;
    l->alignment = ui::TextAlign::Right;
}

GameObject* BuildUnitPanel(GameObject* panels) {
    GameObject* panel = Node("UnitPanel", panels, ui::kUILayer, {}, false);
    AddPanel(panel, 1);
    Frame(panel, {0, -40}, {1240, 610});

    GameObject* select = Node("UnitSelect", panel, ui::kUILayer, {-440, -40});
    AddSprite(select, art::kInset, 350, 570, -1);
    GameObject* units = Node("Units", select, ui::kUILayer, {-110, 220});
    // Three cells of 112 take 336 of the inset's 350. The grid is left without cells here, like
    // Stats below.
    auto* grid = units->AddComponent<ui::Grid>();
    grid->maxPerLine = 3;
    grid->cellWidth = 112;
    grid->cellHeight = 124;

    GameObject* preview = Node("UnitPreviewPanel", panel, ui::kUILayer, {-95, -40});
    AddSprite(preview, art::kInset, 320, 570, -1);
    AddSprite(Node("Stage", preview, ui::kUILayer, {0, 110}), art::kPill, 260, 40, 0);
    // The preview stands on the stage, shown larger than on the battle field.
    Node("UnitShow", preview, ui::kUILayer, {0, 122})->transform()->SetLocalScale({1.6f, 1.6f, 1});
    LabelAt(preview, "UnitNameLabel", "", {0, 40}, 30, kInk, 2, false, true);
    struct Line {
        const char* caption;
        const char* name;
    };
    const Line lines[] = {{"价格", "UnitPriceLabel"},
                          {"冷却时间", "UnitTimeCountdownLabel"},
                          {"弹药", "UnitAmmoLabel"},
                          {"升级所需射击", "NumberOfShootToUpgradeLabel"}};
    for (int i = 0; i < 4; ++i) {
        // The rows are centred at -20, -76, -132 and -188; with a height of 46 there are 10
        // between them.
        float y = -20.0f - 56.0f * static_cast<float>(i);
        // The prefix keeps the row's name apart from its value label's, so a search for
        // "UnitPriceLabel" finds the label and not the row.
        GameObject* line = Node(std::string("Line_") + lines[i].name, preview, ui::kUILayer, {0, y});
        AddSprite(line, art::kRow, 290, 46, 0);
        Caption(line, lines[i].caption, {-130, 0});
        ValueLabel(line, lines[i].name, {130, 0});
    }

    GameObject* upgrade = Node("UpgradeStats", panel, ui::kUILayer, {330, -40});
    AddSprite(upgrade, art::kInset, 580, 570, -1);
    GameObject* stats = Node("Stats", upgrade, ui::kUILayer, {0, 220});
    auto* rows = stats->AddComponent<ui::Grid>();
    rows->maxPerLine = 1;
    rows->cellWidth = 540;
    rows->cellHeight = 108;
    // Attached after the children, so the named objects below the panel exist before the
    // controller does. The skill, quest, shop and library panels keep the same order.
    panel->AddComponent<UnitPanelController>();
    return panel;
}

// ---- panel 2: skills ----

GameObject* BuildSkillPanel(GameObject* panels) {
    GameObject* panel = Node("SkillPanel", panels, ui::kUILayer, {}, false);
    AddPanel(panel, 1);
    Frame(panel, {0, -40}, {1240, 610});
    // Skill names are read while the scene is built, so the skill data has to be live by then for
    // them to appear. With no data, or a list shorter than three, the block is still built with an
    // empty name.
    SkillDataController* skills = Master::SkillData.get();
    for (int n = 1; n <= 3; ++n) {
        // The blocks are centred at -404, 0 and 404, which leaves 24 between insets 380 wide.
        GameObject* block = Node("Skill_0" + std::to_string(n), panel, ui::kUILayer,
                                 {-404.0f + 404.0f * static_cast<float>(n - 1), -40});
        AddSprite(block, art::kInset, 380, 570, -1);
        std::string name = skills && skills->listSkillsData.size() >= static_cast<size_t>(n)
                               ? skills->listSkillsData[static_cast<size_t>(n - 1)].SkillName
                               : "";
        LabelAt(block, "NameLabel", name, {0, 240}, 30, kInk, 2, false, true);
        AddSprite(Node("IconBack", block, ui::kUILayer, {0, 140}), art::kCardFrame, 150, 150, 0);
        AddTexture(Node("Icon", block, ui::kUILayer, {0, 140}), SkillPanelController::kLockedIcon, 128, 128, 1);

        GameObject* cooldown = Node("TimeCountdown", block, ui::kUILayer, {0, 34});
        AddSprite(cooldown, art::kRow, 330, 44, 0);
        Caption(cooldown, "冷却时间", {-150, 0});
        ValueLabel(cooldown, "TimeCountdownValueLabel", {150, 0});

        GameObject* info = Node("SkillInfo", block, ui::kUILayer, {0, -22});
        // Adds one row of details under SkillInfo. Label names repeat between blocks,
        // DamageValueLabel being in the first and the third, so a lookup has to start from the
        // block and not from the whole panel.
        auto line = [info](const char* caption, const char* labelName, float y) {
            GameObject* l = Node(std::string("Line_") + labelName, info, ui::kUILayer, {0, y});
            AddSprite(l, art::kRow, 330, 44, 0);
            Caption(l, caption, {-150, 0});
            ValueLabel(l, labelName, {150, 0});
        };
        if (n == 1) line("伤害", "DamageValueLabel", 0);
        if (n == 2) {
            line("冰冻时间", "FreezeTimeValueLabel", 0);
            line("范围", "RadiusEffectValueLabel", -52);
        }
        if (n == 3) {
            line("伤害", "DamageValueLabel", 0);
            line("范围", "RangeValueLabel", -52);
        }
        // Shares its place with the SkillInfo rows, the first of which covers 0 to -44. It starts
        // empty; once it has text, those rows should be hidden or the two overlap.
        LabelAt(block, "UnlockAtLevel", "", {0, -40}, 26, {0.70f, 0.22f, 0.15f, 1}, 3, false, true);

        GameObject* pips = Node("UpgradeProgress", block, ui::kUILayer, {-161, -140});
        // Pips are created in level order because CollectPips returns children in order and
        // SetPips lights them by index. A step of 23 leaves 4 between pips 19 wide.
        for (int i = 0; i < SkillPanelController::kMaxLevel; ++i)
            AddTexture(Node("Pip_" + std::to_string(i), pips, ui::kUILayer, {8.0f + 23.0f * static_cast<float>(i), 0}),
                       SkillPanelController::kPipOff, 19, 19, 2);

        GameObject* buttonPanel = Node("UpgradeButton", block, ui::kUILayer, {0, -216});
        // The button has a panel of its own so that SetButtonUsable can dim sprite, gem and number
        // with one alpha. The collider is on the child Hit, within reach of that function's search
        // through children.
        AddPanel(buttonPanel, 1);
        GameObject* hit = Node("Hit", buttonPanel, ui::kUILayer);
        AddSprite(hit, art::kButtonGreen, 210, 72, 0);
        AddSprite(Node("GemIcon", hit, ui::kUILayer, {-58, 2}), art::kGem, 42, 42, 1);
        LabelAt(hit, "GemRequireValueLabel", "0", {18, 2}, 30, kCream, 2, true, true);
        hit->AddComponent<ui::Collider>()->SetBox({0, 0}, {210, 72});
        hit->AddComponent<ui::Button>()->SetEnabled(false);
        hit->AddComponent<UpgradeSkillButton>();
    }
    panel->AddComponent<SkillPanelController>();
    return panel;
}

// ---- panel 3: quests ----

GameObject* BuildQuestPanel(GameObject* panels) {
    GameObject* panel = Node("QuestPanel", panels, ui::kUILayer, {}, false);
    AddPanel(panel, 1);
    Frame(panel, {0, -40}, {1240, 610});
    GameObject* view = Node("QuestView", panel, ui::kUILayer, {0, -40});
    // The clip cuts off rows that scroll past the view; it stays put because the scroll view moves
    // only ListQuests.
    AddPanel(view, 1)->SetClipping({0, 0}, {1180, 570});
    // An invisible backdrop behind the rows takes the presses that no row takes (a row that
    // cannot be claimed has its collider off), so that a drag anywhere in the view scrolls it.
    GameObject* backdrop = Node("Backdrop", view, ui::kUILayer);
    // Alpha 0 hides the sprite, which is here to give FitToWidget a size. Depth -1 puts it behind
    // the rows, so that rows with a collider get their presses first.
    AddSprite(backdrop, "", 1180, 570, -1)->color = {1, 1, 1, 0};
    backdrop->AddComponent<ui::Collider>()->FitToWidget();
    // A row centred on this origin has its top at 225 + 55 = 280, just inside the view's upper
    // edge at 285.
    GameObject* list = Node("ListQuests", view, ui::kUILayer, {0, 225});
    auto* grid = list->AddComponent<ui::Grid>();
    grid->maxPerLine = 1;
    grid->cellWidth = 1120;
    grid->cellHeight = 110;
    auto* scroll = view->AddComponent<ui::ScrollView>();
    scroll->movement = ui::ScrollView::Movement::Vertical;
    scroll->content = list->ref();
    panel->AddComponent<QuestPanelController>();
    return panel;
}

// ---- panel 4: shop ----

GameObject* BuildShopPanel(GameObject* panels) {
    GameObject* panel = Node("ShopPanel", panels, ui::kUILayer, {}, false);
    AddPanel(panel, 1);
    Frame(panel, {0, -40}, {1240, 610});
    // Two rows of three cards, centred in the frame with as much room above as below.
    GameObject* products = Node("Products", panel, ui::kUILayer, {0, -18});
    auto* grid = products->AddComponent<ui::Grid>();
    grid->maxPerLine = 3;
    grid->cellWidth = 330;
    grid->cellHeight = 284;
    // The centre pivot lays the cells out around Products itself. Three columns take 990 of the
    // frame's 1240 and two rows 568 of its 610, so a third row would not fit.
    grid->pivot = ui::Pivot::Center;
    panel->AddComponent<ShopPanelController>();
    return panel;
}

// ---- panel 5: enemy library ----

GameObject* BuildLibraryPanel(GameObject* panels) {
    GameObject* panel = Node("LibraryPanel", panels, ui::kUILayer, {}, false);
    AddPanel(panel, 1);
    Frame(panel, {0, -40}, {1240, 610});
    // Five columns of 230 centred in the panel have their centres from -460 to 460, hence this x
    // for the first one.
    GameObject* list = Node("ListZombies", panel, ui::kUILayer, {-460, 100});
    auto* grid = list->AddComponent<ui::Grid>();
    grid->maxPerLine = 5;
    grid->cellWidth = 230;
    grid->cellHeight = 276;
    panel->AddComponent<LibraryPanelController>();
    return panel;
}

}  // namespace

Vec2 LevelSlotPosition(int level) {
    // Fifteen columns of three, the path snaking down one column and up the next. The levels of
    // a column are spread over the whole height between the top bar and the panel buttons, so
    // that each star strip keeps clear of the level below it.
    int i = level - 1;
    // Levels count from 1; nothing here checks that. Level 4 gives i = 3, so column 1 and row 0.
    int column = i / 3, row = i % 3;
    float x = -470.0f + 236.0f * static_cast<float>(column);
    // Odd columns count their rows from the bottom up, which puts each column's first level beside
    // the previous column's last: level 3 is at (-470, -150) and level 4 at (-234, -130). The
    // extra 20 raises the odd columns.
    float step = (column % 2 == 0) ? static_cast<float>(row) : static_cast<float>(2 - row);
    float y = 186.0f - 168.0f * step + ((column % 2 == 0) ? 0.0f : 20.0f);
    return {x, y};
}

void BuildMenuScene() {
    GameObject* root = Node("UI Root", nullptr, ui::kUILayer);
    Node("Camera", root, ui::kUILayer)->AddComponent<engine::Camera>()->depth = kSceneUiCameraDepth;
    root->AddComponent<ui::UIRoot>();
    GameObject* backdrop = Node("Backdrop", root, ui::kUILayer);
    // The size is the design screen plus the bleed of 10 on each side that Stretch adds: 1280 + 20
    // by 720 + 20.
    AddTexture(backdrop, art::kBackdrop, 1300, 740, -100);
    Stretch(backdrop, 10);

    GameObject* panels = Node("Panels", root, ui::kUILayer);
    AddPanel(panels, 1);
    Stretch(panels);
    // UIRoot has to be on the root before its rectangle can be read. The home panel fits its map
    // to the size measured here.
    const engine::Rect screen = root->GetComponent<ui::UIRoot>()->screenRect();
    // The position in this list is the panel's index: the controller receives the panels in the
    // same order, index 0 counts as home in the back handler, and the rank panel is attached to
    // list[0]. New panels belong at the end.
    std::vector<GameObject*> list{BuildHomePanel(panels, screen), BuildUnitPanel(panels), BuildSkillPanel(panels),
                                  BuildQuestPanel(panels),        BuildShopPanel(panels), BuildLibraryPanel(panels)};
    BuildTopBar(root);
    Node("Dialogs", root, ui::kUILayer);

    // The leaderboard, a canvas of its own over the menu, shown by the home panel's rank button.
    list[0]->GetComponent<HomePanelController>()->rankPanel = BuildRankPanel(root)->ref();

    auto* controller = Node("UI", nullptr, ui::kUILayer)->AddComponent<UIControllerMenu>();
    // Escape leads back from a panel as its back button does, and asks the quit dialog at home.
    auto* back = controller->gameObject()->AddComponent<ExitGameOnBack>();
    // True means the press was used up by going back. False, at home or when the controller is
    // gone, leaves it to ExitGameOnBack. The back button's object is passed just as a press on it
    // would do, so both ways take the same path.
    back->backFirst = [menu = engine::Ref<UIControllerMenu>::From(controller)] {
        UIControllerMenu* m = menu.get();
        if (!m || m->currentPanel == 0) return false;
        m->OpenPanel_OnClick(m->backButton.get());
        return true;
    };
    // The panels are handed over after AddComponent has returned, so code that runs while the
    // controller is being added does not see these entries yet.
    for (GameObject* p : list) controller->panels.push_back(p->ref());
}

void RegisterMenuScene(engine::World& world) {
    // The templates are registered ahead of the scene, so its dialogs are known before it can be
    // built; ShowDialogIfBuilt opens nothing for a dialog without one. BuildMenuScene is only
    // passed on as a function here.
    RegisterMenuTemplates();
    RegisterRewardDialogTemplates();
    RegisterShopTemplates();
    RegisterFreeRewardTemplates();
    RegisterExchangeTemplates();
    world.RegisterScene(kMenuScene, BuildMenuScene);
}

}  // namespace game
