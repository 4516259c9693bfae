/*
 * Starts from the mesh's own colour, so the default white never overwrites it, then writes only
 * when the two differ.
 */
#include "game/motion/MeshAnimationAdapter.h"

#include "engine/GameObject.h"

void MeshAnimationAdapter::Start() {
    textMesh = GetComponent<engine::TextMesh>();
    if (textMesh) color = textMesh->color;
}

void MeshAnimationAdapter::Update() {
    if (textMesh && !(textMesh->color == color)) textMesh->color = color;
}
