// The save file's text: the lenient reader and the writer's pieces.
#include <algorithm>
#include <charconv>

#include "framework/core/SaveText.h"
#include "framework/core/Utf16.h"

namespace framework {

namespace savetext {

Node::Node() = default;

namespace {

// Object() and Array() recurse through Value(), so this bounds the stack a hostile or damaged text
// can use. Both share the one count: the root object is depth 1, 128 nested containers pass and
// the 129th fails.
constexpr int kMaxDepth = 128;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Length of a curly quote (U+201C or U+201D, 3 bytes in UTF-8) at s[i], else 0.
size_t CurlyQuoteAt(std::string_view s, size_t i) {
    // The length test comes first, so a sequence cut off by the end of the text is never read
    // past.
    if (i + 3 <= s.size() && s[i] == '\xE2' && s[i + 1] == '\x80' && (s[i + 2] == '\x9C' || s[i + 2] == '\x9D'))
        return 3;
    return 0;
}
// The result is both the test and the number of bytes to skip: 1 for '"', 3 for a curly quote, 0
// for anything else and at the end of the text.
size_t QuoteAt(std::string_view s, size_t i) {
    if (i < s.size() && s[i] == '"') return 1;
    return CurlyQuoteAt(s, i);
}
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A stray continuation byte or an invalid lead counts as one byte, so String() still moves
    // forward over malformed text.
    return 1;
}

// Recursive descent over a single cursor, i_: each value method starts on the first character of
// its value and leaves i_ just past the last. The parser only views the text, which must stay
// alive until Root() returns.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    Node Root() {
        SkipSpace();
        // Checked here because Value() would also accept an array, a string or a bare token as the
        // root.
        if (i_ >= s_.size() || s_[i_] != '{') Fail("the save text does not begin with '{'");
        Node root = Value(0);
        SkipSpace();
        if (i_ != s_.size()) Fail("unexpected text after the root object");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw SaveFileError("save text: " + what + " (at byte " + std::to_string(i_) + ")");
    }
    void SkipSpace() {
        while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    }

    Node Value(int depth) {
        SkipSpace();
        if (i_ >= s_.size()) Fail("the text ends where a value was expected");
        char c = s_[i_];
        if (c == '{') return Object(depth + 1);
        if (c == '[') return Array(depth + 1);
        if (QuoteAt(s_, i_)) {
            Node n;
            n.kind = Node::Kind::String;
            // The span includes both quotes, while the decoded text leaves them out.
            n.begin = i_;
            n.text = String();
            n.end = i_;
            return n;
        }
        return Token();
    }

    Node Object(int depth) {
        if (depth > kMaxDepth) Fail("objects nested too deeply");
        Node n;
        n.kind = Node::Kind::Object;
        n.begin = i_++;
        SkipSpace();
        // The empty object is handled before the loop because the loop insists on a name. For the
        // same reason a trailing comma, as in {"a":1,}, fails with "expected a member name".
        if (i_ < s_.size() && s_[i_] == '}') {
            n.end = ++i_;
            return n;
        }
        for (;;) {
            SkipSpace();
            if (!QuoteAt(s_, i_)) Fail(i_ >= s_.size() ? "the text ends inside an object" : "expected a member name");
            std::string name = String();
            SkipSpace();
            if (i_ >= s_.size() || s_[i_] != ':') Fail("expected ':' after a member name");
            ++i_;
            Node value = Value(depth);
            // Duplicate names are all kept, in text order. ReadRecord assigns them in that order,
            // so the last one decides the field.
            n.members.emplace_back(std::move(name), std::move(value));
            SkipSpace();
            if (i_ >= s_.size()) Fail("the text ends inside an object");
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == '}') {
                n.end = ++i_;
                return n;
            }
            Fail("expected ',' or '}' in an object");
        }
    }

    Node Array(int depth) {
        if (depth > kMaxDepth) Fail("arrays nested too deeply");
        Node n;
        n.kind = Node::Kind::Array;
        n.begin = i_++;
        SkipSpace();
        if (i_ < s_.size() && s_[i_] == ']') {
            n.end = ++i_;
            return n;
        }
        for (;;) {
            // After a comma another value is required: in [1,] Token() meets ']' at once and
            // fails.
            n.items.push_back(Value(depth));
            SkipSpace();
            if (i_ >= s_.size()) Fail("the text ends inside an array");
            if (s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (s_[i_] == ']') {
                n.end = ++i_;
                return n;
            }
            Fail("expected ',' or ']' in an array");
        }
    }

    // At an opening quote; returns the decoded text and leaves i_ after the closing quote.
    std::string String() {
        i_ += QuoteAt(s_, i_);
        std::string out;
        for (;;) {
            if (i_ >= s_.size()) Fail("the text ends inside a string");
            // Any quote closes the string, whichever kind opened it. A curly quote inside a value
            // therefore has to be escaped, which AppendQuoted does.
            if (size_t q = QuoteAt(s_, i_)) {
                i_ += q;
                return out;
            }
            char c = s_[i_];
            if (c == '\\') {
                ++i_;
                if (i_ >= s_.size()) Fail("the text ends inside a string");
                char e = s_[i_];
                switch (e) {
                    case 'b':
                        out += '\b';
                        ++i_;
                        continue;
                    case 'f':
                        out += '\f';
                        ++i_;
                        continue;
                    case 'n':
                        out += '\n';
                        ++i_;
                        continue;
                    case 'r':
                        out += '\r';
                        ++i_;
                        continue;
                    case 't':
                        out += '\t';
                        ++i_;
                        continue;
                    default: break;
                }
                // Any other character stands for itself (a whole UTF-8 sequence).
                size_t len = std::min(Utf8Length(static_cast<unsigned char>(e)), s_.size() - i_);
                out.append(s_.substr(i_, len));
                // The length was capped at the bytes that remain, so a sequence cut short leaves
                // i_ exactly at the end and the next pass reports the unfinished string.
                i_ += len;
                continue;
            }
            out += c;
            ++i_;
        }
    }

    // Takes everything up to a delimiter without judging it. 12abc is a valid Token here and fails
    // only if ReadInt is asked for it, so an unknown member can hold such text harmlessly.
    Node Token() {
        Node n;
        n.begin = i_;
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (IsSpace(c) || c == ',' || c == '}' || c == ']' || c == ':' || c == '{' || c == '[' || QuoteAt(s_, i_))
                break;
            ++i_;
        }
        // Nothing was consumed, so i_ stands on a delimiter such as ',' or ':'. Value() has
        // already ruled out the end of the text, which makes s_[i_] readable.
        if (i_ == n.begin) Fail(std::string("unexpected character '") + s_[i_] + "'");
        n.end = i_;
        n.text = std::string(s_.substr(n.begin, n.end - n.begin));
        // The match is exact: Null or NULL stays a Token, which text and record fields refuse.
        n.kind = n.text == "null" ? Node::Kind::Null : Node::Kind::Token;
        return n;
    }

    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace

