// Per-user storage: the persistent data folder, the settings store of texts and a device identifier.
#pragma once
#include <map>
#include <string>

namespace engine {

class Storage {
public:
    // Folder for save files. Chosen in this order: SetPersistentDataPath (the app's --data-dir),
    // the environment variable BUBBLE_RESCUE_DATA_DIR, then the platform's per-user folder.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);
    // The platform's per-user folder, used when nothing overrides it.
    static void SetPlatformDataPath(const std::string& dir);
    static void ResetForTests();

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
