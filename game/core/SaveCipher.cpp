// SaveCipher: DES-CBC with PKCS#7 padding over Base64, on Nettle.
#include "game/core/SaveCipher.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <vector>

#include "engine/Log.h"
#include "engine/Storage.h"

// Turns a save text into Base64 cipher text and back, with an eight-byte key that also serves as
// the initialisation vector. Half of the key comes from a setting and half from the device id, so
// both must be the same when sealing and when opening. ProgressStore passes DeviceKey to Decrypt
// when it finds an encrypted save, and reads the plain save instead if no text comes back.
std::string SaveCipher::KeyPart() {
    std::string part = engine::Settings::GetString(KEY_PART_SETTING, DEFAULT_KEY_PART);
    // The size is in bytes, so a character outside ASCII counts as more than one.
    if (part.size() != 4) {
        engine::Debug::LogWarning(engine::Settings::FilePath() + ": setting " + KEY_PART_SETTING +
                                  " must be four characters; the default is used");
        return DEFAULT_KEY_PART;
    }
    return part;
}

// Missing characters become zero bytes and surplus ones are ignored: device id "ab" fills key[4]
// and key[5] and leaves the last two at 0.
SaveCipher::Key SaveCipher::MakeKey(const std::string& keyPart, const std::string& deviceId) {
    Key key{};
    for (size_t i = 0; i < 4; ++i) {
        key[i] = i < keyPart.size() ? std::uint8_t(keyPart[i]) : 0;
        key[4 + i] = i < deviceId.size() ? std::uint8_t(deviceId[i]) : 0;
    }
    return key;
}

SaveCipher::Key SaveCipher::DeviceKey() {
    return MakeKey(KeyPart(), engine::Storage::DeviceUniqueIdentifier());
}

std::string SaveCipher::Encrypt(const std::string& plain, const Key& key) {
    des_ctx ctx;
    // A weak key only returns 0 here; the schedule is still set, and the key is fixed by the format.
    des_set_key(&ctx, key.data());
    // Always 1 to 8: 13 bytes get 3 more, while 16 bytes get a full block of 8, so Decrypt always
    // finds padding to remove.
    size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    std::vector<std::uint8_t> data(plain.begin(), plain.end());
    data.insert(data.end(), pad, std::uint8_t(pad));
    std::vector<std::uint8_t> sealed(data.size());
    // A copy, because the CBC call overwrites the vector as it goes.
    Key iv = key;
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv.data(), data.size(),
                sealed.data(), data.data());
    std::string out(BASE64_ENCODE_RAW_LENGTH(sealed.size()), '\0');
    base64_encode_raw(out.data(), sealed.size(), sealed.data());
    return out;
}

std::optional<std::string> SaveCipher::Decrypt(const std::string& base64, const Key& key, std::string* fault) {
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (fault) *fault = why;
        return std::nullopt;
    };
    std::string text = base64;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();

    base64_decode_ctx b64;
    base64_decode_init(&b64);
    std::vector<std::uint8_t> sealed(BASE64_DECODE_LENGTH(text.size()) + 1);
    // Receives the number of bytes really decoded; the buffer is then cut to it.
    size_t length = sealed.size();
    if (!base64_decode_update(&b64, &length, sealed.data(), text.size(), text.data()) || !base64_decode_final(&b64))
        return fail("not Base64 text");
    sealed.resize(length);
    // Refusing empty data here also guarantees the last byte read below.
    if (sealed.empty() || sealed.size() % DES_BLOCK_SIZE != 0) return fail("cipher text is not whole DES blocks");

    des_ctx ctx;
    des_set_key(&ctx, key.data());
    std::vector<std::uint8_t> plain(sealed.size());
    Key iv = key;
    cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv.data(), sealed.size(),
                plain.data(), sealed.data());
    std::uint8_t pad = plain.back();
    if (pad == 0 || pad > DES_BLOCK_SIZE) return fail("bad padding (wrong key?)");
    // The pad is at most 8 and the data at least 8 bytes long, so this start index cannot wrap
    // below zero.
    for (size_t i = plain.size() - pad; i < plain.size(); ++i)
        if (plain[i] != pad) return fail("bad padding (wrong key?)");
    return std::string(plain.begin(), plain.end() - pad);
}
