/*
 * Builds the app configuration once and keeps it for the whole process. Inst asks LoadConfig,
 * which takes fixed values in the editor and otherwise reads a platform's JSON resource through
 * ParseText and Fill, logging a masked copy on the way. FromJson uses the same two steps without
 * the log or the shared instance. ToJson and WriteConfig go the other way, from the members to
 * text and to a file in the persistent data folder.
 */
#include "framework/core/AppConfig.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace framework {
namespace {

using Json = nlohmann::ordered_json;

// The shared instance owns its configuration; Inst hands out a plain pointer into it.
std::unique_ptr<AppConfig>& Loaded() {
    static std::unique_ptr<AppConfig> inst;
    return inst;
}

bool EqualsIgnoreCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    // Both must end together: "Lang" against "Language" stops at index 4 with 'u' left over, so
    // they differ.
    return i == a.size() && !b[i];
}

// The member for a key: the one with exactly that name, else the first whose name matches
// ignoring letter case; nullptr when none.
const Json* Member(const Json& object, const char* key) {
    if (auto it = object.find(key); it != object.end()) return &*it;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsIgnoreCase(it.key(), key)) return &it.value();
    return nullptr;
}

// A missing or null member leaves the default that the configuration was constructed with.
void ReadText(const Json& object, const char* key, void (AppConfig::*set)(std::string), AppConfig& config) {
    const Json* m = Member(object, key);
    if (!m || m->is_null()) return;
    (config.*set)(m->get<std::string>());  // throws type_error for anything but a string
}

// The text with the value of every "CustomKey" member (any letter case, at any depth) left out.
// Walks with a list of its own instead of recursing, so the depth of the text is no concern.
void HideCustomKey(Json& root) {
    std::vector<Json*> pending{&root};
    while (!pending.empty()) {
        Json* value = pending.back();
        pending.pop_back();
        if (value->is_object()) {
            for (auto it = value->begin(); it != value->end(); ++it) {
                // The value is replaced and not queued, so an object or array under this key
                // disappears whole. Only values change, never the number of members, so the
                // iterators and the queued pointers stay valid.
                if (EqualsIgnoreCase(it.key(), "CustomKey")) it.value() = "***";
                else pending.push_back(&it.value());
            }
        } else if (value->is_array()) {
            for (auto& element : *value) pending.push_back(&element);
        }
    }
}

Json ParseText(const std::string& text) {
    try {
        // Copies and re-serialisation of the value recurse: refuse a text nested deeper first.
        engine::json_text::CheckNesting(text);
        return Json::parse(text);
    } catch (const engine::json_text::Error& e) {
        // Given the same exception type as malformed text, so a caller handles both refusals in
        // one place.
        throw Json::parse_error::create(112, 0, std::string("the app configuration is refused: ") + e.what(), nullptr);
    } catch (const Json::parse_error& e) {
        // The reader's own message quotes the text around the error, which may be the key.
        throw Json::parse_error::create(e.id, e.byte,
                                        "the app configuration is not a valid JSON text (" +
                                            engine::json_text::DescribeParseError(text, e.byte, e.what()) + ")",
                                        nullptr);
    }
}

// An empty string is written as null, which ReadText skips when the text is read back.
Json TextOrNull(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

// A configuration with the values of a parsed JSON text (IsChinese is left to the caller).
std::unique_ptr<AppConfig> Fill(const Json& json) {
    // Checked first because Member walks keys, which only an object has.
    if (!json.is_object())
        throw Json::type_error::create(
            302, "the app configuration must be a JSON object, but is " + std::string(json.type_name()), nullptr);
    auto config = std::make_unique<AppConfig>();
    ReadText(json, "BundleName", &AppConfig::SetBundleName, *config);
    ReadText(json, "ChannelName", &AppConfig::SetChannelName, *config);
    ReadText(json, "ProductName", &AppConfig::SetProductName, *config);
    // Unlike the text members, a null here is not skipped: get<bool> throws type_error for
    // anything but a boolean.
    if (const Json* m = Member(json, "Privacy")) config->SetPrivacy(m->get<bool>());
    ReadText(json, "MarketUrl", &AppConfig::SetMarketUrl, *config);
    ReadText(json, "CustomKey", &AppConfig::SetCustomKey, *config);
    ReadText(json, "Lang", &AppConfig::SetLang, *config);
    ReadText(json, "VERSION", &AppConfig::SetVERSION, *config);
    ReadText(json, "GameIdentifier", &AppConfig::SetGameIdentifier, *config);
    return config;
}

}  // namespace

