#include "engine/Physics2D.h"

#include <array>
#include <stdexcept>

#include "engine/Log.h"

namespace engine {

namespace detail {
struct PhysicsWorld2D {};
struct BodyRecord {};
}  // namespace detail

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
Vec2 g_gravity{0, -9.81f};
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

Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }
bool Collider2D::OverlapPoint(Vec2) const { return false; }
void Collider2D::OnEnable() {}
void Collider2D::OnDisable() {}

void BoxCollider2D::BuildShape(Vec2, void*) const {}
bool BoxCollider2D::ShapeChanged(Vec2) const { return false; }
void BoxCollider2D::RememberShape(Vec2) {}
void CircleCollider2D::BuildShape(Vec2, void*) const {}
bool CircleCollider2D::ShapeChanged(Vec2) const { return false; }
void CircleCollider2D::RememberShape(Vec2) {}

Vec2 Rigidbody2D::velocity() const { return velocity_; }
void Rigidbody2D::SetVelocity(Vec2 v) { velocity_ = v; }
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (mode == ForceMode2D::Force) pendingForce_ += force;
    else pendingImpulse_ += force;
}
void Rigidbody2D::OnEnable() {}
void Rigidbody2D::OnDisable() {}

namespace Physics2D {
std::vector<RaycastHit2D> RaycastAll(Vec2, Vec2, float, unsigned) { return {}; }
std::vector<Collider2D*> OverlapCircleAll(Vec2, float, unsigned) { return {}; }
std::vector<Collider2D*> OverlapPointAll(Vec2, unsigned) { return {}; }
Collider2D* OverlapPoint(Vec2, unsigned) { return nullptr; }
Vec2 gravity() { return g_gravity; }
void SetGravity(Vec2 g) { g_gravity = g; }
}  // namespace Physics2D

}  // namespace engine
