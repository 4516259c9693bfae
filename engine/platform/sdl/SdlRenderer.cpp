#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/platform/sdl/SdlSoftwareTriangles.h"

namespace engine {
namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Maps world units (through the camera) or canvas units to pixels of the viewport, y down.
struct SdlRenderer::Projection {
    float sx, sy, ox, oy;
    static Projection For(bool screenSpace, const RenderFrame& f, const Letterbox& vp) {
        if (screenSpace) {
            // Height matched and centred across, as the canvas maps pointers (the same as a plain
            // stretch while the letterbox keeps the canvas's shape).
            Vector2 canvas = f.canvasSize.x > 0 && f.canvasSize.y > 0 ? f.canvasSize : CanvasSize();
            float cw = canvas.x, ch = canvas.y;
            float scale = vp.h / ch;
            return {scale, -scale, (vp.w - cw * scale) * 0.5f, float(vp.h)};
        }
        float halfH = f.orthographicSize > 0 ? f.orthographicSize : 5;
        float halfW = halfH * (vp.h > 0 ? float(vp.w) / vp.h : 0.6f);
        float sx = vp.w / (2 * halfW), sy = -vp.h / (2 * halfH);
        return {sx, sy, vp.w * 0.5f - f.cameraPosition.x * sx, vp.h * 0.5f - f.cameraPosition.y * sy};
    }
    SDL_FPoint Apply(Vector2 p) const { return {p.x * sx + ox, p.y * sy + oy}; }
};

Letterbox Letterbox::Fit(int outputW, int outputH, float aspectW, float aspectH) {
    Letterbox b;
    if (outputW <= 0 || outputH <= 0 || aspectW <= 0 || aspectH <= 0) return b;
    float shape = aspectW / aspectH;
    if (outputW >= outputH * shape) {
        b.h = outputH;
        b.w = std::max(1, static_cast<int>(std::lround(outputH * shape)));
    } else {
        b.w = outputW;
        b.h = std::max(1, static_cast<int>(std::lround(outputW / shape)));
    }
    b.x = (outputW - b.w) / 2;
    b.y = (outputH - b.h) / 2;
    return b;
}

// How one item is drawn and which pixels it may touch, worked out before anything is drawn, so
// that the same numbers serve both the comparison with the last frame and the drawing.
struct SdlRenderer::Plan {
    enum class How : uint8_t { Nothing, Fill, Copy, Geometry, Text };
    How how = How::Nothing;
    SDL_Rect bounds{0, 0, 0, 0};  // viewport pixels holding every pixel drawn; empty for Nothing
    SDL_Texture* texture = nullptr;
    SDL_Rect src{0, 0, 0, 0}, dst{0, 0, 0, 0};  // Fill and Copy
    bool useSrc = false;                        // Copy: a part of the texture (else all of it)
    SDL_Color color{255, 255, 255, 255};        // Fill colour, Copy and Text tint
    SDL_FRect textDst{0, 0, 0, 0};
    SDL_FPoint centre{0, 0};               // Text: the rotation's centre, relative to textDst
    double angle = 0;                      // Text: degrees clockwise on screen
    float u0 = 0, v0 = 0, du = 1, dv = 1;  // Geometry: where its texture lies on an atlas page
    // Geometry drawn straight into the software target: its texture and its vertices in direct_.
    const TextureData* direct = nullptr;
    int firstDirect = 0;
    // Drawing it clipped gives the same pixels inside the clip as drawing it whole. A scaled or
    // rotated copy resamples from the clipped rectangle, so its pixels shift.
    bool clipsExactly = true;
    // When the texture is a cached picture: when it was last drawn, kept up to date while the plan
    // is taken over (in the text cache when usedText, else in the sprite cache).
    long long* used = nullptr;
    bool usedText = false;
    // Copy: a copy from the sprite cache, and whether it has no see-through pixel and is drawn at
    // full strength, when it is copied without blending.
    bool resampled = false, opaque = false;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), text_(std::make_unique<SdlTextCache>(renderer, std::move(fonts))) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The software renderer copies rectangles (the sprite cache) and has no draw calls to save.
    if (software_)
        sprites_ = std::make_unique<SdlSpriteCache>(renderer_);
    else
        atlas_ = std::make_unique<SdlTextureAtlas>(renderer_);
}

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
    w = h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
}

