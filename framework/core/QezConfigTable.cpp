/*
 * Turns comma-separated text cells into numbers and reports table files that cannot be loaded. The
 * list parsers share one splitting loop, which passes each part to a strict number parser and
 * keeps what it accepts. The vector parser builds on the same loop but insists on two numbers.
 * Both failure functions log their message before throwing it, so the log has the line even if a
 * caller swallows the exception.
 */
#include "framework/core/QezConfigTable.h"

#include <charconv>
#include <system_error>
#include <type_traits>

namespace framework::detail {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Decimal numbers only: an optional sign, then a digit or a decimal point (no "inf", "nan" or
// hexadecimal forms). The whole part must be the number.
template <class N>
bool ParseNumber(std::string_view part, N& out) {
    part = Trim(part);
    // std::from_chars accepts a leading minus but no plus, so "+5" would fail without this.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    std::string_view digits = part;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty() || !((digits.front() >= '0' && digits.front() <= '9') || digits.front() == '.')) return false;
    const char* end = part.data() + part.size();
    std::from_chars_result r{};
    if constexpr (std::is_floating_point_v<N>) r = std::from_chars(part.data(), end, out, std::chars_format::general);
    else r = std::from_chars(part.data(), end, out, 10);
    // Requiring the end of the part rejects leftovers such as "12abc", or "1.5" read as an
    // integer. The error code rejects values out of range, such as "3000000000" for int32.
    return r.ec == std::errc() && r.ptr == end;
}

template <class N>
std::optional<std::vector<N>> ParseCells(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::vector<N> out;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        std::string_view part =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        N value{};
        // Skipped parts leave no gap: "1,,x,4" gives {1, 4}, so an index in the result is not a
        // column number. Text without any number gives an empty vector, not nullopt.
        if (ParseNumber(part, value)) out.push_back(value);
        if (comma == std::string_view::npos) break;
        // After a trailing comma, start equals the text's length, which substr still allows; the
        // last part is then empty and skipped.
        start = comma + 1;
    }
    return out;
}

}  // namespace

std::optional<std::vector<float>> ParseFloatCells(std::string_view text) { return ParseCells<float>(text); }
std::optional<std::vector<std::int32_t>> ParseIntCells(std::string_view text) { return ParseCells<std::int32_t>(text); }

engine::Vec2 ParseVector2Cells(std::string_view text) {
    if (text.empty()) return {0, 0};
    // ParseCells returns nullopt only for empty text, which has been handled above, so the
    // dereference always has a value.
    std::vector<float> numbers = *ParseCells<float>(text);
    if (numbers.size() < 2)
        throw std::out_of_range(fmt::format("ParseVector2: two numbers needed, {0} found", numbers.size()));
    return {numbers[0], numbers[1]};
}

void FailDamagedTable(const std::string& tableName, std::size_t size) {
    std::string message =
        fmt::format("Table {0}: ConfigBytes/{0} is damaged ({1} bytes fail the FlatBuffers verifier)", tableName, size);
    engine::Log::Error(message);
    throw std::out_of_range(message);
}

void FailMissingTable(const std::string& tableName, const std::string& address) {
    std::string message = fmt::format("Table {0}: no asset at {1}", tableName, address);
    engine::Log::Error(message);
    throw std::runtime_error(message);
}

}  // namespace framework::detail
