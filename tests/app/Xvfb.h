#pragma once
// A private X server for window tests: starts Xvfb on a display number it picks itself
// (-displayfd), points DISPLAY at it for this process, keeps it up between clients (-noreset),
// and stops it (by its process id) when it goes. ok() is false, with the reason in error(), when Xvfb cannot be started: window tests
// fail on that rather than skip.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>
// GCC says __SANITIZE_ADDRESS__ under AddressSanitizer; clang says it through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define FERROWICK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERROWICK_TEST_ASAN 1
#endif
#endif
#if defined(FERROWICK_TEST_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace testing_support {

// The display's libraries that SDL loads for a real window (X11 client, D-Bus, drivers) keep
// allocations past the video system's shutdown and are unloaded before the leak check, which
// then cannot tell them from ours: a window test's allocations are left out of the leak check (the
// same engine code is leak-checked through the offscreen tests; memory errors are still caught).
struct IgnoreSystemLibraryLeaks {
#if defined(FERROWICK_TEST_ASAN)
    IgnoreSystemLibraryLeaks() { __lsan_disable(); }
    ~IgnoreSystemLibraryLeaks() { __lsan_enable(); }
#endif
};

class Xvfb {
public:
    explicit Xvfb(const std::string& screen = "2000x1200x24") {
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "pipe failed";
            return;
        }
        std::string fd = std::to_string(fds[1]);
        std::string scr = screen;
        std::vector<char*> argv{const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), fd.data(),
                                const_cast<char*>("-screen"), const_cast<char*>("0"), scr.data(),
                                const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),
                                // An X server resets when its last client leaves, and refuses
                                // connections meanwhile: a window closed and opened again (the
                                // game quits and starts again) would find no display, and SDL
                                // would fall back to its offscreen driver.
                                const_cast<char*>("-noreset"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            pid_ = 0;
            error_ = "cannot start Xvfb (Debian package xvfb)";
            return;
        }
        // Xvfb writes the display number once it accepts clients.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            error_ = "Xvfb did not start";
            return;
        }
        if (const char* old = std::getenv("DISPLAY")) oldDisplay_ = old;
        hadDisplay_ = std::getenv("DISPLAY") != nullptr;
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (hadDisplay_) setenv("DISPLAY", oldDisplay_.c_str(), 1);
        else unsetenv("DISPLAY");
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

    // Runs xdotool with these arguments on this display; its exit status.
    int Xdotool(const std::string& args) const {
        std::string cmd = "DISPLAY=" + display_ + " xdotool " + args + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    }

private:
    pid_t pid_ = 0;
    std::string display_, error_, oldDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace testing_support
