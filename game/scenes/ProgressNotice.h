// ProgressNotice: tells the player, once a run, that progress is not being kept (another copy of
// the game owns the data folder, or the save cannot be read or written), besides the log line.
// It shows on the first title, map or game scene where that is so, and fades out after some
// seconds; a scene change meanwhile carries its time over to the next scene's notice.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class ProgressNotice : public engine::Behaviour {
public:
    static constexpr float FADE_IN = 0.4f, HOLD = 6.0f, FADE_OUT = 1.2f;
    static constexpr float TOTAL = FADE_IN + HOLD + FADE_OUT;
    static constexpr const char* LEAD = "Progress is not being saved:";

    // Set in the scene: the plate and its text, hidden until there is something to say.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Image> plate;
    engine::Ref<engine::Text> label;
    float plateAlpha = 0.8f;  // the plate's alpha while fully shown

    // The text the notice shows for a reason ("another copy of the game is running").
    static std::string TextFor(const std::string& reason);
    // Seconds the notice has been shown in this run, across scenes; 0 before it first was.
    static float shownFor();
    static void ResetForTests();

    void Update() override;

private:
    void Show(float alpha);
};
