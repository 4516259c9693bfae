// A hang-up, a terminate or an interrupt ends the program as closing its window does: the coins
// still flying are paid, the report is written after them and tells the purse the save holds, and
// the bot's scratch folder is gone. The same holds for a run that ends by itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"
#include "e2e/E2eSupport.h"

namespace fs = std::filesystem;
using e2etest::kFixtures;
using e2etest::kProgram;
using e2etest::ReadFile;

namespace {

// A number field of the flat JSON report; -1 when it is not there.
int ReportNumber(const std::string& json, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\": (-?[0-9]+)"))) return -1;
    return std::stoi(m[1]);
}

// The purse of a save file; -1 when it holds none.
int SavedCoins(const fs::path& save) {
    std::smatch m;
    const std::string text = ReadFile(save);
    if (!std::regex_search(text, m, std::regex("Coin : (-?[0-9]+) : System\\.Int32"))) return -1;
    return std::stoi(m[1]);
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A running program (or a wrapper around one), its output thrown away, in this environment with
// `env` ("NAME=value", or "NAME" to leave it out) changed.
class Child {
public:
    Child(const std::vector<std::string>& command, const std::vector<std::string>& env) {
        auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
        for (char** e = environ; *e; ++e) {
            bool changed = false;
            for (const std::string& change : env) changed = changed || name(change) == name(*e);
            if (!changed) env_.push_back(*e);
        }
        for (const std::string& change : env)
            if (change.find('=') != std::string::npos) env_.push_back(change);
        std::vector<char*> argv, envp;
        std::vector<std::string> args = command;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env_) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A child the test gave up on does not outlive it.
    ~Child() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Its exit status once it has ended by itself within `seconds`; -1 when killed by a signal
    // or still running.
    int Wait(double seconds) {
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, seconds)) return -1;
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::vector<std::string> env_;
};

struct QuitSignal {
    int number;
    const char* name;
};
const QuitSignal kQuitSignals[] = {{SIGHUP, "SIGHUP"}, {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};

}  // namespace

// Headless, the bot playing on for far more frames than the test waits: each signal ends the run,
// the report is written with the purse the save holds, and the status is that of a run that ended
// by itself.
TEST(QuitSignals, EndAHeadlessGameWithTheReportAndTheSaveAgreeing) {
    for (const QuitSignal& sig : kQuitSignals) {
        SCOPED_TRACE(sig.name);
        testsupport::ScratchFolder dir("quit-signal");
        const fs::path data = dir / "data", report = dir / "report.json", save = data / "SaveData.txt";
        fs::create_directories(data);
        Child run({kProgram.string(), "--headless", "--quiet", "--seed", "5", "--autoplay", "strong", "--level", "1",
                   "--frames", "100000000", "--data-dir", data.string(), "--report", report.string()},
                  {"SDL_AUDIODRIVER=dummy", "BUBBLE_RESCUE_DATA_DIR"});
        ASSERT_TRUE(run.started());
        // The bot has earned something by the time the save is first written; a little later
        // coins are likely on their way to the purse.
        ASSERT_TRUE(WaitFor([&] { return SavedCoins(save) > 0; }, 60)) << "the bot earned no coin";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(::kill(run.pid(), sig.number), 0);
        EXPECT_EQ(run.Wait(30), 0) << "ended by the signal, not by itself";
        const std::string json = ReadFile(report);
        ASSERT_NE(ReportNumber(json, "coins"), -1) << "no report: " << json;
        EXPECT_EQ(ReportNumber(json, "coins"), SavedCoins(save)) << json;
    }
}

// The bot's games without a data folder go to a scratch folder of their own: a signal that ends
// the run leaves none behind.
TEST(QuitSignals, EndAHeadlessBotRunWithoutLeavingItsScratchFolder) {
    for (const QuitSignal& sig : kQuitSignals) {
        SCOPED_TRACE(sig.name);
        testsupport::ScratchFolder dir("quit-signal-bot");
        const fs::path temp = dir / "tmp", report = dir / "report.json";
        fs::create_directories(temp);
        Child run({kProgram.string(), "--headless", "--quiet", "--seed", "5", "--autoplay", "strong", "--frames",
                   "100000000", "--report", report.string()},
                  {"SDL_AUDIODRIVER=dummy", "BUBBLE_RESCUE_DATA_DIR", "TMPDIR=" + temp.string()});
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(WaitFor([&] { return !fs::is_empty(temp); }, 30)) << "the bot made no scratch folder";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(::kill(run.pid(), sig.number), 0);
        EXPECT_EQ(run.Wait(30), 0);
        EXPECT_NE(ReportNumber(ReadFile(report), "coins"), -1) << "no report";
        EXPECT_TRUE(fs::is_empty(temp)) << "left behind: " << fs::directory_iterator(temp)->path();
    }
}

