// The battle soak: many seeded battles in one process, played by the battle tests' scripted
// player, over the whole level catalogue in turn. It fails on a battle that throws or logs an
// error, on memory that grows from battle 10 to the last battle by more than the stated
// margins, and on runs of the same battles that do not end in the same state.
//
//   battle_soak [--battles N] [--seed S] [--stride K | --levels A,B,..] [--runs R]
//               [--max-seconds T] [--settle B] [--rss-margin-kb M] [--heap-margin-kb H]
//               [--require-results] [--curve FILE]
//
// Battle i (from 1) plays level 1 + ((i - 1) * K) mod L of the L levels, or with --levels the
// listed levels in turn, with its own seed drawn from S and i; K = 1 plays every level in turn.
// The same N battles are played R times in the process; each run's
// hash (over every result: level, victory, stars, units dead, the wallet's gems and stars, and
// the frame on which the result opened) must be the same, so that state kept from one battle
// cannot change the next. The resident set and the heap in use are taken after every battle
// (the battle's world gone), and the peak resident set at the end; growth is measured from
// battle B (default 10, counted over all runs) to the last, against margins of 4 MB for the
// resident set (24 MB under AddressSanitizer, below) and 1 MB for the heap in use.
//
// A battle still running after T seconds of game time (default 900) is stopped and reported
// with what stands on its board; it counts in the hash as unfinished, and fails the soak only
// with --require-results (the content's longest battles, as the scripted player plays them, take
// about 610 s).
//
// Exit status: 0 all held, 1 a check failed, 2 bad options.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "BattleBot.h"
#include "engine/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#define FERROWICK_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERROWICK_SOAK_ASAN 1
#endif
#endif

#ifdef FERROWICK_SOAK_ASAN
// The sanitizer runtime's count of live heap bytes (GCC ships no header for its allocator calls).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
// AddressSanitizer keeps freed blocks in a quarantine of 256 MB by default before reusing them,
// so the resident set of a fresh process climbs for hundreds of battles whatever the game does.
// A small quarantine lets the curve settle early; ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

// The default margin of the resident set's growth from battle 10. Under AddressSanitizer the
// runtime's own memory (its size-class regions, shadow pages, the stacks of the allocation sites
// met) grows while the first pass over the catalogue meets new code paths: about 16 MB from
// battle 10 to battle 50 with the heap in use flat, and flat after that; and the quarantine's
// freed blocks move it by a few megabytes from one battle to the next. The heap in use is exact
// in both builds and keeps its 1 MB margin.
#ifdef FERROWICK_SOAK_ASAN
constexpr long kRssMarginKb = 24 * 1024;
#else
constexpr long kRssMarginKb = 4 * 1024;
#endif

