// The kill-and-reload loop of the save commit. A child process saves entries one after the other
// and acknowledges each save that returned; the parent kills it with SIGKILL at a random moment,
// reloads the file and counts acknowledged entries that are gone. Repeated for every round on
// the same file, so each round starts from whatever the last kill left.
//
//   save_kill_loop [--rounds N] [--seed S] [--keys K] [--folder DIR]
//
// Prints the figures and exits 1 when any entry was lost (or the file became unreadable).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "framework/core/SaveFile.h"

namespace {

struct KillLoopRecord {
    int value = 0;
    static constexpr std::string_view kSaveTypeName = "KillLoopRecord";
    template <class Self, class Visit>
    static void SaveFields(Self& self, Visit&& visit) {
        visit("value", self.value);
    }
};

constexpr const char* kPassword = "killloopxx";

std::string Key(int index) { return "ENTRY_" + std::to_string(index); }

struct Ack {
    std::int32_t key;
    std::int32_t value;
};

// The child: saves value `seq` under key seq % keys, forever, acknowledging each save.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int keys, int firstSeq, int ackFd) {
    for (int seq = firstSeq;; ++seq) {
        KillLoopRecord r{seq};
        try {
            framework::SaveFile::WriteEntry(file, Key(seq % keys), &r, kPassword);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "save_kill_loop: child save failed: %s\n", e.what());
            ::_exit(3);
        }
        Ack ack{seq % keys, seq};
        if (::write(ackFd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) ::_exit(4);
    }
}

double SecondsOfOneSave(const std::filesystem::path& folder, int keys) {
    const auto scratch = folder / "timing";
    using clock = std::chrono::steady_clock;
    for (int i = 0; i < keys; ++i) {
        KillLoopRecord r{i};
        framework::SaveFile::WriteEntry(scratch, Key(i), &r, kPassword);
    }
    const auto start = clock::now();
    constexpr int kSamples = 20;
    for (int i = 0; i < kSamples; ++i) {
        KillLoopRecord r{i};
        framework::SaveFile::WriteEntry(scratch, Key(i % keys), &r, kPassword);
    }
    framework::SaveFile::Delete(scratch);
    return std::chrono::duration<double>(clock::now() - start).count() / kSamples;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 1000;
    int keys = 20;
    std::uint64_t seed = 1;
    std::filesystem::path folder;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--rounds") rounds = std::atoi(argv[i + 1]);
        else if (opt == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (opt == "--keys") keys = std::atoi(argv[i + 1]);
        else if (opt == "--folder") folder = argv[i + 1];
        else {
            std::fprintf(stderr, "save_kill_loop: unknown option %s\n", opt.c_str());
            return 2;
        }
    }
    if (rounds < 1 || keys < 1) {
        std::fprintf(stderr, "save_kill_loop: --rounds and --keys must be at least 1\n");
        return 2;
    }
    bool ownFolder = folder.empty();
    if (ownFolder) {
        char pattern[] = "/tmp/save-kill-loop-XXXXXX";
        if (!::mkdtemp(pattern)) return 2;
        folder = pattern;
    }
    const auto file = folder / "_data";
    framework::RegisterSaveRecord<KillLoopRecord>();

    // Kills land anywhere from the child's start to a few saves in: through every step of the
    // write and the commit.
    const double perSave = SecondsOfOneSave(folder, keys);
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> delay(0.0, 4.0 * perSave);

    std::map<int, int> acked;  // key -> highest acknowledged value
    int seq = 0, acknowledged = 0, lost = 0, betweenRenames = 0, withTemp = 0, unreadable = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        if (::pipe(fds) != 0) return 2;
        pid_t child = ::fork();
        if (child < 0) return 2;
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(file, keys, seq, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::fprintf(stderr, "save_kill_loop: the saving process ended by itself (status %d)\n", status);
            return 1;
        }
        Ack ack{};
        int highest = seq - 1;
        while (::read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
            acked[ack.key] = std::max(acked[ack.key], ack.value);
            highest = std::max(highest, static_cast<int>(ack.value));
            ++acknowledged;
        }
        ::close(fds[0]);
        seq = highest + 2;  // past the save that may have been in flight

        if (std::filesystem::exists(framework::SaveFile::BackupPath(file))) ++betweenRenames;
        if (std::filesystem::exists(framework::SaveFile::TempPath(file))) ++withTemp;
        // Reload, as the next start of the game does.
        for (const auto& [key, value] : acked) {
            try {
                auto r = framework::SaveFile::ReadEntry<KillLoopRecord>(file, Key(key), kPassword);
                if (!r || r->value < value) ++lost;
            } catch (const framework::SaveFileError& e) {
                ++lost;
                ++unreadable;
                if (unreadable == 1) std::fprintf(stderr, "save_kill_loop: round %d: %s\n", round, e.what());
            }
        }
    }
    std::printf(
        "save_kill_loop: rounds %d, saves acknowledged %d, killed with a backup beside the file %d, "
        "with a temporary file %d, one save %.2f ms, entries lost %d\n",
        rounds, acknowledged, betweenRenames, withTemp, perSave * 1000.0, lost);
    if (ownFolder) std::filesystem::remove_all(folder);
    return lost == 0 ? 0 : 1;
}
