/*
 * Keeps the transform tree, the active state of objects and the named methods of components, and
 * passes destruction, timed calls and activation on to the World. World-space values come from
 * walking up the parent pointers, with the results remembered in the transform under bits of
 * known_. A change of active state takes two steps: UpdateActiveInHierarchy first settles the
 * flags of the subtree, then the World is told to activate or deactivate it. Messages resolve a
 * name to an interned id once and then reach components through CallMethod. The method table and
 * the call depth are process-wide and have no lock, so this code must run on one thread.
 */
#include "engine/Object.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Lets the id table be searched with a string_view without building a std::string. The standard
// guarantees that both types hash equal text alike, so such a lookup reaches the same bucket.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Turns x and y about the z axis and leaves z alone: (1, 0) by 90 degrees gives (0, 1), up to
// rounding.
[[gnu::noinline]] Vec3 RotateBy(Vec3 v, float degrees) {
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// Most transforms are not rotated: they skip the sine and cosine in line.
inline Vec3 Rotate(Vec3 v, float degrees) { return degrees == 0 ? v : RotateBy(v, degrees); }
}  // namespace

// ---- Object ----

void Object::Destroy(Object* object) {
    if (!object) return;
    World::Require().MarkDestroy(object);
}

// A delay of zero or less takes the immediate path, so only positive delays are scheduled.
void Object::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0) return Destroy(object);
    World::Require().ScheduleDestroy(object, delaySeconds);
}

// ---- Transform ----

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("child index out of range");
    return children_[static_cast<size_t>(index)];
}

// Walks one path segment per level, starting at the children of this transform: "a/b" takes a
// child "a", then its child "b". Among siblings of one name the first not awaiting destruction
// wins, and there is no backtracking: if that "a" has no "b" the result is null, even when a later
// "a" has one. Inactive children are found too.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        const Transform* next = nullptr;
        for (auto* c : cur->children_) {
            if (!c->owner_->destroyPending() && c->owner_->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        start = end + 1;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    // A root has no sibling list of its own, so its index is its place in the world's list of
    // roots.
    if (!parent_) {
        auto roots = owner_->world()->RootObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == owner_) return static_cast<int>(i);
        return 0;
    }
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index is the final position, because the transform is taken out before the rest are counted.
// With children A, B, C, moving A to 1 leaves B, C and gives B, A, C; an index of 5 is clamped to
// 2 and puts A last. Roots are left where they are.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    ++detail::siblingEpoch;
}
// Relies on the clamp in SetSiblingIndex to bring the huge index down to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    // Each level applies scale, then rotation, then translation, from this transform up to the
    // root. With scale 2, rotation 90 and position (5, 0), the local point (1, 0) becomes (2, 0),
    // then (0, 2), then (5, 2). InverseTransformPoint must undo these steps in exactly the
    // opposite order.
    for (const Transform* t = this; t; t = t->parent_) {
        p = {p.x * t->localScale_.x, p.y * t->localScale_.y, p.z * t->localScale_.z};
        p = Rotate(p, t->localRotation_);
        p = p + t->localPosition_;
    }
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // The root's transform is undone first: the parent's inverse, then this one's.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = p - localPosition_;
    p = Rotate(p, -localRotation_);
    // An axis scaled to zero cannot be inverted, so it yields 0 instead of a division by zero.
    return {localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0,
            localScale_.z != 0 ? p.z / localScale_.z : 0};
}

