#include "engine/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
// Bodies that follow their transforms (and kinematic ones) are Box2D dynamic bodies, so that
// Box2D reports their sensor overlaps with anything; this mass makes them immovable in practice
// for the real dynamic bodies they push, and they are put back on their transforms every step.
constexpr float kImmovableMass = 1e6f;
// Box2D cannot build shapes without area.
constexpr float kMinHalfExtent = 5e-4f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }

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
}  // namespace

namespace detail {

// The body of one object, with the object's enabled colliders on it.
struct BodyRecord {
    enum class Kind { Follow, Dynamic, Kinematic, Static };
    GameObject* go = nullptr;
    b2Body* body = nullptr;
    Rigidbody2D* rb = nullptr;  // nullptr: a body that follows the transform
    std::vector<Collider2D*> colliders;
    Kind kind = Kind::Follow;
    size_t index = 0;  // in PhysicsWorld2D::records
    // Where the body was last put or written to (to tell a move by code from our own write).
    Vec3 lastPosition{};
    float lastRotation = 0;
    float builtGravityScale = 1, builtMass = 1;
};

struct PhysicsWorld2D final : b2ContactFilter {
    World* world = nullptr;
    b2World b2{b2Vec2(0, -9.81f)};
    int systemId = 0;
    std::vector<std::unique_ptr<BodyRecord>> records;
    std::unordered_map<GameObject*, BodyRecord*> byObject;
    unsigned nextId = 1;

    // Contacts: those touching after the last step (sorted by key), and the events of a step.
    struct Touch {
        std::uint64_t key;
        Collider2D* a;
        Collider2D* b;
        bool trigger;
    };
    struct Pair {
        std::uint64_t key = 0;
        Ref<Collider2D> a, b;
        Ref<GameObject> ga, gb;
        bool trigger = false;
    };
    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        bool ended;  // the pair is in `ended` (else in `pairs`)
        std::uint32_t index;
    };
    std::vector<Touch> touches;
    std::vector<Pair> pairs, nextPairs, ended;
    std::vector<Event> events;
    std::vector<b2Fixture*> found;  // query scratch

    PhysicsWorld2D() {
        b2.SetContactFilter(this);
        b2.SetAllowSleeping(true);
    }
    ~PhysicsWorld2D() override {
        for (auto& r : records) {
            for (auto* c : r->colliders) {
                c->record_ = nullptr;
                c->fixture_ = nullptr;
                c->id_ = 0;
            }
            if (r->rb) r->rb->record_ = nullptr;
        }
    }

    static std::shared_ptr<PhysicsWorld2D> Of(World& w) {
        if (auto p = w.Service<PhysicsWorld2D>()) return p;
        auto p = std::make_shared<PhysicsWorld2D>();
        p->world = &w;
        std::weak_ptr<PhysicsWorld2D> weak = p;
        p->systemId = w.AddSystem(Stage::FixedStep, [weak] {
            if (auto s = weak.lock()) s->FixedStep();
        });
        w.SetService(p);
        return p;
    }
    static PhysicsWorld2D* Find(const Component* c) {
        World* w = c->gameObject() ? c->gameObject()->world() : nullptr;
        return w ? w->Service<PhysicsWorld2D>().get() : nullptr;
    }

    // ---- bodies ----

    static BodyRecord::Kind KindOf(const Rigidbody2D* rb) {
        if (!rb) return BodyRecord::Kind::Follow;
        switch (rb->bodyType) {
            case Rigidbody2D::BodyType::Dynamic: return BodyRecord::Kind::Dynamic;
            case Rigidbody2D::BodyType::Kinematic: return BodyRecord::Kind::Kinematic;
            case Rigidbody2D::BodyType::Static: return BodyRecord::Kind::Static;
        }
        return BodyRecord::Kind::Follow;
    }

