#include "app/InputRecorder.h"

#include <cmath>
#include <filesystem>

#include "app/InputScript.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/File.h"

namespace {

// Nine significant digits bring any float back unchanged.
std::string Number(float v) {
    // The longest text of this format is about 15 characters, such as -1.23456789e-38, so 32 bytes
    // leave room.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// The float near `guess` that `back` maps onto `target`; `guess` when none is close.
template <class F>
float Exact(float guess, float target, F back) {
    // Walks one float at a time in both directions at once, so the match closest to the guess is
    // found first. It is needed because dividing and multiplying back can land a rounding step
    // away.
    float up = guess, down = guess;
    for (int i = 0; i < 64; ++i) {
        if (back(up) == target) return up;
        if (back(down) == target) return down;
        up = std::nextafter(up, INFINITY);
        down = std::nextafter(down, -INFINITY);
    }
    return guess;
}

}  // namespace

InputRecorder::~InputRecorder() {
    Close();
}

bool InputRecorder::Open(const std::string& path, const std::string& header, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = path + ": cannot write the recording";
        return false;
    }
    path_ = path;
    headerSize_ = header.size();
    Line(header);
    return !failed_;
}

void InputRecorder::Attach(engine::Engine& engine) {
    engine::Engine* e = &engine;
    engine.SetInputObserver([this, e](long long frame, const engine::InputEvents& events) {
        Record(frame, events, e->platform().ScreenSize());
    });
}

void InputRecorder::FromScreen(engine::Vector2 p, engine::Vector2 screen, float& x, float& y) {
    // The script's units are the canvas's, as InputScript::ToScreen reads them back.
    const engine::Vector2 script = engine::CanvasSize();
    x = Exact(p.x / screen.x * script.x, p.x, [&](float v) { return InputScript::ToScreen(v, 0, screen).x; });
    y = Exact(script.y - p.y / screen.y * script.y, p.y,
              [&](float v) { return InputScript::ToScreen(0, v, screen).y; });
}

void InputRecorder::Record(long long frame, const engine::InputEvents& events, engine::Vector2 screen) {
    if (!file_) return;
    using K = engine::InputEvents::Kind;
    std::string text;
    for (const auto& e : events.events) {
        const char* verb = nullptr;
        switch (e.kind) {
            case K::MouseDown:
                verb = e.id == 0 ? "down" : nullptr;
                break;
            case K::MouseUp:
                verb = e.id == 0 ? "up" : nullptr;
                break;
            case K::MouseMove:
                verb = "move";
                break;
            case K::BackDown:
                text += std::to_string(frame) + " back\n";
                continue;
            case K::BackUp:
                continue;  // a script's back is pressed and released in one frame
            case K::MouseLeave:
                continue;  // it only hides the hover aim line, which a replay need not show
            case K::KeyDown:
            case K::KeyUp:
                // Down and up apart, so a held key (a sweeping aim) plays back held as long.
                text += std::to_string(frame) + (e.kind == K::KeyDown ? " keydown " : " keyup ") +
                        engine::KeyName(static_cast<engine::Key>(e.id)) + "\n";
                continue;
            default:
                if (!touchNoted_) {
                    touchNoted_ = true;
                    engine::Debug::LogWarning(path_ +
                                              ": touches are not recorded, only the mouse, the keys and the back key");
                }
                continue;
        }
        if (!verb) continue;
        float x = 0, y = 0;
        FromScreen(e.position, screen, x, y);
        text += std::to_string(frame) + " " + verb + " " + Number(x) + " " + Number(y) + "\n";
    }
    if (!text.empty()) Line(text);
}

void InputRecorder::Line(const std::string& text) {
    if (!file_ || failed_) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        failed_ = true;
        engine::Debug::LogError(path_ + ": cannot write the recording; it stops here");
    }
}

bool InputRecorder::Close(const std::string& header) {
    if (!file_) return !failed_;
    if (std::fclose(file_) != 0 && !failed_) {
        failed_ = true;
        engine::Debug::LogError(path_ + ": cannot write the recording");
    }
    file_ = nullptr;
    if (failed_ || header.empty()) return !failed_;
    // A pipe or a device had every line as it came and cannot be read back: its header stays as
    // it began.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) return true;
    // The events stay as they went out; only the lines above them change.
    engine::platform::FileRead read = engine::platform::ReadFile(path_, InputScript::MAX_BYTES);
    if (read.status != engine::platform::FileRead::Status::Read || read.text.size() < headerSize_) {
        engine::Debug::LogError(path_ + ": cannot read the recording back to complete its header" +
                                (read.fault.empty() ? std::string() : " (" + read.fault + ")"));
        return true;  // the events are all there; the replay line lacks the run's length
    }
    std::string fault = engine::platform::WriteOutput(path_, header + read.text.substr(headerSize_));
    if (!fault.empty()) engine::Debug::LogError(path_ + ": cannot complete the recording's header (" + fault + ")");
    headerSize_ = header.size();
    return true;
}
