/*
 * Keeps a Box2D world in step with the engine's objects. An object with a registered collider or
 * Rigidbody2D has one BodyRecord, which holds at most one Box2D body; each collider has a slot
 * with its shape in world space and an entry of the same index in facts. Sync carries transforms
 * and changed fields into records, slots and bodies; FixedStep then steps Box2D, writes the
 * results back to the transforms, and goes on to the contacts. The last pose kept in a record
 * decides who moved: a transform that differs from it was changed outside the physics step.
 */
#include "engine/Physics2DWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine::detail {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
// Box2D cannot build shapes without area.
constexpr float kMinHalfExtent = 5e-4f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// World position, rotation and scale of a transform in one walk up its parents (the same
// arithmetic as Transform's own three walks).
struct Pose {
    Vec3 position;
    float rotation;
    Vec2 scale;
};
// Each parent in turn scales, rotates and shifts the point. A local (1, 0) under a parent at (5,
// 0) with scale 2 and a turn of 90 degrees becomes (2, 0), then (0, 2), then (5, 2).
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
        // Scales multiply axis by axis whatever the rotations are, so a turned child of an
        // unevenly scaled parent gets no shear.
        scale = {scale.x * s.x, scale.y * s.y};
        rotation += q->localRotation();
    }
    return {p, rotation, scale};
}

// Puts a radius into x with y at 0, so both shapes can be stored and compared as one Vec2. The
// flag must match the collider's real class, because the casts are unchecked.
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
    // Components may outlive this service. With their links cleared, a later OnDisable or
    // destructor finds nothing to remove.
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
        // The list is moved out first, because assigning a blank record over it would give up its
        // capacity.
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
    // The last record fills the gap, so nothing else shifts: dropping index 1 of 4 moves record 3
    // to index 1, and its stored index must follow.
    if (i + 1 != records.size()) {
        std::swap(records[i], records.back());
        records[i]->index = i;
    }
    spareRecords.push_back(std::move(records.back()));  // `r` is no one's from here on
    records.pop_back();
}

// Without a Rigidbody2D, an object needs a body only for its solid colliders; one with triggers
// alone lives just in the slots. The test reads the slot's built trigger flag, so shapes must be
// rebuilt before it runs.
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
    // A change of kind replaces the body instead of converting it; CreateBody then makes the
    // fixtures again from the slots.
    if (r.body && (!needs || kindChanged)) DestroyBody(r);
    if (needs && !r.body) CreateBody(r);
}

void PhysicsWorld2D::DestroyBody(BodyRecord& r) {
    if (!r.body) return;
    // A velocity set but not yet handed over is newer than the body's, so it is not overwritten.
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
    // The record is held through a unique_ptr, so this address stays valid when the records vector
    // grows or is reordered.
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
    // Must follow the fixtures: adding one with a density makes Box2D work out the mass anew,
    // which would replace the component's mass.
    ApplyMass(r);
}

void PhysicsWorld2D::ApplyMass(BodyRecord& r) {
    if (!r.body || r.kind != BodyRecord::Kind::Dynamic) return;
    const float mass = std::max(1e-4f, r.rb->mass);
    b2MassData md;
    if (r.body->GetFixtureList()) {
        r.body->ResetMassData();  // spread by the shapes, density 1
        r.body->GetMassData(&md);
        // Inertia is scaled along with the mass: shapes of mass 4 and inertia 2 in a body of mass
        // 1 give 2 * (1 / 4) = 0.5.
        md.I = md.mass > 0 ? md.I * (mass / md.mass) : 0;
    } else {
        md.center = {0, 0};
        md.I = 0;
    }
    md.mass = mass;
    r.body->SetMassData(&md);
    // Stores the field's own value, not the raised one. Otherwise a mass of 0 would differ at each
    // sync and be applied again and again.
    r.builtMass = r.rb->mass;
}

void PhysicsWorld2D::Teleport(BodyRecord& r, Vec3 p, float rot) {
    // The pose is recorded even without a body, since Place reads it for the slots.
    r.lastPosition = p;
    r.lastRotation = rot;
    if (!r.body) return;
    r.body->SetTransform({p.x, p.y}, rot * kDegToRad);
    // SetTransform does not wake a body, and a sleeping one would stay hanging at its new place.
    if (r.body->GetType() != b2_staticBody) r.body->SetAwake(true);
}

