// The world's objects: creation, registration of components, Awake, activation and
// deactivation of trees, destruction (marked, deferred and immediate), and the lists of objects
// and components in creation order.
#include <algorithm>

#include "engine/World.h"

namespace engine {
namespace {
// Rounds of OnDisable/OnDestroy for objects that the hooks of a dying tree hang under it; what
// later rounds still add is destroyed without hooks.
constexpr size_t kMaxDestroyRounds = 8;
}  // namespace

GameObject* World::NewObject(const std::string& name, GameObject* parent, bool active) {
    auto go = std::unique_ptr<GameObject>(new GameObject(this, name));
    GameObject* raw = go.get();
    raw->activeSelf_ = active;
    raw->activeInHierarchy_ = active && (!parent || parent->activeInHierarchy_);
    raw->worldIndex_ = static_cast<std::uint32_t>(objects_.size());
    objects_.push_back(std::move(go));
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
    }
    return raw;
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (o && !o->destroyPending_) out.push_back(o.get());
    return out;
}
std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroyPending_ && !o->transform_.parent_) out.push_back(o.get());
    return out;
}

void World::Register(Component* c) {
    behaviours_.Add(c);
    if (c->hooks_ & detail::kHookUpdate) updaters_.Add(c);
    if (c->hooks_ & detail::kHookLateUpdate) lateUpdaters_.Add(c);
    if (c->hooks_ & detail::kHookFixedUpdate) fixedUpdaters_.Add(c);
    ListToStart(c);
    if (instancing_ > 0) pendingAwake_.push_back(c->ref());
    else AwakeIfReady(c);
}

void World::EndInstancing() {
    if (--instancing_ > 0) return;
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (auto& r : pending)
        if (Component* c = r.get()) AwakeIfReady(c);
    pending.clear();
    if (pendingAwake_.empty()) pendingAwake_ = std::move(pending);  // keeps its capacity
}

void World::AwakeIfReady(Component* c) {
    if (c->awoken_ || c->destroyPending_ || !c->gameObject_->activeInHierarchy()) return;
    c->awoken_ = true;
    auto r = c->ref();
    Safe("Awake", [c] { c->Awake(); });
    if (!r) return;
    WakeToStart(c);
    if (c->destroyPending_ || !c->enabled_ || c->enabledCalled_ || !c->gameObject_->activeInHierarchy()) return;
    c->enabledCalled_ = true;
    Safe("OnEnable", [c] { c->OnEnable(); });
}

// The components and children of a tree being switched are held as Refs on the scratch stacks
// (a hook may destroy or move them), and read by index (a nested switch may grow the stacks).
void World::ActivateTree(GameObject* go) {
    if (!go->activeInHierarchy() || go->destroyPending_) return;
    const size_t from = treeComponents_.size();
    for (auto& c : go->components_) treeComponents_.push_back(c->ref());
    for (size_t i = from, n = treeComponents_.size(); i < n; ++i) {
        Component* c = treeComponents_[i].get();
        if (!c || c->destroyPending_ || !go->activeInHierarchy()) continue;
        if (!c->awoken_) {
            AwakeIfReady(c);
        } else {
            WakeToStart(c);
            if (c->enabled_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                Safe("OnEnable", [c] { c->OnEnable(); });
            }
        }
    }
    treeComponents_.resize(from);
    SwitchChildTrees(go, &World::ActivateTree);
}

void World::DeactivateTree(GameObject* go) {
    const size_t from = treeComponents_.size();
    for (auto& c : go->components_) treeComponents_.push_back(c->ref());
    for (size_t i = from, n = treeComponents_.size(); i < n; ++i) {
        Component* c = treeComponents_[i].get();
        if (!c) continue;
        StopRoutinesOf(c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            Safe("OnDisable", [c] { c->OnDisable(); });
        }
    }
    treeComponents_.resize(from);
    SwitchChildTrees(go, &World::DeactivateTree);
}

