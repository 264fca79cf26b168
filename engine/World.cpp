#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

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

bool World::EntryDropped(const Entry& e) const {
    if (e.cancelled) return true;
    if (!e.hasOwner) return false;
    const Component* o = e.owner.get();
    return !o || o->destroyPending_;
}

namespace {
// Whole microseconds of `seconds`, halves away from zero as std::round does, without its library
// call: the truncated part below 2^52 is exact, and so is the fraction left. Beyond the range of
// the result (nearly 300 000 years) it saturates.
std::int64_t WholeMicros(double seconds) {
    const double x = seconds * 1e6;
    if (!(std::abs(x) < 0x1p52)) return x < 0 ? std::numeric_limits<std::int64_t>::min()
                                 : x < 0x1p63 ? static_cast<std::int64_t>(x)
                                              : std::numeric_limits<std::int64_t>::max();
    const auto whole = static_cast<std::int64_t>(x);  // toward zero
    const double fraction = x - static_cast<double>(whole);
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

// The first element of [first, last) for which `after` holds, where it holds for a suffix: probes
// at 1, 2, 4, ... from the front, then a binary search within the last step, so that a short
// block costs a few comparisons and a long one twice its logarithm.
template <class It, class After>
It Gallop(It first, It last, After after) {
    const auto n = last - first;
    std::ptrdiff_t bound = 1;
    while (bound <= n && !after(first[bound - 1])) bound *= 2;
    return std::partition_point(first + bound / 2, first + std::min(bound - 1, n),
                                [&](const auto& x) { return !after(x); });
}

// Insertion sort of a run that is nearly in order: an entry out of place finds its place by
// galloping back from where it is, and the entries it passes move up at once. An entry far out of
// place (in a block of equal moments that the timeline holds in the other order of scheduling)
// costs the logarithm of the distance and one move, not a step per entry passed.
template <class T, class Less>
void InsertionSort(T* first, T* last, Less less) {
    for (T* i = first + (first != last); i < last; ++i) {
        if (!less(*i, *(i - 1))) continue;
        const T item = *i;
        using Back = std::reverse_iterator<T*>;
        T* at = Gallop(Back(i), Back(first), [&](const T& x) { return !less(item, x); }).base();
        std::move_backward(at, i, i + 1);
        *at = item;
    }
}

// std::merge of two sorted runs, block by block: the scheduler's runs interleave in long blocks
// (a group of calls of one rate, then one of another), so each block is found by galloping and
// copied at once. Among equal entries those of `a` come first, as with std::merge.
template <class T, class Less>
T* MergeInto(const T* a, const T* aEnd, const T* b, const T* bEnd, T* out, Less less) {
    while (a != aEnd && b != bEnd) {
        const T* aStop = Gallop(a, aEnd, [&](const T& x) { return less(*b, x); });
        out = std::copy(a, aStop, out);
        a = aStop;
        if (a == aEnd) break;
        const T* bStop = Gallop(b, bEnd, [&](const T& y) { return !less(y, *a); });
        out = std::copy(b, bStop, out);
        b = bStop;
    }
    return std::copy(b, bEnd, std::copy(a, aEnd, out));
}

// Merges neighbouring sorted runs of `v` (`runs`: their starts, then v's size; none empty) until
// one is left, each round from `v` into `scratch`, which then trade places. Runs that are in
// order already cost one move per entry and round.
template <class T, class Less>
void MergeRuns(std::vector<T>& v, std::vector<T>& scratch, std::vector<size_t>& runs, Less less) {
    const size_t n = v.size();
    while (runs.size() > 2) {
        if (scratch.size() < n) scratch.resize(n);
        const T* in = v.data();
        T* out = scratch.data();
        size_t kept = 0, r = 0;
        for (; r + 2 < runs.size(); r += 2) {
            MergeInto(in + runs[r], in + runs[r + 1], in + runs[r + 1], in + runs[r + 2], out + runs[r], less);
            runs[kept++] = runs[r];
        }
        if (r + 1 < runs.size()) {  // an odd run left over
            std::copy(in + runs[r], in + runs[r + 1], out + runs[r]);
            runs[kept++] = runs[r];
        }
        runs[kept++] = n;
        runs.resize(kept);
        v.swap(scratch);
        v.resize(n);
    }
}
}  // namespace

// Where in real time an entry fell due. The game clock ran at the frame's own rate (scaled and
// capped) from the start of the frame to its end, so a game due time maps onto that stretch of
// real time; due times of both clocks are then one order. Whole microseconds: entries closer
// than that run in order of scheduling.
namespace {
// The moment of an entry of a timeline, due at `due` on `clock`, by the frame's clocks `c` (World::DueClocks).
template <class DueClocks>
std::int64_t TimedMoment(const DueClocks& c, Clock clock, double due) {
    if (clock == Clock::Real) return WholeMicros(due);
    const double late = c.gameNow - due;  // game seconds since it fell due
    if (c.bothRan) return WholeMicros(c.realNow - late * c.realPerGame);
    return WholeMicros(c.frameStart - std::max(0.0, late));  // a frozen clock: due before the frame
}
}  // namespace

std::int64_t World::DueMoment(const Entry& e) const {
    if (e.kind == Entry::Frame || e.kind == Entry::Predicate) return WholeMicros(dueClocks_.frameStart);  // due at the start of the frame
    return TimedMoment(dueClocks_, e.clock, e.due);
}

// The incoming entries come in few runs that are in order already: the repeating calls went on
// in the order they fell due, each at its due time plus its rate, so the calls of one rate keep
// their order; those deferred to the next frame keep theirs too. The runs are merged (a sort of
// the whole would not see them), then the result into the rest of the timeline.
void World::MergeIncoming(Timeline& t) {
    std::vector<TimedItem>& in = t.incoming;
    incomingRuns_.assign(1, 0);
    for (size_t i = 1; i < in.size(); ++i)
        if (TimedEarlier{}(in[i], in[i - 1])) incomingRuns_.push_back(i);
    incomingRuns_.push_back(in.size());
    MergeRuns(in, incomingScratch_, incomingRuns_, TimedEarlier{});
    const size_t n = t.items.size() - t.head + in.size();
    if (t.merged.size() < n) t.merged.resize(n);
    MergeInto(t.items.data() + t.head, t.items.data() + t.items.size(), in.data(), in.data() + in.size(),
              t.merged.data(), TimedEarlier{});
    t.items.swap(t.merged);
    t.items.resize(n);
    t.head = 0;
    in.clear();
}

void World::CollectDue(Timeline& t, Clock clock, std::uint64_t limit) {
    if (!t.incoming.empty()) MergeIncoming(t);
    const double now = (clock == Clock::Game ? gameTime_ : realTime_) + kEps;
    const std::uint64_t nowKey = DueKey(now);
    for (; t.head < t.items.size() && t.items[t.head].dueKey <= nowKey; ++t.head) {
        const TimedItem item = t.items[t.head];
        Entry& e = pool_[item.index];
        if (EntryDropped(e)) {
            FreeEntry(item.index);
        } else if (e.seq >= limit || e.frame >= frameCount_) {
            t.incoming.push_back(item);  // scheduled in this frame: runs from the next one
        } else {
            due_.push_back({TimedMoment(dueClocks_, clock, e.due), e.seq, item.index});  // a timeline holds its clock's entries
            if (e.kind == Entry::Invoke && e.rate > 0) {
                // A repeating call goes on at once at its next due time, and runs at most once a
                // frame (`frame`); cancelled while it waits to run, it is left to the timeline.
                e.due += e.rate;  // drift-free
                e.frame = frameCount_;
                PushTimed(item.index);
            }
        }
    }
    if (t.head == t.items.size()) {
        t.items.clear();
        t.head = 0;
    }
}

// The due entries arrive in runs that are in order already, or nearly: next-frame resumes and
// ready predicates in order of scheduling (all due at the start of the frame), then each timeline's
// by (due, seq), whose moments rise with their due times (only due times that round to the same
// microsecond may want the other order, by seq). Each run is finished by insertion (linear on a
// run in order, see InsertionSort), then neighbouring runs are merged until one is left.
void World::OrderDue(std::vector<size_t>& runs) {
    // Empty runs (often the predicates' and the real clock's) take no part in the merges.
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    for (size_t r = 0; r + 1 < runs.size(); ++r) InsertionSort(due_.data() + runs[r], due_.data() + runs[r + 1], DueEarlier{});
    MergeRuns(due_, dueMerged_, runs, DueEarlier{});
}

void World::RunScheduler() {
    const std::uint64_t limit = nextSeq_;
    inScheduler_ = true;
    dueClocks_ = {realTime_ - realDelta_, realTime_, gameTime_, gameDelta_ > 0 ? realDelta_ / gameDelta_ : 0,
                  gameDelta_ > 0 && realDelta_ > 0};
    due_.clear();
    dueRuns_.assign(1, 0);
    // Next-frame resumes and predicates, in order of scheduling, compacted in place. By index,
    // and no reference held across a predicate: it may schedule more entries (they wait for a
    // later frame).
    size_t kept = 0;
    for (size_t i = 0, n = frameEntries_.size(); i < n; ++i) {
        std::uint32_t idx = frameEntries_[i];
        const Entry& e = pool_[idx];
        if (EntryDropped(e)) FreeEntry(idx);
        else if (e.seq >= limit || e.frame >= frameCount_) frameEntries_[kept++] = idx;
        else due_.push_back({DueMoment(e), e.seq, idx});
    }
    frameEntries_.resize(kept);
    dueRuns_.push_back(due_.size());
    kept = 0;
    const size_t asked = predicates_.size();
    for (size_t i = 0; i < asked; ++i) {
        std::uint32_t idx = predicates_[i];
        if (EntryDropped(pool_[idx])) {
            FreeEntry(idx);
            continue;
        }
        if (pool_[idx].seq >= limit || pool_[idx].frame >= frameCount_) {
            predicates_[kept++] = idx;
            continue;
        }
        auto pred = std::move(pool_[idx].ready);
        bool ready = false;
        if (!Safe("WaitUntil", [&] { ready = pred(); })) ready = true;
        pool_[idx].ready = std::move(pred);
        if (ready) due_.push_back({DueMoment(pool_[idx]), pool_[idx].seq, idx});
        else predicates_[kept++] = idx;
    }
    // Entries a predicate scheduled went to the end of the list; keep them after the survivors.
    predicates_.erase(predicates_.begin() + static_cast<std::ptrdiff_t>(kept),
                      predicates_.begin() + static_cast<std::ptrdiff_t>(asked));
    dueRuns_.push_back(due_.size());
    CollectDue(gameTimeline_, Clock::Game, limit);
    dueRuns_.push_back(due_.size());
    CollectDue(realTimeline_, Clock::Real, limit);
    dueRuns_.push_back(due_.size());
    OrderDue(dueRuns_);
    dueRuns_.clear();
    // Run them. A call may cancel, destroy or schedule anything: each entry is checked again
    // just before it runs, and is read by index (the pool may grow).
    for (size_t i = 0; i < due_.size(); ++i) {
        const std::uint32_t idx = due_[i].index;
        Entry& e = pool_[idx];
        const bool goesOn = e.kind == Entry::Invoke && e.rate > 0;  // a repeating call, back in its timeline
        if (EntryDropped(e)) {
            if (!goesOn) FreeEntry(idx);
            continue;
        }
        if (e.kind == Entry::Invoke) {
            Component* o = e.invoker;
            const MethodId method = e.method;
            if (!goesOn) FreeEntry(idx);
            if (!o->CallMethod(method))
                Log::Warning("Trying to Invoke method: " + MethodNames::Name(method) + " couldn't be called.");
        } else if (e.kind == Entry::DestroyLater) {
            Object* o = e.target.get();
            FreeEntry(idx);
            if (o) MarkDestroy(o);
        } else {
            auto fn = std::move(e.fn);
            auto routine = std::move(e.routine);
            const std::weak_ptr<detail::RoutineState> none;
            const bool forRoutine = routine.owner_before(none) || none.owner_before(routine);  // set, maybe expired
            FreeEntry(idx);
            if (!forRoutine) Safe("timed call", fn);
            else if (auto r = routine.lock()) Safe("timed call", [&] { r->Resume(); });
        }
    }
    due_.clear();
    PruneCancelled();
    inScheduler_ = false;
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

// ---- scheduler ----

std::uint32_t World::NewEntry(Entry::Kind kind, Clock clock, double due) {
    std::uint32_t idx;
    if (!freeEntries_.empty()) {
        idx = freeEntries_.back();
        freeEntries_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(pool_.size());
        pool_.emplace_back();
    }
    Entry& e = pool_[idx];
    e.kind = kind;
    e.clock = clock;
    e.inUse = true;
    e.cancelled = false;
    e.hasOwner = false;
    e.due = due;
    e.rate = -1;
    e.seq = nextSeq_++;
    e.frame = frameCount_;
    e.method = 0;
    return idx;
}

void World::FreeEntry(std::uint32_t idx) {
    Entry& e = pool_[idx];
    if (!e.inUse) return;
    if (e.cancelled && cancelledInTimelines_ > 0) --cancelledInTimelines_;
    if (e.kind == Entry::Invoke && !e.cancelled) {
        auto& list = e.invoker->invokes_;  // live: see Entry::invoker
        list.erase(std::remove(list.begin(), list.end(), idx), list.end());
    }
    e.inUse = false;
    e.invoker = nullptr;
    e.owner.reset();
    e.fn = nullptr;
    e.routine.reset();
    e.ready = nullptr;
    e.target.reset();
    freeEntries_.push_back(idx);
}

// Cancelled calls wait in their timeline until they fall due; when they are many, the timelines
// drop them at once.
void World::PruneCancelled() {
    const size_t total = gameTimeline_.size() + realTimeline_.size();
    if (cancelledInTimelines_ < 64 || cancelledInTimelines_ * 2 < total) return;
    auto cancelled = [&](const TimedItem& item) {
        if (!pool_[item.index].cancelled) return false;
        FreeEntry(item.index);
        return true;
    };
    for (Timeline* t : {&gameTimeline_, &realTimeline_}) {
        t->items.erase(std::remove_if(t->items.begin() + static_cast<std::ptrdiff_t>(t->head), t->items.end(), cancelled),
                       t->items.end());
        std::erase_if(t->incoming, cancelled);
    }
    cancelledInTimelines_ = 0;
}

void World::ScheduleCall(Clock clock, double delay, std::function<void()> fn, Ref<Component> owner) {
    std::uint32_t idx = NewEntry(Entry::Timed, clock, (clock == Clock::Game ? gameTime_ : realTime_) + std::max(0.0, delay));
    Entry& e = pool_[idx];
    e.fn = std::move(fn);
    e.hasOwner = static_cast<bool>(owner);
    e.owner = std::move(owner);
    PushTimed(idx);
}
void World::ScheduleNextFrame(std::function<void()> fn) {
    std::uint32_t idx = NewEntry(Entry::Frame, Clock::Game, gameTime_);
    pool_[idx].fn = std::move(fn);
    frameEntries_.push_back(idx);
}
void World::ScheduleResume(Clock clock, double delay, std::weak_ptr<detail::RoutineState> routine) {
    std::uint32_t idx = NewEntry(Entry::Timed, clock, (clock == Clock::Game ? gameTime_ : realTime_) + std::max(0.0, delay));
    pool_[idx].routine = std::move(routine);
    PushTimed(idx);
}
void World::ScheduleNextFrame(std::weak_ptr<detail::RoutineState> routine) {
    std::uint32_t idx = NewEntry(Entry::Frame, Clock::Game, gameTime_);
    pool_[idx].routine = std::move(routine);
    frameEntries_.push_back(idx);
}
void World::SchedulePredicate(std::function<bool()> ready, std::function<void()> fn) {
    std::uint32_t idx = NewEntry(Entry::Predicate, Clock::Game, gameTime_);
    pool_[idx].fn = std::move(fn);
    pool_[idx].ready = std::move(ready);
    predicates_.push_back(idx);
}
void World::ScheduleInvoke(Component* c, MethodId method, double first, double rate) {
    if (c->destroyPending_) return;
    std::uint32_t idx = NewEntry(Entry::Invoke, Clock::Game, gameTime_ + std::max(0.0, first));
    Entry& e = pool_[idx];
    e.invoker = c;
    e.method = method;
    e.rate = rate;
    c->invokes_.push_back(idx);
    PushTimed(idx);
}
void World::ScheduleDestroy(Object* o, double delay) {
    std::uint32_t idx = NewEntry(Entry::DestroyLater, Clock::Game, gameTime_ + std::max(0.0, delay));
    pool_[idx].target = Ref<Object>::From(o);
    PushTimed(idx);
}
void World::CancelInvokesOf(Component* c, MethodId method) {
    auto& list = c->invokes_;
    size_t kept = 0;
    for (std::uint32_t idx : list) {
        Entry& e = pool_[idx];
        if (method == 0 || e.method == method) {
            if (!e.cancelled) ++cancelledInTimelines_;
            e.cancelled = true;
        } else {
            list[kept++] = idx;
        }
    }
    list.resize(kept);
}
bool World::Invoking(const Component* c, MethodId method) const {
    for (std::uint32_t idx : c->invokes_)
        if (method == 0 || pool_[idx].method == method) return true;
    return false;
}

void ScheduleResume(Clock clock, double delay, std::function<void()> resume) {
    World::Require().ScheduleCall(clock, delay, std::move(resume));
}
void ScheduleNextFrame(std::function<void()> resume) { World::Require().ScheduleNextFrame(std::move(resume)); }
void ScheduleResume(Clock clock, double delay, std::weak_ptr<detail::RoutineState> routine) {
    World::Require().ScheduleResume(clock, delay, std::move(routine));
}
void ScheduleNextFrame(std::weak_ptr<detail::RoutineState> routine) {
    World::Require().ScheduleNextFrame(std::move(routine));
}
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
    std::sort(all.begin(), all.end(), [](const GameObject* a, const GameObject* b) { return a->worldIndex_ < b->worldIndex_; });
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
    ForEachLive(behaviours_.items, [&](Component* c) { Safe("OnApplicationPause", [&] { c->OnApplicationPause(paused); }); });
}
void World::SendApplicationFocus(bool focused) {
    ForEachLive(behaviours_.items, [&](Component* c) { Safe("OnApplicationFocus", [&] { c->OnApplicationFocus(focused); }); });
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
