#pragma once
// AES text helper: AES-CBC with PKCS#7 padding over UTF-8 text, with Base64 wrappers. The
// class key and IV are the settings "CryptoKeyHex" and "CryptoIVHex" (hexadecimal); any other key
// and IV can be passed directly. Errors (bad arguments, key or IV lengths, Base64, a ciphertext
// that does not decipher) reach the caller.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace framework {

// A missing or empty argument; paramName() names it ("plainText", "cipherText", "Key", "IV").
class ArgumentError : public std::invalid_argument {
public:
    explicit ArgumentError(const std::string& paramName)
        : std::invalid_argument("argument is missing or empty (parameter '" + paramName + "')"), param_(paramName) {}
    const std::string& paramName() const { return param_; }

private:
    std::string param_;
};

class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class QezCrypto {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The class key and IV from the settings (read on every use; they never change in a run).
    static Bytes KEY();
    static Bytes IV();

    static Bytes EncryptStringToBytes_Aes(const std::string& plainText, const Bytes& Key, const Bytes& IV);
    static std::string DecryptStringFromBytes_Aes(const Bytes& cipherText, const Bytes& Key, const Bytes& IV);

    static std::string EncryptToAesBase64(const std::string& srcText);
    static std::string DecryptFromAesBase64(const std::string& base64);
    // Deciphers raw ciphertext under the class key and IV (no Base64 step).
    static std::string DecryptFromBase64Bytes(const Bytes& encrypted_bytes);

    // Standard Base64 (RFC 4648, with padding).
    static std::string ToBase64(const Bytes& bytes);
    static Bytes FromBase64(const std::string& text);
};

}  // namespace framework
