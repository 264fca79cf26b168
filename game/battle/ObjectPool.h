#pragma once
// Instances of object templates kept for reuse within one battle (the bullets of every shot, the
// critical-hit markers): an instance that is done goes back to its template's shelf, hidden,
// instead of being destroyed, and the next request for that template takes it from there, reset
// to the state a new instance would have.
//
// The rule a caller must know: once an instance is returned it belongs to the pool. Its routines
// have stopped and its timed return is cancelled as it is hidden, and its colliders come back
// under new ids, so nothing started in one life reaches the next; a handle kept past the return
// must not be used to act on the object (the next Take may hand it out again).
//
//   engine::GameObject* b = pool.Take(prefab, gameplayRoot);  // as prefab.AddChild(gameplayRoot)
//   battle::ObjectPool::ReturnAfter(b, 0.4f);                  // as Object::Destroy(b, 0.4f)
//   battle::ObjectPool::ReturnOrDestroy(b);                    // as Object::Destroy(b)
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Render.h"

namespace game {
struct Prefab;
}

namespace game::battle {

// A game component whose fields a pooled instance must get back: Remember runs once on the new
// instance (the template's values), Rearm each time the instance is handed out again.
class Reusable {
public:
    virtual void Remember() = 0;
    virtual void Rearm() = 0;

protected:
    ~Reusable() = default;
};

// The template's values of a component's fields, kept by Remember and written back by Rearm. The
// fields are passed as a std::tie in the same order each time:
//     auto Tuned() { return std::tie(damage, speed); }
//     KeptValues<float, float> template_;   // Remember: template_.Keep(Tuned());
//                                           // Rearm:    template_.Restore(Tuned());
template <class... T>
class KeptValues {
public:
    void Keep(std::tuple<T&...> fields) { values_ = fields; }
    void Restore(std::tuple<T&...> fields) const { fields = values_; }

private:
    std::tuple<T...> values_{};
};

class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() = default;

    // Where returned instances wait (hidden); the gameplay root. Without one they wait where
    // they are.
    void SetHolder(engine::GameObject* holder) { holder_ = engine::Ref<engine::GameObject>::From(holder); }

    // An instance of `prefab` as `prefab.AddChild(parent)` makes it (local position zero, the
    // parent's layer, the last child): a returned one reset to the template's state, or a new
    // one. nullptr for an empty Prefab.
    engine::GameObject* Take(const Prefab& prefab, engine::GameObject* parent);

    // Gives a pooled instance back to its shelf; for a part of a pooled instance, hides the part
    // (the instance shows it again when it is next handed out); anything else is destroyed.
    static void ReturnOrDestroy(engine::GameObject* go);
    // The same after `seconds` of game time, unless the instance has been returned before.
    static void ReturnAfter(engine::GameObject* go, float seconds);
    // `go` is a pooled instance or a part of one.
    static bool IsPooled(const engine::GameObject* go);

    // Drops the shelves (the instances waiting there are destroyed).
    void Clear();
    // Instances waiting on the shelf of a template path.
    size_t waiting(const std::string& path) const;

    struct Shelf {
        std::vector<engine::Ref<engine::GameObject>> free;
        engine::Ref<engine::GameObject> holder;
    };

private:
    std::map<std::string, std::shared_ptr<Shelf>, std::less<>> shelves_;
    engine::Ref<engine::GameObject> holder_;
};

// An instance from the running battle's pool; with no battle running, a plain new instance.
engine::GameObject* TakeFromBattlePool(const Prefab& prefab, engine::GameObject* parent);

// On the root of every pooled instance: what the instance looked like when it was new, and its
// shelf. The pool adds it; nothing else should.
class PooledObject : public engine::Component {
public:
    void Awake() override;

private:
    friend class ObjectPool;
    struct Node {
        engine::Ref<engine::GameObject> go;
        bool active;
        engine::Vec3 position, scale;
        float rotation;
        int layer;
    };
    struct Part {
        engine::Ref<engine::Component> component;
        bool enabled;
        // Sprite renderers: what the template showed.
        engine::SpriteId sprite;
        engine::Color color;
        bool flipX, flipY;
        int sortingOrder;
        float animatorSpeed;  // animators
    };
    void Snapshot();
    void Reset();
    void Return();
    std::weak_ptr<ObjectPool::Shelf> shelf_;
    std::vector<Node> nodes_;  // depth first, the root first
    std::vector<Part> parts_;  // components in the same order
    bool waiting_ = false;
};

}  // namespace game::battle
