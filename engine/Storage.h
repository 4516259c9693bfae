// Per-user storage: the persistent data folder, the settings store of texts and a device identifier.
#pragma once
#include <map>
#include <string>

namespace engine {

class Storage {
public:
    // Folder for save files. Chosen in this order: SetPersistentDataPath (the app's --data-dir),
    // the environment variable the AppIdentity names, the platform's per-user folder, then
    // ~/.local/share/ and the identity's folder name.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);
    // The platform's per-user folder, used when nothing overrides it.
    static void SetPlatformDataPath(const std::string& dir);
    // Also releases the data folder's lock and allows writing again.
    static void ResetForTests();

    // Takes an advisory lock on the data folder for the rest of the run, so that two copies of the
    // game never write the same files. When another copy holds it, this one says so in one line and
    // writes nothing there (WritesAllowed turns false): it plays on with what it read at start.
    enum class FolderLockResult { Held, HeldByAnotherCopy, Unavailable };
    static FolderLockResult LockDataFolder();
    // False while another copy of the game owns the data folder.
    static bool WritesAllowed();
    // Why, for the player ("another copy of the game is running"); empty while writes are allowed.
    static std::string WritesRefusedReason();

    // Where the platform keeps the data folder in a store of its own (the page: the browser's
    // storage), it says here why that store cannot keep it now ("the browser does not keep it"), and
    // "" once it can again. Writes to the folder go on meanwhile: a store that comes back is handed
    // the whole folder, so what was earned in between is kept after all.
    static void ReportKeepingFault(const std::string& reason);
    static std::string KeepingFault();

    // A stable identifier of this device, made once and kept in the data folder.
    static std::string DeviceUniqueIdentifier();
};

// The engine's own settings store of texts ("SOUND_STATE" -> "on"), saved to
// settings.txt in the persistent data folder on Save().
class Settings {
public:
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void Save();
    // Forgets what was read, so the next access reads the file again.
    static void ResetForTests();
    static std::string FilePath();
};

}  // namespace engine
