#pragma once
// Debug text collector: game code registers text providers; under a development channel the
// service asks every provider once per frame and gathers the answers, one per line.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/core/QezSingleton.h"

namespace framework {

// A provider of one piece of debug text (nothing or an empty text adds no line).
using QezDebugDelegate = std::function<std::optional<std::string>()>;

class QezDebugger : public QezSingleton<QezDebugger> {
public:
    static constexpr const char* kClassName = "QezDebugger";

    struct TextStyle {
        int fontSize = 32;
        engine::Color normalTextColor{1, 0, 0, 1};
    };

    QezDebugger() { sBuilder.reserve(1024); }

    // Appends a provider (the same one may be added more than once).
    void Debug(QezDebugDelegate func) { debuggerFuncList.push_back(std::move(func)); }

    // Outside the development channels (or without an app configuration) the service's object
    // is deactivated, which stops the per-frame step for good.
    void Start() override;
    void Update() override;

    std::vector<QezDebugDelegate> debuggerFuncList;
    std::string sBuilder;
    std::optional<TextStyle> guiStyle;
};

}  // namespace framework
