#include "engine/World.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {
World* g_current = nullptr;
// Due times are compared with a small tolerance: sums of 1/60 s steps are not exact.
constexpr double kEps = 1e-7;
// Rounds of OnDisable/OnDestroy for objects that the hooks of a dying tree hang under it; what
// later rounds still add is destroyed without hooks.
constexpr size_t kMaxDestroyRounds = 8;
}  // namespace

World::World() {
    if (!g_current) g_current = this;
}

World::~World() {
    Clear();
    DestroySuspendedTasks();
    entries_.clear();
    if (g_current == this) g_current = nullptr;
}

World* World::Current() { return g_current; }
World& World::Require() {
    if (!g_current) throw std::logic_error("no engine world is running");
    return *g_current;
}
void World::MakeCurrent() { g_current = this; }

void World::ReportError(const char* what, const char* message) {
    if (message) Log::Error(std::string("unhandled error in ") + what + ": " + message);
    else Log::Error(std::string("unhandled error in ") + what);
}

// ---- frame ----

void World::Tick(double realDelta) {
    World* previous = g_current;
    g_current = this;
    // 1. clocks
    ++frameCount_;
    realDelta_ = realDelta < 0 ? 0 : realDelta;
    realTime_ += realDelta_;
    gameDelta_ = std::min(realDelta_, maximumDeltaTime) * timeScale_;
    gameTime_ += gameDelta_;
    // 2. scene load
    if (pendingScene_) {
        std::string name = *pendingScene_;
        pendingScene_.reset();
        PerformSceneLoad(name);
    }
    // 3. fixed steps
    RunFixedSteps();
    // 4. input
    if (inputSource_) Input::Apply(inputSource_());
    else Input::Apply({});
    RunStage(Stage::Input);
    // 5. pending Starts
    RunStarts();
    // 6. Update
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Component* c = behaviours_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) Safe("Update", [c] { c->Update(); });
    }
    // 7. timed calls and routine steps
    RunScheduler();
    // 8. animators and tweens
    RunStage(Stage::Animate);
    // 9. LateUpdate
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Component* c = behaviours_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) Safe("LateUpdate", [c] { c->LateUpdate(); });
    }
    // 10. draw
    RunStage(Stage::Draw);
    // 11. end of frame
    RunStage(Stage::EndOfFrame);
    EndOfFrame();
    g_current = previous ? previous : this;
}

void World::RunStage(Stage stage) {
    std::vector<std::function<void()>> fns;
    for (auto& s : systems_)
        if (s.stage == stage) fns.push_back(s.fn);
    for (auto& fn : fns) Safe("system", fn);
}

void World::RunFixedSteps() {
    fixedAccumulator_ += gameDelta_;
    while (fixedAccumulator_ + kEps >= fixedDeltaTime) {
        fixedAccumulator_ -= fixedDeltaTime;
        fixedTime_ += fixedDeltaTime;
        inFixedStep_ = true;
        for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
            Component* c = behaviours_[i];
            if (c && c->started_ && c->isActiveAndEnabled()) Safe("FixedUpdate", [c] { c->FixedUpdate(); });
        }
        RunStage(Stage::FixedStep);
        inFixedStep_ = false;
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void World::RunStarts() {
    // Components made by a Start() start in this same stage.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        Safe("Start", [c] { c->Start(); });
    }
}