    BodyRecord* RecordFor(GameObject* go) {
        if (auto it = byObject.find(go); it != byObject.end()) return it->second;
        auto r = std::make_unique<BodyRecord>();
        r->go = go;
        r->index = records.size();
        BodyRecord* raw = r.get();
        records.push_back(std::move(r));
        byObject[go] = raw;
        CreateBody(*raw);
        return raw;
    }

    void DropIfEmpty(BodyRecord& r) {
        if (!r.colliders.empty() || r.rb) return;
        if (r.body) b2.DestroyBody(r.body);
        r.body = nullptr;
        byObject.erase(r.go);
        const size_t i = r.index;
        if (i + 1 != records.size()) {
            std::swap(records[i], records.back());
            records[i]->index = i;
        }
        records.pop_back();  // `r` is gone from here on
    }

    void CreateBody(BodyRecord& r) {
        Transform* t = r.go->transform();
        r.kind = KindOf(r.rb);
        b2BodyDef def;
        r.lastPosition = t->position();
        r.lastRotation = t->rotation();
        def.position = {r.lastPosition.x, r.lastPosition.y};
        def.angle = r.lastRotation * kDegToRad;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
        switch (r.kind) {
            case BodyRecord::Kind::Dynamic:
                def.type = b2_dynamicBody;
                def.gravityScale = r.rb->gravityScale;
                def.linearVelocity = B2(r.rb->velocity_);
                break;
            case BodyRecord::Kind::Kinematic:
                def.type = b2_dynamicBody;
                def.gravityScale = 0;
                def.fixedRotation = true;
                def.allowSleep = false;
                def.linearVelocity = B2(r.rb->velocity_);
                break;
            case BodyRecord::Kind::Static: def.type = b2_staticBody; break;
            case BodyRecord::Kind::Follow:
                def.type = b2_dynamicBody;
                def.gravityScale = 0;
                def.fixedRotation = true;
                def.allowSleep = false;
                break;
        }
        r.body = b2.CreateBody(&def);
        const Vec3 s = t->lossyScale();
        for (auto* c : r.colliders) CreateFixture(r, *c, {s.x, s.y});
        ApplyMass(r);
        if (r.rb) r.builtGravityScale = r.rb->gravityScale;
    }

    // After a change of Rigidbody2D, or of its body type: a new body with the same colliders.
    void RebuildBody(BodyRecord& r) {
        if (r.body) {
            for (auto* c : r.colliders) c->fixture_ = nullptr;
            b2.DestroyBody(r.body);
            r.body = nullptr;
        }
        CreateBody(r);
    }

    void ApplyMass(BodyRecord& r) {
        if (r.body->GetType() != b2_dynamicBody) return;
        b2MassData md;
        if (r.kind == BodyRecord::Kind::Dynamic) {
            r.body->ResetMassData();  // from the shapes, density 1
            r.body->GetMassData(&md);
            const float mass = std::max(1e-4f, r.rb->mass);
            md.I = md.mass > 0 ? md.I * (mass / md.mass) : 0;
            md.mass = mass;
            r.builtMass = r.rb->mass;
        } else {
            md.mass = kImmovableMass;
            md.center = {0, 0};
            md.I = 0;
        }
        r.body->SetMassData(&md);
    }

    // ---- fixtures ----

    static Vec2 ShapeSize(const Collider2D& c) {
        if (c.shape_ == Collider2D::Shape::Box) return static_cast<const BoxCollider2D&>(c).size;
        return {static_cast<const CircleCollider2D&>(c).radius, 0};
    }

    void CreateFixture(BodyRecord& r, Collider2D& c, Vec2 scale) {
        const Vec2 size = ShapeSize(c);
        const b2Vec2 centre{c.offset.x * scale.x, c.offset.y * scale.y};
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef def;
        if (c.shape_ == Collider2D::Shape::Box) {
            float hx = std::max(kMinHalfExtent, std::abs(size.x * scale.x) / 2);
            float hy = std::max(kMinHalfExtent, std::abs(size.y * scale.y) / 2);
            box.SetAsBox(hx, hy, centre, 0);
            def.shape = &box;
        } else {
            circle.m_p = centre;
            circle.m_radius = std::max(kMinHalfExtent, std::abs(size.x) * std::max(std::abs(scale.x), std::abs(scale.y)));
            def.shape = &circle;
        }
        def.isSensor = c.isTrigger;
        def.density = r.kind == BodyRecord::Kind::Dynamic ? 1.0f : 0.0f;
        def.friction = 0.4f;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
        c.fixture_ = r.body->CreateFixture(&def);
        c.builtTrigger_ = c.isTrigger;
        c.builtOffset_ = c.offset;
        c.builtSize_ = size;
        c.builtScale_ = scale;
    }

