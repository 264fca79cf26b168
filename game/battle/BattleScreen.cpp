/*
 * Builds the battle HUD as a tree of UI nodes under the given root, and hands the resource
 * registry a builder for the level title. Small helpers create each node on the UI layer and
 * attach a texture or an outlined label to it. Positions are relative to the parent node, so
 * moving a group such as the gold counter carries its parts along. The counters start at zero.
 */
#include "game/battle/BattleScreen.h"

#include <string>

#include "engine/Resources.h"
#include "engine/ui/UI.h"

namespace game {

namespace {
using engine::GameObject;
using engine::Vec3;
namespace ui = engine::ui;

GameObject* Node(const char* name, GameObject* parent, Vec3 local = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(ui::kUILayer);
    go->transform()->SetLocalPosition(local);
    return go;
}

ui::Texture* Image(GameObject* go, const char* path, float w, float h, int depth) {
    auto* t = go->AddComponent<ui::Texture>();
    t->SetMainTexture(path);
    t->SetDimensions(w, h);
    t->depth = depth;
    return t;
}

ui::Label* Text(GameObject* go, const std::string& text, float size, int depth, ui::TextAlign align = ui::TextAlign::Center) {
    auto* l = go->AddComponent<ui::Label>();
    l->text = text;
    l->fontSize = size;
    l->depth = depth;
    l->alignment = align;
    l->fontStyle = engine::FontStyle::Bold;
    l->effect = engine::TextEffect::Outline;
    l->effectColor = {0.23f, 0.14f, 0.27f, 1};
    l->effectDistance = {3, 3};
    return l;
}

// The title is built without a parent and with an empty label. Its depths 40 and 41 lie above the
// 1 to 6 used by the HUD's widgets.
GameObject* MakeLevelTitle() {
    GameObject* title = Node("LevelTitle", nullptr);
    Image(Node("Ribbon", title), "Textures/UI/Common/Title_Ribbon", 420, 110, 40);
    Text(Node("Label", title, {0, 8, 0}), "", 46, 41);
    return title;
}
}  // namespace

void BuildBattleScreen(GameObject* uiRoot) {
    GameObject* hud = Node("HUD", uiRoot);
    auto* panel = hud->AddComponent<ui::Panel>();
    panel->depth = 1;

    GameObject* gold = Node("Gold", hud, {262, 318, 0});
    Image(Node("Plate", gold), "Textures/UI/Common/Counter", 170, 56, 1);
    Image(Node("Coin", gold, {-62, 2, 0}), "Textures/UI/Common/Icon_Coin", 54, 54, 2);
    Text(Node("TotalGoldValue", gold, {14, 2, 0}), "0", 34, 3);

    GameObject* bottom = Node("Bottom", hud, {0, -328, 0});
    Text(Node("LevelIndexLabel", bottom, {-540, 0, 0}), "", 32, 3);
    GameObject* meter = Node("Waves", bottom);
    Image(Node("Back", meter), "Textures/UI/Common/Bar_Back", 350, 34, 1);
    // The 340 x 26 fill centred on the 350 x 34 back leaves a rim of 5 at each end and 4 above and
    // below.
    auto* fill = Image(Node("ZombieProgressSlider", meter), "Textures/UI/Common/Bar_Fill_Red", 340, 26, 2);
    fill->fillDirection = ui::FillDirection::Horizontal;
    fill->invert = true;  // the enemies come from the right
    fill->SetFillAmount(0);
    Image(Node("Flag", meter, {-190, 14, 0}), "Textures/Battle/Flag", 44, 44, 3);
    // The fill spans -170 to 170 and grows from the right, so the icon starts at 165, by the end
    // where an empty meter begins.
    Image(Node("ZombieIcon", meter, {165, 0, 0}), "Textures/Battle/WaveIcon", 46, 46, 4);
    GameObject* lost = Node("Lost", bottom, {540, 0, 0});
    Image(Node("Heart", lost, {-46, 0, 0}), "Textures/UI/Common/Icon_Heart", 44, 44, 2);
    Text(Node("UnitsDeadValue", lost, {14, 0, 0}), "0/0", 32, 3);

    GameObject* notice = Node("NewEnemy", hud, {560, 150, 0});
    Image(notice, "Textures/Characters/Enemies/Card_Lock_10", 100, 130, 5);
    Text(Node("Label", notice, {0, -78, 0}), "新敌人!", 24, 6);
}

void RegisterBattleScreenTemplates() { engine::Resources::RegisterTemplate("Prefabs/UI/LevelTitle", MakeLevelTitle); }

}  // namespace game
