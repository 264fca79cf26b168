#include "engine/Physics2DWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/RadixSort.h"
#include "engine/World.h"

namespace engine::detail {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
// Box2D cannot build shapes without area.
constexpr float kMinHalfExtent = 5e-4f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr long kMaxBands = 64;  // of the trigger sweep (a power of two)
constexpr long kTallRows = 4;   // a box reaching into more rows than this is swept apart

// World position, rotation and scale of a transform in one walk up its parents (the same
// arithmetic as Transform's own three walks).
struct Pose {
    Vec3 position;
    float rotation;
    Vec2 scale;
};
Pose PoseOf(const Transform* t) {
    Vec3 p = t->localPosition();
    const Vec3 ls = t->localScale();
    Vec2 scale{ls.x, ls.y};
    float rotation = 0 + t->localRotation();
    for (const Transform* q = t->parent(); q; q = q->parent()) {
        const Vec3 s = q->localScale();
        p = {p.x * s.x, p.y * s.y, p.z * s.z};
        if (const float deg = q->localRotation(); deg != 0) {
            const float r = deg * kDegToRad, c = std::cos(r), sn = std::sin(r);
            p = {p.x * c - p.y * sn, p.x * sn + p.y * c, p.z};
        }
        p = p + q->localPosition();
        scale = {scale.x * s.x, scale.y * s.y};
        rotation += q->localRotation();
    }
    return {p, rotation, scale};
}

std::uint64_t Key(unsigned a, unsigned b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

template <class F>
void Guarded(const char* hook, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("unhandled error in ") + hook + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("unhandled error in ") + hook);
    }
}

Vec2 ShapeSize(const Collider2D& c, bool circle) {
    if (circle) return {static_cast<const CircleCollider2D&>(c).radius, 0};
    return static_cast<const BoxCollider2D&>(c).size;
}

}  // namespace

// ---- the service ----

PhysicsWorld2D::PhysicsWorld2D() {
    b2.SetContactFilter(this);
    // Discrete steps, as the game's bodies (coins) are slow.
    b2.SetContinuousPhysics(false);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    for (auto& r : records) {
        for (auto* c : r->colliders) {
            c->record_ = nullptr;
            c->fixture_ = nullptr;
            c->slot_ = -1;
            c->id_ = 0;
        }
        if (r->rb) r->rb->record_ = nullptr;
    }
}

std::shared_ptr<PhysicsWorld2D> PhysicsWorld2D::Of(World& w) {
    if (auto p = w.Service<PhysicsWorld2D>()) return p;
    auto p = std::make_shared<PhysicsWorld2D>();
    p->world = &w;
    // The service lives as long as the world that runs the system.
    PhysicsWorld2D* raw = p.get();
    w.AddSystem(Stage::FixedStep, [raw] { raw->FixedStep(); });
    w.SetService(p);
    return p;
}

PhysicsWorld2D* PhysicsWorld2D::Find(const Component* c) {
    World* w = c->gameObject() ? c->gameObject()->world() : nullptr;
    return w ? w->Service<PhysicsWorld2D>().get() : nullptr;
}

// ---- records and bodies ----

BodyRecord::Kind PhysicsWorld2D::KindOf(const Rigidbody2D* rb) {
    if (!rb) return BodyRecord::Kind::Follow;
    switch (rb->bodyType) {
        case Rigidbody2D::BodyType::Dynamic: return BodyRecord::Kind::Dynamic;
        case Rigidbody2D::BodyType::Kinematic: return BodyRecord::Kind::Kinematic;
        case Rigidbody2D::BodyType::Static: return BodyRecord::Kind::Static;
    }
    return BodyRecord::Kind::Follow;
}

// An object's colliders in the table and its rigid body all point at its record.
BodyRecord* PhysicsWorld2D::ExistingRecord(const GameObject* go) {
    for (const auto& comp : go->components()) {
        if (const auto* c = dynamic_cast<const Collider2D*>(comp.get()); c && c->record_) return c->record_;
        if (const auto* rb = dynamic_cast<const Rigidbody2D*>(comp.get()); rb && rb->record_) return rb->record_;
    }
    return nullptr;
}

