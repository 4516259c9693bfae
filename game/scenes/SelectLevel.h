// SelectLevel: one level button of the map: open (its number and up to three stars) or locked (a
// padlock; also an open level whose file cannot be read), and its press, which remembers the level
// and asks the map for the play dialog.
#pragma once
#include <vector>

#include "engine/Animation.h"
#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Text.h"

class SelectLevel : public engine::Behaviour {
public:
    static constexpr float BUTTON_DELAY = 0.3f;

    int ID = 1;  // the level number, 1 to 120

    // Set in the scene.
    engine::Ref<engine::Text> MapName;
    engine::Ref<engine::GameObject> StarContainer;
    std::vector<engine::Ref<engine::GameObject>> Stars;  // three, in order
    engine::Ref<engine::GameObject> Padlock;             // shown while the level is locked
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Animation> buttonEffect;  // with "ButtonEffect"

    void SetLevel(int id);
    void Select();
    void Selected();

private:
    bool open_ = false;  // decided by SetLevel; false until then
};
