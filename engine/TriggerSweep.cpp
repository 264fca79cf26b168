// The pairs of colliders that touch in a step: the trigger sweep over the slots, Box2D's touching
// contacts, and their merge with the last step's contacts into enter, stay and exit events.
#include <algorithm>
#include <cmath>

#include "engine/Physics2DWorld.h"
#include "engine/RadixSort.h"

namespace engine::detail {

namespace {
constexpr long kMaxBands = 64;  // of the trigger sweep (a power of two)
constexpr long kTallRows = 4;   // a box reaching into more rows than this is swept apart

std::uint64_t Key(unsigned a, unsigned b) { return (static_cast<std::uint64_t>(a) << 32) | b; }
}  // namespace

// ---- pairs ----

// Whether `ancestor` is the object of `from` or of one of its parents.
bool PhysicsWorld2D::Under(const Transform* from, const GameObject* ancestor) {
    for (const Transform* t = from; t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

bool PhysicsWorld2D::Descends(const BodyRecord* child, const BodyRecord* ancestor) {
    return !child->rb && Under(child->go->transform()->parent(), ancestor->go);
}

bool PhysicsWorld2D::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    auto* ra = reinterpret_cast<BodyRecord*>(fa->GetBody()->GetUserData().pointer);
    auto* rb = reinterpret_cast<BodyRecord*>(fb->GetBody()->GetUserData().pointer);
    // An object and its descendants are one thing, unless the descendant has its own body.
    return !Descends(ra, rb) && !Descends(rb, ra);
}

PhysicsWorld2D::Contact PhysicsWorld2D::MakeContact(std::uint32_t sx, std::uint32_t sy, bool trigger) const {
    Collider2D* x = slots[sx].collider;
    Collider2D* y = slots[sy].collider;
    if (x->id_ > y->id_) {
        std::swap(x, y);
        std::swap(sx, sy);
    }
    Contact c;
    c.a = Ref<Collider2D>::From(x);
    c.b = Ref<Collider2D>::From(y);
    c.ga = x->gameObject()->ref();
    c.gb = y->gameObject()->ref();
    c.ida = x->id_;
    c.idb = y->id_;
    c.sa = sx;
    c.sb = sy;
    c.trigger = trigger;
    return c;
}

namespace {
// The home of a key in a table of 2^bits entries (Fibonacci hashing: the ids' low bits spread).
size_t PairHome(std::uint64_t key, size_t mask) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}
}  // namespace

size_t PhysicsWorld2D::FindUntouchedPair(std::uint64_t key) const {
    if (pairs.empty()) return pairs.size();
    const size_t mask = pairTable.size() - 1;
    for (size_t h = PairHome(key, mask);; h = (h + 1) & mask) {
        const PairEntry& e = pairTable[h];
        if (e.stamp != pairStamp) return pairs.size();
        if (e.key != key) continue;
        size_t p = e.position;  // the first contact of the key
        if (!pairTouched[p]) return p;
        // Contacts of one key lie side by side in `pairs`: the first one not yet touched.
        while (p < pairs.size() && pairs[p].key == key && pairTouched[p]) ++p;
        return p < pairs.size() && pairs[p].key == key ? p : pairs.size();
    }
}

void PhysicsWorld2D::IndexPairs() {
    size_t size = 16;
    while (size < 2 * pairs.size()) size *= 2;
    if (pairTable.size() < size) {
        pairTable.assign(size, PairEntry{});
        pairStamp = 0;
    }
    if (++pairStamp == 0) {  // the stamp went round: forget every entry at once
        std::fill(pairTable.begin(), pairTable.end(), PairEntry{});
        pairStamp = 1;
    }
    const size_t mask = pairTable.size() - 1;
    for (size_t p = 0; p < pairs.size(); ++p) {
        const std::uint64_t key = pairs[p].key;
        for (size_t h = PairHome(key, mask);; h = (h + 1) & mask) {
            PairEntry& e = pairTable[h];
            if (e.stamp != pairStamp) {
                e = {key, static_cast<std::uint32_t>(p), pairStamp};
                break;
            }
            if (e.key == key) break;  // the first position of the key is kept
        }
    }
}

void PhysicsWorld2D::AddTouch(std::uint32_t sa, unsigned ida, std::uint32_t sb, unsigned idb, bool trigger) {
    if (ida > idb) std::swap(sa, sb);
    const std::uint64_t key = ida > idb ? Key(idb, ida) : Key(ida, idb);
    if (const size_t p = FindUntouchedPair(key); p < pairs.size()) {
        pairTouched[p] = static_cast<std::uint8_t>(1 + trigger);
        return;
    }
    touches.push_back({key, sa, sb, trigger});
}

void PhysicsWorld2D::TestPair(const SweepEntry& ea, const SweepEntry& eb) {
    // Two unrotated boxes overlap where their boxes do; other shapes need a closer look.
    if (!(ea.flags & eb.flags & SweepEntry::kPlainBox) && !Overlap(slots[ea.slot], slots[eb.slot])) return;
    if (Under(facts[ea.slot].parent, eb.go) || Under(facts[eb.slot].parent, ea.go)) return;
    AddTouch(ea.slot, ea.id, eb.slot, eb.id, true);
}

// Every trigger pair that touches, through AddTouch.
void PhysicsWorld2D::SweepTriggers() {
    // The slots in the order of the last step (nearly right), insertion-sorted by their boxes'
    // left edges as small (edge, slot) keys.
    const size_t n = order.size();
    edges.resize(n);
    for (size_t i = 0; i < n; ++i) edges[i] = {facts[order[i]].box.lowerBound.x, order[i]};
    for (size_t i = 1; i < n; ++i) {
        const Edge v = edges[i];
        size_t j = i;
        for (; j > 0 && edges[j - 1].x > v.x; --j) edges[j] = edges[j - 1];
        edges[j] = v;
    }
    for (size_t i = 0; i < n; ++i) order[i] = edges[i].slot;
    if (n < 2) return;

    // Rows along y about one box high (the height three quarters of the boxes do not pass, so
    // that a few big ones, such as coins measured in the interface's units, do not set it), each
    // box in the rows it reaches into: the sweep along x then meets only boxes at about the same
    // height, where a battle's lanes lie one above the other. Row r goes to band r % bands, so
    // that a far-off box makes no row taller. A pair is tested in the one band that holds the
    // lower edge of their common part. Boxes reaching into more than kTallRows rows stay out of
    // the bands: they are swept along x against each other and against the rest.
    float low = INFINITY, high = -INFINITY;
    heights.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const b2AABB& box = facts[order[i]].box;
        low = std::min(low, box.lowerBound.y);
        high = std::max(high, box.upperBound.y);
        heights[i] = box.upperBound.y - box.lowerBound.y;
    }
    const auto quarter = heights.begin() + static_cast<std::ptrdiff_t>(n * 3 / 4);
    std::nth_element(heights.begin(), quarter, heights.end());
    const float height = *quarter;
    const bool spread = std::isfinite(height) && height > 0 && std::isfinite(low) && std::isfinite(high);
    const float perRow = spread ? 1 / height : 0;
    constexpr float kLastRow = 1 << 24;  // exact in a float, and far more rows than bands
    const auto rowOf = [&](float y) {
        return static_cast<std::uint32_t>(std::clamp((y - low) * perRow, 0.0f, kLastRow));
    };
    std::uint32_t bands = 1;  // a power of two
    while (bands < std::min<std::uint32_t>(kMaxBands, rowOf(high) + 1)) bands *= 2;
    const std::uint32_t bandMask = bands - 1;