void World::RunScheduler() {
    const std::uint64_t limit = nextSeq_;
    inScheduler_ = true;
    std::vector<Entry> due;
    std::vector<Entry> keep;
    keep.reserve(entries_.size());
    // By index, and no reference held across a predicate: a predicate may schedule more entries
    // (they are kept for a later frame).
    const size_t count = entries_.size();
    std::vector<char> isDue(count, 0), dropped(count, 0);
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.cancelled) {
            dropped[i] = 1;
            continue;
        }
        if (e.hasOwner) {
            Component* o = e.owner.get();
            if (!o || o->destroyPending_) {
                dropped[i] = 1;
                continue;
            }
        }
        if (e.seq >= limit || e.frame >= frameCount_) continue;
        switch (e.kind) {
            case Entry::Timed:
            case Entry::Invoke:
                isDue[i] = e.due <= (e.clock == Clock::Game ? gameTime_ : realTime_) + kEps;
                break;
            case Entry::Frame: isDue[i] = 1; break;
            case Entry::Predicate: {
                auto pred = std::move(e.ready);
                bool r = false;
                if (!Safe("WaitUntil", [&] { r = pred(); })) r = true;
                entries_[i].ready = std::move(pred);
                isDue[i] = r;
                break;
            }
        }
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i < count && dropped[i]) continue;
        (i < count && isDue[i] ? due : keep).push_back(std::move(entries_[i]));
    }
    entries_ = std::move(keep);
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        if (a.due != b.due) return a.due < b.due;
        return a.seq < b.seq;
    });
    for (auto& e : due) {
        if (e.hasOwner) {
            Component* o = e.owner.get();
            if (!o || o->destroyPending_) continue;
        }
        if (e.kind == Entry::Invoke) {
            // Cancelled while this stage ran?
            bool cancelled = false;
            for (auto& c : cancelledDuringStage_)
                if (c.first == e.owner.get() && (c.second.empty() || c.second == e.method)) cancelled = true;
            if (cancelled) continue;
            if (e.rate > 0) {
                Entry next = e;
                next.due = e.due + e.rate;
                next.frame = frameCount_;  // at most once a frame
                entries_.push_back(std::move(next));
            }
            Component* o = e.owner.get();
            if (!o->CallMethod(e.method))
                Log::Warning("Trying to Invoke method: " + e.method + " couldn't be called.");
        } else {
            Safe("timed call", e.fn);
        }
    }
    cancelledDuringStage_.clear();
    inScheduler_ = false;
}

void World::EndOfFrame() {
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& [slot, o] : batch) {
            if (!slot->alive) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (go->slot()->alive) DestroyNow(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (c->slot()->alive) DestroyComponentNow(c);
            }
        }
    }
    // Compact the lists.
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
}

// ---- systems, input ----

int World::AddSystem(Stage stage, std::function<void()> fn) {
    int id = nextSystemId_++;
    systems_.push_back({id, stage, std::move(fn)});
    return id;
}
void World::RemoveSystem(int id) {
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [id](auto& s) { return s.id == id; }),
                   systems_.end());
}

// ---- scheduler ----

void World::ScheduleCall(Clock clock, double delay, std::function<void()> fn, Ref<Component> owner) {
    Entry e;
    e.kind = Entry::Timed;
    e.clock = clock;
    e.due = (clock == Clock::Game ? gameTime_ : realTime_) + std::max(0.0, delay);
    e.seq = nextSeq_++;
    e.frame = frameCount_;
    e.fn = std::move(fn);
    e.hasOwner = static_cast<bool>(owner);
    e.owner = owner;
    entries_.push_back(std::move(e));
}
void World::ScheduleNextFrame(std::function<void()> fn) {
    Entry e;
    e.kind = Entry::Frame;
    e.due = gameTime_;
    e.seq = nextSeq_++;
    e.frame = frameCount_;
    e.fn = std::move(fn);
    entries_.push_back(std::move(e));
}
void World::SchedulePredicate(std::function<bool()> ready, std::function<void()> fn) {
    Entry e;
    e.kind = Entry::Predicate;
    e.due = gameTime_;
    e.seq = nextSeq_++;
    e.frame = frameCount_;
    e.fn = std::move(fn);
    e.ready = std::move(ready);
    entries_.push_back(std::move(e));
}
void World::ScheduleInvoke(Component* c, const std::string& method, double first, double rate) {
    if (c->destroyPending_) return;
    Entry e;
    e.kind = Entry::Invoke;
    e.clock = Clock::Game;
    e.due = gameTime_ + std::max(0.0, first);
    e.seq = nextSeq_++;
    e.frame = frameCount_;
    e.owner = c->ref();
    e.hasOwner = true;
    e.method = method;
    e.rate = rate;
    entries_.push_back(std::move(e));
}
void World::CancelInvokesOf(Component* c, const std::string* method) {
    for (auto& e : entries_)
        if (e.kind == Entry::Invoke && e.owner.get() == c && (!method || e.method == *method)) e.cancelled = true;
    if (inScheduler_) cancelledDuringStage_.push_back({c, method ? *method : std::string()});
}
bool World::Invoking(const Component* c, const std::string* method) const {
    for (auto& e : entries_)
        if (e.kind == Entry::Invoke && !e.cancelled && e.owner.get() == c && (!method || e.method == *method))
            return true;
    return false;
}

void ScheduleResume(Clock clock, double delay, std::function<void()> resume) {
    World::Require().ScheduleCall(clock, delay, std::move(resume));
}
void ScheduleNextFrame(std::function<void()> resume) { World::Require().ScheduleNextFrame(std::move(resume)); }
void SchedulePredicate(std::function<bool()> ready, std::function<void()> resume) {
    World::Require().SchedulePredicate(std::move(ready), std::move(resume));
}

