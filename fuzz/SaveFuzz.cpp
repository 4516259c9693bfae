// Fuzz target: the save loader. The input is the text of SaveData.txt. Promises checked: loading
// never fails hard; the table a load gives, once the coin purse is written back and committed,
// loads again to the very same entries and the same coins.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "game/core/ProgressStore.h"

namespace {

void FreshStore() {
    ProgressStore::ResetForTests();
    // The disk flush is not what is tested here and would cost most of each run.
    ProgressStore::SetSyncToDisk(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& folder = fuzz::ScratchFolder();
    static bool pointed = [&] {
        engine::Storage::SetPersistentDataPath(folder.string());
        return true;
    }();
    (void)pointed;
    fuzz::RemoveFile(folder / ProgressStore::SECURE_FILE_NAME);
    coretest::WriteFile(folder / ProgressStore::SAVE_FILE_NAME, std::string(reinterpret_cast<const char*>(data), size));

    engine::LogCapture log;
    FreshStore();
    // What every coin writer does: read the purse, write it back, commit.
    int coins = ProgressStore::ReadInt(ProgressStore::COIN_KEY, 0);
    ProgressStore::WriteInt(ProgressStore::COIN_KEY, coins);
    const auto before = fuzz::StoreEntries();
    ProgressStore::Commit();

    FreshStore();
    const auto after = fuzz::StoreEntries();
    FUZZ_CHECK(before == after,
               "before the commit:\n" + fuzz::Show(before) + "after the reload:\n" + fuzz::Show(after));
    FUZZ_CHECK(ProgressStore::ReadInt(ProgressStore::COIN_KEY, -1) == coins, "coins were " + std::to_string(coins));
    FUZZ_CHECK(!ProgressStore::HasChanges(), "a reload of a file the store wrote itself changed the table");
    return 0;
}
