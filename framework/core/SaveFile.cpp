// The save file itself: its record types, its encryption, and the reading of its entries.
#include <set>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "framework/core/SaveFile.h"
#include "framework/core/SaveFileDetail.h"

namespace framework {

// ---- known record types ----

namespace {
// Turns the bytes of a save file into text and back, and finds single entries in that text. Reads
// mend a stopped commit first, then load, decrypt and parse the whole file, and walk the root's
// members. Changes go through Rewrite, which uses the tag and entry helpers here to carry old
// entries over and the cipher functions to produce the new file. The set of registered type names
// is shared by the whole program, and a type must be in it before Rewrite will copy an entry of
// that type.
std::set<std::string, std::less<>>& KnownTypes() {
    // Built on first call, so registrations that run while other globals are being initialized
    // find it ready.
    static std::set<std::string, std::less<>> types;
    return types;
}
}  // namespace

// Registering a name twice changes nothing, which matters because the macro and each ReadEntry or
// WriteEntry call all register.
void SaveTypes::Register(std::string_view typeName) { KnownTypes().emplace(typeName); }
bool SaveTypes::IsKnown(std::string_view typeName) { return KnownTypes().count(typeName) > 0; }

// ---- the file ----

namespace {

using detail::EntryValue;
using detail::Exists;
using detail::ReadFileBytes;
using detail::TaggedType;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

namespace detail {

// The type name that an entry's tag names, or nothing when the tag is not one of this program's.
std::optional<std::string> TaggedType(const savetext::Node& entry) {
    if (entry.kind != savetext::Node::Kind::Object) return std::nullopt;
    for (const auto& [name, value] : entry.members) {
        if (name != "__type") continue;
        if (value.kind != savetext::Node::Kind::String) return std::nullopt;
        std::string_view tag = value.text;
        size_t comma = tag.find(',');
        // The split is at the first comma: "PlayerData, Ferrowick" gives "PlayerData", while
        // "A,B,Ferrowick" leaves "B,Ferrowick" as the module and is refused.
        if (comma == std::string_view::npos) return std::nullopt;
        if (Trim(tag.substr(comma + 1)) != SaveFile::kModuleTag) return std::nullopt;
        return std::string(Trim(tag.substr(0, comma)));
    }
    return std::nullopt;
}

// The result points into the entry, so it is valid only as long as the parsed tree; the first
// "value" member wins.
const savetext::Node* EntryValue(const savetext::Node& entry) {
    for (const auto& [name, value] : entry.members)
        if (name == "value") return &value;
    return nullptr;
}

// The value text is pasted in unchecked, so it must already be valid rendered text. Here `first`
// concerns the key's place in the root; the entry's own two members have a fixed order.
void AppendEntry(std::string& out, bool first, std::string_view key, std::string_view typeName,
                 std::string_view valueText) {
    savetext::AppendMember(out, first, 1, key);
    out += '{';
    savetext::AppendMember(out, true, 2, "__type");
    savetext::AppendQuoted(out, SaveFile::TypeTag(typeName));
    savetext::AppendMember(out, false, 2, "value");
    out += valueText;
    savetext::AppendClose(out, 1);
}

}  // namespace detail

std::string SaveFile::TypeTag(std::string_view typeName) {
    std::string tag(typeName);
    tag += ',';
    tag += kModuleTag;
    return tag;
}

// Reading repeats this derivation from the stored IV, so a changed iteration count or length makes
// existing files undecryptable.
std::vector<std::uint8_t> SaveFile::DeriveKey(std::string_view password, std::span<const std::uint8_t> salt,
                                              int iterations, size_t length) {
    std::vector<std::uint8_t> key(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(), static_cast<int>(length),
                          key.data()) != 1)
        throw SaveFileError("key derivation failed");
    return key;
}

namespace {
struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};
}  // namespace