Task<void> Delay(double seconds, Clock clock) {
    TaskSource<void> src;
    World::Require().ScheduleCall(clock, seconds, [src]() mutable { src.SetResult(); });
    return src.task();
}

// ---- objects ----

GameObject* World::NewObject(const std::string& name, GameObject* parent, bool active) {
    auto go = std::unique_ptr<GameObject>(new GameObject(this, name));
    GameObject* raw = go.get();
    raw->activeSelf_ = active;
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
    behaviours_.push_back(c);
    if (instancing_ > 0) pendingAwake_.push_back(c);
    else AwakeIfReady(c);
}

void World::EndInstancing() {
    if (--instancing_ > 0) return;
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (auto* c : pending) {
        bool alive = false;
        for (auto* b : behaviours_)
            if (b == c) alive = true;
        if (alive) AwakeIfReady(c);
    }
}

void World::AwakeIfReady(Component* c) {
    if (c->awoken_ || c->destroyPending_ || !c->gameObject_->activeInHierarchy()) return;
    c->awoken_ = true;
    auto r = c->ref();
    Safe("Awake", [c] { c->Awake(); });
    if (!r || c->destroyPending_ || !c->enabled_ || c->enabledCalled_ || !c->gameObject_->activeInHierarchy()) return;
    c->enabledCalled_ = true;
    Safe("OnEnable", [c] { c->OnEnable(); });
}

void World::ActivateTree(GameObject* go) {
    if (!go->activeInHierarchy() || go->destroyPending_) return;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_) comps.push_back(c->ref());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || c->destroyPending_ || !go->activeInHierarchy()) continue;
        if (!c->awoken_) {
            AwakeIfReady(c);
        } else if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            Safe("OnEnable", [c] { c->OnEnable(); });
        }
    }
    std::vector<Ref<GameObject>> kids;
    for (auto* t : go->transform_.children_) kids.push_back(t->owner_->ref());
    for (auto& k : kids)
        if (auto* g = k.get(); g && g->activeSelf_) ActivateTree(g);
}

void World::DeactivateTree(GameObject* go) {
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_) comps.push_back(c->ref());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        StopRoutinesOf(c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            Safe("OnDisable", [c] { c->OnDisable(); });
        }
    }
    std::vector<Ref<GameObject>> kids;
    for (auto* t : go->transform_.children_) kids.push_back(t->owner_->ref());
    for (auto& k : kids)
        if (auto* g = k.get(); g && g->activeSelf_) DeactivateTree(g);
}

void World::StopRoutinesOf(Component* c) {
    auto list = std::move(c->routines_);
    c->routines_.clear();
    for (auto& w : list)
        if (auto s = w.lock()) s->Stop();
}

void World::MarkDestroyTree(GameObject* go) {
    go->destroyPending_ = true;
    for (auto& c : go->components_) {
        c->destroyPending_ = true;
        StopRoutinesOf(c.get());
    }
    for (auto* t : go->transform_.children_) MarkDestroyTree(t->owner_);
}

void World::MarkDestroy(Object* o) {
    if (o->destroyPending_) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        MarkDestroyTree(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        c->destroyPending_ = true;
        StopRoutinesOf(c);
    }
    pendingDestroy_.push_back({o->slot(), o});
}

void World::DestroyComponentNow(Component* c) {
    c->destroyPending_ = true;
    StopRoutinesOf(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        Safe("OnDisable", [c] { c->OnDisable(); });
    }
    if (c->awoken_) Safe("OnDestroy", [c] { c->OnDestroy(); });
    for (auto& b : behaviours_)
        if (b == c) b = nullptr;
    auto& comps = c->gameObject_->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (it->get() == c) {
            auto keep = std::move(*it);
            comps.erase(it);
            break;  // `keep` destroys the component here
        }
    }
}

void World::DestroyNow(GameObject* root) {
    // The tree, collected again after the hooks: OnDisable and OnDestroy may add components or
    // children to a dying object, and those die with it.
    std::vector<GameObject*> all;
    std::unordered_set<GameObject*> dying;
    auto collect = [&] {
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            auto* g = stack.back();
            stack.pop_back();
            if (dying.insert(g).second) all.push_back(g);
            g->destroyPending_ = true;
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
            raw->destroyPending_ = true;
            StopRoutinesOf(raw);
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
        if (!p || dying.count(p->owner_)) continue;
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &g->transform_), sib.end());
        g->transform_.parent_ = nullptr;
    }
    for (auto* g : all) {
        for (auto& c : g->components_)
            for (auto& b : behaviours_)
                if (b == c.get()) b = nullptr;
    }
    std::vector<std::unique_ptr<GameObject>> graveyard;
    for (auto& o : objects_) {
        if (o && dying.count(o.get())) graveyard.push_back(std::move(o));
    }
    for (auto& g : graveyard) {
        // Children lists point into the graveyard only; clear them before the objects go.
        g->transform_.children_.clear();
        g->transform_.parent_ = nullptr;
        for (auto& c : g->components_) c->slot()->alive = false;
    }
    graveyard.clear();
}

