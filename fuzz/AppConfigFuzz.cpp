// The app configuration JSON: a configuration that reads is written and read back, and must
// come back the same.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/core/AppConfig.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<framework::AppConfig> config;
    try {
        config = framework::AppConfig::FromJson(text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    fuzz::Check(config != nullptr, "a configuration that reads is there");
    const std::string json = config->ToJson();
    auto back = framework::AppConfig::FromJson(json);
    fuzz::Check(back && back->ToJson() == json, "a written configuration reads back the same");
    return 0;
}
