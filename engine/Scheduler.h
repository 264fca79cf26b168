#pragma once
// The scheduler's entries (engine/Scheduler.cpp runs them for the world, stage 7 of its frame):
// timed calls, invokes, next-frame resumes, predicates and deferred destroys, the timelines that
// hold them per clock, and the orders in which they fall due.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine::detail {

// Due times are compared with a small tolerance: sums of 1/60 s steps are not exact.
inline constexpr double kEps = 1e-7;

// One scheduled entry, kept in a pool and referred to by index. Timed calls and invokes sit
// in a timeline per clock in (due, seq) order; next-frame resumes and predicates in lists in
// order of scheduling. A frame takes the due entries from the front of the timelines; what
// was scheduled since, or goes on repeating, is sorted and merged in when the clock's entries
// are next collected.
struct ScheduledEntry {
    enum Kind : std::uint8_t { Timed, Frame, Predicate, Invoke, DestroyLater } kind = Timed;
    Clock clock = Clock::Game;
    bool inUse = false;
    bool cancelled = false;
    bool hasOwner = false;
    double due = 0;
    double rate = -1;  // repeating invoke
    std::uint64_t seq = 0;
    std::int64_t frame = 0;  // frame of scheduling: an entry never runs in that frame
    MethodId method = 0;
    // An invoke's component. An invoke is cancelled when its component is condemned (and
    // when it is deleted), so an invoke that is not cancelled has a live component.
    Component* invoker = nullptr;
    Ref<Component> owner;  // a timed call's owner (hasOwner)
    std::function<void()> fn;
    std::weak_ptr<RoutineState> routine;  // resumed instead of fn when set
    std::function<bool()> ready;
    Ref<Object> target;  // what a DestroyLater entry destroys
};
struct TimedItem {
    std::uint64_t dueKey;  // World::DueKey(due)
    std::uint64_t seq;
    std::uint32_t index;
};
// The timed entries of one clock. `items` from `head` on are in (due, seq) order; entries
// scheduled since the last collection, and those collected that go on (a repeating call at
// its next due time, one scheduled in the frame it fell due), wait in `incoming` in any
// order and are merged in when the clock's entries are next collected: `incoming` comes in a
// few runs in order already (the repeating calls of one rate go on in the order they fell
// due), which are merged, then the result with the rest. A battle frame finds a third of its
// entries due (repeating calls every 0.02 s): the merges copy whole blocks that lie between
// entries of the other side, where a heap would sift each due one through its levels.
struct Timeline {
    // `merged`: the merge's scratch, of any size (only grown); `items` trades places with it.
    std::vector<TimedItem> items, incoming, merged;
    size_t head = 0;
    size_t size() const { return items.size() - head + incoming.size(); }
    void Clear() {
        items.clear();
        incoming.clear();
        head = 0;
    }
};
struct DueItem {
    std::int64_t moment;  // the real time at which the entry fell due, in whole microseconds
    std::uint64_t seq;
    std::uint32_t index;
};

// Orders of the timelines (due, seq) and of the due list (moment, seq): function objects,
// so that the sort and merge algorithms inline them.
struct TimedEarlier {
    bool operator()(const TimedItem& a, const TimedItem& b) const {
        return (a.dueKey < b.dueKey) | ((a.dueKey == b.dueKey) & (a.seq < b.seq));
    }
};
struct DueEarlier {
    bool operator()(const DueItem& a, const DueItem& b) const {
        return (a.moment < b.moment) | ((a.moment == b.moment) & (a.seq < b.seq));
    }
};
// What DueMoment needs of the frame's clocks, taken once a frame.
struct DueClocks {
    double frameStart;  // real time at the start of the frame
    double realNow, gameNow;
    double realPerGame;  // real seconds per game second in this frame, when both clocks ran
    bool bothRan;
};

}  // namespace engine::detail
