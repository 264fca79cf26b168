#pragma once
// Bad-word filter. Tells whether a text contains a word of the shipped list "Data/BadWords", finds
// where, and masks the matches. Matching ignores letter case and a fixed set of skip symbols
// (punctuation, spaces, box drawing, ...), so a word broken up by them is still found.
//
// Texts are UTF-16 code units (std::u16string); UTF-8 overloads convert first. Per-unit tables
// built from the list reject almost every position with a few lookups before any substring is
// compared. The tables cover units 0 to 65534; U+FFFF lies outside them: it begins, ends and
// continues no word and is no skip symbol, and a listed word that holds it is ignored.
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace framework {

// One word list with its tables. BadWordsDetection holds the game's list; tests build their own.
class BadWordsFilter {
public:
    static constexpr size_t kTableSize = 65535;  // units 0 to 65534
    using RemovedSymbols = std::vector<std::pair<int, char16_t>>;

    BadWordsFilter();

    // Adds the words of a list (one per line, split at LF). False when the list holds no piece;
    // the tables are then left as they were.
    bool Load(std::u16string_view listText);

    bool IsExistBadWords(std::u16string_view text) const;
    std::u16string Filter(std::u16string_view text, char16_t mask) const;
    // Matches in a text whose skip symbols were removed already: start position -> length.
    std::map<int, int> DetectBadWords(std::u16string_view text_RemovedSymbolToSkip) const;
    std::u16string RemoveSymbolsToSkip(std::u16string_view text) const;
    // Also records the removed symbols as (position in `text`, unit), in descending positions.
    std::u16string RemoveSymbolsToSkip(std::u16string_view text, RemovedSymbols& removedDic) const;
    // Puts recorded symbols back in their places.
    std::u16string& AddRemovedSymbol(std::u16string& textSb, const RemovedSymbols& removedDic) const;

    int FindFirstChar_IsFirstCharOfBadWords(std::u16string_view text, int curCharIndex) const;
    bool HasBadWord_LengthIs1_StartWithKey(char16_t u) const;
    bool HasBadWord_StartWithCurPos(std::u16string_view text, int curCharIndex) const;
    bool HasBadWord_StartWithCurPos(std::u16string_view text, int curCharIndex, int& endIndex) const;
    bool IsFirstCharOfBadWords(char16_t u) const;
    bool IsNthCharOfBadWords(char16_t u, int nth) const;
    bool IsEndCharOfBadWords(char16_t u) const;
    bool IsSkipSymbol(char16_t u) const;

    const std::unordered_set<std::u16string>& badWordSet() const { return badWordSet_; }
    size_t skipSymbolCount() const { return toSkipBitArray_.count(); }

    // The skip symbols (their distinct set; 290 units).
    static const std::u16string& toSkipList();
    // Lowercases each unit (simple Unicode case mapping; surrogates are kept).
    static std::u16string ToLower(std::u16string_view text);

private:
    static bool InTables(char16_t u) { return u < kTableSize; }
    std::vector<std::uint8_t> charPos_InAllBadWords_;
    std::vector<std::uint8_t> lengths_StartWithKey_;
    std::vector<std::uint8_t> maxLength_StartWithKey_;
    std::bitset<kTableSize> isHasBadWord_EndWithKey_;
    std::bitset<kTableSize> toSkipBitArray_;
    std::unordered_set<std::u16string> badWordSet_;
};

// The game's filter over "Data/BadWords", built once by Init at start-up.
class BadWordsDetection {
public:
    // Reads "Data/BadWords" and adds its words to the tables; a missing or empty list logs
    // "屏蔽字加载失败" and leaves them empty (nothing is found, no symbol is skipped).
    static void Init();

    static bool IsExistBadWords(std::u16string_view text) { return Shared().IsExistBadWords(text); }
    static bool IsExistBadWords(std::string_view utf8);
    static std::u16string Filter(std::u16string_view text, char16_t mask) { return Shared().Filter(text, mask); }
    static std::string Filter(std::string_view utf8, char16_t mask);
    static std::map<int, int> DetectBadWords(std::u16string_view text_RemovedSymbolToSkip) {
        return Shared().DetectBadWords(text_RemovedSymbolToSkip);
    }
    static std::u16string RemoveSymbolsToSkip(std::u16string_view text) { return Shared().RemoveSymbolsToSkip(text); }
    static std::u16string RemoveSymbolsToSkip(std::u16string_view text, BadWordsFilter::RemovedSymbols& removedDic) {
        return Shared().RemoveSymbolsToSkip(text, removedDic);
    }
    static std::u16string& AddRemovedSymbol(std::u16string& textSb, const BadWordsFilter::RemovedSymbols& removedDic) {
        return Shared().AddRemovedSymbol(textSb, removedDic);
    }
    static int FindFirstChar_IsFirstCharOfBadWords(std::u16string_view text, int curCharIndex) {
        return Shared().FindFirstChar_IsFirstCharOfBadWords(text, curCharIndex);
    }
    static bool HasBadWord_LengthIs1_StartWithKey(char16_t u) { return Shared().HasBadWord_LengthIs1_StartWithKey(u); }
    static bool HasBadWord_StartWithCurPos(std::u16string_view text, int curCharIndex) {
        return Shared().HasBadWord_StartWithCurPos(text, curCharIndex);
    }
    static bool HasBadWord_StartWithCurPos(std::u16string_view text, int curCharIndex, int& endIndex) {
        return Shared().HasBadWord_StartWithCurPos(text, curCharIndex, endIndex);
    }
    static bool IsFirstCharOfBadWords(char16_t u) { return Shared().IsFirstCharOfBadWords(u); }
    static bool IsNthCharOfBadWords(char16_t u, int nth) { return Shared().IsNthCharOfBadWords(u, nth); }
    static bool IsEndCharOfBadWords(char16_t u) { return Shared().IsEndCharOfBadWords(u); }

    static const BadWordsFilter& tables() { return Shared(); }

private:
    static BadWordsFilter& Shared();
};

}  // namespace framework
