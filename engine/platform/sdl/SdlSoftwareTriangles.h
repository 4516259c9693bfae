// Textured triangles drawn straight into a surface, pixel for pixel as SDL's software renderer
// draws them through SDL_RenderGeometry, but many times faster: SDL runs every pixel of a rotated
// sprite through its generic blitter, which unpacks both pixel formats and divides twice per pixel
// for the texture coordinate. Here the formats are fixed once per triangle and the texture
// coordinate is stepped along the row with the same integer arithmetic, so nothing changes on
// screen. Only what SDL would rasterize as triangles is drawn here; anything SDL's software path
// would turn into a rectangle copy, a flat fill or per-corner colours stays with SDL.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace engine::softtri {

// A texture's pixels: 0xAARRGGBB, row 0 at the top.
struct Source {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
};

// Where the triangles go: a surface of 32-bit pixels with 8 bits per channel, the renderer's
// viewport (its offset moves every vertex) and the clip rectangle in force (surface pixels).
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_Rect clip{0, 0, 0, 0};
};

// Whether the target's pixel format is one this drawing handles.
bool Supports(const SDL_Surface* surface);

// Whether SDL's software renderer would draw these vertices (a triangle list, blended) as
// triangles, each with one colour at its three corners: no pair of them forms an upright
// rectangle that SDL would copy instead, and every texture coordinate lies in 0..1.
bool DrawnAsTriangles(const SDL_Vertex* vertices, int count, int textureWidth, int textureHeight);

// Draws the triangle list blended over the target. The caller checks DrawnAsTriangles first.
void Draw(const Source& source, const Target& target, const SDL_Vertex* vertices, int count);

}  // namespace engine::softtri
