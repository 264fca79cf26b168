#pragma once
// Internal to the engine: the 2D physics of one world (a World service), behind Physics2D.h.
//
// A b2World holds the bodies that simulate (Rigidbody2Ds) and the solid colliders they can hit;
// its contacts are the collision contacts. Triggers are never in the b2World: Box2D would pair
// them only with a dynamic body, and would make every code-moved body an island of its own.
// Instead every collider, solid or trigger, has a slot of plain data (its Box2D shape, where it
// is, its world box) in one table; trigger pairs are found each step by a sweep along x over the
// slots kept sorted by their boxes' left edges (nearly sorted from one step to the next, and a
// battle's lanes spread along x), and queries walk the table.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Physics2D.h"

namespace engine {
class World;
}

namespace engine::detail {

// The body of one object, with the object's enabled colliders on it. Records are pooled: one
// that its object no longer needs is kept (with the room of its lists) for the next object.
struct BodyRecord {
    enum class Kind { Follow, Dynamic, Kinematic, Static };
    GameObject* go = nullptr;
    b2Body* body = nullptr;     // only with a Rigidbody2D or a solid collider
    Rigidbody2D* rb = nullptr;  // nullptr: the colliders follow the transform
    std::vector<Collider2D*> colliders;
    Kind kind = Kind::Follow;
    size_t index = 0;  // in PhysicsWorld2D::records
    // Where the object was when last read or written (tells a move by code from our own write).
    Vec3 lastPosition{};
    float lastRotation = 0;
    float builtGravityScale = 1, builtMass = 1;
    // What Sync last read the object at: its transform's changeCount() and its componentsVersion().
    // While both stand and the record has no Rigidbody2D, the pose and the facts are as Sync left
    // them and only the colliders' own shape fields need a look. `fresh`: a collider or the body
    // came or went since, and the next Sync reads everything.
    std::uint32_t seenChanges = 0, seenVersion = 0;
    bool fresh = true;
};

struct ColliderSlot {
    Collider2D* collider = nullptr;  // nullptr: a free slot
    BodyRecord* record = nullptr;
    bool circle = false, trigger = false;
    bool aligned = true;  // not rotated: a box is its bounding box
    // The shape in the object's space (offset and scale applied), and where it is in the world.
    b2PolygonShape poly;
    b2CircleShape round;
    b2Transform xf;
    b2AABB box;       // tight world box
    b2Vec2 centre{};  // world centre
    float radius = 0;
    b2Vec2 half{};  // a box's half extents
    // What the shape was built from.
    Vec2 builtOffset{}, builtSize{}, builtScale{};
    bool builtTrigger = false;

    const b2Shape& shape() const { return circle ? static_cast<const b2Shape&>(round) : poly; }
};

// What the trigger sweep, the contact merge and the dispatch read of a slot every step, beside
// those of the other slots (a ColliderSlot is several cache lines; this is a part of one).
// Kept by PhysicsWorld2D: `box` and `plainBox` by Place; `id` and `go` when the collider enters
// or leaves the table (so a side whose id no longer matches is gone at once, even during the
// dispatch); the rest by RefreshFacts, which Sync calls for every record it reads in full (a
// changed transform or componentsVersion, a new or removed collider or body); what comes from
// the colliders themselves (trigger, live, hearsStays) changes only with a rebuilt shape or the
// components.
struct SlotFacts {
    b2AABB box;
    GameObject* go = nullptr;
    // Where the walk up to the object's ancestors starts: its parent, or nullptr when the
    // object has a body of its own (it is then never a part of its ancestors).
    const Transform* parent = nullptr;
    unsigned id = 0;            // the collider's id_ (0: a free slot)
    std::uint32_t version = 0;  // go->componentsVersion() when `live` and `hearsStays` were read
    bool trigger = false;
    bool still = false;      // on a static body
    bool live = false;       // the collider is not being destroyed
    bool hearsStays = true;  // a component of the object may answer a stay
    bool plainBox = false;   // an unrotated box (kept by Place with `box`)
};

inline b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }

// Whether two placed shapes overlap (touching counts).
bool Overlap(const ColliderSlot& a, const ColliderSlot& b);
bool Contains(const ColliderSlot& s, b2Vec2 point);

