// What stands where the game reads a file is never waited on and never read without end: a FIFO, a
// device or an oversized file as the save, the settings, a level or the input script gives one clear
// line and the run goes on (the input script: exit status 2). Start-up clears only its own leftovers.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/E2eSupport.h"

namespace fs = std::filesystem;
using e2etest::kFixtures;
using e2etest::kProgram;
using e2etest::ReadFile;

namespace {

constexpr int kTimedOut = -2;

// Runs the program with its standard error in `errorFile`; a run that has not ended within the time
// is killed and gives kTimedOut (a hang is the fault these tests look for).
int RunWithin(std::chrono::seconds limit, const std::vector<std::string>& args, const fs::path& errorFile) {
    std::vector<std::string> copy = args;
    std::string program = kProgram.string();
    std::vector<char*> argv{program.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return kTimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BoundedInput : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("br-bounded-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "levels");
        fs::copy_file(kFixtures / "won/Level1.xml", dir / "levels/Level1.xml");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A short headless game of level 1; the exit status, with standard error in stderr.txt.
    int Play(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{"--headless", "--quiet",
                                      "--seed",     "3",
                                      "--level",    "1",
                                      "--levels",   (dir / "levels").string(),
                                      "--data-dir", (dir / "data").string(),
                                      "--frames",   "30",
                                      "--report",   (dir / "report.json").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunWithin(std::chrono::seconds(30), args, dir / "stderr.txt");
    }
};

enum class Plant { Fifo, LinkToZero, Sized, LongLine };

struct Case {
    const char* name;
    const char* file;  // inside the scratch folder
    Plant plant;
    uintmax_t bytes;    // for Sized
    bool asInput;       // passed as --input
    const char* fault;  // said in exactly one line, with the file's path
};

// Lines of `text` that hold `part`.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

}  // namespace

TEST_F(BoundedInput, AFifoADeviceOrAHugeFileGivesOneLineAndNoHang) {
    const Case cases[] = {
        {"save as a FIFO", "data/SaveData.txt", Plant::Fifo, 0, false, "not a regular file (a FIFO)"},
        {"save linked to /dev/zero", "data/SaveData.txt", Plant::LinkToZero, 0, false,
         "not a regular file (a character device)"},
        {"save over its size", "data/SaveData.txt", Plant::Sized, 9u << 20, false,
         "larger than the 8 MB this file may hold"},
        {"companion as a FIFO", "data/SaveDataSecure.txt", Plant::Fifo, 0, false, "not a regular file (a FIFO)"},
        {"companion linked to /dev/zero", "data/SaveDataSecure.txt", Plant::LinkToZero, 0, false,
         "not a regular file (a character device)"},
        {"settings as a FIFO", "data/settings.txt", Plant::Fifo, 0, false, "not a regular file (a FIFO)"},
        {"settings linked to /dev/zero", "data/settings.txt", Plant::LinkToZero, 0, false,
         "not a regular file (a character device)"},
        {"level as a FIFO", "levels/Level1.xml", Plant::Fifo, 0, false, "not a regular file (a FIFO)"},
        {"level linked to /dev/zero", "levels/Level1.xml", Plant::LinkToZero, 0, false,
         "not a regular file (a character device)"},
        {"level over its size", "levels/Level1.xml", Plant::Sized, 300u << 10, false,
         "larger than the 256 KB this file may hold"},
        {"input script as a FIFO", "script.txt", Plant::Fifo, 0, true, "not a regular file (a FIFO)"},
        {"input script linked to /dev/zero", "script.txt", Plant::LinkToZero, 0, true,
         "not a regular file (a character device)"},
        {"input script over its size", "script.txt", Plant::Sized, 65u << 20, true,
         "larger than the 64 MB this file may hold"},
        {"input script with an endless line", "script.txt", Plant::LongLine, 0, true,
         "the line is longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // each case starts from a fresh scratch folder
        SetUp();
        const fs::path at = dir / c.file;
        fs::remove(at);
        switch (c.plant) {
            case Plant::Fifo:
                ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
                break;
            case Plant::LinkToZero:
                fs::create_symlink("/dev/zero", at);
                break;
            case Plant::Sized:
                std::ofstream(at).close();
                fs::resize_file(at, c.bytes);  // sparse: no disk is spent on it
                break;
            case Plant::LongLine:
                std::ofstream(at) << "1 down 240 400 # " << std::string(5000, 'x') << "\n2 up 240 400\n";
                break;
        }
        const int status = c.asInput ? Play({"--input", at.string()}) : Play();
        if (status == kTimedOut) {
            ADD_FAILURE() << "the game waited on " << at;
            continue;
        }
        EXPECT_EQ(status, c.asInput ? 2 : 0);
        const std::string errors = ReadFile(dir / "stderr.txt");
        const std::vector<std::string> said = LinesWith(errors, c.fault);
        EXPECT_EQ(said.size(), 1u) << errors.substr(0, 2000);
        if (!said.empty()) {
            EXPECT_NE(said[0].find(at.string()), std::string::npos) << said[0];
        }
        if (!c.asInput) {
            EXPECT_TRUE(fs::exists(dir / "report.json")) << "the game plays on";
        }
    }
}

TEST_F(BoundedInput, ADeviceIdThatIsAFifoIsNotWaitedOn) {
    // The identifier is read to decipher the companion file, so one stands there too.
    std::ofstream(dir / "data/SaveDataSecure.txt") << "not a ciphered save";
    ASSERT_EQ(::mkfifo((dir / "data/device-id.txt").c_str(), 0644), 0);
    const int status = Play();
    ASSERT_NE(status, kTimedOut) << "the game waited on the device identifier";
    EXPECT_EQ(status, 0);
    const std::string errors = ReadFile(dir / "stderr.txt");
    EXPECT_EQ(LinesWith(errors, "device-id.txt: cannot be read (not a regular file (a FIFO))").size(), 1u) << errors;
}

TEST_F(BoundedInput, StartUpRemovesTheGamesOwnLeftoverButNoOtherFile) {
    const fs::path leftover = dir / "data/SaveData.txt.~999999-0-0123abcd.tmp";  // as a killed commit leaves it
    const fs::path notes = dir / "data/notes.~draft.tmp";
    std::ofstream(leftover) << "Coin : 1 : System.Int32";
    std::ofstream(notes) << "someone else's draft";
    ASSERT_EQ(Play(), 0);
    EXPECT_FALSE(fs::exists(leftover));
    ASSERT_TRUE(fs::exists(notes));
    EXPECT_EQ(ReadFile(notes), "someone else's draft");
}
