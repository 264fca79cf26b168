#pragma once
// The player profile, stored in the save file under "PLAYER_DATA".
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "framework/core/QezLocalSave.h"
#include "framework/core/SaveFile.h"

namespace game {

struct PlayerData {
    static constexpr const char* kSaveKey = "PLAYER_DATA";

    // The chosen name; nothing until the name dialog has stored one.
    std::optional<std::string> name;

    // Sets the name and saves the record at once.
    void SetName(const std::string& newName) {
        name = newName;
        Save2Local();
    }
    // The player id: the device's unique identifier, read each time.
    std::string GetUID() const { return engine::Application::deviceUniqueIdentifier(); }
    bool HasData() const { return name && !name->empty(); }

    static std::shared_ptr<PlayerData> LoadOrCreate() {
        if (auto p = framework::QezLocalSave::Load<PlayerData>(kSaveKey)) return p;
        return std::make_shared<PlayerData>();
    }
    void Save2Local() const { framework::QezLocalSave::Save(kSaveKey, *this); }

    static constexpr std::string_view kSaveTypeName = "PlayerData";
    template <class Self, class Visit>
    static void SaveFields(Self& self, Visit&& visit) {
        visit("name", self.name);
    }
};
FERROWICK_SAVE_RECORD(PlayerData)

}  // namespace game