AppConfig* AppConfig::Inst() {
    // A null result is not remembered as such: the next call tries to load again. Callers must be
    // ready for nullptr, and for the exceptions of ParseText and Fill.
    if (!Loaded()) Loaded() = LoadConfig();
    return Loaded().get();
}

// Pointers obtained from Inst before this call dangle afterwards; the next Inst loads afresh.
void AppConfig::ResetForTests() { Loaded().reset(); }

bool AppConfig::IsDevelopmentChannel() const {
    return channelName_ == "Development" || channelName_ == "iOSDevelopment";
}

std::unique_ptr<AppConfig> AppConfig::LoadConfig() {
    std::unique_ptr<AppConfig> config;
    if (engine::Application::isEditor()) {
        config = std::make_unique<DevAppConfig>();
    } else {
        const std::string name = ResourceName();
        if (name.empty()) return nullptr;  // no configuration for other platforms
        std::optional<std::string> text = engine::Resources::LoadText(name);
        if (!text) return nullptr;
        Json json = ParseText(*text);
        // Masking works on a copy, since Fill still needs the real CustomKey from json. The log
        // line comes before Fill, so the text is there to look at even when Fill throws on a wrong
        // type.
        Json shown = json;
        HideCustomKey(shown);
        engine::Log::Info(shown.dump(-1, ' ', false, Json::error_handler_t::replace));
        config = Fill(json);
    }
    // Derived from an exact match: "zh" gives true, "zh-CN" or "ZH" false. An IsChinese member in
    // the text is ignored, although ToJson writes one.
    config->SetIsChinese(config->Lang() == "zh");
    return config;
}

std::string AppConfig::ResourceName() {
    if (engine::Application::isEditor()) return {};
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android: return ANDROID_FILE_LOAD_NAME;
        case engine::RuntimePlatform::IPhonePlayer: return iOS_File_LOAD_NAME;
        default: return {};
    }
}

std::unique_ptr<AppConfig> AppConfig::FromJson(const std::string& text) {
    auto config = Fill(ParseText(text));
    config->SetIsChinese(config->Lang() == "zh");
    return config;
}

std::string AppConfig::ToJson() const {
    // The ordered JSON type keeps insertion order, so the members appear in the text as they are
    // assigned here.
    Json j = Json::object();
    j["BundleName"] = TextOrNull(bundleName_);
    j["ChannelName"] = TextOrNull(channelName_);
    j["ProductName"] = TextOrNull(productName_);
    j["Privacy"] = privacy_;
    j["MarketUrl"] = TextOrNull(marketUrl_);
    j["CustomKey"] = TextOrNull(customKey_);
    j["Lang"] = TextOrNull(lang_);
    j["VERSION"] = TextOrNull(version_);
    j["GameIdentifier"] = TextOrNull(gameIdentifier_);
    j["IsChinese"] = isChinese_;
    // With the replace handler, invalid UTF-8 in a member becomes a replacement character, where
    // the default handler would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AppConfig::WriteConfig(const std::string& name) const {
    // The name must be a single path component, so the file lands directly in the folder:
    // "app.json" passes, "a/app.json" and ".." throw before the disk is touched.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        throw std::invalid_argument("WriteConfig: not a file name: " + name);
    const std::filesystem::path folder = engine::Application::persistentDataPath() / "Resources";
    std::error_code ec;
    // A failure is not reported here; without the folder the stream below cannot open, and that
    // throws.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path target = folder / name;
    // The text goes to a neighbour such as "app.json.tmp" and is then renamed over the target, so
    // a failed write leaves the earlier file as it was. The inner block closes the stream before
    // the rename.
    const std::filesystem::path temp = folder / (name + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "\xEF\xBB\xBF" << ToJson();
        // Pushes buffered bytes out now, so that a late write error shows in the check below.
        out.flush();
        if (!out) {
            std::filesystem::remove(temp, ec);
            throw std::runtime_error("WriteConfig: cannot write " + temp.string());
        }
    }
    // The error_code form does not throw, which leaves room to remove the temporary file first.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw std::runtime_error("WriteConfig: cannot replace " + target.string());
    }
}

// IsChinese is not set here; LoadConfig derives it from Lang after construction.
DevAppConfig::DevAppConfig() {
    SetProductName("Ferrowick");
    SetChannelName("Development");
    SetPrivacy(true);
    SetVERSION("1.0.0");
    // Looked up without Settings::Get so that the editor path logs nothing.
    SetCustomKey(engine::Settings::Find("CustomKey").value_or(""));
    SetLang("zh");
}

iOSAppConfig::iOSAppConfig() {
    SetChannelName("iOS");
    SetPrivacy(true);
}

}  // namespace framework
