/*
 * Runs a World frame by frame for tests, against process-wide services that the constructor
 * configures and the destructor partly resets. Input methods only queue events in input_; the
 * world draws them through the source lambda once a Step ticks it. Log lines flow back through a
 * sink into lines_, where LogContains and LogCount search them.
 */
#include "engine/testing/Harness.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"

namespace engine::testing {

TempFolder::TempFolder() {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and tmpl then holds the
    // real path.
    std::string tmpl = (std::filesystem::temp_directory_path() / "ferrowick-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = tmpl;
}
TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {
std::filesystem::path MakeTemp() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ferrowick-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    return tmpl;
}
}  // namespace

TestWorld::TestWorld(HarnessOptions options) : data_(MakeTemp()) {
    world_.MakeCurrent();
    Log::SetEnabled(true);
    Log::SetEchoToStderr(options.echoLog);
    // The lambda keeps a raw this, so the sink must be removed before lines_ dies.
    sink_ = Log::AddSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
    ApplicationOptions ao;
    ao.assetsFolder = FERROWICK_ASSETS_DIR;
    ao.dataFolder = data_;
    ao.platform = options.platform;
    ao.openUrls = false;
    Application::Configure(ao);
    Resources::ClearSearchFolders();
    Resources::AddSearchFolder(FERROWICK_BUILT_ASSETS_DIR);
    Random::Seed(options.seed);
    Prefs::Reload();
    Input::Reset();
    world_.SetInputSource([this] { return input_.Take(); });
}

TestWorld::~TestWorld() {
    // world_ is declared first and so destroyed last, after input_ and lines_; it is emptied here
    // while both still exist.
    world_.Clear();
    Log::RemoveSink(sink_);
    Log::SetEnabled(true);
    Log::SetEchoToStderr(true);
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) world_.Tick(kFrame);
}
// The 1e-9 absorbs rounding error: 0.05 s gives 3 frames even if the quotient lands just above 3,
// while 0.06 s (3.6) gives 4.
void TestWorld::StepSeconds(double seconds) { Step(static_cast<int>(std::ceil(seconds / kFrame - 1e-9))); }
bool TestWorld::StepUntil(const std::function<bool()>& done, int maxFrames) {
    // A frame runs before the first check, so a condition that already holds still costs one.
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        if (done()) return true;
    }
    return false;
}

void TestWorld::PointerDown(Vec2 p) { input_.PointerDown(p); }
void TestWorld::PointerUp(Vec2 p) { input_.PointerUp(p); }
void TestWorld::Tap(Vec2 p) { input_.Tap(p); }
void TestWorld::MovePointer(Vec2 p) { input_.Move(p); }
void TestWorld::PressBack() { input_.Back(); }
void TestWorld::Type(const std::string& utf8) { input_.Type(utf8); }
void TestWorld::PressBackspace() { input_.Backspace(); }
void TestWorld::PressReturn() { input_.Return(); }

bool TestWorld::LogContains(const std::string& text) const { return LogCount(text) > 0; }
// Counts matching lines, not occurrences: a line containing the text twice adds one.
int TestWorld::LogCount(const std::string& text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}
void TestWorld::ReloadPrefs() { Prefs::Reload(); }

}  // namespace engine::testing
