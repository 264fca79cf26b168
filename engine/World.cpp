#include "engine/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {
World* g_current = nullptr;
using detail::kEps;
}  // namespace

World::World() {
    if (!g_current) g_current = this;
}

World::~World() {
    Clear();
    DestroySuspendedTasks();
    pool_.clear();
    gameTimeline_.Clear();
    realTimeline_.Clear();
    frameEntries_.clear();
    predicates_.clear();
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
    RunFrameHook(updaters_, "Update", [](Component* c) { c->Update(); });
    // 7. timed calls and routine steps
    RunScheduler();
    // 8. animators and tweens
    RunStage(Stage::Animate);
    // 9. LateUpdate
    RunFrameHook(lateUpdaters_, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    // 10. draw
    RunStage(Stage::Draw);
    // 11. end of frame
    RunStage(Stage::EndOfFrame);
    EndOfFrame();
    g_current = previous ? previous : this;
}

// In creation order; components made during the loop wait for the next frame (they are not
// started yet). By index: a hook may add to the list or switch any component.
template <class Hook>
void World::RunFrameHook(ComponentList& list, const char* what, Hook hook) {
    for (size_t i = 0, n = list.items.size(); i < n && i < list.runs.size(); ++i)
        if (list.runs[i]) {
            Component* c = list.items[i];
            Safe(what, [&] { hook(c); });
        }
}

void World::FrameHooksChanged(const Component* c) {
    const bool on = c->started_ && c->isActiveAndEnabled();
    for (ComponentList* l : {&updaters_, &lateUpdaters_, &fixedUpdaters_}) l->Set(c, on);
}

void World::RunStage(Stage stage) {
    // A snapshot of shared handles (a system may add or remove systems while it runs); the
    // scratch list is reused, and a nested stage gets a list of its own.
    auto fns = std::move(stageScratch_);
    fns.clear();
    for (auto& s : systems_)
        if (s.stage == stage) fns.push_back(s.fn);
    for (auto& fn : fns) Safe("system", *fn);
    fns.clear();
    stageScratch_ = std::move(fns);
}

void World::RunFixedSteps() {
    fixedAccumulator_ += gameDelta_;
    while (fixedAccumulator_ + kEps >= fixedDeltaTime) {
        fixedAccumulator_ -= fixedDeltaTime;
        fixedTime_ += fixedDeltaTime;
        inFixedStep_ = true;
        RunFrameHook(fixedUpdaters_, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        RunStage(Stage::FixedStep);
        inFixedStep_ = false;
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

// Components waiting to start are listed only while they may be ready: one found not ready
// (its object inactive, itself disabled or not awake yet) is parked, off every list, and listed
// again by WakeToStart when its object is activated, it is enabled or it wakes. Each carries the
// ticket of its listing (creation order, or the order of RestartLater), so Starts run in that
// order whatever the order of waking.
void World::RunStarts() {
    auto byTicket = [](const StartWaiter& a, const StartWaiter& b) { return a.ticket < b.ticket; };
    if (startWoken_) std::sort(startQueue_.begin(), startQueue_.end(), byTicket);
    startWoken_ = false;
    // By index: the list grows while it is walked (components made by a Start, and those a Start
    // wakes, start in this same pass when they come after it).
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].component.get();
        if (!c || c->started_) continue;
        if (!c->awoken_ || !c->isActiveAndEnabled()) {
            c->startParked_ = true;
            continue;
        }
        c->started_ = true;
        FrameHooksChanged(c);
        const std::uint64_t cursor = startQueue_[i].ticket;
        Safe("Start", [c] { c->Start(); });
        // A Start that woke parked components: those listed before it wait for the next pass,
        // the others join the rest of this one in ticket order. (A Start that cleared the world
        // left nothing to order.)
        if (!startWoken_ || i >= startQueue_.size()) continue;
        startWoken_ = false;
        size_t kept = i + 1;
        for (size_t k = i + 1; k < startQueue_.size(); ++k) {
            if (startQueue_[k].ticket < cursor) startNextPass_.push_back(std::move(startQueue_[k]));
            else if (k != kept) startQueue_[kept++] = std::move(startQueue_[k]);
            else ++kept;
        }
        startQueue_.resize(kept);
        std::sort(startQueue_.begin() + static_cast<std::ptrdiff_t>(i + 1), startQueue_.end(), byTicket);
    }
    startQueue_.clear();
    startQueue_.swap(startNextPass_);
    startWoken_ = !startQueue_.empty();
}

void World::WakeToStart(Component* c) {
    if (!c->startParked_ || !c->awoken_ || !c->isActiveAndEnabled()) return;
    c->startParked_ = false;
    startQueue_.push_back({c->startTicket_, c->ref()});
    startWoken_ = true;
}

void World::ListToStart(Component* c) {
    c->startTicket_ = nextStartTicket_++;
    c->startParked_ = false;
    startQueue_.push_back({c->startTicket_, c->ref()});
}

void World::RestartLater(Component* c) {
    if (!c || !c->started_) return;  // not started yet: it waits for its first Start already
    c->started_ = false;
    FrameHooksChanged(c);
    ListToStart(c);
}

void World::EndOfFrame() {
    // The hooks of a batch may destroy more: those go into the next batch. The two lists trade
    // places, so both keep their room.
    while (!pendingDestroy_.empty()) {
        std::swap(destroyBatch_, pendingDestroy_);
        for (auto& [slot, o] : destroyBatch_) {
            if (!slot->alive) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (go->slot()->alive) DestroyNow(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (c->slot()->alive) DestroyComponentNow(c);
            }
        }
        destroyBatch_.clear();
    }
    // Compact the lists.
    CompactObjects(false);
    for (ComponentList* l : {&behaviours_, &updaters_, &lateUpdaters_, &fixedUpdaters_}) l->Compact(false);
}

// ---- systems, input ----

int World::AddSystem(Stage stage, std::function<void()> fn) {
    int id = nextSystemId_++;
    systems_.push_back({id, stage, std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}
void World::RemoveSystem(int id) {
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [id](auto& s) { return s.id == id; }),
                   systems_.end());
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
    CompactObjects(true);
    for (ComponentList* l : {&behaviours_, &updaters_, &lateUpdaters_, &fixedUpdaters_}) l->Compact(true);
    activeScene_ = name;
    auto builder = it->builder;
    Safe("scene builder", builder);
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
    ForEachLive(behaviours_.items,
                [&](Component* c) { Safe("OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
}
void World::SendApplicationFocus(bool focused) {
    ForEachLive(behaviours_.items,
                [&](Component* c) { Safe("OnApplicationFocus", [&] { c->OnApplicationFocus(focused); }); });
}
void World::SendApplicationQuit() {
    ForEachLive(behaviours_.items, [&](Component* c) { Safe("OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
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
