// Helpers shared by the core tests: a scratch folder per test and whole-file reads and writes.
#pragma once
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "FileText.h"

namespace coretest {

inline std::filesystem::path Fixtures() {
    return std::filesystem::path(BR_SOURCE_DIR) / "tests/core/fixtures";
}

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("br-core-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    return testsupport::ReadAll(p);
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// The entries of a save-file text; their order is not defined, so tests compare sets.
inline std::multiset<std::string> Entries(const std::string& text) {
    std::multiset<std::string> out;
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(" ; ", pos);
        out.insert(text.substr(pos, hit == std::string::npos ? std::string::npos : hit - pos));
        if (hit == std::string::npos) break;
        pos = hit + 3;
    }
    return out;
}

}  // namespace coretest
