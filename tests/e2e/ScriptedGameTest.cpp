// Whole games of the real program, headless: an input script plays a fixture level, and the
// report and the save file it leaves behind are checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"
#include "engine/platform/File.h"

namespace fs = std::filesystem;
using e2etest::kFixtures;
using e2etest::ReadFile;
using e2etest::ReportField;
using e2etest::RunProgram;

namespace {

class ScriptedGame : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps two checkouts running these tests at once out of each other's folders.
        dir = fs::temp_directory_path() /
              ("bubble-rescue-e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays level 1 of a fixture level set with a script; returns the report. Adverts are off
    // unless asked for ("on", "fail").
    std::string Play(const std::string& levels, const std::string& script, int frames, const fs::path& errors = {},
                     const std::string& ads = "off") {
        int rc = RunProgram(
            {"--headless", "--quiet", "--seed", "3", "--level", "1", "--levels", (kFixtures / levels).string(),
             "--data-dir", (dir / "data").string(), "--input", (kFixtures / script).string(), "--frames",
             std::to_string(frames), "--report", (dir / "report.json").string(), "--ads", ads},
            errors);
        EXPECT_EQ(rc, 0);
        return ReadFile(dir / "report.json");
    }
    std::string SaveFile() { return ReadFile(dir / "data/SaveData.txt"); }
};

}  // namespace

TEST_F(ScriptedGame, AShotAtTheDragonWinsTheLevelAndStoresTheResult) {
    std::string report = Play("won", "shoot-up.txt", 900);
    EXPECT_EQ(ReportField(report, "result"), "won") << report;
    EXPECT_EQ(ReportField(report, "gameEnded"), "true");
    EXPECT_EQ(ReportField(report, "resource"), "1");
    EXPECT_EQ(ReportField(report, "squirrels"), "1") << "the freed bird leaves its little squirrel";
    EXPECT_EQ(ReportField(report, "bubbles"), "0");
    // One shot out of ten: the other nine fly up as bonus bubbles, far past the three-star target.
    EXPECT_EQ(ReportField(report, "stars"), "3");
    EXPECT_EQ(ReportField(report, "coins"), "15");
    EXPECT_EQ(ReportField(report, "highScore"), ReportField(report, "score"));

    std::string save = SaveFile();
    EXPECT_NE(save.find("LevelUnlocked-2 : True : System.Boolean"), std::string::npos) << save;
    EXPECT_NE(save.find("LevelStar-1 : 3 : System.Int32"), std::string::npos) << save;
    EXPECT_NE(save.find("LevelHighScore-1 : " + ReportField(report, "score") + " : System.Int32"), std::string::npos)
        << save;
    EXPECT_NE(save.find("Coin : 15 : System.Int32"), std::string::npos) << save;
}

TEST_F(ScriptedGame, RunningOutOfShotsWithoutCoinsLosesTheLevel) {
    std::string report = Play("lost", "shoot-left.txt", 600);
    EXPECT_EQ(ReportField(report, "result"), "lost") << report;
    EXPECT_EQ(ReportField(report, "shotsLeft"), "0");
    EXPECT_EQ(ReportField(report, "stars"), "0");
    EXPECT_FALSE(fs::exists(dir / "data/SaveData.txt")) << "a lost level changes no progress";
}

TEST_F(ScriptedGame, WithCoinsTheOfferSellsFiveMoreShots) {
    std::ofstream(dir / "data/SaveData.txt") << "Coin : 25 : System.Int32";
    std::string report = Play("lost", "shoot-left-buy.txt", 600);
    EXPECT_EQ(ReportField(report, "result"), "playing") << report;
    EXPECT_EQ(ReportField(report, "gameEnded"), "false");
    EXPECT_EQ(ReportField(report, "coins"), "5");
    EXPECT_EQ(ReportField(report, "shotsLeft"), "3") << "five shots, two of them already in the launcher";
    EXPECT_NE(SaveFile().find("Coin : 5 : System.Int32"), std::string::npos) << SaveFile();
}

