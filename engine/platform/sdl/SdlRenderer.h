// Draws the engine's RenderFrame with an SDL_Renderer: textured triangles through the camera or
// on the canvas, and texts through SDL2_ttf, inside a letterbox that keeps the game's shape.
// The window and the offscreen surface share this class. It remembers the last frame it drew,
// so a frame that shows the same picture is not drawn again, and (with the software renderer)
// only the rectangles where the two frames differ are redrawn.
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
    static Letterbox Fit(int outputW, int outputH, float aspectW = CanvasSize().x, float aspectH = CanvasSize().y);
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
    struct Projection;
    struct Plan;
    // Whether every texture coordinate of the item stays on its texture (so the atlas can draw it).
    static bool InsideTexture(const RenderFrame& frame, const DrawItem& item, const TextureData& data);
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
    SDL_Texture* TextureFor(int id);
    void PlanFrame(const RenderFrame& frame, const Letterbox& vp);
    Plan PlanItem(const DrawItem& item, const RenderFrame& frame, const Letterbox& vp, const Projection& world,
                  const Projection& canvas);
    void PlanText(Plan& plan, const DrawItem& item, const RenderFrame& frame, const Letterbox& vp);
    // An upright quad as a rectangle fill or copy; false when the item is not one.
    bool PlanUprightQuad(Plan& plan, const DrawItem& item, const RenderFrame& frame, const Projection& p);
    // Draws the planned items; with clip, only inside it (viewport pixels) and only those touching it.
    void Render(const RenderFrame& frame, const Letterbox& vp, const SDL_Rect* clip);
    void Remember(const View& view);
    static SDL_Vertex Project(const Plan& plan, const Vertex& v, const Projection& p);
    // Makes a Geometry item one drawn straight into the software target, where it is drawn the
    // same as SDL would draw it; false when SDL must draw it.
    bool PlanDirect(Plan& plan, const DrawItem& item, const RenderFrame& frame, const Projection& p);
    // Appends to currentWords_ what decides the item's pixels: items with the same words draw the
    // same pixels (in the same view).
    void Sign(const Plan& plan, const DrawItem& item, const RenderFrame& frame, const TextureData* data);
    // Appends everything of an item a plan is made from (with the version of its texture).
    static void Inputs(const DrawItem& item, const RenderFrame& frame, int version, std::vector<uint32_t>& out);
    bool SameItem(size_t last, size_t current) const;
    // Viewport rectangles covering every pixel that may differ from the last frame; false when
    // redrawing everything is cheaper.
    bool ChangedRects(const Letterbox& vp, std::vector<SDL_Rect>& rects) const;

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
    std::vector<SDL_Vertex> batch_;   // consecutive triangles that share a texture and a space

    std::vector<Plan> plans_;  // of the frame being drawn, one per item
    struct Drawn {
        uint64_t hash = 0;            // of its words, a quick filter before comparing them
        size_t first = 0, count = 0;  // its words
        SDL_Rect bounds{0, 0, 0, 0};  // viewport pixels
    };
    std::vector<Drawn> current_, last_;
    std::vector<uint32_t> currentWords_, lastWords_;  // the items' signatures, of this and the last drawn frame
    View lastView_;
    bool haveLast_ = false;
    FrameUpdate update_;
    int shownW_ = 0, shownH_ = 0;
    std::function<SDL_Surface*()> softwareTarget_;
    SDL_Surface* target_ = nullptr;   // of the frame being drawn, when it can be drawn into
    std::vector<SDL_Vertex> direct_;  // the vertices of the items drawn straight into it

    // In software, what the last planning made of each item, so that an item that comes again
    // the same in the same place takes over its plan instead of looking everything up again.
    struct Span {
        size_t first = 0, count = 0;
    };
    std::vector<uint32_t> inputs_, plannedInputs_;  // every item's inputs (Inputs), one after another
    std::vector<Span> inputAt_, plannedInputAt_;
    std::vector<Plan> plannedPlans_;
    std::vector<SDL_Vertex> plannedDirect_;
    std::vector<Drawn> plannedDrawn_;  // the signatures, when that frame was not drawn
    std::vector<uint32_t> plannedWords_;
    bool remembered_ = false;  // the last planned frame was drawn: its signatures are in last_
    bool planned_ = false;
    View plannedView_;
    SDL_Surface* plannedTarget_ = nullptr;
    int plannedTextureCount_ = 0;
    const TextureData* plannedTextureStore_ = nullptr;
};

}  // namespace engine
