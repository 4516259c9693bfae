// The same seed and the same input script give the same game: two runs of the program leave
// byte-identical reports and screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "e2e/E2eSupport.h"

namespace fs = std::filesystem;
using e2etest::kFixtures;
using e2etest::ReadFile;
using e2etest::RunProgram;

namespace {

struct Outcome {
    std::string report, screenshot;
};

// 1450 frames: in play on both boards (a few frames later a tap restarts level 60, and the
// screen is dark while the board is rebuilt).
Outcome Play(const fs::path& dir, const std::vector<std::string>& game, const std::string& seed) {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::vector<std::string> args = {"--headless",   "--quiet",
                                     "--seed",       seed,
                                     "--frames",     "1450",
                                     "--data-dir",   (dir / "data").string(),
                                     "--input",      (kFixtures / "random-play.txt").string(),
                                     "--report",     (dir / "report.json").string(),
                                     "--screenshot", (dir / "shot.png").string()};
    args.insert(args.end(), game.begin(), game.end());
    EXPECT_EQ(RunProgram(args), 0);
    return {ReadFile(dir / "report.json"), ReadFile(dir / "shot.png")};
}

}  // namespace

TEST(Determinism, SameSeedAndScriptGiveTheSameReportAndPicture) {
    const testsupport::ScratchFolder scratch("determinism");
    const fs::path& base = scratch.path();
    const std::vector<std::vector<std::string>> games = {{"--level", "60"}, {"--mode", "endless"}};
    for (const auto& game : games) {
        SCOPED_TRACE(game[1]);
        Outcome first = Play(base / "first", game, "11");
        Outcome second = Play(base / "second", game, "11");
        ASSERT_FALSE(first.report.empty());
        ASSERT_GT(first.screenshot.size(), 1000u);
        EXPECT_EQ(first.report, second.report);
        EXPECT_TRUE(first.screenshot == second.screenshot) << "the screenshots differ";
        // The seed matters: another one deals other bubbles, so the test above is not vacuous.
        Outcome other = Play(base / "other", game, "12");
        EXPECT_FALSE(other.screenshot == first.screenshot) << "another seed gave the same picture";
    }
}
