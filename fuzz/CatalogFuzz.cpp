// One catalogue through the XML mapper (built once per catalogue, FUZZ_CATALOG naming its
// controller): a document that reads is written, read again and written again, and the two
// writings must be the same text.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/ProductDataController.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/UnitDataController.h"
#include "game/shell/XmlCatalog.h"

namespace {
const std::string kFile = "fuzz-input";

// The enemy ids a level catalogue may name: those of the shipped enemy catalogue.
const std::vector<std::string>& EnemyIds() {
    static const std::vector<std::string> ids = [] {
        std::ifstream in(fuzz::Assets() / "Data/Characters/EnemyData.xml", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> out;
        for (auto& e : game::EnemyDataController::ReadCatalog(text.str(), "Data/Characters/EnemyData").ListEnemiesData)
            out.push_back(e.EnemyID);
        return out;
    }();
    return ids;
}

template <class C>
auto Read(C*, std::string_view text) {
    if constexpr (std::is_same_v<C, game::LevelDataController>) return C::ReadCatalog(text, kFile, EnemyIds());
    else return C::ReadCatalog(text, kFile);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    EnemyIds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using Controller = game::FUZZ_CATALOG;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string written;
    try {
        written = Controller::WriteCatalog(Read(static_cast<Controller*>(nullptr), text));
    } catch (const game::CatalogError&) {
        return 0;
    }
    std::string again;
    try {
        again = Controller::WriteCatalog(Read(static_cast<Controller*>(nullptr), written));
    } catch (const game::CatalogError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        fuzz::Check(false, "a written catalogue reads again");
    }
    fuzz::Check(again == written, "a catalogue written, read and written again is the same text");
    return 0;
}
