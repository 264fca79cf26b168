#include "game/battle/BattleTemplates.h"

#include <functional>
#include <string>

#include "engine/Animator.h"
#include "engine/Physics2D.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/ui/UI.h"
#include "game/battle/BulletController.h"
#include "game/battle/EnemyController.h"
#include "game/battle/LevelCompleteDialog.h"
#include "game/battle/SkillSelect.h"
#include "game/battle/UnitController.h"
#include "game/battle/UnitSelect.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace {
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;


GameObject* Node(const std::string& name, GameObject* parent, Vec3 local = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kGameplayLayer);
    go->transform()->SetLocalPosition(local);
    return go;
}

engine::SpriteRenderer* Sprite(GameObject* go, const std::string& path, int order = 0) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = path;
    r->pixelsPerUnit = 1;  // design pixels under the gameplay root
    r->placeholderSize = {64, 64};
    r->sortingOrder = order;
    return r;
}

engine::TextRenderer* Text(GameObject* go, const std::string& text, float px, engine::Color c, int order) {
    auto* t = go->AddComponent<engine::TextRenderer>();
    t->text = text;
    t->fontSize = px;
    t->color = c;
    t->sortingOrder = order;
    return t;
}

engine::BoxCollider2D* Box(GameObject* go, Vec2 size, bool trigger) {
    auto* b = go->AddComponent<engine::BoxCollider2D>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
}

// A bar: a frame with a "Fill" child scaled along x from its left edge.
GameObject* Bar(const char* name, GameObject* parent, Vec3 local, const char* fill, int order) {
    GameObject* bar = Node(name, parent, local);
    Sprite(bar, "Textures/Battle/bar_frame", order);
    GameObject* pivot = Node("Fill", bar, {-27, 0, 0});
    GameObject* f = Node("Image", pivot, {27, 0, 0});
    Sprite(f, fill, order + 1);
    return bar;
}

template <class Kind>
GameObject* MakeUnit(const std::string& id) {
    GameObject* root = Node("Unit_" + id, nullptr);
    root->SetTag("Unit");
    Box(root, {70, 96}, false);
    root->AddComponent<engine::Animator>();
    GameObject* sprite = Node("Sprite", root, {0, 10, 0});
    Sprite(sprite, "Textures/Characters/Units/Unit_" + id + "/Normal/Idle/Idle_0");
    Node("NormalSpawnBullet", root, {46, 18, 0});
    Node("UpgradeSpawnBullet", root, {50, 20, 0});
    GameObject* bars = Node("HealthShootBar", root, {0, 72, 0});
    Bar("HealthBar", bars, {0, 5, 0}, "Textures/Battle/bar_health", 3000);
    Bar("ShootBar", bars, {0, -5, 0}, "Textures/Battle/bar_shoot", 3000);
    Sprite(Node("ReloadAlert", root, {0, 78, 0}), "Textures/Battle/alert_reload", 3000);
    Sprite(Node("UpgradeAlert", root, {28, 78, 0}), "Textures/Battle/alert_upgrade", 3000);
    Bar("UpgradeBar", root, {0, 88, 0}, "Textures/Battle/bar_shoot", 3000);
    Text(Node("PriceLabelUpgrade", root, {0, 104, 0}), "", 18, {1, 0.93f, 0.2f, 1}, 3002);
    Sprite(Node("FreezeEffect", root, {0, 10, 0}), "Textures/Battle/freeze", 2999);
    auto* unit = root->AddComponent<Kind>();
    unit->unitID = id;
    return root;
}

template <class Kind>
GameObject* MakeEnemy(const std::string& id) {
    GameObject* root = Node("Enemy_" + id, nullptr);
    root->SetTag("Enemy");
    Box(root, {60, 96}, false);
    root->AddComponent<engine::Animator>();
    GameObject* sprite = Node("Sprite", root, {0, 10, 0});
    Sprite(sprite, "Textures/Characters/Enemies/Enemy_" + id + "/Walk/Walk_0");
    Bar("HealthBar", root, {0, 70, 0}, "Textures/Battle/bar_enemy", 3000);
    Sprite(Node("FreezeEffect", root, {0, 10, 0}), "Textures/Battle/freeze", 2999);
    GameObject* weapon = Node("Weapon", root, {-42, 0, 0});
    weapon->SetTag("WeaponEnemy");
    Box(weapon, {52, 70}, true);
    auto* enemy = root->AddComponent<Kind>();
    enemy->enemyID = id;
    return root;
}

