#pragma once
// Scene objects, their transforms and their components.
//
// A GameObject is owned by the world; code keeps Ref<GameObject> / Ref<T> handles, never raw
// pointers that can outlive the object. Destroy() is deferred to the end of the frame; from the
// moment it is called the object gets no further hooks, messages, timed calls or routine steps.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class World;
class GameObject;

namespace detail {
// Counts Transform::SetParent calls: an answer that depends on an existing object's ancestors
// (the renderer's exclusive root of a drawable) computed under an older count may be stale.
// Objects made under a parent do not count: nothing was computed for them before. Nor does a
// move of an object that is inactive in the hierarchy before and after it (pooled instances
// taken and put back): nothing in its tree shows, and what the renderer computed for it is
// redone when an object there becomes active (detail::DrawOwnerChanged).
inline std::uint64_t parentEpoch = 1;
// Counts Transform::SetSiblingIndex calls: an answer that depends on the order of an object's
// children (the UI's draw order) computed under an older count may be stale.
inline std::uint64_t siblingEpoch = 1;
}  // namespace detail
class Component;

namespace detail {
// The renderer keeps, for every registered drawable, whether it can show and its layer
// (engine/Render.cpp). The objects it depends on call these when what it reads changes: an
// owner's activeInHierarchy(), destroyPending() or layer(), a switch component's enabled().
// Objects that no drawable depends on (kNoDrawEntry) call nothing.
constexpr std::uint32_t kNoDrawEntry = 0xFFFFFFFFu;
struct DrawLinks;  // the renderer's access to the entry links below
void DrawOwnerChanged(GameObject* owner);
void DrawSwitchChanged(Component* drawSwitch);
}  // namespace detail

namespace detail {
// Which per-frame hooks a component class declares (its own or a base's below Component), known
// when the component is added: the frame loops and the contact dispatch visit only the
// components that can answer. A hook the check cannot see (declared private, or ambiguous)
// counts as declared. kHookContactStays: OnTriggerStay or OnCollisionStay, the most frequent
// contact calls, which the dispatch makes only to the components that declare one of them.
enum HookBits : std::uint8_t {
    kHookUpdate = 1,
    kHookLateUpdate = 2,
    kHookFixedUpdate = 4,
    kHookContacts = 8,
    kHookContactStays = 16
};
template <class T>
constexpr std::uint8_t HooksOf();
}  // namespace detail

// Method names are interned once: timed calls and messages carry the id, not the text.
// Id 0 is no method.
using MethodId = std::uint32_t;
class MethodNames {
public:
    // The id of `name`, made on first use.
    static MethodId Intern(std::string_view name);
    // The id of `name` if it was ever interned, else 0 (nothing can answer it then).
    static MethodId Find(std::string_view name);
    static const std::string& Name(MethodId id);
};

// Base of everything a Ref can point at. Objects, components and their slots come from the
// engine's block pool (detail::BlockAllocate): a game that keeps making and destroying objects
// reuses their memory.
class Object {
public:
    Object() : slot_(std::allocate_shared<detail::Slot>(detail::BlockAllocator<detail::Slot>())) {}
    // Sized: a virtual destructor hands the size of the object's own class to delete.
    static void* operator new(std::size_t size) { return detail::BlockAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { detail::BlockFree(block, size); }
    virtual ~Object() { slot_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::Slot>& slot() const { return slot_; }
    // Destroy() was called (the object may still be readable until the end of the frame).
    bool destroyPending() const { return destroyPending_; }

    // Deferred destruction of a game object (with its children) or of one component.
    static void Destroy(Object* object);
    static void Destroy(Object* object, float delaySeconds);
    template <class T>
    static void Destroy(const Ref<T>& ref) {
        Destroy(static_cast<Object*>(ref.get()));
    }

protected:
    friend class World;
    friend class GameObject;
    std::shared_ptr<detail::Slot> slot_;
    bool destroyPending_ = false;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    // Reparents; with worldPositionStays the world position, scale and rotation are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path "a/b/c" of names; nullptr when none.
    Transform* Find(const std::string& nameOrPath) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* root();

    Vec3 localPosition() const { return localPosition_; }
    // A local position moves the world positions of this transform and its descendants only;
    // a local scale also their lossy scales, a local rotation also their rotations.
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        WorldChanged(kKnowPosition);
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        WorldChanged(kKnowPosition | kKnowScale);
    }
    // Rotation about the z axis in degrees (the only rotation a 2D game needs).
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) {
        localRotation_ = degrees;
        WorldChanged(kKnowPosition | kKnowRotation);
    }

