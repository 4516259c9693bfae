/*
 * Averages the per-frame rate over each interval, writes the mean to the interface text or else
 * the text mesh, then starts a new count.
 */
#include "game/motion/FPSDisplay.h"

#include <cstdio>

#include "engine/GameObject.h"
#include "engine/Time.h"

using namespace engine;

void FPSDisplay::Start() {
    timeleft = updateInterval;
    uitext = GetComponent<Text>();
    meshText = GetComponent<TextMesh>();
}

void FPSDisplay::Update() {
    float dt = Time::deltaTime();
    // At 0.02 s a frame and time scale 1, each frame adds 50 to accum; about 25 frames use up the
    // 0.5 s, and the readout shows 50.00 FPS.
    timeleft -= dt;
    // A paused game (time scale 0) has no frame time to divide by; it counts as no progress.
    if (dt > 0) accum += Time::timeScale() / dt;
    ++frames;
    if (timeleft > 0) return;
    float fps = frames > 0 ? accum / frames : 0;
    if (uitext) {
        uitext->text = Format(fps);
        uitext->color = ColorFor(fps);
    } else if (meshText) {
        meshText->text = Format(fps);
        meshText->color = ColorFor(fps);
    }
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
}

std::string FPSDisplay::Format(float fps) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f FPS", fps);
    return buf;
}

Color FPSDisplay::ColorFor(float fps) {
    if (fps < 10) return Color::red();
    if (fps < 30) return Color::yellow();
    return Color::green();
}