    static bool ShapeChanged(const Collider2D& c, Vec2 scale) {
        return c.isTrigger != c.builtTrigger_ || !(c.offset == c.builtOffset_) || !(ShapeSize(c) == c.builtSize_) ||
               !(scale == c.builtScale_);
    }

    void RebuildFixture(BodyRecord& r, Collider2D& c, Vec2 scale) {
        if (c.fixture_) r.body->DestroyFixture(c.fixture_);
        c.fixture_ = nullptr;
        CreateFixture(r, c, scale);
        ApplyMass(r);
    }

    // ---- registration ----

    void AddCollider(Collider2D& c) {
        BodyRecord* r = RecordFor(c.gameObject());
        c.record_ = r;
        c.id_ = nextId++;
        r->colliders.push_back(&c);
        const Vec3 s = r->go->transform()->lossyScale();
        CreateFixture(*r, c, {s.x, s.y});
        ApplyMass(*r);
    }

    void RemoveCollider(Collider2D& c) {
        BodyRecord* r = c.record_;
        if (!r) return;
        if (c.fixture_ && r->body) r->body->DestroyFixture(c.fixture_);
        c.fixture_ = nullptr;
        c.record_ = nullptr;
        c.id_ = 0;
        r->colliders.erase(std::remove(r->colliders.begin(), r->colliders.end(), &c), r->colliders.end());
        if (r->body && !r->colliders.empty()) ApplyMass(*r);
        DropIfEmpty(*r);
    }

    void AddBody(Rigidbody2D& rb) {
        BodyRecord* r = RecordFor(rb.gameObject());
        if (r->rb && r->rb != &rb) {
            Log::Error("an object can have only one Rigidbody2D: " + rb.gameObject()->name());
            return;
        }
        r->rb = &rb;
        rb.record_ = r;
        RebuildBody(*r);
    }

    void RemoveBody(Rigidbody2D& rb) {
        BodyRecord* r = rb.record_;
        if (!r) return;
        // Keep what the body was doing, for a later enable.
        if (r->body && r->kind == BodyRecord::Kind::Dynamic) rb.velocity_ = V2(r->body->GetLinearVelocity());
        rb.record_ = nullptr;
        r->rb = nullptr;
        if (r->colliders.empty()) {
            DropIfEmpty(*r);
            return;
        }
        RebuildBody(*r);
    }

    // ---- stepping ----

