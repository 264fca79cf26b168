#pragma once
// Helpers for JSON texts that come from outside (settings files, configurations): a nesting
// bound checked before parsing, and error messages that say what is wrong and where without
// quoting the text itself (settings files hold secrets).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::json_text {

// Deeper nesting than this is refused: everything that walks a parsed value (copies,
// re-serialisation, key walks) may then recurse without running out of stack.
constexpr int kMaxNesting = 64;

// A text that cannot be read; what() names the problem and the place ("line 3, column 7").
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "line L, column C" of byte `offset` (both counted from 1).
std::string Place(std::string_view text, size_t offset);

// Throws Error when arrays and objects nest deeper than `maxNesting` (strings are skipped).
void CheckNesting(std::string_view text, int maxNesting = kMaxNesting);

// The reader's message for a syntax error, with the place, minus the quoted text around it.
std::string DescribeParseError(std::string_view text, size_t byte, const std::string& readerMessage);

}  // namespace engine::json_text
