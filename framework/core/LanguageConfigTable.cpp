/*
 * Fills the text table from its buffer, one entry per row under the row's id, and answers lookups
 * from it. Both languages are stored, but GetLan reads only the Chinese one.
 */
#include "framework/core/LanguageConfigTable.h"

#include "schemas/LanguageConfig_generated.h"

namespace framework {
namespace {
std::string Text(const flatbuffers::String* s) { return s ? s->str() : std::string(); }
}  // namespace

std::string LanguageConfigTable::GetLan(std::int32_t lanId) const {
    // A row whose Chinese text is empty gives the empty string, not the placeholder.
    if (const LanguageConfigDefine* row = Get(lanId)) return row->Chinese;
    return "Undefine_" + std::to_string(lanId);
}

void LanguageConfigTable::OnDataLoaded(std::span<const std::uint8_t> buffer) {
    const auto* root =
        detail::VerifiedRoot<tables::LanguageConfig>(tableName(), buffer, &tables::VerifyLanguageConfigBuffer);
    const auto* rows = root->Data();
    if (!rows) return;
    for (const tables::SingleLanguageConfigData* row : *rows) {
        LanguageConfigDefine text;
        text.Id = row->ID();
        text.Chinese = Text(row->Chinese());
        text.English = Text(row->English());
        Add(text.Id, std::move(text));
    }
}

}  // namespace framework
