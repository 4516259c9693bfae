// The pool that bubbles, trails and effects come from.
#pragma once
#include "engine/Pool.h"

// The running engine's pool named GlobalData::EFFECTS_POOL_NAME, made on first use.
engine::SpawnPool& EffectsPool();
