#pragma once
// The text of a save file's plaintext: a lenient reader (any whitespace between tokens, strings
// quoted with '"' or the curly quotes U+201C/U+201D, unknown members skipped) that keeps the span
// of every value, and the writer's pieces (TABs and " : ", see AppendMember), with the reading and
// writing of record types by their fields.
#include <charconv>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace framework {

// Every failure of the save file (I/O, decryption, layout, types) is one of these.
class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
concept SaveRecordType = requires {
    { T::kSaveTypeName } -> std::convertible_to<std::string_view>;
};

// ---- the text layer ----

namespace savetext {

// A parsed value with the span [begin, end) it occupies in the source text.
struct Node {
    enum class Kind { Object, Array, String, Null, Token };
    Kind kind = Kind::Null;
    std::string text;                                   // String: decoded; Token: as written
    std::vector<std::pair<std::string, Node>> members;  // Object, in text order
    std::vector<Node> items;                            // Array
    size_t begin = 0, end = 0;
    // Out of line: `members` holds Nodes, and some compilers check the pair's element type
    // while this class is still incomplete when the constructor is implicit.
    Node();
};

// Parses a whole plaintext; the root must be an object. Throws SaveFileError.
Node Parse(std::string_view text);

void AppendQuoted(std::string& out, std::string_view s);
// ",", LF, `depth` TABs, the quoted name and " : " (no comma before the first member).
void AppendMember(std::string& out, bool first, int depth, std::string_view name);
// LF, `depth` TABs and "}": the end of an object whose opening line stands at `depth`.
void AppendClose(std::string& out, int depth);

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
void WriteValue(std::string& out, const T& value, int depth);

template <SaveRecordType R>
void WriteRecord(std::string& out, const R& record, int depth) {
    out += '{';
    bool first = true;
    R::SaveFields(record, [&](std::string_view name, const auto& field) {
        AppendMember(out, first, depth + 1, name);
        first = false;
        WriteValue(out, field, depth + 1);
    });
    AppendClose(out, depth);
}

template <class T>
void WriteValue(std::string& out, const T& value, int depth) {
    if constexpr (std::is_same_v<T, int>) {
        char buf[16];
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        out.append(buf, r.ptr);
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendQuoted(out, value);
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        if (value) AppendQuoted(out, *value);
        else out += "null";
    } else if constexpr (IsSharedPtr<T>::value) {
        if (value) WriteRecord(out, *value, depth);
        else out += "null";
    } else {
        static_assert(SaveRecordType<T>, "unsupported save field type");
        WriteRecord(out, value, depth);
    }
}

[[noreturn]] void TypeMismatch(std::string_view member, std::string_view expected);
int ReadInt(const Node& node, std::string_view member);

template <class T>
void ReadValue(const Node& node, T& field, std::string_view member);

template <SaveRecordType R>
void ReadRecord(const Node& node, R& record) {
    for (const auto& member : node.members) {
        const std::string& name = member.first;  // named, not bound: a lambda captures it below
        const Node& value = member.second;
        R::SaveFields(record, [&](std::string_view fieldName, auto& field) {
            if (fieldName == name) ReadValue(value, field, fieldName);
        });
    }
}

template <class T>
void ReadValue(const Node& node, T& field, std::string_view member) {
    using K = Node::Kind;
    if constexpr (std::is_same_v<T, int>) {
        field = ReadInt(node, member);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (node.kind == K::String) field = node.text;
        else if (node.kind == K::Null) field.clear();
        else TypeMismatch(member, "text");
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        if (node.kind == K::String) field = node.text;
        else if (node.kind == K::Null) field.reset();
        else TypeMismatch(member, "text");
    } else if constexpr (IsSharedPtr<T>::value) {
        using R = typename T::element_type;
        if (node.kind == K::Null) {
            field.reset();
        } else if (node.kind == K::Object) {
            auto r = std::make_shared<R>();
            ReadRecord(node, *r);
            field = std::move(r);
        } else {
            TypeMismatch(member, "record");
        }
    } else {
        static_assert(SaveRecordType<T>, "unsupported save field type");
        if (node.kind != K::Object) TypeMismatch(member, "record");
        field = T{};
        ReadRecord(node, field);
    }
}

}  // namespace savetext

}  // namespace framework
