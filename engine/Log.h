#pragma once
// Engine log: plain messages, warnings and errors to stderr, behind one global on/off switch.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // When switched off every message, warnings and errors included, is dropped.
    static void SetEnabled(bool on);
    static bool Enabled();

    // A sink sees every message that passes the switch (tests capture the log through it).
    // Returns an id for RemoveSink.
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Whether messages are also written to stderr (on by default).
    static void SetEchoToStderr(bool on);
};

}  // namespace engine
