/*
 * Builds the battle's objects as node trees in code and files each builder under a resource path.
 * RegisterBattleTemplates only hands the functions over; a tree is made when its builder is
 * called. Each builder starts from a root without a parent, hangs named child nodes on it, and
 * adds the behaviour component once those children exist. The child names, tags and sorting orders
 * are a contract with the code that finds, matches and draws the pieces. Shared helpers make the
 * sprites, boxes, bars and vertical fills, so a change to one of them reaches each tree built with
 * it.
 */
#include "game/battle/BattleTemplates.h"

#include <functional>
#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Physics2D.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/ui/UI.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/BulletController.h"
#include "game/battle/EnemyController.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/LevelCompleteDialog.h"
#include "game/battle/SkillSelect.h"
#include "game/battle/UnitController.h"
#include "game/battle/UnitSelect.h"
#include "game/battle/HudTemplates.h"
#include "game/battle/HudWidgets.h"
#include "game/shell/Nodes.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace battle {
// The caller gets the renderer back for further settings. Character bodies are made without an
// order and take the default from the declaration.
engine::SpriteRenderer* Sprite(engine::GameObject* go, const std::string& path, int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = path;
    // At one pixel per unit, offsets and box sizes can be read straight off the art: a 120 pixel
    // wide picture spans -60 to 60 around its node until a parent's scale changes that.
    r->pixelsPerUnit = 1;  // design pixels under the gameplay root
    r->placeholderSize = {64, 64};
    r->sortingOrder = order;
    return r;
}

// The box is centred on its node until the caller sets an offset on the returned collider.
// Characters and cards pass false for `trigger`; bullets, slots and the enemy's weapon pass true,
// so that they detect an overlap without pushing anything.
engine::BoxCollider2D* Box(engine::GameObject* go, engine::Vec2 size, bool trigger) {
    auto* b = go->AddComponent<engine::BoxCollider2D>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
}

}  // namespace battle

