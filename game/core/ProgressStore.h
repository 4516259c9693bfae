// ProgressStore: the player's progress (open levels, stars, best scores, coins, ...) as one typed
// key-value table in memory, written as a whole to SaveData.txt in the persistent data folder on Commit.
#pragma once
#include <string>

#include "game/core/SaveCodec.h"

class ProgressStore {
public:
    ProgressStore() = delete;

    static constexpr const char* SAVE_FILE_NAME = "SaveData.txt";
    static constexpr const char* SECURE_FILE_NAME = "SaveDataSecure.txt";
    // Where a save file whose entries could not all be read is copied before it is rewritten.
    static constexpr const char* UNREADABLE_COPY_NAME = "SaveData-unreadable.txt";

    // The first call of any of these loads the save file (once per process).
    static int ReadInt(const std::string& key, int defaultValue);
    static void WriteInt(const std::string& key, int value);
    // Adds to an integer (0 when absent) and returns the sum, held at the int limits rather than
    // wrapping: a purse at the top stays full instead of turning negative.
    static int AddInt(const std::string& key, int delta);
    static bool ReadBool(const std::string& key, bool defaultValue);
    static void WriteBool(const std::string& key, bool value);
    // Forgets all progress (open levels, stars, scores, coins, every other key) and commits the
    // empty table at once: the settings screen's reset, once the player has confirmed it.
    static void EraseAll();
    // Writes the whole table if anything changed since loading; otherwise leaves the file alone.
    // With background writes on, it only takes the table's text and hands it to the writer (see
    // ProgressStore.cpp): the file holds it once the writer's current write, if any, and this one are
    // done, and a commit made meanwhile replaces it while it still waits.
    static void Commit();
    // On the desktop the game's run writes in the background so that no frame waits on the disk;
    // off (the default, and always in the page), a commit writes before it returns.
    static void SetBackgroundWrites(bool on);
    // Waits until the last commit is on the disk, then says what became of the writes (a failure is
    // logged and kept for NotSavingReason). The end of the run calls it; so do tests.
    static void FinishWrites();

    // Keys of the progress table.
    static std::string LevelUnlockedKey(int level) { return "LevelUnlocked-" + std::to_string(level); }
    static std::string LevelStarKey(int level) { return "LevelStar-" + std::to_string(level); }
    static std::string LevelHighScoreKey(int level) { return "LevelHighScore-" + std::to_string(level); }
    static constexpr const char* COIN_KEY = "Coin";
    static constexpr const char* RATED_KEY = "Rated";
    static constexpr const char* ENDLESS_HIGH_SCORE_KEY = "EndlessHighScore";
    static constexpr const char* LAST_VISITED_LEVEL_KEY = "LastVisitedLevel";

    using Value = SaveCodec::Value;

    // The save file's text for the current table (entries in no defined order).
    static std::string BuildFileText();
    static std::string SavePath();
    static std::string SecurePath();
    static bool LoadedFromSecureFile();
    static bool HasChanges();
    // True when a save file exists but could not be read: commits then leave it untouched.
    static bool CommitsRefused();
    // Why progress is not being kept, in a few words for the player ("another copy of the game is
    // running"), or empty while it is. Reads nothing from disk: a store not used yet only knows
    // whether the data folder's lock was refused and what the platform said of its own store.
    static std::string NotSavingReason();
    static size_t Count();

    // A commit flushes the new file to disk before it replaces the old one. Benchmarks switch
    // this off to time the rest of the commit apart from the disk.
    static void SetSyncToDisk(bool sync);

    // Forgets the table, so the next operation loads the file again.
    static void ResetForTests();
};