    // Brings every body up to date with its object: shapes, body settings, moves made by code,
    // and the forces asked for since the last step.
    void Sync() {
        for (size_t i = 0; i < records.size(); ++i) {
            BodyRecord& r = *records[i];
            if (r.go->destroyPending()) continue;
            if (r.rb && KindOf(r.rb) != r.kind) RebuildBody(r);
            Transform* t = r.go->transform();
            const Vec3 p = t->position();
            const float rot = t->rotation();
            const Vec3 s3 = t->lossyScale();
            const Vec2 scale{s3.x, s3.y};
            for (auto* c : r.colliders)
                if (ShapeChanged(*c, scale)) RebuildFixture(r, *c, scale);
            b2Body* body = r.body;
            switch (r.kind) {
                case BodyRecord::Kind::Follow: {
                    const b2Vec2 bp = body->GetPosition();
                    if (bp.x != p.x || bp.y != p.y || r.lastRotation != rot) {
                        body->SetTransform({p.x, p.y}, rot * kDegToRad);
                        r.lastRotation = rot;
                    }
                    body->SetLinearVelocity({0, 0});
                    body->SetAngularVelocity(0);
                    break;
                }
                case BodyRecord::Kind::Dynamic: {
                    Rigidbody2D& rb = *r.rb;
                    if (!(p == r.lastPosition) || rot != r.lastRotation) Teleport(r, p, rot);
                    if (rb.gravityScale != r.builtGravityScale) {
                        body->SetGravityScale(rb.gravityScale);
                        r.builtGravityScale = rb.gravityScale;
                        body->SetAwake(true);
                    }
                    if (rb.mass != r.builtMass) ApplyMass(r);
                    if (rb.velocitySet_) {
                        body->SetLinearVelocity(B2(rb.velocity_));
                        rb.velocitySet_ = false;
                    }
                    if (!(rb.pendingImpulse_ == Vec2{})) {
                        body->ApplyLinearImpulseToCenter(B2(rb.pendingImpulse_), true);
                        rb.pendingImpulse_ = {};
                    }
                    if (!(rb.pendingForce_ == Vec2{})) {
                        body->ApplyForceToCenter(B2(rb.pendingForce_), true);
                        rb.pendingForce_ = {};
                    }
                    break;
                }
                case BodyRecord::Kind::Kinematic:
                    if (!(p == r.lastPosition) || rot != r.lastRotation) Teleport(r, p, rot);
                    body->SetLinearVelocity(B2(r.rb->velocity_));
                    body->SetAngularVelocity(0);
                    r.rb->pendingForce_ = r.rb->pendingImpulse_ = {};
                    break;
                case BodyRecord::Kind::Static:
                    if (!(p == r.lastPosition) || rot != r.lastRotation) Teleport(r, p, rot);
                    r.rb->pendingForce_ = r.rb->pendingImpulse_ = {};
                    break;
            }
        }
    }

    static void Teleport(BodyRecord& r, Vec3 p, float rot) {
        r.body->SetTransform({p.x, p.y}, rot * kDegToRad);
        r.body->SetAwake(true);
        r.lastPosition = p;
        r.lastRotation = rot;
    }

    // Dynamic and kinematic bodies move their objects.
    void WriteBack() {
        for (auto& rp : records) {
            BodyRecord& r = *rp;
            if (r.kind != BodyRecord::Kind::Dynamic && r.kind != BodyRecord::Kind::Kinematic) continue;
            if (r.go->destroyPending() || !r.body->IsAwake()) continue;
            Transform* t = r.go->transform();
            const b2Vec2 bp = r.body->GetPosition();
            Vec3 p = t->position();
            if (bp.x != r.lastPosition.x || bp.y != r.lastPosition.y) {
                t->SetPosition({bp.x, bp.y, p.z});
                r.lastPosition = t->position();
            }
            if (r.kind == BodyRecord::Kind::Dynamic) {
                const float deg = r.body->GetAngle() * kRadToDeg;
                if (deg != r.lastRotation) {
                    t->SetRotation(deg);
                    r.lastRotation = t->rotation();
                }
            }
        }
    }

    void FixedStep() {
        Sync();
        b2.Step(static_cast<float>(World::fixedDeltaTime), kVelocityIterations, kPositionIterations);
        WriteBack();
        CollectContacts();
        Dispatch();
    }

    // ---- contacts ----

