/*
 * Backs the local store in two ways: keyed records go through SaveFile into one encrypted file,
 * while raw byte files are read and written beside it as they are. The Load and Save templates in
 * the header take their path, password and log lines from here. Failures surface differently:
 * HasKey, DeleteData and the byte writer let errors out, Remove stays silent, and the byte reader
 * gives nothing.
 */
#include "framework/core/QezLocalSave.h"

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/core/ErrorText.h"

namespace framework {

std::filesystem::path QezLocalSave::PATH() { return engine::Application::persistentDataPath() / DATA_FILE; }

// An absent and an empty setting are refused alike. Load and Save call this inside their try
// blocks, so there it ends as a logged failure; HasKey lets it out, even when no save file exists.
std::string QezLocalSave::Password() {
    auto password = engine::Settings::Find("SavePassword");
    if (!password || password->empty()) throw SaveFileError("the \"SavePassword\" setting is not set");
    return *password;
}

bool QezLocalSave::HasKey(const std::string& key) { return SaveFile::HasEntry(PATH(), key, Password()); }

void QezLocalSave::Remove(const std::string& key) {
    try {
        SaveFile::RemoveEntry(PATH(), key, Password());
    } catch (...) {}
}

void QezLocalSave::DeleteData() { SaveFile::Delete(PATH()); }

std::optional<std::vector<std::uint8_t>> QezLocalSave::LoadBytesFromPersistentPath(const std::string& fileName) {
    // Checked before joining, because an absolute name would replace the folder in the path join
    // instead of extending it.
    if (!engine::Resources::IsValidPath(fileName)) return std::nullopt;
    auto path = engine::Application::persistentDataPath() / fileName;
    engine::Log::Info(fmt::format("尝试加载数据: {0}", path.string()));
    try {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened gives nothing, whereas an empty file gives an empty vector.
        if (!in) return std::nullopt;
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        engine::Log::Info(fmt::format("数据加载完成: data is null: {0}", "False"));
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

void QezLocalSave::WriteBytesToPersistentPath(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    if (!engine::Resources::IsValidPath(fileName))
        throw std::invalid_argument("refused file name outside the persistent data folder: " + fileName);
    auto path = engine::Application::persistentDataPath() / fileName;
    // Parent folders are not created here: a name such as "a/b" needs "a" to exist, or the opening
    // fails and throws.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot open " + path.string() + " for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when flushed, so the stream is closed before the last test; the
    // destructor would hide that error.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
    engine::Log::Info(fmt::format("保存数据: {0}", path.string()));
}

void QezLocalSave::LogLoading(const std::string& key) {
    engine::Log::Info(fmt::format("LocalSave 加载数据: {0}, Path: {1}", key, PATH().string()));
}
void QezLocalSave::LogMissingKey(const std::string& key) {
    engine::Log::Info(fmt::format("WARNING: QezLocalSave Key 不存在: {0}", key));
}
void QezLocalSave::LogLoadFailure() {
    engine::Log::Error(fmt::format("QezLocalSave Load Exception: {0}", DescribeCurrentError()));
}
void QezLocalSave::LogSaving(const std::string& key) { engine::Log::Info(fmt::format("LocalSave 保存数据: {0}", key)); }
void QezLocalSave::LogSaveFailure() {
    engine::Log::Error(fmt::format("QezLocalSave Save Exception: {0}", DescribeCurrentError()));
}

}  // namespace framework
