/*
 * Decodes the table buffer into a single static record shared by the whole class. Each row is
 * built as a fresh record and replaces the one before it, so nothing of an earlier row survives.
 */
#include "framework/core/GameConfigTable.h"

#include "schemas/GameConfig_generated.h"

namespace framework {
namespace {
// An absent string field arrives as null and becomes empty text.
std::string Text(const flatbuffers::String* s) { return s ? s->str() : std::string(); }
}  // namespace

void GameConfigTable::OnDataLoaded(std::span<const std::uint8_t> buffer) {
    const auto* root = detail::VerifiedRoot<tables::GameConfig>(tableName(), buffer, &tables::VerifyGameConfigBuffer);
    const auto* rows = root->Data();
    // Without a row vector the earlier record stays in place.
    if (!rows) return;
    for (const tables::SingleGameConfigData* row : *rows) {
        GameConfigDefine config;
        config.Id = row->ID();
        config.talkingDataId = Text(row->TalkingDataId());
        config.uadsiosId = Text(row->UADiOSId());
        config.uadsAndroidId = Text(row->UADAndroidId());
        // Only exactly 1 turns test mode on; 2 counts as off.
        config.uadsTestMode = row->UnityADSTestMode() == 1;
        config.admobiOSAdUnit = Text(row->AdmobiOSAdUnitId());
        config.admobAndroidAdUnit = Text(row->AdmobAndroidAdUnitId());
        config.topOnAppKey = Text(row->ToponAppKey());
        config.toponAndroidAppId = Text(row->ToponAndroidAppId());
        config.toponAndroidRewardVideoId = Text(row->ToponAndroidRewardVideoId());
        config.toponiOSAppId = Text(row->ToponiOSAppId());
        config.toponiOSRewardVideoId = Text(row->ToponiosRewardVideoId());
        gameConfig_ = std::move(config);
    }
}

}  // namespace framework