    // Box2D asks before it pairs two shapes whose boxes meet.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        auto* ra = reinterpret_cast<BodyRecord*>(fa->GetBody()->GetUserData().pointer);
        auto* rb = reinterpret_cast<BodyRecord*>(fb->GetBody()->GetUserData().pointer);
        if (!fa->IsSensor() && !fb->IsSensor() && ra->kind != BodyRecord::Kind::Dynamic &&
            rb->kind != BodyRecord::Kind::Dynamic)
            return false;
        // An object and its descendants are one thing, unless the descendant has its own body.
        if (Descends(ra, rb) || Descends(rb, ra)) return false;
        return true;
    }
    static bool Descends(const BodyRecord* child, const BodyRecord* ancestor) {
        if (child->rb) return false;
        for (Transform* t = child->go->transform()->parent(); t; t = t->parent())
            if (t->gameObject() == ancestor->go) return true;
        return false;
    }

    static std::uint64_t Key(unsigned a, unsigned b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

    void CollectContacts() {
        touches.clear();
        for (b2Contact* c = b2.GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching()) continue;
            auto* a = reinterpret_cast<Collider2D*>(c->GetFixtureA()->GetUserData().pointer);
            auto* b = reinterpret_cast<Collider2D*>(c->GetFixtureB()->GetUserData().pointer);
            if (a->destroyPending() || b->destroyPending()) continue;
            if (a->id_ > b->id_) std::swap(a, b);
            touches.push_back({Key(a->id_, b->id_), a, b, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()});
        }
        std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

        // Merge with the pairs of the last step: new ones enter, kept ones stay, missing ones exit.
        nextPairs.clear();
        ended.clear();
        events.clear();
        size_t i = 0, j = 0;
        while (i < touches.size() || j < pairs.size()) {
            if (j == pairs.size() || (i < touches.size() && touches[i].key < pairs[j].key)) {
                const Touch& t = touches[i++];
                Pair p;
                p.key = t.key;
                p.a = Ref<Collider2D>::From(t.a);
                p.b = Ref<Collider2D>::From(t.b);
                p.ga = t.a->gameObject()->ref();
                p.gb = t.b->gameObject()->ref();
                p.trigger = t.trigger;
                events.push_back({EventKind::Enter, false, static_cast<std::uint32_t>(nextPairs.size())});
                nextPairs.push_back(std::move(p));
            } else if (i == touches.size() || pairs[j].key < touches[i].key) {
                events.push_back({EventKind::Exit, true, static_cast<std::uint32_t>(ended.size())});
                ended.push_back(std::move(pairs[j++]));
            } else {
                Pair& p = pairs[j++];
                p.trigger = touches[i++].trigger;
                events.push_back({EventKind::Stay, false, static_cast<std::uint32_t>(nextPairs.size())});
                nextPairs.push_back(std::move(p));
            }
        }
        std::swap(pairs, nextPairs);
    }

    // A side of a contact still takes calls while its collider is enabled on a live, active object.
    static bool Live(const Ref<Collider2D>& ref) {
        Collider2D* c = ref.get();
        return c && !c->destroyPending() && c->id_ != 0 && c->enabled() && !c->gameObject()->destroyPending() &&
               c->gameObject()->activeInHierarchy();
    }

    static void Call(Component* c, EventKind kind, bool trigger, GameObject* other) {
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

    // Every component of the side's object, while the side's collider stays live.
    static void Deliver(const Ref<Collider2D>& own, GameObject* self, GameObject* other, EventKind kind, bool trigger) {
        const auto& comps = self->components();
        for (size_t k = 0; k < comps.size(); ++k) {
            if (!Live(own)) return;
            Component* c = comps[k].get();
            if (c->destroyPending()) continue;
            Call(c, kind, trigger, other);
        }
    }

    void Dispatch() {
        // `events`, `pairs` and `ended` are not touched again before the next step.
        for (size_t e = 0; e < events.size(); ++e) {
            const Event ev = events[e];
            const Pair& p = ev.ended ? ended[ev.index] : pairs[ev.index];
            GameObject* ga = p.ga.get();
            GameObject* gb = p.gb.get();
            if (!ga || !gb) continue;
            Deliver(p.a, ga, gb, ev.kind, p.trigger);
            Deliver(p.b, gb, ga, ev.kind, p.trigger);
        }
    }

    // ---- queries ----

    static bool Matches(const Collider2D* c, unsigned mask) {
        if (!c || c->destroyPending() || c->gameObject()->destroyPending()) return false;
        const int layer = c->gameObject()->layer();
        return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
    }
    static Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
    static bool EarlierEnabled(const Collider2D* x, const Collider2D* y) { return x->id_ < y->id_; }

    // Fixtures whose boxes meet `box` (into `found`).
    void QueryBox(b2AABB box) {
        struct Cb : b2QueryCallback {
            std::vector<b2Fixture*>* out;
            bool ReportFixture(b2Fixture* f) override {
                out->push_back(f);
                return true;
            }
        } cb;
        cb.out = &found;
        found.clear();
        b2.QueryAABB(&cb, box);
    }

    std::vector<Collider2D*> PointAll(Vec2 point, unsigned mask) {
        std::vector<Collider2D*> out;
        const b2Vec2 p = B2(point);
        QueryBox({{p.x - kMinHalfExtent, p.y - kMinHalfExtent}, {p.x + kMinHalfExtent, p.y + kMinHalfExtent}});
        for (b2Fixture* f : found)
            if (Matches(ColliderOf(f), mask) && f->TestPoint(p)) out.push_back(ColliderOf(f));
        std::sort(out.begin(), out.end(), EarlierEnabled);
        return out;
    }

    std::vector<Collider2D*> CircleAll(Vec2 centre, float radius, unsigned mask) {
        std::vector<Collider2D*> out;
        b2CircleShape circle;
        circle.m_p = B2(centre);
        circle.m_radius = std::max(0.0f, radius);
        b2Transform identity;
        identity.SetIdentity();
        QueryBox({{centre.x - circle.m_radius, centre.y - circle.m_radius},
                  {centre.x + circle.m_radius, centre.y + circle.m_radius}});
        for (b2Fixture* f : found) {
            Collider2D* c = ColliderOf(f);
            if (!Matches(c, mask)) continue;
            if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) out.push_back(c);
        }
        std::sort(out.begin(), out.end(), EarlierEnabled);
        return out;
    }

    // How far from `origin` the farthest shape reaches (an unbounded ray stops there).
    float Reach(Vec2 origin) const {
        float reach = 0;
        for (const b2Body* b = b2.GetBodyList(); b; b = b->GetNext())
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                const b2AABB& box = f->GetAABB(0);
                const float dx = std::max(std::abs(box.lowerBound.x - origin.x), std::abs(box.upperBound.x - origin.x));
                const float dy = std::max(std::abs(box.lowerBound.y - origin.y), std::abs(box.upperBound.y - origin.y));
                reach = std::max(reach, std::sqrt(dx * dx + dy * dy));
            }
        return reach;
    }

    std::vector<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance, unsigned mask) {
        std::vector<RaycastHit2D> hits;
        // Colliders the ray starts inside are hit where it starts.
        for (Collider2D* c : PointAll(origin, mask)) hits.push_back({c, c->gameObject(), origin, 0});
        const float len = direction.Length();
        if (!(len > 0) || !(distance > 0)) return hits;
        const Vec2 d = direction / len;
        const float reach = std::isfinite(distance) ? distance : Reach(origin) + 1;
        if (!(reach > 0)) return hits;
        const size_t inside = hits.size();
        struct Cb : b2RayCastCallback {
            std::vector<RaycastHit2D>* hits;
            size_t inside;
            unsigned mask;
            float reach;
            Vec2 origin;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2&, float fraction) override {
                Collider2D* c = ColliderOf(f);
                if (!Matches(c, mask)) return -1;
                for (size_t k = 0; k < inside; ++k)
                    if ((*hits)[k].collider == c) return 1;
                hits->push_back({c, c->gameObject(), V2(point), fraction * reach});
                return 1;  // every hit, not only the nearest
            }
        } cb;
        cb.hits = &hits;
        cb.inside = inside;
        cb.mask = mask;
        cb.reach = reach;
        cb.origin = origin;
        b2.RayCast(&cb, B2(origin), B2(origin + d * reach));
        std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
            if (x.distance != y.distance) return x.distance < y.distance;
            return EarlierEnabled(x.collider, y.collider);
        });
        return hits;
    }
};

}  // namespace detail

