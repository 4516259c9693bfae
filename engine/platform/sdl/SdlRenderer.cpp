#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Render.h"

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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), text_(std::make_unique<SdlTextCache>(renderer, std::move(fonts))) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_) sprites_ = std::make_unique<SdlSpriteCache>(renderer_);
}

SdlRenderer::~SdlRenderer() {
    for (auto& t : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    // The text cache frees its textures before the renderer goes.
    text_.reset();
    sprites_.reset();
    SDL_DestroyRenderer(renderer_);
}

void SdlRenderer::OutputSize(int& w, int& h) const {
    w = h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
}

Letterbox SdlRenderer::viewport() const {
    int w, h;
    OutputSize(w, h);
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

void SdlRenderer::Draw(const RenderFrame& frame) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    Letterbox vp = viewport();
    int outW = 0, outH = 0;
    OutputSize(outW, outH);
    const Color& c = frame.clearColor;
    if (vp.w != outW || vp.h != outH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (vp.w <= 0) return;
    SDL_Rect rect{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderSetViewport(renderer_, &rect);
    SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b), 255);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    const Projection world = Projection::For(false, frame, vp), canvas = Projection::For(true, frame, vp);
    SDL_Texture* batchTexture = nullptr;
    auto flush = [&] {
        if (!batch_.empty())
            SDL_RenderGeometry(renderer_, batchTexture, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
        batch_.clear();
    };
    const int vertexTotal = static_cast<int>(frame.vertices.size());
    for (const DrawItem& item : frame.items) {
        if (item.kind == DrawItem::Kind::Text) {
            flush();
            DrawText(item, frame, vp);
            continue;
        }
        if (item.vertexCount <= 0 || item.firstVertex < 0 || item.firstVertex + item.vertexCount > vertexTotal)
            continue;
        SDL_Texture* tex = item.texture > 0 ? TextureFor(item.texture) : nullptr;
        if (item.texture > 0 && !tex) continue;
        const Projection& p = item.screenSpace ? canvas : world;
        if (software_ && item.vertexCount == 6) {
            flush();
            if (DrawUprightQuad(item, frame, p)) continue;
        }
        if (tex != batchTexture) {
            flush();
            batchTexture = tex;
        }
        for (int i = item.firstVertex; i < item.firstVertex + item.vertexCount; ++i) {
            const Vertex& v = frame.vertices[i];
            SDL_Vertex out;
            out.position = p.Apply(v.position);
            out.color = {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)};
            out.tex_coord = {v.uv.x, v.uv.y};
            batch_.push_back(out);
        }
    }
    flush();
    SDL_RenderSetViewport(renderer_, nullptr);
    text_->EndFrame();
    if (sprites_) sprites_->EndFrame();
}

bool SdlRenderer::DrawUprightQuad(const DrawItem& item, const RenderFrame& frame, const Projection& p) {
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
    if (item.texture <= 0) {
        SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
        SDL_RenderFillRect(renderer_, &dst);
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
    SDL_Rect src{req.srcX, req.srcY, req.srcW, req.srcH};
    const SDL_Rect* srcPtr = &src;
    if (req.srcW == dst.w && req.srcH == dst.h && !flipX && !flipY) {
        tex = TextureFor(item.texture);
    } else {
        tex = sprites_->Get(req, *data);
        srcPtr = nullptr;
    }
    if (!tex) return false;
    SDL_SetTextureColorMod(tex, Channel(c.r), Channel(c.g), Channel(c.b));
    SDL_SetTextureAlphaMod(tex, Channel(c.a));
    SDL_RenderCopy(renderer_, tex, srcPtr, &dst);
    return true;
}

void SdlRenderer::DrawText(const DrawItem& item, const RenderFrame& frame, const Letterbox& vp) {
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
    SdlTextCache::Rendered r = text_->Get(item.text, pixelSize, item.bold, boxed ? static_cast<int>(boxW) : 0, align);
    if (!r.texture) return;
    const float w = r.width * r.scale, h = r.height * r.scale;

    // The anchor point: the position itself, or the matching point of a box centred on it.
    SDL_FPoint anchor = p.Apply(item.position);
    anchor.x += (col - 1) * boxW * 0.5f;
    anchor.y += (row - 1) * boxH * 0.5f;
    SDL_FRect dst{anchor.x - col * 0.5f * w, anchor.y - row * 0.5f * h, w, h};

    SDL_SetTextureColorMod(r.texture, Channel(item.color.r), Channel(item.color.g), Channel(item.color.b));
    SDL_SetTextureAlphaMod(r.texture, Channel(item.color.a));
    if (std::fabs(item.rotation) > 0.01f) {
        SDL_FPoint centre{anchor.x - dst.x, anchor.y - dst.y};
        SDL_RenderCopyExF(renderer_, r.texture, nullptr, &dst, -item.rotation, &centre, SDL_FLIP_NONE);
    } else {
        SDL_RenderCopyF(renderer_, r.texture, nullptr, &dst);
    }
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
