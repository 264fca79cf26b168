// A configuration table buffer through the verifier and the row reader (built once per table,
// FUZZ_TABLE naming its class).
#include <cstdint>
#include <span>
#include <stdexcept>

#include "framework/core/GameConfigTable.h"
#include "framework/core/LanguageConfigTable.h"
#include "fuzz/FuzzSupport.h"

namespace {
struct Table : framework::FUZZ_TABLE {
    using framework::FUZZ_TABLE::OnDataLoaded;
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Table table;
    try {
        table.OnDataLoaded(std::span<const std::uint8_t>(data, size));
    } catch (const std::out_of_range&) {
        return 0;  // a damaged table, or a cell that is not a vector
    }
    for (const auto& row : table.dataList) fuzz::Check(table.Get(row.Id) != nullptr, "every row is found by its id");
    return 0;
}
