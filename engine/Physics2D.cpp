/*
 * Answers point, circle and ray queries, keeps the layer names, and connects collider and rigid
 * body components to the physics world. A Physics2D query brings that world up to date with Sync,
 * then walks its table of collider slots, testing shapes in world space and filtering by layer and
 * pending destruction. Components register when enabled and leave when disabled or destroyed;
 * record_ tells whether they are in. Velocities and forces set on a Rigidbody2D wait in its fields
 * until a sync hands them to Box2D.
 */
#include "engine/Physics2D.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Physics2DWorld.h"
#include "engine/World.h"

namespace engine {

using detail::B2;
using detail::PhysicsWorld2D;
using detail::V2;

namespace detail {
namespace {
// Squared distance from a point to an axis-aligned box (0 inside).
float DistanceSquared(const b2AABB& box, b2Vec2 p) {
    // At most one outer term is positive on each axis: for a box from 0 to 2, x = 3 gives max(-3,
    // 0, 1) = 1 and x = 1 gives max(-1, 0, -1) = 0.
    const float dx = std::max({box.lowerBound.x - p.x, 0.0f, p.x - box.upperBound.x});
    const float dy = std::max({box.lowerBound.y - p.y, 0.0f, p.y - box.upperBound.y});
    return dx * dx + dy * dy;
}
}  // namespace

// ---- shape tests: exact shortcuts for circles and unrotated boxes, Box2D for the rest ----

bool Overlap(const ColliderSlot& a, const ColliderSlot& b) {
    if (a.circle && b.circle) {
        const float r = a.radius + b.radius;
        return b2DistanceSquared(a.centre, b.centre) <= r * r;
    }
    // Two circles are already handled, so b is a box here. The flag `aligned` alone does not say
    // so, since an unrotated circle in the table has it set as well.
    if (a.circle && b.aligned) return DistanceSquared(b.box, a.centre) <= a.radius * a.radius;
    if (b.circle && a.aligned) return DistanceSquared(a.box, b.centre) <= b.radius * b.radius;
    if (a.aligned && b.aligned && !a.circle && !b.circle)
        return a.box.lowerBound.x <= b.box.upperBound.x && b.box.lowerBound.x <= a.box.upperBound.x &&
               a.box.lowerBound.y <= b.box.upperBound.y && b.box.lowerBound.y <= a.box.upperBound.y;
    // What is left has a box at an angle, against a circle or another box; even a turn of 90
    // degrees comes here.
    return b2TestOverlap(&a.shape(), 0, &b.shape(), 0, a.xf, b.xf);
}

bool Contains(const ColliderSlot& s, b2Vec2 p) {
    if (s.circle) return b2DistanceSquared(s.centre, p) <= s.radius * s.radius;
    if (s.aligned)
        return p.x >= s.box.lowerBound.x && p.x <= s.box.upperBound.x && p.y >= s.box.lowerBound.y &&
               p.y <= s.box.upperBound.y;
    return s.poly.TestPoint(s.xf, p);
}

}  // namespace detail

// ---- queries of the physics world (the table is small: a walk beats keeping a tree) ----

namespace detail {

namespace {
bool Matches(const Collider2D* c, unsigned mask) {
    if (!c || c->destroyPending() || c->gameObject()->destroyPending()) return false;
    // Layer 5 passes a mask of 32. Layers outside 0..31 match no mask, and checking the range
    // first keeps the shift defined.
    const int layer = c->gameObject()->layer();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}
}  // namespace

bool PhysicsWorld2D::EarlierEnabled(const Collider2D* x, const Collider2D* y) { return x->id_ < y->id_; }

std::vector<Collider2D*> PhysicsWorld2D::PointAll(Vec2 point, unsigned mask) {
    std::vector<Collider2D*> out;
    const b2Vec2 p = B2(point);
    for (const auto& s : slots)
        if (s.collider && Contains(s, p) && Matches(s.collider, mask)) out.push_back(s.collider);
    // Slots are reused, so table order is not the order of enabling; the ids give that.
    std::sort(out.begin(), out.end(), EarlierEnabled);
    return out;
}

std::vector<Collider2D*> PhysicsWorld2D::CircleAll(Vec2 centre, float radius, unsigned mask) {
    std::vector<Collider2D*> out;
    // A temporary slot outside the table. The shortcuts in Overlap read centre and radius, Box2D's
    // test reads round and xf, so both forms are filled; round stays at the origin because xf
    // already carries the centre.
    ColliderSlot q;
    q.circle = true;
    q.radius = std::max(0.0f, radius);
    q.round.m_radius = q.radius;
    q.round.m_p = {0, 0};
    q.centre = B2(centre);
    q.xf.Set(q.centre, 0);
    for (const auto& s : slots)
        if (s.collider && Overlap(q, s) && Matches(s.collider, mask)) out.push_back(s.collider);
    std::sort(out.begin(), out.end(), EarlierEnabled);
    return out;
}

// Distance to the farthest box corner, found from the larger gap on each axis: gaps of 3 and 4
// give 5. Without colliders it is 0.
float PhysicsWorld2D::Reach(Vec2 origin) const {
    float reach = 0;
    for (const auto& s : slots) {
        if (!s.collider) continue;
        const float dx = std::max(std::abs(s.box.lowerBound.x - origin.x), std::abs(s.box.upperBound.x - origin.x));
        const float dy = std::max(std::abs(s.box.lowerBound.y - origin.y), std::abs(s.box.upperBound.y - origin.y));
        reach = std::max(reach, std::sqrt(dx * dx + dy * dy));
    }
    return reach;
}

std::vector<RaycastHit2D> PhysicsWorld2D::Raycast(Vec2 origin, Vec2 direction, float distance, unsigned mask) {
    std::vector<RaycastHit2D> hits;
    // Colliders the ray starts inside are hit where it starts.
    for (Collider2D* c : PointAll(origin, mask)) hits.push_back({c, c->gameObject(), origin, 0});
    const float len = direction.Length();
    // Written as negations so that NaN also ends here, with just the hits at the origin.
    if (!(len > 0) || !(distance > 0)) return hits;
    const Vec2 d = direction / len;
    // The ray cast needs a finite end point. The extra 1 puts it past the farthest box and keeps
    // the ray longer than zero when there are no colliders.
    const float reach = std::isfinite(distance) ? distance : Reach(origin) + 1;
    const size_t inside = hits.size();
    b2RayCastInput input;
    input.p1 = B2(origin);
    input.p2 = B2(origin + d * reach);
    input.maxFraction = 1;
    b2AABB span;
    span.lowerBound = b2Min(input.p1, input.p2);
    span.upperBound = b2Max(input.p1, input.p2);
    for (const auto& s : slots) {
        Collider2D* c = s.collider;
        if (!c || !b2TestOverlap(span, s.box) || !Matches(c, mask)) continue;
        // Already reported at distance 0; a second entry would be a duplicate.
        if (std::any_of(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(inside),
                        [c](const RaycastHit2D& h) { return h.collider == c; }))
            continue;
        b2RayCastOutput out;
        if (!s.shape().RayCast(&out, input, s.xf, 0)) continue;
        hits.push_back({c, c->gameObject(), V2(input.p1 + out.fraction * (input.p2 - input.p1)), out.fraction * reach});
    }
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        // Ids settle equal distances, so the result does not depend on slot order.
        if (x.distance != y.distance) return x.distance < y.distance;
        return EarlierEnabled(x.collider, y.collider);
    });
    return hits;
}

}  // namespace detail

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