// ---- colliders ----

void PhysicsWorld2D::CreateFixture(BodyRecord& r, Collider2D& c) {
    const ColliderSlot& s = slots[static_cast<size_t>(c.slot_)];
    if (s.trigger || !r.body) return;
    // The slot's polygon has no skin, for exact tests, while Box2D expects one for its contacts. A
    // local copy is enough because CreateFixture clones the shape.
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
        // A circle stays a circle under uneven scale: radius 0.5 with scale (2, -3) becomes 1.5.
        s.round.m_radius = std::max(kMinHalfExtent, std::abs(size.x) * std::max(std::abs(scale.x), std::abs(scale.y)));
    } else {
        const float hx = std::max(kMinHalfExtent, std::abs(size.x * scale.x) / 2);
        // A mirrored or flat box still gets positive extents: size 1 with scale -2 gives a half
        // extent of 1, and size 0 gives the minimum.
        const float hy = std::max(kMinHalfExtent, std::abs(size.y * scale.y) / 2);
        s.poly.SetAsBox(hx, hy, centre, 0);
        s.half = {hx, hy};
        s.poly.m_radius = 0;  // exact edges for our tests; fixtures get Box2D's skin back
    }
    s.trigger = c.isTrigger;
    // These built values are what ShapeChanged compares with the live fields to decide on the next
    // rebuild.
    s.builtTrigger = c.isTrigger;
    s.builtOffset = c.offset;
    s.builtSize = size;
    s.builtScale = scale;
}

// Puts the shape where its object is.
void PhysicsWorld2D::Place(std::uint32_t slot, const BodyRecord& r) {
    // Needs a built shape and the record's current last pose. BuildShape already applied scale and
    // offset, so just the turn and the shift are added here.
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
    // The box is held twice, so each new placement has to update the copy in facts too.
    facts[slot].box = s.box;
    facts[slot].plainBox = s.aligned && !s.circle;
}

// The facts of the record's slots that come from its object and its body; with `colliders`
// also those that come from the colliders themselves (needed when a shape was built or the
// object's componentsVersion moved on).
void PhysicsWorld2D::RefreshFacts(const BodyRecord& r, bool colliders) {
    // An object with its own Rigidbody2D gets a null parent here, just like a root object, which
    // cuts its tie to the objects above it.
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
        // When the listeners did not fit the list, its stay bits do not tell the whole story, so
        // stays are assumed to be heard.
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
    // A new id on each enabling tells this registration from earlier ones, even in a reused slot.
    c.id_ = nextId++;
    facts[index].id = c.id_;
    facts[index].go = r->go;
    r->colliders.push_back(&c);
    r->fresh = true;
    const Pose pose = PoseOf(r->go->transform());
    BuildShape(s, pose.scale);
    // These kinds take their pose straight from the transform. For a dynamic or kinematic record
    // the old pose is kept, so that SyncRecord still notices a moved transform and teleports the
    // body.
    if (r->kind == BodyRecord::Kind::Follow || r->kind == BodyRecord::Kind::Static) {
        r->lastPosition = pose.position;
        r->lastRotation = pose.rotation;
        if (r->body) Teleport(*r, r->lastPosition, r->lastRotation);
    }
    Place(index, *r);
    order.push_back(index);
    // An existing body just gains a fixture, after which its mass must be set again. Without a
    // body, UpdateBody creates one if needed, with fixtures for the whole list, this collider
    // included; that is why it was added to the list earlier.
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
    // Comes while slot_ and the body are still valid; the links are cleared further down.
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
    // Must happen before UpdateBody: NeedsBody looks up a slot for each listed collider, and this
    // one's slot_ is already -1.
    r->colliders.erase(std::remove(r->colliders.begin(), r->colliders.end(), &c), r->colliders.end());
    UpdateBody(*r);
    ApplyMass(*r);
    // Comes last, as the record may go back to the spares here and must not be used afterwards.
    DropIfEmpty(*r);
}

