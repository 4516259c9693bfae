// EffectsArt: the game scene's painted effects and the aiming dots: the pop burst, the bomb blast,
// the ice break, the shot trail, the row lightning, the bird's release sparkle and its falling
// leaves. Every effect is a template whose own animation plays whenever a copy wakes, so pooled
// copies replay each time they are handed out.
#pragma once
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Render.h"

class EffectsArt {
public:
    // World size of an aiming dot.
    static constexpr float DOT_UNITS = 0.2f;

    // Aiming dot pictures: 0..5 the colour slots, 6 the bomb, 7 the rainbow.
    static engine::SpriteRef Dot(int index);
    // An aiming dot of colour slot 0-5 in the shape of that colour's symbol, a little larger than
    // a round dot so that its outline reads.
    static engine::SpriteRef SymbolDot(int slot);
    static engine::PrefabRef DotTemplate();

    static engine::PrefabRef PopBurst();
    static engine::PrefabRef BombBlast();
    static engine::PrefabRef IceBreak();
    static engine::PrefabRef Trail();
    // Plays its state "Thunder" and goes away by itself.
    static engine::PrefabRef Lightning();
    // Sparkle around a bird as it leaves its bubble; goes away by itself.
    static engine::PrefabRef Cure();
    // Gives the bird inside a dragon bubble its picture and its two animations: "state1" bobbing in
    // the bubble, "state2" flapping in flight. Both move a child, so a flight path moves the bird.
    static void DressBird(engine::GameObject& bird, engine::SpriteRef picture);
    // The glow DressBird puts behind every bird.
    static engine::SpriteRef BirdGlow();
    // Leaves drifting down where a bird takes off; kind 0..4 follows the dragon bubble's kind.
    static engine::PrefabRef FallingLeaves(int kind);
};
