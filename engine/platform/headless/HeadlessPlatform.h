// The platform without a window: input comes from a queue that a test or an input script fills,
// frames are not drawn, time advances by the fixed step only.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/platform/Platform.h"

namespace engine {

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(Vector2 screenSize = DesignCanvasSize()) : screen_(screenSize) {}

    bool PollEvents(InputEvents& events) override {
        events.events.insert(events.events.end(), queued_.events.begin(), queued_.events.end());
        queued_.clear();
        return !quit_;
    }
    Vector2 ScreenSize() const override { return screen_; }
    void SetScreenSize(Vector2 s) { screen_ = s; }
    void Render(const RenderFrame&) override { ++framesRendered_; }
    bool OpenURL(const std::string& url) override {
        openedUrls_.push_back(url);
        return true;
    }
    double Now() const override { return 0; }

    // Events delivered with the next frame.
    void Queue(InputEvents::Event e) { queued_.events.push_back(e); }
    void MouseDown(Vector2 p) { Queue({InputEvents::Kind::MouseDown, 0, p}); }
    void MouseMove(Vector2 p) { Queue({InputEvents::Kind::MouseMove, 0, p}); }
    void MouseUp(Vector2 p) { Queue({InputEvents::Kind::MouseUp, 0, p}); }
    void MouseLeave() { Queue({InputEvents::Kind::MouseLeave, 0, {}}); }
    void TouchDown(int id, Vector2 p) { Queue({InputEvents::Kind::TouchDown, id, p}); }
    void TouchMove(int id, Vector2 p) { Queue({InputEvents::Kind::TouchMove, id, p}); }
    void TouchUp(int id, Vector2 p) { Queue({InputEvents::Kind::TouchUp, id, p}); }
    void TouchCancel(int id, Vector2 p) { Queue({InputEvents::Kind::TouchCancel, id, p}); }
    void BackDown() { Queue({InputEvents::Kind::BackDown, 0, {}}); }
    void BackUp() { Queue({InputEvents::Kind::BackUp, 0, {}}); }
    void Wheel(float notchesUp) { Queue({InputEvents::Kind::Wheel, 0, {0, notchesUp}}); }
    void KeyDown(Key k) { Queue({InputEvents::Kind::KeyDown, static_cast<int>(k), {}}); }
    void KeyUp(Key k) { Queue({InputEvents::Kind::KeyUp, static_cast<int>(k), {}}); }
    void RequestQuit() { quit_ = true; }
    // Logic-only runs (benchmarks) need no draw list.
    void SetDrawsFrames(bool draws) { drawsFrames_ = draws; }
    bool drawsFrames() const override { return drawsFrames_; }
    // As a window being minimized (false) and brought back (true), from the next frame on.
    void SetVisible(bool visible) { visible_ = visible; }
    bool visible() const override { return visible_; }

    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    int framesRendered() const { return framesRendered_; }

private:
    Vector2 screen_;
    InputEvents queued_;
    std::vector<std::string> openedUrls_;
    int framesRendered_ = 0;
    bool quit_ = false;
    bool drawsFrames_ = true;
    bool visible_ = true;
};

}  // namespace engine
