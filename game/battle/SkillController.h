#pragma once
// Base of the battle skills (the mine, the freezing circle, the air strike). The skill card makes
// the skill under the pointer; while the pointer is held the skill follows it
// (OnChoosingPosition), and on release Set() decides whether it was used (true starts the card's
// cooldown). What an unused skill does with itself is the skill's own business.
#include "engine/Object.h"

namespace game {

class SkillController : public engine::Component {
public:
    virtual void OnChoosingPosition();
    virtual bool Set() { return false; }
};

}  // namespace game