// Needs a parent, as parent_ is followed unchecked. Though const, it stores the result and sets
// the matching bit in known_, as the other two walks do.
Vec3 Transform::WalkPosition() const {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    known_ |= kKnowPosition;
    return worldPosition_;
}
void Transform::SetPosition(Vec3 world) {
    // The cache is not set to `world`: position() answers what the walk gives for the new local
    // position, which may differ from `world` in the last bits.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}
// Multiplies the scales axis by axis and ignores rotations, so beneath a rotated, unevenly scaled
// parent it is only an approximation of the real shape.
Vec3 Transform::WalkScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = {s.x * t->localScale_.x, s.y * t->localScale_.y, s.z * t->localScale_.z};
    worldScale_ = s;
    known_ |= kKnowScale;
    return s;
}
// Adds up the angles without wrapping them: 350 under a parent at 20 gives 370, not 10.
float Transform::WalkRotation() const {
    float r = 0;
    for (const Transform* t = this; t; t = t->parent_) r += t->localRotation_;
    worldRotation_ = r;
    known_ |= kKnowRotation;
    return r;
}
// Solves for the local angle: a world angle of 90 under a parent at 30 stores 60.
void Transform::SetRotation(float worldDegrees) {
    SetLocalRotation(worldDegrees - (parent_ ? parent_->rotation() : 0.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk begins at the new parent itself, so passing this transform is refused as well. It
    // runs before anything is modified, so a throw leaves the tree as it was; a cycle would make
    // the upward walks endless.
    for (Transform* t = parent; t; t = t->parent_)
        if (t == this) throw std::invalid_argument("a transform cannot be its own ancestor");
    // Pose and active state are read while the old parent is still linked; after parent_ changes
    // they would be worked out from the new one.
    Vec3 worldPos = position();
    Vec3 worldScale = lossyScale();
    float worldRot = rotation();
    bool wasActive = owner_->activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = parent;
    WorldChanged(kKnowAll);
    if (parent_) parent_->children_.push_back(this);
    owner_->UpdateActiveInHierarchy();
    if (worldPositionStays) {
        SetPosition(worldPos);
        // Divides out the new parent's scale: a world scale of 2 under a parent scale of 4 stores
        // 0.5. A parent axis of zero stores 0, and the former scale on that axis is then lost.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0});
        SetRotation(worldRot);
    }
    bool nowActive = owner_->activeInHierarchy();
    if (wasActive || nowActive) ++detail::parentEpoch;
    // Comes last, so that whatever activation runs meets the new parent and the final pose. A move
    // between two active parents, or two inactive ones, triggers neither call.
    if (wasActive != nowActive) {
        if (nowActive) owner_->world()->ActivateTree(owner_);
        else owner_->world()->DeactivateTree(owner_);
    }
}

// ---- Component ----

// A component is condemned before it goes (its invokes cancelled); one deleted without that, as
// what a world's last clearing round leaves, cancels them here.
Component::~Component() {
    // Id 0 stands for every method here, which works because interned ids start at 1. The pointer
    // checks cover a component that was never attached to an object.
    if (!invokes_.empty() && gameObject_ && gameObject_->world_) gameObject_->world_->CancelInvokesOf(this, 0);
    for (auto& [id, fn] : methods_) RetireMethod(std::move(fn));  // one of them may be running
}

const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (drawSwitchEntry_ != detail::kNoDrawEntry) detail::DrawSwitchChanged(this);
    gameObject_->world()->FrameHooksChanged(this);
    // The switch is recorded even on an inactive object, but no enable or disable hook runs from
    // here until the object is active.
    if (destroyPending_ || !gameObject_->activeInHierarchy()) return;
    World* w = gameObject_->world();
    if (on) {
        w->AwakeIfReady(this);
        w->WakeToStart(this);
        if (awoken_ && !enabledCalled_) {
            // enabledCalled_ keeps OnEnable and OnDisable paired. It is set before the hook runs,
            // so a hook that switches its own component off again still gets the matching
            // OnDisable.
            enabledCalled_ = true;
            World::Safe("OnEnable", [this] { OnEnable(); });
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        World::Safe("OnDisable", [this] { OnDisable(); });
    }
}

namespace {
struct MethodTable {
    std::unordered_map<std::string, MethodId, StringHash, std::equal_to<>> ids;
    // The null entry takes up index 0, leaving id 0 free to mean "no such method".
    std::vector<const std::string*> names{nullptr};
};
MethodTable& Methods() {
    static MethodTable table;
    return table;
}
}  // namespace

MethodId MethodNames::Intern(std::string_view name) {
    auto& t = Methods();
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    auto id = static_cast<MethodId>(t.names.size());
    auto [it, inserted] = t.ids.emplace(std::string(name), id);
    // Points at the key inside the map. Nodes of an unordered_map do not move on a rehash and no
    // entry is erased here, so the pointer stays valid.
    t.names.push_back(&it->first);
    return id;
}
MethodId MethodNames::Find(std::string_view name) {
    auto& t = Methods();
    auto it = t.ids.find(name);
    return it == t.ids.end() ? 0 : it->second;
}
const std::string& MethodNames::Name(MethodId id) {
    static const std::string none;
    auto& t = Methods();
    return id > 0 && id < t.names.size() ? *t.names[id] : none;
}

const std::shared_ptr<const Component::Method>* Component::FindMethod(MethodId id) const {
    if (id == 0) return nullptr;
    for (auto& [m, fn] : methods_)
        if (m == id) return &fn;
    return nullptr;
}
void Component::RegisterMethod(const std::string& name, Method method) {
    MethodId id = MethodNames::Intern(name);
    auto shared = std::make_shared<const Method>(std::move(method));
    for (auto& [m, fn] : methods_)
        if (m == id) {
            // The new method is in place before the old one is let go, so a destructor of the old
            // closure that looks up this name finds the replacement.
            RetireMethod(std::exchange(fn, std::move(shared)));
            return;
        }
    methods_.emplace_back(id, std::move(shared));
}
void Component::RegisterMethod(const std::string& name, std::function<void()> method) {
    RegisterMethod(name, Method([m = std::move(method)](const std::any&) { m(); }));
}
bool Component::CallMethod(const std::string& name, const std::any& arg) {
    // Uses Find, so calling an unknown name adds nothing to the table: id 0 matches no method and
    // the result is false.
    return CallMethod(MethodNames::Find(name), arg);
}
// A method may replace itself (or another one) while it runs, and a component may even be
// deleted under a running call (a scene built at once from a method). A call therefore reads
// its method through a plain pointer, and while any call runs, a replaced or deleted method is
// retired here instead of freed; the list is emptied when the outermost call returns. A call
// that replaces nothing costs no reference count.
namespace {
// Plain values, set up before any code runs: every call reads them without a guard.
constinit int g_callDepth = 0;            // calls running
constinit bool g_methodsRetired = false;  // Retired() holds methods
// Never destroyed: components of a world that outlives static destruction still ask it.
std::vector<std::shared_ptr<const Component::Method>>& Retired() {
    static auto& retired = *new std::vector<std::shared_ptr<const Component::Method>>;
    return retired;
}
}  // namespace

void Component::RetireMethod(std::shared_ptr<const Method> method) {
    // With no call running, the parameter simply goes out of scope and drops its reference.
    if (g_callDepth == 0) return;
    Retired().push_back(std::move(method));
    g_methodsRetired = true;
}
bool Component::CallMethod(MethodId id, const std::any& arg) {
    const std::shared_ptr<const Method>* found = FindMethod(id);
    if (!found) return false;
    // Refers to the method object on the heap, not to the entry in methods_. A method that
    // registers others may make that vector reallocate, which leaves this reference valid but not
    // `found`.
    const Method& fn = **found;
    ++g_callDepth;
    World::SafeNamed([id] { return MethodNames::Name(id).c_str(); }, [&] { fn(arg); });
    if (--g_callDepth == 0 && g_methodsRetired) {
        // Moved out first: a retired closure's destructor may register or call methods.
        g_methodsRetired = false;
        auto& list = Retired();
        auto retired = std::move(list);
        list.clear();
        retired.clear();
        // Those destructors may have retired further methods through nested calls; the old buffer
        // is handed back only when the list holds nothing that would be overwritten.
        if (list.empty()) list = std::move(retired);  // keeps its room
    }
    return true;
}

void Component::Invoke(const std::string& method, float delay) {
    gameObject_->world()->ScheduleInvoke(this, MethodNames::Intern(method), delay, -1);
}
void Component::InvokeRepeating(const std::string& method, float first, float rate) {
    // A rate of zero or less becomes -1, the value Invoke passes, so such a call is scheduled just
    // like a single one.
    gameObject_->world()->ScheduleInvoke(this, MethodNames::Intern(method), first, rate > 0 ? rate : -1);
}
void Component::CancelInvoke(const std::string& method) {
    // A name never interned has no timed call to cancel.
    if (MethodId id = MethodNames::Find(method)) gameObject_->world()->CancelInvokesOf(this, id);
}
void Component::CancelInvoke() { gameObject_->world()->CancelInvokesOf(this, 0); }
bool Component::IsInvoking(const std::string& method) const {
    MethodId id = MethodNames::Find(method);
    return id != 0 && gameObject_->world()->Invoking(this, id);
}
bool Component::IsInvoking() const { return gameObject_->world()->Invoking(this, 0); }

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (destroyPending_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("routine not started: its object '" + name() + "' is inactive or destroyed");
        return {};
    }
    // The entries are weak references, so the list does not keep routines alive; finished ones are
    // swept out here, at the next start.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& w) { return w.expired(); }),
                    routines_.end());
    // Listed before its first step runs, so that a StopAllCoroutines in that step stops it too.
    auto state =
        routine.Start(ref(), [this](const std::shared_ptr<detail::RoutineState>& s) { routines_.push_back(s); });
    return RoutineHandle(state);
}

