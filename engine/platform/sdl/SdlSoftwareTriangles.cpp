#include "engine/platform/sdl/SdlSoftwareTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine::softtri {
namespace {

// Positions carry one bit of fraction, as in SDL's rasterizer.
constexpr int kFractionBits = 1;
// The farthest a corner may lie from the viewport's corner, in pixels.
constexpr float kFarthest = 8192;

struct Point {
    int x = 0, y = 0;
};

int Cross(const Point& a, const Point& b, int cx, int cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The top-left rule: pixels whose centre lies exactly on an edge belong to a top or left edge.
bool IsTopLeft(const Point& a, const Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && std::memcmp(&a.color, &b.color, sizeof a.color) == 0;
}

bool SameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// SDL looks for vertices repeated from the previous triangle, to find pairs that form a quad.
int Remap(const int prev[3], int k, const SDL_Vertex* v) {
    if (prev[0] == -1) return k;
    for (int i = 0; i < 3; ++i)
        if (SameVertex(v[prev[i]], v[k])) return prev[i];
    return k;
}

// Whether the two triangles sharing two corners make an upright rectangle of one colour, which
// SDL's software path copies as a rectangle instead of rasterizing it.
bool IsUprightQuad(const int prev[3], int k0, int k1, int k2, const SDL_Vertex* v) {
    int shared = 0;
    for (int j = 0; j < 3; ++j)
        if (prev[j] == k0 || prev[j] == k1 || prev[j] == k2) ++shared;
    if (shared != 2) return false;
    auto x = [&](int k) { return v[k].position.x; };
    auto y = [&](int k) { return v[k].position.y; };
    int a, b, c, c2;
    if (x(k0) <= x(k1) && y(k0) <= y(k1))
        a = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
    else
        a = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
    if (x(k0) >= x(k1) && y(k0) >= y(k1))
        b = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
    else
        b = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
    c = k0 != a && k0 != b ? k0 : k1 != a && k1 != b ? k1 : k2;
    c2 = prev[0] != a && prev[0] != b ? prev[0] : prev[1] != a && prev[1] != b ? prev[1] : prev[2];
    auto rectangle = [&](int third) {
        return (x(a) == x(third) && y(b) == y(third)) || (y(a) == y(third) && x(b) == x(third));
    };
    if (!rectangle(c) || !rectangle(c2)) return false;
    return SameColour(v[a].color, v[b].color) && SameColour(v[a].color, v[c].color) &&
           SameColour(v[a].color, v[c2].color);
}

// floor(n / d) for d > 0.
int64_t FloorDiv(int64_t n, int64_t d) {
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// The columns x in [0, width) where value + x * step >= threshold, as [from, to).
void Span(int64_t value, int64_t step, int64_t threshold, int width, int& from, int& to) {
    int64_t lo = 0, hi = width;
    if (step == 0) {
        if (value < threshold) hi = 0;
    } else if (step > 0) {
        lo = std::max<int64_t>(lo, -FloorDiv(value - threshold, step));  // ceil((threshold - value) / step)
    } else {
        hi = std::min<int64_t>(hi, FloorDiv(value - threshold, -step) + 1);
    }
    from = std::max<int64_t>(from, lo);
    to = std::min<int64_t>(to, hi);
}

// n / d rounded toward zero, kept as a quotient and remainder so that it can step by a constant.
struct SteppedQuotient {
    int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;
    void Start(int64_t n, int64_t step, int64_t divisor) {
        d = divisor;
        q = FloorDiv(n, d);
        r = n - q * d;
        dq = FloorDiv(step, d);
        dr = step - dq * d;
    }
    int Value() const { return static_cast<int>(q < 0 && r != 0 ? q + 1 : q); }
    void Next() {
        // Without a branch: whether the remainder carries is as good as random along a row.
        q += dq;
        r += dr;
        const int64_t carry = r >= d;
        q += carry;
        r -= d & -carry;
    }
};

struct Channels {
    uint32_t rMask, gMask, bMask, aMask;
    int rShift, gShift, bShift, aShift;
};

// The window's usual layout, 0x00RRGGBB or 0xAARRGGBB, with its shifts known to the compiler.
constexpr Channels kXrgb{0xff0000, 0xff00, 0xff, 0, 16, 8, 0, 0};
constexpr Channels kArgb{0xff0000, 0xff00, 0xff, 0xff000000, 16, 8, 0, 24};

// One row's pixels from..to: SDL's blend of a texel tinted by colour c over the pixel below.
template <int kLayout, bool kTint, bool kFade>
void BlendRow(uint32_t* out, int count, SteppedQuotient u, SteppedQuotient t, const Source& source,
              const Channels& given, SDL_Color c) {
    // Locals, so that the compiler keeps them in registers while it writes pixels.
    const Channels ch = kLayout == 1 ? kXrgb : kLayout == 2 ? kArgb : given;
    const uint32_t* const texels = source.pixels;
    const int width = source.width, lastX = source.width - 1, lastY = source.height - 1;
    const bool dstAlpha = ch.aMask != 0;
    const uint32_t keep = ch.rMask | ch.gMask | ch.bMask | ch.aMask;
    for (int i = 0; i < count; ++i, ++out, u.Next(), t.Next()) {
        const int sx = std::clamp(u.Value(), 0, lastX), sy = std::clamp(t.Value(), 0, lastY);
        const uint32_t sp = texels[static_cast<size_t>(sy) * width + sx];
        uint32_t sA = sp >> 24;
        if constexpr (kFade) sA = sA * c.a / 255;
        if (sA == 0) {
            *out &= keep;  // a clear texel leaves the pixel as it was
            continue;
        }
        uint32_t sR = (sp >> 16) & 0xff, sG = (sp >> 8) & 0xff, sB = sp & 0xff;
        if constexpr (kTint) sR = sR * c.r / 255, sG = sG * c.g / 255, sB = sB * c.b / 255;
        if (sA == 255) {
            *out = (sR << ch.rShift) | (sG << ch.gShift) | (sB << ch.bShift) | (dstAlpha ? 255u << ch.aShift : 0u);
            continue;
        }
        const uint32_t dp = *out;
        uint32_t dR = (dp & ch.rMask) >> ch.rShift, dG = (dp & ch.gMask) >> ch.gShift,
                 dB = (dp & ch.bMask) >> ch.bShift;
        sR = sR * sA / 255, sG = sG * sA / 255, sB = sB * sA / 255;
        const uint32_t rest = 255 - sA;
        dR = sR + rest * dR / 255;
        dG = sG + rest * dG / 255;
        dB = sB + rest * dB / 255;
        uint32_t pixel = (dR << ch.rShift) | (dG << ch.gShift) | (dB << ch.bShift);
        if (dstAlpha) {
            const uint32_t dA = (dp & ch.aMask) >> ch.aShift;
            pixel |= (sA + rest * dA / 255) << ch.aShift;
        }
        *out = pixel;
    }
}

using RowFunction = void (*)(uint32_t*, int, SteppedQuotient, SteppedQuotient, const Source&, const Channels&,
                             SDL_Color);

template <int kLayout>
RowFunction PickRow(bool tint, bool fade) {
    if (tint) return fade ? BlendRow<kLayout, true, true> : BlendRow<kLayout, true, false>;
    return fade ? BlendRow<kLayout, false, true> : BlendRow<kLayout, false, false>;
}

int Layout(const Channels& ch) {
    auto same = [&](const Channels& o) {
        return ch.rMask == o.rMask && ch.gMask == o.gMask && ch.bMask == o.bMask && ch.aMask == o.aMask &&
               ch.rShift == o.rShift && ch.gShift == o.gShift && ch.bShift == o.bShift && ch.aShift == o.aShift;
    };
    return same(kXrgb) ? 1 : same(kArgb) ? 2 : 0;
}

void DrawTriangle(const Source& src, const Target& target, const Channels& ch, const SDL_Vertex* v) {
    Point s[3], d[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = {static_cast<int>(v[i].tex_coord.x * src.width), static_cast<int>(v[i].tex_coord.y * src.height)};
        d[i] = {static_cast<int>(v[i].position.x * 1.0f) * 2 + target.viewport.x * 2,
                static_cast<int>(v[i].position.y * 1.0f) * 2 + target.viewport.y * 2};
    }
    int area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return;

    const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    SDL_Rect rect{minX >> kFractionBits, minY >> kFractionBits, (maxX - minX) >> kFractionBits,
                  (maxY - minY) >> kFractionBits};

    // The last texel is the one the far edge reaches.
    {
        const int sx0 = std::min({s[0].x, s[1].x, s[2].x}), sx1 = std::max({s[0].x, s[1].x, s[2].x});
        const int sy0 = std::min({s[0].y, s[1].y, s[2].y}), sy1 = std::max({s[0].y, s[1].y, s[2].y});
        for (Point& p : s) {
            if (sx1 > sx0 && p.x == sx1) --p.x;
            if (sy1 > sy0 && p.y == sy1) --p.y;
        }
    }

    SDL_Surface* dst = target.surface;
    const SDL_Rect surface{0, 0, dst->w, dst->h};
    if (!SDL_IntersectRect(&rect, &surface, &rect) || !SDL_IntersectRect(&rect, &target.clip, &rect)) return;

    // By the next frame the sprite's texels have left the cache, and a turned sprite walks them
    // across rows, where the processor cannot guess the next line: ask for them all at once.
    {
        const int sx0 = std::clamp(std::min({s[0].x, s[1].x, s[2].x}), 0, src.width - 1);
        const int sx1 = std::clamp(std::max({s[0].x, s[1].x, s[2].x}), 0, src.width - 1);
        const int sy0 = std::clamp(std::min({s[0].y, s[1].y, s[2].y}), 0, src.height - 1);
        const int sy1 = std::clamp(std::max({s[0].y, s[1].y, s[2].y}), 0, src.height - 1);
        constexpr int kLine = 64 / sizeof(uint32_t);
        for (int y = sy0; y <= sy1; ++y) {
            const uint32_t* row = src.pixels + static_cast<size_t>(y) * src.width;
            for (int x = sx0 & ~(kLine - 1); x <= sx1; x += kLine) __builtin_prefetch(row + x);
        }
    }

    const bool clockwise = area > 0;
    area = std::abs(area);
    const int sign = clockwise ? 1 : -1;
    const int stepX[3] = {sign * ((d[1].y - d[2].y) << kFractionBits), sign * ((d[2].y - d[0].y) << kFractionBits),
                          sign * ((d[0].y - d[1].y) << kFractionBits)};
    const int stepY[3] = {sign * ((d[2].x - d[1].x) << kFractionBits), sign * ((d[0].x - d[2].x) << kFractionBits),
                          sign * ((d[1].x - d[0].x) << kFractionBits)};
    // At the centre of the rectangle's first pixel.
    const int px = (rect.x << kFractionBits) + (1 << kFractionBits) / 2;
    const int py = (rect.y << kFractionBits) + (1 << kFractionBits) / 2;
    int row[3] = {sign * Cross(d[1], d[2], px, py), sign * Cross(d[2], d[0], px, py), sign * Cross(d[0], d[1], px, py)};
    // A pixel is inside where every weight plus its bias is at least 0.
    const int threshold[3] = {IsTopLeft(d[1], d[2], clockwise) ? 0 : 1, IsTopLeft(d[2], d[0], clockwise) ? 0 : 1,
                              IsTopLeft(d[0], d[1], clockwise) ? 0 : 1};

    const int64_t s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
    // SDL keeps these products in an int.
    const int64_t baseX = static_cast<int32_t>(static_cast<uint32_t>(s[2].x) * static_cast<uint32_t>(area));
    const int64_t baseY = static_cast<int32_t>(static_cast<uint32_t>(s[2].y) * static_cast<uint32_t>(area));
    const int64_t texStepX = stepX[0] * s20x + stepX[1] * s21x, texStepY = stepX[0] * s20y + stepX[1] * s21y;

    const SDL_Color c = v[0].color;
    const bool tint = c.r != 255 || c.g != 255 || c.b != 255, fade = c.a != 255;
    const int layout = Layout(ch);
    const RowFunction blend = layout == 1   ? PickRow<1>(tint, fade)
                              : layout == 2 ? PickRow<2>(tint, fade)
                                            : PickRow<0>(tint, fade);

    auto* line = static_cast<uint8_t*>(dst->pixels) + rect.y * dst->pitch + rect.x * 4;
    for (int y = 0; y < rect.h; ++y, line += dst->pitch) {
        int from = 0, to = rect.w;
        for (int e = 0; e < 3 && from < to; ++e) Span(row[e], stepX[e], threshold[e], rect.w, from, to);
        if (from < to) {
            const int64_t w0 = row[0] + int64_t{from} * stepX[0], w1 = row[1] + int64_t{from} * stepX[1];
            SteppedQuotient u, t;
            u.Start(w0 * s20x + w1 * s21x + baseX, texStepX, area);
            t.Start(w0 * s20y + w1 * s21y + baseY, texStepY, area);
            blend(reinterpret_cast<uint32_t*>(line) + from, to - from, u, t, src, ch, c);
        }
        for (int e = 0; e < 3; ++e) row[e] += stepY[e];
    }
}

}  // namespace

bool Supports(const SDL_Surface* surface) {
    if (!surface || !surface->pixels || SDL_MUSTLOCK(surface)) return false;
    const SDL_PixelFormat* f = surface->format;
    return f && f->BytesPerPixel == 4 && f->format != SDL_PIXELFORMAT_ARGB2101010 &&
           !SDL_ISPIXELFORMAT_INDEXED(f->format) && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
           (f->Amask == 0 || f->Aloss == 0) && surface->pitch % 4 == 0;
}

bool DrawnAsTriangles(const SDL_Vertex* v, int count, int textureWidth, int textureHeight) {
    if (count < 3 || count % 3 != 0 || textureWidth <= 0 || textureHeight <= 0) return false;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint& uv = v[i].tex_coord;
        if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return false;
        // Far beyond any window the edge products would no longer fit in an int.
        const SDL_FPoint& p = v[i].position;
        if (!(std::fabs(p.x) <= kFarthest && std::fabs(p.y) <= kFarthest)) return false;
    }
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i < count; i += 3) {
        if (!SameColour(v[i].color, v[i + 1].color) || !SameColour(v[i].color, v[i + 2].color)) return false;
        const int k0 = Remap(prev, i, v), k1 = Remap(prev, i + 1, v), k2 = Remap(prev, i + 2, v);
        if (prev[0] != -1 && IsUprightQuad(prev, k0, k1, k2, v)) return false;
        prev[0] = k0, prev[1] = k1, prev[2] = k2;
    }
    return true;
}

void Draw(const Source& source, const Target& target, const SDL_Vertex* vertices, int count) {
    if (!source.pixels || source.width <= 0 || source.height <= 0 || !Supports(target.surface)) return;
    const SDL_PixelFormat* f = target.surface->format;
    const Channels ch{f->Rmask, f->Gmask, f->Bmask, f->Amask, f->Rshift, f->Gshift, f->Bshift, f->Ashift};
    for (int i = 0; i + 2 < count; i += 3) DrawTriangle(source, target, ch, vertices + i);
}

}  // namespace engine::softtri
