// SquirrelCounterController: the counter a squirrel face flies to; it makes the faces.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"

class SquirrelCounterController : public engine::Behaviour {
public:
    static inline engine::Ref<SquirrelCounterController> instance;

    engine::PrefabRef faceTemplate;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance.reset();
    }

    // Skipped while no counter is in the scene.
    static void CreateSquirrelFace(engine::Vector3 pos);
    void CreateSquirrelFaceAt(engine::Vector3 pos);
};
