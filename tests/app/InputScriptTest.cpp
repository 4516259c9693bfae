// Input scripts: what a line means, which lines are refused (and how the error names them), and
// when each event reaches the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using Kind = InputScript::Entry::Kind;

// Covers what the parser must tolerate around events: Windows line endings, blank lines, and
// comments on a line of their own, after an event, after a tab or with leading spaces.
TEST(InputScript, ReadsEventsAndSkipsCommentsAndBlankLines) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(
        s.Parse("# aim and shoot\n\n10 down 240 700\r\n11 move 200.5 650 # aim left\n  # indented comment\n"
                "12 up 200 650#shoot\n40 back\t# pause\n",
                "shots.txt", error))
        << error;
    // Seven lines of text leave four entries, since the two whole-line comments and the blank line
    // add none.
    ASSERT_EQ(s.entries().size(), 4u);
    // This value was written as "650#shoot", so a comment needs no space before it to end the
    // number.
    EXPECT_FLOAT_EQ(s.entries()[2].y, 650);
    EXPECT_EQ(s.entries()[0].frame, 10);
    EXPECT_EQ(s.entries()[0].kind, Kind::Down);
    EXPECT_FLOAT_EQ(s.entries()[1].x, 200.5f);
    EXPECT_EQ(s.entries()[2].kind, Kind::Up);
    EXPECT_EQ(s.entries()[3].kind, Kind::Back);
    EXPECT_EQ(s.entries()[3].line, 7);
}

// Each text must make Parse return false, and the fragment pins the part of the message that tells
// the writer what to correct, not its full wording.
TEST(InputScript, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"5 down 10\n", "shots.txt:1:"},
        {"5 jump 10 10\n", "unknown event 'jump'"},
        {"five down 1 2\n", "frame"},
        {"0 down 1 2\n", "frame"},
        {"5 down 1 2 3\n", "unexpected '3'"},
        {"5 down x 2\n", "expected X and Y"},
        {"1 down 1 1\n2 up 1 1\n1 back\n", "shots.txt:3:"},
        {"7\n", "expected FRAME and an event"},
        {"5 wheel\n", "expected the wheel's notches"},
        {"5 wheel up\n", "expected the wheel's notches"},
        {"5 wheel inf\n", "expected the wheel's notches"},
        {"5 wheel nan\n", "expected the wheel's notches"},
        {"5 wheel 1e39\n", "expected the wheel's notches"},
        {"5 down 1 -inf\n", "expected X and Y"},
        {"5 key\n", "expected a key name"},
        {"5 key Pagedown\n", "unknown key 'Pagedown'"},
        {"5 key Up Down\n", "unexpected 'Down'"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(c.text, "shots.txt", error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " gave: " << error;
    }
}

// A script can hold anything, so an error that quotes it must stay short and must not send control
// characters to the terminal.
TEST(InputScript, ErrorsQuoteAShortPrintableStartOfTheLine) {
    std::string accents;  // 100 characters of two bytes each
    for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
    struct Case {
        std::string text;
        std::string quoted;  // the line as the error quotes it
    };
    // The quote holds 80 characters before its dots. "5 down 1 1 " takes 11 and leaves 69 of the
    // 500 z's; "5 up " takes 5 and leaves 75 accented letters, which are 150 bytes. Control
    // characters come out as \x and two hex digits.
    const Case cases[] = {
        {"5 jump\x01\x1b[2J 1 1\n", "\"5 jump\\x01\\x1B[2J 1 1\""},
        {"5 down 1 1 " + std::string(500, 'z') + "\n", "\"5 down 1 1 " + std::string(69, 'z') + "...\""},
        // The limit counts characters, and none is cut in half.
        {"5 up " + accents + "\n", "\"5 up " + accents.substr(0, 2 * 75) + "...\""},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        ASSERT_FALSE(s.Parse(c.text, "shots.txt", error));
        // The cast matters where char is signed: the bytes of the accented letters would be
        // negative there and fail the comparison. A line break in the error fails here too.
        for (char ch : error) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << error;
        EXPECT_NE(error.find(": " + c.quoted), std::string::npos) << error;
        EXPECT_EQ(error.substr(error.size() - c.quoted.size()), c.quoted) << "the quoted line ends the error";
    }
}