// An empty BUBBLE_RESCUE_DATA_DIR names no folder, so the bot's game still goes to its scratch
// folder and never into the player's own progress.
TEST(QuitSignals, ABotRunWithAnEmptyDataFolderVariableKeepsOutOfThePlayersFolder) {
    testsupport::ScratchFolder dir("bot-empty-data-variable");
    const fs::path home = dir / "home", xdg = dir / "xdg", temp = dir / "tmp";
    for (const fs::path& p : {home, xdg, temp}) fs::create_directories(p);
    Child run({kProgram.string(), "--headless", "--quiet", "--seed", "5", "--autoplay", "strong", "--level", "1"},
              {"SDL_AUDIODRIVER=dummy", "BUBBLE_RESCUE_DATA_DIR=", "HOME=" + home.string(),
               "XDG_DATA_HOME=" + xdg.string(), "TMPDIR=" + temp.string()});
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.Wait(60), 0);
    for (const fs::path& p : {home, xdg, temp})
        for (const auto& e : fs::recursive_directory_iterator(p))
            EXPECT_FALSE(e.is_regular_file()) << "the bot wrote " << e.path();
}

// In a window under Xvfb: the hang-up (the terminal that started the game going away) ends the
// game as closing its window does; so do the other two.
TEST(QuitSignals, EndTheWindowGameAsClosingItsWindowDoes) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    for (const QuitSignal& sig : kQuitSignals) {
        SCOPED_TRACE(sig.name);
        testsupport::ScratchFolder dir("quit-signal-window");
        const fs::path data = dir / "data", report = dir / "report.json", save = data / "SaveData.txt";
        const fs::path pidFile = dir / "pid";
        fs::create_directories(data);
        // xvfb-run's child names itself before it becomes the program, so the signal goes to the
        // program and not to a wrapper.
        Child run({"xvfb-run", "-a", "sh", "-c", "echo $$ > \"$0\"; exec \"$@\"", pidFile.string(), kProgram.string(),
                   "--window-size", "480x800", "--seed", "5", "--autoplay", "strong", "--level", "1", "--data-dir",
                   data.string(), "--report", report.string()},
                  {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER", "BUBBLE_RESCUE_DATA_DIR"});
        ASSERT_TRUE(run.started());
        pid_t game = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                game = std::atoi(ReadFile(pidFile).c_str());
                return game > 0;
            },
            30));
        // The hang-up waits for coins (some of them likely still flying); the others only for the
        // game to be well under way.
        if (sig.number == SIGHUP)
            ASSERT_TRUE(WaitFor([&] { return SavedCoins(save) > 0; }, 120)) << "the bot earned no coin";
        else
            std::this_thread::sleep_for(std::chrono::seconds(2));
        ASSERT_EQ(::kill(game, sig.number), 0);
        EXPECT_EQ(run.Wait(30), 0);
        const std::string json = ReadFile(report);
        ASSERT_NE(ReportNumber(json, "coins"), -1) << "no report";
        EXPECT_EQ(ReportNumber(json, "coins"), std::max(0, SavedCoins(save))) << json;
    }
}

// A run that ends by itself with a coin still on its way to the purse: the report is written after
// it is paid. (The shot through the coin bubble is made at frame 152; its coin arrives after 210.)
TEST(QuitSignals, TheReportOfARunThatEndsByItselfCountsTheCoinStillFlying) {
    testsupport::ScratchFolder dir("coin-in-flight");
    const fs::path data = dir / "data", report = dir / "report.json";
    fs::create_directories(data);
    std::ofstream(data / "SaveData.txt") << "Coin : 19 : System.Int32";
    int rc = e2etest::RunProgram({"--headless", "--quiet", "--seed", "3", "--level", "1", "--levels",
                                  (kFixtures / "coins").string(), "--data-dir", data.string(), "--input",
                                  (kFixtures / "coins-shop-video.txt").string(), "--frames", "200", "--report",
                                  report.string(), "--ads", "off"});
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(SavedCoins(data / "SaveData.txt"), 20);
    EXPECT_EQ(ReportNumber(ReadFile(report), "coins"), 20) << ReadFile(report);
}
