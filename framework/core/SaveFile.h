#pragma once
// The encrypted save file: a keyed collection of typed records.
//
// Bytes: a 16-byte random IV, then AES-128-CBC (PKCS#7) of the whole plaintext under the key
// PBKDF2-HMAC-SHA1(password, salt = IV, 100 iterations, 16 bytes). Every write draws a new IV.
//
// Plaintext: one root object, one member per key; each member holds an entry object
// {"__type" : "<TypeName>,<module tag>", "value" : <record>}. The writer pretty-prints with TABs
// and " : " (see AppendMember); the reader is lenient (any whitespace between tokens, strings
// quoted with '"' or the curly quotes U+201C/U+201D, unknown members skipped).
//
// A record type opts in by declaring its tag and its fields in declaration order:
//
//   struct PlayerData {
//       std::optional<std::string> name;
//       static constexpr std::string_view kSaveTypeName = "PlayerData";
//       template <class Self, class Visit>
//       static void SaveFields(Self& self, Visit&& visit) { visit("name", self.name); }
//   };
//   FERROWICK_SAVE_RECORD(PlayerData)   // at namespace scope, next to the type
//
// Field types: int (32-bit), std::string, std::optional<std::string> (nullopt is null),
// std::shared_ptr<R> for a nested record R (nullptr is null).
//
// Replacing the file: the new file is written to P + ".tmp", then committed by deleting a stale
// P + ".tmp.bak", renaming P to P + ".tmp.bak", renaming the temporary file to P and deleting the
// backup. The temporary file's lock is held to the last rename. Every operation first mends a
// commit that was stopped half-way (Recover). Text that is not UTF-8 is refused before anything
// is written.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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

// The record types the program knows by tag. An old entry whose tag names no known type cannot
// be carried into a new file.
class SaveTypes {
public:
    static void Register(std::string_view typeName);
    static bool IsKnown(std::string_view typeName);
};

template <SaveRecordType T>
bool RegisterSaveRecord() {
    SaveTypes::Register(T::kSaveTypeName);
    return true;
}

#define FERROWICK_SAVE_RECORD(Type) \
    inline const bool kSaveRecordRegistered_##Type = ::framework::RegisterSaveRecord<Type>();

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
    for (const auto& [name, value] : node.members) {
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

// ---- the file ----

class SaveFile {
public:
    static constexpr std::string_view kModuleTag = "Ferrowick";
    static constexpr int kIterations = 100;
    static constexpr size_t kIvSize = 16;
    static constexpr size_t kBufferSize = 2048;
    static constexpr std::string_view kTempSuffix = ".tmp";
    static constexpr std::string_view kBackupSuffix = ".tmp.bak";

    static std::filesystem::path TempPath(const std::filesystem::path& p);
    static std::filesystem::path BackupPath(const std::filesystem::path& p);
    // "<TypeName>,<module tag>".
    static std::string TypeTag(std::string_view typeName);

    // Whether the file at `path` holds `key`; false when there is no file.
    static bool HasEntry(const std::filesystem::path& path, std::string_view key, std::string_view password);

    // The record under `key`; nullptr when the entry's value is null. Throws when there is no
    // file, no such key, the tag names another type, or the file cannot be read.
    template <SaveRecordType T>
    static std::shared_ptr<T> ReadEntry(const std::filesystem::path& path, std::string_view key,
                                        std::string_view password) {
        RegisterSaveRecord<T>();
        std::string plain = ReadPlaintext(path, password);
        savetext::Node root = savetext::Parse(plain);
        const savetext::Node& value = FindEntryValue(root, key, T::kSaveTypeName);
        if (value.kind == savetext::Node::Kind::Null) return nullptr;
        if (value.kind != savetext::Node::Kind::Object)
            throw SaveFileError("the value of entry '" + std::string(key) + "' is not a record");
        auto record = std::make_shared<T>();
        savetext::ReadRecord(value, *record);
        return record;
    }

    // Replaces the file by one holding this entry first, then every other old entry.
    template <SaveRecordType T>
    static void WriteEntry(const std::filesystem::path& path, std::string_view key, const T* value,
                           std::string_view password) {
        RegisterSaveRecord<T>();
        NewEntry entry;
        CheckKey(key);
        entry.key = key;
        entry.typeName = T::kSaveTypeName;
        if (value) savetext::WriteRecord(entry.valueText, *value, 2);
        else entry.valueText = "null";
        Rewrite(path, password, &entry, key);
    }

    // Replaces the file by one without `key`; nothing when there is no file.
    static void RemoveEntry(const std::filesystem::path& path, std::string_view key, std::string_view password);

    // Deletes the file, and any backup or temporary file a stopped commit left beside it.
    static void Delete(const std::filesystem::path& path);

    // Mends a commit that was stopped between its two renames: the file is missing and the
    // backup holds the previous one. A complete temporary file (it decrypts and parses) is the
    // newer state and becomes the file; otherwise the backup is put back. A backup left beside
    // an existing file (stopped after the second rename) is deleted when that file decrypts and
    // parses; otherwise the backup replaces it. Returns true when it changed anything.
    static bool Recover(const std::filesystem::path& path, std::string_view password);

    // Whether the file at `path` decrypts and parses.
    static bool Readable(const std::filesystem::path& path, std::string_view password);

    // Decrypted content of the file (after Recover).
    static std::string ReadPlaintext(const std::filesystem::path& path, std::string_view password);

    // The cipher layer.
    static std::vector<std::uint8_t> Encrypt(std::string_view plaintext, std::string_view password);
    static std::string Decrypt(std::span<const std::uint8_t> bytes, std::string_view password);
    static std::vector<std::uint8_t> DeriveKey(std::string_view password, std::span<const std::uint8_t> salt,
                                               int iterations, size_t length);

    // Points of the commit, reported to the observer after each has happened. An observer that
    // throws stops the commit there, as a crash would (used by tests).
    enum class CommitStep { TempWritten, StaleBackupDeleted, FileMovedToBackup, TempMovedToFile, BackupDeleted };
    using CommitObserver = std::function<void(CommitStep)>;
    static void SetCommitObserver(CommitObserver observer);

private:
    struct NewEntry {
        std::string key;
        std::string typeName;
        std::string valueText;  // rendered at depth 2
    };
    // Recover, for a caller that holds the temporary file's lock.
    static bool RecoverLocked(const std::filesystem::path& path, std::string_view password);
    // Throws SaveFileError when the key cannot be written (not UTF-8).
    static void CheckKey(std::string_view key);
    static const savetext::Node& FindEntryValue(const savetext::Node& root, std::string_view key,
                                                std::string_view typeName);
    static void Rewrite(const std::filesystem::path& path, std::string_view password, const NewEntry* entry,
                        std::string_view skipKey);
};

}  // namespace framework
