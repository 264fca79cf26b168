/*
 * Carries out the three skills, from being dragged under the pointer to their effect on enemies.
 * Each one prepares itself in OnStart, follows the pointer in OnChoosingPosition and commits in
 * Set(). The mine then waits in its slot for a contact, while the freezing circle acts at once and
 * is destroyed. The air strike hands over to an airplane, which reads the marker's two end points
 * to time its rockets and destroys the marker at the right edge. Moves and removals go through
 * templateRoot(), because the controller sits on a child of the object that was created.
 */
#include "game/battle/Skills.h"

#include <algorithm>
#include <cmath>

#include "engine/Physics2D.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/EnemyController.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/TouchController.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/SkillDataController.h"

namespace game {

namespace {
// Frame numbers in these folders carry meaning: the mine waits on 0 to 19 and explodes on 20 to
// 32, the rocket falls on 0 to 3 and explodes on 5 to 16.
constexpr const char* kMineFrames = "Textures/Skills/Skill_01/SkillAnimation";
constexpr const char* kRocketFrames = "Textures/Skills/Skill_03/SkillAnimation";

// Without live quest data this does nothing, so a skill works the same with no quests loaded.
void AdvanceQuest(const char* id) {
    if (Master::IsLive(Master::QuestData)) Master::QuestData->IncreaseProgressValue(id, 0, true);
}

// Gives null for anything that is not a live object tagged "Enemy", so contacts with units, slots
// or an enemy already being destroyed are ignored.
EnemyController* EnemyOf(engine::GameObject* other) {
    if (!other || other->destroyPending() || other->tag() != "Enemy") return nullptr;
    return other->GetComponent<EnemyController>();
}

engine::GameObject* SkillsRoot() {
    return Master::IsLive(Master::Gameplay) ? Master::Gameplay->skillsRoot.get() : nullptr;
}

// The index must be a valid entry of outOfScreenPos. Entry 0 gives the airplane its start, entry 1
// gives the rockets their starting height.
engine::GameObject* Marker(int index) {
    return Master::IsLive(Master::Gameplay) ? Master::Gameplay->outOfScreenPos[static_cast<size_t>(index)].get()
                                            : nullptr;
}

engine::Ref<engine::GameObject> RefOf(engine::GameObject* go) { return engine::Ref<engine::GameObject>::From(go); }

// Null and already pending objects are skipped, so calling it twice for one root does no harm.
void DestroyLater(engine::GameObject* root) {
    if (root && !root->destroyPending()) engine::Object::Destroy(root);
}
}  // namespace

// ---- the mine ----

void Skill_01::OnStart() {
    spriteRenderer = engine::Ref<engine::SpriteRenderer>::From(GetComponent<engine::SpriteRenderer>());
    boxCollider = engine::Ref<engine::BoxCollider2D>::From(GetComponent<engine::BoxCollider2D>());
    // The collider stays off while the mine is dragged, so passing over an enemy does not set it
    // off.
    if (boxCollider) boxCollider->SetEnabled(false);
    Master::PlayAnimation(spriteRenderer.get(), kMineFrames, 0, 19, 0.06f, true, nullptr, this);
    // This copy is the fallback for the explosion, which prefers the value in SkillData at that
    // moment.
    if (Master::IsLive(Master::SkillData)) damage = Master::SkillData->skill_01_data.Damage;
}

void Skill_01::OnChoosingPosition() {
    // Once placed, the mine belongs to its slot and must no longer follow the pointer.
    if (isBuildInPosition) return;
    FollowPointer();
    if (Master::IsLive(Master::Lane)) Master::Lane->ChangeColorPosition();
}

bool Skill_01::Set() {
    if (isBuildInPosition) return false;
    // Stays null when no free slot is under the pointer. The list searched below holds raw
    // pointers gathered at the touch controller's last message, hence the check for pending
    // objects.
    engine::GameObject* slot = nullptr;
    if (Master::IsLive(Master::Touch) && Master::IsLive(Master::Lane)) {
        // Slots may overlap under the pointer: the first free one takes the mine.
        for (engine::GameObject* hit : Master::Touch->listGameObjectsAtMousePosition)
            if (hit && !hit->destroyPending() && hit->activeInHierarchy() && hit->tag() == "UnitPosition" &&
                !Master::Lane->UnitAtPosition(hit)) {
                slot = hit;
                break;
            }
    }
    if (!slot) {
        if (Master::IsLive(Master::Lane)) Master::Lane->HideUnitPosition();
        DestroyLater(templateRoot());
        return false;
    }
    // A slot can only have been found while the lane is live, so the lane is used below without
    // another check.
    isBuildInPosition = true;
    engine::GameObject* root = templateRoot();
    // Registering the root makes UnitAtPosition report the slot as taken, so no second mine is
    // accepted there.
    Master::Lane->SetUnitAtPosition(slot, root);
    engine::Tween::Move(root, slot->transform()->position(), 0.3f);
    AdvanceQuest("03");
    // The mine is armed at once, while it is still gliding to the slot for 0.3 seconds.
    if (boxCollider) boxCollider->SetEnabled(true);
    Master::Lane->HideUnitPosition();
    return true;
}

// Only the first enemy is hurt. Destroying the collider and clearing the reference makes the guard
// at the top turn away a second contact, even one that arrives before the collider is really gone.
void Skill_01::CollisionController(engine::GameObject* other) {
    if (!isBuildInPosition || !boxCollider) return;
    EnemyController* enemy = EnemyOf(other);
    if (!enemy) return;
    battle::PlaySound("snd_explosion");
    engine::Object::Destroy(boxCollider.get());
    boxCollider = {};
    enemy->GetHit(Master::IsLive(Master::SkillData) ? Master::SkillData->skill_01_data.Damage : damage, false);
    battle::ShakeCamera(5, 0.3f, 3, 1);
    // Held as a reference, not a raw pointer, because the root may be destroyed before the last
    // frame calls back.
    auto root = RefOf(templateRoot());
    Master::PlayAnimation(
        spriteRenderer.get(), kMineFrames, 20, 32, 0.06f, false, [root] { DestroyLater(root.get()); }, this);
}

// ---- the freezing circle ----

void Skill_02::OnStart() {
    const float r = Master::IsLive(Master::SkillData) ? Master::SkillData->skill_02_data.Raridus : 25;
    transform()->SetLocalScale({r, r, 0});
}

void Skill_02::OnChoosingPosition() { FollowPointer(); }

// Returns true even when the circle caught nobody, so the quest step and the cooldown count every
// release. With Raridus 25 the radius checked is 25 / 100 - 0.08 = 0.17. The pointer has to be
// followed first, since the centre is read from the transform.
bool Skill_02::Set() {
    FollowPointer();  // where the pointer was released
    const auto& d = Master::SkillData->skill_02_data;
    const engine::Vec3 c = transform()->position();
    const auto hits = engine::Physics2D::OverlapCircleAll({c.x, c.y}, d.Raridus / 100 - 0.08f,
                                                          engine::LayerMask::GetMask({"Gameplay"}));
    AdvanceQuest("04");
    // An enemy with several colliders freezes once.
    std::vector<engine::GameObject*> done;
    for (engine::Collider2D* col : hits) {
        engine::GameObject* go = col ? col->gameObject() : nullptr;
        if (!go || go->tag() != "Enemy" || std::find(done.begin(), done.end(), go) != done.end()) continue;
        done.push_back(go);
        go->SendMessage("GetFreeze", d.FreezeTime);
    }
    DestroyLater(templateRoot());
    return true;
}

// ---- the air strike ----

void Skill_03::OnStart() {
    spriteRenderer = engine::Ref<engine::SpriteRenderer>::From(GetComponent<engine::SpriteRenderer>());
    const float range = Master::IsLive(Master::SkillData) ? Master::SkillData->skill_03_data.Range : 40;
    const engine::Vec3 s = transform()->localScale();
    // The end points are children at x -5 and 5, so this scale spreads them too: a range of 40
    // puts them 200 to either side of the centre.
    transform()->SetLocalScale({range, s.y, 0});
    pf_airplane = Master::GetSkillPrefabByID("03_Airplane");
    dropRocketPoints[0] = RefOf(Master::GetChildByName(gameObject(), "FirstDropRocketPoint"));
    dropRocketPoints[1] = RefOf(Master::GetChildByName(gameObject(), "EndDropRocketPoint"));
}

void Skill_03::OnChoosingPosition() { FollowPointer(); }

// The airplane gets the marker's local position, which fits because both hang under the skills
// root. It also gets the marker's root, to destroy it when the crossing is over.
bool Skill_03::Set() {
    FollowPointer();  // where the pointer was released
    AdvanceQuest("05");
    engine::GameObject* root = templateRoot();
    if (engine::GameObject* plane = pf_airplane.AddChild(SkillsRoot()))
        if (auto* a = plane->GetComponentInChildren<Skill_03_Ariplane>(true))
            a->SetAttribute(root->transform()->localPosition(), dropRocketPoints,
                            Master::SkillData->skill_03_data.Damage, root);
    // Only the picture is turned off. The object must live on, because the airplane keeps reading
    // the end points beneath it.
    if (spriteRenderer) spriteRenderer->SetEnabled(false);  // unseen until the airplane has passed
    return true;
}

// Has to run before the airplane's first update: until the points are set, OnUpdate drops nothing.
void Skill_03_Ariplane::SetAttribute(engine::Vec3 position,
                                     const std::array<engine::Ref<engine::GameObject>, 2>& points, float dmg,
                                     engine::GameObject* marker) {
    setSkillPosition = position;
    dropRocketPoints = points;
    damage = dmg;
    skill_03 = RefOf(marker);
    if (engine::GameObject* left = Marker(0))
        templateRoot()->transform()->SetLocalPosition(left->transform()->localPosition());
}

void Skill_03_Ariplane::OnAwake() {
    // InvokeRepeating finds the method by this name.
    RegisterMethod("DropRocket", [this](const std::any&) { DropRocket(); });
}

void Skill_03_Ariplane::OnStart() {
    pf_rocket = Master::GetSkillPrefabByID("03_Rocket");
    battle::PlaySound("snd_skill03_airplane", 0.8f);
}

// Flies the root to the right and opens the drop window while it is between the two points. If the
// marker is gone the window shuts, but the airplane flies on.
void Skill_03_Ariplane::OnUpdate() {
    engine::GameObject* root = templateRoot();
    root->transform()->Translate({speedMove * engine::Time::deltaTime(), 0, 0});
    engine::GameObject* first = dropRocketPoints[0].get();
    engine::GameObject* end = dropRocketPoints[1].get();
    if (!first || !end) {
        isCanDropRocket = false;
        return;
    }
    const float x = root->transform()->position().x;
    // Both ends of the window are shifted 0.4 to the left: with points at -1 and 3, rockets drop
    // from -1.4 to 2.6.
    isCanDropRocket = x >= first->transform()->position().x - 0.4f && x <= end->transform()->position().x - 0.4f;
    // The repeating call is started once and goes on after the window closes; from then on
    // DropRocket returns early on isCanDropRocket.
    if (isCanDropRocket && !isStartDropRocket) {
        isStartDropRocket = true;
        InvokeRepeating("DropRocket", 0, timePerDropRocket);
    }
}

// The rocket starts above the airplane's x, at the top marker's height, and lands 150 further
// right and 20 below the strike's position. With the airplane at x 100 and the strike at y -50, it
// lands at (250, -70).
void Skill_03_Ariplane::DropRocket() {
    if (!isCanDropRocket) return;
    engine::GameObject* rocket = battle::TakeFromBattlePool(pf_rocket, SkillsRoot());
    if (!rocket) return;
    const engine::Vec3 p = templateRoot()->transform()->localPosition();
    engine::GameObject* top = Marker(1);
    const float topY = top ? top->transform()->localPosition().y : p.y;
    if (auto* r = rocket->GetComponentInChildren<Skill_03_Rocket>(true))
        r->SetAttribute(damage, {p.x, topY, 0}, {p.x + 150, setSkillPosition.y - 20, 0});
}

// The right edge is recognised by its object name, so renaming that object would leave the
// airplane flying on. The crossing ends here for airplane and marker together.
void Skill_03_Ariplane::CollisionController(engine::GameObject* other) {
    if (!other || other->name() != "OutOfScreenRight") return;
    CancelInvoke();
    if (engine::GameObject* marker = skill_03.get()) DestroyLater(marker);
    DestroyLater(templateRoot());
}

// A reused rocket must get these values after Rearm, which would otherwise overwrite them with the
// kept ones.
void Skill_03_Rocket::SetAttribute(float dmg, engine::Vec3 start, engine::Vec3 end) {
    damage = dmg;
    startPos = start;
    endPos = end;
    templateRoot()->transform()->SetLocalPosition(startPos);
}

// Tuned() ties references to the fields, so the same tuple serves to save them here and to write
// them back in Rearm.
void Skill_03_Rocket::Remember() { template_.Keep(Tuned()); }

void Skill_03_Rocket::Rearm() {
    template_.Restore(Tuned());
    // This flag is not among the kept values. Left false after a landing, it would stop OnUpdate
    // and the reused rocket would hang still.
    isCanMove = true;
}

void Skill_03_Rocket::OnStart() {
    spriteRenderer = engine::Ref<engine::SpriteRenderer>::From(GetComponent<engine::SpriteRenderer>());
    // Off during the fall, so that only the landing hurts enemies.
    if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    Master::PlayAnimation(spriteRenderer.get(), kRocketFrames, 0, 3, 0.1f, true, nullptr, this);
}

void Skill_03_Rocket::OnUpdate() {
    // The fall is a fixed step a frame; it holds while the game is paused like everything
    // else on the field.
    if (!isCanMove || engine::Time::timeScale() <= 0) return;
    engine::Transform* t = templateRoot()->transform();
    const engine::Vec3 p = t->localPosition();
    const engine::Vec3 d{endPos.x - p.x, endPos.y - p.y, endPos.z - p.z};
    const float left = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Within one step of the target the rocket snaps onto it, which prevents overshooting and also
    // a division by zero when it is already there. Otherwise it moves by speed along the line:
    // with 30 across and 40 down to go, left is 50 and a speed of 5 moves it 3 across and 4 down.
    const engine::Vec3 next =
        left <= speed ? endPos
                      : engine::Vec3{p.x + d.x / left * speed, p.y + d.y / left * speed, p.z + d.z / left * speed};
    t->SetLocalPosition(next);
    const engine::Vec3 r{endPos.x - next.x, endPos.y - next.y, endPos.z - next.z};
    if (std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z) >= 0.1f) return;
    // Cleared before the collider comes on, because CollisionController ignores contacts while the
    // rocket is still moving.
    isCanMove = false;
    if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
    battle::PlaySound("snd_explosion");
    battle::ShakeCamera(5, 0.3f, 3, 1);
    // The run is this rocket's routine (it is the owner, and live), so `this` outlives the call.
    Master::PlayAnimation(
        spriteRenderer.get(), kRocketFrames, 5, 16, 0.01f, false,
        [this] {
            // The root is handed back, since the root is what DropRocket took from the pool.
            if (engine::GameObject* root = templateRoot()) battle::ObjectPool::ReturnOrDestroy(root);
        },
        this);
}

// Unlike the mine, the rocket keeps its collider after a hit, so several enemies can be hurt by
// one blast.
void Skill_03_Rocket::CollisionController(engine::GameObject* other) {
    if (isCanMove) return;
    if (EnemyController* enemy = EnemyOf(other)) enemy->GetHit(damage, false);
}

}  // namespace game
