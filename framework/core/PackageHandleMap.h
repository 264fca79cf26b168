#pragma once
// The hook through which binary protocol packages reach game code: a persistent component whose
// HandlePackage forwards to OnHandlePackage. A game derives from it, overrides OnHandlePackage
// and creates its handler with CreateInstance<Derived>() before anyone asks Inst().
#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace framework {

class PackageHandleMap : public engine::Component {
public:
    // The registered handler; when there is none (never made, or destroyed) logs
    // "未具体实现PackageHandleMap!" and makes the base handler, which ignores every package.
    static PackageHandleMap* Inst();

    // A new persistent object "PackageHandleMap" with a T, registered in place of the previous one.
    template <class T>
    static T* CreateInstance() {
        static_assert(std::is_base_of_v<PackageHandleMap, T>);
        engine::GameObject* go = engine::GameObject::Create("PackageHandleMap");
        go->DontDestroyOnLoad();
        T* handler = go->AddComponent<T>();
        _inst = engine::Ref<PackageHandleMap>::From(static_cast<PackageHandleMap*>(handler));
        static_cast<PackageHandleMap*>(handler)->OnCreateInstance();
        return handler;
    }

    void HandlePackage(int protoId, const std::vector<std::uint8_t>& packageData) {
        OnHandlePackage(protoId, packageData);
    }

protected:
    virtual void OnCreateInstance() {}
    virtual void OnHandlePackage(int /*protoId*/, const std::vector<std::uint8_t>& /*packageData*/) {}

private:
    static inline engine::Ref<PackageHandleMap> _inst;
};

}  // namespace framework
