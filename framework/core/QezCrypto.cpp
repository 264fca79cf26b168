/*
 * Encrypts and decrypts text with AES-CBC through OpenSSL's EVP interface, and carries ciphertext
 * as Base64. The string wrappers fetch the key and IV from the settings on each call and hand them
 * to the two _Aes methods, which refuse empty arguments and leave the cipher work to Run. Nothing
 * is kept between calls, and failures reach the caller as ArgumentError or CryptoError.
 */
#include "framework/core/QezCrypto.h"

#include <cctype>
#include <memory>

#include <openssl/evp.h>

#include "engine/Application.h"

namespace framework {

namespace {

// Two digits make one byte, high half first, in either letter case: "0aFF" gives 0x0A, 0xFF. The
// number of bytes is not judged here; CipherFor and Run do that when the value is used.
QezCrypto::Bytes HexSetting(const char* name) {
    auto text = engine::Settings::Find(name);
    if (!text || text->empty()) throw CryptoError(std::string("the \"") + name + "\" setting is not set");
    if (text->size() % 2 != 0) throw CryptoError(std::string("the \"") + name + "\" setting is not hexadecimal");
    QezCrypto::Bytes out;
    out.reserve(text->size() / 2);
    auto nibble = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw CryptoError(std::string("the \"") + name + "\" setting is not hexadecimal");
    };
    // The even length checked above keeps i + 1 in range.
    for (size_t i = 0; i < text->size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(nibble((*text)[i]) << 4 | nibble((*text)[i + 1])));
    return out;
}

const EVP_CIPHER* CipherFor(size_t keySize) {
    switch (keySize) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: throw CryptoError("AES accepts keys of 16, 24 or 32 bytes, not " + std::to_string(keySize));
    }
}

// Frees the context on every way out of Run, including the throws. It must not be copied, or the
// same pointer would be freed twice.
struct Ctx {
    EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
    ~Ctx() { EVP_CIPHER_CTX_free(p); }
};

QezCrypto::Bytes Run(bool encrypt, const std::uint8_t* data, size_t size, const QezCrypto::Bytes& key,
                     const QezCrypto::Bytes& iv) {
    const EVP_CIPHER* cipher = CipherFor(key.size());
    if (iv.size() != 16) throw CryptoError("the IV must be 16 bytes, not " + std::to_string(iv.size()));
    Ctx c;
    if (!c.p) throw CryptoError("no cipher context");
    // Padding adds 1 to 16 bytes, so one extra block is enough: 5 bytes become 16, and 16 become
    // 32. Deciphering needs no more room than that.
    QezCrypto::Bytes out(size + 16);
    int n1 = 0, n2 = 0;
    // The && chain stops at the first failing call. Final must write behind the n1 bytes of
    // Update: for 20 bytes of plaintext, Update yields 16 and Final the padded last block of 16,
    // 32 in all.
    bool ok = EVP_CipherInit_ex(c.p, cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) == 1 &&
              EVP_CipherUpdate(c.p, out.data(), &n1, data, static_cast<int>(size)) == 1 &&
              EVP_CipherFinal_ex(c.p, out.data() + n1, &n2) == 1;
    if (!ok)
        throw CryptoError(encrypt ? "encryption failed"
                                  : "the ciphertext does not decipher (wrong key, bad padding or length)");
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

}  // namespace

QezCrypto::Bytes QezCrypto::KEY() { return HexSetting("CryptoKeyHex"); }
QezCrypto::Bytes QezCrypto::IV() { return HexSetting("CryptoIVHex"); }

QezCrypto::Bytes QezCrypto::EncryptStringToBytes_Aes(const std::string& plainText, const Bytes& Key, const Bytes& IV) {
    if (plainText.empty()) throw ArgumentError("plainText");
    if (Key.empty()) throw ArgumentError("Key");
    if (IV.empty()) throw ArgumentError("IV");
    return Run(true, reinterpret_cast<const std::uint8_t*>(plainText.data()), plainText.size(), Key, IV);
}

std::string QezCrypto::DecryptStringFromBytes_Aes(const Bytes& cipherText, const Bytes& Key, const Bytes& IV) {
    if (cipherText.empty()) throw ArgumentError("cipherText");
    if (Key.empty()) throw ArgumentError("Key");
    if (IV.empty()) throw ArgumentError("IV");
    Bytes plain = Run(false, cipherText.data(), cipherText.size(), Key, IV);
    // Drops a leading UTF-8 byte order mark, so EF BB BF 41 comes back as "A". The size test comes
    // first because the plaintext may be shorter than three bytes, even empty.
    size_t skip = plain.size() >= 3 && plain[0] == 0xEF && plain[1] == 0xBB && plain[2] == 0xBF ? 3 : 0;
    return std::string(plain.begin() + static_cast<std::ptrdiff_t>(skip), plain.end());
}

std::string QezCrypto::EncryptToAesBase64(const std::string& srcText) {
    // The key and IV are fetched before the callee checks its arguments, so with a missing setting
    // even an empty text fails with CryptoError, not ArgumentError.
    return ToBase64(EncryptStringToBytes_Aes(srcText, KEY(), IV()));
}

std::string QezCrypto::DecryptFromAesBase64(const std::string& base64) {
    return DecryptStringFromBytes_Aes(FromBase64(base64), KEY(), IV());
}

std::string QezCrypto::DecryptFromBase64Bytes(const Bytes& encrypted_bytes) {
    return DecryptStringFromBytes_Aes(encrypted_bytes, KEY(), IV());
}

std::string QezCrypto::ToBase64(const Bytes& bytes) {
    // The extra byte is for the NUL that EVP_EncodeBlock writes after the text; the resize cuts it
    // off again. For 5 bytes the buffer is 4 * 2 + 1 = 9 and n is 8.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

QezCrypto::Bytes QezCrypto::FromBase64(const std::string& text) {
    // Whitespace is allowed between groups; everything else must be the standard alphabet with
    // '=' padding only at the end of a group of four.
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;
    if (s.size() % 4 != 0) throw CryptoError("the text is not Base64 (length)");
    size_t pad = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            // '=' may stand only in the last two places, and in the last but one only if another
            // follows: "QQ==" passes, "QQ=A" does not.
            if (i + 2 < s.size() || (i + 1 < s.size() && s[i + 1] != '='))
                throw CryptoError("the text is not Base64 (padding)");
            ++pad;
        } else if (!alpha || pad > 0) {
            throw CryptoError("the text is not Base64 (character)");
        }
    }
    Bytes out(s.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
    if (n < 0) throw CryptoError("the text is not Base64");
    // EVP_DecodeBlock counts padding as zero bytes: "QQ==" gives n = 3 with pad = 2, leaving the
    // single byte 0x41.
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

}  // namespace framework
