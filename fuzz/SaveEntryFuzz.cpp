// The save file's entry reader: a plaintext is encrypted into a save file, then every entry is
// looked up and read as each record type; a record that reads is written and read back, and
// must come back the same.
#include <cstdint>
#include <string>

#include "framework/core/SaveFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/shell/PlayerData.h"
#include "tests/framework/SaveTestRecords.h"

namespace {
constexpr std::string_view kPassword = "fuzz-password";

// The ads are compared by content, not by pointer: two absent ones are equal, and one absent
// against one present is a difference.
bool Same(const savetest::Profile& a, const savetest::Profile& b) {
    auto sameAds = [](const auto& x, const auto& y) {
        if (!x || !y) return !x && !y;
        return x->year == y->year && x->month == y->month && x->day == y->day && x->count == y->count;
    };
    return a.level == b.level && a.title == b.title && a.motto == b.motto && sameAds(a.ads, b.ads);
}

template <class R>
std::shared_ptr<R> TryRead(const std::filesystem::path& file, std::string_view key) {
    // HasEntry stands inside the try as well, so a SaveFileError from either call ends like a
    // missing entry, with null.
    try {
        if (!framework::SaveFile::HasEntry(file, key, kPassword)) return nullptr;
        return framework::SaveFile::ReadEntry<R>(file, key, kPassword);
    } catch (const framework::SaveFileError&) {
        return nullptr;
    }
}

void RoundTrip(const savetest::Profile& record) {
    // WriteRecord appends only the value, so the text around it supplies an object with the single
    // member "k", which Parse needs to read it back.
    std::string text = "{\n\t\"k\" : ";
    try {
        framework::savetext::WriteRecord(text, record, 1);
    } catch (const framework::SaveFileError&) {
        // Only the writer may refuse a record. Once it has written one, a SaveFileError from Parse
        // or ReadRecord below is not caught and stops the run.
        return;  // a value the writer refuses
    }
    text += "\n}";
    savetest::Profile back;
    auto root = framework::savetext::Parse(text);
    fuzz::Check(root.members.size() == 1, "a written record parses as one member");
    framework::savetext::ReadRecord(root.members[0].second, back);
    fuzz::Check(Same(record, back), "a written record reads back the same");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string_view plain(reinterpret_cast<const char*>(data), size);
    framework::savetext::Node root;
    try {
        // Parsing the plaintext first drops malformed inputs before any encryption or file work,
        // and yields the keys to look up below.
        root = framework::savetext::Parse(plain);
    } catch (const framework::SaveFileError&) {
        return 0;
    }
    const auto file = fuzz::Scratch() / "_data";
    // The password must be the one TryRead uses, or no entry could be read back.
    auto bytes = framework::SaveFile::Encrypt(plain, kPassword);
    fuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    size_t n = 0;
    for (const auto& member : root.members) {
        // At most 8 members are tried: the ninth raises n to 9 and ends the loop. Each one costs
        // several reads of the file, so this bounds the time per input.
        if (++n > 8) break;
        const std::string& key = member.first;
        if (auto p = TryRead<savetest::Profile>(file, key)) RoundTrip(*p);
        // These two reads only exercise the record readers; their results are dropped, and just
        // the Profile is written and compared.
        TryRead<savetest::ADPlayData>(file, key);
        TryRead<game::PlayerData>(file, key);
    }
    framework::SaveFile::Delete(file);
    return 0;
}