struct PhysicsWorld2D final : b2ContactFilter {
    World* world = nullptr;
    b2World b2{b2Vec2(0, -9.81f)};
    std::vector<std::unique_ptr<BodyRecord>> records;
    std::vector<std::unique_ptr<BodyRecord>> spareRecords;  // free records, reused by RecordFor
    std::vector<ColliderSlot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<SlotFacts> facts;      // by slot, as `slots`
    std::vector<std::uint32_t> order;  // slots in use, by their boxes' left edges
    // A box of the trigger sweep with what the pair test reads of its slot, so that the sweep's
    // inner loops read one array (made anew from the facts at every step).
    struct SweepEntry {
        enum : std::uint8_t { kTrigger = 1, kStill = 2, kLive = 4, kPlainBox = 8 };
        b2AABB box;
        const GameObject* go;
        std::uint32_t slot;
        unsigned id;
        std::uint32_t row;   // of the lower edge (in the bands)
        std::uint32_t rows;  // how many rows the box reaches into, less one
        std::uint8_t flags;  // kPlainBox: an unrotated box, which is its own bounding box
    };
    // Boxes by band along y: band k's from start[k] on, each band by left edge.
    struct Bands {
        std::vector<SweepEntry> entries;
        std::vector<std::uint32_t> start, fill;
    };
    // Scratch of SweepTriggers: the slots' left edges (sorted); the short boxes by band, the
    // triggers apart from the others (two solid colliders never make a trigger contact); the
    // tall boxes and the short ones, each by left edge; the boxes' heights.
    struct Edge {
        float x;
        std::uint32_t slot;
    };
    std::vector<Edge> edges;
    Bands triggerBands, solidBands;
    std::vector<SweepEntry> tallOnes, shortOnes;  // the boxes out of the bands, and the rest
    size_t tallCount = 0, shortCount = 0;         // of each, in use (the vectors keep their room)
    std::vector<float> heights;
    unsigned nextId = 1;

    // Both sides of a contact, as the hooks need them (taken when the contact begins).
    struct Contact {
        Ref<Collider2D> a, b;  // a: the collider enabled first
        Ref<GameObject> ga, gb;
        unsigned ida = 0, idb = 0;
        std::uint32_t sa = 0, sb = 0;  // their slots while their ids match the slots' facts
        bool trigger = false;
    };
    // A touch of this step that no contact of the last step holds: a contact about to begin.
    struct Touch {  // small, as the few of a step are sorted
        std::uint64_t key;
        std::uint32_t a;  // the slots of both sides, `a` the collider enabled first
        std::uint32_t b : 31;
        std::uint32_t trigger : 1;
    };
    // A contact that touches, by its key; its sides stay in place in `contacts` while it lasts.
    struct Pair {
        std::uint64_t key = 0;
        std::uint32_t contact = 0;
    };
    // The contacts that touched at the last step (sorted by key), and the new touches of this one.
    std::vector<Pair> pairs, nextPairs;
    std::vector<Touch> touches, touchScratch;
    // By position in `pairs`: 0 while no touch of this step found the pair, else 1 + its trigger flag.
    std::vector<std::uint8_t> pairTouched;
    // Where each key of `pairs` first sits: an open-address table (linear probing, at most half
    // full) from key to position, filled as `pairs` is made at the end of CollectContacts and
    // read by the next step's touches. Only CollectContacts changes `pairs`, so the table is
    // stale exactly when `pairs` is replaced: its entries then carry an older stamp than
    // `pairStamp` and read as empty.
    struct PairEntry {
        std::uint64_t key = 0;
        std::uint32_t position = 0;
        std::uint32_t stamp = 0;
    };
    std::vector<PairEntry> pairTable;  // a power of two long
    std::uint32_t pairStamp = 0;
    std::vector<Contact> contacts;
    std::vector<std::uint32_t> freeContacts;

    // The hooks of one step, in order; exits refer to `ended`, which holds their contacts.
    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        bool ended;  // the contact is in `ended` (else in `contacts`)
        std::uint32_t index;
    };
    std::vector<Contact> ended;
    std::vector<Event> events;

    PhysicsWorld2D();
    ~PhysicsWorld2D() override;
    // The service of a world (made on first use), or the one a component's world already has.
    static std::shared_ptr<PhysicsWorld2D> Of(World& w);
    static PhysicsWorld2D* Find(const Component* c);

    // Components come and go.
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);

    // Brings bodies, shapes and boxes up to date with the objects (before a step and a query).
    void Sync();
    void FixedStep();

    // Queries (after Sync).
    std::vector<Collider2D*> PointAll(Vec2 point, unsigned mask);
    std::vector<Collider2D*> CircleAll(Vec2 centre, float radius, unsigned mask);
    std::vector<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance, unsigned mask);
    const ColliderSlot* SlotOf(const Collider2D& c) const {
        return c.slot_ >= 0 ? &slots[static_cast<size_t>(c.slot_)] : nullptr;
    }

    // Box2D asks before it pairs two solid shapes.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;