BodyRecord* PhysicsWorld2D::RecordFor(GameObject* go) {
    if (BodyRecord* existing = ExistingRecord(go)) return existing;
    std::unique_ptr<BodyRecord> r;
    if (spareRecords.empty()) {
        r = std::make_unique<BodyRecord>();
    } else {
        // A fresh record that keeps the room of the old one's lists.
        r = std::move(spareRecords.back());
        spareRecords.pop_back();
        auto colliders = std::move(r->colliders);
        *r = BodyRecord{};
        r->colliders = std::move(colliders);
        r->colliders.clear();
    }
    r->go = go;
    r->index = records.size();
    const Pose pose = PoseOf(go->transform());
    r->lastPosition = pose.position;
    r->lastRotation = pose.rotation;
    BodyRecord* raw = r.get();
    records.push_back(std::move(r));
    return raw;
}

void PhysicsWorld2D::DropIfEmpty(BodyRecord& r) {
    if (!r.colliders.empty() || r.rb) return;
    DestroyBody(r);
    const size_t i = r.index;
    if (i + 1 != records.size()) {
        std::swap(records[i], records.back());
        records[i]->index = i;
    }
    spareRecords.push_back(std::move(records.back()));  // `r` is no one's from here on
    records.pop_back();
}

bool PhysicsWorld2D::NeedsBody(const BodyRecord& r) const {
    if (r.rb) return true;
    for (auto* c : r.colliders)
        if (!slots[static_cast<size_t>(c->slot_)].trigger) return true;
    return false;
}

void PhysicsWorld2D::UpdateBody(BodyRecord& r) {
    const bool kindChanged = KindOf(r.rb) != r.kind;
    if (kindChanged) r.kind = KindOf(r.rb);
    const bool needs = NeedsBody(r);
    if (r.body && (!needs || kindChanged)) DestroyBody(r);
    if (needs && !r.body) CreateBody(r);
}

void PhysicsWorld2D::DestroyBody(BodyRecord& r) {
    if (!r.body) return;
    if (r.rb && r.kind != BodyRecord::Kind::Static && !r.rb->velocitySet_)
        r.rb->velocity_ = V2(r.body->GetLinearVelocity());  // kept for a later body
    for (auto* c : r.colliders) c->fixture_ = nullptr;
    b2.DestroyBody(r.body);
    r.body = nullptr;
}

void PhysicsWorld2D::CreateBody(BodyRecord& r) {
    const Pose pose = PoseOf(r.go->transform());
    r.lastPosition = pose.position;
    r.lastRotation = pose.rotation;
    b2BodyDef def;
    def.position = {r.lastPosition.x, r.lastPosition.y};
    def.angle = r.lastRotation * kDegToRad;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
    switch (r.kind) {
        case BodyRecord::Kind::Dynamic:
            def.type = b2_dynamicBody;
            def.gravityScale = r.rb->gravityScale;
            def.linearVelocity = B2(r.rb->velocity_);
            r.builtGravityScale = r.rb->gravityScale;
            break;
        case BodyRecord::Kind::Kinematic:
            def.type = b2_kinematicBody;
            def.linearVelocity = B2(r.rb->velocity_);
            break;
        case BodyRecord::Kind::Static:
        case BodyRecord::Kind::Follow: def.type = b2_staticBody; break;
    }
    r.body = b2.CreateBody(&def);
    for (auto* c : r.colliders) CreateFixture(r, *c);
    ApplyMass(r);
}

void PhysicsWorld2D::ApplyMass(BodyRecord& r) {
    if (!r.body || r.kind != BodyRecord::Kind::Dynamic) return;
    const float mass = std::max(1e-4f, r.rb->mass);
    b2MassData md;
    if (r.body->GetFixtureList()) {
        r.body->ResetMassData();  // spread by the shapes, density 1
        r.body->GetMassData(&md);
        md.I = md.mass > 0 ? md.I * (mass / md.mass) : 0;
    } else {
        md.center = {0, 0};
        md.I = 0;
    }
    md.mass = mass;
    r.body->SetMassData(&md);
    r.builtMass = r.rb->mass;
}

void PhysicsWorld2D::Teleport(BodyRecord& r, Vec3 p, float rot) {
    r.lastPosition = p;
    r.lastRotation = rot;
    if (!r.body) return;
    r.body->SetTransform({p.x, p.y}, rot * kDegToRad);
    if (r.body->GetType() != b2_staticBody) r.body->SetAwake(true);
}

// ---- colliders ----

