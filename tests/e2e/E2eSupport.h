// Helpers shared by the end-to-end tests: where the program and the fixtures are, running the
// program without a shell, whole-file reads, a field of its report.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "FileText.h"

extern char** environ;

namespace e2etest {

inline const std::filesystem::path kFixtures = std::filesystem::path(BR_SOURCE_DIR) / "tests/e2e/fixtures";
inline const std::filesystem::path kProgram = std::filesystem::path(BR_BINARY_DIR) / "bubble-rescue";

inline std::string ReadFile(const std::filesystem::path& p) {
    return testsupport::ReadAll(p);
}

// One field of the program's flat JSON report, as its text ("won", 3, 88.50, true); "<missing>"
// when the report has no such field.
inline std::string ReportField(const std::string& json, const std::string& key) {
    std::smatch m;
    std::regex re("\"" + key + "\": (\"[^\"]*\"|[-0-9a-z.]+)");
    if (!std::regex_search(json, m, re)) return "<missing>";
    std::string v = m[1];
    if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

// Runs the program with these arguments (no shell) and returns its exit status (-1: it did not
// end by itself); its standard error goes to `errorFile` when one is given.
inline int RunProgram(const std::vector<std::string>& args, const std::filesystem::path& errorFile = {}) {
    std::vector<char*> argv;
    std::string program = kProgram.string();
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    // Their scripts were written for a game without help cards.
    copy.push_back("--no-help-cards");
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace e2etest
