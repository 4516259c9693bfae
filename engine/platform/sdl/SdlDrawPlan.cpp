// The SDL renderer's plan of a frame: for each item, how it is drawn (a rectangle fill or copy, a
// sprite copy resampled to its drawn size, triangles through SDL or straight into the software
// target, a cached text) and the viewport pixels it may touch, together with its signature for
// the frame diff. Every frame is planned afresh: looking the textures, sprite copies and texts up
// again costs about 0.01 ms a frame of the largest level, and a plan kept across frames would hold
// pointers into the caches and the texture store, good only while nothing frees or moves them.
#include <algorithm>
#include <cmath>

#include "engine/Render.h"
#include "engine/platform/sdl/SdlDrawPlan.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlSoftwareTriangles.h"

namespace engine {

using sdlpx::Around;
using sdlpx::Channel;
using sdlpx::HasVertices;
using sdlpx::Touches;

void SdlRenderer::PlanFrame(const RenderFrame& frame, const Letterbox& vp) {
    const Projection world = Projection::For(false, frame, vp), canvas = Projection::For(true, frame, vp);
    plans_.clear();
    current_.clear();
    signatures_.clear();
    direct_.clear();
    target_ = software_ && softwareTarget_ ? softwareTarget_() : nullptr;
    if (!softtri::Supports(target_)) target_ = nullptr;
    plans_.reserve(frame.items.size());
    current_.reserve(frame.items.size());
    // The viewport clips every item, so what lies beyond it never counts.
    const SDL_Rect screen{0, 0, vp.w, vp.h};
    for (const DrawItem& item : frame.items) {
        plans_.push_back(PlanItem(item, frame, vp, world, canvas));
        SDL_Rect& b = plans_.back().bounds;
        if (!SDL_IntersectRect(&b, &screen, &b)) b = {0, 0, 0, 0};
        // Info: the version alone; planning painted the picture if the item is seen.
        const TextureData* data = item.texture > 0 ? Textures::Info(item.texture) : nullptr;
        current_.push_back(Sign(plans_.back(), item, frame, data ? data->version : 0));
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
        tex = sprites_->Get(req, *data, &plan.opaque);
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
        text_->Get(item.text, pixelSize, item.bold, boxed && !fit ? static_cast<int>(boxW) : 0, align);
    if (!r.texture) return;
    float w = r.width * r.scale, h = r.height * r.scale;
    if (fit && (w > boxW || h > boxH)) {
        // Rendered again at the size that fits, so the glyphs stay crisp; the font's own rounding
        // may still leave it a pixel too large, which the last scaling takes off.
        const float k = std::min(boxW / w, boxH / h);
        if (pixelSize * k < 1) return;
        r = text_->Get(item.text, pixelSize * k, item.bold, 0, align);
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

}  // namespace engine
