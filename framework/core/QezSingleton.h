#pragma once
// QezSingleton<T>: base of the framework's persistent services.
//
//   class QezEventManager : public framework::QezSingleton<QezEventManager> {
//   public:
//       static constexpr const char* kClassName = "QezEventManager";
//   protected:
//       void InitOnCreate() override { ... }   // runs once, before the first Inst() returns
//   };
//
// T derives from QezSingleton<T> with itself as T and must declare
// `static constexpr const char* kClassName`: its simple class name (no namespace). The service's
// object is named with it.
//
// At most one component of T is the registered instance. It lives on an object of its own that
// survives scene loads. It is created by the first Inst(), or adopted when a component of T is
// created (added, or placed in a scene) while no live instance is registered. A component created
// while a live instance exists is left alone: unregistered, not renamed, not made persistent, its
// InitOnCreate never runs, and it is not destroyed.
//
// Awake is taken by the base (it does the adoption) and is final: services put their set-up in
// InitOnCreate instead.
#include <concepts>
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace framework {

template <class T>
concept HasQezClassName = requires {
    { T::kClassName } -> std::convertible_to<const char*>;
};

template <class T>
class QezSingleton : public engine::Component {
public:
    // The registered instance; creates it when there is none or it was destroyed.
    static T* Inst() {
        static_assert(std::derived_from<T, QezSingleton<T>>, "T must derive from QezSingleton<T>");
        static_assert(HasQezClassName<T>, "T must declare static constexpr const char* kClassName");
        if (Missing()) {
            engine::GameObject* go = engine::GameObject::Create(T::kClassName);
            go->DontDestroyOnLoad();
            T* added = go->AddComponent<T>();
            // Awake has normally registered `added` already; while a template is being instanced
            // Awake is deferred, so register it here (Awake then finds it registered).
            if (Missing()) _inst = engine::Ref<T>::From(added);
            static_cast<QezSingleton*>(_inst.get())->_QezInit();
        }
        return _inst.get();
    }

    // The registered instance without any test and without creating one. A destroyed instance
    // reads as nullptr here (never a dangling pointer); use GetInstanceRef() to tell "never
    // registered" from "registered and since destroyed" (Ref::IsDead()).
    static T* GetInstance() { return _inst.get(); }
    static engine::Ref<T> GetInstanceRef() { return _inst; }

    // Does nothing: `T::Inst()->InitInstance()` forces the creation of the service.
    void InitInstance() {}

    // Whether InitOnCreate has run on this component.
    bool inited() const { return inited_; }

protected:
    QezSingleton() = default;

    // Called once on the registered component, before the first Inst() returns.
    virtual void InitOnCreate() {}

    // Adoption; runs when the component is created in an active object.
    void Awake() final {
        if (!Missing()) return;
        _inst = engine::Ref<T>::From(static_cast<T*>(this));
        gameObject()->SetName(T::kClassName);
        gameObject()->DontDestroyOnLoad();
        _QezInit();
    }

private:
    static bool Missing() { return !_inst; }

    void _QezInit() {
        if (inited_) return;
        inited_ = true;
        InitOnCreate();
    }

    static inline engine::Ref<T> _inst;
    bool inited_ = false;
};

}  // namespace framework
