// ArrowController: the arrow's colour follows the loaded bubble; its dots are laid out by the aiming code.
#include "game/gameplay/ArrowController.h"

void ArrowController::CreateDots() {}

void ArrowController::UpdateDotColor(int id) { currentID = id; }

void ArrowController::UpdateArrow(bool) {}

void ArrowController::SetHighlightVisible(bool) {}
