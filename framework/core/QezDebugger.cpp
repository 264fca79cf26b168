#include "framework/core/QezDebugger.h"

#include "engine/Object.h"
#include "framework/core/AppConfig.h"

namespace framework {

void QezDebugger::Start() {
    guiStyle = TextStyle{};
    bool development = false;
    try {
        AppConfig* config = AppConfig::Inst();
        development = config && config->IsDevelopmentChannel();
    } catch (...) {
        development = false;  // an unreadable configuration is no development build
    }
    if (!development) gameObject()->SetActive(false);
}

void QezDebugger::Update() {
    sBuilder.clear();
    // By index: a provider may register further providers while it runs.
    for (size_t i = 0; i < debuggerFuncList.size(); ++i) {
        const QezDebugDelegate func = debuggerFuncList[i];
        if (!func) continue;
        std::optional<std::string> text = func();
        if (text && !text->empty()) {
            sBuilder += *text;
            sBuilder += '\n';
        }
    }
}

}  // namespace framework
