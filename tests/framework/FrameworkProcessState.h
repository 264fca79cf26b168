#pragma once
// The framework's state kept per process that a test must forget to start as a new process
// would: what is loaded on first use and then kept (the app configuration and the config
// tables). The singletons' slots need no reset: they are handles that read as empty once their
// world has gone.
#include "framework/core/AppConfig.h"
#include "framework/core/GameConfigTable.h"
#include "framework/core/LanguageConfigTable.h"

namespace framework_testing {

// Forgets the app configuration, the game configuration table and the language table; the next
// use loads each afresh.
inline void ResetFrameworkProcessState() {
    framework::AppConfig::ResetForTests();
    framework::GameConfigTable::ResetForTests();
    framework::LanguageConfigTable::ResetForTests();
}

// Calls `Reset` on construction and on destruction: a fixture's member, so that each test starts
// as a new process and leaves nothing to the next.
template <void (*Reset)()>
class ProcessStateGuard {
public:
    ProcessStateGuard() { Reset(); }
    ~ProcessStateGuard() { Reset(); }
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;
};

using FrameworkProcessStateGuard = ProcessStateGuard<&ResetFrameworkProcessState>;

}  // namespace framework_testing