    // A root answers its local values; a child its kept world value, or the walk up its
    // ancestors (out of line) when that is not known.
    Vec3 position() const {
        if (!parent_) return localPosition_;
        return (known_ & kKnowPosition) ? worldPosition_ : WalkPosition();
    }
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const {
        if (!parent_) return localScale_;
        return (known_ & kKnowScale) ? worldScale_ : WalkScale();
    }
    float rotation() const {
        if (!parent_) return 0 + localRotation_;
        return (known_ & kKnowRotation) ? worldRotation_ : WalkRotation();
    }
    void SetRotation(float worldDegrees);
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Moves on whenever the world position, scale or rotation may have changed (this transform's
    // or an ancestor's local values or parent changed): a cache of them is stale once it differs.
    std::uint32_t changeCount() const { return changes_; }

private:
    friend class GameObject;
    friend class World;
    enum : std::uint8_t { kKnowPosition = 1, kKnowScale = 2, kKnowRotation = 4, kKnowAll = 7 };
    // The world values named by `stale` (kKnow* bits) are stale from now on, here and in every
    // descendant; changeCount() moves on in all of them.
    void WorldChanged(std::uint8_t stale) {
        known_ &= static_cast<std::uint8_t>(~stale);
        ++changes_;
        for (Transform* c : children_) c->WorldChanged(stale);
    }
    // The walks up the ancestors, which keep what they find.
    Vec3 WalkPosition() const;
    Vec3 WalkScale() const;
    float WalkRotation() const;
    // What the per-frame reads of world values ask first, together: the parent, the kept world
    // values and the local values (a frame's draw reads these bytes of a transform only).
    Transform* parent_ = nullptr;
    // World position, lossy scale and rotation of a transform with a parent, each computed by
    // the walk up the ancestors when first asked (so they are the very floats the walk gives)
    // and kept until this transform or an ancestor changes a local value the walk reads, or its
    // parent (WorldChanged). The position walk reads the ancestors' local positions, scales and
    // rotations and this transform's local position; the scale walk only scales and the rotation
    // walk only rotations, of this transform and its ancestors. `known_` says which are current
    // (kKnow* bits).
    mutable std::uint8_t known_ = 0;
    std::uint32_t changes_ = 0;
    mutable Vec3 worldPosition_{};
    mutable Vec3 worldScale_{};
    mutable float worldRotation_ = 0;
    float localRotation_ = 0;
    Vec3 localPosition_{};
    Vec3 localScale_ = Vec3::one();
    std::vector<Transform*> children_;
    GameObject* owner_;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;  // in line, below GameObject
    const std::string& name() const;
    // Behaviour switch; OnEnable/OnDisable follow it while the object is active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && objectActive_ && !destroyPending_; }
    // The per-frame hooks the component's class declares (detail::HookBits).
    std::uint8_t declaredHooks() const { return hooks_; }
    template <class T>
    T* GetComponent() const;
    Ref<Component> ref() { return Ref<Component>::From(this); }

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts of the object's 2D colliders (engine/Physics2D.h), after each physics step.
    virtual void OnTriggerEnter(GameObject* /*other*/) {}
    virtual void OnTriggerStay(GameObject* /*other*/) {}
    virtual void OnTriggerExit(GameObject* /*other*/) {}
    virtual void OnCollisionEnter(GameObject* /*other*/) {}
    virtual void OnCollisionStay(GameObject* /*other*/) {}
    virtual void OnCollisionExit(GameObject* /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Named methods: reached by GameObject::SendMessage and by the timed calls below.
    using Method = std::function<void(const std::any&)>;
    void RegisterMethod(const std::string& name, Method method);
    void RegisterMethod(const std::string& name, std::function<void()> method);
    bool HasMethod(const std::string& name) const { return FindMethod(MethodNames::Find(name)) != nullptr; }
    bool HasMethod(MethodId id) const { return FindMethod(id) != nullptr; }
    // Calls a named method now; false when the component has none of that name.
    bool CallMethod(const std::string& name, const std::any& arg = {});
    bool CallMethod(MethodId id, const std::any& arg = {});

    // Timed calls by method name, in game time. A repeating call keeps a drift-free schedule
    // (due times first, first+rate, first+2*rate, ...) and runs at most once a frame.
    void Invoke(const std::string& method, float delaySeconds);
    void InvokeRepeating(const std::string& method, float firstSeconds, float rateSeconds);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;
    bool IsInvoking() const;

    // Routines owned by this component. The first step runs at once.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle) { handle.Stop(); }
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class World;
    friend struct detail::DrawLinks;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool objectActive_ = false;   // the object's activeInHierarchy(), kept by the object
    bool startParked_ = false;    // not started, and off the world's start list until woken
    std::uint8_t hooks_ = 0xFF;   // detail::HookBits of the class
    // Places in the world's component lists (World::ComponentList), kNotListed when not in one.
    static constexpr std::uint32_t kNotListed = 0xFFFFFFFFu;
    std::uint32_t listed_[4] = {kNotListed, kNotListed, kNotListed, kNotListed};
    // The first of the renderer's entries this component switches (detail::kNoDrawEntry: none);
    // the renderer links the rest.
    std::uint32_t drawSwitchEntry_ = detail::kNoDrawEntry;
    std::uint64_t startTicket_ = 0;  // order among the components waiting to start
    const std::shared_ptr<const Method>* FindMethod(MethodId id) const;
    // Keeps a replaced or dropped method alive until every running CallMethod has returned.
    static void RetireMethod(std::shared_ptr<const Method> method);
    // Few per component: a flat list. Shared, so that a method replaced while it runs can be
    // kept alive until its call returns (RetireMethod) without copying the closure.
    std::vector<std::pair<MethodId, std::shared_ptr<const Method>>> methods_;
    std::vector<std::uint32_t> invokes_;  // the world's entries of live timed calls
    std::vector<std::weak_ptr<detail::RoutineState>> routines_;
};

class GameObject : public Object {
public:
    // Makes an object in the current scene (active unless `active` is false), optionally under a
    // parent (local position zero).
    static GameObject* Create(const std::string& name = "GameObject", GameObject* parent = nullptr, bool active = true);
    // The first active object of that name in the world; nullptr when none.
    static GameObject* Find(const std::string& name);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    static GameObject* FindWithTag(const std::string& tag);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(const std::string& n) { name_ = n; }
    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& t) { tag_ = t; }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) {
        layer_ = l;
        if (drawEntry_ != detail::kNoDrawEntry) detail::DrawOwnerChanged(this);
    }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    // This object and every ancestor are active. A flag kept up to date by SetActive and by
    // every change of parent (UpdateActiveInHierarchy), so that asking costs a read.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Makes a root object survive scene loads, with its children. On a child it logs a warning
    // and changes nothing (neither the child's root nor its siblings become persistent).
    void DontDestroyOnLoad();
    bool persistent() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->hooks_ = detail::HooksOf<T>();
        AttachComponent(std::move(c));
        return raw;
    }
    // The first live component that is a T. Answers are remembered per type (a few types per
    // object) until a component is added, marked for destruction or removed.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (std::uint8_t i = 0; i < lookupCount_; ++i)
            if (lookups_[i].type == type) return static_cast<T*>(lookups_[i].found);
        T* found = nullptr;
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    break;
                }
        Lookup& slot = lookups_[lookupCount_ < kLookups ? lookupCount_++ : (lookupNext_++ % kLookups)];
        slot = {type, static_cast<void*>(found)};
        return found;
    }
    // Drops the remembered GetComponent answers (the set of live components changed).
    void ForgetLookups() const {
        lookupCount_ = 0;
        ++componentsVersion_;
    }
    // Changes whenever the set of live components changes (one is added, marked for destruction
    // or removed): a cache of what the components answer is stale once this moved on.
    std::uint32_t componentsVersion() const { return componentsVersion_; }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto t = GetComponent<T>()) return t;
        for (auto* child : transform_.children())
            if (auto t = child->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto c = t->gameObject()->template GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Delivers a named message to every component that answers it; dropped silently when none
    // does, or when the object is inactive or being destroyed.
    void SendMessage(const std::string& name, const std::any& arg = {});
    // The same for this object and every descendant.
    void BroadcastMessage(const std::string& name, const std::any& arg = {});

    Ref<GameObject> ref() { return Ref<GameObject>::From(this); }
    World* world() const { return world_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend struct detail::DrawLinks;
    GameObject(World* world, std::string name);
    // Marks the object for destruction (its flag only), telling the renderer.
    void SetDestroyPending() {
        destroyPending_ = true;
        if (drawEntry_ != detail::kNoDrawEntry) detail::DrawOwnerChanged(this);
    }
    void AttachComponent(std::unique_ptr<Component> c);
    // Recomputes activeInHierarchy() from activeSelf and the parent's flag, after either changed,
    // and hands a change on to the components and down the tree.
    void UpdateActiveInHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto* child : transform_.children())
            child->gameObject()->template CollectInChildren<T>(out, includeInactive);
    }

    // What every frame asks of every object comes first, on the cache line of destroyPending().
    bool activeInHierarchy_ = false;
    bool activeSelf_ = true;
    bool persistent_ = false;
    int layer_ = 0;
    World* world_;
    std::uint32_t worldIndex_ = 0;  // place in the world's object list
    // The first of the renderer's entries drawn for this object (detail::kNoDrawEntry: none);
    // the renderer links the rest.
    std::uint32_t drawEntry_ = detail::kNoDrawEntry;
    std::uint64_t dyingPass_ = 0;  // the World::DestroyNow pass that is destroying it
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    mutable std::uint32_t componentsVersion_ = 0;  // beside the list, which its readers read too
    std::vector<std::unique_ptr<Component>> components_;
    struct Lookup {
        const std::type_info* type;
        void* found;  // the T* answered, or nullptr
    };
    static constexpr std::uint8_t kLookups = 6;
    mutable Lookup lookups_[kLookups];
    mutable std::uint8_t lookupCount_ = 0, lookupNext_ = 0;
};

inline Transform* Component::transform() const { return gameObject_->transform(); }

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

namespace detail {
// `&T::Hook` names Component's own function exactly when no class from T up to Component
// declares the hook.
template <class T>
constexpr std::uint8_t HooksOf() {
    std::uint8_t bits = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
        bits |= kHookUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
        bits |= kHookLateUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
        bits |= kHookFixedUpdate;
    using Contact = void (Component::*)(GameObject*);
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnTriggerEnter), Contact> &&
                          std::is_same_v<decltype(&T::OnTriggerStay), Contact> &&
                          std::is_same_v<decltype(&T::OnTriggerExit), Contact> &&
                          std::is_same_v<decltype(&T::OnCollisionEnter), Contact> &&
                          std::is_same_v<decltype(&T::OnCollisionStay), Contact> &&
                          std::is_same_v<decltype(&T::OnCollisionExit), Contact>;
                  })
        bits |= kHookContacts;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnTriggerStay), Contact> &&
                          std::is_same_v<decltype(&T::OnCollisionStay), Contact>;
                  })
        bits |= kHookContactStays;
    return bits;
}
}  // namespace detail

}  // namespace engine
