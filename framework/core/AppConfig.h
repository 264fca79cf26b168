#pragma once
// AppConfig: the per-platform app configuration (release channel, product name, version,
// language, privacy switch). On Android it is the text resource "AndroidAppConfig", on iOS
// "iOSAppConfig" (one JSON object each); in the editor a DevAppConfig with the development
// defaults takes its place. Loaded on the first Inst() and then held for the run.
#include <memory>
#include <string>

namespace framework {

class AppConfig {
public:
    // File names under which WriteConfig writes the two configurations.
    static constexpr const char* iOS_FILE_NAME = "iOSAppConfig.json";
    static constexpr const char* ANDROID_FILE_NAME = "AndroidAppConfig.json";

    AppConfig() = default;
    virtual ~AppConfig() = default;

    // The configuration, loaded on first use. nullptr while none can be loaded (no resource for
    // the platform); every access then tries again. A resource that is not a JSON object, or a
    // member of the wrong type, throws the JSON reader's error (nlohmann::json exceptions).
    static AppConfig* Inst();

    // Reads a configuration from its JSON text. Members match the keys by exact name, else by
    // name ignoring letter case; unknown members are ignored; "IsChinese" is always derived from
    // Lang. Texts accept a JSON string or null, Privacy a JSON boolean; anything else throws.
    static std::unique_ptr<AppConfig> FromJson(const std::string& text);
    // The resource that Inst() loads on this platform; empty in the editor and on platforms
    // without one.
    static std::string ResourceName();

    // Called by the start-up sequence; there is nothing to prepare.
    void Init() {}

    // "Development" or "iOSDevelopment", exact comparison.
    bool IsDevelopmentChannel() const;

    const std::string& BundleName() const { return bundleName_; }
    void SetBundleName(std::string v) { bundleName_ = std::move(v); }
    const std::string& ChannelName() const { return channelName_; }
    void SetChannelName(std::string v) { channelName_ = std::move(v); }
    const std::string& ProductName() const { return productName_; }
    void SetProductName(std::string v) { productName_ = std::move(v); }
    bool Privacy() const { return privacy_; }
    void SetPrivacy(bool v) { privacy_ = v; }
    const std::string& MarketUrl() const { return marketUrl_; }
    void SetMarketUrl(std::string v) { marketUrl_ = std::move(v); }
    const std::string& CustomKey() const { return customKey_; }
    void SetCustomKey(std::string v) { customKey_ = std::move(v); }
    const std::string& Lang() const { return lang_; }
    void SetLang(std::string v) { lang_ = std::move(v); }
    const std::string& VERSION() const { return version_; }
    void SetVERSION(std::string v) { version_ = std::move(v); }
    const std::string& GameIdentifier() const { return gameIdentifier_; }
    void SetGameIdentifier(std::string v) { gameIdentifier_ = std::move(v); }
    bool IsChinese() const { return isChinese_; }

    // The ten values as one compact JSON object, in the order above (empty texts as null).
    std::string ToJson() const;
    // Writes ToJson() as UTF-8 with a byte-order mark to "Resources/<name>" under the data folder,
    // replacing an existing file. A tool for preparing the resources; throws on a bad name (a
    // path rather than a file name) or a failed write.
    void WriteConfig(const std::string& name) const;

    // Forgets the loaded configuration (tests simulate a fresh run with it).
    static void ResetForTests();

private:
    static std::unique_ptr<AppConfig> LoadConfig();
    void SetIsChinese(bool v) { isChinese_ = v; }

    static constexpr const char* iOS_File_LOAD_NAME = "iOSAppConfig";
    static constexpr const char* ANDROID_FILE_LOAD_NAME = "AndroidAppConfig";

    std::string bundleName_;
    std::string channelName_;
    std::string productName_;
    bool privacy_ = false;
    std::string marketUrl_;
    std::string customKey_;
    std::string lang_;
    std::string version_;
    std::string gameIdentifier_;
    bool isChinese_ = false;
};

// The development defaults used in the editor. CustomKey comes from the "CustomKey" setting.
class DevAppConfig : public AppConfig {
public:
    DevAppConfig();
};

// Template of the iOS configuration (channel "iOS", privacy on); nothing creates it at run time.
class iOSAppConfig : public AppConfig {
public:
    iOSAppConfig();
};

}  // namespace framework
