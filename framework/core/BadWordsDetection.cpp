/*
 * Finds listed words in UTF-16 text and masks them, using per-unit tables to rule out positions
 * before a substring is looked up in the word set. Load strips skip symbols from each word and
 * lowercases it before filling the tables, so a text must be brought to the same form before it
 * can match. Filter strips, detects and masks, then puts the removed symbols back. A filter
 * without a loaded list finds nothing and strips nothing. The static BadWordsDetection calls share
 * one filter, so Init must run before they can find anything.
 */
#include "framework/core/BadWordsDetection.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/core/Utf16.h"

namespace framework {

namespace {

std::u16string BuildSkipList() {
    std::u16string s = u"\t\n\r ";
    auto range = [&](char16_t from, char16_t to) {
        // The counter is wider than char16_t, so even a range ending at 0xFFFF would terminate
        // instead of wrapping.
        for (char32_t c = from; c <= to; ++c) s += static_cast<char16_t>(c);
    };
    range(0x21, 0x2F);
    range(0x3A, 0x40);
    range(0x5B, 0x60);
    range(0x7B, 0x7E);
    s += u"\u00A4\u00A7\u00A8\u00B0\u00B1\u00B7\u00D7\u00F7\u02C9";
    for (char16_t c = 0x0391; c <= 0x03A9; ++c)
        if (c != 0x03A2) s += c;
    for (char16_t c = 0x03B1; c <= 0x03C9; ++c)
        if (c != 0x03C2) s += c;
    s += u"\u2014\u2015\u2016\u2018\u2019\u201C\u201D\u2026\u2030\u203B\u20AC\u2103\u2116";
    range(0x2160, 0x216B);
    range(0x2190, 0x2193);
    s += u"\u2208\u220F\u2211\u221A\u221D\u221E\u2220\u2225\u2227\u2228\u2229\u222A\u222B\u222E\u2234\u2235"
         u"\u2236\u2237\u223D\u2248\u224C\u2260\u2261\u2264\u2265\u226E\u226F\u2299\u22A5\u2312";
    for (char16_t c = 0x2500; c <= 0x254B; ++c)
        if (c != 0x250F) s += c;
    s += u"\u25A0\u25A1\u25B2\u25B3\u25C6\u25C7\u25CB\u25CE\u25CF\u2605\u2606\u2640\u2642";
    s += u"\u3001\u3002\u3003\u3005";
    range(0x3008, 0x3011);
    range(0x3013, 0x3017);
    s += u"\uFE3F";
    s += u"\uFF01\uFF02\uFF03\uFF06\uFF07\uFF08\uFF09\uFF0B\uFF0C\uFF0D\uFF0E\uFF0F\uFF1A\uFF1B\uFF1C\uFF1D"
         u"\uFF1E\uFF1F\uFF20\uFF3B\uFF3C\uFF3D\uFF3F\uFF40\uFF5B\uFF5C\uFF5D\uFF5E\uFFE3\uFFE5";
    return s;
}

// Trims list lines in Load. It covers spaces the skip list lacks, such as U+3000, which would
// otherwise stay part of the word.
bool IsWhite(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Created once and kept, independent of the process locale. It is null when neither name is
// available, and ToLower then changes ASCII letters only.
locale_t UnicodeLocale() {
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

}  // namespace

const std::u16string& BadWordsFilter::toSkipList() {
    static const std::u16string list = BuildSkipList();
    return list;
}

std::u16string BadWordsFilter::ToLower(std::u16string_view text) {
    std::u16string out(text);
    locale_t loc = UnicodeLocale();
    for (auto& u : out) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        if (u < 0x80) {
            if (u >= 'A' && u <= 'Z') u = static_cast<char16_t>(u + 32);
            continue;
        }
        if (!loc) continue;
        wint_t lower = towlower_l(static_cast<wint_t>(u), loc);
        // A result that does not fit one unit is dropped. The length therefore never changes, and
        // positions found in lowercased text also hold in the text before it.
        if (lower <= 0xFFFF && !(lower >= 0xD800 && lower <= 0xDFFF)) u = static_cast<char16_t>(lower);
    }
    return out;
}

BadWordsFilter::BadWordsFilter()
    : charPos_InAllBadWords_(kTableSize, 0),
      lengths_StartWithKey_(kTableSize, 0),
      maxLength_StartWithKey_(kTableSize, 0) {}

bool BadWordsFilter::Load(std::u16string_view listText) {
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    // start may equal the size: that pass adds nothing and moves start past the end, which stops
    // the loop.
    while (start <= listText.size()) {
        size_t end = listText.find(u'\n', start);
        if (end == std::u16string_view::npos) end = listText.size();
        if (end > start) pieces.push_back(listText.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.empty()) return false;

    // Must come before the words are read, because RemoveSymbolsToSkip consults these bits and
    // would otherwise leave the symbols in the words.
    for (char16_t u : toSkipList()) toSkipBitArray_.set(u);

    for (auto piece : pieces) {
        while (!piece.empty() && IsWhite(piece.front())) piece.remove_prefix(1);
        while (!piece.empty() && IsWhite(piece.back())) piece.remove_suffix(1);
        std::u16string word = ToLower(RemoveSymbolsToSkip(piece));
        // A line made only of skip symbols ends up empty, and word[0] below needs at least one
        // unit.
        if (word.empty()) continue;
        if (word.find(u'\uFFFF') != std::u16string::npos) continue;  // outside the tables
        const size_t n = word.size();
        // Bits 0 to 6 stand for exact positions, bit 7 for position 7 and all later ones. For
        // "abc", a gets bit 0, b bit 1 and c bit 2; lengths_StartWithKey_ of a gets bit 2 and its
        // maximum length becomes 3.
        for (size_t k = 0; k < n; ++k)
            charPos_InAllBadWords_[word[k]] |= static_cast<std::uint8_t>(k < 7 ? 1u << k : 128u);
        lengths_StartWithKey_[word[0]] |= static_cast<std::uint8_t>(1u << (std::min<size_t>(8, n) - 1));
        auto& maxLen = maxLength_StartWithKey_[word[0]];
        // Capped at 255 to fit the byte, so 255 means "255 or longer" and
        // HasBadWord_StartWithCurPos then sets no length limit.
        maxLen = std::max<std::uint8_t>(maxLen, static_cast<std::uint8_t>(std::min<size_t>(255, n)));
        isHasBadWord_EndWithKey_.set(word[n - 1]);
        badWordSet_.insert(std::move(word));
    }
    return true;
}

bool BadWordsFilter::IsSkipSymbol(char16_t u) const { return InTables(u) && toSkipBitArray_.test(u); }

std::u16string BadWordsFilter::RemoveSymbolsToSkip(std::u16string_view text) const {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t u : text)
        if (!IsSkipSymbol(u)) out += u;
    return out;
}

std::u16string BadWordsFilter::RemoveSymbolsToSkip(std::u16string_view text, RemovedSymbols& removedDic) const {
    removedDic.clear();
    std::u16string reversed;
    reversed.reserve(text.size());
    // Walks backwards so that removedDic comes out in descending positions, the order
    // AddRemovedSymbol relies on; the kept units are turned round afterwards.
    for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i) {
        char16_t u = text[static_cast<size_t>(i)];
        if (IsSkipSymbol(u)) removedDic.emplace_back(i, u);
        else reversed += u;
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

std::u16string& BadWordsFilter::AddRemovedSymbol(std::u16string& textSb, const RemovedSymbols& removedDic) const {
    // Reading the list in reverse inserts at ascending positions. Each recorded index refers to
    // the full text, so it is right only once all earlier symbols are back.
    for (auto it = removedDic.rbegin(); it != removedDic.rend(); ++it) {
        size_t pos = std::min(static_cast<size_t>(std::max(it->first, 0)), textSb.size());
        textSb.insert(pos, 1, it->second);
    }
    return textSb;
}

// Returns the text's size when no unit from curCharIndex on begins a word; callers use that as
// their stop value.
int BadWordsFilter::FindFirstChar_IsFirstCharOfBadWords(std::u16string_view text, int curCharIndex) const {
    int n = static_cast<int>(text.size());
    for (int i = std::max(curCharIndex, 0); i < n; ++i)
        if (IsFirstCharOfBadWords(text[static_cast<size_t>(i)])) return i;
    return n;
}

bool BadWordsFilter::HasBadWord_LengthIs1_StartWithKey(char16_t u) const {
    return InTables(u) && (lengths_StartWithKey_[u] & 1u);
}
bool BadWordsFilter::IsFirstCharOfBadWords(char16_t u) const { return InTables(u) && maxLength_StartWithKey_[u] != 0; }
bool BadWordsFilter::IsNthCharOfBadWords(char16_t u, int nth) const {
    // The tables do not tell positions from 8 on apart, so true here means only "not ruled out".
    if (nth >= 8) return true;
    if (nth < 0 || !InTables(u)) return false;
    return (charPos_InAllBadWords_[u] >> nth) & 1u;
}
bool BadWordsFilter::IsEndCharOfBadWords(char16_t u) const { return InTables(u) && isHasBadWord_EndWithKey_.test(u); }

bool BadWordsFilter::HasBadWord_StartWithCurPos(std::u16string_view text, int curCharIndex) const {
    int endIndex = 0;
    return HasBadWord_StartWithCurPos(text, curCharIndex, endIndex);
}

// Looks for words of two or more units; callers test single-unit words separately. The shortest
// match wins, and endIndex is the index of its last unit, or 0 when there is none.
bool BadWordsFilter::HasBadWord_StartWithCurPos(std::u16string_view text, int cur, int& endIndex) const {
    endIndex = 0;
    const int n = static_cast<int>(text.size());
    if (cur < 0 || cur >= n) return false;
    const char16_t first = text[static_cast<size_t>(cur)];
    if (!InTables(first)) return false;
    const int m = maxLength_StartWithKey_[first];
    for (int i = 1; i < n - cur; ++i) {
        if (m != 255 && i >= m) break;
        const char16_t u = text[static_cast<size_t>(cur + i)];
        if (!InTables(u)) break;
        // Each unit of a listed word has its position bit set, so a clear bit means no word runs
        // through here and longer candidates can be dropped too.
        if (i <= 7 && !((charPos_InAllBadWords_[u] >> i) & 1u)) break;
        if (isHasBadWord_EndWithKey_.test(u) &&
            badWordSet_.count(std::u16string(text.substr(static_cast<size_t>(cur), static_cast<size_t>(i) + 1)))) {
            endIndex = cur + i;
            return true;
        }
    }
    return false;
}

bool BadWordsFilter::IsExistBadWords(std::u16string_view text) const {
    std::u16string t = RemoveSymbolsToSkip(text);
    if (t.empty()) return false;
    t = ToLower(t);
    const int n = static_cast<int>(t.size());
    for (int cur = 0; cur < n; ++cur) {
        cur = FindFirstChar_IsFirstCharOfBadWords(t, cur);
        if (cur >= n) break;
        if (HasBadWord_LengthIs1_StartWithKey(t[static_cast<size_t>(cur)])) return true;
        if (HasBadWord_StartWithCurPos(t, cur)) return true;
    }
    return false;
}

// Each start position is tested, so matches may overlap: with "ab" and "bc" listed, "abc" gives
// {0: 2, 1: 2}. A single-unit word takes precedence over longer ones from the same start.
std::map<int, int> BadWordsFilter::DetectBadWords(std::u16string_view text) const {
    std::map<int, int> found;
    if (text.empty()) return found;
    std::u16string t = ToLower(text);
    const int n = static_cast<int>(t.size());
    for (int cur = 0; cur < n; ++cur) {
        cur = FindFirstChar_IsFirstCharOfBadWords(t, cur);
        if (cur >= n) break;
        int end = 0;
        if (HasBadWord_LengthIs1_StartWithKey(t[static_cast<size_t>(cur)])) found[cur] = 1;
        else if (HasBadWord_StartWithCurPos(t, cur, end)) found[cur] = end - cur + 1;
    }
    return found;
}

// Masks in the stripped text with its original case. With "ab" listed and mask '*', "A-bc" is
// stripped to "Abc", masked to "**c" and restored to "*-*c"; symbols inside a match stay visible.
std::u16string BadWordsFilter::Filter(std::u16string_view text, char16_t mask) const {
    RemovedSymbols removed;
    std::u16string stripped = RemoveSymbolsToSkip(text, removed);
    std::u16string buffer = stripped;
    for (const auto& [start, length] : DetectBadWords(stripped))
        for (int i = start; i < start + length && i < static_cast<int>(buffer.size()); ++i)
            buffer[static_cast<size_t>(i)] = mask;
    AddRemovedSymbol(buffer, removed);
    return buffer;
}

// ---- the game's list ----

BadWordsFilter& BadWordsDetection::Shared() {
    static BadWordsFilter filter;
    return filter;
}

void BadWordsDetection::Init() {
    auto text = engine::Resources::LoadText("Data/BadWords");
    std::u16string list = text ? Utf8ToUtf16(*text) : std::u16string();
    // A leading byte-order mark is neither a skip symbol nor trimmed as white space, so it would
    // become part of the first word.
    if (!list.empty() && list.front() == u'\uFEFF') list.erase(0, 1);
    if (!text || !Shared().Load(list)) engine::Log::Error("屏蔽字加载失败");
}

bool BadWordsDetection::IsExistBadWords(std::string_view utf8) { return Shared().IsExistBadWords(Utf8ToUtf16(utf8)); }

std::string BadWordsDetection::Filter(std::string_view utf8, char16_t mask) {
    return Utf16ToUtf8(Shared().Filter(Utf8ToUtf16(utf8), mask));
}

}  // namespace framework