// The children are held on the scratch stack while each active one's tree is switched: a hook
// may re-parent or destroy them on the way.
void World::SwitchChildTrees(GameObject* go, void (World::*switchTree)(GameObject*)) {
    const size_t from = treeChildren_.size();
    for (auto* t : go->transform_.children_) treeChildren_.push_back(t->owner_->ref());
    for (size_t i = from, n = treeChildren_.size(); i < n; ++i)
        if (auto* g = treeChildren_[i].get(); g && g->activeSelf_) (this->*switchTree)(g);
    treeChildren_.resize(from);
}

// The component's list is emptied first (keeping its room for the next routines) onto a scratch
// stack: stopping a routine ends its frame, whose locals' destructors may stop others.
void World::StopRoutinesOf(Component* c) {
    const size_t from = stopping_.size();
    for (auto& w : c->routines_) stopping_.push_back(std::move(w));
    c->routines_.clear();
    for (size_t i = from, n = stopping_.size(); i < n; ++i)
        if (auto s = stopping_[i].lock()) s->Stop();
    stopping_.resize(from);
}

// From Destroy() on, a component gets no routine steps or timed calls: its routines stop and its
// invokes are cancelled here, so that the scheduler need not ask an invoke's owner again.
void World::Condemn(Component* c) {
    c->destroyPending_ = true;
    FrameHooksChanged(c);
    c->gameObject_->ForgetLookups();
    StopRoutinesOf(c);
    if (!c->invokes_.empty()) CancelInvokesOf(c, 0);
}

void World::MarkDestroyTree(GameObject* go) {
    go->SetDestroyPending();
    go->ForgetLookups();
    for (auto& c : go->components_) Condemn(c.get());
    for (auto* t : go->transform_.children_) MarkDestroyTree(t->owner_);
}

void World::MarkDestroy(Object* o) {
    if (o->destroyPending_) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        MarkDestroyTree(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        Condemn(c);
    }
    pendingDestroy_.push_back({o->slot(), o});
}

void World::DestroyComponentNow(Component* c) {
    Condemn(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Safe("OnDisable", [c] { c->OnDisable(); });
    }
    if (c->awoken_) Safe("OnDestroy", [c] { c->OnDestroy(); });
    Unlist(c);
    auto& comps = c->gameObject_->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (it->get() == c) {
            auto keep = std::move(*it);
            comps.erase(it);
            c->gameObject_->ForgetLookups();
            break;  // `keep` destroys the component here
        }
    }
}

void World::DestroyNow(GameObject* root) {
    // The tree, collected again after the hooks: OnDisable and OnDestroy may add components or
    // children to a dying object, and those die with it.
    DestroyScratch scratch = std::move(destroyScratch_);
    auto& all = scratch.all;
    auto& stack = scratch.stack;
    const std::uint64_t pass = ++destroyPasses_;
    auto dying = [pass](const GameObject* g) { return g->dyingPass_ == pass; };
    auto collect = [&] {
        stack.assign(1, root);
        while (!stack.empty()) {
            auto* g = stack.back();
            stack.pop_back();
            if (!dying(g)) {
                g->dyingPass_ = pass;
                all.push_back(g);
            }
            if (!g->destroyPending_) g->SetDestroyPending();
            for (auto* t : g->transform_.children_) stack.push_back(t->owner_);
        }
    };
    collect();
    // Hooks run by index: they may add to the lists being walked.
    for (size_t done = 0, round = 0; done < all.size(); ++round) {
        const size_t from = done;
        done = all.size();
        const bool hooks = round < kMaxDestroyRounds;
        auto disable = [&](Component* raw) {
            Condemn(raw);
            if (raw->enabledCalled_) {
                raw->enabledCalled_ = false;
                if (hooks) Safe("OnDisable", [raw] { raw->OnDisable(); });
            }
        };
        for (size_t k = from; k < done; ++k)
            for (size_t i = 0; i < all[k]->components_.size(); ++i) disable(all[k]->components_[i].get());
        for (size_t k = from; k < done; ++k)
            for (size_t i = 0; i < all[k]->components_.size(); ++i) {
                Component* raw = all[k]->components_[i].get();
                disable(raw);  // a component added by an OnDisable
                if (hooks && raw->awoken_) Safe("OnDestroy", [raw] { raw->OnDestroy(); });
            }
        collect();
    }
    // Unhook from parents that live on (the root's, or one a hook moved an object under).
    for (auto* g : all) {
        auto* p = g->transform_.parent_;
        if (!p || dying(p->owner_)) continue;
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &g->transform_), sib.end());
        g->transform_.parent_ = nullptr;
        g->UpdateActiveInHierarchy();
    }
    for (auto* g : all)
        for (auto& c : g->components_) Unlist(c.get());
    // Out of the world's list in creation order, which is the order they are deleted in.
    std::sort(all.begin(), all.end(),
              [](const GameObject* a, const GameObject* b) { return a->worldIndex_ < b->worldIndex_; });
    auto& graveyard = scratch.graveyard;
    for (auto* g : all)
        if (auto& owned = objects_[g->worldIndex_]) {
            graveyard.push_back(std::move(owned));
            ++objectHoles_;
        }
    for (auto& g : graveyard) {
        // Children lists point into the graveyard only; clear them before the objects go.
        g->transform_.children_.clear();
        g->transform_.parent_ = nullptr;
        for (auto& c : g->components_) c->slot()->alive = false;
    }
    graveyard.clear();
    all.clear();
    destroyScratch_ = std::move(scratch);
}

