// The program's command line: what the options mean, how they are read, and the usage text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/Scenes.h"

// "WxH" with each side 64 to 8192; false (w and h untouched) for anything else.
bool ParseWindowSize(const std::string& text, int& w, int& h);

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool quiet = false;
    bool noHelpCards = false;
    long long frames = -1;  // -1: until the window closes (headless: kDefaultHeadlessFrames)
    std::optional<uint32_t> seed;
    std::string dataDir;
    std::string screenshot;
    std::string scene;
    int level = 0;           // --level N: play level N in level mode (0: leave the game state alone)
    std::string levels;      // --levels DIR: a custom level set
    std::string ads;         // --ads on|off|fail for this run; empty: the stored setting
    bool endless = false;    // --mode endless
    std::string input;       // --input FILE: an input script
    std::string report;      // --report FILE: a JSON summary written at exit
    std::string autoplay;    // --autoplay strong|casual: the bot plays (empty: a person does)
    std::string record;      // --record FILE: every input event written as an input script
    std::string frameStats;  // --frame-stats FILE: frame-time figures written at exit
    std::string renderer;    // --renderer auto|gpu|software; empty: $BUBBLE_RESCUE_RENDERER, else auto
    int width = int(kScreenSize.x), height = int(kScreenSize.y);  // the window; the screen by default
    bool windowSizeGiven = false;  // --window-size: this size, not the one fitted to the display

    static constexpr long long kDefaultHeadlessFrames = 120;

    // False with error set on an unknown option or a bad value.
    bool Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};
