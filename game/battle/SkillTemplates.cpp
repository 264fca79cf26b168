// Templates of the skills, the air strike's airplane and rockets, the coin, and the parts of the
// enemy kinds with their own abilities. Everything is laid out in design pixels.
#include "engine/Audio.h"
#include "engine/Physics2D.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "game/battle/BattleTemplates.h"
#include "game/battle/GoldDrop.h"
#include "game/battle/Skills.h"
#include "game/shell/Nodes.h"

namespace game {

namespace {
using battle::Box;
using battle::Sprite;
using engine::GameObject;

// A skill template: the root the card moves, and its child "Skill" with the controller.
template <class Kind>
Kind* SkillRoot(const std::string& rootName, const std::string& skillID, GameObject*& root, GameObject*& skill,
                engine::Vec3 skillLocal = {}) {
    root = Node(rootName, nullptr, kGameplayLayer);
    skill = Node("Skill", root, kGameplayLayer, skillLocal);
    auto* k = skill->AddComponent<Kind>();
    k->skillID = skillID;
    return k;
}

GameObject* MakeMine() {
    GameObject *root, *skill;
    SkillRoot<Skill_01>("Skill_01", "01", root, skill);
    skill->transform()->SetLocalScale({0.6f, 0.6f, 1});
    Sprite(skill, "Textures/Skills/Skill_01/SkillAnimation/0", 1500);
    auto* box = Box(skill, {100, 100}, true);
    box->offset = {0, 40};
    return root;
}

GameObject* MakeFreezingCircle() {
    GameObject *root, *skill;
    SkillRoot<Skill_02>("Skill_02", "02", root, skill);
    // 256 pixels shown two design pixels wide per unit of scale: the circle drawn at Raridus
    // scale reaches a little past the radius the release checks.
    auto* r = Sprite(skill, "Textures/Skills/Skill_02/FreezeCircle", 1500);
    r->pixelsPerUnit = 128;
    return root;
}

GameObject* MakeAirStrikeMarker() {
    GameObject *root, *skill;
    SkillRoot<Skill_03>("Skill_03", "03", root, skill);
    // The marker is ten design pixels wide per unit of scale (its x scale becomes the range).
    skill->transform()->SetLocalScale({1, 16, 1});
    auto* r = Sprite(skill, "Textures/Skills/Skill_03/Marker", 1500);
    r->pixelsPerUnit = 25.6f;
    Node("FirstDropRocketPoint", skill, kGameplayLayer, {-5, 0, 0});
    Node("EndDropRocketPoint", skill, kGameplayLayer, {5, 0, 0});
    return root;
}

GameObject* MakeAirplane() {
    GameObject *root, *skill;
    // The airplane flies along the top of the field; its root follows the left marker's height.
    SkillRoot<Skill_03_Ariplane>("Skill_03_Airplane", "03", root, skill, {0, 200, 0});
    skill->transform()->SetLocalScale({0.6f, 0.6f, 1});
    Sprite(skill, "Textures/Skills/Skill_03/Airplane", 1950);  // under the cards
    Box(skill, {200, 100}, true);
    return root;
}

GameObject* MakeRocket() {
    GameObject *root, *skill;
    SkillRoot<Skill_03_Rocket>("Skill_03_Rocket", "03", root, skill);
    Sprite(skill, "Textures/Skills/Skill_03/SkillAnimation/0", 1900);
    auto* box = Box(skill, {120, 110}, true);
    box->offset = {0, 40};
    return root;
}

GameObject* MakeCoin() {
    GameObject* root = Node("GoldDrop", nullptr, kGameplayLayer);
    root->transform()->SetLocalScale({0.55f, 0.55f, 1});
    Sprite(root, "Textures/Battle/Coin", 2900);
    auto* hit = root->AddComponent<engine::CircleCollider2D>();
    hit->radius = 40;
    hit->isTrigger = true;
    root->AddComponent<engine::Rigidbody2D>();
    root->AddComponent<GoldDrop>();
    return root;
}
}  // namespace

void RegisterSkillTemplates() {
    using engine::Resources;
    Resources::RegisterTemplate("Prefabs/Skills/Skill_01", MakeMine);
    Resources::RegisterTemplate("Prefabs/Skills/Skill_02", MakeFreezingCircle);
    Resources::RegisterTemplate("Prefabs/Skills/Skill_03", MakeAirStrikeMarker);
    Resources::RegisterTemplate("Prefabs/Skills/Skill_03_Airplane", MakeAirplane);
    Resources::RegisterTemplate("Prefabs/Skills/Skill_03_Rocket", MakeRocket);
    Resources::RegisterTemplate("Prefabs/GoldDrop", MakeCoin);
}

void AddEnemyKindParts(GameObject* root, const std::string& id) {
    GameObject* weapon = Master::GetChildByName(root, "Weapon");
    auto disarm = [](GameObject* w) {
        if (!w) return;
        w->SetTag("Untagged");
        if (auto* b = w->GetComponent<engine::BoxCollider2D>()) engine::Object::Destroy(b);
    };
    if (id == "03") {
        GameObject* sign = Node("CanNotEffectSkill2", root, kGameplayLayer, {0, 140, 0});
        sign->transform()->SetLocalScale({0.5f, 0.5f, 1});
        Sprite(sign, "Textures/Battle/FrostProof", 3001);
    } else if (id == "05") {
        // The rock rolls with its collider; the weapon is the rock's picture.
        // The rock rolls 200 to the left; its blow reaches 150 ahead of it, so that a unit at the
        // far end of the thrower's 320 reach is struck. It rolls on the lane's line, and its blow
        // is at the height of the units' bodies there, clear of the lanes beside.
        GameObject* roller = Node("WeaponCollier", root, kGameplayLayer, {-30, 30, 0});
        roller->SetTag("WeaponEnemy");
        Box(roller, {150, 44}, true)->offset = {-75, 48};
        if (weapon) {
            disarm(weapon);
            weapon->transform()->SetParent(roller->transform(), false);
            weapon->transform()->SetLocalPosition({});
            weapon->transform()->SetLocalScale({0.5f, 0.5f, 1});
            Sprite(weapon, "Textures/Characters/Enemies/Enemy_05/Attack/Rocks/0", 1200);
        }
    } else if (id == "06") {
        // The bomber's weapon is its blast.
        if (weapon) {
            weapon->transform()->SetLocalPosition({-20, 48, 0});
            weapon->transform()->SetLocalScale({0.7f, 0.7f, 1});
            // The blast's reach is centred on the units' bodies of the lane (30 above the
            // bomber's own middle), clear of the lanes beside.
            if (auto* b = weapon->GetComponent<engine::BoxCollider2D>()) {
                b->size = {160, 120};
                b->offset = {0, 30 / 0.7f};
            }
            Sprite(weapon, "Textures/Effects/Explosion/4", 2990);
        }
    } else if (id == "07") {
        // The blast reaches 72 to either side, at the height of the units' bodies of the lane
        // and no higher or lower than they are, so that the lanes beside are spared.
        GameObject* blast = Node("Explosion", root, kGameplayLayer, {0, 48, 0});
        blast->SetTag("WeaponEnemy");
        blast->transform()->SetLocalScale({0.8f, 0.8f, 1});
        Box(blast, {180, 110}, true)->offset = {0, 30 / 0.8f};
        Sprite(blast, "Textures/Effects/Explosion/0", 2990);
    } else if (id == "09") {
        // The jammer never hits: its weapon is the signal above its head.
        if (weapon) {
            disarm(weapon);
            weapon->transform()->SetLocalPosition({0, 150, 0});
            weapon->transform()->SetLocalScale({0.5f, 0.5f, 1});
            Sprite(weapon, "Textures/Characters/Enemies/Enemy_09/Wifi/0", 3001);
        }
        auto* audio = root->AddComponent<engine::AudioSource>();
        audio->clip = engine::AudioClip::Load("Audios/Sounds/snd_enemy09_jam");
        audio->loop = true;
        audio->volume = 0.5f;
    }
}

}  // namespace game
