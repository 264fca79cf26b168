#pragma once
// QezResManager: loads assets by address through AddressableAssets, and remembers for the whole
// run every address whose load raised an error: such an address is never asked of the asset
// system again and reads as empty at once. It also keeps the assets preloaded from the list in
// the text asset "AssetConfig" ({"preloadAddresses": [...]}) and a cache of script sources.
// Nothing loaded is ever released.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "framework/core/QezSingleton.h"
#include "framework/ui/AddressableAssets.h"

namespace framework {

struct PreloadConfig {
    std::vector<std::string> preloadAddresses;
};

class QezResManager : public QezSingleton<QezResManager> {
public:
    static constexpr const char* kClassName = "QezResManager";
    using Callback = std::function<void(const QezAssetPtr&)>;

    // Waits for the load; empty for a failed address, a load error (which marks it failed) or
    // an address that holds no asset (not marked).
    QezAssetPtr LoadAsset(const std::string& address, AssetType type = AssetType::Any);
    // (Coroutines take their texts by value: a reference would dangle across the wait.)
    engine::Task<QezAssetPtr> LoadAssetAsync(std::string address, AssetType type = AssetType::Any);
    // One callback per asset at the address; callback(nullptr) for a failed address or an error
    // when starting (which marks it). A failure inside the asset system calls nothing.
    void LoadAssetAsync(const std::string& address, AssetType type, const Callback& callback);
    // Logs the request, then loads as above without consulting or updating the failed set;
    // errors when starting reach the caller.
    void LoadAssetAsyncCallback(const std::string& address, AssetType type, const Callback& callback);
    engine::Task<std::vector<std::uint8_t>> LoadBytesAsync(std::string address);

    QezAssetPtr GetAsset(const std::string& assetAddress) const;
    // Loads the preload list one address after the other; errors (a list that is not JSON) end
    // the task with that error, keeping what was preloaded before.
    engine::Task<void> PreloadAssets();
    // Script source: in the editor read from "<project>/../<address>.lua" once and cached;
    // elsewhere the bytes of the preloaded text asset of that address, or empty.
    std::vector<std::uint8_t> GetLuaCode(const std::string& address);

    void SetFailed(const std::string& address) { failedAddressDict.emplace(address, 0); }
    bool IsFailed(const std::string& address) const { return failedAddressDict.count(address) > 0; }
    void Test() {}

    const std::map<std::string, QezAssetPtr>& preloaded() const { return preloadedAssetDict; }

private:
    std::map<std::string, QezAssetPtr> preloadedAssetDict;
    std::map<std::string, std::vector<std::uint8_t>> luaCodeDict;
    std::map<std::string, int> failedAddressDict;
};

}  // namespace framework