void World::Clear() {
    pendingScene_.reset();
    // The hooks of a dying object may make, move or destroy others: what they make goes in the
    // next round; what is left after the last round goes without hooks.
    for (size_t round = 0; round < kMaxDestroyRounds; ++round) {
        std::vector<Ref<GameObject>> roots;
        for (auto& o : objects_)
            if (o && !o->transform_.parent_) roots.push_back(o->ref());
        if (roots.empty()) break;
        for (auto& r : roots)
            if (auto* go = r.get(); go && !go->transform_.parent_) DestroyNow(go);
    }
    for (ComponentList* l : {&behaviours_, &updaters_, &lateUpdaters_, &fixedUpdaters_}) l->Clear();
    startQueue_.clear();
    startNextPass_.clear();
    startWoken_ = false;
    objects_.clear();
    objectHoles_ = 0;
    pendingDestroy_.clear();
}
void World::CompactObjects(bool always) {
    if (!objectHoles_ || (!always && objectHoles_ * 8 < objects_.size())) return;
    auto first = std::find(objects_.begin(), objects_.end(), nullptr);
    size_t kept = static_cast<size_t>(first - objects_.begin());
    for (auto it = first; it != objects_.end(); ++it)
        if (*it) {
            (*it)->worldIndex_ = static_cast<std::uint32_t>(kept);
            objects_[kept++] = std::move(*it);
        }
    objects_.resize(kept);
    objectHoles_ = 0;
}

// ---- component lists ----

void World::ComponentList::Add(Component* c) {
    c->listed_[which] = static_cast<std::uint32_t>(items.size());
    items.push_back(c);
    runs.push_back(c->started_ && c->isActiveAndEnabled());
}
void World::ComponentList::Remove(Component* c) {
    std::uint32_t& at = c->listed_[which];
    if (at == Component::kNotListed) return;
    items[at] = nullptr;
    runs[at] = 0;
    at = Component::kNotListed;
    ++holes;
}
// Closes the holes (always, or once they are an eighth of the list), keeping the order.
void World::ComponentList::Compact(bool always) {
    if (!holes || (!always && holes * 8 < items.size())) return;
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (Component* c = items[i]) {
            c->listed_[which] = static_cast<std::uint32_t>(kept);
            runs[kept] = runs[i];
            items[kept++] = c;
        }
    items.resize(kept);
    runs.resize(kept);
    holes = 0;
}
void World::ComponentList::Clear() {
    for (Component* c : items)
        if (c) c->listed_[which] = Component::kNotListed;
    items.clear();
    runs.clear();
    holes = 0;
}
void World::Unlist(Component* c) {
    for (ComponentList* l : {&behaviours_, &updaters_, &lateUpdaters_, &fixedUpdaters_}) l->Remove(c);
}
}  // namespace engine