void PhysicsWorld2D::CreateFixture(BodyRecord& r, Collider2D& c) {
    const ColliderSlot& s = slots[static_cast<size_t>(c.slot_)];
    if (s.trigger || !r.body) return;
    b2PolygonShape skinned = s.poly;
    skinned.m_radius = b2_polygonRadius;
    b2FixtureDef def;
    def.shape = s.circle ? static_cast<const b2Shape*>(&s.round) : &skinned;
    def.density = 1;
    def.friction = 0.4f;
    def.userData.pointer = static_cast<std::uintptr_t>(c.slot_);
    c.fixture_ = r.body->CreateFixture(&def);
}

void PhysicsWorld2D::DestroyFixture(BodyRecord& r, Collider2D& c) {
    if (c.fixture_ && r.body) r.body->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
}

bool PhysicsWorld2D::ShapeChanged(const ColliderSlot& s, const Collider2D& c, Vec2 scale) {
    return c.isTrigger != s.builtTrigger || !(c.offset == s.builtOffset) || !(ShapeSize(c, s.circle) == s.builtSize) ||
           !(scale == s.builtScale);
}

void PhysicsWorld2D::BuildShape(ColliderSlot& s, Vec2 scale) {
    const Collider2D& c = *s.collider;
    const Vec2 size = ShapeSize(c, s.circle);
    const b2Vec2 centre{c.offset.x * scale.x, c.offset.y * scale.y};
    if (s.circle) {
        s.round.m_p = centre;
        s.round.m_radius = std::max(kMinHalfExtent, std::abs(size.x) * std::max(std::abs(scale.x), std::abs(scale.y)));
    } else {
        const float hx = std::max(kMinHalfExtent, std::abs(size.x * scale.x) / 2);
        const float hy = std::max(kMinHalfExtent, std::abs(size.y * scale.y) / 2);
        s.poly.SetAsBox(hx, hy, centre, 0);
        s.half = {hx, hy};
        s.poly.m_radius = 0;  // exact edges for our tests; fixtures get Box2D's skin back
    }
    s.trigger = c.isTrigger;
    s.builtTrigger = c.isTrigger;
    s.builtOffset = c.offset;
    s.builtSize = size;
    s.builtScale = scale;
}

// Puts the shape where its object is.
void PhysicsWorld2D::Place(std::uint32_t slot, const BodyRecord& r) {
    ColliderSlot& s = slots[slot];
    const float angle = r.lastRotation * kDegToRad;
    s.xf.p = {r.lastPosition.x, r.lastPosition.y};
    s.aligned = r.lastRotation == 0;
    if (s.aligned) {  // sinf and cosf of a zero angle (of either sign), exactly
        s.xf.q.s = angle;
        s.xf.q.c = 1;
    } else {
        s.xf.q.Set(angle);
    }
    if (s.circle) {
        s.centre = b2Mul(s.xf, s.round.m_p);
        s.radius = s.round.m_radius;
        s.box.lowerBound = {s.centre.x - s.radius, s.centre.y - s.radius};
        s.box.upperBound = {s.centre.x + s.radius, s.centre.y + s.radius};
    } else if (s.aligned) {
        s.centre = s.xf.p + s.poly.m_centroid;
        s.box.lowerBound = s.centre - s.half;
        s.box.upperBound = s.centre + s.half;
    } else {
        s.poly.ComputeAABB(&s.box, s.xf, 0);  // without a skin: the corners' box
        s.centre = s.box.GetCenter();
    }
    facts[slot].box = s.box;
    facts[slot].plainBox = s.aligned && !s.circle;
}

// The facts of the record's slots that come from its object and its body; with `colliders`
// also those that come from the colliders themselves (needed when a shape was built or the
// object's componentsVersion moved on).
void PhysicsWorld2D::RefreshFacts(const BodyRecord& r, bool colliders) {
    const Transform* parent = r.rb ? nullptr : r.go->transform()->parent();
    const bool still = r.kind == BodyRecord::Kind::Static;
    const std::uint32_t version = r.go->componentsVersion();
    for (auto* c : r.colliders) {
        const auto slot = static_cast<size_t>(c->slot_);
        SlotFacts& f = facts[slot];
        f.parent = parent;
        f.still = still;
        if (!colliders) continue;
        f.trigger = slots[slot].trigger;
        f.live = !c->destroyPending();
        if (!c->listenersKnown_ || c->listenersVersion_ != version) FindListeners(*c, *r.go);
        f.hearsStays = !c->listenersAll_ || c->stayListeners_ != 0;
        f.version = version;
    }
}

