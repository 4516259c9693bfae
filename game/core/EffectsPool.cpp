/*
 * Finds the shared effects pool in the running engine by a key built once.
 */
#include "game/core/EffectsPool.h"

#include "engine/Engine.h"
#include "game/core/GlobalData.h"

engine::SpawnPool& EffectsPool() {
    static const engine::PoolKey key(GlobalData::EFFECTS_POOL_NAME);
    return engine::Engine::Current().pool().Get(key);
}
