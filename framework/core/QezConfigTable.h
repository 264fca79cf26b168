#pragma once
// Configuration tables: read-only tables loaded once at start-up, each from one FlatBuffers
// file at the resource path "ConfigBytes/<tableName>".
//
//   class LanguageConfigTable : public QezConfigTable<LanguageConfigTable, LanguageConfigDefine> {
//   public:
//       static constexpr const char* kClassName = "LanguageConfigTable";
//       std::string tableName() const override { return "LanguageConfig"; }
//   protected:
//       void OnDataLoaded(std::span<const std::uint8_t> buffer) override;  // verify, read, Add()
//   };
//
// T (the table class) and V (its row record) each declare `static constexpr const char*
// kClassName`, their simple class names, used in the log lines. A table becomes the current
// instance of its class through CreateInstance() (QezGameConfigTables::InitTables uses it) or
// through the first Inst(), which makes an empty one.
//
// Every buffer is run through the FlatBuffers verifier before anything is read from it: a
// truncated or damaged file fails the load (std::out_of_range, with an error line naming the
// table) before a single row is taken.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <flatbuffers/flatbuffers.h>
#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/Task.h"

namespace framework {

// Base of every table class.
class IQezConfigTableBase {
public:
    virtual ~IQezConfigTableBase() = default;
    // Loads and reads the table's file. The base has nothing to load and completes at once.
    virtual engine::Task<void> LoadConfigTable() { return engine::Task<void>::Completed(); }
};

namespace detail {
// Comma-separated cells (every comma splits, empty parts kept; white space around a number
// allowed; parts that are not numbers are skipped).
std::optional<std::vector<float>> ParseFloatCells(std::string_view text);
std::optional<std::vector<std::int32_t>> ParseIntCells(std::string_view text);
engine::Vec2 ParseVector2Cells(std::string_view text);
// Logs the error line of a damaged table file and throws std::out_of_range.
[[noreturn]] void FailDamagedTable(const std::string& tableName, std::size_t size);
// Logs the error line of a table file that cannot be found and throws std::runtime_error.
[[noreturn]] void FailMissingTable(const std::string& tableName, const std::string& address);

// The root table of a buffer that passes `verify` (a generated Verify<Root>Buffer); a buffer
// that does not fails the load before anything is read.
template <class Root>
const Root* VerifiedRoot(const std::string& tableName, std::span<const std::uint8_t> buffer,
                         bool (*verify)(flatbuffers::Verifier&)) {
    if (buffer.empty() || buffer.size() >= FLATBUFFERS_MAX_BUFFER_SIZE) FailDamagedTable(tableName, buffer.size());
    flatbuffers::Verifier verifier(buffer.data(), buffer.size());
    if (!verify(verifier)) FailDamagedTable(tableName, buffer.size());
    return flatbuffers::GetRoot<Root>(buffer.data());
}
}  // namespace detail

template <class T, class V>
class QezConfigTable : public IQezConfigTableBase {
public:
    using Row = V;

    QezConfigTable() = default;

    // The current instance; when there is none, makes an empty one (logs "<T> Created!").
    static T* Inst() {
        if (!_inst) {
            CreateInstance();
            engine::Log::Info(fmt::format("{0} Created!", T::kClassName));
        }
        return _inst.get();
    }
    static bool IsNull() { return !_inst; }
    // A new empty instance made the current one, replacing any earlier one (rows and all).
    static std::shared_ptr<T> CreateInstance() {
        _inst = std::make_shared<T>();
        return _inst;
    }
    // Does nothing (callers that want the table use Inst()).
    void GetInstance() {}

    // The rows in the order in which they were added.
    std::vector<V> dataList;

    // The row with that id, or nullptr.
    const V* Get(std::int32_t id) const {
        auto it = dataDict.find(id);
        return it == dataDict.end() ? nullptr : &it->second;
    }

    // Reads "ConfigBytes/<tableName>" and hands its bytes to OnDataLoaded. A missing file or a
    // damaged one fails the task; "Table <name> Loaded!" is logged only on success.
    engine::Task<void> LoadConfigTable() override {
        const std::string name = tableName();
        const std::string address = "ConfigBytes/" + name;
        std::optional<std::vector<std::uint8_t>> bytes = engine::Resources::LoadBytes(address);
        if (!bytes) detail::FailMissingTable(name, address);
        OnDataLoaded(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
        engine::Log::Info(fmt::format("Table {0} Loaded!", name));
        co_return;
    }

    virtual std::string tableName() const { return "UnOverride"; }

    // (3, 4) from "3,4,5"; (0, 0) from an empty text; std::out_of_range for fewer than two numbers.
    static engine::Vec2 ParseVector2(std::string_view text) { return detail::ParseVector2Cells(text); }

    // Drops the current instance (tests simulate a fresh run with it).
    static void ResetForTests() { _inst.reset(); }

protected:
    // Reads the rows of a loaded file. The base does nothing.
    virtual void OnDataLoaded(std::span<const std::uint8_t> /*buffer*/) {}

    // Adds a row; a second row with an id already present is dropped with an error line.
    void Add(std::int32_t id, V row) {
        if (dataDict.count(id)) {
            engine::Log::Error(fmt::format("Duplicate {0} config id: {1}", V::kClassName, id));
            return;
        }
        dataList.push_back(row);
        dataDict.emplace(id, std::move(row));
    }

    // None for an empty text; otherwise the numbers among the comma-separated parts.
    static std::optional<std::vector<float>> ParseFloatArray(std::string_view text) {
        return detail::ParseFloatCells(text);
    }
    static std::optional<std::vector<std::int32_t>> ParseIntArray(std::string_view text) {
        return detail::ParseIntCells(text);
    }

    std::unordered_map<std::int32_t, V> dataDict;

private:
    static inline std::shared_ptr<T> _inst;
};

}  // namespace framework