void Component::StopAllCoroutines() { gameObject_->world()->StopRoutinesOf(this); }

// ---- GameObject ----

GameObject::GameObject(World* world, std::string name) : world_(world), name_(std::move(name)), transform_(this) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent, bool active) {
    return World::Require().NewObject(name, parent, active);
}

// Walks the world's objects and returns the first match that is active in the hierarchy, so a
// deactivated object cannot be found by name.
GameObject* GameObject::Find(const std::string& name) {
    for (auto* go : World::Require().Objects())
        if (go->name_ == name && go->activeInHierarchy()) return go;
    return nullptr;
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (auto* go : World::Require().Objects())
        if (go->tag_ == tag && go->activeInHierarchy()) out.push_back(go);
    return out;
}
GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (auto* go : World::Require().Objects())
        if (go->tag_ == tag && go->activeInHierarchy()) return go;
    return nullptr;
}

// Every object's flag agrees with its parent's, so a subtree whose root did not change is left.
void GameObject::UpdateActiveInHierarchy() {
    const Transform* parent = transform_.parent_;
    // Reads the parent's stored flag, which must already be settled; that is why the recursion
    // goes from parent to children.
    const bool now = activeSelf_ && (!parent || parent->owner_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& c : components_) {
        c->objectActive_ = now;
        world_->FrameHooksChanged(c.get());
    }
    if (drawEntry_ != detail::kNoDrawEntry) detail::DrawOwnerChanged(this);
    for (auto* t : transform_.children_) t->owner_->UpdateActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool before = activeInHierarchy();
    activeSelf_ = active;
    UpdateActiveInHierarchy();
    bool after = activeInHierarchy();
    // Under an inactive parent activeSelf_ changes but the effective state does not, so the world
    // has nothing to do until the parent is activated.
    if (before == after || destroyPending_) return;
    if (after) world_->ActivateTree(this);
    else world_->DeactivateTree(this);
}

