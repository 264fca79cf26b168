#include "game/shell/Models.h"

#include "game/shell/SaveRecords.h"

namespace game {

void Models::InitOnCreate() {
    RegisterSaveRecordTypes();  // before the first load: every entry of the file must travel
    playerData = LoadLocalOrCreate<PlayerData>(PlayerData::kSaveKey);
}

}  // namespace game