using detail::PhysicsWorld2D;

// ---- layers ----

namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[5] = "UI";
        return n;
    }();
    return names;
}

PhysicsWorld2D& Current() { return *PhysicsWorld2D::Of(World::Require()); }
// The current world's physics, brought up to date for a query.
PhysicsWorld2D& Synced() {
    PhysicsWorld2D& p = Current();
    p.Sync();
    return p;
}
}  // namespace

void LayerMask::Define(int layer, const std::string& name) {
    if (layer < 0 || layer > 31) throw std::invalid_argument("layer " + std::to_string(layer) + " is out of range 0..31");
    if (name.empty()) throw std::invalid_argument("a layer name cannot be empty");
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (i != layer && n[static_cast<size_t>(i)] == name)
            throw std::invalid_argument("layer name '" + name + "' is already layer " + std::to_string(i));
    n[static_cast<size_t>(layer)] = name;
}
int LayerMask::NameToLayer(const std::string& name) {
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}
std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return "";
    return Names()[static_cast<size_t>(layer)];
}
unsigned LayerMask::GetMask(const std::vector<std::string>& names) {
    unsigned mask = 0;
    for (auto& name : names) {
        int l = NameToLayer(name);
        if (l < 0) Log::Warning("LayerMask: no layer named '" + name + "'");
        else mask |= 1u << l;
    }
    return mask;
}
unsigned LayerMask::GetMask(std::initializer_list<std::string> names) {
    return GetMask(std::vector<std::string>(names));
}