void GameObject::DontDestroyOnLoad() {
    if (transform_.parent_) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '" + name_ + "' has a parent, nothing changed");
        return;
    }
    persistent_ = true;
}
// Only the root's flag counts: children share it, and an object marked as a root loses the effect
// while it sits under an unmarked one.
bool GameObject::persistent() const {
    const Transform* t = &transform_;
    while (t->parent_) t = t->parent_;
    return t->owner_->persistent_;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer and active flag are filled in before Register, so the world receives a
    // component that already knows its object.
    raw->gameObject_ = this;
    raw->objectActive_ = activeInHierarchy_;
    ForgetLookups();
    if (components_.empty()) components_.reserve(4);  // room for a usual object's components at once
    components_.push_back(std::move(c));
    world_->Register(raw);
}

void GameObject::SendMessage(const std::string& name, const std::any& arg) {
    if (destroyPending_ || !activeInHierarchy()) return;
    MethodId id = MethodNames::Find(name);
    if (id == 0) return;  // nothing ever registered that name
    // Targets are collected first because a method may add or destroy components while the message
    // is delivered. Ones added meanwhile do not get it, and ones destroyed are skipped by the
    // second check.
    std::vector<Ref<Component>> targets;
    for (auto& c : components_)
        if (!c->destroyPending_ && c->HasMethod(id)) targets.push_back(c->ref());
    for (auto& t : targets)
        if (auto* c = t.get(); c && !c->destroyPending_) c->CallMethod(id, arg);
}

void GameObject::BroadcastMessage(const std::string& name, const std::any& arg) {
    std::vector<Ref<GameObject>> all;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        auto* g = stack.back();
        stack.pop_back();
        all.push_back(g->ref());
        auto& ch = g->transform_.children();
        // Pushed in reverse so that the first child is popped first. For a root with children A
        // (holding A1) and B the order is root, A, A1, B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    // The receivers are fixed before the first call, so reparenting during delivery does not
    // change who is asked; SendMessage still skips objects that are inactive when their turn
    // comes.
    for (auto& r : all)
        if (auto* g = r.get()) g->SendMessage(name, arg);
}

}  // namespace engine
