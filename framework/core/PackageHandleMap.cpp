/*
 * Hands out the registered handler, first building a base-class one when the reference is empty.
 */
#include "framework/core/PackageHandleMap.h"

#include "engine/Log.h"

namespace framework {

PackageHandleMap* PackageHandleMap::Inst() {
    if (!_inst) {
        engine::Log::Error("未具体实现PackageHandleMap!");
        CreateInstance<PackageHandleMap>();
    }
    return _inst.get();
}

}  // namespace framework
