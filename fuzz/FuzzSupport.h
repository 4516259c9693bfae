// Helpers shared by the fuzz targets: a scratch folder for the files a target reads and the check
// that turns a broken promise into a crash libFuzzer keeps. File reads and writes and the
// save-file entries as a set come from the core tests' helpers.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/CoreTestSupport.h"
#include "game/core/ProgressStore.h"

namespace fuzz {

// A folder of its own per process (removed at exit), so parallel runs never share files.
inline const std::filesystem::path& ScratchFolder() {
    static coretest::TempFolder folder;
    return folder.path();
}

inline void RemoveFile(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
}

[[noreturn]] inline void Fail(const char* what, const std::string& detail, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n%s\n", file, line, what, detail.c_str());
    std::abort();
}

// The entries of the store's file text. A file that starts with a byte-order mark has it in front
// of the first entry, not as part of it.
inline std::multiset<std::string> StoreEntries() {
    std::string text = ProgressStore::BuildFileText();
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return coretest::Entries(text);
}

inline std::string Show(const std::multiset<std::string>& entries) {
    std::string out;
    for (const std::string& e : entries) out += "  [" + e + "]\n";
    return out;
}

}  // namespace fuzz

#define FUZZ_CHECK(cond, detail)                                        \
    do {                                                                \
        if (!(cond)) ::fuzz::Fail(#cond, (detail), __FILE__, __LINE__); \
    } while (0)