namespace {

struct Options {
    int battles = 1000;
    std::uint64_t seed = 1;
    int stride = 1;
    std::vector<int> levels;  // played in turn instead of the stride when given
    int runs = 1;
    int maxSeconds = 900;  // game time a battle may take; the longest the content needs is about 610 s
    int settle = 10;       // the battle whose memory is the baseline of the growth check
    bool requireResults = false;
    long rssMarginKb = kRssMarginKb;
    long heapMarginKb = 1024;
    std::string curve;
};

// One battle's end state: the play (level, victory, stars, units dead and placed), and the
// wallet and the frame when the result opened.
struct Record {
    battletest::LevelResult play;
    bool finished = false;
    int gem = 0;
    int star = 0;
    std::int64_t resultFrame = 0;
    int errors = 0;  // error lines the battle logged
    std::string firstError;
    std::string board;  // what was left on the board when the battle had no result
};

struct Memory {
    long rssKb = 0;
    long heapKb = 0;
};

std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// FNV-1a over the fields of each result, in a fixed order and width.
class Hash {
public:
    void Add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i));
            h_ *= 0x100000001b3ull;
        }
    }
    void Add(const Record& r) {
        for (std::int64_t v : {std::int64_t{r.play.level}, std::int64_t{r.finished}, std::int64_t{r.play.won},
                               std::int64_t{r.play.stars}, std::int64_t{r.play.unitsDead}, std::int64_t{r.gem},
                               std::int64_t{r.star}, r.resultFrame})
            Add(v);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The high-water mark of the same resident set ("VmHWM"; getrusage's figure counts differently).
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Bytes handed out by the allocator and not yet freed: glibc's arenas, and the blocks it maps
// on their own (a large table, such as a growing vector of several hundred kilobytes).
long HeapKb() {
#ifdef FERROWICK_SOAK_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 m = ::mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#endif
}

Memory Sample() {
#ifndef FERROWICK_SOAK_ASAN
    // Hand the free tops of glibc's arenas back, so that the resident set shows what is held
    // rather than how the last battle happened to leave the free lists.
    ::malloc_trim(0);
#endif
    return {ResidentKb(), HeapKb()};
}

// What stands on the board of a battle that has not ended: the spawner's progress, the dead
// units and every enemy left, so that a stuck battle can be told from a long one.
std::string DescribeBoard(battletest::Battle& b) {
    game::LevelController& level = b.level();
    std::string text = "sequences " + std::to_string(level.totalSequenceIndex) + "/" +
                       std::to_string(level.totalSequences) + ", units dead " + std::to_string(b.driver().unitsDead) +
                       "/" + std::to_string(level.currentLevelData.NumberOfUnitsAllowedDead);
    for (int lane = 1; lane <= level.currentLevelData.NumberOfLanes; ++lane) {
        int units = 0;
        b.lanes().ForEachCharacterInLaneByTag(lane, "Unit", [&](engine::GameObject*) { ++units; });
        b.lanes().ForEachCharacterInLaneByTag(lane, "Enemy", [&](engine::GameObject* e) {
            auto* ec = e->GetComponent<game::EnemyController>();
            char line[200];
            std::snprintf(line, sizeof line, "; lane %d (%d units): enemy %s at x %.2f, health %.0f%s%s%s", lane, units,
                          ec ? ec->enemyID.c_str() : "?", e->transform()->position().x,
                          ec ? ec->status.CurrentHealth : 0.0f, ec && ec->status.IsCanAttack ? ", can attack" : "",
                          ec && ec->status.IsAttacking ? ", attacking" : "", ec && ec->action.Dead ? ", dead" : "");
            text += line;
        });
    }
    return text;
}

// Plays `level` with the scripted player, with the stars of three-star wins of every earlier
// level spent on upgrades first, until the result dialog opens or `maxSeconds` of game time pass.
Record PlayBattle(int level, std::uint64_t seed, double maxSeconds) {
    Record r;
    r.play.level = level;
    const int sink = engine::Log::AddSink([&r](engine::LogLevel l, const std::string& line) {
        if (l != engine::LogLevel::Error) return;
        if (r.errors++ == 0) r.firstError = line;
    });
    try {
        battletest::Battle b(level, seed, level - 1,
                             [level](game::LevelDataController&) { battletest::BuyUpgradesFor(level); });
        battletest::Bot bot(b);
        const auto limit = static_cast<std::int64_t>(maxSeconds * 60);
        game::LevelCompleteDialog* result = nullptr;
        while (!(result = b.Result()) && b.frame() < limit) {
            if (b.frame() % 12 == 0 && bot.Act()) ++r.play.unitsPlaced;
            b.tw().Step(1);
        }
        r.play.unitsDead = b.driver().unitsDead;
        if (result) {
            r.finished = true;
            r.play.won = result->victory();
            r.play.stars = result->starCount();
            r.resultFrame = b.frame();
            r.gem = game::Master::Stats->Gem();
            r.star = game::Master::Stats->Star();
        } else {
            r.board = DescribeBoard(b);
        }
    } catch (const std::exception& e) {
        if (r.errors++ == 0) r.firstError = std::string("thrown: ") + e.what();
    }
    engine::Log::RemoveSink(sink);
    return r;
}

int LevelCount() {
    battletest::Battle b(1);
    return game::Master::LevelData->totalLevel;
}

// The whole text as a whole number, or nothing.
std::optional<long long> WholeNumber(const std::string& text) {
    try {
        size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used == text.size()) return v;
    } catch (const std::exception&) {}
    return std::nullopt;
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--curve" && i + 1 < argc) {
            o.curve = argv[++i];
            continue;
        }
        if (a == "--levels" && i + 1 < argc) {
            const std::string list = argv[++i];
            for (size_t at = 0; at <= list.size();) {
                const size_t end = std::min(list.find(',', at), list.size());
                const auto level = WholeNumber(list.substr(at, end - at));
                if (!level || *level < 1 || *level > 1000000) {
                    std::fprintf(stderr, "battle_soak: --levels wants level numbers from 1, comma-separated: %s\n",
                                 list.c_str());
                    return std::nullopt;
                }
                o.levels.push_back(static_cast<int>(*level));
                at = end + 1;
            }
            continue;
        }
        if (a == "--require-results") {
            o.requireResults = true;
            continue;
        }
        const auto v = i + 1 < argc ? WholeNumber(argv[++i]) : std::nullopt;
        if (!v) {
            std::fprintf(stderr, "battle_soak: %s needs a whole number\n", a.c_str());
            return std::nullopt;
        }
        if (a == "--battles" && *v >= 1 && *v <= 1000000) o.battles = static_cast<int>(*v);
        else if (a == "--seed" && *v >= 0) o.seed = static_cast<std::uint64_t>(*v);
        else if (a == "--stride" && *v >= 1 && *v <= 1000000) o.stride = static_cast<int>(*v);
        else if (a == "--runs" && *v >= 1 && *v <= 100) o.runs = static_cast<int>(*v);
        else if (a == "--max-seconds" && *v >= 1 && *v <= 100000) o.maxSeconds = static_cast<int>(*v);
        else if (a == "--settle" && *v >= 1) o.settle = static_cast<int>(*v);
        else if (a == "--rss-margin-kb" && *v >= 0) o.rssMarginKb = static_cast<long>(*v);
        else if (a == "--heap-margin-kb" && *v >= 0) o.heapMarginKb = static_cast<long>(*v);
        else {
            std::fprintf(stderr, "battle_soak: unknown option or value out of range: %s %lld\n", a.c_str(), *v);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = Parse(argc, argv);
    if (!parsed) {
        std::fprintf(stderr,
                     "usage: battle_soak [--battles N] [--seed S] [--stride K | --levels A,B,..] [--runs R] "
                     "[--max-seconds T] [--settle B] [--rss-margin-kb M] [--heap-margin-kb H] [--require-results] "
                     "[--curve FILE]\n");
        return 2;
    }
    const Options& o = *parsed;
    const int levels = LevelCount();
    if (levels < 1) {
        std::fprintf(stderr, "battle_soak: the level catalogue is empty\n");
        return 1;
    }
    for (int level : o.levels)
        if (level > levels) {
            std::fprintf(stderr, "battle_soak: level %d is not in the catalogue (%d levels)\n", level, levels);
            return 2;
        }
    std::string order = "stride " + std::to_string(o.stride);
    if (!o.levels.empty()) {
        order = "levels";
        for (size_t k = 0; k < o.levels.size(); ++k) order += (k ? "," : " ") + std::to_string(o.levels[k]);
    }

    std::ofstream curve;
    if (!o.curve.empty()) {
        curve.open(o.curve);
        if (!curve) {
            std::fprintf(stderr, "battle_soak: cannot write %s\n", o.curve.c_str());
            return 2;
        }
        curve << "run,battle,level,finished,won,stars,units_dead,units_placed,gem,star,result_frame,rss_kb,heap_kb\n";
    }

    std::printf("battle_soak: %d battles x %d run(s), seed %llu, %s of %d levels\n", o.battles, o.runs,
                static_cast<unsigned long long>(o.seed), order.c_str(), levels);
    std::fflush(stdout);

    bool ok = true;
    std::vector<std::uint64_t> hashes;
    std::vector<Memory> memory;  // after each battle, over all runs
    long wins = 0, unfinished = 0;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t startCpu = std::clock();
    for (int run = 1; run <= o.runs; ++run) {
        Hash hash;
        for (int i = 1; i <= o.battles; ++i) {
            const int level = o.levels.empty()
                                  ? 1 + static_cast<int>((static_cast<long long>(i - 1) * o.stride) % levels)
                                  : o.levels[static_cast<size_t>(i - 1) % o.levels.size()];
            const Record r =
                PlayBattle(level, SplitMix(o.seed * 1000003ull + static_cast<std::uint64_t>(i)), o.maxSeconds);
            hash.Add(r);
            const Memory m = Sample();
            memory.push_back(m);
            wins += r.play.won ? 1 : 0;
            if (curve)
                curve << run << ',' << i << ',' << r.play.level << ',' << r.finished << ',' << r.play.won << ','
                      << r.play.stars << ',' << r.play.unitsDead << ',' << r.play.unitsPlaced << ',' << r.gem << ','
                      << r.star << ',' << r.resultFrame << ',' << m.rssKb << ',' << m.heapKb
                      << std::endl;  // kept up to date if the process dies
            if (!r.finished) {
                ++unfinished;
                ok = ok && !o.requireResults;
                std::printf("%s battle %d (level %d): no result after %d s: %s\n", o.requireResults ? "FAIL" : "note",
                            i, level, o.maxSeconds, r.board.c_str());
            }
            if (r.errors > 0) {
                ok = false;
                std::printf("FAIL battle %d (level %d): %d error(s) logged, first: %s\n", i, level, r.errors,
                            r.firstError.c_str());
            }
            const long done = static_cast<long>(memory.size());
            if (done == 10 || done % 100 == 0) {
                std::printf("  battle %ld: rss %ld KB, heap %ld KB\n", done, m.rssKb, m.heapKb);
                std::fflush(stdout);
            }
        }
        hashes.push_back(hash.value());
        std::printf("run %d hash %016llx\n", run, static_cast<unsigned long long>(hash.value()));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
    const long total = static_cast<long>(memory.size());

    // The processor time too: on a shared machine the wall clock says more about the neighbours.
    std::printf(
        "battles: %ld in %.1f s, %.2f battles/s (processor time %.1f s, %.2f battles/s); "
        "%ld won, %ld unfinished\n",
        total, seconds, static_cast<double>(total) / seconds, cpuSeconds, static_cast<double>(total) / cpuSeconds, wins,
        unfinished);
    std::printf("memory (KB): ");
    std::vector<long> marks;
    for (long at : {10L, 100L, 500L, 1000L})
        if (at < total) marks.push_back(at);
    marks.push_back(total);
    for (long at : marks) std::printf("rss@%ld %ld  ", at, memory[static_cast<size_t>(at - 1)].rssKb);
    std::printf("peak %ld\n", PeakResidentKb());

    if (total > o.settle) {
        const Memory& first = memory[static_cast<size_t>(o.settle - 1)];
        const Memory& last = memory.back();
        const long rssGrowth = last.rssKb - first.rssKb, heapGrowth = last.heapKb - first.heapKb;
        std::printf("growth from battle %d to battle %ld: rss %+ld KB (margin %ld), heap %+ld KB (margin %ld)\n",
                    o.settle, total, rssGrowth, o.rssMarginKb, heapGrowth, o.heapMarginKb);
        if (rssGrowth > o.rssMarginKb || heapGrowth > o.heapMarginKb) {
            ok = false;
            std::printf("FAIL memory grew past its margin\n");
        }
    } else {
        std::printf("memory growth not checked: it needs more than %d battles\n", o.settle);
    }

    if (std::adjacent_find(hashes.begin(), hashes.end(), std::not_equal_to<>()) != hashes.end()) {
        ok = false;
        std::printf("FAIL the runs of the same battles ended in different states\n");
    }
    std::printf("hash %016llx\n", static_cast<unsigned long long>(hashes.front()));
    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}