// Of creates the world's physics on first use, so even a query or a gravity call can bring it into
// being.
PhysicsWorld2D& Current() { return *PhysicsWorld2D::Of(World::Require()); }
// The current world's physics, brought up to date for a query.
PhysicsWorld2D& Synced() {
    PhysicsWorld2D& p = Current();
    p.Sync();
    return p;
}
}  // namespace

void LayerMask::Define(int layer, const std::string& name) {
    if (layer < 0 || layer > 31)
        throw std::invalid_argument("layer " + std::to_string(layer) + " is out of range 0..31");
    if (name.empty()) throw std::invalid_argument("a layer name cannot be empty");
    auto& n = Names();
    // The checks come before the write, so a throw leaves the table as it was. The layer's own
    // entry is skipped, so giving it the same name again is allowed.
    for (int i = 0; i < 32; ++i)
        if (i != layer && n[static_cast<size_t>(i)] == name)
            throw std::invalid_argument("layer name '" + name + "' is already layer " + std::to_string(i));
    n[static_cast<size_t>(layer)] = name;
}
int LayerMask::NameToLayer(const std::string& name) {
    // Layers without a name hold an empty string and would otherwise match.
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
        // An unknown name's -1 must not reach the shift. "Default" and "UI" as first defined give
        // 1 | 32 = 33.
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
    const detail::ColliderSlot* s = p->SlotOf(*this);
    return s && detail::Contains(*s, B2(worldPoint));
}

void Collider2D::OnEnable() {
    if (record_) return;
    PhysicsWorld2D::Of(*gameObject()->world())->AddCollider(*this);
}
void Collider2D::OnDisable() {
    // Find does not create a physics world, and RemoveCollider ignores a collider that is not
    // registered, so a repeated call changes nothing.
    if (auto* p = PhysicsWorld2D::Find(this)) p->RemoveCollider(*this);
}
Collider2D::~Collider2D() {
    // Only when the object went without its hooks (the world's last rounds of destruction).
    if (record_)
        if (auto* p = PhysicsWorld2D::Find(this)) p->RemoveCollider(*this);
}

// ---- rigid bodies ----

Vec2 Rigidbody2D::velocity() const {
    if (bodyType == BodyType::Static) return {};
    // The body holds the current velocity once it has taken over the last SetVelocity. Until then,
    // or while the body is still a static one from an earlier bodyType, the stored value is
    // returned.
    if (record_ && record_->body && !velocitySet_ && record_->body->GetType() != b2_staticBody)
        return V2(record_->body->GetLinearVelocity());
    return velocity_;
}
void Rigidbody2D::SetVelocity(Vec2 v) {
    // SyncRecord passes this to the body later; of two calls before a sync, the last one wins.
    velocity_ = v;
    velocitySet_ = true;
}
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (bodyType != BodyType::Dynamic) return;
    // Calls add up until the next sync: pushes of 2 and 3 along one axis act as 5.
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
std::vector<Collider2D*> OverlapPointAll(Vec2 point, unsigned layerMask) { return Synced().PointAll(point, layerMask); }
Collider2D* OverlapPoint(Vec2 point, unsigned layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}
Vec2 gravity() { return V2(Current().b2.GetGravity()); }
void SetGravity(Vec2 g) { Current().b2.SetGravity(B2(g)); }
}  // namespace Physics2D

}  // namespace engine