    // Each box once, with its rows, into the tall ones or the short ones (both by left edge);
    // a short box counts in each band it reaches (each band once), among the triggers or the
    // solid ones.
    for (Bands* b : {&triggerBands, &solidBands}) b->start.assign(bands + 1, 0);
    const auto bandsOf = [&](const SweepEntry& e) -> Bands& {
        return (e.flags & SweepEntry::kTrigger) ? triggerBands : solidBands;
    };
    const auto eachBand = [&](const SweepEntry& e, auto&& fn) {
        if (e.rows + 1 >= bands) {
            for (std::uint32_t b = 0; b < bands; ++b) fn(b);
        } else {
            for (std::uint32_t r = e.row; r <= e.row + e.rows; ++r) fn(r & bandMask);
        }
    };
    tallOnes.resize(n);
    shortOnes.resize(n);
    tallCount = shortCount = 0;
    for (std::uint32_t slot : order) {
        const SlotFacts& f = facts[slot];
        const std::uint32_t first = rowOf(f.box.lowerBound.y), last = rowOf(f.box.upperBound.y);
        SweepEntry e{
            f.box,
            f.go,
            slot,
            f.id,
            first,
            last - first,
            static_cast<std::uint8_t>((f.trigger ? SweepEntry::kTrigger : 0) | (f.still ? SweepEntry::kStill : 0) |
                                      (f.live ? SweepEntry::kLive : 0) | (f.plainBox ? SweepEntry::kPlainBox : 0))};
        if (e.rows >= kTallRows) {
            tallOnes[tallCount++] = e;
            continue;
        }
        std::vector<std::uint32_t>& counts = bandsOf(e).start;
        eachBand(e, [&](std::uint32_t b) { ++counts[b + 1]; });
        shortOnes[shortCount++] = e;
    }
    for (Bands* b : {&triggerBands, &solidBands}) {
        for (std::uint32_t k = 0; k < bands; ++k) b->start[k + 1] += b->start[k];
        b->fill.assign(b->start.begin(), b->start.end() - 1);
        // Room for two bands' worth of every box (most boxes reach into two rows), so that
        // boxes moving between the triggers' and the others' bands do not allocate.
        if (b->entries.capacity() < 2 * n) b->entries.reserve(2 * n);
        b->entries.resize(b->start.back());
    }
    for (size_t k = 0; k < shortCount; ++k) {
        const SweepEntry& e = shortOnes[k];
        Bands& into = bandsOf(e);
        eachBand(e, [&](std::uint32_t b) { into.entries[into.fill[b]++] = e; });
    }

