// GameSceneIcons: the small pictures painted for the game scene's buttons and dialogs: the pause,
// close, power-up and aim icons, the sound and music switches, the sparkle behind a won star and
// the pile of bubbles that stands for more shots.
#pragma once
#include <string>

#include "engine/Render.h"

namespace engine {
class RectTransform;
}

namespace GameSceneIcons {

engine::SpriteRef SparkleSprite();
// "pause", "close", "bolt", "arrow" or "gear"; another name gives an empty picture.
engine::SpriteRef IconSprite(const std::string& name);
// The sound and music switches: a speaker and a pair of notes, struck through and faded when off.
engine::SpriteRef AudioIconSprite(bool music, bool on);
// More shots: three of the game's bubbles piled up, filling the square icon rectangle. The caption
// beside it says how many, so the icon carries no number of its own.
void ShotsIcon(engine::RectTransform* icon);

}  // namespace GameSceneIcons
