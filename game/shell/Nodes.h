#pragma once
// The one builder of template objects: a named object under a parent, on a layer, at a local
// position.
#include <string>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace game {

// A new object `name` under `parent` (a root without one) on `layer` at the local position
// `local`, active or not.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent, int layer, engine::Vec3 local = {},
                         bool active = true);

}  // namespace game
