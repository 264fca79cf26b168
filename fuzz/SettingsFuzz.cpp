// The settings file of the data folder, read over the shipped settings as at start-up.
#include <cstdint>
#include <string>

#include "engine/Application.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    engine::ApplicationOptions o;
    o.assetsFolder = fuzz::Assets();
    o.dataFolder = fuzz::Scratch() / "data";
    o.openUrls = false;
    std::filesystem::create_directories(o.dataFolder);
    engine::Application::Configure(o);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto file = engine::Application::persistentDataPath() / "settings.json";
    fuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    engine::Settings::Load();
    // The shipped values stay wherever the override file does not name them.
    for (const char* key : {"Platform", "SavePassword", "CustomKey"}) engine::Settings::Find(key);
    return 0;
}
