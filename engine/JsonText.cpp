/*
 * Works on JSON text and on a reader's messages about it, without parsing values itself: one scan
 * bounds the bracket depth, and the other helpers turn a byte offset and a raw message into a
 * readable place and cause.
 */
#include "engine/JsonText.h"

namespace engine::json_text {

std::string Place(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void CheckNesting(std::string_view text, int maxNesting) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped byte, so that an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxNesting)
                throw Error("nested deeper than " + std::to_string(maxNesting) + " levels at " + Place(text, i));
        } else if (c == '}' || c == ']') {
            // An unmatched closer leaves the depth at zero, so it cannot buy extra levels for
            // later openers.
            if (depth > 0) --depth;
        }
    }
}

std::string DescribeParseError(std::string_view text, size_t byte, const std::string& readerMessage) {
    // The reader reports "... parse error at line L, column C: <what>; last read: '<text>'; ...".
    std::string what = readerMessage;
    if (auto colon = what.find("column "); colon != std::string::npos) {
        if (auto sep = what.find(": ", colon); sep != std::string::npos) what = what.substr(sep + 2);
    } else if (auto sep = what.rfind("] "); sep != std::string::npos) {
        what = what.substr(sep + 2);
    }
    if (auto quoted = what.find("; last read: '"); quoted != std::string::npos) {
        // The 14 is the length of the marker, so the search starts inside the quoted text. With no
        // closing mark the rest of the message is dropped.
        auto end = what.find("'; ", quoted + 14);
        what.erase(quoted, end == std::string::npos ? std::string::npos : end + 1 - quoted);
    }
    // The reader stands after the token it could not take; point at its last character.
    size_t at = byte > 0 ? byte - 1 : 0;
    return "syntax error at " + Place(text, at) + ": " + what;
}

}  // namespace engine::json_text
