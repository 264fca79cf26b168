#include "engine/Physics2D.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {

struct Contact {
    std::uint64_t key = 0;
    Ref<Collider2D> a, b;
    bool trigger = false;
};

struct Item {
    Vec2 min, max;
    Collider2D* collider;
};

std::uint64_t PairKey(unsigned a, unsigned b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

bool OnMask(const GameObject* go, unsigned mask) { return (mask >> (go->layer() & 31)) & 1u; }

}  // namespace

// The per-world state: the colliders and bodies that exist and the overlaps of the last step.
// The lists are kept and edited, never rebuilt, so a steady field allocates nothing per step.
struct PhysicsStep {
    std::vector<Ref<Collider2D>> colliders;
    std::vector<Ref<Rigidbody2D>> bodies;
    std::vector<Contact> contacts, next, began, ended;
    std::vector<Item> items;
    Vec2 gravity{0, -9.81f};
    unsigned nextId = 1;
    int systemId = -1;

    static PhysicsStep& Of(World& world) {
        auto s = world.Service<PhysicsStep>();
        if (!s) {
            s = std::make_shared<PhysicsStep>();
            world.SetService(s);
            World* w = &world;
            s->systemId = world.AddSystem(Stage::FixedStep, [w] {
                if (auto p = w->Service<PhysicsStep>()) p->Step(*w);
            });
        }
        return *s;
    }
    static PhysicsStep* Current() {
        World* w = World::Current();
        return w ? &Of(*w) : nullptr;
    }

    template <class T>
    static void Compact(std::vector<Ref<T>>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return r.get() == nullptr; }),
                   list.end());
    }

    void Integrate(float dt) {
        Compact(bodies);
        for (auto& r : bodies) {
            Rigidbody2D* b = r.get();
            if (!b || b->destroyPending() || !b->gameObject()->activeInHierarchy()) continue;
            if (b->bodyType == Rigidbody2D::BodyType::Static) continue;
            if (b->bodyType == Rigidbody2D::BodyType::Dynamic) {
                b->velocity_ += gravity * (b->gravityScale * dt);
                if (b->mass > 0) b->velocity_ += b->pendingForce_ * (dt / b->mass);
            }
            b->pendingForce_ = {};
            Vec3 p = b->transform()->position();
            b->transform()->SetPosition({p.x + b->velocity_.x * dt, p.y + b->velocity_.y * dt, p.z});
        }
    }

    void FindOverlaps() {
        Compact(colliders);
        items.clear();
        for (auto& r : colliders) {
            Collider2D* c = r.get();
            if (!c || !c->live()) continue;
            Item it{{}, {}, c};
            c->Bounds(it.min, it.max);
            items.push_back(it);
        }
        std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) { return x.min.x < y.min.x; });
        next.clear();
        for (size_t i = 0; i < items.size(); ++i) {
            for (size_t j = i + 1; j < items.size() && items[j].min.x <= items[i].max.x; ++j) {
                const Item &p = items[i], &q = items[j];
                if (p.max.y < q.min.y || q.max.y < p.min.y) continue;
                if (p.collider->gameObject() == q.collider->gameObject()) continue;
                if (!Overlap(*p.collider, *q.collider)) continue;
                Contact c;
                c.key = PairKey(p.collider->id(), q.collider->id());
                c.a = Ref<Collider2D>::From(p.collider);
                c.b = Ref<Collider2D>::From(q.collider);
                c.trigger = p.collider->isTrigger || q.collider->isTrigger;
                next.push_back(std::move(c));
            }
        }
        std::sort(next.begin(), next.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    }

    static bool Overlap(const Collider2D& a, const Collider2D& b) {
        auto* ca = dynamic_cast<const CircleCollider2D*>(&a);
        auto* cb = dynamic_cast<const CircleCollider2D*>(&b);
        if (ca && cb) {
            Vec2 d = ca->worldCentre() - cb->worldCentre();
            float r = ca->worldRadius() + cb->worldRadius();
            return d.x * d.x + d.y * d.y <= r * r;
        }
        if (!ca && !cb) return true;  // two boxes: the bounds test was exact
        const CircleCollider2D* circle = ca ? ca : cb;
        const Collider2D* box = ca ? &b : &a;
        Vec2 mn, mx;
        box->Bounds(mn, mx);
        Vec2 c = circle->worldCentre();
        Vec2 q{std::clamp(c.x, mn.x, mx.x), std::clamp(c.y, mn.y, mx.y)};
        Vec2 d = c - q;
        float r = circle->worldRadius();
        return d.x * d.x + d.y * d.y <= r * r;
    }

    static void Deliver(Collider2D* self, GameObject* other, bool trigger, bool enter) {
        if (!self || !self->live()) return;
        GameObject* go = self->gameObject();
        std::vector<Component*> targets;
        for (auto& c : go->components()) targets.push_back(c.get());
        for (Component* c : targets) {
            if (c->destroyPending()) continue;
            try {
                if (trigger) enter ? c->OnTriggerEnter(other) : c->OnTriggerExit(other);
                else enter ? c->OnCollisionEnter(other) : c->OnCollisionExit(other);
            } catch (const std::exception& e) {
                Log::Error(std::string("unhandled error in a contact hook: ") + e.what());
            }
        }
    }

    void Step(World&) {
        Integrate(static_cast<float>(World::fixedDeltaTime));
        FindOverlaps();
        began.clear();
        ended.clear();
        size_t i = 0, j = 0;
        while (i < contacts.size() || j < next.size()) {
            if (j == next.size() || (i < contacts.size() && contacts[i].key < next[j].key)) ended.push_back(contacts[i++]);
            else if (i == contacts.size() || next[j].key < contacts[i].key) began.push_back(next[j++]);
            else ++i, ++j;
        }
        contacts.swap(next);
        for (auto& c : ended) {
            Collider2D *a = c.a.get(), *b = c.b.get();
            if (a && b) {
                Deliver(a, b->gameObject(), c.trigger, false);
                Deliver(b, a->gameObject(), c.trigger, false);
            }
        }
        for (auto& c : began) {
            // Each side is checked again before its delivery: an earlier hook may have destroyed
            // or disabled it.
            Collider2D* a = c.a.get();
            Collider2D* b = c.b.get();
            if (!a || !b || !a->live() || !b->live()) continue;
            Deliver(a, b->gameObject(), c.trigger, true);
            a = c.a.get();
            b = c.b.get();
            if (!a || !b || !a->live() || !b->live()) continue;
            Deliver(b, a->gameObject(), c.trigger, true);
        }
        // A collider that left during the dispatch must not be remembered as touching.
        contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                      [](const Contact& c) {
                                          return !c.a.get() || !c.b.get() || !c.a->live() || !c.b->live();
                                      }),
                       contacts.end());
    }
};