    // Each box of `from` with the boxes of `to` whose left edges lie within its own (from its
    // left edge on with `ties`, else after it); both lists by left edge. Of two lists, once with
    // and once without ties, every pair that overlaps along x once. In a band, only the pairs
    // whose higher lower edge lies in one of its rows.
    constexpr std::uint32_t kAnyBand = ~0u;
    const auto across = [&](const SweepEntry* from, size_t fromCount, const SweepEntry* to, size_t toCount, bool ties,
                            std::uint32_t band) {
        size_t first = 0;
        for (size_t k = 0; k < fromCount; ++k) {
            const SweepEntry& ea = from[k];
            const float left = ea.box.lowerBound.x;
            while (first < toCount &&
                   (to[first].box.lowerBound.x < left || (!ties && to[first].box.lowerBound.x == left)))
                ++first;
            for (size_t j = first; j < toCount && to[j].box.lowerBound.x <= ea.box.upperBound.x; ++j)
                if ((band == kAnyBand || (std::max(ea.row, to[j].row) & bandMask) == band) && MayTouch(ea, to[j]))
                    TestPair(ea, to[j]);
        }
    };
    for (std::uint32_t band = 0; band < bands; ++band) {
        const SweepEntry* triggers = triggerBands.entries.data() + triggerBands.start[band];
        const size_t triggerCount = triggerBands.start[band + 1] - triggerBands.start[band];
        if (triggerCount == 0) continue;
        for (size_t i = 0; i < triggerCount; ++i) {
            const SweepEntry& ea = triggers[i];
            for (size_t j = i + 1; j < triggerCount; ++j) {
                const SweepEntry& eb = triggers[j];
                if (eb.box.lowerBound.x > ea.box.upperBound.x) break;
                if ((std::max(ea.row, eb.row) & bandMask) != band) continue;  // the row of the higher lower edge
                if (MayTouch(ea, eb)) TestPair(ea, eb);
            }
        }
        const SweepEntry* solids = solidBands.entries.data() + solidBands.start[band];
        const size_t solidCount = solidBands.start[band + 1] - solidBands.start[band];
        across(triggers, triggerCount, solids, solidCount, true, band);
        across(solids, solidCount, triggers, triggerCount, false, band);
    }
    for (size_t i = 0; i < tallCount; ++i)
        for (size_t j = i + 1; j < tallCount && tallOnes[j].box.lowerBound.x <= tallOnes[i].box.upperBound.x; ++j)
            if (MayTouch(tallOnes[i], tallOnes[j])) TestPair(tallOnes[i], tallOnes[j]);
    // The tall boxes with the short ones.
    if (tallCount > 0) {
        across(tallOnes.data(), tallCount, shortOnes.data(), shortCount, true, kAnyBand);
        across(shortOnes.data(), shortCount, tallOnes.data(), tallCount, false, kAnyBand);
    }
}

