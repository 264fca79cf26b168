#pragma once
// The player-profile service: holds the PlayerData record, loaded from the save file when the
// service is created (or a fresh one when it is missing or cannot be read).
#include <memory>
#include <string>

#include "framework/core/QezLocalSave.h"
#include "framework/core/QezSingleton.h"
#include "game/shell/PlayerData.h"

namespace game {

class Models : public framework::QezSingleton<Models> {
public:
    static constexpr const char* kClassName = "Models";

    std::shared_ptr<PlayerData> playerData;

    // The record saved under `key`, or a new one made by its default constructor.
    template <class T>
    std::shared_ptr<T> LoadLocalOrCreate(const std::string& key) {
        if (auto t = framework::QezLocalSave::Load<T>(key)) return t;
        return std::make_shared<T>();
    }

protected:
    void InitOnCreate() override;
};

}  // namespace game
