#pragma once
// Preference store: typed int, float and text values by key in one file in the data folder.
// Changes are kept in memory until Save(), which writes the file atomically
// (temp file, fsync, rename), so an interrupted write leaves the previous file whole.
#include <filesystem>
#include <string>

namespace engine {

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to disk; returns false (and logs) when the write failed.
    static bool Save();

    // Reads the file of the current data folder again, dropping unsaved changes.
    static void Reload();
    static std::filesystem::path FilePath();
};

}  // namespace engine
