// ColourSymbol: the shape a colour bubble carries beside its colour, for players who tell some of
// the six colours apart poorly. It sits on the bubble's shown part and shows or hides its symbol
// picture with the player's setting.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Render.h"

class ColourSymbol : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> symbol;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // After the setting changed: every symbol in the scene follows it at once. Pooled parts that
    // are not shown now read it again when they are.
    static void FollowSetting();

private:
    void Show(bool on);
    void Leave();
    static std::vector<ColourSymbol*>& Shown();
};
