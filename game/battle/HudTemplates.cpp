/*
 * Builds the node trees of the pause, enemy info and level select dialogs and of the ending, and
 * registers their builders by path. Small helpers make the repeated parts: outlined text, image
 * buttons, audio switches and stat rows. A builder creates the root, hangs named nodes with
 * widgets under it, adds the controller component last, when those nodes exist, and returns the
 * root. Node names and paths are plain strings, so a rename has to be matched wherever they are
 * looked up.
 */
#include "game/battle/HudTemplates.h"

#include <string>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/ui/UI.h"
#include "game/battle/EndingController.h"
#include "game/battle/EnemyInfoDialog.h"
#include "game/battle/HudWidgets.h"
#include "game/battle/LevelSelectDialog.h"
#include "game/battle/PauseGameDialog.h"
#include "game/shell/Nodes.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace {
using engine::GameObject;
using engine::Vec3;
namespace ui = engine::ui;

// Same colour as the outline UiText gives its labels, so text in this ink turns the effect off:
// the outline would only thicken the letters.
const engine::Color kInk{0.23f, 0.14f, 0.27f, 1};

using battle::UiSprite;

ui::Label* Text(GameObject* go, const std::string& text, float size, int depth, engine::Color colour = {1, 1, 1, 1}) {
    return battle::UiText(go, text, size, depth, ui::TextAlign::Center, colour);
}

// A round image button (collider fitted to the image).
GameObject* IconButton(GameObject* parent, const std::string& name, const std::string& sprite, float size, Vec3 local,
                       int depth) {
    GameObject* go = Node(name, parent, ui::kUILayer, local);
    UiSprite(go, sprite, size, size, depth);
    // Comes after the sprite, whose size the fit needs.
    go->AddComponent<ui::Collider>()->FitToWidget();
    go->AddComponent<ui::Button>();
    return go;
}

// One audio switch: the button, and below it an "off" pill covered by the "on" pill (the status
// label, shown while that audio is on).
void AudioSwitch(GameObject* parent, const char* button, const char* sprite, const char* status, const char* caption,
                 float x) {
    IconButton(parent, button, sprite, 120, {x, 20, 0}, 2);
    Text(Node(std::string(button) + "Caption", parent, ui::kUILayer, {x, 98, 0}), caption, 28, 3, kInk)->effect =
        engine::TextEffect::None;
    GameObject* off = Node(std::string(button) + "Off", parent, ui::kUILayer, {x, -64, 0});
    UiSprite(off, ButtonSprite(ButtonColor::Grey, false), 112, 52, 1);
    Text(Node("Label", off, ui::kUILayer, {0, 2, 0}), "关", 26, 2);
    // Image and label hang under this one status node, so switching it shows or hides the whole
    // "on" pill.
    GameObject* on = Node(status, parent, ui::kUILayer, {x, -64, 0});
    UiSprite(on, ButtonSprite(ButtonColor::Green, false), 112, 52, 2);
    Text(Node("Label", on, ui::kUILayer, {0, 2, 0}), "开", 26, 3);
}

GameObject* MakePauseGame() {
    GameObject* root = MakeDialogShell("PauseGame", 620, 480, 50, DialogDressing{true, false});
    SetDialogTitle(root, "暂停");
    GameObject* switches = Node("Switches", root, ui::kUILayer, {0, 0, 0});
    AudioSwitch(switches, "BGSoundButton", "Textures/UI/Battle/Button_Sound", "StatusSoundLabel", "音效", -110);
    AudioSwitch(switches, "BGMusicButton", "Textures/UI/Battle/Button_Music", "StatusMusicLabel", "音乐", 110);
    GameObject* buttons = Node("Buttons", root, ui::kUILayer, {0, -168, 0});
    // Buttons 170 wide at steps of 186 leave gaps of 16, and the row is 542 wide.
    MakeButton(buttons, "MenuButton", "菜单", ButtonColor::Blue, {170, 84}, {-186, 0, 0});
    MakeButton(buttons, "ReplayButton", "重玩", ButtonColor::Orange, {170, 84}, {0, 0, 0});
    MakeButton(buttons, "ResumeButton", "继续", ButtonColor::Green, {170, 84}, {186, 0, 0});
    root->AddComponent<PauseGameDialog>();
    return root;
}