template <class Kind>
GameObject* MakeBullet(const std::string& name, Vec2 size, float speed, std::function<void(Kind&)> tune = nullptr) {
    GameObject* root = Node(name, nullptr);
    Box(root, size, true);
    Sprite(root, "Textures/Bullets/" + name + "/0", 10);
    root->AddComponent<engine::Animator>();
    auto* b = root->AddComponent<Kind>();
    b->moveSpeed = speed;
    b->playAnimationWhenHitZombie = true;
    b->animationNameWhenHitZombie = "Hit";
    if (engine::Resources::LoadText("Animations/Bullets/" + name)) {
        root->GetComponent<engine::Animator>()->LoadController("Animations/Bullets/" + name);
        b->autoPlayAnimation = true;
        b->animationName = "Fly";
    }
    if (tune) tune(*b);
    return root;
}

GameObject* MakeGroupBullet() {
    GameObject* root = Node("Bullet_04", nullptr);
    auto* group = root->AddComponent<Bullet04>();
    group->moveSpeed = 0;
    for (int k = 0; k < 3; ++k) {
        GameObject* shell = Node("Shell_" + std::to_string(k), root, {0, static_cast<float>(12 * (k - 1)), 0});
        Box(shell, {16, 8}, true);
        Sprite(shell, "Textures/Bullets/Bullet_04/0", 10);
        auto* b = shell->AddComponent<BulletController>();
        b->isChild = true;
        b->moveSpeed = 7.0f + 0.6f * static_cast<float>(k);
        b->playAnimationWhenHitZombie = true;
        b->animationNameWhenHitZombie = "Hit";
    }
    return root;
}

GameObject* MakeUnitCard() {
    GameObject* root = Node("UnitSelect", nullptr);
    Box(root, {86, 104}, false);
    Sprite(Node("Frame", root), "Textures/Battle/card_frame", 2000);
    Sprite(Node("Icon", root, {0, 8, 0}), "Textures/Characters/Units/UnitIconLock", 2001);
    GameObject* price = Node("Price", root, {0, -38, 0});
    Sprite(Node("Coin", price, {-24, 0, 0}), "Textures/Battle/coin_small", 2002);
    Text(Node("PriceLabel", price, {8, 0, 0}), "0", 20, {1, 0.93f, 0, 1}, 2003);
    GameObject* cd = Node("BGCountdown", root);
    GameObject* pivot = Node("Fill", cd, {0, -52, 0});
    Sprite(Node("Image", pivot, {0, 52, 0}), "Textures/Battle/card_countdown", 2004);
    Sprite(Node("BlockByEnemy", root), "Textures/Battle/card_block", 2005);
    root->AddComponent<UnitSelect>();
    return root;
}

GameObject* MakeSkillCard() {
    GameObject* root = Node("SkillSelect", nullptr);
    Box(root, {86, 104}, false);
    Sprite(Node("Frame", root), "Textures/Battle/card_frame_skill", 2000);
    Sprite(Node("Icon", root), "Textures/Skills/skill_locked", 2001);
    GameObject* cd = Node("Countdown", root);
    GameObject* pivot = Node("Fill", cd, {0, -52, 0});
    Sprite(Node("Image", pivot, {0, 52, 0}), "Textures/Battle/card_countdown", 2004);
    root->AddComponent<SkillSelect>();
    return root;
}

GameObject* MakeLaneRow() {
    GameObject* row = Node("Lane", nullptr);
    auto* grid = row->AddComponent<ui::Grid>();
    grid->arrangement = ui::Grid::Arrangement::Horizontal;
    grid->cellWidth = 100;
    grid->pivot = ui::Pivot::Left;
    grid->hideInactive = false;  // hidden slots keep their cells
    return row;
}

