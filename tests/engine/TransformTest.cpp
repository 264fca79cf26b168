#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/testing/Harness.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::testing::TestWorld;

namespace {

// The world values of `t` as the walk up its ancestors gives them now, from the local values
// alone (nothing kept).
struct WorldValues {
    Vec3 position, scale;
    float rotation;
};
WorldValues Walk(const Transform* t) {
    WorldValues w{t->localPosition(), t->localScale(), 0 + t->localRotation()};
    for (const Transform* p = t->parent(); p; p = p->parent()) {
        const Vec3 s = p->localScale();
        w.position = {w.position.x * s.x, w.position.y * s.y, w.position.z * s.z};
        if (const float deg = p->localRotation(); deg != 0) {
            constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
            const float r = deg * kDegToRad;
            const float c = std::cos(r), sn = std::sin(r);
            w.position = {w.position.x * c - w.position.y * sn, w.position.x * sn + w.position.y * c, w.position.z};
        }
        w.position = w.position + p->localPosition();
        w.scale = {w.scale.x * s.x, w.scale.y * s.y, w.scale.z * s.z};
        w.rotation += p->localRotation();
    }
    return w;
}

}  // namespace

// A transform keeps its world position, lossy scale and rotation, and a change of a local value
// makes only some of them stale (a moved ancestor leaves scales and rotations as they were). For
// each kind of local change at each level of a three-level tree, with every world value of every
// level read (and kept) before it, each value read after it must be the one the walk gives now,
// bit for bit: a value a change makes stale but that is kept shows here.
TEST(TransformTest, EachLocalChangeRenewsExactlyTheWorldValuesItMoves) {
    TestWorld tw;
    struct Change {
        const char* what;
        std::function<void(Transform*)> apply;
    };
    const Change changes[] = {
        {"moved",
         [](Transform* t) {
             t->SetLocalPosition({3.25f, -1.5f, 0.5f});
         }},
        {"placed in the world",
         [](Transform* t) {
             t->SetPosition({-6.1f, 2.3f, 0});
         }},
        {"translated",
         [](Transform* t) {
             t->Translate({0.3f, 0.7f, 0});
         }},
        {"scaled",
         [](Transform* t) {
             t->SetLocalScale({1.5f, 0.75f, 2});
         }},
        {"turned", [](Transform* t) { t->SetLocalRotation(33); }},
        {"turned in the world", [](Transform* t) { t->SetRotation(-71); }},
        {"turned back to 0", [](Transform* t) { t->SetLocalRotation(0); }},
    };
    for (int level = 0; level < 3; ++level) {
        for (const Change& c : changes) {
            auto* root = GameObject::Create("root");
            auto* mid = GameObject::Create("mid", root);
            auto* leaf = GameObject::Create("leaf", mid);
            root->transform()->SetLocalPosition({10, 5, 0});
            root->transform()->SetLocalScale({2, 3, 1});
            root->transform()->SetLocalRotation(15);
            mid->transform()->SetLocalPosition({1.1f, -2.2f, 0});
            mid->transform()->SetLocalScale({0.5f, 0.5f, 1});
            mid->transform()->SetLocalRotation(-40);
            leaf->transform()->SetLocalPosition({0.7f, 0.9f, 0});
            leaf->transform()->SetLocalScale({4, 1.25f, 1});
            Transform* tree[] = {root->transform(), mid->transform(), leaf->transform()};
            for (Transform* t : tree) {  // kept before the change
                (void)t->position();
                (void)t->lossyScale();
                (void)t->rotation();
            }
            c.apply(tree[level]);
            for (int k = 0; k < 3; ++k) {
                const std::string what =
                    std::string(c.what) + " at level " + std::to_string(level) + ", read at " + std::to_string(k);
                const WorldValues w = Walk(tree[k]);
                const Vec3 p = tree[k]->position(), s = tree[k]->lossyScale();
                // Bit for bit: the kept values are the walk's own floats.
                EXPECT_EQ(p, w.position) << what;
                EXPECT_EQ(s, w.scale) << what;
                EXPECT_EQ(tree[k]->rotation(), w.rotation) << what;
            }
            GameObject::Destroy(root);
            tw.Step();
        }
    }
}