// The nodes own their strings, but begin and end are byte offsets into this text, so they mean
// something only beside the same text.
Node Parse(std::string_view text) { return Parser(text).Root(); }

// Validation precedes the first append, so a refused value adds nothing to out, not even its
// opening quote.
void AppendQuoted(std::string& out, std::string_view s) {
    // Other readers of the file reject text that is not UTF-8: refuse it before writing.
    if (size_t bad = FindInvalidUtf8(s); bad != std::string_view::npos)
        throw SaveFileError("save text: a text value is not valid UTF-8 (byte " + std::to_string(bad) + " of " +
                            std::to_string(s.size()) + ")");
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        switch (c) {
            case '"':
            // The slash is escaped too: a/b is written as "a\/b", and the reader's rule that an
            // escaped character stands for itself restores it.
            case '/':
            case '\\':
                out += '\\';
                out += c;
                continue;
            case '\b': out += "\\b"; continue;
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\f': out += "\\f"; continue;
            case '\r': out += "\\r"; continue;
            default: break;
        }
        // Unescaped, this quote would end the string when String() reads it back.
        if (CurlyQuoteAt(s, i)) {
            out += '\\';
            out.append(s.substr(i, 3));
            // The loop's own ++i adds the third byte of the quote.
            i += 2;
            continue;
        }
        out += c;
    }
    out += '"';
}

// For depth 1 and the name year, a later member adds a comma, LF, one TAB, then "year" and the
// spaced colon. The value must be appended right after.
void AppendMember(std::string& out, bool first, int depth, std::string_view name) {
    if (!first) out += ',';
    out += '\n';
    out.append(static_cast<size_t>(depth), '\t');
    AppendQuoted(out, name);
    out += " : ";
}

void AppendClose(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<size_t>(depth), '\t');
    out += '}';
}

// The second argument completes the sentence, as in "member 'count' is not a whole number".
void TypeMismatch(std::string_view member, std::string_view expected) {
    throw SaveFileError("save text: member '" + std::string(member) + "' is not " + std::string(expected));
}

int ReadInt(const Node& node, std::string_view member) {
    // A quoted number is a String node and is refused, as is null.
    if (node.kind != Node::Kind::Token) TypeMismatch(member, "a whole number");
    int v = 0;
    const char* b = node.text.data();
    const char* e = b + node.text.size();
    auto r = std::from_chars(b, e, v);
    // Both tests are needed: 2147483648 sets an out-of-range error, while 12.5 parses as 12
    // without an error but stops at the point, short of e. A leading '-' is accepted, a leading
    // '+' is not.
    if (r.ec != std::errc() || r.ptr != e) TypeMismatch(member, "a 32-bit whole number");
    return v;
}

}  // namespace savetext

}  // namespace framework
