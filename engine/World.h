#pragma once
// The world: every object of the running game, the clocks, the scheduler of timed calls and
// routine steps, scenes, and the frame loop. One world is current at a time.
//
// Frame order of Tick():
//   1. clocks            game time advances by min(real delta, 1/3 s) * time scale
//   2. scene load        a LoadScene() of the previous frame takes effect
//   3. fixed steps       per 0.02 s of game time: FixedUpdate, then the FixedStep systems
//                        (physics and its contact callbacks)
//   4. input             the input source reports what happened since the last frame
//   5. pending Starts    Start() of every active, enabled component that has not started
//   6. Update
//   7. timed calls and routine steps that are due, by due time then order of scheduling
//                        (a game due time counts at the real moment it fell due in this frame)
//   8. Animate systems   animators and tweens
//   9. LateUpdate
//  10. Draw systems
//  11. end of frame      deferred destroys (OnDisable, OnDestroy, then the object is gone)
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Scheduler.h"

namespace engine {

enum class Stage { FixedStep, Input, Animate, Draw, EndOfFrame };

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    static World& Require();  // throws when there is no world
    void MakeCurrent();

    // One frame. `realDelta` is the real time since the last frame (the virtual clock of tests
    // and the headless runner passes exactly 1/60).
    void Tick(double realDelta);

