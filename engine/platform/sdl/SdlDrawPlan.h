// What the SDL renderer's files share: how one item is drawn (its plan), how world and canvas
// units map to viewport pixels, and the rectangle arithmetic of the frame diff. A plan is worked
// out before anything is drawn, so that the same numbers serve both the comparison with the last
// frame and the drawing; it lives for one frame only.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Render.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace engine {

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

// How one item is drawn and which pixels it may touch. Its pointers (textures, the software
// target's source pixels) are only good for the frame it was made for: the caches may free what
// they point at once the frame is drawn.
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
    // Copy: a copy from the sprite cache, and whether it has no see-through pixel and is drawn at
    // full strength, when it is copied without blending.
    bool resampled = false, opaque = false;
};

namespace sdlpx {

inline Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

inline SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}

inline bool Touches(const SDL_Rect& a, const SDL_Rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && SDL_HasIntersection(&a, &b);
}

inline bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

inline long long Area(const SDL_Rect& r) {
    return r.w > 0 && r.h > 0 ? static_cast<long long>(r.w) * r.h : 0;
}

// The whole pixels around a float box, one more on each side for rounding inside SDL.
inline SDL_Rect Around(float x0, float y0, float x1, float y1, int margin = 1) {
    int l = static_cast<int>(std::floor(x0)) - margin, t = static_cast<int>(std::floor(y0)) - margin;
    int r = static_cast<int>(std::ceil(x1)) + margin, b = static_cast<int>(std::ceil(y1)) + margin;
    return {l, t, std::max(0, r - l), std::max(0, b - t)};
}

// Whether the item's vertices all lie in the frame's list.
inline bool HasVertices(const DrawItem& item, const RenderFrame& frame) {
    const int total = static_cast<int>(frame.vertices.size());
    return item.vertexCount > 0 && item.firstVertex >= 0 && item.firstVertex + item.vertexCount <= total;
}

}  // namespace sdlpx
}  // namespace engine
