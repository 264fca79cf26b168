/*
 * Builds a scene object in one call, setting the position after the parent is known, so it counts
 * relative to that parent.
 */
#include "game/shell/Nodes.h"

#include "engine/Object.h"

namespace game {

engine::GameObject* Node(const std::string& name, engine::GameObject* parent, int layer, engine::Vec3 local,
                         bool active) {
    engine::GameObject* go = engine::GameObject::Create(name, parent, active);
    go->SetLayer(layer);
    go->transform()->SetLocalPosition(local);
    return go;
}

}  // namespace game
