// Fuzz target: the encrypted save companion. The first byte picks what the rest is:
//   even: raw bytes in SaveDataSecure.txt (anything a broken or foreign file may hold);
//   odd:  a save-file text, enciphered with the device key and written as SaveDataSecure.txt.
// Promises checked: decrypt(encrypt(x)) == x for every x; an enciphered file loads to the same
// table as the same text in SaveData.txt; a file that cannot be deciphered is never deleted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "game/core/ProgressStore.h"
#include "game/core/SaveCipher.h"

namespace {

// The device of tests/core/fixtures/secure, whose SaveDataSecure.txt is one of the seeds.
constexpr const char* kDeviceId = "c0ffee00112233445566778899aabbcc";

void FreshStore() {
    ProgressStore::ResetForTests();
    ProgressStore::SetSyncToDisk(false);
}

// The table that loading `text` from the plain save file gives.
std::multiset<std::string> PlainEntries(const std::filesystem::path& folder, const std::string& text) {
    fuzz::RemoveFile(folder / ProgressStore::SECURE_FILE_NAME);
    coretest::WriteFile(folder / ProgressStore::SAVE_FILE_NAME, text);
    FreshStore();
    return fuzz::StoreEntries();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto& folder = fuzz::ScratchFolder();
    static SaveCipher::Key key = [&] {
        engine::Storage::SetPersistentDataPath(folder.string());
        // A fixed device, so the seed files enciphered for it decipher in every run.
        coretest::WriteFile(folder / "device-id.txt", std::string(kDeviceId) + "\n");
        engine::LogCapture quiet;
        return SaveCipher::DeviceKey();
    }();
    const bool enciphered = data[0] & 1;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    engine::LogCapture log;

    std::string sealed = SaveCipher::Encrypt(body, key);
    std::string fault;
    auto opened = SaveCipher::Decrypt(sealed, key, &fault);
    FUZZ_CHECK(opened && *opened == body, "decrypt(encrypt(x)) != x: " + fault);

    std::string plain;
    if (enciphered) {
        plain = body;
    } else {
        sealed = body;
        auto text = SaveCipher::Decrypt(body, key, &fault);
        if (text) {
            plain = *text;
            // What deciphers must also encipher back to a file that deciphers to the same text.
            auto again = SaveCipher::Decrypt(SaveCipher::Encrypt(plain, key), key, &fault);
            FUZZ_CHECK(again && *again == plain, fault);
        } else {
            // Left to the plain file, which holds nothing here.
            coretest::WriteFile(folder / ProgressStore::SECURE_FILE_NAME, sealed);
            fuzz::RemoveFile(folder / ProgressStore::SAVE_FILE_NAME);
            FreshStore();
            FUZZ_CHECK(!ProgressStore::LoadedFromSecureFile(), "an undecipherable file was used");
            FUZZ_CHECK(ProgressStore::Count() == 0, fuzz::Show(fuzz::StoreEntries()));
            ProgressStore::WriteInt(ProgressStore::COIN_KEY, 1);
            ProgressStore::Commit();
            FUZZ_CHECK(std::filesystem::exists(folder / ProgressStore::SECURE_FILE_NAME),
                       "an undecipherable file was deleted");
            return 0;
        }
    }

    const auto expected = PlainEntries(folder, plain);
    fuzz::RemoveFile(folder / ProgressStore::SAVE_FILE_NAME);
    coretest::WriteFile(folder / ProgressStore::SECURE_FILE_NAME, sealed);
    FreshStore();
    FUZZ_CHECK(ProgressStore::LoadedFromSecureFile(), "the enciphered file was not used");
    const auto got = fuzz::StoreEntries();
    FUZZ_CHECK(got == expected, "plain:\n" + fuzz::Show(expected) + "enciphered:\n" + fuzz::Show(got));
    return 0;
}
