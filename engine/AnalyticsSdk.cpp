/*
 * Writes each analytics call as one TAB-separated line at the end of a log file in the data
 * folder, and reads those lines back.
 */
#include "engine/AnalyticsSdk.h"

#include <fstream>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine::analytics {
namespace {
void Record(const std::string& call, const std::vector<std::string>& args = {}) {
    std::string line = call;
    for (const auto& a : args) {
        line += '\t';
        // One call, one line: a TAB or line break inside an argument would split it.
        for (char c : a) line += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
    // Opened anew for each call, so every line is flushed on return and a changed data folder is
    // followed. Binary mode keeps '\n' as one byte on every platform.
    std::ofstream out(RecordPath(), std::ios::app | std::ios::binary);
    if (!(out << line << '\n')) Log::Warning("analytics: cannot append to " + RecordPath().string());
}
}  // namespace

std::filesystem::path RecordPath() { return Application::persistentDataPath() / kRecordFile; }

void SetBackgroundSessionEnabled(bool enabled) { Record("backgroundSessionEnabled", {enabled ? "true" : "false"}); }
void SessionStarted(const std::string& appId, const std::string& channelId) {
    Record("sessionStarted", {appId, channelId});
}
// The recorded word is "onLogin", not the function's name; checks on the log must look for that.
void SetProfile(const std::string& profileId) { Record("onLogin", {profileId}); }
void OnEvent(const std::string& eventName) { Record("onEvent", {eventName}); }
void SessionEnded() { Record("sessionEnded"); }

// A missing file simply gives an empty list.
std::vector<std::string> RecordedLines() {
    std::vector<std::string> lines;
    std::ifstream in(RecordPath(), std::ios::binary);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace engine::analytics