void PhysicsWorld2D::CollectContacts() {
    touches.clear();
    // Room for as many new touches as there were touches at the last step, twice over: a step's
    // new ones wander from few to many as colliders come and go, and should not allocate.
    if (touches.capacity() < pairs.size()) touches.reserve(2 * pairs.size());
    pairTouched.resize(pairs.size());  // (resize grows by doubling, where assign takes just the size)
    std::fill(pairTouched.begin(), pairTouched.end(), 0);
    SweepTriggers();
    for (b2Contact* c = b2.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        const auto sa = static_cast<std::uint32_t>(c->GetFixtureA()->GetUserData().pointer);
        const auto sb = static_cast<std::uint32_t>(c->GetFixtureB()->GetUserData().pointer);
        if (!facts[sa].live || !facts[sb].live) continue;  // a free slot is not live
        AddTouch(sa, facts[sa].id, sb, facts[sb].id, false);
    }
    // The new touches by key, equal keys in the order they were found (a step's few are sorted
    // by insertion there, a whole field appearing at once by radix passes).
    RadixSortByKey(touches, touchScratch, [](const Touch& t) { return t.key; });

    // Merge with the contacts of the last step: new ones enter, touched ones stay, the others
    // exit, in key order (of one key, the contacts of the last step first).
    nextPairs.clear();
    ended.clear();
    events.clear();
    size_t i = 0, j = 0;
    while (i < touches.size() || j < pairs.size()) {
        if (j == pairs.size() || (i < touches.size() && touches[i].key < pairs[j].key)) {
            const Touch& t = touches[i++];
            std::uint32_t index;
            if (!freeContacts.empty()) {
                index = freeContacts.back();
                freeContacts.pop_back();
                contacts[index] = MakeContact(t.a, t.b, t.trigger);
            } else {
                index = static_cast<std::uint32_t>(contacts.size());
                contacts.push_back(MakeContact(t.a, t.b, t.trigger));
            }
            events.push_back({EventKind::Enter, false, index});
            nextPairs.push_back({t.key, index});
        } else if (!pairTouched[j]) {
            const std::uint32_t index = pairs[j++].contact;
            events.push_back({EventKind::Exit, true, static_cast<std::uint32_t>(ended.size())});
            ended.push_back(std::move(contacts[index]));
            freeContacts.push_back(index);
        } else {
            contacts[pairs[j].contact].trigger = pairTouched[j] == 2;
            events.push_back({EventKind::Stay, false, pairs[j].contact});
            nextPairs.push_back(pairs[j++]);
        }
    }
    std::swap(pairs, nextPairs);
    IndexPairs();
}

}  // namespace engine::detail
