/*
 * Checks the bad-word filter from its lookup tables up to the static BadWordsDetection front end.
 * Load trims, strips and lowercases the listed words into a set and builds per-character tables;
 * the searches use the tables to reject candidates early and the set to confirm them.
 * IsExistBadWords and Filter take skip symbols out of the text first, and Filter puts them back
 * afterwards. Positions and lengths count UTF-16 units, not bytes or UTF-8 characters. The last
 * two tests run the front end on the shipped list and on a missing one.
 */
#include "framework/core/BadWordsDetection.h"

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "framework/core/Utf16.h"

namespace {

using framework::BadWordsDetection;
using framework::BadWordsFilter;
using framework::Utf8ToUtf16;

// Load reports true only if at least one usable word remained, so a list that strips to nothing
// fails in this helper and not later in a puzzling search.
BadWordsFilter Filter(const std::string& listUtf8) {
    BadWordsFilter f;
    EXPECT_TRUE(f.Load(Utf8ToUtf16(listUtf8)));
    return f;
}
std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

TEST(BadWordsFilter, FindsAWordThroughCaseAndSkipSymbols) {
    auto f = Filter("ab\n");
    // The word is also found inside longer text, and with blanks, tabs, punctuation, box-drawing
    // or Greek letters between its two units.
    for (const char* text : {"ab", "AB", "a b", "a-b", "a。b", "xxaBxx", "A\tB", "a★b", "a│b", "aΩb"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(f.IsExistBadWords(U(text)));
    }
    // The literals are split after each escape on purpose: a hex escape takes every hex digit that
    // follows, so a "b" directly behind it would become part of the escape.
    for (const char* text : {"a1b", "ba", "a", "", "aｂ",
                             "a\xEF\xBF\xBF"
                             "b",
                             "a\xE2\x94\x8F"
                             "b",
                             "a\xCE\xA2"
                             "b"}) {
        SCOPED_TRACE(text);  // digits, full-width letters, U+FFFF, U+250F and U+03A2 are not skipped
        EXPECT_FALSE(f.IsExistBadWords(U(text)));
    }
}

TEST(BadWordsFilter, ListWordsAreTrimmedStrippedAndLowercased) {
    auto f = Filter("  A.B \r\n\n\n--\nÄÖ\n");
    // "  A.B \r" is trimmed, loses its dot and becomes "ab". The blank lines and "--" strip to
    // nothing and must not enter the set, since an empty word would be meaningless to search for.
    EXPECT_EQ(f.badWordSet(), (std::unordered_set<std::u16string>{u"ab", u"äö"}));
    EXPECT_TRUE(f.IsExistBadWords(u"xaby"));
    EXPECT_TRUE(f.IsExistBadWords(U("äÖ")));
}

// The search grows a candidate from its start and stops at the first hit. In "abcd" the word "ab"
// is reported with length 2, and the longer "abc" at the same start is not.
TEST(BadWordsFilter, ShortestWordAtAStartWins) {
    auto f = Filter("ab\nabc\n");
    EXPECT_EQ(f.DetectBadWords(u"abcd"), (std::map<int, int>{{0, 2}}));
    auto g = Filter("x\nxa\n");
    EXPECT_EQ(g.DetectBadWords(u"xab"), (std::map<int, int>{{0, 1}}));
    EXPECT_TRUE(g.IsExistBadWords(u"X"));
    EXPECT_TRUE(g.IsExistBadWords(u"qqxqq"));
}

TEST(BadWordsFilter, DetectReportsOneMatchPerStartIncludingOverlaps) {
    auto f = Filter("abc\nbc\nc\n");
    // The map goes from start to length. In "zABCz" the word "abc" starts at 1, "bc" at 2 and "c"
    // at 3, so one match does not hide those that begin inside it.
    EXPECT_EQ(f.DetectBadWords(u"zABCz"), (std::map<int, int>{{1, 3}, {2, 2}, {3, 1}}));
    EXPECT_EQ(f.DetectBadWords(u""), (std::map<int, int>{}));
    // Symbols left in break matches.
    EXPECT_EQ(f.DetectBadWords(u"a-b"), (std::map<int, int>{}));
}

TEST(BadWordsFilter, FilterMasksMatchesAndKeepsSymbolsAndCase) {
    auto f = Filter("ab\n");
    EXPECT_EQ(f.Filter(u"a-b", u'*'), u"*-*");
    // Stripping gives "XabAbY", masking gives "X####Y", and the blank and hyphen return to
    // positions 2 and 4: "X# #-##Y". Letters outside a match keep their case.
    EXPECT_EQ(f.Filter(u"Xa b-AbY", u'#'), u"X# #-##Y");
    EXPECT_EQ(f.Filter(u"clean!", u'*'), u"clean!");
    auto g = Filter("傻逼\n");
    EXPECT_EQ(f.Filter(U("…"), u'*'), U("…"));
    EXPECT_EQ(g.Filter(U("你是傻、逼吗"), u'*'), U("你是*、*吗"));
}

TEST(BadWordsFilter, RemovedSymbolsAreRecordedAndPutBack) {
    auto f = Filter("ab\n");
    BadWordsFilter::RemovedSymbols removed;
    const std::u16string text = u"-a b!c。";
    std::u16string stripped = f.RemoveSymbolsToSkip(text, removed);
    EXPECT_EQ(stripped, u"abc");
    // Each symbol is stored with its position in the original text, not in the stripped one.
    EXPECT_EQ(removed, (BadWordsFilter::RemovedSymbols{{6, u'。'}, {4, u'!'}, {2, u' '}, {0, u'-'}}));
    // Such positions fit only if symbols return from the lowest position up: "。" belongs at 6, but
    // the stripped text has just three units until the others are back.
    EXPECT_EQ(f.AddRemovedSymbol(stripped, removed), text);
    EXPECT_EQ(f.RemoveSymbolsToSkip(u"--  。"), u"");
    EXPECT_FALSE(f.IsExistBadWords(u"--  。"));
}

TEST(BadWordsFilter, TablesRecordPositionsLengthsAndEnds) {
    // The lengths are chosen for the tables: one single-unit word, one short word, and one of ten
    // units that reaches beyond position 7, where the position table stops telling places apart.
    auto f = Filter("q\nabc\nxyzxyzxyzw\n");
    EXPECT_TRUE(f.HasBadWord_LengthIs1_StartWithKey(u'q'));
    EXPECT_FALSE(f.HasBadWord_LengthIs1_StartWithKey(u'a'));
    EXPECT_TRUE(f.IsFirstCharOfBadWords(u'a'));
    EXPECT_FALSE(f.IsFirstCharOfBadWords(u'b'));
    EXPECT_TRUE(f.IsNthCharOfBadWords(u'c', 2));
    EXPECT_FALSE(f.IsNthCharOfBadWords(u'c', 1));
    EXPECT_TRUE(f.IsNthCharOfBadWords(u'z', 7));  // position 8 sets the "7 or later" bit
    EXPECT_TRUE(f.IsNthCharOfBadWords(u'w', 7));  // position 9 likewise
    // "w" occurs only at position 9, so the shared last bit is set but the bit for position 6 is
    // not.
    EXPECT_FALSE(f.IsNthCharOfBadWords(u'w', 6));
    EXPECT_TRUE(f.IsNthCharOfBadWords(u'k', 8));  // beyond 7 the table is not asked
    EXPECT_TRUE(f.IsEndCharOfBadWords(u'c'));
    EXPECT_FALSE(f.IsEndCharOfBadWords(u'b'));
    EXPECT_EQ(f.FindFirstChar_IsFirstCharOfBadWords(u"zzazz", 0), 2);
    // When no first character follows, the result is the text length, here 5, rather than -1.
    EXPECT_EQ(f.FindFirstChar_IsFirstCharOfBadWords(u"zzazz", 3), 5);
    int end = -1;
    EXPECT_TRUE(f.HasBadWord_StartWithCurPos(u"zabcz", 1, end));
    // The end is the index of the match's last unit, inclusive: "abc" from 1 ends at 3.
    EXPECT_EQ(end, 3);
    EXPECT_FALSE(f.HasBadWord_StartWithCurPos(u"zabz", 1, end));
    // A failed search resets the end to 0 and does not leave the earlier 3 in place.
    EXPECT_EQ(end, 0);
    // Past position 7 only the set decides: a unit never seen there still extends the candidate.
    EXPECT_TRUE(f.IsExistBadWords(u"XYZXYZXYZW"));
    EXPECT_FALSE(f.IsExistBadWords(u"xyzxyzxyzk"));
}

TEST(BadWordsFilter, VeryLongWordsHaveNoLengthBound) {
    std::u16string word;
    // Repeats the alphabet up to 300 units, so a fixed-size buffer or a length kept in one byte
    // would break here.
    for (int i = 0; i < 300; ++i) word += static_cast<char16_t>(u'a' + i % 26);
    BadWordsFilter f;
    ASSERT_TRUE(f.Load(word + u"\n"));
    EXPECT_TRUE(f.IsExistBadWords(u"--" + word + u"--"));
    EXPECT_EQ(f.DetectBadWords(u"z" + word), (std::map<int, int>{{1, 300}}));
    // One unit short of the word is only a prefix and must not match.
    EXPECT_FALSE(f.IsExistBadWords(word.substr(0, 299)));
}

TEST(BadWordsFilter, TheLastUnitOutsideTheTablesIsHarmless) {
    BadWordsFilter f;
    // U+FFFF is the one unit the tables have no slot for. Words containing it are dropped at load,
    // and Load still succeeds because "ab" remains.
    ASSERT_TRUE(f.Load(u"a\uFFFF\n\uFFFFb\nab\n"));
    EXPECT_EQ(f.badWordSet(), (std::unordered_set<std::u16string>{u"ab"}));
    // A run of that unit makes each query look it up at every position, where an index past the
    // table's end would be read.
    const std::u16string edge(5, u'\uFFFF');
    EXPECT_FALSE(f.IsExistBadWords(edge));
    EXPECT_EQ(f.DetectBadWords(edge), (std::map<int, int>{}));
    EXPECT_EQ(f.Filter(edge + u"ab", u'*'), edge + u"**");
    EXPECT_FALSE(f.IsFirstCharOfBadWords(u'\uFFFF'));
    EXPECT_FALSE(f.IsEndCharOfBadWords(u'\uFFFF'));
    EXPECT_FALSE(f.IsNthCharOfBadWords(u'\uFFFF', 0));
    EXPECT_FALSE(f.HasBadWord_LengthIs1_StartWithKey(u'\uFFFF'));
    EXPECT_FALSE(f.IsSkipSymbol(u'\uFFFF'));
    EXPECT_FALSE(f.HasBadWord_StartWithCurPos(u"a\uFFFF", 0));
}

TEST(BadWordsFilter, SkipSymbolsAreTheDocumentedSet) {
    auto f = Filter("ab\n");
    // The count fixes the size of the set, while the samples below cover members of its ranges and
    // near misses, such as U+03A2 between the Greek capitals U+0391 and U+03A9.
    EXPECT_EQ(f.skipSymbolCount(), 290u);
    for (char16_t u : {u'\t',     u'\n',     u'\r',     u' ',      u'!',      u'/',      u':',      u'@',
                       u'[',      u'`',      u'{',      u'~',      u'\u00A4', u'\u02C9', u'\u0391', u'\u03A9',
                       u'\u03C9', u'\u2016', u'\u2116', u'\u2160', u'\u216B', u'\u2193', u'\u2312', u'\u2500',
                       u'\u254B', u'\u2642', u'\u3001', u'\u3011', u'\u3017', u'\uFE3F', u'\uFF01', u'\uFFE5'})
        EXPECT_TRUE(f.IsSkipSymbol(u)) << static_cast<int>(u);
    for (char16_t u : {u'a', u'Z', u'0', u'9', u'\u03A2', u'\u03C2', u'\u250F', u'\u3004', u'\u3012', u'\uFF10',
                       u'\uFF21', u'\u4E00', u'\u00E9', u'\u0430'})
        EXPECT_FALSE(f.IsSkipSymbol(u)) << static_cast<int>(u);
}

TEST(BadWordsFilter, AnEmptyListChangesNothing) {
    BadWordsFilter f;
    EXPECT_FALSE(f.Load(u""));
    EXPECT_FALSE(f.Load(u"\n\n\n"));
    // A refused list does not fill the skip table either, so the filter matches nothing and
    // returns text unchanged.
    EXPECT_EQ(f.skipSymbolCount(), 0u);
    EXPECT_FALSE(f.IsExistBadWords(u"anything"));
    EXPECT_EQ(f.Filter(u"a-b", u'*'), u"a-b");
}

TEST(BadWordsDetection, TheShippedListIsLoadedAtInit) {
    engine::testing::TestWorld t;
    BadWordsDetection::Init();
    EXPECT_FALSE(t.LogContains("屏蔽字加载失败"));
    EXPECT_TRUE(BadWordsDetection::IsExistBadWords(std::string("你是傻 逼")));
    // The dots are stripped and the case folded before the search, so spelling a word out does not
    // hide it.
    EXPECT_TRUE(BadWordsDetection::IsExistBadWords(std::string("F.U.C.K")));
    EXPECT_FALSE(BadWordsDetection::IsExistBadWords(std::string("小明")));
    EXPECT_FALSE(BadWordsDetection::IsExistBadWords(std::string("Player_7")));
    EXPECT_EQ(BadWordsDetection::Filter(std::string("oh shit!"), u'*'), "oh ****!");
    auto list = engine::Resources::LoadText("Data/BadWords");
    ASSERT_TRUE(list);
    // Every word of the shipped list must be detected by the filter built from that same list,
    // whatever stripping and lowercasing did to it.
    for (size_t start = 0; start < list->size();) {
        size_t end = list->find('\n', start);
        // On a last line without a newline, end is npos; the huge count is harmless because substr
        // stops at the end of the string.
        std::string word = list->substr(start, end - start);
        if (!word.empty()) {
            EXPECT_TRUE(BadWordsDetection::IsExistBadWords(word)) << word;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

TEST(BadWordsDetection, AMissingListIsLogged) {
    engine::testing::TestWorld t;
    engine::testing::TempFolder emptyAssets;
    engine::ApplicationOptions o;
    // Points the application at an empty asset folder but keeps the world's data folder.
    o.assetsFolder = emptyAssets.path();
    o.dataFolder = t.dataFolder();
    engine::Application::Configure(o);
    // Folders registered earlier could still supply the list, so they are dropped before Init
    // looks for it.
    engine::Resources::ClearSearchFolders();
    BadWordsDetection::Init();
    EXPECT_TRUE(t.LogContains("屏蔽字加载失败"));
}

}  // namespace
