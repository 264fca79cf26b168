#pragma once
// Shared pieces of the fuzz targets: a quiet log, a scratch folder, and a check that stops the
// run on a broken invariant (libFuzzer reports the abort as a crash, with its input).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Switches the engine log off (a log line per input would dominate the run).
void Quiet();

// A folder of this process's own under the temporary folder, made on first use and removed at
// exit.
const std::filesystem::path& Scratch();

// Writes `bytes` to `path`, replacing it.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// The shipped resources folder (assets/).
std::filesystem::path Assets();

// Aborts with a message when `ok` is false.
inline void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz

namespace fuzz {
// The parts of an input separated by "\n--8<--\n" (seeds are written that way by hand).
std::vector<std::string_view> Parts(std::string_view input, size_t maxParts);
}  // namespace fuzz