// ---- colliders ----

Vec2 Collider2D::worldCentre() const {
    Vec3 s = transform()->lossyScale();
    Vec3 p = transform()->position();
    return {p.x + offset.x * s.x, p.y + offset.y * s.y};
}

bool Collider2D::live() const {
    return enabled() && !destroyPending() && gameObject() && !gameObject()->destroyPending() &&
           gameObject()->activeInHierarchy();
}

void Collider2D::Awake() {
    if (PhysicsStep* s = PhysicsStep::Current()) {
        id_ = s->nextId++;
        s->colliders.push_back(Ref<Collider2D>::From(this));
    }
}

void Collider2D::OnDestroy() {}

void BoxCollider2D::Bounds(Vec2& min, Vec2& max) const {
    Vec3 s = transform()->lossyScale();
    Vec2 c = worldCentre();
    float hx = std::abs(size.x * s.x) * 0.5f, hy = std::abs(size.y * s.y) * 0.5f;
    min = {c.x - hx, c.y - hy};
    max = {c.x + hx, c.y + hy};
}

bool BoxCollider2D::Contains(Vec2 p) const {
    Vec2 mn, mx;
    Bounds(mn, mx);
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y;
}

float BoxCollider2D::Raycast(Vec2 o, Vec2 d, float maxDistance) const {
    Vec2 mn, mx;
    Bounds(mn, mx);
    float t0 = 0, t1 = maxDistance;
    const float os[2] = {o.x, o.y}, ds[2] = {d.x, d.y}, lo[2] = {mn.x, mn.y}, hi[2] = {mx.x, mx.y};
    for (int k = 0; k < 2; ++k) {
        if (std::abs(ds[k]) < 1e-12f) {
            if (os[k] < lo[k] || os[k] > hi[k]) return -1;
            continue;
        }
        float a = (lo[k] - os[k]) / ds[k], b = (hi[k] - os[k]) / ds[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1;
    }
    return t0;
}

float CircleCollider2D::worldRadius() const {
    Vec3 s = transform()->lossyScale();
    return radius * std::max(std::abs(s.x), std::abs(s.y));
}

void CircleCollider2D::Bounds(Vec2& min, Vec2& max) const {
    Vec2 c = worldCentre();
    float r = worldRadius();
    min = {c.x - r, c.y - r};
    max = {c.x + r, c.y + r};
}

bool CircleCollider2D::Contains(Vec2 p) const {
    Vec2 d = p - worldCentre();
    float r = worldRadius();
    return d.x * d.x + d.y * d.y <= r * r;
}

float CircleCollider2D::Raycast(Vec2 o, Vec2 d, float maxDistance) const {
    Vec2 m = o - worldCentre();
    float r = worldRadius();
    float c = m.x * m.x + m.y * m.y - r * r;
    if (c <= 0) return 0;
    float b = m.x * d.x + m.y * d.y;
    if (b > 0) return -1;
    float disc = b * b - c;
    if (disc < 0) return -1;
    float t = -b - std::sqrt(disc);
    return t <= maxDistance ? t : -1;
}

// ---- bodies ----

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (mode == ForceMode2D::Impulse) {
        if (mass > 0) velocity_ += force / mass;
    } else {
        pendingForce_ += force;
    }
}

