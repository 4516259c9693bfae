// FPSDisplay: a frame-rate readout that rewrites its text twice a second, coloured by how smooth
// the game runs.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/Text.h"

class FPSDisplay : public engine::Behaviour {
public:
    float updateInterval = 0.5f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    engine::Ref<engine::Text> uitext;
    // Used when the object carries a world text mesh instead of a user-interface text.
    engine::Ref<engine::TextMesh> meshText;

    void Start() override;
    void Update() override;

    // "59.94 FPS" for 59.94.
    static std::string Format(float fps);
    // Red below 10, yellow below 30, green otherwise.
    static engine::Color ColorFor(float fps);
};