Letterbox SdlRenderer::viewport() const {
    int w, h;
    OutputSize(w, h);
    // Only the part of the output the window really shows holds the game.
    if (shownW_ > 0 && shownH_ > 0) w = std::min(w, shownW_), h = std::min(h, shownH_);
    return Letterbox::Fit(w, h);
}

SDL_Texture* SdlRenderer::TextureFor(int id) {
    const TextureData* data = Textures::Get(id);
    if (!data || data->width <= 0 || data->height <= 0) return nullptr;
    if (static_cast<int>(textures_.size()) < id) textures_.resize(id);
    Uploaded& up = textures_[id - 1];
    if (up.texture && up.version == data->version) return up.texture;
    int w = 0, h = 0;
    if (up.texture) SDL_QueryTexture(up.texture, nullptr, nullptr, &w, &h);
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
    SDL_UpdateTexture(up.texture, nullptr, data->pixels.data(), data->width * 4);
    up.version = data->version;
    return up.texture;
}

namespace {

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}

bool Touches(const SDL_Rect& a, const SDL_Rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && SDL_HasIntersection(&a, &b);
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

long long Area(const SDL_Rect& r) {
    return r.w > 0 && r.h > 0 ? static_cast<long long>(r.w) * r.h : 0;
}

// The whole pixels around a float box, one more on each side for rounding inside SDL.
SDL_Rect Around(float x0, float y0, float x1, float y1, int margin = 1) {
    int l = static_cast<int>(std::floor(x0)) - margin, t = static_cast<int>(std::floor(y0)) - margin;
    int r = static_cast<int>(std::ceil(x1)) + margin, b = static_cast<int>(std::ceil(y1)) + margin;
    return {l, t, std::max(0, r - l), std::max(0, b - t)};
}

// FNV-1a over a signature's words: only a quick filter before the exact comparison, so any
// collision is harmless.
uint64_t HashWords(const uint32_t* words, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ words[i]) * 1099511628211ull;
    return h;
}

// An item's signature, as 32-bit words.
// Whether the item's vertices all lie in the frame's list.
bool HasVertices(const DrawItem& item, const RenderFrame& frame) {
    const int total = static_cast<int>(frame.vertices.size());
    return item.vertexCount > 0 && item.firstVertex >= 0 && item.firstVertex + item.vertexCount <= total;
}

struct Words {
    std::vector<uint32_t>& out;
    void Add(uint32_t v) { out.push_back(v); }
    void Int(int v) { out.push_back(static_cast<uint32_t>(v)); }
    void Float(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        out.push_back(bits);
    }
    void Pointer(const void* p) {
        const auto v = reinterpret_cast<uintptr_t>(p);
        out.push_back(static_cast<uint32_t>(v));
        out.push_back(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
    }
    void Rect(const SDL_Rect& r) { Int(r.x), Int(r.y), Int(r.w), Int(r.h); }
    void Colour(SDL_Color c) { Add(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24); }
    void Colour(const Color& c) { Float(c.r), Float(c.g), Float(c.b), Float(c.a); }
    void Vector(const Vector2& v) { Float(v.x), Float(v.y); }
    void Bytes(const std::string& text) {
        Int(static_cast<int>(text.size()));
        for (size_t i = 0; i < text.size(); i += 4) {
            uint32_t w = 0;
            std::memcpy(&w, text.data() + i, std::min<size_t>(4, text.size() - i));
            out.push_back(w);
        }
    }
};

}  // namespace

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
    if (vp.w != view.outW || vp.h != view.outH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (vp.w <= 0) {
        haveLast_ = false;
        return;
    }
    PlanFrame(frame, vp);
    SDL_Rect rect{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderSetViewport(renderer_, &rect);
    SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b), 255);
    SDL_RenderFillRect(renderer_, nullptr);
    Render(frame, vp, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    Remember(view);
}

void SdlRenderer::Prepare(const RenderFrame& frame) {
    Letterbox vp = viewport();
    if (vp.w <= 0) return;
    PlanFrame(frame, vp);
}

