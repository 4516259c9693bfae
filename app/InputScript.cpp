#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"

namespace {
bool ReadNumber(std::istringstream& in, float& out) {
    std::string word;
    if (!(in >> word)) return false;
    try {
        size_t used = 0;
        out = std::stof(word, &used);
        return used == word.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the input script";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& source, std::string& error) {
    entries_.clear();
    next_ = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = source + ":" + std::to_string(number) + ": " + what + ": \"" + line + "\"";
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream in(line);
        Entry e;
        e.line = number;
        std::string frameWord, verb;
        if (!(in >> frameWord >> verb)) return fail("expected FRAME and an event");
        try {
            size_t used = 0;
            e.frame = std::stoll(frameWord, &used);
            if (used != frameWord.size() || e.frame < 1) return fail("the frame must be a whole number from 1");
        } catch (const std::exception&) {
            return fail("the frame must be a whole number from 1");
        }
        if (verb == "back") {
            e.kind = Entry::Kind::Back;
        } else {
            if (verb == "down") e.kind = Entry::Kind::Down;
            else if (verb == "move") e.kind = Entry::Kind::Move;
            else if (verb == "up") e.kind = Entry::Kind::Up;
            else return fail("unknown event '" + verb + "' (down, move, up or back)");
            if (!ReadNumber(in, e.x) || !ReadNumber(in, e.y)) return fail("expected X and Y");
        }
        std::string extra;
        if (in >> extra) return fail("unexpected '" + extra + "' at the end");
        if (!entries_.empty() && e.frame < entries_.back().frame) return fail("frames must not go backwards");
        entries_.push_back(e);
    }
    return true;
}

engine::Vector2 InputScript::ToScreen(float x, float y, engine::Vector2 screen) {
    return {x / 480.0f * screen.x, (800.0f - y) / 800.0f * screen.y};
}

void InputScript::Feed(engine::Engine& engine) {
    using K = engine::InputEvents::Kind;
    long long frame = engine.time().frameCount + 1;
    engine::Vector2 screen = engine.platform().ScreenSize();
    while (next_ < entries_.size() && entries_[next_].frame <= frame) {
        const Entry& e = entries_[next_++];
        engine::Vector2 p = ToScreen(e.x, e.y, screen);
        switch (e.kind) {
            case Entry::Kind::Down: engine.Inject({K::MouseDown, 0, p}); break;
            case Entry::Kind::Move: engine.Inject({K::MouseMove, 0, p}); break;
            case Entry::Kind::Up: engine.Inject({K::MouseUp, 0, p}); break;
            case Entry::Kind::Back:
                // Pressed and released in one frame: handlers of either edge see it.
                engine.Inject({K::BackDown, 0, {}});
                engine.Inject({K::BackUp, 0, {}});
                break;
        }
    }
}