void PhysicsWorld2D::AddBody(Rigidbody2D& rb) {
    BodyRecord* r = RecordFor(rb.gameObject());
    // A second Rigidbody2D is refused and its record_ stays null, so disabling it later does not
    // disturb the first one.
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
    // Runs while the component is still linked, so the body's last velocity can be saved into it.
    DestroyBody(*r);
    rb.record_ = nullptr;
    r->rb = nullptr;
    r->fresh = true;
    // Solid colliders left behind get a static body that follows the transform.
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
            // Passing the built scale back in leaves scale out of this comparison; just the
            // collider's own fields are checked.
            return ShapeChanged(s, *c, s.builtScale);
        });
        if (!reshaped) return;
    }
    const bool componentsMoved = r.fresh || version != r.seenVersion;
    r.seenChanges = changes;
    r.seenVersion = version;
    r.fresh = false;
    if (r.go->destroyPending()) return RefreshFacts(r, true);
    // bodyType is a plain public field with no notice of a change, so it is compared at each sync.
    if (r.rb && KindOf(r.rb) != r.kind) UpdateBody(r);
    const Pose pose = PoseOf(r.go->transform());
    // An exact comparison is enough because WriteBack records the pose it has written. The body's
    // own motion therefore does not look like a move by game code, while a real move makes the
    // body jump there.
    const bool moved = !(pose.position == r.lastPosition) || pose.rotation != r.lastRotation;
    if (moved) Teleport(r, pose.position, pose.rotation);
    const Vec2 scale = pose.scale;
    bool rebuilt = false;
    for (auto* c : r.colliders) {
        const auto slot = static_cast<std::uint32_t>(c->slot_);
        ColliderSlot& s = slots[slot];
        if (ShapeChanged(s, *c, scale)) {
            // Box2D keeps its own copy of the shape, so a change needs a new fixture, not just a
            // new slot shape.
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
        // A flipped trigger flag can change whether a body is needed: if the only solid collider
        // of an object without a Rigidbody2D becomes a trigger, the body goes.
        UpdateBody(r);
        ApplyMass(r);
    }
    RefreshFacts(r, componentsMoved || rebuilt);
    if (!r.rb || !r.body) return;
    Rigidbody2D& rb = *r.rb;
    b2Body* body = r.body;
    if (r.kind == BodyRecord::Kind::Static) {
        // Dropped rather than kept, so old pushes do not act if the body becomes dynamic later.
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
    // Changes the velocity at once, even when a query caused the sync. Clearing it keeps the
    // following step's sync from applying it twice.
    if (!(rb.pendingImpulse_ == Vec2{})) {
        body->ApplyLinearImpulseToCenter(B2(rb.pendingImpulse_), true);
        rb.pendingImpulse_ = {};
    }
    // Box2D holds the force until it steps, so a sync from a query does not lose it. With mass 2
    // and a step of 0.02, a force of 10 adds 0.1 to the velocity.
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
            // Read back through the transform, because the trip through the parents can round the
            // numbers. Storing the body's own value could make the next SyncRecord see a move that
            // never happened and teleport the body.
            r.lastPosition = PoseOf(t).position;
            moved = true;
        }
        const float deg = r.body->GetAngle() * kRadToDeg;
        if (deg != r.lastRotation) {
            t->SetRotation(deg);
            r.lastRotation = PoseOf(t).rotation;
            moved = true;
        }
        // Queries and contacts work from the slots, so these must follow the body at once.
        if (moved)
            for (auto* c : r.colliders) Place(static_cast<std::uint32_t>(c->slot_), r);
    }
}

void PhysicsWorld2D::FixedStep() {
    // The order matters: Box2D must see the transforms and pending forces before it steps, the
    // slots must hold the new poses before contacts are collected, and Dispatch comes last,
    // working from what was collected.
    Sync();
    b2.Step(static_cast<float>(World::fixedDeltaTime), kVelocityIterations, kPositionIterations);
    WriteBack();
    CollectContacts();
    Dispatch();
}

}  // namespace engine::detail