void World::PerformSceneLoad(const std::string& name) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.name == name; });
    if (it == scenes_.end()) {
        Log::Error("scene '" + name + "' is not registered");
        return;
    }
    // Handles and indexes: the hooks of a dying object may make, move or destroy others.
    std::vector<Ref<GameObject>> roots;
    for (auto* go : RootObjects()) roots.push_back(go->ref());
    for (auto& r : roots)
        if (auto* go = r.get(); go && !go->transform_.parent_ && !go->persistent_) DestroyNow(go);
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o && o->destroyPending_ && !o->transform_.parent_ && !o->persistent_) DestroyNow(o);
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    activeScene_ = name;
    auto builder = it->builder;
    Safe("scene builder", builder);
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
    objects_.clear();
    behaviours_.clear();
    pendingDestroy_.clear();
}

// ---- scenes ----

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    for (auto& s : scenes_)
        if (s.name == name) {
            s.builder = std::move(builder);
            return;
        }
    scenes_.push_back({name, std::move(builder)});
}
bool World::HasScene(const std::string& name) const { return SceneIndex(name) >= 0; }
std::vector<std::string> World::SceneNames() const {
    std::vector<std::string> names;
    names.reserve(scenes_.size());
    for (auto& s : scenes_) names.push_back(s.name);
    return names;
}
int World::SceneIndex(const std::string& name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}
void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("scene '" + name + "' is not registered");
        return;
    }
    pendingScene_ = name;
}
void World::LoadScene(int index) {
    if (index < 0 || index >= static_cast<int>(scenes_.size())) {
        Log::Error("no scene at build index " + std::to_string(index));
        return;
    }
    pendingScene_ = scenes_[static_cast<size_t>(index)].name;
}
void World::LoadSceneNow(const std::string& name) {
    World* previous = g_current;
    g_current = this;
    PerformSceneLoad(name);
    g_current = previous ? previous : this;
}

GameObject* World::Instantiate(const std::string& path) {
    return Instancing([&] { return Resources::Instantiate(path); });
}

// ---- application events ----

namespace {
template <class F>
void ForEachLive(std::vector<Component*>& list, F f) {
    std::vector<Ref<Component>> refs;
    for (auto* c : list)
        if (c && !c->destroyPending()) refs.push_back(c->ref());
    for (auto& r : refs)
        if (auto* c = r.get()) f(c);
}
}  // namespace

void World::SendApplicationPause(bool paused) {
    ForEachLive(behaviours_, [&](Component* c) { Safe("OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
}
void World::SendApplicationFocus(bool focused) {
    ForEachLive(behaviours_, [&](Component* c) { Safe("OnApplicationFocus", [&] { c->OnApplicationFocus(focused); }); });
}
void World::SendApplicationQuit() {
    ForEachLive(behaviours_, [&](Component* c) { Safe("OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
}

// ---- static views ----

float Time::time() { return static_cast<float>(World::Require().time()); }
float Time::deltaTime() { return static_cast<float>(World::Require().deltaTime()); }
float Time::unscaledTime() { return static_cast<float>(World::Require().unscaledTime()); }
float Time::unscaledDeltaTime() { return static_cast<float>(World::Require().unscaledDeltaTime()); }
float Time::realtimeSinceStartup() { return static_cast<float>(World::Require().unscaledTime()); }
float Time::fixedDeltaTime() { return static_cast<float>(World::fixedDeltaTime); }
float Time::timeScale() { return World::Require().timeScale(); }
void Time::SetTimeScale(float s) { World::Require().SetTimeScale(s); }
std::int64_t Time::frameCount() { return World::Require().frameCount(); }
double Time::timeAsDouble() { return World::Require().time(); }
double Time::unscaledTimeAsDouble() { return World::Require().unscaledTime(); }

void SceneManager::LoadScene(const std::string& name) { World::Require().LoadScene(name); }
void SceneManager::LoadScene(int index) { World::Require().LoadScene(index); }
std::string SceneManager::ActiveSceneName() { return World::Require().activeScene(); }

}  // namespace engine
