// The window's size and full-screen choice kept in settings.txt: what a later run reads back, what
// a bad stored value does, and what is no choice of the player's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/WindowSettings.h"
#include "board/BoardTestSupport.h"
#include "engine/Log.h"
#include "engine/Storage.h"

using engine::Settings;

namespace {

class WindowSettingsTest : public ::testing::Test {
protected:
    WindowSettingsTest() { Settings::ResetForTests(); }
    // As the next run of the game would find the file.
    void NextRun() { Settings::ResetForTests(); }
    std::string File() {
        std::ifstream in(Settings::FilePath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& text) { std::ofstream(Settings::FilePath()) << text; }

    boardtest::ScratchData data;
};

}  // namespace

TEST_F(WindowSettingsTest, ThePlayersSizeAndFullScreenComeBackNextRun) {
    WindowChoice first = WindowSettings::Read();
    EXPECT_EQ(first.width, 0);
    EXPECT_FALSE(first.fullscreen);
    WindowSettings::Keep(600, 900, 459, 765, false, true);
    NextRun();
    WindowChoice next = WindowSettings::Read();
    EXPECT_EQ(next.width, 600);
    EXPECT_EQ(next.height, 900);
    EXPECT_TRUE(next.fullscreen);

    // A run given its size opens as a window: that is no choice of the player's.
    WindowSettings::Keep(480, 800, 480, 800, false, false);
    NextRun();
    EXPECT_TRUE(WindowSettings::Read().fullscreen);

    // Back to a window, the size left alone: the kept size stays for a display that can hold it.
    WindowSettings::Keep(600, 738, 600, 738, true, false);
    NextRun();
    next = WindowSettings::Read();
    EXPECT_EQ(next.width, 600);
    EXPECT_EQ(next.height, 900);
    EXPECT_FALSE(next.fullscreen);
}

TEST_F(WindowSettingsTest, ASizeTheGameFittedIsNotKeptAndAnUntouchedWindowWritesNothing) {
    Write("SOUND_STATE=off\n");
    NextRun();
    WindowSettings::Keep(459, 765, 459, 765, false, false);
    EXPECT_EQ(File(), "SOUND_STATE=off\n");
    EXPECT_EQ(Settings::GetString("SOUND_STATE"), "off");
}

TEST_F(WindowSettingsTest, ABadStoredValueIsIgnoredWithOneLogLine) {
    const struct {
        const char* file;
        const char* key;
    } cases[] = {
        {"WINDOW_SIZE=big\n", "WINDOW_SIZE"},
        {"WINDOW_SIZE=10x10\n", "WINDOW_SIZE"},
        {"WINDOW_SIZE=480x800x2\n", "WINDOW_SIZE"},
        {"WINDOW_FULLSCREEN=yes\n", "WINDOW_FULLSCREEN"},
    };
    for (const auto& c : cases) {
        Write(c.file);
        NextRun();
        engine::LogCapture log;
        WindowChoice choice = WindowSettings::Read();
        EXPECT_EQ(choice.width, 0) << c.file;
        EXPECT_EQ(choice.height, 0) << c.file;
        EXPECT_FALSE(choice.fullscreen) << c.file;
        ASSERT_EQ(log.lines().size(), 1u) << c.file;
        EXPECT_NE(log.lines()[0].find("settings.txt"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.key), std::string::npos) << log.lines()[0];
    }
}