namespace {
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

using battle::Box;
using battle::Sprite;

// Text drawn among the sprites and sorted with them by `order`, unlike UiLabel below, whose labels
// are sorted by widget depth. The node's scale applies to it too.
engine::TextRenderer* Text(GameObject* go, const std::string& text, float px, engine::Color c, int order) {
    auto* t = go->AddComponent<engine::TextRenderer>();
    t->text = text;
    t->fontSize = px;
    t->color = c;
    t->sortingOrder = order;
    return t;
}

// A bar: a frame with a "Fill" child scaled along x from its left edge.
GameObject* Bar(const char* name, GameObject* parent, Vec3 local, const char* fill, int order) {
    // The name is what the owner finds the bar by, so it must differ from its sibling bars.
    GameObject* bar = Node(name, parent, kGameplayLayer, local);
    bar->transform()->SetLocalScale({0.55f, 0.4f, 1});  // the 120 x 32 bar art at 66 x 13
    Sprite(bar, "Textures/UI/Common/Bar_Back", order);
    // The pivot stands on the left edge of the 120 wide art and the image is moved back by the
    // same 60. With the pivot's x scale at 0.5 the image is centred at -60 + 30 = -30 and spans
    // -60 to 0: the left half. Both numbers must follow the art's width.
    GameObject* pivot = Node("Fill", bar, kGameplayLayer, {-60, 0, 0});
    GameObject* f = Node("Image", pivot, kGameplayLayer, {60, 0, 0});
    // A bar takes two sorting orders, `order` for the back and the next one for the fill; anything
    // laid over it has to start at `order` + 2.
    Sprite(f, fill, order + 1);
    return bar;
}

// A node whose "Fill" child, a pivot on the node's bottom edge (`halfHeight` below it), holds the
// image "Image" centred on the node: the fill's vertical scale grows or shrinks the image from
// that edge.
GameObject* VerticalFill(const char* name, GameObject* parent, Vec3 local, float halfHeight, const char* sprite,
                         int order) {
    GameObject* node = Node(name, parent, kGameplayLayer, local);
    // The same trick as in Bar, turned upright. With `halfHeight` 64 and a y scale of 0.25, the
    // image is centred at -64 + 16 = -48 and spans -64 to -32, the bottom quarter. `halfHeight`
    // has to be half the picture's height, or the fill leaves the edge as it scales.
    GameObject* fill = Node("Fill", node, kGameplayLayer, {0, -halfHeight, 0});
    Sprite(Node("Image", fill, kGameplayLayer, {0, halfHeight, 0}), sprite, order);
    return node;
}

// The frost over a frozen character: its fill grows the 128 x 128 image up from its bottom edge.
void FrostOverlay(GameObject* root) {
    // Order 2999 puts the frost over the character but just under its bars at 3000, so health
    // stays readable while frozen. FillFrost and FrostAmount work on the "Fill" child made here.
    VerticalFill("FreezeEffect", root, {0, 48, 0}, 64, "Textures/Battle/FreezeEffect", 2999);
}

// Character frames are 160 x 160 with the feet 15 % above the bottom edge: the sprite sits
// above the object's origin, which stands on the ground.
constexpr float kFeet = 0.35f * 160;

// `id` is spliced into the texture path and stored as `unitID`, so it must be written as in the
// folder names, with its leading zero.
template <class Kind>
GameObject* MakeUnit(const std::string& id) {
    GameObject* root = Node("Unit_" + id, nullptr, kGameplayLayer);
    root->SetTag("Unit");
    auto* box = Box(root, {70, 96}, false);
    // Half the box's height, so the body spans 0 to 96 above the ground point and nothing below
    // it.
    box->offset = {0, 48};
    root->AddComponent<engine::Animator>();
    // kFeet is 56: the 160 high frame then spans -24 to 136, and its feet, 24 above the bottom
    // edge, fall on the origin. BindSprite looks for this child by the name "Sprite".
    GameObject* sprite = Node("Sprite", root, kGameplayLayer, {0, kFeet, 0});
    Sprite(sprite, "Textures/Characters/Units/Unit_" + id + "/Normal/Idle/Idle_0");
    Node("NormalSpawnBullet", root, kGameplayLayer, {48, 52, 0});
    Node("UpgradeSpawnBullet", root, kGameplayLayer, {52, 54, 0});
    // One parent for both bars, so they can be moved or hidden together. Their centres are 13
    // apart, just over the scaled height of 12.8, so they stack without overlapping.
    GameObject* bars = Node("HealthShootBar", root, kGameplayLayer, {0, 112, 0});
    Bar("HealthBar", bars, {0, 5, 0}, "Textures/UI/Common/Bar_Fill_Green", 3000);
    Bar("ShootBar", bars, {0, -8, 0}, "Textures/UI/Common/Bar_Fill_Gold", 3000);
    GameObject* reload = Node("ReloadAlert", root, kGameplayLayer, {0, 130, 0});
    reload->transform()->SetLocalScale({0.6f, 0.6f, 1});
    Sprite(reload, "Textures/Battle/ReloadAlert", 3000);
    GameObject* upgrade = Node("UpgradeAlert", root, kGameplayLayer, {30, 130, 0});
    upgrade->transform()->SetLocalScale({0.6f, 0.6f, 1});
    Sprite(upgrade, "Textures/Battle/UpgradeAlert", 3000);
    // This bar hangs on the root and not under "HealthShootBar", so its visibility does not depend
    // on that of the other two.
    GameObject* upgradeBar = Bar("UpgradeBar", root, {0, 146, 0}, "Textures/UI/Common/Bar_Fill_Blue", 3000);
    // The hold sound, heard while a finger holds the unit and the bar fills.
    auto* holdSound = upgradeBar->AddComponent<engine::AudioSource>();
    holdSound->clip = engine::AudioClip::Load("Audios/Sounds/snd_unitUpgradeHold");
    holdSound->volume = 0.6f;
    // The level-up price shows with its bar (the bar's scale is undone for the text).
    GameObject* price = Node("PriceLabelUpgrade", upgradeBar, kGameplayLayer, {0, 40, 0});
    // Only the text's own size is restored (0.55 × 1/0.55 = 1). The node's offset is still scaled
    // by the bar, so 40 puts the price 40 × 0.4 = 16 above it. These factors must change together
    // with the scale in Bar.
    price->transform()->SetLocalScale({1 / 0.55f, 1 / 0.4f, 1});
    Text(price, "", 18, {1, 0.93f, 0.2f, 1}, 3002);
    FrostOverlay(root);
    // The component comes after the children it works with. `unitID` is set only after
    // AddComponent returns, so the constructor of `Kind` cannot read it.
    auto* unit = root->AddComponent<Kind>();
    unit->unitID = id;
    return root;
}

// Differs from a unit in its narrower body, its single health bar and the separate "Weapon" node.
template <class Kind>
GameObject* MakeEnemy(const std::string& id) {
    GameObject* root = Node("Enemy_" + id, nullptr, kGameplayLayer);
    root->SetTag("Enemy");
    auto* box = Box(root, {60, 96}, false);
    box->offset = {0, 48};
    root->AddComponent<engine::Animator>();
    GameObject* sprite = Node("Sprite", root, kGameplayLayer, {0, kFeet, 0});
    Sprite(sprite, "Textures/Characters/Enemies/Enemy_" + id + "/Walk/Walk_0");
    Bar("HealthBar", root, {0, 116, 0}, "Textures/UI/Common/Bar_Fill_Red", 3000);
    FrostOverlay(root);
    // An enemy walks 30 below its lane's line, where the lane's units stand; its bite reaches
    // the middle of their bodies and stays clear of the lanes above and below (104 apart).
    GameObject* weapon = Node("Weapon", root, kGameplayLayer, {-42, 48, 0});
    // The weapon has a tag of its own, so a contact can tell the bite from the body, which is
    // tagged "Enemy".
    weapon->SetTag("WeaponEnemy");
    // Reaches 43 to 113 above the enemy's origin, which is 13 to 83 above the lane's line. A
    // unit's body there spans 0 to 96; the lane above starts at 104 and the bodies below end at
    // -8, so neither is touched. Sideways it covers -68 to -16, ahead of an enemy walking left.
    Box(weapon, {52, 70}, true)->offset = {0, 30};
    // Adds what this kind alone has, before `Kind` is attached, so the component meets a complete
    // tree.
    AddEnemyKindParts(root, id);
    auto* enemy = root->AddComponent<Kind>();
    enemy->enemyID = id;
    return root;
}

// `name` serves as node name, texture folder, clip file and state name at once, so all four must
// agree. `Kind` needs the bullet fields set below.
template <class Kind>
GameObject* MakeBullet(const std::string& name, Vec2 size, float speed, std::function<void(Kind&)> tune = nullptr) {
    GameObject* root = Node(name, nullptr, kGameplayLayer);
    Box(root, size, true);
    // The first flight frame, which remains the picture when no clip file can be loaded.
    Sprite(root, "Textures/Bullets/" + name + "/Fly/0", 10);
    auto* animator = root->AddComponent<engine::Animator>();
    auto* b = root->AddComponent<Kind>();
    b->moveSpeed = speed;
    // The clip file names the flight state after the bullet and the hit state "<name>_Broken".
    if (battle::LoadClipsCached(animator, "Animations/Bullets/" + name, {name, name + "_Broken"})) {
        // Autoplay is switched on only when the clips were loaded; otherwise no flight state
        // exists to play.
        b->autoPlayAnimation = true;
        b->animationName = name;
    }
    b->playAnimationWhenHitZombie = true;
    b->animationNameWhenHitZombie = name + "_Broken";
    // Runs last, so it can override what was set above, as Bullet_03_Upgrade does. An empty
    // function tests false and is skipped.
    if (tune) tune(*b);
    return root;
}

// A volley: the root has neither box nor picture, and three child shells do the flying and
// hitting.
GameObject* MakeGroupBullet() {
    GameObject* root = Node("Bullet_04", nullptr, kGameplayLayer);
    auto* group = root->AddComponent<Bullet04>();
    // The shells have their own speeds. A moving root would carry its children along and add its
    // speed to theirs.
    group->moveSpeed = 0;
    for (int k = 0; k < 3; ++k) {
        GameObject* shell =
            Node("Shell_" + std::to_string(k), root, kGameplayLayer, {0, static_cast<float>(12 * (k - 1)), 0});
        // With shells 12 apart and boxes 8 high, 4 remains free between neighbours; the volley
        // covers -16 to 16.
        Box(shell, {16, 8}, true);
        Sprite(shell, "Textures/Bullets/Bullet_04/Fly/0", 10);
        auto* animator = shell->AddComponent<engine::Animator>();
        auto* b = shell->AddComponent<BulletController>();
        b->isChild = true;
        // Speeds 7, 7.6 and 8.2 from the lowest shell to the highest: they start in a column and
        // draw apart by 0.6 units, or 60 design pixels, with each second of flight.
        b->moveSpeed = 7.0f + 0.6f * static_cast<float>(k);
        // All three shells name the same file, which is parsed once; the others get copies of its
        // clips.
        if (battle::LoadClipsCached(animator, "Animations/Bullets/Bullet_04", {"Bullet_04", "Bullet_04_Broken"})) {
            b->autoPlayAnimation = true;
            b->animationName = "Bullet_04";
        }
        b->playAnimationWhenHitZombie = true;
        b->animationNameWhenHitZombie = "Bullet_04_Broken";
    }
    return root;
}

// Cards are drawn at 120 x 150 and shown at 70 %.
GameObject* CardBase(const char* name) {
    GameObject* root = Node(name, nullptr, kGameplayLayer);
    // The scale applies to the box and to every child, so a card takes up 84 x 105 while its parts
    // are laid out at full size.
    root->transform()->SetLocalScale({0.7f, 0.7f, 1});
    Box(root, {120, 150}, false);
    // Card parts are layered from 2000 up: over the field and bullets, below the characters' bars
    // and frost.
    Sprite(Node("Frame", root, kGameplayLayer), "Textures/Battle/CardFrame", 2000);
    return root;
}

// A card's countdown: its fill shrinks the image toward the card's bottom edge.
GameObject* CountdownOverlay(const char* name, GameObject* card) {
    // 75 is half the card's height of 150. At a fill of 1 the whole card is covered, at 0.4 the
    // lowest 60.
    return VerticalFill(name, card, {}, 75, "Textures/Battle/CardCountdown", 2004);
}

// Built in its locked look, with the lock icon and price 0, and tied to no particular unit.
GameObject* MakeUnitCard() {
    GameObject* root = CardBase("UnitSelect");
    GameObject* icon = Node("Icon", root, kGameplayLayer, {0, 14, 0});
    icon->transform()->SetLocalScale({0.78f, 0.78f, 1});
    Sprite(icon, "Textures/Characters/Units/UnitIconLock", 2001);
    // The card's collider is on the root, not on the icon, so the button gets its presses through
    // PressIcon.
    icon->AddComponent<ui::Button>();  // press feedback; taken off a locked card
    GameObject* price = Node("Price", root, kGameplayLayer, {0, -52, 0});
    // A dark plate under the yellow price, so that it reads at a glance.
    GameObject* plate = Node("Tag", price, kGameplayLayer);
    plate->transform()->SetLocalScale({0.5f, 0.62f, 1});
    Sprite(plate, "Textures/UI/Common/Counter", 2002);
    GameObject* coin = Node("Coin", price, kGameplayLayer, {-32, 0, 0});
    coin->transform()->SetLocalScale({0.5f, 0.5f, 1});
    Sprite(coin, "Textures/Battle/Coin", 2003);
    Text(Node("PriceLabel", price, kGameplayLayer, {8, 0, 0}), "0", 26, {1, 0.93f, 0, 1}, 2004);
    CountdownOverlay("BGCountdown", root);
    // Above the countdown at 2004, so this mark stays visible while the card is counting down.
    Sprite(Node("BlockByEnemy", root, kGameplayLayer), "Textures/Battle/BlockByEnemy", 2006);
    root->AddComponent<UnitSelect>();
    return root;
}

// Has no price and no block mark. Its countdown is named "Countdown", where the unit card's is
// "BGCountdown"; a lookup must use the right one.
GameObject* MakeSkillCard() {
    GameObject* root = CardBase("SkillSelect");
    GameObject* icon = Node("Icon", root, kGameplayLayer, {0, 4, 0});
    icon->transform()->SetLocalScale({0.78f, 0.78f, 1});
    Sprite(icon, "Textures/Skills/skill_locked", 2001);
    icon->AddComponent<ui::Button>();  // press feedback; taken off a locked card
    CountdownOverlay("Countdown", root);
    root->AddComponent<SkillSelect>();
    return root;
}

// A row: the lane's ground strip across the field; the lane controller lays its slots out.
GameObject* MakeLaneRow() {
    GameObject* row = Node("Lane", nullptr, kGameplayLayer);
    // The lowest order here: shadows at -1800 and slot pictures at -1500 are drawn over the
    // ground.
    Sprite(row, "Textures/Battle/Lane", -4000);
    return row;
}

GameObject* MakeSlot() {
    GameObject* slot = Node("Position", nullptr, kGameplayLayer);
    slot->SetTag("UnitPosition");
    // A trigger, so a character can stand in the slot without being pushed out. At 100 high it
    // fits the lane spacing of 104 without reaching the next lane's slots.
    Box(slot, {92, 100}, true);
    Sprite(Node("Icon", slot, kGameplayLayer, {0, 8, 0}), "Textures/Battle/Slot", -1500);
    return slot;
}

// Registered for both units and enemies, so a change here shows under both.
GameObject* MakeShadow() {
    GameObject* go = Node("General", nullptr, kGameplayLayer);
    Sprite(Node("Shadow", go, kGameplayLayer, {0, 4, 0}), "Textures/Battle/Shadow", -1800);
    return go;
}

GameObject* MakeCritical() {
    GameObject* go = Node("Critical", nullptr, kGameplayLayer);
    // Over the characters' bars, whose topmost part, the upgrade price, is at 3002.
    Sprite(go, "Textures/Battle/Critical", 3100);
    return go;
}

// ---- result dialog ----

// The rewards' numbers in gold.
ui::Label* UiLabel(GameObject* go, const std::string& text, float size, int depth) {
    return battle::UiText(go, text, size, depth, ui::TextAlign::Center, {1, 0.86f, 0.3f, 1});
}

GameObject* MakeLevelCompleteDialog() {
    GameObject* root = MakeDialogShell("LevelCompleteDialog", 640, 440, 50, DialogDressing{false, false});
    battle::UiImage(Node("CompleteStatus", root, ui::kUILayer, {0, 236, 0}), "Textures/UI/Dialog/LevelComplete/victory",
                    440, 220, 6);
    for (int i = 0; i < 3; ++i) {
        // Gives x = -120, 0 and 120; the middle star sits 20 higher than the outer two.
        const float x = static_cast<float>(i - 1) * 120;
        const float y = i == 1 ? 72.0f : 52.0f;
        battle::UiImage(Node(("StarSlot_" + std::to_string(i + 1)).c_str(), root, ui::kUILayer, {x, y, 0}),
                        "Textures/UI/Common/Icon_Star_Empty", 104, 104, 5);
        // The full star lies exactly over its empty slot, at depth 7 against 5, so hiding "Star_2"
        // uncovers "StarSlot_2". The names count from 1, the loop from 0.
        battle::UiImage(Node(("Star_" + std::to_string(i + 1)).c_str(), root, ui::kUILayer, {x, y, 0}),
                        "Textures/UI/Common/Icon_Star", 104, 104, 7);
    }
    GameObject* rewards = Node("Rewards", root, ui::kUILayer, {0, -62, 0});
    battle::UiImage(Node("StarIcon", rewards, ui::kUILayer, {-150, 0, 0}), "Textures/UI/star_icon", 52, 52, 5);
    UiLabel(Node("StarRewardLabel", rewards, ui::kUILayer, {-82, 0, 0}), "--", 40, 6);
    battle::UiImage(Node("GemIcon", rewards, ui::kUILayer, {60, 0, 0}), "Textures/UI/gem_icon", 52, 52, 5);
    UiLabel(Node("GemRewardLabel", rewards, ui::kUILayer, {128, 0, 0}), "--", 40, 6);
    GameObject* all = Node("AllButtons", root, ui::kUILayer, {0, -240, 0});
    GameObject* buttons = Node("Buttons", all, ui::kUILayer);
    auto* grid = buttons->AddComponent<ui::Grid>();
    grid->arrangement = ui::Grid::Arrangement::Horizontal;
    // Buttons 180 wide in cells of 200 leave gaps of 20.
    grid->cellWidth = 200;
    grid->pivot = ui::Pivot::Center;
    MakeButton(buttons, "MenuButton", "菜单", ButtonColor::Blue, {180, 80});
    MakeButton(buttons, "NextButton", "下一关", ButtonColor::Green, {180, 80});
    MakeButton(buttons, "ReplayButton", "重玩", ButtonColor::Orange, {180, 80});
    // Has to follow the three MakeButton calls, since it arranges the children present at that
    // moment.
    grid->Reposition();
    root->AddComponent<LevelCompleteDialog>();
    return root;
}

}  // namespace

