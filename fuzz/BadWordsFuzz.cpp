// The bad-word filter. Input: a text to check against the shipped list; or, with a part cut by
// "\n--8<--\n", a word list of its own and then the text.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/core/BadWordsDetection.h"
#include "framework/core/Utf16.h"
#include "fuzz/FuzzSupport.h"

namespace {
// The list is read and converted to UTF-16 on the first call, which LLVMFuzzerInitialize makes, so
// the inputs that follow reuse one loaded filter.
const framework::BadWordsFilter& Shipped() {
    static const framework::BadWordsFilter filter = [] {
        framework::BadWordsFilter f;
        std::ifstream in(fuzz::Assets() / "Data/BadWords", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        f.Load(framework::Utf8ToUtf16(text.str()));
        return f;
    }();
    return filter;
}

void Probe(const framework::BadWordsFilter& f, std::u16string_view text) {
    const bool bad = f.IsExistBadWords(text);
    const std::u16string masked = f.Filter(text, u'*');
    fuzz::Check(masked.size() == text.size(), "masking keeps the length");
    if (!bad) fuzz::Check(masked == text, "a clean text is left as it is");
    framework::BadWordsFilter::RemovedSymbols removed;
    // `removed` is filled here and handed back with the stripped text. The pair must rebuild
    // `text` exactly, so neither may change in between.
    std::u16string stripped = f.RemoveSymbolsToSkip(text, removed);
    fuzz::Check(f.AddRemovedSymbol(stripped, removed) == text, "skip symbols go back where they were");
    // Detection runs on the stripped text, so a start counts from there and not from `text`.
    for (auto [start, length] : f.DetectBadWords(f.RemoveSymbolsToSkip(text)))
        fuzz::Check(start >= 0 && length > 0, "a match has a place and a length");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    Shipped();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // With a limit of 2, a second cut marker stays inside the text to check.
    auto parts = fuzz::Parts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    if (parts.size() == 1) {
        Probe(Shipped(), framework::Utf8ToUtf16(parts[0]));
    } else {
        // A new filter per input keeps one input's word list from affecting the next, so a failing
        // input fails again when replayed alone.
        framework::BadWordsFilter own;
        own.Load(framework::Utf8ToUtf16(parts[0]));
        Probe(own, framework::Utf8ToUtf16(parts[1]));
    }
    return 0;
}
