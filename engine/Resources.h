// Text resources by name ("levels/Level1" -> <root>/levels/Level1.xml or .txt).
// A prefix can be pointed at another folder (the app's --levels DIR), so a custom set replaces it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    // Folder that holds the built-in resources (the repository's assets/ by default).
    static void SetRoot(const std::string& dir);
    static const std::string& Root();
    // Resources whose name starts with prefix + "/" are read from dir instead.
    static void MapPrefix(const std::string& prefix, const std::string& dir);
    static void ClearPrefixes();

    // The text of the named resource, or nothing (with no log line: callers report the fault). A
    // resource that is not a regular file or holds more than `limit` bytes counts as unreadable.
    static std::optional<std::string> LoadText(const std::string& name, size_t limit = size_t(1) << 20);
    // Path the named resource would be read from (first existing candidate, else the .xml one).
    static std::string PathFor(const std::string& name);
};

}  // namespace engine
