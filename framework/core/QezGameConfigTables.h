#pragma once
// Loads every configuration table at start-up.
#include "engine/Task.h"

namespace framework {

class QezGameConfigTables {
public:
    // Makes a new current instance of every table class, in declaration order (GameConfigTable,
    // then LanguageConfigTable), and awaits its load before starting the next. The first table
    // that fails ends the loop, and the task fails with its error.
    static engine::Task<void> InitTables();
};

}  // namespace framework
