// SquirrelCounterController: the counter a squirrel face flies to; it makes the faces.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "game/core/Registered.h"

class SquirrelCounterController : public engine::Behaviour {
public:
    // Reached through Registered<SquirrelCounterController> while its scene runs.

    engine::PrefabRef faceTemplate;

    void Awake() override { Registered<SquirrelCounterController>::Set(this); }
    void OnDestroy() override { Registered<SquirrelCounterController>::Clear(this); }

    // Skipped while no counter is in the scene.
    static void CreateSquirrelFace(engine::Vector3 pos);
    void CreateSquirrelFaceAt(engine::Vector3 pos);
};
