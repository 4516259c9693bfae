/*
 * Turns a resource name into a file path and reads that file as text, looking up the shared root
 * and prefix table afresh on each call.
 */
#include "engine/Resources.h"

#include <filesystem>
#include <map>

#include "engine/platform/File.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string& root() {
    static std::string r = BR_ASSETS_DIR;
    return r;
}
std::map<std::string, std::string>& prefixes() {
    static std::map<std::string, std::string> p;
    return p;
}
// Tried in this order, so .xml wins over .txt; the empty one lets a name carry its own extension.
const char* kExtensions[] = {".xml", ".txt", ""};
}  // namespace

void Resources::SetRoot(const std::string& dir) {
    root() = dir;
}
const std::string& Resources::Root() {
    return root();
}
void Resources::MapPrefix(const std::string& prefix, const std::string& dir) {
    prefixes()[prefix] = dir;
}
void Resources::ClearPrefixes() {
    prefixes().clear();
}

std::string Resources::PathFor(const std::string& name) {
    fs::path base = fs::path(root()) / name;
    // Prefixes come in sorted order and the first match wins: "a" hides "a/b". A mapped name never
    // falls back to the root.
    for (const auto& [prefix, dir] : prefixes()) {
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 && name[prefix.size()] == '/') {
            base = fs::path(dir) / name.substr(prefix.size() + 1);
            break;
        }
    }
    for (const char* ext : kExtensions) {
        fs::path p = base;
        p += ext;
        // With an error code, a failed check counts as no file instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    fs::path p = base;
    p += ".xml";
    return p.string();
}

std::optional<std::string> Resources::LoadText(const std::string& name, size_t limit) {
    platform::FileRead file = platform::ReadFile(PathFor(name), limit);
    if (file.status != platform::FileRead::Status::Read) return std::nullopt;
    return std::move(file.text);
}

}  // namespace engine
