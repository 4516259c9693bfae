// webicons: writes the page's icons (app/web/icons/) from the same art as the window's icon, so
// the installed game looks like the desktop one:
//   webicons [OUT_DIR]        (default: app/web/icons/)
// icon-32.png is the favicon, icon-180.png the icon a phone's home screen takes from a page
// without a manifest, icon-192.png and icon-512.png the manifest's, and maskable-512.png the one a
// launcher may crop to any shape (circle, squircle, rounded square).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/GameIcon.h"

namespace fs = std::filesystem;

namespace {

// The glass's dark edge: the maskable icon's background and the page's theme colour (#0f2152).
constexpr uint32_t kBackground = 0xff0f2152;

// Straight-alpha `top` over the opaque `bottom`.
uint32_t Over(uint32_t top, uint32_t bottom) {
    const uint32_t a = top >> 24;
    uint32_t out = 0xff000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t t = (top >> shift) & 0xff, b = (bottom >> shift) & 0xff;
        out |= ((t * a + b * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// A launcher keeps at least the circle of 40 % of the size around the centre; the glass (97 % of
// its own picture across) is drawn inside it, on the background that fills the rest.
std::vector<uint32_t> Maskable(int size) {
    const int inner = size * 4 / 5;
    const engine::TextureData icon = GameIcon::Picture(inner);
    std::vector<uint32_t> pixels(size_t(size) * size, kBackground);
    const int at = (size - inner) / 2;
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            uint32_t& p = pixels[size_t(y + at) * size + x + at];
            p = Over(icon.pixels[size_t(y) * icon.width + x], p);
        }
    return pixels;
}

bool WritePng(const fs::path& path, std::vector<uint32_t> pixels, int size) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "webicons: %s: cannot write (%s)\n", path.c_str(), IMG_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path out = argc > 1 ? argv[1] : "app/web/icons";
    std::error_code ec;
    fs::create_directories(out, ec);
    bool ok = true;
    for (int size : {32, 180, 192, 512}) {
        const engine::TextureData icon = GameIcon::Picture(size);
        if (icon.width != size || icon.height != size) {
            std::fprintf(stderr, "webicons: the icon painted at %d pixels came out %dx%d\n", size, icon.width,
                         icon.height);
            return 1;
        }
        ok = WritePng(out / ("icon-" + std::to_string(size) + ".png"), icon.pixels, size) && ok;
    }
    ok = WritePng(out / "maskable-512.png", Maskable(512), 512) && ok;
    return ok ? 0 : 1;
}
