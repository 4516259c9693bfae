// The bot's attract mode in the real program, headless for a number of frames: it goes on from an
// endless stage, its recording stays on the screen and replays to the same report with the line
// written at its top, and over many games the advert service holds its interstitials to its cap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"

namespace fs = std::filesystem;
using e2etest::ReadFile;
using e2etest::RunProgram;

namespace {

// One number field of the flat JSON report.
double Number(const std::string& json, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\": (-?[0-9.]+)"))) {
        ADD_FAILURE() << "no " << key << " in " << json;
        return -1;
    }
    return std::stod(m[1]);
}

struct Shown {
    int afterGames;
    double atPlaySecond;
};

std::vector<Shown> Interstitials(const std::string& json) {
    std::vector<Shown> out;
    const std::regex item("\\{\"afterGames\": ([0-9]+), \"atPlaySecond\": ([0-9.]+)\\}");
    for (std::sregex_iterator it(json.begin(), json.end(), item), end; it != end; ++it)
        out.push_back({std::stoi((*it)[1]), std::stod((*it)[2])});
    return out;
}

class AttractMode : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("bubble-rescue-attract-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program headless and quiet with these arguments and returns its report.
    std::string Run(std::vector<std::string> args, const std::string& report) {
        std::vector<std::string> all = {"--headless", "--quiet", "--report", (dir / report).string()};
        all.insert(all.end(), args.begin(), args.end());
        EXPECT_EQ(RunProgram(all), 0);
        return ReadFile(dir / report);
    }
};

}  // namespace

TEST_F(AttractMode, GoesOnFromAnEndlessStageToTheNext) {
    std::string report =
        Run({"--autoplay", "casual", "--mode", "endless", "--seed", "3", "--frames", "6000"}, "r.json");
    EXPECT_GE(Number(report, "level"), 2) << "the bot never pressed Go On: " << report;
}

TEST_F(AttractMode, ItsRecordingStaysOnTheScreenAndReplaysToTheSameReport) {
    struct Case {
        const char* name;
        std::vector<std::string> game;
    };
    const Case cases[] = {
        {"a level", {"--autoplay", "casual", "--level", "2", "--seed", "5", "--frames", "3000"}},
        {"the endless mode", {"--autoplay", "strong", "--mode", "endless", "--seed", "7", "--frames", "4000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "replay");
        std::vector<std::string> args = c.game;
        args.insert(args.end(), {"--record", (dir / "game.txt").string()});
        const std::string played = Run(args, "played.json");
        ASSERT_FALSE(played.empty());

        std::ifstream in(dir / "game.txt");
        std::string line, replay;
        int events = 0;
        while (std::getline(in, line)) {
            const std::string mark = "# Replay with: bubble-rescue ";
            if (line.rfind(mark, 0) == 0) replay = line.substr(mark.size());
            std::istringstream fields(line);
            long long frame = 0;
            std::string verb;
            float x = 0, y = 0;
            if (line.empty() || line[0] == '#' || !(fields >> frame >> verb >> x >> y)) continue;
            ++events;
            EXPECT_TRUE(x >= 0 && x <= 480 && y >= 0 && y <= 800) << "off the screen: " << line;
        }
        EXPECT_GT(events, 20);
        ASSERT_FALSE(replay.empty()) << ReadFile(dir / "game.txt").substr(0, 300);

        // The line as written, on a new data folder as the bot's scratch folder was.
        std::vector<std::string> again;
        std::istringstream words(replay);
        for (std::string w; words >> w;) again.push_back(w == "FILE" ? (dir / "game.txt").string() : w);
        fs::create_directories(dir / "replay");
        again.insert(again.end(), {"--data-dir", (dir / "replay").string()});
        EXPECT_EQ(Run(again, "replayed.json"), played) << "replayed with: " << replay;
    }
}

TEST_F(AttractMode, ShowsNoInterstitialInTheFirstThreeGamesAndAtMostOnePerThreeMinutesAfter) {
    const std::vector<std::string> bot = {"--autoplay", "casual", "--seed", "3", "--frames", "40000", "--ads", "on"};
    auto runWith = [&](const std::string& name, const std::string& settings) {
        fs::create_directories(dir / name);
        if (!settings.empty()) std::ofstream(dir / name / "settings.txt") << settings;
        std::vector<std::string> args = bot;
        args.insert(args.end(), {"--data-dir", (dir / name).string()});
        return Run(args, name + ".json");
    };

    // The stored defaults: three free games, then three minutes of play between two.
    std::string report = runWith("defaults", "");
    const int games = int(Number(report, "gamesFinished"));
    const double play = Number(report, "playSeconds");
    SCOPED_TRACE(report);
    ASSERT_GE(games, 6);
    std::vector<Shown> shown = Interstitials(report);
    ASSERT_FALSE(shown.empty()) << "the cap lets an advert through after the third game";
    EXPECT_EQ(shown.front().afterGames, 4);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_GT(shown[i].afterGames, 3);
        if (i > 0) {
            EXPECT_GE(shown[i].atPlaySecond - shown[i - 1].atPlaySecond, 180.0);
        }
    }
    EXPECT_LE(double(shown.size()), 1 + (play - shown.front().atPlaySecond) / 180.0);
    const std::string settings = ReadFile(dir / "defaults" / "settings.txt");
    EXPECT_NE(settings.find("ADS_INTERSTITIAL_FREE_GAMES=3"), std::string::npos) << settings;
    EXPECT_NE(settings.find("ADS_INTERSTITIAL_MINUTES=3"), std::string::npos) << settings;

    // Without a cap the same games meet an advert at every press after a result.
    report = runWith("uncapped", "ADS_INTERSTITIAL_FREE_GAMES=0\nADS_INTERSTITIAL_MINUTES=0\n");
    shown = Interstitials(report);
    ASSERT_FALSE(shown.empty()) << report;
    EXPECT_EQ(shown.front().afterGames, 1) << report;
    EXPECT_GE(int(shown.size()), int(Number(report, "gamesFinished")) - 1) << report;
}
