// The contact events of a step, delivered to the components of both sides.
#include <string>

#include "engine/Log.h"
#include "engine/Physics2DWorld.h"

namespace engine::detail {

namespace {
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

// ---- dispatch ----

namespace {
using EventKind = PhysicsWorld2D::EventKind;

void Call(Component* c, EventKind kind, bool trigger, GameObject* other) {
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
}  // namespace

bool PhysicsWorld2D::Live(const Ref<Collider2D>& ref, unsigned id) {
    const Collider2D* c = ref.get();
    return c && c->id_ == id && !c->destroyPending();
}

// Makes the collider's list of listening components anew.
void PhysicsWorld2D::FindListeners(Collider2D& c, const GameObject& go) {
    const auto& comps = go.components();
    c.listenerCount_ = 0;
    c.stayListeners_ = 0;
    c.listenersAll_ = true;
    for (size_t k = 0; k < comps.size(); ++k) {
        const std::uint8_t hooks = comps[k]->declaredHooks();
        if (comps[k]->destroyPending() || !(hooks & kHookContacts)) continue;
        if (c.listenerCount_ == Collider2D::kListeners || k > 0xFF) {
            c.listenersAll_ = false;
            break;
        }
        if (hooks & kHookContactStays) c.stayListeners_ |= static_cast<std::uint8_t>(1u << c.listenerCount_);
        c.listeners_[c.listenerCount_++] = static_cast<std::uint8_t>(k);
    }
    c.listenersVersion_ = go.componentsVersion();
    c.listenersKnown_ = true;
}

// Every component of the side's object that declares the hooks, in order, while the side's
// collider stays live. A stay goes only to the components that declare a stay hook (for the
// others it would be the empty one of Component).
void PhysicsWorld2D::Deliver(const Ref<Collider2D>& own, unsigned id, GameObject* self, GameObject* other,
                             EventKind kind, bool trigger) {
    if (!Live(own, id)) return;
    const auto& comps = self->components();
    const std::uint8_t wanted = kind == EventKind::Stay ? kHookContactStays : kHookContacts;
    // The walk over every component from `from` on, as the components stand at each step.
    const auto walk = [&](size_t from) {
        for (size_t k = from; k < comps.size(); ++k) {
            Component* c = comps[k].get();
            if (c->destroyPending() || !(c->declaredHooks() & wanted)) continue;  // a stay hook is a contact hook
            if (!Live(own, id)) return;
            Call(c, kind, trigger, other);
        }
    };
    Collider2D& collider = *own.get();
    const std::uint32_t version = self->componentsVersion();
    if (!collider.listenersKnown_ || collider.listenersVersion_ != version) FindListeners(collider, *self);
    if (!collider.listenersAll_) return walk(0);
    const unsigned calls = kind == EventKind::Stay ? collider.stayListeners_ : (1u << collider.listenerCount_) - 1;
    for (int n = 0; n < collider.listenerCount_; ++n) {
        if (!((calls >> n) & 1u)) continue;
        if (n > 0 && !Live(own, id)) return;
        const size_t k = collider.listeners_[n];
        Component* c = comps[k].get();
        if (c->destroyPending()) continue;
        Call(c, kind, trigger, other);
        // A hook that added or destroyed components here: the rest is walked as it now stands.
        if (self->componentsVersion() != version) return walk(k + 1);
    }
}

bool PhysicsWorld2D::DeafToStays(std::uint32_t slot, unsigned id) const {
    const SlotFacts& f = facts[slot];
    // A matching id: the collider is in the table, so its object exists.
    return f.id == id && f.go->componentsVersion() == f.version && (!f.live || !f.hearsStays);
}

void PhysicsWorld2D::Dispatch() {
    // The lists are not touched again before the next step: the events are fixed before the first
    // call, whatever the calls do.
    for (size_t e = 0; e < events.size(); ++e) {
        const Event ev = events[e];
        const Contact& c = ev.ended ? ended[ev.index] : contacts[ev.index];
        // Most steps' events are stays that no component answers: their sides are told from the
        // facts alone. Each side is asked just before its turn, as the other's hooks may have
        // changed its components.
        const bool stay = ev.kind == EventKind::Stay;
        const bool deafA = stay && DeafToStays(c.sa, c.ida);
        if (deafA && DeafToStays(c.sb, c.idb)) continue;
        GameObject* ga = c.ga.get();
        GameObject* gb = c.gb.get();
        if (!ga || !gb) continue;
        if (!deafA) Deliver(c.a, c.ida, ga, gb, ev.kind, c.trigger);
        if (!stay || !DeafToStays(c.sb, c.idb)) Deliver(c.b, c.idb, gb, ga, ev.kind, c.trigger);
    }
}

}  // namespace engine::detail
