#include "engine/Storage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string overridePath;
std::string platformPath;

struct SettingsState {
    bool loaded = false;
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
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '=') out += "\\e";
        else out += c;
    }
    return out;
}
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

void loadSettings() {
    auto& st = settings();
    if (st.loaded) return;
    st.loaded = true;
    std::ifstream in(Settings::FilePath());
    if (!in) return;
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
    std::string dir = overridePath;
    if (dir.empty()) {
        if (const char* env = std::getenv("BUBBLE_RESCUE_DATA_DIR"); env && *env) dir = env;
    }
    if (dir.empty()) dir = platformPath;
    if (dir.empty()) {
        const char* home = std::getenv("HOME");
        dir = std::string(home && *home ? home : ".") + "/.local/share/bubble-rescue";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

void Storage::SetPersistentDataPath(const std::string& dir) { overridePath = dir; }
void Storage::SetPlatformDataPath(const std::string& dir) { platformPath = dir; }
void Storage::ResetForTests() {
    overridePath.clear();
    Settings::ResetForTests();
}

std::string Storage::DeviceUniqueIdentifier() {
    fs::path file = fs::path(PersistentDataPath()) / "device-id.txt";
    {
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id) && id.size() == 32) return id;
    }
    std::random_device rd;
    std::ostringstream ss;
    for (int i = 0; i < 4; ++i) {
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
        ss << buf;
    }
    std::ofstream out(file);
    out << ss.str() << "\n";
    if (!out) Debug::LogWarning(file.string() + ": cannot store the device identifier");
    return ss.str();
}

std::string Settings::FilePath() { return (fs::path(Storage::PersistentDataPath()) / "settings.txt").string(); }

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
    loadSettings();
    std::string path = FilePath();
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto& [k, v] : settings().values) out << escape(k) << '=' << escape(v) << '\n';
        out.flush();
        if (!out) {
            Debug::LogError(tmp + ": cannot write the settings");
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) Debug::LogError(path + ": cannot replace the settings file: " + ec.message());
}
void Settings::ResetForTests() { settings() = SettingsState{}; }

}  // namespace engine
