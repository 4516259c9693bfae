// ScratchFolder: a new, empty folder under the system's temporary folder for one test (or one
// fixture), removed with all it holds when the object goes, also when the test has failed.
#pragma once
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace testsupport {

class ScratchFolder {
public:
    // `label` names the folder ("br-<label>-<process>-<count>"), so that one left by a test that
    // was killed tells where it came from; the process id keeps two checkouts' runs apart.
    explicit ScratchFolder(const std::string& label = "test") {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("br-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