std::vector<std::uint8_t> SaveFile::Encrypt(std::string_view plaintext, std::string_view password) {
    // Padding adds 1 to 16 bytes: 20 bytes of text need 32 of cipher, and 16 bytes also need 32,
    // giving 48 with the IV.
    std::vector<std::uint8_t> out(kIvSize + (plaintext.size() / 16 + 1) * 16);
    // The IV must be drawn before the key is derived, since it is also the salt.
    if (RAND_bytes(out.data(), static_cast<int>(kIvSize)) != 1) throw SaveFileError("no random bytes for the IV");
    auto key = DeriveKey(password, std::span(out.data(), kIvSize), kIterations, 16);
    CipherCtx c;
    int n1 = 0, n2 = 0;
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_128_cbc(), nullptr, key.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(c.ctx, out.data() + kIvSize, &n1, reinterpret_cast<const unsigned char*>(plaintext.data()),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, out.data() + kIvSize + n1, &n2) != 1)
        throw SaveFileError("encryption failed");
    out.resize(kIvSize + static_cast<size_t>(n1 + n2));
    return out;
}

std::string SaveFile::Decrypt(std::span<const std::uint8_t> bytes, std::string_view password) {
    // Even empty text encrypts to one full padding block, so the shortest valid file is 32 bytes.
    if (bytes.size() < kIvSize + 16 || (bytes.size() - kIvSize) % 16 != 0)
        throw SaveFileError("the save file is damaged: " + std::to_string(bytes.size()) +
                            " bytes are not an IV followed by whole cipher blocks");
    auto iv = bytes.first(kIvSize);
    auto body = bytes.subspan(kIvSize);
    auto key = DeriveKey(password, iv, kIterations, 16);
    std::string out(body.size(), '\0');
    CipherCtx c;
    int n1 = 0, n2 = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(c.ctx, dst, &n1, body.data(), static_cast<int>(body.size())) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, dst + n1, &n2) != 1)
        throw SaveFileError("the save file cannot be decrypted (wrong password or damaged data)");
    // Drops the padding: 32 cipher bytes that held 20 characters shrink to 20.
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

// Recovery decides by this answer whether a backup may be deleted, so it tests decryption and
// parsing of the full content. A missing file counts as unreadable, and exceptions other than
// SaveFileError pass through.
bool SaveFile::Readable(const std::filesystem::path& path, std::string_view password) {
    try {
        savetext::Parse(Decrypt(ReadFileBytes(path), password));
        return true;
    } catch (const SaveFileError&) {
        return false;
    }
}

std::string SaveFile::ReadPlaintext(const std::filesystem::path& path, std::string_view password) {
    Recover(path, password);
    return Decrypt(ReadFileBytes(path), password);
}

bool SaveFile::HasEntry(const std::filesystem::path& path, std::string_view key, std::string_view password) {
    Recover(path, password);
    // Tested after Recover, which may just have put the file back under this path.
    if (!Exists(path)) return false;
    savetext::Node root = savetext::Parse(Decrypt(ReadFileBytes(path), password));
    for (const auto& member : root.members)
        if (member.first == key) return true;
    return false;
}

// Returns a reference into `root`, which the caller must keep alive. The first member with the key
// decides, and a type mismatch throws instead of searching on.
const savetext::Node& SaveFile::FindEntryValue(const savetext::Node& root, std::string_view key,
                                               std::string_view typeName) {
    for (const auto& [name, entry] : root.members) {
        if (name != key) continue;
        auto tagged = TaggedType(entry);
        if (!tagged || *tagged != typeName)
            throw SaveFileError("entry '" + std::string(key) + "' does not hold a " + std::string(typeName) +
                                " record");
        const savetext::Node* value = EntryValue(entry);
        if (!value) throw SaveFileError("entry '" + std::string(key) + "' has no value");
        return *value;
    }
    throw SaveFileError("the save file has no entry '" + std::string(key) + "'");
}

// The quoted text is discarded; only the exception matters. WriteEntry calls this before Rewrite,
// so a refused key leaves the disk untouched.
void SaveFile::CheckKey(std::string_view key) {
    std::string ignored;
    savetext::AppendQuoted(ignored, key);
}

void SaveFile::RemoveEntry(const std::filesystem::path& path, std::string_view key, std::string_view password) {
    // Recover has released its lock by the time it returns, so Rewrite can take the lock itself.
    Recover(path, password);
    if (!Exists(path)) return;
    // With no new entry, Rewrite copies everything but `key`; a key that is not there still causes
    // a full rewrite under a new IV.
    Rewrite(path, password, nullptr, key);
}

}  // namespace framework