const FrameUpdate& SdlRenderer::DrawChanges(const RenderFrame& frame, bool partial) {
    update_ = {};
    Letterbox vp = viewport();
    View view{0, 0, vp, frame.clearColor, frame.cameraPosition, frame.orthographicSize, frame.canvasSize};
    OutputSize(view.outW, view.outH);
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

void SdlRenderer::PlanFrame(const RenderFrame& frame, const Letterbox& vp) {
    const Projection world = Projection::For(false, frame, vp), canvas = Projection::For(true, frame, vp);
    // The last planning, kept for the items that come again unchanged: its plans and direct
    // vertices, each item's inputs, and its signatures (in last_ when that frame was drawn).
    plans_.swap(plannedPlans_);
    direct_.swap(plannedDirect_);
    inputs_.swap(plannedInputs_);
    inputAt_.swap(plannedInputAt_);
    if (!remembered_) {
        current_.swap(plannedDrawn_);
        currentWords_.swap(plannedWords_);
    }
    const std::vector<Drawn>& lastDrawn = remembered_ ? last_ : plannedDrawn_;
    const std::vector<uint32_t>& lastWords = remembered_ ? lastWords_ : plannedWords_;
    remembered_ = false;
    plans_.clear();
    current_.clear();
    currentWords_.clear();
    direct_.clear();
    inputs_.clear();
    inputAt_.clear();
    target_ = software_ && softwareTarget_ ? softwareTarget_() : nullptr;
    if (!softtri::Supports(target_)) target_ = nullptr;
    // A plan holds on to what it points at while nothing it depends on besides its item moved:
    // the view, the surface drawn into, and the list of textures (which a new one may move).
    const View view{0, 0, vp, frame.clearColor, frame.cameraPosition, frame.orthographicSize, frame.canvasSize};
    const int textureCount = Textures::Count();
    const TextureData* textureStore = textureCount > 0 ? Textures::Info(1) : nullptr;
    const bool reuse = software_ && planned_ && view == plannedView_ && target_ == plannedTarget_ &&
                       textureCount == plannedTextureCount_ && textureStore == plannedTextureStore_;
    plans_.reserve(frame.items.size());
    current_.reserve(frame.items.size());
    // The viewport clips every item, so what lies beyond it never counts.
    const SDL_Rect screen{0, 0, vp.w, vp.h};
    for (size_t k = 0; k < frame.items.size(); ++k) {
        const DrawItem& item = frame.items[k];
        // Info: the version alone; planning paints the picture if the item is seen.
        const TextureData* data = item.texture > 0 ? Textures::Info(item.texture) : nullptr;
        const size_t in = inputs_.size();
        if (software_) {
            Inputs(item, frame, data ? data->version : 0, inputs_);
            inputAt_.push_back({in, inputs_.size() - in});
        }
        if (reuse && k < plannedInputAt_.size() && k < lastDrawn.size() &&
            plannedInputAt_[k].count == inputs_.size() - in &&
            std::equal(inputs_.begin() + in, inputs_.end(), plannedInputs_.begin() + plannedInputAt_[k].first)) {
            // The same item in the same place as last time: the same plan and signature.
            Plan plan = plannedPlans_[k];
            if (plan.direct) {
                const size_t first = direct_.size();
                direct_.insert(direct_.end(), plannedDirect_.begin() + plan.firstDirect,
                               plannedDirect_.begin() + plan.firstDirect + item.vertexCount);
                plan.firstDirect = static_cast<int>(first);
            }
            // Its cached picture counts as drawn again, as a lookup would have counted it.
            if (plan.used) *plan.used = plan.usedText ? text_->frame() : sprites_->frame();
            plans_.push_back(plan);
            const Drawn& d = lastDrawn[k];
            const size_t first = currentWords_.size();
            currentWords_.insert(currentWords_.end(), lastWords.begin() + d.first,
                                 lastWords.begin() + d.first + d.count);
            current_.push_back({d.hash, first, d.count, plan.bounds});
            continue;
        }
        plans_.push_back(PlanItem(item, frame, vp, world, canvas));
        SDL_Rect& b = plans_.back().bounds;
        if (!SDL_IntersectRect(&b, &screen, &b)) b = {0, 0, 0, 0};
        const size_t first = currentWords_.size();
        Sign(plans_.back(), item, frame, data);
        const size_t count = currentWords_.size() - first;
        current_.push_back({HashWords(currentWords_.data() + first, count), first, count, plans_.back().bounds});
    }
    planned_ = software_;
    plannedView_ = view;
    plannedTarget_ = target_;
    plannedTextureCount_ = textureCount;
    plannedTextureStore_ = textureStore;
}

void SdlRenderer::Inputs(const DrawItem& item, const RenderFrame& frame, int version, std::vector<uint32_t>& out) {
    Words w{out};
    const bool vertices = HasVertices(item, frame);
    w.Int(static_cast<int>(item.kind)), w.Int(item.screenSpace), w.Int(item.texture), w.Int(version);
    if (item.kind == DrawItem::Kind::Text) {
        w.Float(item.fontSize), w.Vector(item.position), w.Vector(item.box), w.Int(static_cast<int>(item.alignment));
        w.Colour(item.color), w.Int(item.bold), w.Int(item.shrinkToFit), w.Float(item.rotation), w.Bytes(item.text);
    } else {
        for (int i = item.firstVertex; vertices && i < item.firstVertex + item.vertexCount; ++i) {
            const Vertex& v = frame.vertices[i];
            w.Vector(v.position), w.Vector(v.uv), w.Colour(v.color);
        }
    }
}

void SdlRenderer::Sign(const Plan& plan, const DrawItem& item, const RenderFrame& frame, const TextureData* data) {
    const int version = data ? data->version : 0;
    if (!software_) {
        // A graphics card draws from the exact coordinates, between pixels too.
        Inputs(item, frame, version, currentWords_);
        return;
    }
    Words w{currentWords_};
    const bool vertices = HasVertices(item, frame);
    // The software renderer draws whole pixels: what it is given after its own rounding decides them.
    w.Int(static_cast<int>(plan.how));
    switch (plan.how) {
        case Plan::How::Nothing:
            break;
        case Plan::How::Fill:
            w.Rect(plan.dst), w.Colour(plan.color);
            break;
        case Plan::How::Copy:
            // A copy's texture lives while a frame that drew it is the last one, so the same
            // texture is the same picture; a texture of the game's own is re-uploaded in place.
            w.Pointer(plan.texture), w.Int(version), w.Int(plan.useSrc);
            if (plan.useSrc) w.Rect(plan.src);
            w.Rect(plan.dst), w.Colour(plan.color);
            break;
        case Plan::How::Text:
            w.Pointer(plan.texture), w.Colour(plan.color);
            if (plan.angle == 0) {
                w.Rect({static_cast<int>(plan.textDst.x), static_cast<int>(plan.textDst.y),
                        static_cast<int>(plan.textDst.w), static_cast<int>(plan.textDst.h)});
            } else {
                w.Float(plan.textDst.x), w.Float(plan.textDst.y), w.Float(plan.textDst.w), w.Float(plan.textDst.h);
                w.Float(static_cast<float>(plan.angle)), w.Float(plan.centre.x), w.Float(plan.centre.y);
            }
            break;
        case Plan::How::Geometry:
            if (plan.direct) {
                w.Int(item.texture), w.Int(version);
                for (int i = 0; i < item.vertexCount; ++i) {
                    const SDL_Vertex& v = direct_[plan.firstDirect + i];
                    w.Int(static_cast<int>(v.position.x * 1.0f)), w.Int(static_cast<int>(v.position.y * 1.0f));
                    w.Int(static_cast<int>(v.tex_coord.x * plan.direct->width));
                    w.Int(static_cast<int>(v.tex_coord.y * plan.direct->height));
                    w.Colour(v.color);
                }
            } else {
                // SDL looks for rectangles among the exact coordinates.
                w.Pointer(plan.texture), w.Int(version);
                for (int i = item.firstVertex; vertices && i < item.firstVertex + item.vertexCount; ++i) {
                    const Vertex& v = frame.vertices[i];
                    w.Vector(v.position), w.Vector(v.uv), w.Colour(v.color);
                }
            }
            break;
    }
}

SdlRenderer::Plan SdlRenderer::PlanItem(const DrawItem& item, const RenderFrame& frame, const Letterbox& vp,
                                        const Projection& world, const Projection& canvas) {
    Plan plan;
    if (item.kind == DrawItem::Kind::Text) {
        PlanText(plan, item, frame, vp);
        return plan;
    }
    if (!HasVertices(item, frame)) return plan;
    const Projection& p = item.screenSpace ? canvas : world;
    // What lies wholly outside the viewport draws nothing there: its picture is neither painted,
    // uploaded nor resampled (the map holds all of its regions, and a frame sees two of them).
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = item.firstVertex; i < item.firstVertex + item.vertexCount; ++i) {
        SDL_FPoint q = p.Apply(frame.vertices[i].position);
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    if (!Touches(Around(x0, y0, x1, y1), SDL_Rect{0, 0, vp.w, vp.h})) return plan;
    SdlTextureAtlas::Place place;  // the texture's own coordinates unless it is in the atlas
    if (atlas_ && item.texture > 0) {
        const TextureData* data = Textures::Get(item.texture);
        if (data && InsideTexture(frame, item, *data)) place = atlas_->Find(item.texture, *data);
    }
    SDL_Texture* tex = place.page ? place.page : item.texture > 0 ? TextureFor(item.texture) : nullptr;
    if (item.texture > 0 && !tex) return plan;
    if (software_ && item.vertexCount == 6 && PlanUprightQuad(plan, item, frame, p)) return plan;
    plan.how = Plan::How::Geometry;
    plan.texture = tex;
    plan.u0 = place.u0, plan.v0 = place.v0, plan.du = place.du, plan.dv = place.dv;
    plan.bounds = Around(x0, y0, x1, y1);
    // SDL's software renderer turns some triangle pairs into scaled copies, which shift when
    // clipped; triangles rasterized here come out the same however they are clipped.
    plan.clipsExactly = !software_ || PlanDirect(plan, item, frame, p);
    return plan;
}

SDL_Vertex SdlRenderer::Project(const Plan& plan, const Vertex& v, const Projection& p) {
    SDL_Vertex out;
    out.position = p.Apply(v.position);
    out.color = {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)};
    out.tex_coord = {plan.u0 + v.uv.x * plan.du, plan.v0 + v.uv.y * plan.dv};
    return out;
}

