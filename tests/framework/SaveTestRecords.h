#pragma once
// Record types shaped like the game's two saved records, for the save-file tests.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/SaveFile.h"
#include "framework/services/ADPlayData.h"

namespace savetest {

struct PlayerData {
    std::optional<std::string> name;
    static constexpr std::string_view kSaveTypeName = "PlayerData";
    template <class Self, class Visit>
    static void SaveFields(Self& self, Visit&& visit) {
        visit("name", self.name);
    }
};
FERROWICK_SAVE_RECORD(PlayerData)

// The daily advert record of the advert service.
using ADPlayData = framework::ADPlayData;

// Every field kind, a nested record and a constructor default that a missing member keeps.
struct Profile {
    int level = 7;
    std::string title = "novice";
    std::optional<std::string> motto;
    std::shared_ptr<ADPlayData> ads;
    static constexpr std::string_view kSaveTypeName = "Profile";
    template <class Self, class Visit>
    static void SaveFields(Self& self, Visit&& visit) {
        visit("level", self.level);
        visit("title", self.title);
        visit("motto", self.motto);
        visit("ads", self.ads);
    }
};
FERROWICK_SAVE_RECORD(Profile)

}  // namespace savetest