// ---- colliders ----

Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    PhysicsWorld2D* p = PhysicsWorld2D::Find(this);
    if (!p || !record_) return false;
    p->Sync();
    return fixture_ && fixture_->TestPoint(B2(worldPoint));
}

void Collider2D::OnEnable() {
    if (record_) return;
    PhysicsWorld2D::Of(*gameObject()->world())->AddCollider(*this);
}
void Collider2D::OnDisable() {
    if (auto* p = PhysicsWorld2D::Find(this)) p->RemoveCollider(*this);
}
Collider2D::~Collider2D() {
    // Only when the object went without its hooks (the world's last rounds of destruction).
    if (record_)
        if (auto* p = PhysicsWorld2D::Find(this)) p->RemoveCollider(*this);
}

// ---- rigid bodies ----

Vec2 Rigidbody2D::velocity() const {
    if (record_ && record_->body && record_->kind == detail::BodyRecord::Kind::Dynamic && !velocitySet_)
        return V2(record_->body->GetLinearVelocity());
    if (bodyType == BodyType::Static) return {};
    return velocity_;
}
void Rigidbody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    velocitySet_ = true;
}
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (bodyType != BodyType::Dynamic) return;
    if (mode == ForceMode2D::Force) pendingForce_ += force;
    else pendingImpulse_ += force;
}
void Rigidbody2D::OnEnable() {
    if (record_) return;
    PhysicsWorld2D::Of(*gameObject()->world())->AddBody(*this);
}
void Rigidbody2D::OnDisable() {
    if (auto* p = PhysicsWorld2D::Find(this)) p->RemoveBody(*this);
}
Rigidbody2D::~Rigidbody2D() {
    if (record_)
        if (auto* p = PhysicsWorld2D::Find(this)) p->RemoveBody(*this);
}

// ---- queries ----

namespace Physics2D {
std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, unsigned layerMask) {
    return Synced().Raycast(origin, direction, distance, layerMask);
}
std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius, unsigned layerMask) {
    return Synced().CircleAll(centre, radius, layerMask);
}
std::vector<Collider2D*> OverlapPointAll(Vec2 point, unsigned layerMask) {
    return Synced().PointAll(point, layerMask);
}
Collider2D* OverlapPoint(Vec2 point, unsigned layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}
Vec2 gravity() { return V2(Current().b2.GetGravity()); }
void SetGravity(Vec2 g) { Current().b2.SetGravity(B2(g)); }
}  // namespace Physics2D

}  // namespace engine