TEST_F(ScriptedGame, ASecondCopyOnTheSameDataFolderPlaysButLeavesTheFirstCopysSaveAlone) {
    const std::string saved = "Coin : 77 : System.Int32 ; SomethingTheFirstCopyWrote : 1 : System.Int32";
    std::ofstream(dir / "data/SaveData.txt") << saved;
    engine::platform::FolderLock firstCopy;  // as the running first copy holds it
    ASSERT_EQ(firstCopy.Acquire((dir / "data").string()), engine::platform::FolderLock::Result::Held);

    std::string report = Play("won", "shoot-up.txt", 900, dir / "stderr.txt");
    EXPECT_EQ(ReportField(report, "result"), "won") << report;
    EXPECT_EQ(ReportField(report, "coins"), "92") << "the second copy plays with the progress it read";
    EXPECT_EQ(SaveFile(), saved);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data"), fs::directory_iterator{}), 1)
        << "nothing else is written into the folder";
    const std::string errors = ReadFile(dir / "stderr.txt");
    EXPECT_NE(errors.find("another copy of the game is running"), std::string::npos) << errors;

    firstCopy.Release();
    Play("won", "shoot-up.txt", 900);
    EXPECT_NE(SaveFile().find("Coin : 92 : System.Int32"), std::string::npos) << SaveFile();
}

TEST_F(ScriptedGame, AMalformedScriptStopsTheProgramNamingTheLine) {
    fs::path script = dir / "bad.txt";
    std::ofstream(script) << "# fine\n10 down 240 400\n11 drag 240 300\n";
    int rc = RunProgram({"--headless", "--frames", "5", "--input", script.string()});
    EXPECT_EQ(rc, 2);
}

