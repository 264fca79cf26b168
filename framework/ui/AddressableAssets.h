#pragma once
// AddressableAssets: the asset system behind addresses. An address is a text key that resolves
// to one or more packaged assets (sprites, text assets, object templates) through the catalogue
// "AddressCatalog" (assets/AddressCatalog.json):
//
//   {"addresses": {"Cards/Boss": ["Textures/Characters/Enemies/Enemy_09/Card"], ...}}
//
// An address that the catalogue does not list names the resource of the same path. An address
// that the remote content downloaded (engine::Resources::Downloaded) reads from the download
// first, before the catalogue and the shipped assets. Every address
// and every catalogue path is a resource path: one with "..", a backslash or a leading "/" is
// refused, so nothing is ever read from outside the assets folder.
//
// The rule a caller must know: a load raises AssetLoadError when the address is unsafe or names
// nothing of the asked type; a catalogue entry with an empty list loads no asset without an error.
// Asynchronous loads complete on the next frame, on the main thread (the service's Update).
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "framework/core/QezSingleton.h"

namespace engine {
class GameObject;
}

namespace framework {

enum class AssetType { Any, Sprite, Text, Template };

// One loaded asset: a sprite (its resource path), a text asset (its bytes) or an object template
// (its path, instanced with Instantiate).
struct QezAsset {
    AssetType type = AssetType::Any;
    std::string address;
    std::string path;
    std::vector<std::uint8_t> bytes;

    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
    // A new instance of a template asset (nullptr for other assets).
    engine::GameObject* Instantiate(engine::GameObject* parent = nullptr) const;
};
using QezAssetPtr = std::shared_ptr<const QezAsset>;

class AssetLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AddressableAssets : public QezSingleton<AddressableAssets> {
public:
    static constexpr const char* kClassName = "AddressableAssets";

    // Loads every asset of `type` behind `address` now. Throws AssetLoadError.
    static std::vector<QezAssetPtr> LoadAll(const std::string& address, AssetType type);
    // Starts an asynchronous load: refuses an unsafe address at once (AssetLoadError), otherwise
    // resolves on the next frame. The task fails with AssetLoadError when nothing is found.
    engine::Task<std::vector<QezAssetPtr>> LoadAllAsync(const std::string& address, AssetType type);
    // The same, calling `perAsset` once per asset as it arrives; a later failure calls nothing.
    void LoadAllAsync(const std::string& address, AssetType type, std::function<void(const QezAssetPtr&)> perAsset);

    // How many loads were asked of the asset system since the last ResetCounters (tests).
    static int loadRequests();
    static void ResetCounters();
    // Forgets the catalogue so that the next load reads it again.
    static void ReloadCatalogue();

    void Update() override;

private:
    struct Pending {
        std::string address;
        AssetType type;
        std::function<void(std::vector<QezAssetPtr>, std::exception_ptr)> done;
    };
    static void CheckAddress(const std::string& address);
    std::vector<Pending> pending_;
};

}  // namespace framework
