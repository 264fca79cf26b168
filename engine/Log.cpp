/*
 * Sends each message through Write, which drops it when the switch is off, and otherwise prints it
 * if echo is on and then passes it to the sinks in order of their ids.
 */
#include "engine/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
    bool enabled = true;
    bool echo = true;
    int nextId = 1;
    std::map<int, Log::Sink> sinks;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    if (!s.enabled) return;
    // A string_view need not end in a zero byte, which %s relies on.
    std::string text(message);
    if (s.echo) {
        const char* prefix = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
        std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    }
    // Copy so that a sink may add or remove sinks.
    auto sinks = s.sinks;
    // A sink removed by an earlier one still gets this message; one added now is not in the copy.
    for (auto& [id, sink] : sinks) sink(level, text);
}

void Log::SetEnabled(bool on) { State().enabled = on; }
bool Log::Enabled() { return State().enabled; }
int Log::AddSink(Sink sink) {
    auto& s = State();
    // Ids count up and are not reused, so an old id cannot remove a later sink.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}
void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetEchoToStderr(bool on) { State().echo = on; }

}  // namespace engine
