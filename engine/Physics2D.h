#pragma once
// 2D physics: colliders, rigid bodies, contacts and queries, over Box2D.
//
// The one rule a caller must know: every enabled collider takes part, whether or not its object
// has a Rigidbody2D. A collider without one follows its object's transform (move such objects
// through their transforms, every frame if you like); the engine gives it whatever Box2D needs
// to meet the others. Two overlapping colliders where either is a trigger report trigger contacts
// whatever their bodies are (unless both objects have Static bodies); two solid colliders
// collide, and report collision contacts, when one of them has a Dynamic Rigidbody2D. Only a
// Dynamic Rigidbody2D is pushed by collisions and falls under gravity.
//
// Stepping runs in the world's fixed step (Stage::FixedStep, after FixedUpdate): transforms are
// read into the bodies, Box2D steps, dynamic and kinematic bodies are written back to their
// transforms, then the contact hooks are called on every component of both objects, from a list
// made before the first call:
//   OnTriggerEnter / OnCollisionEnter   the first step two colliders touch (also when one of them
//                                       is created or enabled while inside the other)
//   OnTriggerStay  / OnCollisionStay    every further step they still touch
//   OnTriggerExit  / OnCollisionExit    the step they part; when a collider is disabled or
//                                       destroyed, only the other side is told (and no one is
//                                       told of an object that no longer exists)
// A collider that is disabled or destroyed (or whose object is), during the calls, gets no
// further calls from that list. Hooks also reach disabled components of a live object.
//
// A collider belongs to the body of its own object (never to a parent's Rigidbody2D). Colliders
// of an object and of its descendants make no contacts with each other, unless the descendant
// has a Rigidbody2D of its own.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

class b2Fixture;

namespace engine {

class Rigidbody2D;

namespace detail {
struct PhysicsWorld2D;
struct BodyRecord;
}  // namespace detail

// Every layer (bit n = layer n).
constexpr unsigned kAllLayers = 0xFFFFFFFFu;

// Layers by name: 32 layers, 0 "Default" and 5 "UI" defined from the start; the game defines
// its own. Names are shared by every world of the process.
class LayerMask {
public:
    // Names layer `layer` (0..31). Throws std::invalid_argument for a layer out of range, an
    // empty name, or a name that another layer already has.
    static void Define(int layer, const std::string& name);
    // The layer of that name, or -1.
    static int NameToLayer(const std::string& name);
    // The name of a layer, "" when it has none (or is out of range).
    static std::string LayerToName(int layer);
    // The mask of the named layers; an unknown name adds nothing (and is logged as a warning).
    static unsigned GetMask(std::initializer_list<std::string> names);
    static unsigned GetMask(const std::vector<std::string>& names);
};

// A shape of an object for contacts and queries. Shape fields may be changed at any time; the
// change takes effect at the next step or query.
class Collider2D : public Component {
public:
    bool isTrigger = false;  // reports overlaps as triggers, and never pushes or is pushed
    Vec2 offset{};           // centre in the object's local space (scaled with it)

    void SetTrigger(bool on) { isTrigger = on; }
    void SetOffset(Vec2 o) { offset = o; }

    // The Rigidbody2D on the same object, or nullptr.
    Rigidbody2D* attachedRigidbody() const;
    // Whether the world point lies inside the collider as it is now (false while disabled).
    bool OverlapPoint(Vec2 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider2D() override;

protected:
    enum class Shape { Box, Circle };
    explicit Collider2D(Shape shape) : shape_(shape) {}

private:
    friend struct detail::PhysicsWorld2D;
    Shape shape_;
    detail::BodyRecord* record_ = nullptr;
    int slot_ = -1;                 // in the physics world's collider table (-1: not in it)
    b2Fixture* fixture_ = nullptr;  // solid colliders on a body only
    unsigned id_ = 0;               // fresh on every enable (0: not in the physics world)
    // The places in gameObject()->components() of the first components whose class declares
    // the contact hooks, in order, beside id_ which the dispatch reads first (kept in place, so
    // that a collider made for a bullet allocates nothing for it). Stale once the object's
    // componentsVersion() differs from listenersVersion_ (a component was added, marked for
    // destruction or removed), or while listenersKnown_ is false. listenersAll_ false: there
    // were more than fit, and the dispatch walks every component. Bit n of stayListeners_: the
    // n-th of them declares a stay hook.
    static constexpr int kListeners = 6;
    bool listenersKnown_ = false, listenersAll_ = false;
    std::uint8_t listenerCount_ = 0, stayListeners_ = 0;
    std::uint8_t listeners_[kListeners] = {};
    std::uint32_t listenersVersion_ = 0;
};

// A box of `size` world units (before the object's scale), centred on `offset`.
class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() : Collider2D(Shape::Box) {}
    Vec2 size{1, 1};
    void SetSize(Vec2 s) { size = s; }
};

// A circle of `radius` world units (scaled by the larger of the object's x and y scale).
class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() : Collider2D(Shape::Circle) {}
    float radius = 0.5f;
    void SetRadius(float r) { radius = r; }
};

enum class ForceMode2D {
    Force,    // applied over the next physics step only (velocity change = force × step / mass)
    Impulse,  // applied at once at the next step (velocity change = impulse / mass)
};

// Makes its object a simulated body. Dynamic: moved by gravity (× gravityScale), forces and
// collisions. Kinematic: moved by its velocity only. Static: stays where its transform puts it.
// The transform may still be set by code (the body jumps there). Removing the component leaves
// the object's colliders on a body that follows the transform again.
class Rigidbody2D : public Component {
public:
    enum class BodyType { Dynamic, Kinematic, Static };

    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    float mass = 1;  // kilograms (Dynamic only); the colliders' shapes only spread it

    void SetBodyType(BodyType t) { bodyType = t; }
    void SetGravityScale(float s) { gravityScale = s; }

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    // Dynamic bodies only; ignored by kinematic and static ones.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody2D() override;

private:
    friend struct detail::PhysicsWorld2D;
    detail::BodyRecord* record_ = nullptr;
    Vec2 velocity_{};  // kept here while there is no body, and for kinematic bodies
    Vec2 pendingForce_{}, pendingImpulse_{};
    bool velocitySet_ = false;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vec2 point{};
    float distance = 0;
};

// Queries of the current world. They see the transforms as they are at the call (bodies are
// brought up to date first) and skip disabled colliders and objects being destroyed. A collider
// that a ray starts inside is hit at distance 0. Lists of equal distance (point and circle
// queries, ties of a ray) are in the order the colliders were enabled, earliest first.
namespace Physics2D {
using engine::kAllLayers;

// Every collider met by the ray, nearest first. A ray of zero length (a zero direction or a zero
// distance) is a point query: every collider containing `origin`, at distance 0.
std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = INFINITY,
                                     unsigned layerMask = kAllLayers);
// Every collider that overlaps the circle.
std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius, unsigned layerMask = kAllLayers);
// Every collider containing the point.
std::vector<Collider2D*> OverlapPointAll(Vec2 point, unsigned layerMask = kAllLayers);
// The first collider of OverlapPointAll, or nullptr.
Collider2D* OverlapPoint(Vec2 point, unsigned layerMask = kAllLayers);

// Gravity of the current world, world units per second squared; (0, -9.81) by default.
Vec2 gravity();
void SetGravity(Vec2 g);
}  // namespace Physics2D

}  // namespace engine
