/*
 * Checks AES-CBC text encryption and its Base64 coding against fixed answers, round trips and bad
 * input. The calls are static and take key and IV either as arguments or from the engine's
 * settings, so every test runs inside a TestWorld held by the fixture. The error tests tell two
 * failures apart: ArgumentError for an empty argument, CryptoError for content that cannot be
 * used.
 */
#include "framework/core/QezCrypto.h"

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/testing/Harness.h"

namespace {

using framework::ArgumentError;
using framework::CryptoError;
using framework::QezCrypto;
using Bytes = QezCrypto::Bytes;

// Reads two digits per byte, so "0a1b" gives 0x0a, 0x1b. An odd last digit is dropped. Writing the
// bound as i + 1 < size() keeps an empty string from wrapping the unsigned size.
Bytes Hex(const std::string& hex) {
    Bytes b;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        b.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return b;
}
Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

class QezCryptoTest : public ::testing::Test {
protected:
    engine::testing::TestWorld t;
};

// The text is 16 bytes in UTF-8 (10 ASCII, two characters of 3), so padding adds a block: 32
// cipher bytes, 44 Base64 characters.
TEST_F(QezCryptoTest, MatchesAnIndependentImplementationUnderTheShippedKey) {
    // Reference: `openssl enc -aes-128-cbc -K <CryptoKeyHex> -iv <CryptoIVHex> -base64`.
    EXPECT_EQ(QezCrypto::EncryptToAesBase64("Ferrowick 测试"), "dXUFwrW3kKWBiKSPZBdAgXlOVBHGoL9rYd5E+U3SXbQ=");
    EXPECT_EQ(QezCrypto::DecryptFromAesBase64("dXUFwrW3kKWBiKSPZBdAgXlOVBHGoL9rYd5E+U3SXbQ="), "Ferrowick 测试");
    // The argument is the raw cipher bytes, not Base64 text.
    EXPECT_EQ(QezCrypto::DecryptFromBase64Bytes(Hex("8a6e8856b42d10aa5bb8a5d7f84e8128")), "hello");
    EXPECT_EQ(QezCrypto::KEY(), Hex("e3708b5a1f6c94d2b8e1a0375c9f4d62"));
    EXPECT_EQ(QezCrypto::IV(), Hex("a84f2d6c0e97b3518f2c7a4d6e0b9135"));
}

TEST_F(QezCryptoTest, MatchesTheNistCbcVector) {
    // SP 800-38A F.2.1, first block; PKCS#7 then adds one whole block of padding.
    std::string block;
    for (auto b : Hex("6bc1bee22e409f96e93d7e117393172a")) block += static_cast<char>(b);
    Bytes out = QezCrypto::EncryptStringToBytes_Aes(block, Hex("2b7e151628aed2a6abf7158809cf4f3c"),
                                                    Hex("000102030405060708090a0b0c0d0e0f"));
    ASSERT_EQ(out.size(), 32u);
    // The second block enciphers only padding, which the vector does not cover.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16), Hex("7649abac8119b246cee98e9b12e9197d"));
}

TEST_F(QezCryptoTest, RoundTripsAnyNonEmptyText) {
    for (const std::string& s :
         std::vector<std::string>{"a", "fifteen bytes!!", "sixteen bytes!!!", "seventeen bytes!!", "中文名字 and ASCII",
                                  "\xF0\x9F\x98\x80 emoji", std::string(1000, 'z')}) {
        SCOPED_TRACE(s.substr(0, 20));
        Bytes c = QezCrypto::EncryptStringToBytes_Aes(s, QezCrypto::KEY(), QezCrypto::IV());
        // Padding is added even to a full block: 15 bytes give 16, 16 give 32, 17 give 32 and 1000
        // give 1008.
        EXPECT_EQ(c.size(), 16 * (s.size() / 16 + 1));
        EXPECT_EQ(c, QezCrypto::EncryptStringToBytes_Aes(s, QezCrypto::KEY(), QezCrypto::IV()));
        EXPECT_EQ(QezCrypto::DecryptFromAesBase64(QezCrypto::EncryptToAesBase64(s)), s);
    }
    // 24- and 32-byte keys select AES-192 and AES-256.
    for (size_t n : {24u, 32u}) {
        // Only the key grows; the IV stays at 16 bytes, the AES block size.
        Bytes key(n, 7);
        EXPECT_EQ(QezCrypto::DecryptStringFromBytes_Aes(QezCrypto::EncryptStringToBytes_Aes("x", key, QezCrypto::IV()),
                                                        key, QezCrypto::IV()),
                  "x");
    }
}

TEST_F(QezCryptoTest, DropsALeadingByteOrderMarkWhenDeciphering) {
    // The mark is enciphered like other text and removed on the way back, so such a text does not
    // round-trip exactly.
    Bytes c = QezCrypto::EncryptStringToBytes_Aes("\xEF\xBB\xBFhi", QezCrypto::KEY(), QezCrypto::IV());
    EXPECT_EQ(QezCrypto::DecryptFromBase64Bytes(c), "hi");
}

TEST_F(QezCryptoTest, RejectsMissingArgumentsInOrder) {
    const Bytes k = QezCrypto::KEY(), iv = QezCrypto::IV();
    struct Case {
        std::function<void()> call;
        const char* param;
    };
    // Arguments after the one under test are left empty too, so the name in the error proves the
    // order of the checks: text, key, IV.
    std::vector<Case> cases = {
        {[&] { QezCrypto::EncryptStringToBytes_Aes("", {}, {}); }, "plainText"},
        {[&] { QezCrypto::EncryptStringToBytes_Aes("x", {}, {}); }, "Key"},
        {[&] { QezCrypto::EncryptStringToBytes_Aes("x", k, {}); }, "IV"},
        {[&] { QezCrypto::DecryptStringFromBytes_Aes({}, {}, {}); }, "cipherText"},
        {[&] { QezCrypto::DecryptStringFromBytes_Aes(Bytes(16), {}, {}); }, "Key"},
        {[&] { QezCrypto::DecryptStringFromBytes_Aes(Bytes(16), k, {}); }, "IV"},
        {[&] { QezCrypto::EncryptToAesBase64(""); }, "plainText"},
        {[&] { QezCrypto::DecryptFromAesBase64(""); }, "cipherText"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.param);
        try {
            c.call();
            // Reached only if the call returns; an exception of another type escapes the catch and
            // fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.paramName(), c.param);
            EXPECT_NE(std::string(e.what()).find(c.param), std::string::npos);
        }
    }
}

TEST_F(QezCryptoTest, BadKeysVectorsAndCiphertextsAreErrors) {
    const Bytes k = QezCrypto::KEY(), iv = QezCrypto::IV();
    const Bytes good = QezCrypto::EncryptStringToBytes_Aes("secret text", k, iv);
    Bytes otherKey = k;
    // One flipped bit keeps the key's length valid, so the error below comes from deciphering, not
    // from a length check.
    otherKey[0] ^= 1;
    EXPECT_THROW(QezCrypto::EncryptStringToBytes_Aes("x", Bytes(10, 1), iv), CryptoError);
    EXPECT_THROW(QezCrypto::EncryptStringToBytes_Aes("x", k, Bytes(8, 1)), CryptoError);
    // The 11-byte text makes one 16-byte block; cutting it to 15 leaves no whole block.
    EXPECT_THROW(QezCrypto::DecryptStringFromBytes_Aes(Bytes(good.begin(), good.end() - 1), k, iv), CryptoError);
    EXPECT_THROW(QezCrypto::DecryptStringFromBytes_Aes(good, otherKey, iv), CryptoError);
    // In turn: length not a multiple of four, padding before a digit, too much padding, a
    // character outside the alphabet, padding alone, and padding in the middle.
    for (const char* bad : {"abc", "ab=c", "a===", "ab!d", "====", "QUJD=QUJD"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(QezCrypto::FromBase64(bad), CryptoError);
    }
}

TEST_F(QezCryptoTest, Base64MatchesRfc4648) {
    const std::vector<std::pair<std::string, std::string>> vectors = {{"", ""},
                                                                      {"f", "Zg=="},
                                                                      {"fo", "Zm8="},
                                                                      {"foo", "Zm9v"},
                                                                      {"foob", "Zm9vYg=="},
                                                                      {"fooba", "Zm9vYmE="},
                                                                      {"foobar", "Zm9vYmFy"}};
    for (auto& [plain, encoded] : vectors) {
        EXPECT_EQ(QezCrypto::ToBase64(Of(plain)), encoded);
        EXPECT_EQ(QezCrypto::FromBase64(encoded), Of(plain));
    }
    // Line breaks are skipped before digits are grouped in fours.
    EXPECT_EQ(QezCrypto::FromBase64("Zm9v\r\nYmFy"), Of("foobar"));
}

TEST_F(QezCryptoTest, KeyAndVectorComeFromTheSettings) {
    const std::string shipped = QezCrypto::EncryptToAesBase64("same text");
    // Settings are read at each call, so the new key counts at once.
    engine::Settings::Set("CryptoKeyHex", "00112233445566778899aabbccddeeff");
    EXPECT_NE(QezCrypto::EncryptToAesBase64("same text"), shipped);
    engine::Settings::Set("CryptoIVHex", "not hex at all!!");
    EXPECT_THROW(QezCrypto::EncryptToAesBase64("same text"), CryptoError);
    engine::Settings::Set("CryptoIVHex", "");
    EXPECT_THROW(QezCrypto::IV(), CryptoError);
    // Reloading discards the values set above, which the last check confirms.
    engine::Settings::Load();
    EXPECT_EQ(QezCrypto::EncryptToAesBase64("same text"), shipped);
}

}  // namespace
