// Draws the engine's RenderFrame with an SDL_Renderer: textured triangles through the camera or
// on the canvas, and texts through SDL2_ttf, inside a letterbox that keeps the game's shape.
// The window and the offscreen surface share this class.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/platform/sdl/SdlSpriteCache.h"
#include "engine/platform/sdl/SdlTextCache.h"

namespace engine {

struct RenderFrame;
struct DrawItem;

// The part of the output that shows the game; the rest stays black.
struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;
    // The largest rectangle of shape aspectW:aspectH centred in an output of outputW x outputH.
    static Letterbox Fit(int outputW, int outputH, float aspectW = CanvasSize().x, float aspectH = CanvasSize().y);
};

class SdlRenderer {
public:
    // Takes ownership of the SDL renderer.
    SdlRenderer(SDL_Renderer* renderer, FontFiles fonts = {});
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the whole output and draws the frame in the letterbox (does not present).
    void Draw(const RenderFrame& frame);
    Letterbox viewport() const;
    void OutputSize(int& w, int& h) const;
    // The output as 0xAARRGGBB pixels, row 0 at the top.
    bool ReadPixels(std::vector<uint32_t>& pixels, int& w, int& h) const;

    SDL_Renderer* sdl() const { return renderer_; }
    bool software() const { return software_; }
    const SdlTextCache& texts() const { return *text_; }

private:
    SDL_Texture* TextureFor(int id);
    void DrawText(const DrawItem& item, const RenderFrame& frame, const Letterbox& vp);
    struct Projection;
    // An upright quad drawn as a rectangle copy; false when the item is not one.
    bool DrawUprightQuad(const DrawItem& item, const RenderFrame& frame, const Projection& p);

    SDL_Renderer* renderer_;
    std::unique_ptr<SdlTextCache> text_;
    std::unique_ptr<SdlSpriteCache> sprites_;
    bool software_ = false;
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        int version = 0;
    };
    std::vector<Uploaded> textures_;  // by texture id - 1
    std::vector<SDL_Vertex> batch_;   // consecutive triangles that share a texture and a space
};

}  // namespace engine
