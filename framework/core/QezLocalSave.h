#pragma once
// The local save store: typed records by text key in one encrypted file, "_data", in the
// persistent data folder. Every call opens, reads and (for a save) rewrites the whole file
// through SaveFile; nothing is cached. The password is the "SavePassword" setting.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/SaveFile.h"

namespace framework {

class QezLocalSave {
public:
    static constexpr std::string_view DATA_FILE = "_data";
    // The persistent data folder joined with DATA_FILE (computed on every use).
    static std::filesystem::path PATH();

    // The record under `key`, or nullptr when there is none or the file cannot be read (logged).
    template <SaveRecordType T>
    static std::shared_ptr<T> Load(const std::string& key) {
        LogLoading(key);
        return LoadFrom<T>(key, PATH());
    }
    template <SaveRecordType T>
    static std::shared_ptr<T> Load(const std::string& key, const std::filesystem::path& filePath) {
        return LoadFrom<T>(key, filePath);
    }

    // Writes `value` (nullptr: a null value) under `key`; a failure is logged and leaves the
    // file as it was.
    template <SaveRecordType T>
    static void Save(const std::string& key, const T* value) {
        Save(key, value, PATH());
    }
    template <SaveRecordType T>
    static void Save(const std::string& key, const T* value, const std::filesystem::path& filePath) {
        LogSaving(key);
        try {
            SaveFile::WriteEntry<T>(filePath, key, value, Password());
        } catch (...) {
            LogSaveFailure();
        }
    }
    template <SaveRecordType T>
    static void Save(const std::string& key, const std::shared_ptr<T>& value) {
        Save<T>(key, value.get(), PATH());
    }
    template <SaveRecordType T>
    static void Save(const std::string& key, const std::shared_ptr<T>& value, const std::filesystem::path& filePath) {
        Save<T>(key, value.get(), filePath);
    }
    template <SaveRecordType T>
    static void Save(const std::string& key, const T& value) {
        Save<T>(key, &value, PATH());
    }
    template <SaveRecordType T>
    static void Save(const std::string& key, const T& value, const std::filesystem::path& filePath) {
        Save<T>(key, &value, filePath);
    }

    // Whether the file exists and holds `key`. A file that cannot be read throws.
    static bool HasKey(const std::string& key);
    // Rewrites the file without `key`; every failure is swallowed.
    static void Remove(const std::string& key);
    // Deletes the file (and what a stopped commit left beside it). A failure throws.
    static void DeleteData();

    // Whole raw files in the persistent data folder. `fileName` is relative and stays inside
    // the folder (no "..", no leading "/", no backslash); another name is refused.
    static std::optional<std::vector<std::uint8_t>> LoadBytesFromPersistentPath(const std::string& fileName);
    static void WriteBytesToPersistentPath(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

    // The save password setting; throws SaveFileError when it is not set.
    static std::string Password();

private:
    template <SaveRecordType T>
    static std::shared_ptr<T> LoadFrom(const std::string& key, const std::filesystem::path& path) {
        try {
            std::string password = Password();
            if (!SaveFile::HasEntry(path, key, password)) {
                LogMissingKey(key);
                return nullptr;
            }
            return SaveFile::ReadEntry<T>(path, key, password);
        } catch (...) {
            LogLoadFailure();
            return nullptr;
        }
    }
    static void LogLoading(const std::string& key);
    static void LogMissingKey(const std::string& key);
    static void LogLoadFailure();  // inside a catch block
    static void LogSaving(const std::string& key);
    static void LogSaveFailure();  // inside a catch block
};

}  // namespace framework
