// The game played and its menus walked with the keys alone: the real program, headless, driven by
// input scripts of key events; the report says where the player got to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "e2e/E2eSupport.h"

namespace fs = std::filesystem;
using e2etest::kFixtures;
using e2etest::ReadFile;
using e2etest::ReportField;
using e2etest::RunProgram;

namespace {

// Runs the program with a fresh data folder and returns its report.
std::string RunGame(const std::string& name, std::vector<std::string> args) {
    // The case name and the process id together keep runs apart when test processes run side by
    // side in the same temporary folder.
    fs::path dir = fs::temp_directory_path() / ("bubble-rescue-keys-" + name + "-" + std::to_string(getpid()));
    // An earlier process with the same id may have left its folder here; a save in it would change
    // what the game starts from. Removing a path that does not exist is no error.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    args.insert(args.end(), {"--headless", "--quiet", "--seed", "3", "--data-dir", (dir / "data").string(), "--report",
                             (dir / "report.json").string()});
    // A bad exit status is recorded but does not stop the helper: gtest's ASSERT macros need a
    // void function, and this one returns the report.
    EXPECT_EQ(RunProgram(args), 0);
    // Read into memory before the folder that holds it is removed.
    std::string report = ReadFile(dir / "report.json");
    fs::remove_all(dir);
    return report;
}

// One run of a script on the fixture level, cut off after `frames`; `what` names both the test and
// its scratch folder.
struct GameCase {
    std::string what, script;
    int frames;
    // Both are compared as the report's text, so an aim needs its exact decimals ("66.33"). An
    // empty keyAim means the aim is not checked.
    std::string result, keyAim;
};

class KeyboardGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(KeyboardGame, PlaysTheFixtureLevel) {
    const GameCase& c = GetParam();
    std::string report =
        RunGame(casenames::Identifier(c.what), {"--level", "1", "--levels", (kFixtures / "aside").string(), "--input",
                                                (kFixtures / c.script).string(), "--frames", std::to_string(c.frames)});
    EXPECT_EQ(ReportField(report, "result"), c.result) << c.what << "\n" << report;
    if (!c.keyAim.empty()) {
        EXPECT_EQ(ReportField(report, "keyAim"), c.keyAim) << c.what << "\n" << report;
    }
}

// The sums below take a frame as a sixtieth of a second: 19 / 60 * 70 = 22.17 degrees. The first
// and third cases share one script; stopping at frame 175 instead of 600 catches the aim before
// the level is won.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardGame,
    ::testing::Values(GameCase{"aimed at the dragon, swapped and shot, the level is won", "keys-aim-swap-shoot.txt",
                               600, "won", ""},
                      GameCase{"shot straight up the dragon is missed", "keys-shoot-up.txt", 600, "playing", ""},
                      // 1.5 degrees for the press, then 19 frames of 70 degrees a second: 90 - 1.5 - 22.17.
                      GameCase{"a held Right sweeps the aim", "keys-aim-swap-shoot.txt", 175, "playing", "66.33"},
                      // 0.25 degrees for the press, then 19 frames of 8 degrees a second: 90 + 0.25 + 2.53.
                      GameCase{"Shift held turns it by fine steps", "keys-fine-left.txt", 200, "playing", "92.78"}),
    [](const ::testing::TestParamInfo<GameCase>& info) { return casenames::Identifier(info.param.what); });

// A snapshot of the menus after `frames` of the one shared script.
struct MenuCase {
    std::string what;
    int frames;
    // Unlike keyAim above, an empty focus is checked: the report must hold the field with an empty
    // text, since an absent one reads as "<missing>".
    std::string scene, focus, dialogLevel;
};

class KeyboardMenus : public ::testing::TestWithParam<MenuCase> {};

TEST_P(KeyboardMenus, WalkFromTheTitleIntoALevelAndBack) {
    const MenuCase& c = GetParam();
    std::string report = RunGame(casenames::Identifier(c.what),
                                 {"--scene", "HomeScene", "--input", (kFixtures / "keys-menus.txt").string(),
                                  "--frames", std::to_string(c.frames)});
    EXPECT_EQ(ReportField(report, "scene"), c.scene) << c.what << "\n" << report;
    EXPECT_EQ(ReportField(report, "focus"), c.focus) << c.what << "\n" << report;
    EXPECT_EQ(ReportField(report, "dialogLevel"), c.dialogLevel) << c.what << "\n" << report;
}

// Each case starts again from the title and replays the script up to its own frame, so none
// depends on another. A change to the script's timing or to how long a scene change takes can move
// several of these frame counts.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardMenus,
    ::testing::Values(MenuCase{"the title before a key shows no focus", 20, "HomeScene", "", "0"},
                      MenuCase{"Enter on the title pressed Play; the map's focus is on the level under the icon", 140,
                               "LevelSelect", "Level1", "0"},
                      MenuCase{"Enter on the level opened its dialog with Play focused", 210, "LevelSelect",
                               "PlayButton", "1"},
                      MenuCase{"Enter on Play started the level, where the keys aim", 300, "GameSceneHybrid", "", "0"},
                      MenuCase{"Escape paused with Resume focused", 420, "GameSceneHybrid", "ResumeButton", "0"},
                      MenuCase{"Down twice reached Home", 445, "GameSceneHybrid", "HomeButton", "0"},
                      MenuCase{"Space on Home went back to the map", 600, "LevelSelect", "Level1", "0"}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return casenames::Identifier(info.param.what); });

}  // namespace