    // Clocks.
    double time() const { return gameTime_; }
    double deltaTime() const { return inFixedStep_ ? fixedDeltaTime : gameDelta_; }
    double unscaledTime() const { return realTime_; }
    double unscaledDeltaTime() const { return realDelta_; }
    double fixedTime() const { return fixedTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    std::int64_t frameCount() const { return frameCount_; }
    static constexpr double fixedDeltaTime = 0.02;
    static constexpr double maximumDeltaTime = 1.0 / 3.0;

    // Systems run at fixed points of the frame (physics, tweens, animators, audio, drawing).
    // Returns an id for RemoveSystem.
    int AddSystem(Stage stage, std::function<void()> fn);
    void RemoveSystem(int id);

    // Where input comes from (a backend's event pump, or a script).
    void SetInputSource(std::function<InputEvents()> source) { inputSource_ = std::move(source); }

    // Scenes.
    using SceneBuilder = std::function<void()>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    int SceneIndex(const std::string& name) const;  // build index, -1 when unknown
    std::vector<std::string> SceneNames() const;    // in build-index order
    // Takes effect at the start of the next frame: every object not marked persistent is
    // destroyed, then the scene is built.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // Builds a scene now (used for the first scene).
    void LoadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    // Objects that exist (not yet destroyed), in creation order.
    std::vector<GameObject*> Objects() const;
    std::vector<GameObject*> RootObjects() const;
    size_t objectCount() const { return objects_.size() - objectHoles_; }

    // Templates: while instancing, Awake of new components is deferred until the template is
    // complete, so every Awake sees all the components of the instance.
    GameObject* Instantiate(const std::string& resourcePath);
    template <class F>
    GameObject* Instancing(F&& build) {
        ++instancing_;
        GameObject* go = nullptr;
        try {
            go = build();
        } catch (...) {
            EndInstancing();
            throw;
        }
        EndInstancing();
        return go;
    }

    // Makes a started component start over, as a new one would: its Start runs again in the next
    // Start stage once it is active and enabled, and no Update, LateUpdate or FixedUpdate reaches
    // it before that. Object pools use it when they hand out a returned instance.
    void RestartLater(Component* c);

    // Scheduler (used by Component and the awaitables).
    void ScheduleCall(Clock clock, double delay, std::function<void()> fn, Ref<Component> owner = {});
    void ScheduleNextFrame(std::function<void()> fn);
    void ScheduleResume(Clock clock, double delay, std::weak_ptr<detail::RoutineState> routine);
    void ScheduleNextFrame(std::weak_ptr<detail::RoutineState> routine);
    void SchedulePredicate(std::function<bool()> ready, std::function<void()> fn);

    // Application events, delivered to every live component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Destroys everything now (used on shutdown).
    void Clear();

    // State that lives as long as this world, one object per type (the tween manager, the UI's
    // pointer state, the web transport). Service<T>() is null until SetService<T>() is called.
    template <class T>
    std::shared_ptr<T> Service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    void SetService(std::shared_ptr<T> service) {
        services_[std::type_index(typeid(T))] = std::move(service);
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Object;
    friend class Transform;

    // The scheduler's entries and their orders (engine/Scheduler.h).
    using Entry = detail::ScheduledEntry;
    using TimedItem = detail::TimedItem;
    using Timeline = detail::Timeline;
    using DueItem = detail::DueItem;
    using TimedEarlier = detail::TimedEarlier;
    using DueEarlier = detail::DueEarlier;
    using DueClocks = detail::DueClocks;
    // A due time as an integer of the same order: due times are never negative (nor NaN), and
    // the bits of such doubles order as the numbers do. Integers compare without branches.
    static std::uint64_t DueKey(double due) { return std::bit_cast<std::uint64_t>(due); }

    std::uint32_t NewEntry(Entry::Kind kind, Clock clock, double due);
    void FreeEntry(std::uint32_t index);
    Timeline& TimelineOf(Clock clock) { return clock == Clock::Game ? gameTimeline_ : realTimeline_; }
    // Puts a timed entry into its clock's timeline (among the incoming ones); in line, as every
    // repeating call goes on through it each time it falls due.
    void PushTimed(std::uint32_t index) {
        const Entry& e = pool_[index];
        TimelineOf(e.clock).incoming.push_back({DueKey(e.due), e.seq, index});
    }
    // Puts due_ in (moment, seq) order; `runs` are the starts of its runs, then its size.
    void OrderDue(std::vector<size_t>& runs);
    bool EntryDropped(const Entry& e) const;
    // Sorts a timeline's incoming entries and merges them into the rest of it.
    void MergeIncoming(Timeline& timeline);
    void CollectDue(Timeline& timeline, Clock clock, std::uint64_t limit);
    DueClocks dueClocks_{};
    std::int64_t DueMoment(const Entry& e) const;
    void PruneCancelled();

    void RunStage(Stage stage);
    void RunFixedSteps();
    void RunStarts();
    void RunScheduler();
    void EndOfFrame();
    void PerformSceneLoad(const std::string& name);
    void EndInstancing();

    // Object bookkeeping.
    GameObject* NewObject(const std::string& name, GameObject* parent, bool active);
    void Register(Component* c);
    void AwakeIfReady(Component* c);
    void ActivateTree(GameObject* go);
    void DeactivateTree(GameObject* go);
    void SwitchChildTrees(GameObject* go, void (World::*switchTree)(GameObject*));
    void MarkDestroy(Object* o);
    void MarkDestroyTree(GameObject* go);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void StopRoutinesOf(Component* c);
    // Marks a component for destruction: its routines stop, its invokes are cancelled.
    void Condemn(Component* c);
    // `method` 0 means every method of the component.
    void CancelInvokesOf(Component* c, MethodId method);
    bool Invoking(const Component* c, MethodId method) const;
    void ScheduleInvoke(Component* c, MethodId method, double first, double rate);
    void ScheduleDestroy(Object* o, double delay);
    // Runs a hook; an error it throws is logged and ends only that hook.
    template <class F>
    static bool Safe(const char* what, F&& fn) {
        return SafeNamed([what] { return what; }, std::forward<F>(fn));
    }
    // The same, where the hook's name costs a look-up (a named method's): `name()` gives it, and
    // is asked only when the hook threw.
    template <class Name, class F>
    static bool SafeNamed(Name&& name, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            ReportError(name(), e.what());
        } catch (...) {
            ReportError(name(), nullptr);
        }
        return false;
    }
    static void ReportError(const char* what, const char* message);

    double gameTime_ = 0, gameDelta_ = 0, realTime_ = 0, realDelta_ = 0, fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    bool inFixedStep_ = false;
    float timeScale_ = 1;
    std::int64_t frameCount_ = 0;

    // Creation order, with holes where objects went; each object knows its index here
    // (GameObject::worldIndex_), renumbered when the holes are closed (always, or at the end of
    // a frame once they are an eighth of the list).
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t objectHoles_ = 0;
    void CompactObjects(bool always);
    // Components in creation order, each list knowing its holes; a component knows its place in
    // each list (Component::listed_), so that removing one is a single write. Holes are closed
    // at the end of a frame once they are many (the loops step over them meanwhile).
    // `runs[i]` says whether items[i] gets the list's hook now (started, active and enabled),
    // so that the frame loops read one byte, not the component, for those that do not (hidden
    // pooled instances, switched-off children). Kept by FrameHooksChanged, which every change of
    // started_, enabled_, objectActive_ or destroyPending_ of a listed component calls.
    struct ComponentList {
        std::vector<Component*> items;
        std::vector<std::uint8_t> runs;
        size_t holes = 0;
        int which = 0;  // index into Component::listed_
        void Add(Component* c);
        void Remove(Component* c);
        void Compact(bool always);
        void Clear();
        void Set(const Component* c, bool on) {
            if (const std::uint32_t at = c->listed_[which]; at != Component::kNotListed) runs[at] = on;
        }
    };
    ComponentList behaviours_{{}, {}, 0, 0};     // every component
    ComponentList updaters_{{}, {}, 0, 1};       // those declaring Update
    ComponentList lateUpdaters_{{}, {}, 0, 2};   // LateUpdate
    ComponentList fixedUpdaters_{{}, {}, 0, 3};  // FixedUpdate
    // A listed component's started_, enabled_, objectActive_ or destroyPending_ changed.
    void FrameHooksChanged(const Component* c);
    template <class Hook>
    void RunFrameHook(ComponentList& list, const char* what, Hook hook);
    // Components that have not started and may be ready to (see RunStarts): listed in ticket
    // order, except those woken since the last pass (startWoken_). A component found not ready
    // is parked (Component::startParked_) until WakeToStart lists it again: every change that
    // can make it ready (awoken, object activated, enabled) calls WakeToStart.
    struct StartWaiter {
        std::uint64_t ticket;
        Ref<Component> component;
    };
    std::vector<StartWaiter> startQueue_, startNextPass_;
    bool startWoken_ = false;
    std::uint64_t nextStartTicket_ = 1;
    void ListToStart(Component* c);
    void WakeToStart(Component* c);
    void Unlist(Component* c);
    std::vector<Ref<Component>> pendingAwake_;
    int instancing_ = 0;
    std::vector<std::pair<std::shared_ptr<detail::Slot>, Object*>> pendingDestroy_;
    std::vector<std::pair<std::shared_ptr<detail::Slot>, Object*>> destroyBatch_;  // EndOfFrame's scratch
    // Scratch of DestroyNow, moved out while in use (a hook may destroy another tree): the dying
    // objects, the walk's stack, and the owners going away. A dying object carries the number of
    // its DestroyNow pass (GameObject::dyingPass_).
    struct DestroyScratch {
        std::vector<GameObject*> all, stack;
        std::vector<std::unique_ptr<GameObject>> graveyard;
    };
    DestroyScratch destroyScratch_;
    std::uint64_t destroyPasses_ = 0;
    // Scratch stacks of ActivateTree / DeactivateTree: each call pushes its components and
    // children above what its callers pushed and pops them before it returns, so that a hook may
    // switch other objects while a tree is walked.
    std::vector<Ref<Component>> treeComponents_;
    std::vector<Ref<GameObject>> treeChildren_;
    std::vector<std::weak_ptr<detail::RoutineState>> stopping_;  // StopRoutinesOf's stack, the same way
    bool inScheduler_ = false;

    std::vector<Entry> pool_;
    std::vector<std::uint32_t> freeEntries_;
    Timeline gameTimeline_, realTimeline_;
    std::vector<std::uint32_t> frameEntries_, predicates_;
    std::vector<DueItem> due_, dueMerged_;  // scratch of RunScheduler
    std::vector<size_t> dueRuns_, incomingRuns_;
    std::vector<TimedItem> incomingScratch_;  // MergeIncoming's, for the runs of either clock
    size_t cancelledInTimelines_ = 0;
    std::uint64_t nextSeq_ = 1;

    struct System {
        int id;
        Stage stage;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::vector<System> systems_;
    std::vector<std::shared_ptr<std::function<void()>>> stageScratch_;
    int nextSystemId_ = 1;
    std::function<InputEvents()> inputSource_;

    struct SceneInfo {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<SceneInfo> scenes_;
    std::optional<std::string> pendingScene_;
    std::string activeScene_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

// Static views of the current world's clocks.
class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
    // Full-precision game and real time.
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
};

class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::string ActiveSceneName();
};

// A Task that completes after a delay (for Task coroutines that have no owner to wait on).
Task<void> Delay(double seconds, Clock clock = Clock::Game);

}  // namespace engine
