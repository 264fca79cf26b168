#pragma once
// Test help for flows that pass the unlock announcements: closes every open one, as a player
// pressing its close button would.
#include "game/shell/ServiceDialogs.h"
#include "game/shell/UIController.h"

namespace game::testing {

inline void CloseAnnouncements() {
    auto open = game::UIController::Dialog::listDialogShowing;
    for (auto& d : open)
        if (d)
            if (auto* a = d->GetComponent<game::UnlockDialog>()) a->Close();
}

}  // namespace game::testing
