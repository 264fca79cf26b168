#include "game/shell/SaveRecords.h"

#include "framework/core/SaveFile.h"
#include "framework/services/ADPlayData.h"
#include "game/shell/PlayerData.h"

namespace game {

void RegisterSaveRecordTypes() {
    // The player profile, under "PLAYER_DATA".
    framework::RegisterSaveRecord<PlayerData>();
    // The daily advert record, under "KEY_AD_PLAYDATA".
    framework::RegisterSaveRecord<framework::ADPlayData>();
}

}  // namespace game
