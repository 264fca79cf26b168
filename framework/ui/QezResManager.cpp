/*
 * Loads assets through AddressableAssets, with most load methods turning failures into a log entry
 * and a null result, and answering null at once for an address that IsFailed reports.
 * LoadBytesAsync and PreloadAssets build on the awaitable LoadAssetAsync. PreloadAssets fills
 * preloadedAssetDict, which GetLuaCode reads through GetAsset outside the editor, so preloading
 * must finish before scripts are requested there. In the editor GetLuaCode reads script files from
 * disk and keeps them in luaCodeDict.
 */
#include "framework/ui/QezResManager.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/core/QezUtils.h"

namespace framework {

namespace {
// An empty result gives null without marking the address as failed.
QezAssetPtr First(const std::vector<QezAssetPtr>& assets) { return assets.empty() ? nullptr : assets.front(); }

std::string CallbackText(const QezResManager::Callback& cb) {
    std::ostringstream s;
    // Prints the address of the std::function object itself, not of the code it calls.
    s << "Callback@" << static_cast<const void*>(&cb) << (cb ? "" : " (empty)");
    return s.str();
}
}  // namespace

QezAssetPtr QezResManager::LoadAsset(const std::string& address, AssetType type) {
    if (IsFailed(address)) return nullptr;
    try {
        return First(AddressableAssets::LoadAll(address, type));
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        SetFailed(address);
        return nullptr;
    }
}

// The address is taken by value because the coroutine still needs it after suspending, when the
// caller's string may be gone.
engine::Task<QezAssetPtr> QezResManager::LoadAssetAsync(std::string address, AssetType type) {
    if (IsFailed(address)) co_return nullptr;
    engine::Task<std::vector<QezAssetPtr>> load;
    // Starting the load can throw here, and awaiting it can fail later; both end in the same log
    // entry, failed mark and null.
    try {
        load = AddressableAssets::Inst()->LoadAllAsync(address, type);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        SetFailed(address);
        co_return nullptr;
    }
    std::vector<QezAssetPtr> assets;
    std::string error;
    try {
        assets = co_await load;
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) {
        engine::Log::Error(error);
        SetFailed(address);
        co_return nullptr;
    }
    co_return First(assets);
}

void QezResManager::LoadAssetAsync(const std::string& address, AssetType type, const Callback& callback) {
    if (IsFailed(address)) {
        if (callback) callback(nullptr);
        return;
    }
    // Catches only what is thrown during this call, not a failure that arises after it returns.
    try {
        AddressableAssets::Inst()->LoadAllAsync(address, type, callback);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        SetFailed(address);
        if (callback) callback(nullptr);
    }
}

// Unlike the overload above, this neither checks IsFailed nor catches, so an exception reaches the
// caller.
void QezResManager::LoadAssetAsyncCallback(const std::string& address, AssetType type, const Callback& callback) {
    engine::Log::Info("异步加载资源: " + address + ", " + CallbackText(callback));
    AddressableAssets::Inst()->LoadAllAsync(address, type, callback);
}

engine::Task<std::vector<std::uint8_t>> QezResManager::LoadBytesAsync(std::string address) {
    QezAssetPtr asset = co_await LoadAssetAsync(address, AssetType::Text);
    // A failed load and an asset without bytes both give an empty vector.
    co_return asset ? asset->bytes : std::vector<std::uint8_t>{};
}

QezAssetPtr QezResManager::GetAsset(const std::string& assetAddress) const {
    auto it = preloadedAssetDict.find(assetAddress);
    return it == preloadedAssetDict.end() ? nullptr : it->second;
}

engine::Task<void> QezResManager::PreloadAssets() {
    if (QezUtils::IsEditor()) co_return;
    QezAssetPtr config = co_await LoadAssetAsync("AssetConfig", AssetType::Text);
    // A missing config means there is nothing to preload and is not an error for the caller.
    if (!config) co_return;
    // Not JSON: the error ends the task for its awaiting caller.
    nlohmann::json json = nlohmann::json::parse(config->text());
    if (!json.is_object() || !json.contains("preloadAddresses")) co_return;
    PreloadConfig list;
    // Each address is read before the first load, so an entry that is not a string ends the task
    // with nothing preloaded.
    for (auto& a : json.at("preloadAddresses")) list.preloadAddresses.push_back(a.get<std::string>());
    for (const auto& address : list.preloadAddresses) {
        engine::Log::Info("预加载资源: " + address);
        QezAssetPtr asset = co_await LoadAssetAsync(address, AssetType::Any);
        if (asset) {
            engine::Log::Info("预加载资源完成: " + address);
            // emplace keeps the existing asset when an address is listed twice or preloading runs
            // again.
            preloadedAssetDict.emplace(address, asset);
        } else {
            engine::Log::Error("预加载资源失败: " + address);
        }
    }
}

std::vector<std::uint8_t> QezResManager::GetLuaCode(const std::string& address) {
    if (!QezUtils::IsEditor()) {
        QezAssetPtr asset = GetAsset(address);
        // Outside the editor an absent or non-text asset gives an empty result, whereas the editor
        // path throws.
        if (asset && asset->type == AssetType::Text) return asset->bytes;
        return {};
    }
    // Once read, a script is served from memory, so later edits to its file are not picked up
    // through this dictionary.
    if (auto it = luaCodeDict.find(address); it != luaCodeDict.end()) return it->second;
    // The address names a file inside the project: never a path that climbs out of it.
    if (!engine::Resources::IsValidPath(address))
        throw AssetLoadError("refused script address \"" + address + "\": not a path inside the project");
    // Addresses start from the parent of the assets folder and omit the extension: "Lua/main"
    // reads Lua/main.lua there.
    std::string path = engine::Application::assetsFolder().string() + "/../" + address + ".lua";
    engine::Log::Info("加载Lua代码: " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetLoadError("cannot read script file " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    luaCodeDict.emplace(address, bytes);
    return bytes;
}

}  // namespace framework