void Rigidbody2D::Awake() {
    if (PhysicsStep* s = PhysicsStep::Current()) s->bodies.push_back(Ref<Rigidbody2D>::From(this));
}

void Rigidbody2D::OnDestroy() {}

// ---- layers ----

namespace {
std::map<int, std::string>& LayerNames() {
    static std::map<int, std::string> names{{0, "Default"}, {5, "UI"}};
    return names;
}
}  // namespace

void LayerMask::Define(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) LayerNames()[layer] = name;
}

int LayerMask::NameToLayer(const std::string& name) {
    for (auto& [layer, n] : LayerNames())
        if (n == name) return layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    auto it = LayerNames().find(layer);
    return it == LayerNames().end() ? std::string() : it->second;
}

unsigned LayerMask::GetMask(std::initializer_list<std::string> names) {
    unsigned mask = 0;
    for (auto& n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

// ---- queries ----

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, unsigned layerMask) {
    std::vector<RaycastHit2D> hits;
    PhysicsStep* s = PhysicsStep::Current();
    if (!s) return hits;
    float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    const bool point = len <= 0 || distance <= 0;
    Vec2 d = point ? Vec2{} : direction / len;
    for (auto& r : s->colliders) {
        Collider2D* c = r.get();
        if (!c || !c->live() || !OnMask(c->gameObject(), layerMask)) continue;
        float t = point ? (c->Contains(origin) ? 0.0f : -1.0f) : c->Raycast(origin, d, distance);
        if (t < 0) continue;
        hits.push_back({c, c->gameObject(), origin + d * t, t});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 centre, float radius, unsigned layerMask) {
    std::vector<Collider2D*> out;
    PhysicsStep* s = PhysicsStep::Current();
    if (!s) return out;
    for (auto& r : s->colliders) {
        Collider2D* c = r.get();
        if (!c || !c->live() || !OnMask(c->gameObject(), layerMask)) continue;
        Vec2 mn, mx;
        c->Bounds(mn, mx);
        bool hit;
        if (auto* circle = dynamic_cast<CircleCollider2D*>(c)) {
            Vec2 d = circle->worldCentre() - centre;
            float rr = circle->worldRadius() + radius;
            hit = d.x * d.x + d.y * d.y <= rr * rr;
        } else {
            Vec2 q{std::clamp(centre.x, mn.x, mx.x), std::clamp(centre.y, mn.y, mx.y)};
            Vec2 d = centre - q;
            hit = d.x * d.x + d.y * d.y <= radius * radius;
        }
        if (hit) out.push_back(c);
    }
    return out;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, unsigned layerMask) {
    std::vector<Collider2D*> out;
    for (auto& h : RaycastAll(point, {0, 0}, 0, layerMask)) out.push_back(h.collider);
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, unsigned layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

Vec2 Physics2D::gravity() {
    PhysicsStep* s = PhysicsStep::Current();
    return s ? s->gravity : Vec2{0, -9.81f};
}

void Physics2D::SetGravity(Vec2 g) {
    if (PhysicsStep* s = PhysicsStep::Current()) s->gravity = g;
}

}  // namespace engine
