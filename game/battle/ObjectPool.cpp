/*
 * Recycles instances through one shelf per template path. Take pops the instance returned last,
 * restores it and shows it, or builds a new one when the shelf has nothing usable and has its
 * PooledObject record the tree at once. The static return functions look for that component on the
 * object and hand over to its Return, which hides the tree and puts it back on the shelf. An
 * instance holds its shelf weakly, so it can outlive the pool and is then destroyed instead of
 * shelved.
 */
#include "game/battle/ObjectPool.h"

#include "engine/Animator.h"
#include "engine/World.h"
#include "game/battle/GameplayController.h"
#include "game/shell/Master.h"

namespace game::battle {

namespace {
constexpr const char* kReturnMethod = "ReturnToPool";

PooledObject* PoolRootOf(engine::GameObject* go) { return go ? go->GetComponent<PooledObject>() : nullptr; }
}  // namespace

// ---- PooledObject ----

void PooledObject::Awake() {
    // ReturnAfter schedules the return by this name through Invoke, so the name has to be
    // registered here for the timer to reach Return.
    RegisterMethod(kReturnMethod, [this](const std::any&) { Return(); });
}

// Runs once, straight after the instance is built and before the caller can alter it, so what it
// records is the template's state.
void PooledObject::Snapshot() {
    nodes_.clear();
    parts_.clear();
    std::vector<engine::GameObject*> stack{gameObject()};
    while (!stack.empty()) {
        engine::GameObject* go = stack.back();
        stack.pop_back();
        engine::Transform* t = go->transform();
        nodes_.push_back(
            {go->ref(), go->activeSelf(), t->localPosition(), t->localScale(), t->localRotation(), go->layer()});
        for (auto& c : go->components()) {
            // The pool's own component stays out of the record; otherwise Reset would also
            // re-enable it and restart it.
            if (c.get() == this) continue;
            Part p{c->ref(), c->enabled(), {}, {}, false, false, 0, 1};
            if (auto* r = dynamic_cast<engine::SpriteRenderer*>(c.get())) {
                p.sprite = r->sprite;
                p.color = r->color;
                p.flipX = r->flipX;
                p.flipY = r->flipY;
                p.sortingOrder = r->sortingOrder;
            }
            if (auto* a = dynamic_cast<engine::Animator*>(c.get())) p.animatorSpeed = a->speed;
            // The values a Reusable keeps live in the component itself; Rearm writes them back
            // during Reset.
            if (auto* g = dynamic_cast<Reusable*>(c.get())) g->Remember();
            parts_.push_back(std::move(p));
        }
        const auto& kids = t->children();
        // Pushed last to first because the stack reverses them: with children A and B, B goes in
        // first and A comes off first, ahead of its own children and then B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

// The instance is hidden here: setting fields and flags wakes no hook.
void PooledObject::Reset() {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        engine::GameObject* go = n.go.get();
        // Children or components destroyed during an earlier life leave an empty reference and are
        // skipped; they are not rebuilt.
        if (!go) continue;
        engine::Transform* t = go->transform();
        t->SetLocalPosition(n.position);
        t->SetLocalScale(n.scale);
        t->SetLocalRotation(n.rotation);
        go->SetLayer(n.layer);
        // Index 0 is the root. It stays hidden until Take has finished placing it.
        if (i > 0) go->SetActive(n.active);
    }
    for (const Part& p : parts_) {
        engine::Component* c = p.component.get();
        if (!c) continue;
        c->SetEnabled(p.enabled);
        if (auto* r = dynamic_cast<engine::SpriteRenderer*>(c)) {
            r->sprite = p.sprite;
            r->color = p.color;
            r->flipX = p.flipX;
            r->flipY = p.flipY;
            r->sortingOrder = p.sortingOrder;
        }
        if (auto* a = dynamic_cast<engine::Animator*>(c)) a->speed = p.animatorSpeed;
        if (auto* g = dynamic_cast<Reusable*>(c)) g->Rearm();
        // Start again, as a new instance would, on the next Start stage.
        engine::World::Require().RestartLater(c);
    }
}

void PooledObject::Return() {
    engine::GameObject* go = gameObject();
    // A second return must do nothing: pushing the same instance twice would let Take hand one
    // object to two callers.
    if (waiting_ || destroyPending()) return;
    auto shelf = shelf_.lock();
    // The shelf is gone once the pool was cleared or destroyed, so nothing could ever reuse this
    // instance.
    if (!shelf) {
        engine::Object::Destroy(go);
        return;
    }
    waiting_ = true;
    // Drops a pending ReturnAfter; left running, it could send the instance back early in its next
    // life.
    CancelInvoke();
    // Hidden first: the tree's routines stop and its colliders leave the physics world now, as
    // they would for a destroyed object.
    go->SetActive(false);
    // Leaves the parent it was used under, so that destroying that parent does not take the
    // waiting instance along.
    if (engine::GameObject* holder = shelf->holder.get(); holder && go->transform()->parent() != holder->transform())
        go->transform()->SetParent(holder->transform(), false);
    shelf->free.push_back(go->ref());
}

// ---- ObjectPool ----

engine::GameObject* ObjectPool::Take(const Prefab& prefab, engine::GameObject* parent) {
    if (!prefab) return nullptr;
    auto it = shelves_.find(prefab.path);
    if (it == shelves_.end()) {
        auto shelf = std::make_shared<Shelf>();
        shelf->holder = holder_;
        it = shelves_.emplace(prefab.path, std::move(shelf)).first;
    }
    Shelf& shelf = *it->second;
    // Entries whose object has died, or is about to, are dropped until a usable one turns up; an
    // emptied shelf falls through to a new instance.
    while (!shelf.free.empty()) {
        engine::GameObject* go = shelf.free.back().get();
        shelf.free.pop_back();
        PooledObject* pooled = PoolRootOf(go);
        if (!go || go->destroyPending() || !pooled) continue;
        // Without clearing this, the next Return would take the instance for one already shelved
        // and ignore it.
        pooled->waiting_ = false;
        pooled->Reset();
        engine::Transform* t = go->transform();
        if (parent) {
            t->SetParent(parent->transform(), false);
            t->SetAsLastSibling();
            // Comes after Reset, which has just put back the recorded root position and layer; the
            // new parent's placement must win.
            t->SetLocalPosition({});
            go->SetLayer(parent->layer());
        }
        // Last step, so the tree wakes with its fields, parent and place already set.
        go->SetActive(true);
        return go;
    }
    engine::GameObject* go = prefab.AddChild(parent);
    if (!go) return nullptr;
    auto* pooled = go->AddComponent<PooledObject>();
    pooled->shelf_ = it->second;
    pooled->Snapshot();
    // The root's own place is the caller's business (AddChild set it); a reset leaves it.
    return go;
}

// The order of the tests matters: IsPooled is also true for the root itself, so the root has to be
// caught first or it would only be hidden and never shelved.
void ObjectPool::ReturnOrDestroy(engine::GameObject* go) {
    if (!go || go->destroyPending()) return;
    if (PooledObject* pooled = PoolRootOf(go)) {
        pooled->Return();
        return;
    }
    if (IsPooled(go)) {
        go->SetActive(false);  // a part of a pooled instance: shown again with it
        return;
    }
    engine::Object::Destroy(go);
}

// For a pooled root, zero or negative seconds return it at once, without a timer.
void ObjectPool::ReturnAfter(engine::GameObject* go, float seconds) {
    if (!go) return;
    if (PooledObject* pooled = PoolRootOf(go)) {
        if (seconds <= 0) pooled->Return();
        else pooled->Invoke(kReturnMethod, seconds);
        return;
    }
    engine::Object::Destroy(go, seconds);
}

// Walks from the object itself up through its parents; null gives false.
bool ObjectPool::IsPooled(const engine::GameObject* go) {
    for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject()->GetComponent<PooledObject>()) return true;
    return false;
}

// Instances still in use are left alone: their weak shelf pointer expires here, so their own
// Return destroys them later.
void ObjectPool::Clear() {
    for (auto& [path, shelf] : shelves_)
        for (auto& r : shelf->free)
            if (engine::GameObject* go = r.get(); go && !go->destroyPending() && engine::World::Current())
                engine::Object::Destroy(go);
    shelves_.clear();
}

engine::GameObject* TakeFromBattlePool(const Prefab& prefab, engine::GameObject* parent) {
    if (Master::IsLive(Master::Gameplay)) return Master::Gameplay->pool.Take(prefab, parent);
    return prefab.AddChild(parent);
}

// Counts shelf entries, including objects that died while waiting, since only Take weeds those
// out. An unknown path gives 0 and creates no shelf.
size_t ObjectPool::waiting(const std::string& path) const {
    auto it = shelves_.find(path);
    return it == shelves_.end() ? 0 : it->second->free.size();
}

}  // namespace game::battle
