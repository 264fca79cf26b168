#include "game/shell/SaveRecords.h"

#include "framework/core/SaveFile.h"
#include "game/shell/PlayerData.h"

namespace game {

void RegisterSaveRecordTypes() {
    // The player profile, under "PLAYER_DATA".
    framework::RegisterSaveRecord<PlayerData>();
    // The daily advert record, under "KEY_AD_PLAYDATA". Its type belongs to the advert
    // service; registering its tag is what lets its entry travel with every other save.
    framework::SaveTypes::Register("ADPlayData");
}

}  // namespace game
