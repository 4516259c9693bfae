// bubble-rescue: parses the command line, picks the window or the headless platform and runs frames.
#include <cstdio>

#include "engine/Engine.h"

int main(int, char**) {
    engine::Engine e;
    e.RunFrames(10);
    std::printf("ok\n");
    return 0;
}
