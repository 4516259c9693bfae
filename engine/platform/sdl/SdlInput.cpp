#include "engine/platform/sdl/SdlInput.h"

namespace engine {

// Scales points to output pixels, moves the origin to the letterbox corner, then flips y. At 2
// pixels per point with a viewport at (100, 0) and 1000 high, the point (150, 200) becomes (200,
// 600). Nothing is clamped: a point on the bars gives a value below 0 or beyond the viewport's
// size.
Vector2 ScreenMapping::FromWindowPoint(float x, float y) const {
    float px = x * pixelsPerPointX - viewport.x, py = y * pixelsPerPointY - viewport.y;
    return {px, static_cast<float>(viewport.h) - py};
}

Vector2 ScreenMapping::FromNormalized(float x, float y) const {
    return FromWindowPoint(x * windowW, y * windowH);
}

// Without allocate an unknown finger gives -1, which lets motion and release events with no
// earlier finger-down be dropped.
int SdlInput::FingerId(SDL_FingerID finger, bool allocate) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // The lowest id no finger holds, so ids stay small and are reused like a phone's.
    auto held = [this](int id) {
        for (auto& [f, used] : fingers_)
            if (used == id) return true;
        return false;
    };
    // With ids 0 and 1 held, lifting the first finger frees 0; the next finger gets 0 while the
    // other keeps 1.
    int id = 0;
    while (held(id)) ++id;
    fingers_[finger] = id;
    return id;
}

Uint32 SdlInput::TouchCancelEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

SDL_Event SdlInput::TouchCancelEvent(SDL_FingerID finger) {
    SDL_Event e{};
    e.type = TouchCancelEventType();
    // A browser's touch identifiers are 32-bit, as the user event's code is.
    e.user.code = Sint32(finger);
    return e;
}

SdlInput::Action SdlInput::Translate(const SDL_Event& e, const ScreenMapping& m, InputEvents& out) {
    using K = InputEvents::Kind;
    auto mouseButton = [](Uint8 b) {
        return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
    };
    if (e.type == TouchCancelEventType()) {
        cancelled_.insert(e.user.code);
        return Action::None;
    }
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return Action::Quit;
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) out.events.push_back({K::MouseLeave, 0, {}});
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                return Action::Resized;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED)
                return Action::Exposed;
            return Action::None;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also plays the first finger as a mouse; the finger itself is read as a touch, and
            // a cancelled one must not come back as a button's release.
            int b = e.button.which == SDL_TOUCH_MOUSEID ? -1 : mouseButton(e.button.button);
            if (b < 0) return Action::None;
            out.events.push_back({e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp, b,
                                  m.FromWindowPoint(float(e.button.x), float(e.button.y))});
            return Action::None;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
            out.events.push_back({K::MouseMove, 0, m.FromWindowPoint(float(e.motion.x), float(e.motion.y))});
            return Action::None;
        case SDL_FINGERDOWN:
            // A mark left by a cancel whose finger-up never came (the touch began off the canvas).
            cancelled_.erase(e.tfinger.fingerId);
            out.events.push_back(
                {K::TouchDown, FingerId(e.tfinger.fingerId, true), m.FromNormalized(e.tfinger.x, e.tfinger.y)});
            return Action::None;
        case SDL_FINGERMOTION: {
            int id = FingerId(e.tfinger.fingerId, false);
            if (id >= 0) out.events.push_back({K::TouchMove, id, m.FromNormalized(e.tfinger.x, e.tfinger.y)});
            return Action::None;
        }
        case SDL_FINGERUP: {
            const bool cancelled = cancelled_.erase(e.tfinger.fingerId) > 0;
            int id = FingerId(e.tfinger.fingerId, false);
            if (id < 0) return Action::None;
            out.events.push_back(
                {cancelled ? K::TouchCancel : K::TouchUp, id, m.FromNormalized(e.tfinger.x, e.tfinger.y)});
            fingers_.erase(e.tfinger.fingerId);
            return Action::None;
        }
        case SDL_MOUSEWHEEL: {
            // Touchpads report fractions of a notch; older SDL only whole ones.
#if SDL_VERSION_ATLEAST(2, 0, 18)
            float y = e.wheel.preciseY, x = e.wheel.preciseX;
#else
            float y = float(e.wheel.y), x = float(e.wheel.x);
#endif
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) x = -x, y = -y;
            if (x != 0 || y != 0) out.events.push_back({K::Wheel, 0, {x, y}});
            return Action::None;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F11) return e.type == SDL_KEYDOWN && !e.key.repeat ? Action::ToggleFullscreen : Action::None;
            if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
                if (e.key.repeat) return Action::None;  // a held key is one press
                out.events.push_back({e.type == SDL_KEYDOWN ? K::BackDown : K::BackUp, 0, {}});
                return Action::None;
            }
            // The other keys the game reads repeat while held (a held arrow keeps scrolling).
            Key key = KeyFromName(SDL_GetKeyName(k));
            if (key == Key::None || (e.type == SDL_KEYUP && e.key.repeat)) return Action::None;
            out.events.push_back({e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, static_cast<int>(key), {}});
            return Action::None;
        }
        default:
            return Action::None;
    }
}

}  // namespace engine