GameObject* MakeSlot() {
    GameObject* slot = Node("Position", nullptr);
    slot->SetTag("UnitPosition");
    Box(slot, {92, 100}, true);
    Sprite(Node("Icon", slot), "Textures/Battle/slot", -1500);
    return slot;
}

GameObject* MakeShadow() {
    GameObject* go = Node("General", nullptr);
    GameObject* s = Node("Shadow", go, {0, -40, 0});
    Sprite(s, "Textures/Battle/shadow", -1800);
    return go;
}

GameObject* MakeCritical() {
    GameObject* go = Node("Critical", nullptr);
    Sprite(go, "Textures/Battle/crit", 3100);
    return go;
}

// ---- result dialog ----

GameObject* UiNode(const char* name, GameObject* parent, Vec3 local = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(ui::kUILayer);
    go->transform()->SetLocalPosition(local);
    return go;
}

ui::Texture* UiTexture(GameObject* go, const std::string& path, float w, float h, int depth) {
    auto* t = go->AddComponent<ui::Texture>();
    t->SetMainTexture(path);
    t->SetDimensions(w, h);
    t->depth = depth;
    return t;
}

ui::Label* UiLabel(GameObject* go, const std::string& text, float size, int depth) {
    auto* l = go->AddComponent<ui::Label>();
    l->text = text;
    l->fontSize = size;
    l->depth = depth;
    return l;
}

void UiButton(const char* name, GameObject* parent, const char* art) {
    GameObject* b = UiNode(name, parent);
    UiTexture(b, art, 150, 84, 30);
    b->AddComponent<ui::Collider>()->FitToWidget();
    b->AddComponent<ui::Button>();
}

GameObject* MakeLevelCompleteDialog() {
    GameObject* root = MakeDialogShell("LevelCompleteDialog", 640, 420);
    if (GameObject* bg = Master::GetChildByName(root, "Background"))
        if (auto* s = bg->GetComponent<ui::Sprite>()) {
            s->SetSprite("Textures/UI/Dialog/LevelComplete/panel");
            s->color = {1, 1, 1, 1};
        }
    UiTexture(UiNode("CompleteStatus", root, {0, 190, 0}), "Textures/UI/Dialog/LevelComplete/victory", 420, 120, 20);
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i - 1) * 120;
        const float y = i == 1 ? 70.0f : 50.0f;
        UiTexture(UiNode(("StarSlot_" + std::to_string(i + 1)).c_str(), root, {x, y, 0}),
                  "Textures/UI/Dialog/LevelComplete/star_empty", 100, 100, 10);
        GameObject* star = UiNode(("Star_" + std::to_string(i + 1)).c_str(), root, {x, y, 0});
        UiTexture(star, "Textures/UI/Dialog/LevelComplete/star", 100, 100, 12);
    }
    GameObject* rewards = UiNode("Rewards", root, {0, -60, 0});
    UiTexture(UiNode("StarIcon", rewards, {-150, 0, 0}), "Textures/UI/star_icon", 44, 44, 10);
    UiLabel(UiNode("StarRewardLabel", rewards, {-80, 0, 0}), "--", 36, 11);
    UiTexture(UiNode("GemIcon", rewards, {60, 0, 0}), "Textures/UI/gem_icon", 44, 44, 10);
    UiLabel(UiNode("GemRewardLabel", rewards, {130, 0, 0}), "--", 36, 11);
    GameObject* all = UiNode("AllButtons", root, {0, -240, 0});
    GameObject* buttons = UiNode("Buttons", all);
    auto* grid = buttons->AddComponent<ui::Grid>();
    grid->arrangement = ui::Grid::Arrangement::Horizontal;
    grid->cellWidth = 180;
    grid->pivot = ui::Pivot::Center;
    UiButton("MenuButton", buttons, "Textures/UI/Dialog/LevelComplete/btn_menu");
    UiButton("NextButton", buttons, "Textures/UI/Dialog/LevelComplete/btn_next");
    UiButton("ReplayButton", buttons, "Textures/UI/Dialog/LevelComplete/btn_replay");
    grid->Reposition();
    root->AddComponent<LevelCompleteDialog>();
    return root;
}

}  // namespace

