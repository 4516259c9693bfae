// SaveCipher: the cipher of the encrypted save companion (DES in CBC mode, PKCS#7 padding, Base64),
// and the settings hook for the four fixed characters of its key.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class SaveCipher {
public:
    using Key = std::array<std::uint8_t, 8>;

    // The four fixed key characters live in the engine's settings store, so a build for another
    // storefront can change them without touching the code.
    static constexpr const char* KEY_PART_SETTING = "SAVE_KEY_PART";
    static constexpr const char* DEFAULT_KEY_PART = "Bubl";

    // The setting's four characters (the default when the setting is unset or not four characters).
    static std::string KeyPart();
    // Key and initialisation vector: four fixed characters, then the first four of the device id.
    static Key MakeKey(const std::string& keyPart, const std::string& deviceId);
    static Key DeviceKey();

    static std::string Encrypt(const std::string& plain, const Key& key);
    // The plain text, or nothing with `fault` telling why (bad Base64, bad length, bad padding).
    static std::optional<std::string> Decrypt(const std::string& base64, const Key& key, std::string* fault);
};