// `stat` is used three times: in the row's name, in the icon's path and in the name of the bar
// node. A new stat therefore needs an image called "Stat_" plus that word.
void StatRow(GameObject* parent, const char* stat, const char* name, const char* fill, float y) {
    GameObject* row = Node(std::string("Row") + stat, parent, ui::kUILayer, {0, y, 0});
    UiSprite(Node("Icon", row, ui::kUILayer, {-196, 0, 0}), std::string("Textures/UI/Battle/Stat_") + stat, 48, 48, 3);
    auto* caption = Text(Node("Caption", row, ui::kUILayer, {-116, 0, 0}), name, 24, 3, kInk);
    caption->effect = engine::TextEffect::None;
    UiSprite(Node("Back", row, ui::kUILayer, {76, 0, 0}), "Textures/UI/Common/Bar_Back", 250, 30, 2);
    GameObject* value = Node(std::string("Value") + stat, row, ui::kUILayer, {76, 0, 0});
    auto* bar = value->AddComponent<ui::Texture>();
    bar->SetMainTexture(fill);
    // 240 x 22 on a 250 x 30 back leaves a rim of 5 at the sides and 4 above and below.
    bar->SetDimensions(240, 22);
    bar->depth = 3;
    bar->fillDirection = ui::FillDirection::Horizontal;
    // The bar starts empty; its width stays 240 and only the filled share changes.
    bar->SetFillAmount(0);
}

GameObject* MakeEnemyInfoDialog() {
    GameObject* root = Node("EnemyInfoDialog", nullptr, ui::kUILayer);
    // The root panel holds two nested ones, the info board at depth 1 and the card at depth 2, so
    // the card is drawn over the board where they overlap, as they do when both sit at the centre.
    root->AddComponent<ui::Panel>()->depth = 50;

    GameObject* info = Node("EnemyInfo", root, ui::kUILayer);
    info->AddComponent<ui::Panel>()->depth = 1;
    GameObject* board = Node("Board", info, ui::kUILayer);
    UiSprite(board, "Textures/UI/Common/Panel", 520, 440, 0);
    board->AddComponent<ui::Collider>()->FitToWidget();
    Text(Node("EnemyNameLabel", info, ui::kUILayer, {0, 172, 0}), "", 40, 4);
    // Depth decides what is on top, not the order of creation: the name at 4 lies over this ribbon
    // at 1.
    UiSprite(Node("NameRibbon", info, ui::kUILayer, {0, 172, 0}), "Textures/UI/Common/Title_Ribbon", 360, 80, 1);
    // Rows are 56 apart, which leaves 8 between icons 48 high.
    StatRow(info, "Health", "生命", "Textures/UI/Common/Bar_Fill_Green", 92);
    StatRow(info, "Damage", "伤害", "Textures/UI/Common/Bar_Fill_Red", 36);
    StatRow(info, "MoveSpeed", "移速", "Textures/UI/Common/Bar_Fill_Blue", -20);
    StatRow(info, "AttackSpeed", "攻速", "Textures/UI/Common/Bar_Fill_Orange", -76);
    UiSprite(Node("AbilityBack", info, ui::kUILayer, {0, -152, 0}), "Textures/UI/Common/Panel_Inner", 460, 92, 1);
    auto* ability = Text(Node("AbilityLabel", info, ui::kUILayer, {0, -152, 0}), "", 22, 3, kInk);
    ability->effect = engine::TextEffect::None;
    ability->overflow = ui::Label::Overflow::Wrap;
    // Wraps inside the 460 wide back with 15 to spare on both sides.
    ability->width = 430;
    GameObject* close = IconButton(info, "CloseButton", "Textures/UI/Common/Button_Close", 80, {246, 206, 0}, 5);
    // The controller is looked up at the press, through a reference to the root, because
    // EnemyInfoDialog is added only at the end of this function. If the root is gone by then, the
    // press does nothing.
    auto dialog = root->ref();
    close->GetComponent<ui::Button>()->AddOnClick([dialog] {
        if (!dialog) return;
        if (auto* d = dialog->GetComponent<DialogController>()) d->Close();
    });

    GameObject* card = Node("EnemyCard", root, ui::kUILayer);
    card->AddComponent<ui::Panel>()->depth = 2;
    UiSprite(Node("Frame", card, ui::kUILayer), "Textures/UI/Common/Panel", 260, 340, 0);
    auto* picture = Node("Card", card, ui::kUILayer)->AddComponent<ui::Texture>();
    picture->SetDimensions(224, 300);
    picture->depth = 1;

    // Empty nodes that only mark places. With the card centred on the first it spans -400 to -140,
    // and the board centred on the second spans -110 to 410, so they stand side by side with a gap
    // of 30.
    Node("SecondPosEnemyCard", root, ui::kUILayer, {-270, 0, 0});
    Node("SecondPosEnemyInfo", root, ui::kUILayer, {150, 0, 0});
    root->AddComponent<EnemyInfoDialog>();
    return root;
}

