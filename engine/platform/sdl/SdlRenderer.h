// Draws the engine's RenderFrame with an SDL_Renderer: textured triangles through the camera or
// on the canvas, and texts through SDL2_ttf, inside a letterbox that keeps the game's shape.
// The window and the offscreen surface share this class. It remembers the last frame it drew,
// so a frame that shows the same picture is not drawn again, and (with the software renderer)
// only the rectangles where the two frames differ are redrawn. Its work lies in one file a job:
// SdlRenderer.cpp draws, SdlDrawPlan.cpp plans how each item is drawn, SdlFrameDiff.cpp compares
// the frame with the last drawn one.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/platform/sdl/SdlSpriteCache.h"
#include "engine/platform/sdl/SdlTextCache.h"
#include "engine/platform/sdl/SdlTextureAtlas.h"

namespace engine {

// The part of the output that shows the game; the rest stays black.
struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;
    // The largest rectangle of shape aspectW:aspectH centred in an output of outputW x outputH.
    static Letterbox Fit(int outputW, int outputH, float aspectW, float aspectH);
    // The part of an output the game draws in: all of it, but for the bars of a shape the canvas
    // does not grow to (CanvasFor).
    static Letterbox ForScreen(int outputW, int outputH);
};

// What one DrawChanges did: nothing (the picture is the same), everything, or a few rectangles.
struct FrameUpdate {
    bool changed = false;
    bool full = false;
    std::vector<SDL_Rect> rects;  // output pixels; with full, the whole output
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
    // Draws what differs from the last drawn frame (does not present). With partial false any
    // difference redraws everything (a GPU's back buffer holds no earlier picture).
    const FrameUpdate& DrawChanges(const RenderFrame& frame, bool partial);
    // Makes what the frame's items are drawn from (uploads, sprite copies at their drawn size,
    // texts) and draws nothing: a later frame with the same items finds them made.
    void Prepare(const RenderFrame& frame);
    // The next DrawChanges draws everything (the window was resized, uncovered or re-created).
    void ForgetLastFrame() { haveLast_ = false; }
    Letterbox viewport() const;
    // The top-left part of the output that is seen, when a window shows less than SDL draws
    // (a full-screen request nobody carried out); 0 x 0 for all of it.
    void SetShownSize(int w, int h) { shownW_ = w, shownH_ = h; }
    void OutputSize(int& w, int& h) const;
    // The output as 0xAARRGGBB pixels, row 0 at the top.
    bool ReadPixels(std::vector<uint32_t>& pixels, int& w, int& h) const;

    // The surface the software renderer draws into, so that rotated sprites can be drawn into it
    // directly (the window's surface changes when the window is resized); none: SDL draws them.
    void SetSoftwareTarget(std::function<SDL_Surface*()> target) { softwareTarget_ = std::move(target); }

    SDL_Renderer* sdl() const { return renderer_; }
    bool software() const { return software_; }
    // Small textures drawn from shared pages (renderers other than the software one).
    bool atlas() const { return atlas_ != nullptr; }
    const SdlTextCache& texts() const { return *text_; }
    // Null with a graphics card (the atlas serves instead).
    const SdlSpriteCache* sprites() const { return sprites_.get(); }

private:
    // Defined in SdlDrawPlan.h, which the renderer's own files include.
    struct Projection;
    struct Plan;
    // What one drawn item left for the comparison with the next frame.
    struct Drawn {
        uint64_t hash = 0;            // of its signature, a quick filter before comparing them
        size_t first = 0, count = 0;  // where its signature lies in the frame's signatures
        SDL_Rect bounds{0, 0, 0, 0};  // viewport pixels
    };
    // Everything that decides the pixels of a frame besides its items.
    struct View {
        int outW = 0, outH = 0;
        Letterbox vp;
        Color clear;
        Vector3 camera;
        float orthographicSize = 0;
        Vector2 canvas;
        bool operator==(const View& o) const;
    };

    // Drawing (SdlRenderer.cpp).
    SDL_Texture* TextureFor(int id);
    // Draws the planned items; with clip, only inside it (viewport pixels) and only those touching it.
    void Render(const RenderFrame& frame, const Letterbox& vp, const SDL_Rect* clip);

    // Planning (SdlDrawPlan.cpp): plans_, direct_ and current_ for every item of the frame.
    void PlanFrame(const RenderFrame& frame, const Letterbox& vp);
    Plan PlanItem(const DrawItem& item, const RenderFrame& frame, const Letterbox& vp, const Projection& world,
                  const Projection& canvas);
    void PlanText(Plan& plan, const DrawItem& item, const RenderFrame& frame, const Letterbox& vp);
    // An upright quad as a rectangle fill or copy; false when the item is not one.
    bool PlanUprightQuad(Plan& plan, const DrawItem& item, const RenderFrame& frame, const Projection& p);
    static SDL_Vertex Project(const Plan& plan, const Vertex& v, const Projection& p);
    // Makes a Geometry item one drawn straight into the software target, where it is drawn the
    // same as SDL would draw it; false when SDL must draw it.
    bool PlanDirect(Plan& plan, const DrawItem& item, const RenderFrame& frame, const Projection& p);
    // Whether every texture coordinate of the item stays on its texture (so the atlas can draw it).
    static bool InsideTexture(const RenderFrame& frame, const DrawItem& item, const TextureData& data);

    // The frame diff (SdlFrameDiff.cpp).
    // Appends the item's signature to signatures_: what decides its pixels, so that items with the
    // same signature draw the same pixels (in the same view).
    Drawn Sign(const Plan& plan, const DrawItem& item, const RenderFrame& frame, int version);
    bool SameItem(size_t last, size_t current) const;
    // Viewport rectangles covering every pixel that may differ from the last frame; false when
    // redrawing everything is cheaper.
    bool ChangedRects(const Letterbox& vp, std::vector<SDL_Rect>& rects) const;
    // The frame just drawn becomes the one the next is compared with.
    void Remember(const View& view);

    SDL_Renderer* renderer_;
    std::unique_ptr<SdlTextCache> text_;
    std::unique_ptr<SdlSpriteCache> sprites_;
    std::unique_ptr<SdlTextureAtlas> atlas_;  // with a graphics card: small textures share pages
    bool software_ = false;
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        int version = 0;
    };
    std::vector<Uploaded> textures_;  // by texture id - 1
    std::vector<SDL_Vertex> batch_;   // consecutive triangles that share a texture: one SDL_RenderGeometry

    // Of the frame being drawn: one plan and one Drawn per item, and their signatures one after
    // another.
    std::vector<Plan> plans_;
    std::vector<Drawn> current_;
    std::vector<uint32_t> signatures_;
    // Of the last drawn frame.
    std::vector<Drawn> last_;
    std::vector<uint32_t> lastSignatures_;
    View lastView_;
    bool haveLast_ = false;
    FrameUpdate update_;
    int shownW_ = 0, shownH_ = 0;
    std::function<SDL_Surface*()> softwareTarget_;
    SDL_Surface* target_ = nullptr;   // of the frame being drawn, when it can be drawn into
    std::vector<SDL_Vertex> direct_;  // the vertices of the items drawn straight into it
};

}  // namespace engine
