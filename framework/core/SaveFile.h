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
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/SaveText.h"

namespace framework {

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
