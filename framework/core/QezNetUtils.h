#pragma once
// A static GET with a bounded number of attempts, one right after the other.
#include <optional>
#include <string>

#include "engine/Task.h"

namespace framework {

class QezNetUtils {
public:
    // The first non-empty body among up to `tryCount` attempts; otherwise the last body read (an
    // empty text), or nothing when no attempt got an answer. An empty `url` or a `tryCount`
    // below 1 logs an error and sends nothing.
    static engine::Task<std::optional<std::string>> Get(std::string url, int tryCount);
};

}  // namespace framework
