#include "game/battle/SkillController.h"

#include "game/battle/TouchController.h"
#include "game/shell/Master.h"

namespace game {

void SkillController::OnChoosingPosition() {
    if (Master::IsLive(Master::Touch)) transform()->SetPosition(Master::Touch->mousePositionGameplay);
}

}  // namespace game
