#pragma once
// What the pieces of the save file share (SaveFile.cpp, SaveCommit.cpp): the file system helpers,
// and the reading and writing of one entry of the root object. Each throws SaveFileError.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/SaveText.h"

namespace framework::detail {

bool Exists(const std::filesystem::path& p);
// The whole file; a missing one is a SaveFileError of its own message.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& p);

// The type name that an entry's tag names, or nothing when the tag is not one of this program's.
std::optional<std::string> TaggedType(const savetext::Node& entry);
// The entry's "value" member, or null when it has none.
const savetext::Node* EntryValue(const savetext::Node& entry);
// The member `key` of the root, holding {"__type" : TypeTag(typeName), "value" : valueText}.
void AppendEntry(std::string& out, bool first, std::string_view key, std::string_view typeName,
                 std::string_view valueText);

}  // namespace framework::detail