void PhysicsWorld2D::AddCollider(Collider2D& c) {
    BodyRecord* r = RecordFor(c.gameObject());
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
        facts.emplace_back();
    }
    ColliderSlot& s = slots[index];
    s.collider = &c;
    s.record = r;
    s.circle = c.shape_ == Collider2D::Shape::Circle;
    c.record_ = r;
    c.slot_ = static_cast<int>(index);
    c.id_ = nextId++;
    facts[index].id = c.id_;
    facts[index].go = r->go;
    r->colliders.push_back(&c);
    r->fresh = true;
    const Pose pose = PoseOf(r->go->transform());
    BuildShape(s, pose.scale);
    if (r->kind == BodyRecord::Kind::Follow || r->kind == BodyRecord::Kind::Static) {
        r->lastPosition = pose.position;
        r->lastRotation = pose.rotation;
        if (r->body) Teleport(*r, r->lastPosition, r->lastRotation);
    }
    Place(index, *r);
    order.push_back(index);
    if (r->body) {
        CreateFixture(*r, c);
        ApplyMass(*r);
    } else {
        UpdateBody(*r);
    }
    RefreshFacts(*r, true);
}

void PhysicsWorld2D::RemoveCollider(Collider2D& c) {
    BodyRecord* r = c.record_;
    if (!r) return;
    ColliderSlot& s = slots[static_cast<size_t>(c.slot_)];
    DestroyFixture(*r, c);
    order.erase(std::find(order.begin(), order.end(), static_cast<std::uint32_t>(c.slot_)));
    s.collider = nullptr;
    s.record = nullptr;
    facts[static_cast<size_t>(c.slot_)] = SlotFacts{};
    r->fresh = true;
    freeSlots.push_back(static_cast<std::uint32_t>(c.slot_));
    c.record_ = nullptr;
    c.slot_ = -1;
    c.id_ = 0;
    r->colliders.erase(std::remove(r->colliders.begin(), r->colliders.end(), &c), r->colliders.end());
    UpdateBody(*r);
    ApplyMass(*r);
    DropIfEmpty(*r);
}

void PhysicsWorld2D::AddBody(Rigidbody2D& rb) {
    BodyRecord* r = RecordFor(rb.gameObject());
    if (r->rb && r->rb != &rb) {
        Log::Error("an object can have only one Rigidbody2D: " + rb.gameObject()->name());
        return;
    }
    r->rb = &rb;
    rb.record_ = r;
    r->fresh = true;
    UpdateBody(*r);
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D& rb) {
    BodyRecord* r = rb.record_;
    if (!r) return;
    DestroyBody(*r);
    rb.record_ = nullptr;
    r->rb = nullptr;
    r->fresh = true;
    UpdateBody(*r);
    DropIfEmpty(*r);
}

// ---- stepping ----

void PhysicsWorld2D::Sync() {
    for (size_t i = 0; i < records.size(); ++i) SyncRecord(*records[i]);
}

