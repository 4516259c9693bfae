/*
 * Copies the sorting order once at start; later changes to it do nothing.
 */
#include "game/motion/LayerRender.h"

#include "engine/GameObject.h"
#include "engine/Render.h"

void LayerRender::Start() {
    if (auto* r = GetComponent<engine::Renderer>()) r->sortingOrder = sortingOrder;
}