void RegisterBattleTemplates() {
    using engine::Resources;
    Resources::RegisterTemplate("Prefabs/Characters/Units/Unit_01", [] { return MakeUnit<Unit01>("01"); });
    Resources::RegisterTemplate("Prefabs/Characters/Units/Unit_02", [] { return MakeUnit<Unit02>("02"); });
    Resources::RegisterTemplate("Prefabs/Characters/Units/Unit_03", [] { return MakeUnit<Unit03>("03"); });
    Resources::RegisterTemplate("Prefabs/Characters/Units/Unit_04", [] { return MakeUnit<Unit04>("04"); });
    Resources::RegisterTemplate("Prefabs/Characters/Units/Unit_05", [] { return MakeUnit<Unit05>("05"); });
    Resources::RegisterTemplate("Prefabs/Characters/Units/Unit_06", [] { return MakeUnit<Unit06>("06"); });
    Resources::RegisterTemplate("Prefabs/Characters/Units/Unit_07", [] { return MakeUnit<Unit07>("07"); });
    Resources::RegisterTemplate("Prefabs/Characters/Units/Unit_08", [] { return MakeUnit<Unit08>("08"); });

    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_01", [] { return MakeEnemy<Enemy01>("01"); });
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_02", [] { return MakeEnemy<Enemy02>("02"); });
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_03", [] { return MakeEnemy<Enemy03>("03"); });
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_04", [] { return MakeEnemy<Enemy04>("04"); });
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_05", [] { return MakeEnemy<Enemy05>("05"); });
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_06", [] { return MakeEnemy<Enemy06>("06"); });
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_07", [] { return MakeEnemy<Enemy07>("07"); });
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_08", [] { return MakeEnemy<EnemyController>("08"); });
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_09", [] { return MakeEnemy<Enemy09>("09"); });

    // Speeds in world units a second (100 design pixels each).
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_01", [] {
        return MakeBullet<Bullet01>("Bullet_01", {22, 10}, 6, [](Bullet01& b) { b.speed = 2; });
    });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_02", [] { return MakeBullet<BulletController>("Bullet_02", {40, 30}, 4); });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_03", [] { return MakeBullet<BulletController>("Bullet_03", {26, 8}, 14); });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_03_Upgrade", [] {
        return MakeBullet<Bullet03Upgrade>("Bullet_03_Upgrade", {30, 8}, 14, [](Bullet03Upgrade& b) {
            b.playAnimationWhenHitZombie = false;
        });
    });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_04", MakeGroupBullet);
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_05", [] { return MakeBullet<BulletController>("Bullet_05", {28, 14}, 5); });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_06", [] { return MakeBullet<Bullet06>("Bullet_06", {20, 10}, 9); });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_07", [] {
        return MakeBullet<Bullet07>("Bullet_07", {34, 16}, 3, [](Bullet07& b) { b.speed = 3; });
    });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_08", [] { return MakeBullet<BulletController>("Bullet_08", {18, 8}, 12); });

    Resources::RegisterTemplate("Prefabs/Characters/Units/UnitSelect", MakeUnitCard);
    Resources::RegisterTemplate("Prefabs/Skills/SkillSelect", MakeSkillCard);
    Resources::RegisterTemplate("Prefabs/UnitPosition/Lane", MakeLaneRow);
    Resources::RegisterTemplate("Prefabs/UnitPosition/Position", MakeSlot);
    Resources::RegisterTemplate("Prefabs/Characters/Units/General", MakeShadow);
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/General", MakeShadow);
    Resources::RegisterTemplate("Prefabs/Critical", MakeCritical);
    Resources::RegisterTemplate("Prefabs/UI/Dialogs/LevelCompleteDialog", MakeLevelCompleteDialog);
}

}  // namespace game