void PhysicsWorld2D::SyncRecord(BodyRecord& r) {
    const std::uint32_t changes = r.go->transform()->changeCount(), version = r.go->componentsVersion();
    if (!r.fresh && !r.rb && changes == r.seenChanges && version == r.seenVersion) {
        // Where it stands, the same body and components: only a shape field may have changed.
        const bool reshaped = std::any_of(r.colliders.begin(), r.colliders.end(), [&](const Collider2D* c) {
            const ColliderSlot& s = slots[static_cast<size_t>(c->slot_)];
            return ShapeChanged(s, *c, s.builtScale);
        });
        if (!reshaped) return;
    }
    const bool componentsMoved = r.fresh || version != r.seenVersion;
    r.seenChanges = changes;
    r.seenVersion = version;
    r.fresh = false;
    if (r.go->destroyPending()) return RefreshFacts(r, true);
    if (r.rb && KindOf(r.rb) != r.kind) UpdateBody(r);
    const Pose pose = PoseOf(r.go->transform());
    const bool moved = !(pose.position == r.lastPosition) || pose.rotation != r.lastRotation;
    if (moved) Teleport(r, pose.position, pose.rotation);
    const Vec2 scale = pose.scale;
    bool rebuilt = false;
    for (auto* c : r.colliders) {
        const auto slot = static_cast<std::uint32_t>(c->slot_);
        ColliderSlot& s = slots[slot];
        if (ShapeChanged(s, *c, scale)) {
            DestroyFixture(r, *c);
            BuildShape(s, scale);
            Place(slot, r);
            if (r.body) CreateFixture(r, *c);
            rebuilt = true;
        } else if (moved) {
            Place(slot, r);
        }
    }
    if (rebuilt) {
        UpdateBody(r);
        ApplyMass(r);
    }
    RefreshFacts(r, componentsMoved || rebuilt);
    if (!r.rb || !r.body) return;
    Rigidbody2D& rb = *r.rb;
    b2Body* body = r.body;
    if (r.kind == BodyRecord::Kind::Static) {
        rb.pendingForce_ = rb.pendingImpulse_ = {};
        return;
    }
    if (rb.velocitySet_) {
        body->SetLinearVelocity(B2(rb.velocity_));
        body->SetAwake(true);
        rb.velocitySet_ = false;
    }
    if (r.kind == BodyRecord::Kind::Kinematic) {
        rb.pendingForce_ = rb.pendingImpulse_ = {};
        return;
    }
    if (rb.gravityScale != r.builtGravityScale) {
        body->SetGravityScale(rb.gravityScale);
        r.builtGravityScale = rb.gravityScale;
        body->SetAwake(true);
    }
    if (rb.mass != r.builtMass) ApplyMass(r);
    if (!(rb.pendingImpulse_ == Vec2{})) {
        body->ApplyLinearImpulseToCenter(B2(rb.pendingImpulse_), true);
        rb.pendingImpulse_ = {};
    }
    if (!(rb.pendingForce_ == Vec2{})) {
        body->ApplyForceToCenter(B2(rb.pendingForce_), true);  // cleared by the step: one step only
        rb.pendingForce_ = {};
    }
}

// Dynamic and kinematic bodies move their objects (and their colliders' boxes).
void PhysicsWorld2D::WriteBack() {
    for (auto& rp : records) {
        BodyRecord& r = *rp;
        if (r.kind != BodyRecord::Kind::Dynamic && r.kind != BodyRecord::Kind::Kinematic) continue;
        if (!r.body || r.go->destroyPending() || !r.body->IsAwake()) continue;
        Transform* t = r.go->transform();
        const b2Vec2 bp = r.body->GetPosition();
        bool moved = false;
        if (bp.x != r.lastPosition.x || bp.y != r.lastPosition.y) {
            t->SetPosition({bp.x, bp.y, r.lastPosition.z});
            r.lastPosition = PoseOf(t).position;
            moved = true;
        }
        const float deg = r.body->GetAngle() * kRadToDeg;
        if (deg != r.lastRotation) {
            t->SetRotation(deg);
            r.lastRotation = PoseOf(t).rotation;
            moved = true;
        }
        if (moved)
            for (auto* c : r.colliders) Place(static_cast<std::uint32_t>(c->slot_), r);
    }
}