GameObject* MakeLevelSelectDialog() {
    GameObject* root = MakeDialogShell("LevelSelectDialog", 520, 360, 50, DialogDressing{true, true});
    UiSprite(Node("Stars", root, ui::kUILayer, {0, 20, 0}), "Textures/UI/Common/Icon_Star", 120, 120, 2);
    MakeButton(root, "GoButton", "开始", ButtonColor::Green, {220, 90}, {0, -110, 0});
    root->AddComponent<LevelSelectDialog>();
    return root;
}

// Unlike the dialogs, the ending brings its own camera and UI root.
GameObject* MakeEnding() {
    GameObject* root = GameObject::Create("Ending");
    root->SetLayer(ui::kUILayer);
    GameObject* cam = Node("Camera", root, ui::kUILayer);
    cam->AddComponent<engine::Camera>()->depth = kEffectCameraDepth;
    root->AddComponent<ui::UIRoot>()->depth = 0;

    GameObject* black = Node("BlackPanel", root, ui::kUILayer);
    auto* blackPanel = black->AddComponent<ui::Panel>();
    blackPanel->depth = 0;
    auto* fill = black->AddComponent<ui::Sprite>();
    // Far larger than the 1680 x 720 pictures, leaving 1160 of black at the left and right and
    // 1640 above and below.
    fill->SetDimensions(4000, 4000);
    fill->color = {0, 0, 0, 1};
    black->AddComponent<ui::Collider>()->SetBox({0, 0}, {4000, 4000});

    GameObject* sequences = Node("Sequences", root, ui::kUILayer);
    // Names and image paths count from 1. The panel depth follows the number, so a later picture
    // covers an earlier one, and it has to stay below the 10 of the next button's panel.
    for (int i = 1; i <= 3; ++i) {
        GameObject* panel = Node("Sequence_" + std::to_string(i), sequences, ui::kUILayer);
        panel->AddComponent<ui::Panel>()->depth = i;
        auto* picture = panel->AddComponent<ui::Texture>();
        picture->SetMainTexture("Textures/Ending/Sequence_" + std::to_string(i));
        picture->SetDimensions(1680, 720);
    }
    GameObject* block = Node("BlockTouch", root, ui::kUILayer);
    block->AddComponent<ui::Collider>()->SetBox({0, 0}, {4000, 4000});

    GameObject* next = IconButton(root, "NextSequenceButton", "Textures/UI/Common/Button_Play", 110, {0, 0, 0}, 0);
    next->AddComponent<ui::Panel>()->depth = 10;
    auto* anchor = next->AddComponent<ui::RectTransform>();
    // Anchor and pivot are both the bottom right corner, so the button keeps 30 from the right and
    // bottom edges whatever the screen's shape. The zero position given to IconButton is only a
    // start.
    anchor->anchorMin = anchor->anchorMax = {1, 0};
    anchor->pivot = {1, 0};
    anchor->SetSizeDelta({110, 110});
    anchor->SetAnchoredPosition({-30, 30});
    root->AddComponent<EndingController>();
    return root;
}
}  // namespace

// The builders are private to this file and are reached through these paths. A builder makes a new
// tree at each call, so two instances share no nodes.
void RegisterHudTemplates() {
    engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/PauseGame", MakePauseGame);
    engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/EnemyInfoDialog", MakeEnemyInfoDialog);
    engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/LevelSelectDialog", MakeLevelSelectDialog);
    engine::Resources::RegisterTemplate("Prefabs/UI/Ending", MakeEnding);
}

}  // namespace game