// Must run before any of these paths is asked for.
void RegisterBattleTemplates() {
    using engine::Resources;
    RegisterHudTemplates();
    // The path, the class and the id are written separately and must be kept in step: the class
    // chooses the behaviour, the id the pictures and `unitID`.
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
    // The one enemy using the base controller directly; its id still goes through
    // AddEnemyKindParts like the others.
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_08", [] { return MakeEnemy<EnemyController>("08"); });
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/Enemy_09", [] { return MakeEnemy<Enemy09>("09"); });

    // Speeds in world units a second (100 design pixels each).
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_01", [] {
        // The last number is `moveSpeed`: 6 units, or 600 design pixels, a second. `speed` is a
        // separate field of Bullet01, set by the tuning function.
        return MakeBullet<Bullet01>("Bullet_01", {22, 10}, 6, [](Bullet01& b) { b.speed = 2; });
    });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_02", [] {
        return MakeBullet<BulletController>("Bullet_02", {40, 30}, 4);
    });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_03", [] {
        return MakeBullet<BulletController>("Bullet_03", {26, 8}, 14);
    });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_03_Upgrade", [] {
        // The ray is cast from where the round stands a moment after the shot: it stays at the
        // muzzle (a flash there), so an enemy right at the unit is on the ray.
        return MakeBullet<Bullet03Upgrade>("Bullet_03_Upgrade", {30, 8}, 0, [](Bullet03Upgrade& b) {
            b.movement = BulletController::Movement::Fixed;
            // Undoes the true that MakeBullet set just before calling this function.
            b.playAnimationWhenHitZombie = false;
        });
    });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_04", MakeGroupBullet);
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_05", [] {
        return MakeBullet<BulletController>("Bullet_05", {28, 14}, 5);
    });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_06", [] {
        return MakeBullet<Bullet06>("Bullet_06", {20, 10}, 9);
    });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_07", [] {
        return MakeBullet<Bullet07>("Bullet_07", {34, 16}, 3, [](Bullet07& b) { b.speed = 3; });
    });
    Resources::RegisterTemplate("Prefabs/Bullets/Bullet_08", [] {
        return MakeBullet<BulletController>("Bullet_08", {18, 8}, 12);
    });

    Resources::RegisterTemplate("Prefabs/Characters/Units/UnitSelect", MakeUnitCard);
    Resources::RegisterTemplate("Prefabs/Skills/SkillSelect", MakeSkillCard);
    Resources::RegisterTemplate("Prefabs/UnitPosition/Lane", MakeLaneRow);
    Resources::RegisterTemplate("Prefabs/UnitPosition/Position", MakeSlot);
    Resources::RegisterTemplate("Prefabs/Characters/Units/General", MakeShadow);
    Resources::RegisterTemplate("Prefabs/Characters/Enemies/General", MakeShadow);
    Resources::RegisterTemplate("Prefabs/Critical", MakeCritical);
    Resources::RegisterTemplate("Prefabs/UI/Dialogs/LevelCompleteDialog", MakeLevelCompleteDialog);
    RegisterSkillTemplates();
}

}  // namespace game
