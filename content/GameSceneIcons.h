// GameSceneIcons: the small pictures painted for the game scene's buttons and dialogs: the pause,
// close, power-up and aim icons, the sound and music switches and the sparkle behind a won star.
#pragma once
#include <string>

#include "engine/Render.h"

namespace GameSceneIcons {

engine::SpriteRef SparkleSprite();
// "pause", "close", "bolt" or "arrow"; another name gives an empty picture.
engine::SpriteRef IconSprite(const std::string& name);
// The sound and music switches: a speaker and a pair of notes, struck through and faded when off.
engine::SpriteRef AudioIconSprite(bool music, bool on);

}  // namespace GameSceneIcons
