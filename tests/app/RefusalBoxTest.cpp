// A second copy of the game started in a window says why it refuses in a message box too, as its
// terminal may be one nobody sees; a headless one only prints. The box itself is a real one on a
// private display, dismissed with the keyboard.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Xvfb.h"
#include "app/Runner.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/testing/Harness.h"

namespace {

// Holds the data folder's lock as another copy of the game does.
class OtherCopy {
public:
    explicit OtherCopy(const std::filesystem::path& folder)
        : fd_(::open((folder / engine::Application::kDataLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
    ~OtherCopy() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool holds() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd_;
};

}  // namespace

TEST(RefusalBox, AWindowRunShowsTheRefusalLineInABoxAndAHeadlessOneDoesNot) {
    struct Case {
        const char* name;
        bool headless;
        bool boxed;
    };
    for (const Case c : {Case{"window", false, true}, Case{"headless", true, false}}) {
        SCOPED_TRACE(c.name);
        engine::testing::TempFolder data;
        OtherCopy other(data.path());
        ASSERT_TRUE(other.holds());
        std::vector<std::string> boxes;
        app::RunOptions o;
        o.headless = c.headless;
        o.dataFolder = data.path();
        o.showRefusal = [&](const std::string& line) { boxes.push_back(line); };
        engine::Log::SetEchoToStderr(false);
        testing::internal::CaptureStderr();
        const int status = app::Run(o);
        const std::string err = testing::internal::GetCapturedStderr();
        engine::Log::SetEchoToStderr(true);
        engine::Log::SetEnabled(true);
        EXPECT_EQ(status, app::kDataFolderInUseStatus);
        const std::string line =
            "ferrowick: another copy of the game is running on the data folder " + data.path().string();
        EXPECT_EQ(err, line + "\n");
        EXPECT_EQ(boxes, c.boxed ? std::vector<std::string>{line} : std::vector<std::string>{});
    }
}

namespace {

// The id of the top-level window of that title on the display (xwininfo, Debian package
// x11-utils, reads the box's UTF-8 title), or empty.
std::string WindowNamed(const testing_support::Xvfb& x, const std::string& title) {
    std::string out;
    const std::string cmd = "xwininfo -display " + x.display() + " -name '" + title + "' 2>/dev/null";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    const std::string key = "Window id: ";
    const size_t at = out.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    return out.substr(from, out.find(' ', from) - from);
}

// Waits up to `seconds` for `done`, asking every 50 ms.
template <class F>
bool WaitFor(double seconds, F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace

// The real box, in a child process so that nothing here can hang: it comes up on the display
// under its title, Return dismisses it, and the call then returns true.
TEST(RefusalBox, TheBoxShowsOnTheDisplayAndReturnsOnceDismissed) {
    testing_support::Xvfb x;
    ASSERT_TRUE(x.ok()) << x.error();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        const bool shown = engine::ShowMessageBox("Ferrowick", "ferrowick: another copy of the game is running", error);
        if (!shown) std::fprintf(stderr, "box: %s\n", error.c_str());
        ::_exit(shown ? 0 : 1);
    }
    int status = -1;
    auto ended = [&] { return ::waitpid(child, &status, WNOHANG) == child; };
    // A busy machine may take long to bring the box up: a generous bound, asked often.
    std::string box;
    WaitFor(60, [&] { return ended() || !(box = WindowNamed(x, "Ferrowick")).empty(); });
    EXPECT_FALSE(box.empty()) << "the box did not come up (child status " << status << ")";
    bool dismissed = false;
    if (!box.empty() && status == -1) {
        dismissed = WaitFor(60, [&] {
            x.Xdotool("key --window " + box + " Return");
            return ended();
        });
    }
    if (!dismissed && status == -1) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(dismissed) << "Return did not dismiss the box";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Without a display the call fails at once with a reason, rather than waiting.
TEST(RefusalBox, WithoutADisplayTheBoxFailsAtOnce) {
    [[maybe_unused]] testing_support::IgnoreSystemLibraryLeaks system;  // SDL's video probing
    const char* old = std::getenv("DISPLAY");
    const std::string kept = old ? old : "";
    setenv("DISPLAY", ":59999", 1);  // no server there
    std::string error;
    EXPECT_FALSE(engine::ShowMessageBox("Ferrowick", "text", error));
    EXPECT_FALSE(error.empty());
    if (old) setenv("DISPLAY", kept.c_str(), 1);
    else unsetenv("DISPLAY");
}
