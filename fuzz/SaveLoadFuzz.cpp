// The whole load of a save file: up to three files (the file, a commit's temporary file and its
// backup) made from the input, raw or encrypted, then the start-up reads of the game (recovery,
// decryption, parsing, the player record).
//
// Input: one flag byte, then the parts cut by "\n--8<--\n". Flag bits 0..2: the file, the
// temporary file and the backup are present (each takes the next part); bit 3: the parts are
// plaintexts to encrypt, else raw file bytes.
#include <cstdint>
#include <string>

#include "framework/core/SaveFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/shell/PlayerData.h"

namespace {
constexpr std::string_view kPassword = "fuzz-password";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 1) return 0;
    using framework::SaveFile;
    const std::uint8_t flags = data[0];
    auto parts = fuzz::Parts(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 3);
    const auto file = fuzz::Scratch() / "_data";
    SaveFile::Delete(file);
    const std::filesystem::path paths[3] = {file, SaveFile::TempPath(file), SaveFile::BackupPath(file)};
    size_t next = 0;
    for (int i = 0; i < 3; ++i) {
        if (!(flags & (1u << i)) || next >= parts.size()) continue;
        std::string_view part = parts[next++];
        if (flags & 8u) {
            auto bytes = SaveFile::Encrypt(part, kPassword);
            fuzz::WriteFile(paths[i], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        } else {
            fuzz::WriteFile(paths[i], part);
        }
    }
    try {
        if (SaveFile::HasEntry(file, game::PlayerData::kSaveKey, kPassword))
            SaveFile::ReadEntry<game::PlayerData>(file, game::PlayerData::kSaveKey, kPassword);
    } catch (const framework::SaveFileError&) {}
    try {
        SaveFile::ReadPlaintext(file, kPassword);
    } catch (const framework::SaveFileError&) {}
    SaveFile::Delete(file);
    return 0;
}