private:
    BodyRecord* RecordFor(GameObject* go);
    static BodyRecord* ExistingRecord(const GameObject* go);
    void DropIfEmpty(BodyRecord& r);
    static BodyRecord::Kind KindOf(const Rigidbody2D* rb);
    bool NeedsBody(const BodyRecord& r) const;
    void UpdateBody(BodyRecord& r);  // makes, rebuilds or drops the b2Body as the record needs
    void DestroyBody(BodyRecord& r);
    void CreateBody(BodyRecord& r);
    void ApplyMass(BodyRecord& r);
    void Teleport(BodyRecord& r, Vec3 p, float rot);
    void WriteBack();

    void BuildShape(ColliderSlot& s, Vec2 scale);
    void Place(std::uint32_t slot, const BodyRecord& r);
    void RefreshFacts(const BodyRecord& r, bool colliders);
    void SyncRecord(BodyRecord& r);
    void CreateFixture(BodyRecord& r, Collider2D& c);
    void DestroyFixture(BodyRecord& r, Collider2D& c);
    static bool ShapeChanged(const ColliderSlot& s, const Collider2D& c, Vec2 scale);
    static bool Descends(const BodyRecord* child, const BodyRecord* ancestor);
    static bool Under(const Transform* from, const GameObject* ancestor);
    // Whether two boxes of the sweep may make a trigger contact: one is a trigger (solid pairs
    // are the b2World's), they are of two objects, not both on static bodies, both live, and
    // their boxes meet. Asked in the sweep's inner loops, before TestPair.
    static bool MayTouch(const SweepEntry& a, const SweepEntry& b) {
        using E = SweepEntry;
        // Heights first: most boxes the sweep meets are of a neighbouring lane.
        if (!(a.box.lowerBound.y <= b.box.upperBound.y && b.box.lowerBound.y <= a.box.upperBound.y &&
              a.box.lowerBound.x <= b.box.upperBound.x && b.box.lowerBound.x <= a.box.upperBound.x))
            return false;
        const std::uint8_t both = a.flags & b.flags;
        return ((a.flags | b.flags) & E::kTrigger) && !(both & E::kStill) && (both & E::kLive) && a.go != b.go;
    }

    void CollectContacts();
    void SweepTriggers();
    // A touching pair: marks its contact of the last step as touched, or notes it as new.
    void AddTouch(std::uint32_t sa, unsigned ida, std::uint32_t sb, unsigned idb, bool trigger);
    // Tests two boxes of the sweep that MayTouch, and adds their touch.
    void TestPair(const SweepEntry& ea, const SweepEntry& eb);
    // The position in `pairs` of the first contact with `key` that no touch found yet, or
    // pairs.size() when there is none.
    size_t FindUntouchedPair(std::uint64_t key) const;
    void IndexPairs();  // fills pairTable from `pairs`
    Contact MakeContact(std::uint32_t sx, std::uint32_t sy, bool trigger) const;
    // The side in `slot` would take no call from a stay: its collider is the one with `id`, its
    // object's components are as the facts saw them, and none of them answers a stay (or the
    // collider is being destroyed).
    bool DeafToStays(std::uint32_t slot, unsigned id) const;
    // A side still takes calls while its collider is the one that made the contact, enabled on a
    // live, active object (disabling or deactivating takes a collider out of the table).
    static bool Live(const Ref<Collider2D>& ref, unsigned id);
    static void Deliver(const Ref<Collider2D>& own, unsigned id, GameObject* self, GameObject* other, EventKind kind,
                        bool trigger);
    static void FindListeners(Collider2D& c, const GameObject& go);
    void Dispatch();
    float Reach(Vec2 origin) const;
    static bool EarlierEnabled(const Collider2D* x, const Collider2D* y);
};

}  // namespace engine::detail
