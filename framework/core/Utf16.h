#pragma once
// UTF-8 <-> UTF-16 conversion for the parts of the framework that count or match UTF-16 code
// units (name lengths, the bad-word tables). Invalid UTF-8 becomes U+FFFD; a lone surrogate is
// written back as U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace framework {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// The offset of the first byte that does not belong to a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points past U+10FFFF included), or npos when the text is valid.
size_t FindInvalidUtf8(std::string_view utf8);

}  // namespace framework
