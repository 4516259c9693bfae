// MapArt: the pictures of the level map and the title screen, drawn with the painter: twelve map
// regions with their own colours and scenery along one winding path, the level buttons (open and
// locked), the padlock, the squirrel icon, the back arrow, clouds and hills, the loading picture.
#pragma once
#include "content/Scenes.h"
#include "engine/Math.h"
#include "engine/Render.h"

class MapArt {
public:
    static constexpr int REGIONS = 12;
    static constexpr int LEVELS_PER_REGION = 10;
    // The map content: 9050 units of scrolling over an 800-unit view.
    static constexpr float MAP_WIDTH = kScreenSize.x;
    static constexpr float MAP_HEIGHT = 9850;
    static constexpr float REGION_HEIGHT = MAP_HEIGHT / REGIONS;
    // How far the art goes on past either end of the map: as far as a drag can stretch the view.
    static constexpr float BEYOND_END = 800;

    // The path's centre line: its x at height y on the map (canvas units, y up from the map's bottom).
    static float PathX(float y);
    // Where the button of a level (1 to 120) stands on the map.
    static engine::Vector2 ButtonPlace(int level);

    // Starts painting the map's regions and its two ends on worker threads, so that the map finds
    // them done when it opens (once per program; later calls do nothing).
    static void PaintAhead();
    static engine::SpriteRef Region(int region);
    // The art beyond the map's ends, each 800 units tall: the ground below the first level (with
    // the road's start) and the sky above the last.
    static engine::SpriteRef BelowFirstLevel();
    static engine::SpriteRef AboveLastLevel();
    static engine::SpriteRef LevelButton(int region, bool open);
    static engine::SpriteRef Padlock();
    static engine::SpriteRef SquirrelIcon();
    static engine::SpriteRef BackArrow();
    static engine::SpriteRef CloseCross();
    static engine::SpriteRef Cloud();
    static engine::SpriteRef Hills(int layer);
    // The colour along the bottom of a hill layer: the ground that goes on below it.
    static engine::Color HillsGround(int layer);
    static engine::SpriteRef SmallStar();
    static engine::SpriteRef TitleSky();
    static engine::SpriteRef LoadingPicture();
};