// A folder and a missing file are told apart, each with its own message.
TEST(InputScript, AFolderIsNotAScript) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Load(BR_SOURCE_DIR "/tests", error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_FALSE(s.Load(BR_SOURCE_DIR "/no-such-script.txt", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(InputScript, ScreenPointsFlipToTheBottomLeftOriginAndScale) {
    engine::Vector2 p = InputScript::ToScreen(0, 0, {480, 800});
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 800);
    p = InputScript::ToScreen(240, 600, {960, 1600});  // a window drawn at twice the size
    // The script measures y downwards from the top: 600 of 800 leaves 200 below the point, which
    // is 400 pixels at twice the size.
    EXPECT_FLOAT_EQ(p.x, 480);
    EXPECT_FLOAT_EQ(p.y, 400);
}

TEST(InputScript, OnAScreenOfAnotherShapePointsAreCanvasUnitsAndARecordingReadsBack) {
    // The script's 480 x 800 grown to the screen's shape, as the interface is.
    struct Case {
        // The screen is in pixels, the canvas in the units a script uses.
        engine::Vector2 screen, canvas;
    };
    // The canvas never shrinks below 480 x 800; only one side grows. A taller screen keeps the
    // width, so 390 x 844 gives about 480 x 1038.8, and 1170 x 2532, the same shape at three times
    // the size, gives the same canvas. A wider one keeps the height: 800 x 480 gives about 1333.3
    // x 800.
    const Case cases[] = {
        {{480, 800}, {480, 800}},
        {{390, 844}, {480, 480.0f * 844 / 390}},
        {{1170, 2532}, {480, 480.0f * 2532 / 1170}},
        {{800, 480}, {800.0f * 800 / 480, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        engine::Engine engine(std::make_unique<engine::HeadlessPlatform>(c.screen));
        // The canvas's middle is the screen's, its top left the screen's top left.
        engine::Vector2 mid = InputScript::ToScreen(c.canvas.x / 2, c.canvas.y / 2, c.screen);
        EXPECT_NEAR(mid.x, c.screen.x / 2, 1e-3f);
        EXPECT_NEAR(mid.y, c.screen.y / 2, 1e-3f);
        engine::Vector2 corner = InputScript::ToScreen(0, 0, c.screen);
        EXPECT_NEAR(corner.x, 0, 1e-3f);
        EXPECT_NEAR(corner.y, c.screen.y, 1e-3f);
        // Pixels recorded on this screen play back on it at the same pixels.
        for (engine::Vector2 pixel : {engine::Vector2{10, 20}, c.screen * 0.5f, engine::Vector2{c.screen.x - 3, 7}}) {
            float x = 0, y = 0;
            // FromScreen must undo ToScreen for the same screen size; it returns the script's
            // coordinates through x and y.
            InputRecorder::FromScreen(pixel, c.screen, x, y);
            engine::Vector2 back = InputScript::ToScreen(x, y, c.screen);
            EXPECT_NEAR(back.x, pixel.x, 1e-3f);
            EXPECT_NEAR(back.y, pixel.y, 1e-3f);
        }
    }
}

namespace {
// Notes the frame in which the game sees each input. Zero means not seen, as a script has no frame
// 0.
struct Watcher : engine::Behaviour {
    long long downAt = 0, upAt = 0, pageDownAt = 0, pageUpAt = 0, upKeyAt = 0;
    // Lists, because the back key is pressed twice in the script and both presses have to show.
    std::vector<long long> backDowns, backUps;
    float wheel = 0;
    long long wheelAt = 0;
    engine::Vector2 downPos;
    void Update() override {
        using engine::Input;
        if (Input::GetMouseButtonDown(0)) {
            downAt = engine::Time::frameCount();
            downPos = Input::mousePosition();
        }
        if (Input::GetMouseButtonUp(0)) upAt = engine::Time::frameCount();
        if (Input::GetBackKeyDown()) backDowns.push_back(engine::Time::frameCount());
        if (Input::GetBackKeyUp()) backUps.push_back(engine::Time::frameCount());
        if (Input::GetKeyDown(engine::Key::PageDown)) pageDownAt = engine::Time::frameCount();
        if (Input::GetKeyUp(engine::Key::PageDown)) pageUpAt = engine::Time::frameCount();
        if (Input::GetKeyDown(engine::Key::Up)) upKeyAt = engine::Time::frameCount();
        // Without this check the next frame's zero would overwrite the recorded notches and their
        // frame.
        if (Input::mouseScrollDelta().y != 0) {
            wheel = Input::mouseScrollDelta().y;
            wheelAt = engine::Time::frameCount();
        }
    }
};
}  // namespace

TEST(InputScript, EachEventArrivesInItsFrame) {
    engine::Engine engine;
    auto* w = engine::GameObject::Create("w")->AddComponent<Watcher>();
    InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("3 down 240 700\n5 up 240 700\n6 back\n7 wheel -1.5\n8 key PageDown\n9 key Up\n10 key Escape\n",
                        "t", error))
        << error;
    // Feed comes before Step so that an event is waiting when its own frame runs. Twelve steps
    // reach past frame 11, where the last key's release is seen.
    for (int i = 0; i < 12; ++i) {
        s.Feed(engine);
        engine.Step();
    }
    EXPECT_EQ(w->downAt, 3);
    EXPECT_FLOAT_EQ(w->downPos.y, 100);
    EXPECT_EQ(w->upAt, 5);
    // A key's press arrives in its frame; its release, given at once, is seen one frame later.
    EXPECT_EQ(w->wheelAt, 7);
    EXPECT_FLOAT_EQ(w->wheel, -1.5f);
    EXPECT_EQ(w->pageDownAt, 8);
    EXPECT_EQ(w->pageUpAt, 9);
    EXPECT_EQ(w->upKeyAt, 9);
    EXPECT_EQ(w->backDowns, (std::vector<long long>{6, 10})) << "Escape is the back key";
    EXPECT_EQ(w->backUps, (std::vector<long long>{7, 11}));
    EXPECT_TRUE(s.finished());
}

TEST(CommandLineOptions, ModeInputAndReport) {
    CommandLine cl;
    std::string error;
    // Covers both ways to give a value: as the next argument and after an equals sign.
    ASSERT_TRUE(cl.Parse({"--mode", "endless", "--input", "a.txt", "--report=r.json", "--levels", "lv"}, error))
        << error;
    EXPECT_TRUE(cl.endless);
    EXPECT_EQ(cl.input, "a.txt");
    EXPECT_EQ(cl.report, "r.json");
    EXPECT_EQ(cl.levels, "lv");
    CommandLine bad;
    EXPECT_FALSE(bad.Parse({"--mode", "arcade"}, error));
    EXPECT_NE(error.find("arcade"), std::string::npos);
}

TEST(CommandLineOptions, LevelMustBeOneThatExists) {
    struct Case {
        const char* value;
        bool accepted;
    };
    // 2147483647 still fits a 32-bit int and must fail on the range, while 99999999999 does not
    // fit one. 1e3 must not pass as level 1 by reading only its first digit.
    const Case cases[] = {{"1", true},   {"120", true},         {"0", false},   {"121", false},
                          {"-1", false}, {"2147483647", false}, {"1e3", false}, {"99999999999", false}};
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        EXPECT_EQ(cl.Parse({"--level", c.value}, error), c.accepted) << c.value;
        if (c.accepted) {
            EXPECT_EQ(std::to_string(cl.level), c.value);
        } else {
            EXPECT_NE(error.find("1 to 120"), std::string::npos) << c.value << ": " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        }
    }
}
