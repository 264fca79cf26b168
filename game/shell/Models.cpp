#include "game/shell/Models.h"

namespace game {

void Models::InitOnCreate() { playerData = LoadLocalOrCreate<PlayerData>(PlayerData::kSaveKey); }

}  // namespace game