bool SdlRenderer::PlanDirect(Plan& plan, const DrawItem& item, const RenderFrame& frame, const Projection& p) {
    if (!target_ || item.texture <= 0 || !plan.texture) return false;
    const TextureData* data = Textures::Get(item.texture);
    if (!data || data->pixels.size() < static_cast<size_t>(data->width) * data->height) return false;
    SDL_BlendMode blend;
    if (SDL_GetTextureBlendMode(plan.texture, &blend) != 0 || blend != SDL_BLENDMODE_BLEND) return false;
    const size_t first = direct_.size();
    for (int i = item.firstVertex; i < item.firstVertex + item.vertexCount; ++i)
        direct_.push_back(Project(plan, frame.vertices[i], p));
    if (!softtri::DrawnAsTriangles(direct_.data() + first, item.vertexCount, data->width, data->height)) {
        direct_.resize(first);
        return false;
    }
    plan.direct = data;
    plan.firstDirect = static_cast<int>(first);
    return true;
}

bool SdlRenderer::InsideTexture(const RenderFrame& frame, const DrawItem& item, const TextureData& data) {
    // Up to half a texel past the edge samples the border, which repeats the edge as clamping would;
    // further out (a tiled texture) would reach a neighbour in the atlas.
    const float mu = 0.5f / std::max(1, data.width), mv = 0.5f / std::max(1, data.height);
    for (int i = item.firstVertex; i < item.firstVertex + item.vertexCount; ++i) {
        const Vector2& uv = frame.vertices[i].uv;
        if (!(uv.x >= -mu && uv.x <= 1 + mu && uv.y >= -mv && uv.y <= 1 + mv)) return false;
    }
    return true;
}

