// The scheduler of timed calls, invokes, next-frame resumes and predicates (stage 7 of the frame):
// its entry pool, the timelines of both clocks, and the ordering of what falls due in a frame.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/RunMerge.h"
#include "engine/World.h"

namespace engine {
namespace {
using detail::InsertionSort;
using detail::kEps;
using detail::MergeInto;
using detail::MergeRuns;
}  // namespace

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
    if (!(std::abs(x) < 0x1p52))
        return x < 0        ? std::numeric_limits<std::int64_t>::min()
               : x < 0x1p63 ? static_cast<std::int64_t>(x)
                            : std::numeric_limits<std::int64_t>::max();
    const auto whole = static_cast<std::int64_t>(x);  // toward zero
    const double fraction = x - static_cast<double>(whole);
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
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
    if (e.kind == Entry::Frame || e.kind == Entry::Predicate)
        return WholeMicros(dueClocks_.frameStart);  // due at the start of the frame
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
            due_.push_back(
                {TimedMoment(dueClocks_, clock, e.due), e.seq, item.index});  // a timeline holds its clock's entries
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
    for (size_t r = 0; r + 1 < runs.size(); ++r)
        InsertionSort(due_.data() + runs[r], due_.data() + runs[r + 1], DueEarlier{});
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
        t->items.erase(
            std::remove_if(t->items.begin() + static_cast<std::ptrdiff_t>(t->head), t->items.end(), cancelled),
            t->items.end());
        std::erase_if(t->incoming, cancelled);
    }
    cancelledInTimelines_ = 0;
}

void World::ScheduleCall(Clock clock, double delay, std::function<void()> fn, Ref<Component> owner) {
    std::uint32_t idx =
        NewEntry(Entry::Timed, clock, (clock == Clock::Game ? gameTime_ : realTime_) + std::max(0.0, delay));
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
    std::uint32_t idx =
        NewEntry(Entry::Timed, clock, (clock == Clock::Game ? gameTime_ : realTime_) + std::max(0.0, delay));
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

}  // namespace engine
