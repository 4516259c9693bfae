// InputRecorder: writes every input event a run receives (a person's or the bot's) as an input
// script (see InputScript), so that --input FILE with the same seed plays the same game again.
// Lines go out as they happen: a run that ends badly still leaves what was played. The header is
// written again when the run ends, when what it says (the run's length) is known.
#pragma once
#include <cstdio>
#include <string>

#include "engine/Input.h"

namespace engine {
class Engine;
}

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Opens FILE and writes `header` (comment lines); false with error set when it cannot.
    bool Open(const std::string& path, const std::string& header, std::string& error);
    // Records the engine's input from its next frame on.
    void Attach(engine::Engine& engine);
    void Record(long long frame, const engine::InputEvents& events, engine::Vector2 screen);
    // False when a write failed (the file is then incomplete); logs it once. A `header` given
    // takes the place of the one written at Open.
    bool Close(const std::string& header = {});

    // The script point (480 x 800, origin top left) that InputScript::ToScreen turns back into
    // exactly this screen pixel position, so that a replay presses where the run pressed.
    static void FromScreen(engine::Vector2 p, engine::Vector2 screen, float& x, float& y);

private:
    void Line(const std::string& text);
    std::FILE* file_ = nullptr;
    std::string path_;
    size_t headerSize_ = 0;  // bytes of the header at the top of the file
    bool failed_ = false;
    bool touchNoted_ = false;
};
