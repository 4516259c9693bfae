/*
 * Turns the argument list into the fields of CommandLine, or into one error message. Parse walks
 * the arguments once, splits off an inline value, and matches the name against a chain of options;
 * small lambdas over the current option fetch its value and word its errors. Numbers and sizes go
 * through ParseNumber and ParseWindowSize, which write their targets only on success. ScreenText
 * feeds both the error text and the usage text, so the two quote the same screen size.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <limits>

#include "game/autoplay/AutoplayBot.h"
#include "game/core/GlobalData.h"

namespace {

// Accepts text only when the whole of it is one number within lo to hi. from_chars skips no blanks
// and takes no plus sign, so "12x", " 12", "+12" and "" all fail, as does a value too large for T.
// T is deduced from out and both bounds, so the three must have the same type, hence bounds such
// as 0LL and 0u.
template <class T>
bool ParseNumber(const std::string& text, T& out, T lo, T hi) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end test catches trailing characters: for "12x" the conversion succeeds with 12 but
    // stops at the x.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The logical screen as WxH.
std::string ScreenText() {
    return std::to_string(int(kScreenSize.x)) + "x" + std::to_string(int(kScreenSize.y));
}

}  // namespace

// Splits at the first lower-case x, so "640x480x2" fails because "480x2" is not a whole number,
// and "1280x" fails on its empty second half.
bool ParseWindowSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    int pw = 0, ph = 0;
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), pw, 64, 8192) ||
        !ParseNumber(text.substr(x + 1), ph, 64, 8192))
        return false;
    // Written only after both sides passed, which lets Parse hand over its width and height
    // members directly.
    w = pw, h = ph;
    return true;
}

// Options apply in order, so a repeated one takes its last value. Fields set before a failing
// argument keep what they were given; a caller should use them only after true.
bool CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i], value;
        bool inlineValue = false;
        // The split is at the first equals sign, so "--input=a=b" gives the value "a=b". Only
        // names starting with "--" are split: "-h=1" stays whole and ends up as an unknown option.
        if (auto eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = opt.substr(eq + 1);
            opt = opt.substr(0, eq);
            inlineValue = true;
        }
        // For options that are plain switches: "--quiet=1" is an error instead of being taken as
        // on.
        auto flag = [&]() {
            if (inlineValue) error = opt + " takes no value";
            return !inlineValue;
        };
        // An inline value counts even when empty, so "--report=" passes here and is turned down by
        // the option's own empty check.
        auto needValue = [&]() {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = opt + " needs a value";
                return false;
            }
            // Moving i makes the loop skip the value. The next argument is taken whatever it looks
            // like: "--frames --quiet" tries to read "--quiet" as a number and fails.
            value = args[++i];
            return true;
        };
        // Returns false so that a branch can set the message and leave Parse in one statement.
        auto bad = [&](const std::string& what) {
            error = opt + ": '" + value + "' is not " + what;
            return false;
        };

        if (opt == "--help" || opt == "-h") {
            if (!flag()) return false;
            // Parsing goes on after help, so a bad argument later in the list still makes Parse
            // fail.
            help = true;
        } else if (opt == "--headless") {
            if (!flag()) return false;
            headless = true;
        } else if (opt == "--quiet") {
            if (!flag()) return false;
            quiet = true;
        } else if (opt == "--no-help-cards") {
            if (!flag()) return false;
            noHelpCards = true;
        } else if (opt == "--frames") {
            if (!needValue()) return false;
            // The lower bound of 0 keeps -1 out of reach of the user, so -1 in frames means the
            // option was not given.
            if (!ParseNumber(value, frames, 0LL, std::numeric_limits<long long>::max())) return bad("a frame count");
        } else if (opt == "--seed") {
            if (!needValue()) return false;
            // Parsed into a local because the field is an optional: it stays empty until a valid
            // seed arrives, and a given seed of 0 remains distinct from no seed.
            uint32_t s = 0;
            if (!ParseNumber(value, s, 0u, std::numeric_limits<uint32_t>::max()))
                return bad("a seed (0 to 4294967295)");
            seed = s;
        } else if (opt == "--data-dir") {
            if (!needValue()) return false;
            if (value.empty()) return bad("a folder");
            dataDir = value;
        } else if (opt == "--screenshot") {
            if (!needValue()) return false;
            if (value.empty()) return bad("a file name");
            screenshot = value;
        } else if (opt == "--window-size") {
            if (!needValue()) return false;
            if (!ParseWindowSize(value, width, height))
                return bad("a size like " + ScreenText() + " (64 to 8192 each)");
            // Set apart from width and height, since asking for exactly the default size must
            // still count as a choice.
            windowSizeGiven = true;
        } else if (opt == "--scene") {
            if (!needValue()) return false;
            if (value.empty()) return bad("a scene name");
            scene = value;
        } else if (opt == "--level") {
            if (!needValue()) return false;
            // Starting at 1 leaves 0 free to mean that no level was asked for.
            if (!ParseNumber(value, level, 1, GlobalData::LEVEL_COUNT))
                return bad("a level number (1 to " + std::to_string(GlobalData::LEVEL_COUNT) + ")");
        } else if (opt == "--mode") {
            if (!needValue()) return false;
            if (value == "endless")
                endless = true;
            else if (value == "puzzle" || value == "level")
                endless = false;
            else
                return bad("a mode (endless or puzzle)");
        } else if (opt == "--input") {
            if (!needValue()) return false;
            if (value.empty()) return bad("a file name");
            input = value;
        } else if (opt == "--report") {
            if (!needValue()) return false;
            if (value.empty()) return bad("a file name");
            report = value;
        } else if (opt == "--autoplay") {
            if (!needValue()) return false;
            // Only checks the word; the field keeps the text itself.
            if (!::autoplay::ParseStrength(value)) return bad("a player (strong or casual)");
            autoplay = value;
        } else if (opt == "--record") {
            if (!needValue()) return false;
            if (value.empty()) return bad("a file name");
            record = value;
        } else if (opt == "--ads") {
            if (!needValue()) return false;
            if (value != "on" && value != "off" && value != "fail") return bad("on, off or fail");
            ads = value;
        } else if (opt == "--frame-stats") {
            if (!needValue()) return false;
            if (value.empty()) return bad("a file name");
            frameStats = value;
        } else if (opt == "--renderer") {
            if (!needValue()) return false;
            if (value != "auto" && value != "gpu" && value != "software") return bad("auto, gpu or software");
            renderer = value;
        } else if (opt == "--levels") {
            if (!needValue()) return false;
            if (value.empty()) return bad("a folder");
            levels = value;
        } else {
            // Quotes the argument as typed, since opt may have lost its "=value" part by now.
            error = "unknown option '" + args[i] + "'";
            return false;
        }
    }
    // Checked after the loop so the clash is found in whichever order the two options came.
    if (!autoplay.empty() && !input.empty()) {
        error = "--autoplay and --input both drive the pointer: choose one";
        return false;
    }
    return true;
}

// The screen size comes from ScreenText, but the level range and the 120 headless frames are plain
// text here: change them along with LEVEL_COUNT and kDefaultHeadlessFrames.
std::string CommandLine::Usage() {
    return "usage: bubble-rescue [options]\n"
           "  --headless           run without a window (the picture is drawn offscreen)\n"
           "  --frames N           stop after N frames (headless default: 120; window: until closed)\n"
           "  --seed S             seed the random source (0 to 4294967295)\n"
           "  --data-dir DIR       keep save files and settings in DIR\n"
           "                       (else $BUBBLE_RESCUE_DATA_DIR, else the per-user folder)\n"
           "  --screenshot FILE    write the last frame as a PNG picture when the run ends\n"
           "  --window-size WxH    window (or offscreen picture) size for this run. By default the window\n"
           "                       has the size the player left it at, or the largest size up to " +
           ScreenText() +
           "\n"
           "                       that fits the display; the offscreen picture is " +
           ScreenText() +
           "\n"
           "  --scene NAME         first scene to open: TransitionScene (the default: loading picture,\n"
           "                       then the title), HomeScene, LevelSelect or GameSceneHybrid\n"
           "  --level N            play level N (1 to 120) in level mode (as if chosen on the map)\n"
           "  --mode endless       play endless mode (starts the game scene)\n"
           "  --input FILE         play an input script: lines 'FRAME down|move|up X Y', 'FRAME back',\n"
           "                       'FRAME wheel DY' (notches, up positive) or 'FRAME key NAME' (PageDown, Up, ...)\n"
           "                       (X, Y on the " +
           ScreenText() +
           " screen, origin top left; '#' starts a comment)\n"
           "  --report FILE        write a JSON summary of the game when the program ends\n"
           "  --autoplay WHO       the bot plays: strong or casual (an attract mode in the window);\n"
           "                       headless without --frames it plays to the result and prints it.\n"
           "                       Its progress goes to a scratch folder unless --data-dir is given\n"
           "  --record FILE        write every input event as an input script; --input FILE with the\n"
           "                       same --seed and level plays the same game again\n"
           "  --frame-stats FILE   write frame-time figures (logic, draw, present; CPU, memory) at exit\n"
           "  --renderer KIND      auto, gpu or software (else $BUBBLE_RESCUE_RENDERER, else auto:\n"
           "                       the graphics card unless its OpenGL runs on the processor)\n"
           "  --levels DIR         read the level files (LevelN.xml) from DIR instead of the built-in set\n"
           "  --ads on|off|fail    adverts on or off for this run, or on with every load failing\n"
           "                       (the stored advert settings stay as they are)\n"
           "  --quiet              leave out information lines of the log\n"
           "  --no-help-cards      show no help cards (for input scripts made without them)\n"
           "  --help               show this text\n"
           "In the window: F11 toggles full screen, Escape or Backspace is the back key.\n"
           "Without a display the strong bot plays the level headless (or the --input script runs\n"
           "for 120 frames); the result and the screenshot's path are printed.\n";
}
