#pragma once
// Stand-in for the phone game-analytics SDK: every call appends one line to "analytics.log" in
// the data folder ("<call>[ <argument>...]", arguments separated by a TAB), so a run can be
// checked afterwards. Nothing leaves the machine.
#include <filesystem>
#include <string>
#include <vector>

namespace engine::analytics {

inline constexpr const char* kRecordFile = "analytics.log";

void SetBackgroundSessionEnabled(bool enabled);
void SessionStarted(const std::string& appId, const std::string& channelId);
void SetProfile(const std::string& profileId);
void OnEvent(const std::string& eventName);
void SessionEnded();

// The record file of the current data folder, and its lines (for tests and tools).
std::filesystem::path RecordPath();
std::vector<std::string> RecordedLines();

}  // namespace engine::analytics
