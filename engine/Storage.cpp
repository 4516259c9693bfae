#include "engine/Storage.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "engine/AppIdentity.h"
#include "engine/Log.h"
#include "engine/platform/File.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string overridePath;
std::string platformPath;
bool saidNoFolder = false;  // the working folder stands in: said once a run

struct FolderState {
    platform::FolderLock lock;
    bool writesAllowed = true;
    std::string keepingFault;    // empty while the platform's store keeps the folder
    std::string refusedBecause;  // why writes are not allowed, in a few words; empty while they are
};
// The function-local static is built on first use and lives until the program ends, so the lock
// object is not destroyed during the run. Writing is allowed until LockDataFolder finds another
// copy holding the lock.
FolderState& folder() {
    static FolderState f;
    return f;
}

struct SettingsState {
    bool loaded = false;
    // The file exists but could not be read: it is never replaced by what this run knows.
    bool unreadable = false;
    std::map<std::string, std::string> values;
};
SettingsState& settings() {
    static SettingsState s;
    return s;
}

// One "key=value" per line; '\\', '\n' and '=' in keys are escaped so any text round-trips.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '=')
            out += "\\e";
        else
            out += c;
    }
    return out;
}
// Undoes escape: a backslash followed by n becomes a line break, one followed by e an equals sign,
// and any other escaped character stands for itself, which turns a doubled backslash into one. A
// lone backslash at the end is kept.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 'n' ? '\n' : n == 'e' ? '=' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A few keys of a few words each; the cap keeps a file that is no settings file (or a link to a
// device) from filling memory.
constexpr size_t kMaxSettingsBytes = size_t(4) << 20;
// 32 hex digits and a line end; anything much longer is not an identifier this game wrote.
constexpr size_t kMaxDeviceIdBytes = 4096;

void loadSettings() {
    auto& st = settings();
    if (st.loaded) return;
    st.loaded = true;
    const std::string path = Settings::FilePath();
    platform::FileRead file = platform::ReadFile(path, kMaxSettingsBytes);
    if (file.status == platform::FileRead::Status::Failed) {
        st.unreadable = true;
        Debug::LogError(path + ": cannot be read (" + file.fault +
                        "); the settings start at their defaults for this run and the file is left as it is. "
                        "Make it readable again (or move it away) and restart the game.");
        return;
    }
    std::istringstream in(file.text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            Debug::LogWarning(Settings::FilePath() + ":" + std::to_string(number) + ": line without '=' ignored");
            continue;
        }
        st.values[unescape(line.substr(0, eq))] = unescape(line.substr(eq + 1));
    }
}
}  // namespace

std::string Storage::PersistentDataPath() {
    const AppIdentity& identity = CurrentAppIdentity();
    std::string dir = overridePath;
    if (dir.empty()) {
        if (const char* env = IdentityVariable(identity.dataDirVariable)) dir = env;
    }
    if (dir.empty()) dir = platformPath;
    if (dir.empty() && !identity.folderName.empty()) {
        const char* home = std::getenv("HOME");
        dir = std::string(home && *home ? home : ".") + "/.local/share/" + identity.folderName;
    }
    if (dir.empty()) {
        dir = ".";
        if (!saidNoFolder) {
            saidNoFolder = true;
            Debug::LogError(
                "no data folder is given and the program names no per-user folder; the data is kept in "
                "the working folder");
        }
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

void Storage::SetPersistentDataPath(const std::string& dir) {
    overridePath = dir;
}
void Storage::SetPlatformDataPath(const std::string& dir) {
    platformPath = dir;
}
void Storage::ResetForTests() {
    overridePath.clear();
    saidNoFolder = false;
    folder().lock.Release();
    folder().writesAllowed = true;
    folder().keepingFault.clear();
    folder().refusedBecause.clear();
    Settings::ResetForTests();
}

Storage::FolderLockResult Storage::LockDataFolder() {
    FolderState& f = folder();
    const std::string dir = PersistentDataPath();
    std::string fault;
    switch (f.lock.Acquire(dir, &fault)) {
        case platform::FolderLock::Result::Held:
            f.writesAllowed = true;
            // Nobody else writes here now, so a temporary file is a leftover of a killed run.
            platform::RemoveStaleTemporaries(dir);
            return FolderLockResult::Held;
        case platform::FolderLock::Result::Busy:
            f.writesAllowed = false;
            // A lock that knows who holds it says so in the player's words ("the game is open in another tab").
            f.refusedBecause = fault.empty() ? "another copy of the game is running" : fault;
            Debug::LogWarning(dir +
                              ": another copy of the game is running on this data folder; this one plays "
                              "without saving anything, so the other copy's progress is kept");
            return FolderLockResult::HeldByAnotherCopy;
        case platform::FolderLock::Result::Failed:
            break;
    }
    // No lock to be had (a folder that cannot be opened): no other copy was seen, so writing goes on and
    // reports its own faults.
    Debug::LogWarning(dir + ": cannot lock the data folder (" + fault +
                      "); a second copy of the game would not be noticed");
    return FolderLockResult::Unavailable;
}

bool Storage::WritesAllowed() {
    return folder().writesAllowed;
}

std::string Storage::WritesRefusedReason() {
    return folder().refusedBecause;
}

void Storage::ReportKeepingFault(const std::string& reason) {
    folder().keepingFault = reason;
}
std::string Storage::KeepingFault() {
    return folder().keepingFault;
}

std::string Storage::DeviceUniqueIdentifier() {
    fs::path file = fs::path(PersistentDataPath()) / "device-id.txt";
    platform::FileRead read = platform::ReadFile(file.string(), kMaxDeviceIdBytes);
    if (read.status == platform::FileRead::Status::Read) {
        std::string id = read.text.substr(0, read.text.find('\n'));
        if (id.size() == 32) return id;
    } else if (read.status == platform::FileRead::Status::Failed) {
        Debug::LogWarning(file.string() + ": cannot be read (" + read.fault + "); a new device identifier is made");
    }
    std::random_device rd;
    std::ostringstream ss;
    for (int i = 0; i < 4; ++i) {
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
        ss << buf;
    }
    if (!WritesAllowed()) return ss.str();
    std::string fault = platform::ReplaceFile(file.string(), ss.str() + "\n");
    if (!fault.empty()) Debug::LogWarning(file.string() + ": cannot store the device identifier (" + fault + ")");
    return ss.str();
}

std::string Settings::FilePath() {
    return (fs::path(Storage::PersistentDataPath()) / "settings.txt").string();
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    loadSettings();
    auto it = settings().values.find(key);
    return it == settings().values.end() ? fallback : it->second;
}
void Settings::SetString(const std::string& key, const std::string& value) {
    loadSettings();
    settings().values[key] = value;
}
bool Settings::HasKey(const std::string& key) {
    loadSettings();
    return settings().values.count(key) > 0;
}
void Settings::DeleteKey(const std::string& key) {
    loadSettings();
    settings().values.erase(key);
}
void Settings::Save() {
    // Loading first keeps the entries already in the file: without it, a Save before any other
    // access would replace them with an empty store.
    loadSettings();
    // Both were said once already: at loading, and when the data folder's lock was refused.
    if (settings().unreadable || !Storage::WritesAllowed()) return;
    std::string text;
    for (const auto& [k, v] : settings().values) text += escape(k) + '=' + escape(v) + '\n';
    const std::string path = FilePath();
    std::string fault = platform::ReplaceFile(path, text);
    if (!fault.empty()) Debug::LogError(path + ": cannot save the settings (" + fault + ")");
}
void Settings::ResetForTests() {
    settings() = SettingsState{};
}

}  // namespace engine
