// The program end to end: pictures from headless and windowed runs, the seed, the fallback
// without a display, and the command line's errors.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "engine/platform/File.h"

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(BR_BINARY_DIR) + "/bubble-rescue";

// The status starts at -1, a value the tests do not expect from any run, so a program that could
// not be started cannot pass for one that exited with 0 or 2.
struct ProgramRun {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// popen hands the command to a shell, which is why callers can put environment settings or
// xvfb-run in front of the program. The redirection is added at the end, so it covers a single
// simple command, not several joined together. The status is the exit code, or -1 if the pipe did
// not open or the shell did not exit normally.
ProgramRun RunProgram(const std::string& command) {
    ProgramRun r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    // Reads until end of file before pclose waits for the process; a program with much to say
    // would otherwise block on a full pipe.
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// A new folder for this test; it goes when the test's process ends (each test runs in one of its
// own), also when the test fails.
std::string TempDir(const std::string& name) {
    // Static, so that a folder outlives the call that made it: callers keep just the path, and the
    // folder has to be there when the program writes to it and the test reads back.
    static std::vector<std::unique_ptr<testsupport::ScratchFolder>> folders;
    folders.push_back(std::make_unique<testsupport::ScratchFolder>("sdl-" + name));
    return folders.back()->str();
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
    bool ok = false;
};

// Whatever format the file has, its pixels come out as 0xAARRGGBB numbers, top row first and
// without gaps, so the pixel at (x, y) is pixels[y * width + x]. If the file cannot be read or
// converted, ok stays false and the picture is empty; tests check ok before they index.
Picture Load(const std::string& path) {
    Picture p;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return p;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return p;
    p.width = argb->w;
    p.height = argb->h;
    for (int y = 0; y < argb->h; ++y) {
        // The surface's rows lie pitch bytes apart, which can be more than width * 4, so each
        // row's start is found from the pitch and only its w pixels are copied.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        p.pixels.insert(p.pixels.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
    p.ok = true;
    return p;
}

// Colours told apart at 32 levels per channel: a blank or one-colour picture has one or two.
size_t DistinctColours(const Picture& p) {
    std::set<uint32_t> seen;
    // The mask drops alpha and the low three bits of each channel: 0xFF101010 and 0xFF171717 both
    // become 0x101010 and count once.
    for (uint32_t c : p.pixels) seen.insert(c & 0xF8F8F8);
    return seen.size();
}

// No sound device, and a data folder of the test's own: a run never touches the real home.
const std::string kQuietEnv =
    "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy BUBBLE_RESCUE_DATA_DIR=" + TempDir("data") + " ";

TEST(AppRun, HeadlessScreenshotShowsTheDemo) {
    std::string dir = TempDir("headless");
    ProgramRun r =
        RunProgram(kQuietEnv + kProgram + " --scene Demo --headless --frames 30 --screenshot " + dir + "/shot.png");
    ASSERT_EQ(r.status, 0) << r.output;
    Picture p = Load(dir + "/shot.png");
    ASSERT_TRUE(p.ok);
    // No window size is given here, so 480 x 800 is what the program picks by itself.
    EXPECT_EQ(p.width, 480);
    EXPECT_EQ(p.height, 800);
    EXPECT_GT(DistinctColours(p), 50u);
}

TEST(AppRun, WindowSizeSetsTheOffscreenPictureFilledToItsEdges) {
    std::string dir = TempDir("size");
    ProgramRun r =
        RunProgram(kQuietEnv + kProgram + " --scene Demo --headless --frames 5 --window-size 600x800 --screenshot " +
                   dir + "/shot.png");
    ASSERT_EQ(r.status, 0) << r.output;
    Picture p = Load(dir + "/shot.png");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.width, 600);
    EXPECT_EQ(p.height, 800);
    // Samples row 400, halfway down. A 480 wide picture centred in 600 would leave bars over
    // columns 0 to 59 and 540 to 599, so 2, 540 and 597 would be black. Alpha is masked off
    // because opaque black is 0xFF000000, not 0.
    for (int x : {2, 60, 300, 540, 597})
        EXPECT_NE(p.pixels[400 * 600 + x] & 0xFFFFFF, 0u) << "the backdrop reaches x " << x << ": no bar";
}

TEST(AppRun, SameSeedSamePictureOtherSeedOtherPicture) {
    std::string dir = TempDir("seed");
    // The checks inside are EXPECT because ASSERT cannot be used in a function that returns a
    // value. After a failed run the picture has ok false, and the ASSERT below stops the test.
    auto shot = [&](const std::string& seed, const std::string& file) {
        ProgramRun r = RunProgram(kQuietEnv + kProgram + " --scene Demo --headless --frames 3 --seed " + seed +
                                  " --screenshot " + dir + "/" + file);
        EXPECT_EQ(r.status, 0) << r.output;
        return Load(dir + "/" + file);
    };
    Picture a = shot("7", "a.png"), b = shot("7", "b.png"), c = shot("8", "c.png");
    ASSERT_TRUE(a.ok && b.ok && c.ok);
    // Compares every pixel exactly, so anything in the first three frames that depends on the real
    // clock or on an unseeded random number would fail here.
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_NE(a.pixels, c.pixels) << "the seed decides the bubbles' colours";
}

TEST(AppRun, RealWindowUnderXvfb) {
    if (RunProgram("command -v xvfb-run").status != 0) GTEST_SKIP() << "xvfb-run is not installed";
    std::string dir = TempDir("xvfb");
    // xvfb-run comes first so that env and the program inherit the display it sets up; -a lets it
    // choose a free display number.
    ProgramRun r = RunProgram("xvfb-run -a " + kQuietEnv + kProgram + " --frames 30 --screenshot " + dir + "/out.png");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("no display"), std::string::npos) << "ran in a window: " << r.output;
    Picture p = Load(dir + "/out.png");
    ASSERT_TRUE(p.ok) << r.output;
    EXPECT_EQ(p.width, 480);
    EXPECT_EQ(p.height, 800);
    EXPECT_GT(DistinctColours(p), 50u);
}

TEST(AppRun, WithoutADisplayItSaysSoAndRunsHeadless) {
    // Both display variables are removed, as either one could lead SDL to a real window. No
    // screenshot path is given, so the program picks its own and the test has to read it from the
    // output.
    ProgramRun r = RunProgram(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "
        "BUBBLE_RESCUE_DATA_DIR=" +
        TempDir("nodisplay-data") + " " + kProgram + " --frames 120");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    auto at = r.output.find("screenshot written to ");
    ASSERT_NE(at, std::string::npos) << r.output;
    // 22 is the length of "screenshot written to ". The path runs from there to the end of the
    // line.
    std::string path = r.output.substr(at + 22);
    path = path.substr(0, path.find('\n'));
    Picture p = Load(path);
    ASSERT_TRUE(p.ok) << path;
    EXPECT_EQ(p.width, 480);
    EXPECT_GT(DistinctColours(p), 50u);
}

TEST(AppRun, BadCommandLinesExitWithUsage) {
    // Unknown options, missing values, values with trailing letters, numbers out of range
    // (99999999999 does not fit in 32 bits) and a value given to a plain switch.
    const char* cases[] = {
        "--bogus",         "--frames",           "--frames -3",        "--frames 12abc",
        "--seed x",        "--seed 99999999999", "--window-size 100",  "--window-size 10x10",
        "--scene Nowhere", "--headless=1",       "--data-dir",         "--screenshot",
        "--level 0",       "--level 121",        "--level 2147483647",
    };
    for (const char* args : cases) {
        ProgramRun r = RunProgram(kProgram + " " + args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
        // rfind with position 0 looks only at the start, so this means "begins with". As stdout
        // and stderr are joined, nothing may be printed ahead of the error.
        EXPECT_EQ(r.output.rfind("bubble-rescue: ", 0), 0u) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("usage: bubble-rescue"), std::string::npos) << args;
    }
}

TEST(AppRun, HelpListsEveryOption) {
    ProgramRun r = RunProgram(kProgram + " --help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--headless", "--frames", "--seed", "--data-dir", "--screenshot", "--window-size", "--scene", "--help"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

}  // namespace

TEST(AppRun, ProgressThatIsNotKeptIsSaidInThePictureAndANormalRunSaysNothing) {
    // A point of the notice's dark plate beside its text, on the title and on the map.
    struct Where {
        const char* scene;
        int frames, x, y;
    };
    const Where title{"HomeScene", 60, 60, 517}, map{"LevelSelect", 150, 100, 44};
    // Dark and not reddish: a mean below 70 with blue at least equal to red. 0xFF202840 (32, 40,
    // 64) has mean 45 and passes; 0xFF402820 has the same mean but more red than blue, and fails.
    // at() throws if the point lies outside the picture, as it does when loading failed.
    auto plateShown = [](const Picture& p, const Where& at) {
        uint32_t c = p.pixels.at(static_cast<size_t>(at.y) * p.width + at.x);
        int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
        return (r + g + b) / 3 < 70 && b >= r;
    };
    // Leaves out kQuietEnv, because the state of the data folder is what decides the notice and
    // each case brings its own.
    auto run = [&](const std::string& data, const Where& at) {
        std::string shot = data + "/shot.png";
        ProgramRun r = RunProgram("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + kProgram +
                                  " --headless --quiet --data-dir " + data + " --scene " + at.scene + " --frames " +
                                  std::to_string(at.frames) + " --screenshot " + shot);
        EXPECT_EQ(r.status, 0) << r.output;
        Picture p = Load(shot);
        EXPECT_TRUE(p.ok) << r.output;
        return p;
    };
    for (const Where& at : {title, map}) {
        SCOPED_TRACE(at.scene);
        std::string normal = TempDir("notice-normal");
        EXPECT_FALSE(plateShown(run(normal, at), at)) << "a normal run shows no notice";

        // A second copy: this test holds the data folder's lock as the first copy would.
        std::string shared = TempDir("notice-shared");
        {
            // The lock must be held until the program has finished, so the run happens inside the
            // same block.
            engine::platform::FolderLock firstCopy;
            ASSERT_EQ(firstCopy.Acquire(shared), engine::platform::FolderLock::Result::Held);
            EXPECT_TRUE(plateShown(run(shared, at), at)) << "a second copy shows the notice";
        }
    }
    // A save that cannot be read (a folder where the file should be: even root cannot read that),
    // said on the map, whose buttons read the save.
    std::string unreadable = TempDir("notice-unreadable");
    fs::create_directories(unreadable + "/SaveData.txt");
    // The same folder serves both scenes, so the different results come from the scene alone.
    EXPECT_FALSE(plateShown(run(unreadable, title), title)) << "the title does not read the save";
    EXPECT_TRUE(plateShown(run(unreadable, map), map));
}