void PhysicsWorld2D::FixedStep() {
    Sync();
    b2.Step(static_cast<float>(World::fixedDeltaTime), kVelocityIterations, kPositionIterations);
    WriteBack();
    CollectContacts();
    Dispatch();
}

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
        SweepEntry e{f.box, f.go, slot, f.id, first, last - first,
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
            while (first < toCount && (to[first].box.lowerBound.x < left || (!ties && to[first].box.lowerBound.x == left)))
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

// ---- dispatch ----

namespace {
using EventKind = PhysicsWorld2D::EventKind;

void Call(Component* c, EventKind kind, bool trigger, GameObject* other) {
    switch (kind) {
        case EventKind::Enter:
            if (trigger) Guarded("OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
            else Guarded("OnCollisionEnter", [&] { c->OnCollisionEnter(other); });
            break;
        case EventKind::Stay:
            if (trigger) Guarded("OnTriggerStay", [&] { c->OnTriggerStay(other); });
            else Guarded("OnCollisionStay", [&] { c->OnCollisionStay(other); });
            break;
        case EventKind::Exit:
            if (trigger) Guarded("OnTriggerExit", [&] { c->OnTriggerExit(other); });
            else Guarded("OnCollisionExit", [&] { c->OnCollisionExit(other); });
            break;
    }
}
}  // namespace

bool PhysicsWorld2D::Live(const Ref<Collider2D>& ref, unsigned id) {
    const Collider2D* c = ref.get();
    return c && c->id_ == id && !c->destroyPending();
}

// Makes the collider's list of listening components anew.
void PhysicsWorld2D::FindListeners(Collider2D& c, const GameObject& go) {
    const auto& comps = go.components();
    c.listenerCount_ = 0;
    c.stayListeners_ = 0;
    c.listenersAll_ = true;
    for (size_t k = 0; k < comps.size(); ++k) {
        const std::uint8_t hooks = comps[k]->declaredHooks();
        if (comps[k]->destroyPending() || !(hooks & kHookContacts)) continue;
        if (c.listenerCount_ == Collider2D::kListeners || k > 0xFF) {
            c.listenersAll_ = false;
            break;
        }
        if (hooks & kHookContactStays) c.stayListeners_ |= static_cast<std::uint8_t>(1u << c.listenerCount_);
        c.listeners_[c.listenerCount_++] = static_cast<std::uint8_t>(k);
    }
    c.listenersVersion_ = go.componentsVersion();
    c.listenersKnown_ = true;
}

// Every component of the side's object that declares the hooks, in order, while the side's
// collider stays live. A stay goes only to the components that declare a stay hook (for the
// others it would be the empty one of Component).
void PhysicsWorld2D::Deliver(const Ref<Collider2D>& own, unsigned id, GameObject* self, GameObject* other,
                             EventKind kind, bool trigger) {
    if (!Live(own, id)) return;
    const auto& comps = self->components();
    const std::uint8_t wanted = kind == EventKind::Stay ? kHookContactStays : kHookContacts;
    // The walk over every component from `from` on, as the components stand at each step.
    const auto walk = [&](size_t from) {
        for (size_t k = from; k < comps.size(); ++k) {
            Component* c = comps[k].get();
            if (c->destroyPending() || !(c->declaredHooks() & wanted)) continue;  // a stay hook is a contact hook
            if (!Live(own, id)) return;
            Call(c, kind, trigger, other);
        }
    };
    Collider2D& collider = *own.get();
    const std::uint32_t version = self->componentsVersion();
    if (!collider.listenersKnown_ || collider.listenersVersion_ != version) FindListeners(collider, *self);
    if (!collider.listenersAll_) return walk(0);
    const unsigned calls = kind == EventKind::Stay ? collider.stayListeners_ : (1u << collider.listenerCount_) - 1;
    for (int n = 0; n < collider.listenerCount_; ++n) {
        if (!((calls >> n) & 1u)) continue;
        if (n > 0 && !Live(own, id)) return;
        const size_t k = collider.listeners_[n];
        Component* c = comps[k].get();
        if (c->destroyPending()) continue;
        Call(c, kind, trigger, other);
        // A hook that added or destroyed components here: the rest is walked as it now stands.
        if (self->componentsVersion() != version) return walk(k + 1);
    }
}

bool PhysicsWorld2D::DeafToStays(std::uint32_t slot, unsigned id) const {
    const SlotFacts& f = facts[slot];
    // A matching id: the collider is in the table, so its object exists.
    return f.id == id && f.go->componentsVersion() == f.version && (!f.live || !f.hearsStays);
}

void PhysicsWorld2D::Dispatch() {
    // The lists are not touched again before the next step: the events are fixed before the first
    // call, whatever the calls do.
    for (size_t e = 0; e < events.size(); ++e) {
        const Event ev = events[e];
        const Contact& c = ev.ended ? ended[ev.index] : contacts[ev.index];
        // Most steps' events are stays that no component answers: their sides are told from the
        // facts alone. Each side is asked just before its turn, as the other's hooks may have
        // changed its components.
        const bool stay = ev.kind == EventKind::Stay;
        const bool deafA = stay && DeafToStays(c.sa, c.ida);
        if (deafA && DeafToStays(c.sb, c.idb)) continue;
        GameObject* ga = c.ga.get();
        GameObject* gb = c.gb.get();
        if (!ga || !gb) continue;
        if (!deafA) Deliver(c.a, c.ida, ga, gb, ev.kind, c.trigger);
        if (!stay || !DeafToStays(c.sb, c.idb)) Deliver(c.b, c.idb, gb, ga, ev.kind, c.trigger);
    }
}

}  // namespace engine::detail
