// Input scripts for --input FILE: one event a line, "FRAME down X Y", "FRAME move X Y",
// "FRAME up X Y" (the primary button; X and Y in canvas units, CanvasSize(): kScreenSize at the
// game's own shape; origin top left) or "FRAME back", "FRAME wheel DY" (wheel notches, positive away
// from the user, fractions as a touchpad gives them), "FRAME key NAME" (a key pressed and released,
// named as SDL names keys: Escape, PageDown, Up, Tab, Shift, ...; Escape and Backspace are the back
// key), or "FRAME keydown NAME" and "FRAME keyup NAME" for a key held from one frame to another (a
// sweeping aim, Shift held for fine steps). '#' starts a comment that runs to the end of the line;
// blank lines are ignored.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Input.h"

namespace engine {
class Engine;
}

class InputScript {
public:
    struct Entry {
        long long frame = 0;
        enum class Kind { Down, Move, Up, Back, Wheel, Key, KeyDown, KeyUp, BackDown, BackUp } kind = Kind::Down;
        float x = 0, y = 0;  // the point, or in y the wheel's notches
        engine::Key key = engine::Key::None;
        int line = 0;
    };

    // The most a script may hold: a recording of hours of play fits many times over; what does not
    // is no script but a file passed by mistake, and reading on would only fill memory.
    static constexpr size_t MAX_BYTES = size_t(64) << 20;

    // False with error "FILE:LINE: what is wrong" on the first malformed line or an unreadable file
    // (one that is not a regular file, or larger than MAX_BYTES, included).
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& source, std::string& error);

    // Hands the engine the events of the frame it is about to run.
    void Feed(engine::Engine& engine);
    bool finished() const { return next_ >= entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

    // A point of the canvas (CanvasSize(), origin top left), in the platform's screen pixels
    // (origin bottom left).
    static engine::Vector2 ToScreen(float x, float y, engine::Vector2 screenSize);

private:
    std::vector<Entry> entries_;
    size_t next_ = 0;
};
