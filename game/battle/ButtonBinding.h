#pragma once
// Binds the ui::Button of a named descendant to a member function of a component, through a
// handle so a click after the component is gone does nothing.
#include <string>

#include "engine/Ref.h"
#include "engine/ui/UI.h"
#include "game/shell/Master.h"

namespace game::battle {

template <class C>
bool BindClick(engine::GameObject* root, const std::string& name, C* self, void (C::*fn)()) {
    engine::GameObject* go = Master::GetChildByName(root, name);
    auto* button = go ? go->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) return false;
    button->AddOnClick([ref = engine::Ref<C>::From(self), fn] {
        if (C* me = ref.get()) (me->*fn)();
    });
    return true;
}

}  // namespace game::battle
