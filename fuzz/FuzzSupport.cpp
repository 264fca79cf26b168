/*
 * Holds the process-wide state the fuzz targets share: the log switches and one scratch folder,
 * created on the first request and removed by an exit handler. It also writes input bytes to disk
 * and cuts an input into parts.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "engine/Log.h"

namespace fuzz {
namespace {
// Plain storage: it is still there when the exit handler runs, after static objects are gone.
char g_scratch[4096];
void RemoveScratch() {
    // The error_code overload reports a failed removal without throwing, since an exception
    // leaving an exit handler would terminate the process.
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}
}  // namespace

void Quiet() {
    engine::Log::SetEnabled(false);
    engine::Log::SetEchoToStderr(false);
}

const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        // The process id keeps fuzz processes running side by side out of each other's files.
        auto p = std::filesystem::temp_directory_path() / ("ferrowick-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::snprintf(g_scratch, sizeof g_scratch, "%s", p.c_str());
        std::atexit(RemoveScratch);
        return p;
    }();
    return folder;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path Assets() { return FERROWICK_FUZZ_ASSETS_DIR; }

}  // namespace fuzz

namespace fuzz {
// With maxParts 2, "a", cut, "b", cut, "c" gives "a" and "b", cut, "c". At least one part comes
// back, even for an empty input, and the views point into the caller's bytes.
std::vector<std::string_view> Parts(std::string_view input, size_t maxParts) {
    static constexpr std::string_view kCut = "\n--8<--\n";
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < maxParts) {
        size_t at = input.find(kCut);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kCut.size());
    }
    parts.push_back(input);
    return parts;
}
}  // namespace fuzz
