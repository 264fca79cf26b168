#pragma once
// 2D colliders, rigid bodies, contact hooks and queries.
//
// Every enabled collider on an active object takes part; objects moved through their Transform
// simply work (the world follows the transforms each step). After each fixed step the overlaps
// that began or ended are reported to every component of both objects: OnTriggerEnter/Exit when
// either collider is a trigger, else OnCollisionEnter/Exit. The hooks are delivered from a list
// copied first; a collider destroyed or disabled earlier in the same dispatch gets nothing more.
// Queries see the current transforms.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

inline constexpr unsigned kAllLayers = 0xFFFFFFFFu;

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset{};
    void SetTrigger(bool trigger) { isTrigger = trigger; }

    // World-space bounds (min, max) and whether a world point lies inside.
    virtual void Bounds(Vec2& min, Vec2& max) const = 0;
    virtual bool Contains(Vec2 point) const = 0;
    // Distance along a ray (unit direction) to the shape's edge, or a negative value on a miss.
    virtual float Raycast(Vec2 origin, Vec2 direction, float maxDistance) const = 0;
    Vec2 worldCentre() const;
    // Takes part in contacts and queries: enabled, on an active object, not being destroyed.
    bool live() const;
    unsigned id() const { return id_; }

    void Awake() override;
    void OnDestroy() override;

private:
    unsigned id_ = 0;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};  // world units, scaled by the object's lossy scale
    void Bounds(Vec2& min, Vec2& max) const override;
    bool Contains(Vec2 point) const override;
    float Raycast(Vec2 origin, Vec2 direction, float maxDistance) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;  // world units, scaled by the larger lossy scale
    float worldRadius() const;
    void Bounds(Vec2& min, Vec2& max) const override;
    bool Contains(Vec2 point) const override;
    float Raycast(Vec2 origin, Vec2 direction, float maxDistance) const override;
};

enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    enum class BodyType { Dynamic, Kinematic, Static };
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    float mass = 1;

    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    // Force: applied over the next step (velocity += force / mass × step); Impulse: at once.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

    void Awake() override;
    void OnDestroy() override;

private:
    friend struct PhysicsStep;
    Vec2 velocity_{};
    Vec2 pendingForce_{};
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vec2 point{};
    float distance = 0;
};

namespace LayerMask {
void Define(int layer, const std::string& name);
int NameToLayer(const std::string& name);  // -1 when unknown
std::string LayerToName(int layer);        // "" when unknown
unsigned GetMask(std::initializer_list<std::string> names);
}  // namespace LayerMask

namespace Physics2D {
// Every collider met by the ray, nearest first; a zero-length ray is a point query.
std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = INFINITY,
                                     unsigned layerMask = kAllLayers);
std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius, unsigned layerMask = kAllLayers);
std::vector<Collider2D*> OverlapPointAll(Vec2 point, unsigned layerMask = kAllLayers);
Collider2D* OverlapPoint(Vec2 point, unsigned layerMask = kAllLayers);
Vec2 gravity();
void SetGravity(Vec2 g);
}  // namespace Physics2D

}  // namespace engine
