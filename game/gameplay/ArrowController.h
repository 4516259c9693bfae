// ArrowController: the aiming arrow at the launcher. Its dots run along the arrow's x axis, stop at
// the first bubble, and where the line reaches a side wall a mirrored line continues from the wall.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/Render.h"

class GameplayController;

class ArrowController : public engine::Behaviour {
public:
    // Set on the arrow in the scene.
    int lengthNormal = 40;
    int LimitLevel = 5;
    engine::PrefabRef DotObject;
    std::vector<engine::SpriteRef> colorPack;  // six colours, then bomb and rainbow
    // The six colours' dots shaped as their symbols, shown instead while the player has colour
    // symbols on; empty: the round dots always.
    std::vector<engine::SpriteRef> symbolPack;
    engine::Ref<engine::GameObject> partsContainer;
    engine::Ref<engine::GameObject> extender;
    engine::Ref<engine::Transform> startPoint;
    engine::Ref<GameplayController> gameplayController;

    // Made by CreateDots.
    int lengthExtend = 2;
    std::vector<engine::Ref<engine::SpriteRenderer>> ArrowParts;
    std::vector<engine::Ref<engine::SpriteRenderer>> extenderParts;

    int currentID = -1;         // kind code whose colour the dots show
    bool symbolsShown = false;  // whether the dots show currentID's symbol shape
    bool stopped = false;
    int needExtend = 0;  // -1 bounce at the left wall, 1 at the right wall
    float bounceY = 0;

    void Awake() override;

    void CreateDots();
    void UpdateDotColor(int id);
    void UpdateArrow(bool powerUp);
    void SetHighlightVisible(bool visible);

private:
    bool CheckPos(engine::Vector3 pos);
    bool MeetsBoard(engine::Vector3 pos) const;
};
