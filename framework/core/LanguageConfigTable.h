#pragma once
// The language table "LanguageConfig": the texts the game shows, by integer id, in Chinese and
// English. The game shows the Chinese text.
#include <cstdint>
#include <string>

#include "framework/core/QezConfigTable.h"

namespace framework {

struct LanguageConfigDefine {
    static constexpr const char* kClassName = "LanguageConfigDefine";
    std::int32_t Id = 0;
    std::string Chinese;
    std::string English;
};

class LanguageConfigTable : public QezConfigTable<LanguageConfigTable, LanguageConfigDefine> {
public:
    static constexpr const char* kClassName = "LanguageConfigTable";

    std::string tableName() const override { return "LanguageConfig"; }

    // The Chinese text of that row, or "Undefine_<id>" when there is none.
    std::string GetLan(std::int32_t lanId) const;

protected:
    void OnDataLoaded(std::span<const std::uint8_t> buffer) override;
};

}  // namespace framework
