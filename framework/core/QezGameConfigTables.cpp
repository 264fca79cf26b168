#include "framework/core/QezGameConfigTables.h"

#include <memory>
#include <type_traits>

#include "framework/core/GameConfigTable.h"
#include "framework/core/LanguageConfigTable.h"

namespace framework {
namespace {

// The table classes, in the order in which they are declared. Each must derive directly from
// its QezConfigTable<T, V>; a class derived from a table class is not a table of its own.
template <class... Tables>
struct TableClasses {
    static_assert((std::is_base_of_v<QezConfigTable<Tables, typename Tables::Row>, Tables> && ...));
    using Factory = std::shared_ptr<IQezConfigTableBase> (*)();
    static constexpr Factory factories[] = {
        []() -> std::shared_ptr<IQezConfigTableBase> { return Tables::CreateInstance(); }...};
};
using Registry = TableClasses<GameConfigTable, LanguageConfigTable>;

}  // namespace

engine::Task<void> QezGameConfigTables::InitTables() {
    for (auto factory : Registry::factories) {
        std::shared_ptr<IQezConfigTableBase> table = factory();  // held until its load completes
        co_await table->LoadConfigTable();
    }
}

}  // namespace framework
