/*
 * Turns the text of an input script into a list of events sorted by frame and plays them into the
 * engine as the frames come. Load reads the file and hands its text to Parse, which checks each
 * line and appends an entry. Feed then moves the cursor next_ through entries_, so it is to be
 * called before each engine step, once parsing has succeeded. Parse clears the list and the cursor
 * together, so one object can take another script.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/platform/File.h"

namespace {
// A piece of a script line fit for a one-line error: at most `limit` characters (UTF-8 sequences
// are kept whole) and control bytes written as \xNN, so a binary file passed by mistake cannot
// flood or garble the terminal.
constexpr size_t kQuotedLine = 80;
constexpr size_t kQuotedWord = 20;

// The longest event line is well under a hundred bytes, comment included.
constexpr size_t kMaxLineBytes = 4096;

// Counts characters, not bytes: a UTF-8 continuation byte (10xxxxxx) adds nothing to the count, so
// the cut falls just before a character's first byte. An escaped control byte counts as one
// character, though it prints as four.
std::string Quote(const std::string& text, size_t limit) {
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool continuation = (c & 0xC0) == 0x80;
        // The count is compared before it grows: with a limit of 20, a text of 20 characters comes
        // back whole, and the 21st brings the "...".
        if (!continuation && characters++ == limit) return out + "...";
        if (c < 0x20 || c == 0x7F) {
            // Room for a backslash, the x, two hex digits and the closing zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Takes a whole word and wants all of it to be the number: for "12abc" stof stops after 2 of 5
// characters, which is refused. A value out of float's range throws and counts as a failure too.
// `out` may have been written even when the result is false.
bool ReadNumber(std::istringstream& in, float& out) {
    std::string word;
    if (!(in >> word)) return false;
    try {
        size_t used = 0;
        out = std::stof(word, &used);
        // stof also accepts "nan" and "inf", which would make no usable position or wheel turn.
        return used == word.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
    // A folder opens like a file on Linux and then reads as nothing: an empty script in silence.
    std::error_code ec;
    // With an error code given, a path that cannot be examined does not throw; it falls through to
    // the read below, which reports the fault.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not an input script";
        return false;
    }
    engine::platform::FileRead file = engine::platform::ReadFile(path, InputScript::MAX_BYTES);
    if (file.status != engine::platform::FileRead::Status::Read) {
        error = path + ": cannot read the input script (" + file.fault + ")";
        return false;
    }
    return Parse(file.text, path, error);
}

// Stops at the first bad line. The entries before it stay in the list, so after a false result the
// script is not to be fed.
bool InputScript::Parse(const std::string& text, const std::string& source, std::string& error) {
    entries_.clear();
    next_ = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Captures the line and its number by reference, so each message names the line being read at
    // that moment. It returns false so that a check can fail in one statement.
    auto fail = [&](const std::string& what) {
        error = source + ":" + std::to_string(number) + ": " + what + ": \"" + Quote(line, kQuotedLine) + "\"";
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // getline leaves the \r of a CRLF line end. Kept, it would make a blank line look like an
        // event, since the test below skips only spaces and tabs.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLineBytes)
            return fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        // Without a '#', find gives npos and substr takes the whole line.
        std::string event = line.substr(0, line.find('#'));
        if (event.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream in(event);
        Entry e;
        e.line = number;
        std::string frameWord, verb;
        if (!(in >> frameWord >> verb)) return fail("expected FRAME and an event");
        try {
            size_t used = 0;
            e.frame = std::stoll(frameWord, &used);
            // stoll stops at the first character that does not fit: "12.5" gives 12 with 2 of 4
            // characters used, and is refused here.
            if (used != frameWord.size() || e.frame < 1) return fail("the frame must be a whole number from 1");
        } catch (const std::exception&) {
            return fail("the frame must be a whole number from 1");
        }
        if (verb == "back") {
            e.kind = Entry::Kind::Back;
        } else if (verb == "wheel") {
            e.kind = Entry::Kind::Wheel;
            if (!ReadNumber(in, e.y)) return fail("expected the wheel's notches DY");
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            std::string name;
            if (!(in >> name)) return fail("expected a key name");
            using Kind = Entry::Kind;
            // These names become back events and leave e.key at None; a "key Escape" line
            // therefore gives the same entry kind as a "back" line.
            if (name == "Escape" || name == "Backspace" || name == "AC Back") {
                e.kind = verb == "key" ? Kind::Back : verb == "keydown" ? Kind::BackDown : Kind::BackUp;
            } else {
                e.kind = verb == "key" ? Kind::Key : verb == "keydown" ? Kind::KeyDown : Kind::KeyUp;
                e.key = engine::KeyFromName(name);
                if (e.key == engine::Key::None)
                    return fail("unknown key '" + Quote(name, kQuotedWord) +
                                "' (Escape, Backspace, Up, Down, Left, Right, PageUp, PageDown, Home, End, Return, "
                                "Space, Tab, Shift)");
            }
        } else {
            if (verb == "down")
                e.kind = Entry::Kind::Down;
            else if (verb == "move")
                e.kind = Entry::Kind::Move;
            else if (verb == "up")
                e.kind = Entry::Kind::Up;
            else
                return fail("unknown event '" + Quote(verb, kQuotedWord) +
                            "' (down, move, up, back, wheel, key, keydown, keyup)");
            if (!ReadNumber(in, e.x) || !ReadNumber(in, e.y)) return fail("expected X and Y");
        }
        std::string extra;
        if (in >> extra) return fail("unexpected '" + Quote(extra, kQuotedWord) + "' at the end");
        // Equal frames are allowed and keep their order in the file: 5, 5, 9 passes, 9 then 5
        // fails. Feed relies on this order, because it stops at the first entry of a later frame.
        if (!entries_.empty() && e.frame < entries_.back().frame) return fail("frames must not go backwards");
        entries_.push_back(e);
    }
    return true;
}

// Scales each axis on its own and turns y over, since the script counts from the top and the
// screen from the bottom. On a 480 x 800 canvas and a 960 x 1600 screen, (120, 200) becomes (240,
// 1200).
engine::Vector2 InputScript::ToScreen(float x, float y, engine::Vector2 screen) {
    // The canvas's units: at the game's own shape the 480 x 800 every script was written for; on
    // another shape the same units, so a point of a script stays a point of the interface.
    const engine::Vector2 script = engine::CanvasSize();
    return {x / script.x * screen.x, (script.y - y) / script.y * screen.y};
}

void InputScript::Feed(engine::Engine& engine) {
    using K = engine::InputEvents::Kind;
    long long frame = engine.time().frameCount + 1;
    engine::Vector2 screen = engine.platform().ScreenSize();
    // Entries of earlier frames are taken as well, so one whose frame has already passed goes out
    // late instead of blocking those behind it.
    while (next_ < entries_.size() && entries_[next_].frame <= frame) {
        const Entry& e = entries_[next_++];
        engine::Vector2 p = ToScreen(e.x, e.y, screen);
        switch (e.kind) {
            case Entry::Kind::Down:
                engine.Inject({K::MouseDown, 0, p});
                break;
            case Entry::Kind::Move:
                engine.Inject({K::MouseMove, 0, p});
                break;
            case Entry::Kind::Up:
                engine.Inject({K::MouseUp, 0, p});
                break;
            case Entry::Kind::Back:
                // Pressed and released in one frame: handlers of either edge see it.
                engine.Inject({K::BackDown, 0, {}});
                engine.Inject({K::BackUp, 0, {}});
                break;
            case Entry::Kind::Wheel:
                // The notches go in unscaled; the converted point p serves only the pointer
                // events.
                engine.Inject({K::Wheel, 0, {0, e.y}});
                break;
            case Entry::Kind::Key:
                engine.Inject({K::KeyDown, static_cast<int>(e.key), {}});
                engine.Inject({K::KeyUp, static_cast<int>(e.key), {}});
                break;
            case Entry::Kind::KeyDown:
                engine.Inject({K::KeyDown, static_cast<int>(e.key), {}});
                break;
            case Entry::Kind::KeyUp:
                engine.Inject({K::KeyUp, static_cast<int>(e.key), {}});
                break;
            case Entry::Kind::BackDown:
                engine.Inject({K::BackDown, 0, {}});
                break;
            case Entry::Kind::BackUp:
                engine.Inject({K::BackUp, 0, {}});
                break;
        }
    }
}
