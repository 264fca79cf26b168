/*
 * Turns a text address into loaded assets. LoadAll does the whole job at once: it checks the
 * address, picks the resource paths, and lets AssetAt build a typed QezAsset for each path. Both
 * asynchronous forms only check the address and queue a completion function; Update later runs the
 * queue through LoadAll, so the two ways of loading follow the same rules. The catalogue and the
 * request counter are process-wide state used without locks, so loads have to stay on one thread.
 */
#include "framework/ui/AddressableAssets.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"

namespace framework {

namespace {

int gLoadRequests = 0;

struct Catalogue {
    bool read = false;
    std::map<std::string, std::vector<std::string>> addresses;
};

// The flag is set before the file is read, so a missing or malformed catalogue is tried once and
// not on each load. Until ReloadCatalogue resets the object, the map then stays empty and
// addresses serve as their own paths.
Catalogue& TheCatalogue() {
    static Catalogue c;
    if (c.read) return c;
    c.read = true;
    auto text = engine::Resources::LoadText("AddressCatalog");
    if (!text) return c;
    // The false argument turns parser exceptions off; bad JSON comes back as a discarded value,
    // which the next test catches.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("addresses") || !json["addresses"].is_object()) {
        engine::Log::Error("AddressCatalog: not a JSON object with an \"addresses\" object; no address is listed");
        return c;
    }
    for (auto& [address, paths] : json["addresses"].items()) {
        // A skipped entry counts as unlisted, so its address falls back to the resource of the
        // same path.
        if (!paths.is_array()) {
            engine::Log::Error("AddressCatalog: the entry \"" + address + "\" is not a list of paths; skipped");
            continue;
        }
        std::vector<std::string> list;
        for (auto& p : paths)
            if (p.is_string()) list.push_back(p.get<std::string>());
        c.addresses[address] = std::move(list);
    }
    return c;
}

// The asset of `type` at one resource path, or nothing.
std::optional<QezAsset> AssetAt(const std::string& address, const std::string& path, AssetType type) {
    auto make = [&](AssetType t) {
        QezAsset a;
        a.type = t;
        a.address = address;
        a.path = path;
        return a;
    };
    // For Any the order decides: template, then sprite, then text. The first match returns, so one
    // path gives at most one asset.
    if ((type == AssetType::Template || type == AssetType::Any) && engine::Resources::HasTemplate(path))
        return make(AssetType::Template);
    if ((type == AssetType::Sprite || type == AssetType::Any) &&
        engine::Resources::Exists(path, engine::ResourceKind::Sprite))
        return make(AssetType::Sprite);
    if (type == AssetType::Text || type == AssetType::Any) {
        if (auto text = engine::Resources::LoadText(path)) {
            QezAsset a = make(AssetType::Text);
            a.bytes.assign(text->begin(), text->end());
            return a;
        }
    }
    return std::nullopt;
}

const char* TypeName(AssetType t) {
    switch (t) {
        case AssetType::Sprite: return "sprite";
        case AssetType::Text: return "text asset";
        case AssetType::Template: return "object template";
        case AssetType::Any: break;
    }
    return "asset";
}

}  // namespace

engine::GameObject* QezAsset::Instantiate(engine::GameObject* parent) const {
    if (type != AssetType::Template) return nullptr;
    engine::GameObject* go = engine::Resources::Instantiate(path);
    if (go && parent) go->transform()->SetParent(parent->transform(), false);
    return go;
}

void AddressableAssets::CheckAddress(const std::string& address) {
    if (address.empty() || !engine::Resources::IsValidPath(address))
        throw AssetLoadError("refused address \"" + address + "\": not a path inside the assets folder");
}

// The counter rises before the check, so refused addresses count too. A queued load is counted
// when Update runs it, not when it is asked for.
std::vector<QezAssetPtr> AddressableAssets::LoadAll(const std::string& address, AssetType type) {
    ++gLoadRequests;
    CheckAddress(address);
    const Catalogue& cat = TheCatalogue();
    std::vector<std::string> paths;
    bool listed = false;
    if (engine::Resources::Downloaded(address)) {
        // Downloaded content of this address comes first; its resource path is the address.
        paths.push_back(address);
    } else if (auto it = cat.addresses.find(address); it != cat.addresses.end()) {
        paths = it->second;
        listed = true;
    } else {
        paths.push_back(address);
    }
    std::vector<QezAssetPtr> out;
    for (const auto& path : paths) {
        // Catalogue paths need the same check as addresses, since CheckAddress has only seen the
        // key. A refusal here drops the assets already collected.
        if (!engine::Resources::IsValidPath(path))
            throw AssetLoadError("refused path \"" + path + "\" of address \"" + address +
                                 "\": not inside the assets folder");
        // A path without an asset of the asked type is passed over. With three paths of which one
        // is a sprite, a Sprite load returns one asset; the error below needs all of them to miss.
        if (auto a = AssetAt(address, path, type)) out.push_back(std::make_shared<const QezAsset>(std::move(*a)));
    }
    // A listed entry with no paths is an address without assets; anything else that found
    // nothing names a missing asset.
    if (out.empty() && !(listed && paths.empty()))
        throw AssetLoadError(std::string("no ") + TypeName(type) + " at address \"" + address + "\"");
    return out;
}

// An unsafe address throws here, in the caller, while a missing asset is reported through the
// task. The lambda holds a copy of the source, which keeps it usable after this function returns.
engine::Task<std::vector<QezAssetPtr>> AddressableAssets::LoadAllAsync(const std::string& address, AssetType type) {
    CheckAddress(address);
    engine::TaskSource<std::vector<QezAssetPtr>> source;
    pending_.push_back({address, type, [source](std::vector<QezAssetPtr> assets, std::exception_ptr error) mutable {
                            if (error) source.SetException(error);
                            else source.SetResult(std::move(assets));
                        }});
    return source.task();
}

void AddressableAssets::LoadAllAsync(const std::string& address, AssetType type,
                                     std::function<void(const QezAssetPtr&)> perAsset) {
    CheckAddress(address);
    pending_.push_back({address, type, [perAsset](std::vector<QezAssetPtr> assets, std::exception_ptr error) {
                            if (error || !perAsset) return;
                            // If perAsset throws, the remaining assets of this load are not
                            // delivered; Update logs the exception.
                            for (auto& a : assets) perAsset(a);
                        }});
}

void AddressableAssets::Update() {
    // Loads asked during this pass complete on the next frame.
    auto due = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is cleared. Callbacks may then add to
    // pending_ without disturbing the loop over due.
    pending_.clear();
    for (auto& p : due) {
        std::vector<QezAssetPtr> assets;
        std::exception_ptr error;
        // The failure is carried to the load's own completion function, so one bad address does
        // not stop the rest of the queue.
        try {
            assets = LoadAll(p.address, p.type);
        } catch (...) {
            error = std::current_exception();
        }
        try {
            p.done(std::move(assets), error);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("asset load callback failed: ") + e.what());
        }
    }
}

int AddressableAssets::loadRequests() { return gLoadRequests; }
void AddressableAssets::ResetCounters() { gLoadRequests = 0; }
void AddressableAssets::ReloadCatalogue() { TheCatalogue() = Catalogue{}; }

}  // namespace framework
