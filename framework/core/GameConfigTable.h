#pragma once
// The game configuration table "GameConfig": the advertising and analytics identifiers. Its rows
// are not kept by id; the last row of the file becomes the one configuration record.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/QezConfigTable.h"

namespace framework {

struct GameConfigDefine {
    static constexpr const char* kClassName = "GameConfigDefine";
    std::int32_t Id = 0;
    std::string talkingDataId;
    std::string uadsiosId;
    std::string uadsAndroidId;
    bool uadsTestMode = false;
    std::string admobiOSAdUnit;
    std::string admobAndroidAdUnit;
    std::string topOnAppKey;
    std::string toponAndroidAppId;
    std::string toponAndroidRewardVideoId;
    std::string toponiOSAppId;
    std::string toponiOSRewardVideoId;
};

class GameConfigTable : public QezConfigTable<GameConfigTable, GameConfigDefine> {
public:
    static constexpr const char* kClassName = "GameConfigTable";

    std::string tableName() const override { return "GameConfig"; }

    // The configuration record (the last row read so far); nullptr until a row has been read.
    static const GameConfigDefine* gameConfig() { return gameConfig_ ? &*gameConfig_ : nullptr; }

    // Drops the current instance and the configuration record.
    static void ResetForTests() {
        QezConfigTable::ResetForTests();
        gameConfig_.reset();
    }

protected:
    void OnDataLoaded(std::span<const std::uint8_t> buffer) override;

private:
    static inline std::optional<GameConfigDefine> gameConfig_;
};

}  // namespace framework