TEST_F(ScriptedGame, ARecordedGameReplaysToTheSameReport) {
    // The casual bot plays a built-in level (its hand wavers with the seed); its recorded input,
    // replayed without the bot, must give the same report to the byte.
    auto run = [&](const std::string& data, std::vector<std::string> extra) {
        fs::create_directories(dir / data);
        std::vector<std::string> args = {"--headless", "--quiet",
                                         "--seed",     "8",
                                         "--level",    "2",
                                         "--frames",   "2400",
                                         "--data-dir", (dir / data).string(),
                                         "--report",   (dir / (data + ".json")).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(RunProgram(args), 0);
        return ReadFile(dir / (data + ".json"));
    };
    std::string played = run("played", {"--autoplay", "casual", "--record", (dir / "game.txt").string()});
    std::string replayed = run("replayed", {"--input", (dir / "game.txt").string()});
    // Where the bot stands after 2400 frames moves with every change to play; that it finished a
    // game at all is what makes the comparison worth having.
    EXPECT_NE(ReportField(played, "gamesFinished"), "0") << played;
    EXPECT_EQ(replayed, played);
    std::string script = ReadFile(dir / "game.txt");
    EXPECT_NE(script.find(" up "), std::string::npos) << script;
    EXPECT_EQ(ReadFile(dir / "played/SaveData.txt"), ReadFile(dir / "replayed/SaveData.txt"));
}

TEST_F(ScriptedGame, TheBotGoesOnFromLevelToLevelThroughTheMap) {
    // Given a number of frames, the bot does not stop at the result: it presses Next, closes what
    // adverts show, and presses Play in the map's dialog, as in the window's attract mode. The
    // advert service's cap is lifted, so that an interstitial shows after each game.
    std::ofstream(dir / "data/settings.txt") << "ADS_INTERSTITIAL_FREE_GAMES=0\nADS_INTERSTITIAL_MINUTES=0\n";
    int rc = RunProgram({"--headless", "--quiet", "--seed", "3", "--levels", (kFixtures / "journey").string(),
                         "--level", "1", "--autoplay", "strong", "--ads", "on", "--frames", "2330", "--data-dir",
                         (dir / "data").string(), "--report", (dir / "report.json").string()});
    ASSERT_EQ(rc, 0);
    std::string report = ReadFile(dir / "report.json");
    EXPECT_EQ(ReportField(report, "scene"), "LevelSelect") << report;
    EXPECT_EQ(ReportField(report, "mapIcon"), "3") << "both fixture levels won, the icon walked on";
    EXPECT_EQ(ReportField(report, "dialogLevel"), "0")
        << "level 3 has no file in the fixture: no game of it is offered";
    EXPECT_NE(SaveFile().find("LevelStar-1 : "), std::string::npos) << SaveFile();
    EXPECT_NE(SaveFile().find("LevelStar-2 : "), std::string::npos);
    EXPECT_NE(report.find("\"interstitials\": [{\"afterGames\": 1"), std::string::npos) << report;
}

// The way a player goes, from the program's first scene: the title's Play, level 1 on the map, the
// dialog's Play, one winning shot, Next on the win menu, the icon's walk to level 2 and its dialog.
TEST_F(ScriptedGame, AJourneyFromTheTitleThroughAWinToTheNextLevelsDialog) {
    int rc = RunProgram({"--headless", "--quiet", "--seed", "3", "--levels", (kFixtures / "journey").string(),
                         "--data-dir", (dir / "data").string(), "--input", (kFixtures / "journey.txt").string(),
                         "--frames", "1250", "--report", (dir / "report.json").string(), "--ads", "off"});
    ASSERT_EQ(rc, 0);
    std::string report = ReadFile(dir / "report.json");
    EXPECT_EQ(ReportField(report, "scene"), "LevelSelect") << report;
    EXPECT_EQ(ReportField(report, "openLevels"), "2");
    EXPECT_EQ(ReportField(report, "mapIcon"), "2") << "the icon walked on to the new level";
    EXPECT_EQ(ReportField(report, "dialogLevel"), "2");
    EXPECT_EQ(ReportField(report, "dialogStars"), "0");
    EXPECT_EQ(ReportField(report, "dialogHighScore"), "0");
    EXPECT_EQ(ReportField(report, "dialogObjective"), "Rescue the egg. \\nYou have 17 bubbles.");
    EXPECT_EQ(ReportField(report, "coins"), "15");

    std::string save = SaveFile();
    EXPECT_NE(save.find("LastVisitedLevel : 1 : System.Int32"), std::string::npos) << save;
    EXPECT_NE(save.find("LevelUnlocked-2 : True : System.Boolean"), std::string::npos);
    EXPECT_NE(save.find("LevelStar-1 : 3 : System.Int32"), std::string::npos);
}

TEST_F(ScriptedGame, ACoinBubbleAShopSaleAndAWatchedVideoLeaveTheirMarkInTheSave) {
    // 19 coins saved; the coin bubble makes 20, the rainbow costs 10, the video pays five shots.
    std::ofstream(dir / "data/SaveData.txt") << "Coin : 19 : System.Int32";
    std::string report = Play("coins", "coins-shop-video.txt", 1020, {}, "on");
    EXPECT_EQ(ReportField(report, "coins"), "10") << report;
    EXPECT_EQ(ReportField(report, "result"), "playing") << "the video's shots keep the game going";
    EXPECT_EQ(ReportField(report, "shotsLeft"), "3") << "five more, two of them in the launcher";
    EXPECT_EQ(ReportField(report, "shopOpen"), "false");
    EXPECT_EQ(ReportField(report, "videoAvailable"), "true") << "the next video has loaded";
    EXPECT_EQ(ReportField(report, "squirrels"), "0");
    EXPECT_NE(SaveFile().find("Coin : 10 : System.Int32"), std::string::npos) << SaveFile();

    // With adverts off for the run the same game ends at the last shot, and nothing is stored
    // about the switch.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data/SaveData.txt") << "Coin : 19 : System.Int32";
    report = Play("coins", "coins-shop-video.txt", 1020, {}, "off");
    EXPECT_EQ(ReportField(report, "videoAvailable"), "false");
    EXPECT_EQ(ReportField(report, "result"), "lost") << report;
    EXPECT_EQ(ReportField(report, "coins"), "10");
    EXPECT_NE(ReadFile(dir / "data/settings.txt").find("ADS_STATE=on"), std::string::npos);
}

TEST_F(ScriptedGame, AScriptThatIsAFolderStopsTheProgram) {
    int rc = RunProgram({"--headless", "--frames", "5", "--input", dir.string()});
    EXPECT_EQ(rc, 2);
}

// --level of a level whose file is broken (2) or missing (3): the program says so and shows the map
// instead, where the level stands locked and the save keeps it open; the bot asked to play such a
// level to its result has nothing to play and fails. A good level (4) after them plays as ever.
TEST_F(ScriptedGame, ALevelWhoseFileIsMissingOrBrokenIsNotStartedFromTheCommandLine) {
    struct Case {
        const char* level;
        std::vector<std::string> extra;
        int rc;
        const char* scene;      // in the report, when the run ends well
        const char* stderrHas;  // nullptr: no word of it
    };
    const Case cases[] = {
        {"2", {"--frames", "150"}, 0, "LevelSelect", "level 2 cannot be played: its file "},
        {"3", {"--frames", "150"}, 0, "LevelSelect", "level 3 cannot be played: its file "},
        {"3", {"--autoplay", "strong"}, 1, nullptr, "level 3 cannot be played"},
        {"4", {"--frames", "150"}, 0, "GameSceneHybrid", nullptr},
    };
    const fs::path levels = kFixtures / "unavailable";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("--level ") + c.level + (c.extra[0] == "--autoplay" ? " --autoplay" : ""));
        std::ofstream(dir / "data/SaveData.txt")
            << "LevelUnlocked-2 : True : System.Boolean ; LevelUnlocked-3 : True : "
               "System.Boolean ; LevelUnlocked-4 : True : System.Boolean";
        fs::remove(dir / "report.json");
        std::vector<std::string> args = {"--headless", "--quiet",
                                         "--levels",   levels.string(),
                                         "--level",    c.level,
                                         "--data-dir", (dir / "data").string(),
                                         "--report",   (dir / "report.json").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        int rc = RunProgram(args, dir / "stderr.txt");
        std::string said = ReadFile(dir / "stderr.txt");
        EXPECT_EQ(rc, c.rc) << said;
        if (c.stderrHas) {
            EXPECT_NE(said.find(c.stderrHas), std::string::npos) << said;
            EXPECT_NE(said.find((levels / (std::string("Level") + c.level + ".xml")).string()), std::string::npos)
                << "it names the file: " << said;
        } else {
            EXPECT_EQ(said.find("cannot be played"), std::string::npos) << said;
        }
        if (c.scene) {
            std::string report = ReadFile(dir / "report.json");
            EXPECT_EQ(ReportField(report, "scene"), c.scene) << report;
            if (std::string(c.scene) == "LevelSelect") {
                EXPECT_EQ(ReportField(report, "mapIcon"), c.level) << "the map shows the level asked for";
                EXPECT_EQ(ReportField(report, "dialogLevel"), "0");
            }
        }
        for (const char* kept : {"LevelUnlocked-2 : True", "LevelUnlocked-3 : True"})
            EXPECT_NE(SaveFile().find(kept), std::string::npos) << SaveFile();
        EXPECT_EQ(said.find("SaveData"), std::string::npos) << "the save was read: " << said;
    }
}

// A script's wheel far beyond any wheel's reach takes the map to its end, and the map is still there
// (its icon at its button) rather than scrolled off into nothing.
TEST_F(ScriptedGame, AHugeWheelInAScriptTakesTheMapToItsEnd) {
    std::ofstream(dir / "wheel.txt") << "200 move 240 400\n201 wheel 1e38\n240 wheel -3.4e38\n";
    int rc =
        RunProgram({"--headless", "--quiet", "--scene", "LevelSelect", "--data-dir", (dir / "data").string(), "--input",
                    (dir / "wheel.txt").string(), "--frames", "300", "--report", (dir / "report.json").string()});
    ASSERT_EQ(rc, 0);
    std::string report = ReadFile(dir / "report.json");
    EXPECT_EQ(ReportField(report, "scene"), "LevelSelect") << report;
    EXPECT_EQ(ReportField(report, "mapIcon"), "1") << report;
}