bool SdlRenderer::PlanUprightQuad(Plan& plan, const DrawItem& item, const RenderFrame& frame, const Projection& p) {
    // The corners in the order RenderFrame::AddQuad lays out its two triangles.
    const Vertex* v = &frame.vertices[item.firstVertex];
    if (!(v[3].position == v[0].position && v[4].position == v[2].position)) return false;
    for (int i = 1; i < 6; ++i)
        if (!(v[i].color == v[0].color)) return false;
    const Vertex &bl = v[0], &br = v[1], &tr = v[2], &tl = v[5];
    SDL_FPoint pbl = p.Apply(bl.position), pbr = p.Apply(br.position), ptr = p.Apply(tr.position),
               ptl = p.Apply(tl.position);
    constexpr float eps = 0.01f;
    if (std::fabs(pbl.y - pbr.y) > eps || std::fabs(ptl.y - ptr.y) > eps || std::fabs(pbl.x - ptl.x) > eps ||
        std::fabs(pbr.x - ptr.x) > eps)
        return false;
    if (std::fabs(tl.uv.x - bl.uv.x) > 1e-6f || std::fabs(tr.uv.x - br.uv.x) > 1e-6f ||
        std::fabs(bl.uv.y - br.uv.y) > 1e-6f || std::fabs(tl.uv.y - tr.uv.y) > 1e-6f)
        return false;

    bool flipX = false, flipY = false;
    float x0 = pbl.x, x1 = pbr.x, y0 = ptl.y, y1 = pbl.y;
    if (x1 < x0) std::swap(x0, x1), flipX = !flipX;
    if (y1 < y0) std::swap(y0, y1), flipY = !flipY;
    SDL_Rect dst{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    dst.w = static_cast<int>(std::lround(x1)) - dst.x;
    dst.h = static_cast<int>(std::lround(y1)) - dst.y;
    if (dst.w <= 0 || dst.h <= 0) return true;  // smaller than a pixel: nothing to see
    const Color& c = v[0].color;
    plan.color = {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
    plan.dst = dst;
    plan.bounds = dst;
    if (item.texture <= 0) {
        plan.how = Plan::How::Fill;
        return true;
    }
    const TextureData* data = Textures::Get(item.texture);
    if (!data || static_cast<long long>(dst.w) * dst.h > 4'000'000) return false;
    float u0 = bl.uv.x, u1 = br.uv.x, vTop = tl.uv.y, vBottom = bl.uv.y;
    if (u1 < u0) std::swap(u0, u1), flipX = !flipX;
    if (vBottom < vTop) std::swap(vTop, vBottom), flipY = !flipY;
    SdlSpriteCache::Request req;
    req.texture = item.texture;
    req.version = data->version;
    req.srcX = static_cast<int>(std::lround(u0 * data->width));
    req.srcY = static_cast<int>(std::lround(vTop * data->height));
    req.srcW = static_cast<int>(std::lround(u1 * data->width)) - req.srcX;
    req.srcH = static_cast<int>(std::lround(vBottom * data->height)) - req.srcY;
    req.dstW = dst.w;
    req.dstH = dst.h;
    req.flipX = flipX;
    req.flipY = flipY;
    if (req.srcW <= 0 || req.srcH <= 0) return false;

    SDL_Texture* tex = nullptr;
    if (req.srcW == dst.w && req.srcH == dst.h && !flipX && !flipY) {
        tex = TextureFor(item.texture);
        plan.src = {req.srcX, req.srcY, req.srcW, req.srcH};
        plan.useSrc = true;
    } else {
        tex = sprites_->Get(req, *data, &plan.used, &plan.opaque);
        plan.resampled = true;
    }
    if (!tex) return false;
    plan.how = Plan::How::Copy;
    plan.texture = tex;
    plan.opaque = plan.opaque && plan.color.a == 255;
    return true;
}

void SdlRenderer::PlanText(Plan& plan, const DrawItem& item, const RenderFrame& frame, const Letterbox& vp) {
    if (item.text.empty() || item.color.a <= 0) return;
    const Projection p = Projection::For(item.screenSpace, frame, vp);
    const float unit = -p.sy;  // pixels per world or canvas unit, the same on both axes
    const float pixelSize = item.fontSize * unit;
    if (pixelSize < 1) return;

    int col = 1, row = 1;  // 0 left/upper, 1 centre/middle, 2 right/lower
    switch (item.alignment) {
        case TextAnchor::UpperLeft:
            col = 0, row = 0;
            break;
        case TextAnchor::UpperCenter:
            col = 1, row = 0;
            break;
        case TextAnchor::UpperRight:
            col = 2, row = 0;
            break;
        case TextAnchor::MiddleLeft:
            col = 0, row = 1;
            break;
        case TextAnchor::MiddleCenter:
            col = 1, row = 1;
            break;
        case TextAnchor::MiddleRight:
            col = 2, row = 1;
            break;
        case TextAnchor::LowerLeft:
            col = 0, row = 2;
            break;
        case TextAnchor::LowerCenter:
            col = 1, row = 2;
            break;
        case TextAnchor::LowerRight:
            col = 2, row = 2;
            break;
    }
    const bool boxed = item.box.x > 0 && item.box.y > 0;
    const float boxW = boxed ? item.box.x * unit : 0, boxH = boxed ? item.box.y * unit : 0;
    auto align = col == 0   ? SdlTextCache::Align::Left
                 : col == 2 ? SdlTextCache::Align::Right
                            : SdlTextCache::Align::Center;
    const bool fit = boxed && item.shrinkToFit;
    SdlTextCache::Rendered r =
        text_->Get(item.text, pixelSize, item.bold, boxed && !fit ? static_cast<int>(boxW) : 0, align, &plan.used);
    plan.usedText = true;
    if (!r.texture) return;
    float w = r.width * r.scale, h = r.height * r.scale;
    if (fit && (w > boxW || h > boxH)) {
        // Rendered again at the size that fits, so the glyphs stay crisp; the font's own rounding
        // may still leave it a pixel too large, which the last scaling takes off.
        const float k = std::min(boxW / w, boxH / h);
        if (pixelSize * k < 1) return;
        r = text_->Get(item.text, pixelSize * k, item.bold, 0, align, &plan.used);
        if (!r.texture) return;
        w = r.width * r.scale, h = r.height * r.scale;
        const float over = std::min({1.0f, boxW / w, boxH / h});
        w *= over, h *= over;
    }

    // The anchor point: the position itself, or the matching point of a box centred on it.
    SDL_FPoint anchor = p.Apply(item.position);
    anchor.x += (col - 1) * boxW * 0.5f;
    anchor.y += (row - 1) * boxH * 0.5f;
    SDL_FRect dst{anchor.x - col * 0.5f * w, anchor.y - row * 0.5f * h, w, h};

    plan.how = Plan::How::Text;
    plan.texture = r.texture;
    plan.color = {Channel(item.color.r), Channel(item.color.g), Channel(item.color.b), Channel(item.color.a)};
    plan.textDst = dst;
    plan.angle = std::fabs(item.rotation) > 0.01f ? -item.rotation : 0.0;
    plan.centre = {anchor.x - dst.x, anchor.y - dst.y};
    if (plan.angle == 0) {
        plan.bounds = Around(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
        plan.clipsExactly = static_cast<int>(dst.w) == r.width && static_cast<int>(dst.h) == r.height;
    } else {
        // The box the rotated rectangle sweeps, about its anchor.
        const double rad = plan.angle * kPi / 180.0, cs = std::cos(rad), sn = std::sin(rad);
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (SDL_FPoint q : {SDL_FPoint{dst.x, dst.y}, SDL_FPoint{dst.x + w, dst.y}, SDL_FPoint{dst.x, dst.y + h},
                             SDL_FPoint{dst.x + w, dst.y + h}}) {
            float dx = q.x - anchor.x, dy = q.y - anchor.y;
            float rx = anchor.x + float(dx * cs - dy * sn), ry = anchor.y + float(dx * sn + dy * cs);
            x0 = std::min(x0, rx), y0 = std::min(y0, ry), x1 = std::max(x1, rx), y1 = std::max(y1, ry);
        }
        plan.bounds = Around(x0, y0, x1, y1, 2);
        plan.clipsExactly = false;
    }
}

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
    flush();
}

bool SdlRenderer::SameItem(size_t last, size_t current) const {
    const Drawn &a = last_[last], &b = current_[current];
    return a.hash == b.hash && a.count == b.count &&
           std::equal(lastWords_.begin() + a.first, lastWords_.begin() + a.first + a.count,
                      currentWords_.begin() + b.first);
}

bool SdlRenderer::ChangedRects(const Letterbox& vp, std::vector<SDL_Rect>& rects) const {
    // Walk both lists in order, pairing equal items. Pairs keep their order, so a pixel outside
    // every unpaired item's bounds is covered by the same items in the same order in both frames,
    // and is left as it is.
    std::vector<SDL_Rect> dirty;
    auto add = [&](const SDL_Rect& r) {
        if (Area(r) > 0) dirty.push_back(r);
    };
    constexpr size_t kLookAhead = 48;
    size_t i = 0, j = 0;
    const size_t n = last_.size(), m = current_.size();
    while (i < n && j < m) {
        if (SameItem(i, j)) {
            ++i, ++j;
            continue;
        }
        size_t skipNew = 0, skipOld = 0;
        for (size_t d = 1; d <= kLookAhead && !skipNew && j + d < m; ++d)
            if (SameItem(i, j + d)) skipNew = d;
        for (size_t d = 1; d <= kLookAhead && !skipOld && i + d < n; ++d)
            if (SameItem(i + d, j)) skipOld = d;
        if (skipNew && (!skipOld || skipNew <= skipOld)) {
            for (size_t k = 0; k < skipNew; ++k) add(current_[j + k].bounds);
            j += skipNew;
        } else if (skipOld) {
            for (size_t k = 0; k < skipOld; ++k) add(last_[i + k].bounds);
            i += skipOld;
        } else {
            add(last_[i++].bounds);
            add(current_[j++].bounds);
        }
    }
    for (; i < n; ++i) add(last_[i].bounds);
    for (; j < m; ++j) add(current_[j].bounds);

    const SDL_Rect screen{0, 0, vp.w, vp.h};

    // Merge until no two rectangles overlap, and grow each over every item that would not come
    // out the same when clipped; repeat while growing made new overlaps.
    constexpr size_t kMaxRects = 24;
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        for (size_t a = 0; a < dirty.size(); ++a)
            for (size_t b = a + 1; b < dirty.size();) {
                SDL_Rect u = Union(dirty[a], dirty[b]);
                // Touching rectangles, or ones whose union wastes little, become one.
                if (Touches(dirty[a], dirty[b]) || Area(u) <= (Area(dirty[a]) + Area(dirty[b])) * 5 / 4) {
                    dirty[a] = u;
                    dirty.erase(dirty.begin() + b);
                    changed = true;
                    b = a + 1;
                } else {
                    ++b;
                }
            }
        for (SDL_Rect& r : dirty)
            for (const Plan& plan : plans_)
                if (!plan.clipsExactly && Touches(plan.bounds, r) && !Contains(r, plan.bounds)) {
                    r = Union(r, plan.bounds);
                    changed = true;
                }
        if (!changed) break;
        if (round == 7) return false;
    }
    long long area = 0;
    for (const SDL_Rect& r : dirty) area += Area(r);
    if (dirty.size() > kMaxRects || area * 10 > Area(screen) * 6) return false;
    rects = std::move(dirty);
    return true;
}

void SdlRenderer::Remember(const View& view) {
    // Once per drawn frame, however many rectangles it took: the caches count frames, and what
    // this frame's plans point at must live until the frame is drawn.
    text_->EndFrame();
    if (sprites_) sprites_->EndFrame();
    last_.swap(current_);
    lastWords_.swap(currentWords_);
    lastView_ = view;
    haveLast_ = true;
    remembered_ = true;
}

bool SdlRenderer::ReadPixels(std::vector<uint32_t>& pixels, int& w, int& h) const {
    SDL_RenderSetViewport(renderer_, nullptr);
    OutputSize(w, h);
    if (w <= 0 || h <= 0) return false;
    pixels.assign(static_cast<size_t>(w) * h, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
        Debug::LogError(std::string("cannot read the rendered picture: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
