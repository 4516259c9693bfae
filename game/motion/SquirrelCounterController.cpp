// SquirrelCounterController: placing a new face token and letting it fly.
#include "game/motion/SquirrelCounterController.h"

#include "engine/GameObject.h"

void SquirrelCounterController::CreateSquirrelFace(engine::Vector3 pos) {
    if (SquirrelCounterController* counter = Registered<SquirrelCounterController>::Get())
        counter->CreateSquirrelFaceAt(pos);
}

void SquirrelCounterController::CreateSquirrelFaceAt(engine::Vector3 pos) {
    if (!faceTemplate) return;
    // The template is stored inactive: the face's flight starts when it is shown, in place.
    engine::GameObject* face = faceTemplate->Instantiate({}, 0, transform());
    face->transform().SetPosition(pos);
    face->SetActive(true);
}
