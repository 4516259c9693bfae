// The SDL renderer's drawing: the letterbox, the textures of the game uploaded to SDL, the whole
// frame or only the rectangles the frame diff found, and the planned items drawn in order through
// SDL (batched triangles, rectangle copies and fills, texts) or straight into the software target.
// Planning each item is in SdlDrawPlan.cpp, the comparison with the last drawn frame in
// SdlFrameDiff.cpp: the three share one class because they share its caches and buffers.
#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/platform/sdl/SdlDrawPlan.h"
#include "engine/platform/sdl/SdlSoftwareTriangles.h"

namespace engine {

using sdlpx::Channel;
using sdlpx::Touches;

// Finds the largest rectangle of the given shape that fits the output, centred. A 1000 x 800
// output and a 480 x 800 shape (0.6) give 800 * 0.6 = 480 <= 1000, so the height is kept and the
// result is 480 x 800 at x = 260. At 600 x 1200 the width is kept instead: 600 x 1000 at y = 100.
// A side of zero or less gives the default Letterbox.
Letterbox Letterbox::Fit(int outputW, int outputH, float aspectW, float aspectH) {
    Letterbox b;
    if (outputW <= 0 || outputH <= 0 || aspectW <= 0 || aspectH <= 0) return b;
    float shape = aspectW / aspectH;
    if (outputW >= outputH * shape) {
        b.h = outputH;
        // Rounding cannot pass the output's edge, since outputW is whole and at least outputH *
        // shape; the minimum of 1 keeps a very thin shape from rounding to nothing.
        b.w = std::max(1, static_cast<int>(std::lround(outputH * shape)));
    } else {
        b.w = outputW;
        b.h = std::max(1, static_cast<int>(std::lround(outputW / shape)));
    }
    // Whole division: an odd spare pixel goes to the right or bottom bar, so 521 spare columns
    // become 260 and 261.
    b.x = (outputW - b.w) / 2;
    b.y = (outputH - b.h) / 2;
    return b;
}

// The shape is worked out from this output size by CanvasFor, so it has to be asked again whenever
// the size changes.
Letterbox Letterbox::ForScreen(int outputW, int outputH) {
    const Vector2 canvas = CanvasFor({float(outputW), float(outputH)});
    return Fit(outputW, outputH, canvas.x, canvas.y);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), text_(std::make_unique<SdlTextCache>(renderer, std::move(fonts))) {
    SDL_RendererInfo info;
    // If SDL cannot describe the renderer, software_ stays false and the atlas is made.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The software renderer copies rectangles (the sprite cache) and has no draw calls to save.
    if (software_)
        sprites_ = std::make_unique<SdlSpriteCache>(renderer_);
    else
        atlas_ = std::make_unique<SdlTextureAtlas>(renderer_);
}

// Owns the SDL_Renderer it was given. Destroying that renderer frees its textures too, so
// everything holding one must be emptied here, before the last line; the members' own destructors
// would run too late.
SdlRenderer::~SdlRenderer() {
    for (auto& t : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    // The caches free their textures before the renderer goes.
    text_.reset();
    sprites_.reset();
    atlas_.reset();
    SDL_DestroyRenderer(renderer_);
}

void SdlRenderer::OutputSize(int& w, int& h) const {
    // Zeroed first, so a query that fails without writing yields 0 x 0, which viewport() turns
    // into an empty letterbox.
    w = h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
}

Letterbox SdlRenderer::viewport() const {
    int w, h;
    OutputSize(w, h);
    // Only the part of the output the window really shows holds the game.
    if (shownW_ > 0 && shownH_ > 0) w = std::min(w, shownW_), h = std::min(h, shownH_);
    return Letterbox::ForScreen(w, h);
}

// Uploads a texture on first use and again when its version changes; otherwise the SDL copy is
// returned as it is. Ids count from 1, so id 3 lives in slot 2. Null means there is nothing to
// draw with.
SDL_Texture* SdlRenderer::TextureFor(int id) {
    const TextureData* data = Textures::Get(id);
    if (!data || data->width <= 0 || data->height <= 0) return nullptr;
    if (static_cast<int>(textures_.size()) < id) textures_.resize(id);
    Uploaded& up = textures_[id - 1];
    if (up.texture && up.version == data->version) return up.texture;
    int w = 0, h = 0;
    if (up.texture) SDL_QueryTexture(up.texture, nullptr, nullptr, &w, &h);
    // An SDL texture cannot change size, so new dimensions need a new one; with the same size only
    // the pixels are replaced.
    if (up.texture && (w != data->width || h != data->height)) {
        SDL_DestroyTexture(up.texture);
        up.texture = nullptr;
    }
    if (!up.texture) {
        up.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, data->width, data->height);
        if (!up.texture) {
            Debug::LogError("texture \"" + data->name + "\": cannot upload: " + SDL_GetError());
            up.version = data->version;  // one line per version, not one per frame
            return nullptr;
        }
        SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(up.texture, SDL_ScaleModeLinear);
    }
    // The row length is width * 4 bytes: pixels are four bytes each, with no padding between rows.
    SDL_UpdateTexture(up.texture, nullptr, data->pixels.data(), data->width * 4);
    up.version = data->version;
    return up.texture;
}

// Compares what affects the picture as a whole. Any difference makes DrawChanges draw everything,
// because rectangles found item by item would not cover it.
bool SdlRenderer::View::operator==(const View& o) const {
    return outW == o.outW && outH == o.outH && vp.x == o.vp.x && vp.y == o.vp.y && vp.w == o.vp.w && vp.h == o.vp.h &&
           clear == o.clear && camera == o.camera && orthographicSize == o.orthographicSize && canvas == o.canvas;
}

void SdlRenderer::Draw(const RenderFrame& frame) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    Letterbox vp = viewport();
    View view{0, 0, vp, frame.clearColor, frame.cameraPosition, frame.orthographicSize, frame.canvasSize};
    OutputSize(view.outW, view.outH);
    const Color& c = frame.clearColor;
    // The bars are blackened only when the game leaves part of the output uncovered.
    if (vp.w != view.outW || vp.h != view.outH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (vp.w <= 0) {
        // Nothing was drawn that a later frame could be compared with, so the next DrawChanges
        // must draw in full.
        haveLast_ = false;
        return;
    }
    // Render reads plans_ by item index, so the plans must be made from this same frame first.
    PlanFrame(frame, vp);
    SDL_Rect rect{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderSetViewport(renderer_, &rect);
    SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b), 255);
    SDL_RenderFillRect(renderer_, nullptr);
    Render(frame, vp, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    Remember(view);
}

// Plans without calling Remember: the last drawn frame stays the one DrawChanges compares with.
void SdlRenderer::Prepare(const RenderFrame& frame) {
    Letterbox vp = viewport();
    if (vp.w <= 0) return;
    PlanFrame(frame, vp);
}

// Ends in one of three ways: nothing drawn, the changed rectangles drawn, or the whole frame. The
// result refers to update_, which the next call overwrites.
const FrameUpdate& SdlRenderer::DrawChanges(const RenderFrame& frame, bool partial) {
    update_ = {};
    Letterbox vp = viewport();
    View view{0, 0, vp, frame.clearColor, frame.cameraPosition, frame.orthographicSize, frame.canvasSize};
    OutputSize(view.outW, view.outH);
    // std::cref matters: a plain return would copy update_, and the function would hand out a
    // reference to a temporary.
    auto drawAll = [&] {
        Draw(frame);
        update_.changed = update_.full = true;
        update_.rects.push_back({0, 0, view.outW, view.outH});
        return std::cref(update_);
    };
    if (!haveLast_ || !(view == lastView_) || vp.w <= 0) return drawAll();
    PlanFrame(frame, vp);
    std::vector<SDL_Rect> rects;
    if (!ChangedRects(vp, rects)) return drawAll();
    if (rects.empty()) return update_;  // the same picture: nothing to draw or show
    if (!partial) return drawAll();

    const Color& c = frame.clearColor;
    SDL_Rect whole{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderSetViewport(renderer_, &whole);
    // Each rectangle is relative to the letterbox, as SDL's clip is under a viewport, and is
    // reported in output pixels: x = 10 with vp.x = 260 becomes 270. The clear colour must replace
    // the old pixels before the items go on, or translucent ones would blend over their earlier
    // selves. Render leaves blending on, hence the reset each time round.
    for (const SDL_Rect& r : rects) {
        SDL_RenderSetClipRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b), 255);
        SDL_RenderFillRect(renderer_, &r);
        Render(frame, vp, &r);
        update_.rects.push_back({r.x + vp.x, r.y + vp.y, r.w, r.h});
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    update_.changed = true;
    Remember(view);
    return update_;
}

// Draws the planned items in frame order, all of them or those touching clip. Consecutive
// triangles with one texture gather in batch_; every other kind of drawing flushes first, so that
// nothing lands out of order.
void SdlRenderer::Render(const RenderFrame& frame, const Letterbox& vp, const SDL_Rect* clip) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const Projection world = Projection::For(false, frame, vp), canvas = Projection::For(true, frame, vp);
    SDL_Texture* batchTexture = nullptr;
    auto flush = [&] {
        if (!batch_.empty())
            SDL_RenderGeometry(renderer_, batchTexture, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
        batch_.clear();
    };
    softtri::Target target;
    if (target_) {
        target.surface = target_;
        target.viewport = {vp.x, vp.y, vp.w, vp.h};
        target.clip = target.viewport;
        if (clip) {
            // The software target works in surface coordinates, so the clip is shifted by the
            // letterbox's corner; when the two do not meet, an empty clip draws nothing.
            SDL_Rect c{clip->x + vp.x, clip->y + vp.y, clip->w, clip->h};
            if (!SDL_IntersectRect(&target.viewport, &c, &target.clip)) target.clip = {0, 0, 0, 0};
        }
    }
    for (size_t k = 0; k < frame.items.size(); ++k) {
        const Plan& plan = plans_[k];
        if (plan.how == Plan::How::Nothing) continue;
        if (clip && !Touches(plan.bounds, *clip)) continue;
        const DrawItem& item = frame.items[k];
        switch (plan.how) {
            case Plan::How::Nothing:
                break;
            case Plan::How::Fill:
                flush();
                SDL_SetRenderDrawColor(renderer_, plan.color.r, plan.color.g, plan.color.b, plan.color.a);
                SDL_RenderFillRect(renderer_, &plan.dst);
                break;
            case Plan::How::Copy:
                flush();
                // Colour and alpha stay set on an SDL texture, so each copy sets its own rather
                // than inherit those of the last item that used it.
                SDL_SetTextureColorMod(plan.texture, plan.color.r, plan.color.g, plan.color.b);
                SDL_SetTextureAlphaMod(plan.texture, plan.color.a);
                // Blending an opaque picture at full strength gives the picture itself.
                if (plan.resampled)
                    SDL_SetTextureBlendMode(plan.texture, plan.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_RenderCopy(renderer_, plan.texture, plan.useSrc ? &plan.src : nullptr, &plan.dst);
                break;
            case Plan::How::Text:
                flush();
                SDL_SetTextureColorMod(plan.texture, plan.color.r, plan.color.g, plan.color.b);
                SDL_SetTextureAlphaMod(plan.texture, plan.color.a);
                if (plan.angle != 0)
                    SDL_RenderCopyExF(renderer_, plan.texture, nullptr, &plan.textDst, plan.angle, &plan.centre,
                                      SDL_FLIP_NONE);
                else
                    SDL_RenderCopyF(renderer_, plan.texture, nullptr, &plan.textDst);
                break;
            case Plan::How::Geometry: {
                if (plan.direct) {
                    // What SDL has queued goes into the surface first.
                    flush();
                    SDL_RenderFlush(renderer_);
                    softtri::Draw({plan.direct->pixels.data(), plan.direct->width, plan.direct->height}, target,
                                  direct_.data() + plan.firstDirect, item.vertexCount);
                    break;
                }
                if (plan.texture != batchTexture) {
                    // Must come before the assignment: flush reads batchTexture by reference, and
                    // the gathered triangles belong to the old one.
                    flush();
                    batchTexture = plan.texture;
                }
                const Projection& p = item.screenSpace ? canvas : world;
                for (int i = item.firstVertex; i < item.firstVertex + item.vertexCount; ++i)
                    batch_.push_back(Project(plan, frame.vertices[i], p));
                break;
            }
        }
    }
    // Triangles at the end of the frame have no later item to flush them.
    flush();
}

bool SdlRenderer::ReadPixels(std::vector<uint32_t>& pixels, int& w, int& h) const {
    // SDL reads the current viewport when given no rectangle, so it is reset to cover the whole
    // output.
    SDL_RenderSetViewport(renderer_, nullptr);
    OutputSize(w, h);
    if (w <= 0 || h <= 0) return false;
    // The cast makes the product size_t, so a large output cannot overflow int.
    pixels.assign(static_cast<size_t>(w) * h, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
        Debug::LogError(std::string("cannot read the rendered picture: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
