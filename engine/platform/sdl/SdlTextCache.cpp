/*
 * Turns a string with its size, weight, wrap width and alignment into a white texture, kept for
 * later frames. Get rounds the size to a ladder step and looks the result up; on a miss it takes a
 * font from Font and renders. A hit stamps the entry with frame_, which EndFrame advances before
 * it drops entries with old stamps. The cache owns textures, fonts and font bytes, so callers must
 * not destroy what Get returns.
 */
#include "engine/platform/sdl/SdlTextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"

namespace engine {

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, FontFiles files) : renderer_(renderer), files_(std::move(files)) {
    if (TTF_Init() != 0) {
        Debug::LogError(std::string("SDL_ttf: cannot start: ") + TTF_GetError() + "; texts are not drawn");
        return;
    }
    ttfReady_ = true;
}

// Fonts must be closed before TTF_Quit, which runs only to match a TTF_Init that succeeded.
SdlTextCache::~SdlTextCache() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.rendered.texture);
    for (Face& f : faces_)
        for (auto& [size, font] : f.sizes) TTF_CloseFont(font);
    if (ttfReady_) TTF_Quit();
}

int SdlTextCache::QuantizedSize(float pixelSize) {
    if (pixelSize <= 24) return std::max(1, static_cast<int>(std::lround(pixelSize)));
    // Steps of about 6 % above 24 px: the scaling left over is too small to see.
    double k = std::round(std::log(pixelSize / 24.0) / std::log(1.06));
    // For example, 40 gives k = round(8.77) = 9 and 24 * 1.06^9 = 40.5, so 41 is rendered and Get
    // scales by 40 / 41.
    return static_cast<int>(std::lround(24.0 * std::pow(1.06, k)));
}

TTF_Font* SdlTextCache::Font(bool bold, int size) {
    Face& face = faces_[bold ? 1 : 0];
    // Once set, missing stays set, so a bad font is logged once and not read again for every text.
    if (face.missing || !ttfReady_) return nullptr;
    if (auto it = face.sizes.find(size); it != face.sizes.end()) return it->second;
    const std::string& path = bold ? files_.bold : files_.regular;
    if (face.data.empty()) {
        // In one read: character by character, a font of 700 kB takes milliseconds of the frame
        // that first shows a text.
        std::error_code ec;
        const bool file = std::filesystem::is_regular_file(path, ec);
        const std::uintmax_t size = file ? std::filesystem::file_size(path, ec) : 0;
        std::ifstream in(path, std::ios::binary);
        face.data.resize(ec ? 0 : static_cast<size_t>(size));
        if (!in.read(reinterpret_cast<char*>(face.data.data()), static_cast<std::streamsize>(face.data.size())))
            face.data.clear();
        if (face.data.empty()) {
            face.missing = true;
            Debug::LogError(path + ": font file missing or unreadable; texts in this font are not drawn");
            return nullptr;
        }
    }
    // SDL_ttf reads from these bytes while a font is open, so face.data must stay unchanged as
    // long as sizes holds fonts. The 1 below makes SDL_ttf close rw, which does not free the
    // bytes.
    SDL_RWops* rw = SDL_RWFromConstMem(face.data.data(), static_cast<int>(face.data.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font) {
        face.missing = true;
        Debug::LogError(path + ": not a usable font (" + TTF_GetError() + "); texts in this font are not drawn");
        return nullptr;
    }
    face.sizes[size] = font;
    return font;
}

size_t SdlTextCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(std::get<0>(k));
    for (int v : {std::get<1>(k), std::get<2>(k) ? 1 : 0, std::get<3>(k), std::get<4>(k)})
        h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

SdlTextCache::Rendered SdlTextCache::Get(const std::string& text, float pixelSize, bool bold, int wrapWidth,
                                         Align align) {
    // The negated comparison turns away NaN as well.
    if (text.empty() || !(pixelSize >= 1)) return {};
    int size = QuantizedSize(std::min(pixelSize, 600.0f));
    // Taken from the uncapped size, so 1200 px is drawn from a 592 px rendering at about 2.03.
    float scale = pixelSize / static_cast<float>(size);
    // Wrapping is done at the rendered size, so the width limit scales the other way.
    int wrap = wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(wrapWidth / scale))) : 0;
    Key key{text, size, bold, wrap, static_cast<int>(align)};
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        Rendered r = it->second.rendered;
        r.scale = scale;
        return r;
    }
    TTF_Font* font = Font(bold, size);
    if (!font) return {};
    TTF_SetFontWrappedAlign(font, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Color white{255, 255, 255, 255};
    // Wrapped rendering with no width still breaks lines at '\n'.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrap));
    if (!surface) return {};  // a string of nothing but line breaks, or glyphs the font lacks entirely
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Rendered r;
    r.width = surface->w;
    r.height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    r.texture = texture;
    // Stored before scale is set, because sizes on the same ladder step share the entry and each
    // call needs its own scale.
    entries_[key] = {r, frame_};
    r.scale = scale;
    return r;
}

void SdlTextCache::EndFrame(int keepFrames) {
    // The frame just drawn is always kept: its strings are named in the renderer's signatures.
    keepFrames = std::max(keepFrames, 1);
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A string got in the frame just ended has a difference of 1 and stays even with
        // keepFrames = 1; if it is not got again, the next EndFrame sees 2 and drops it.
        if (frame_ - it->second.lastUsed > keepFrames) {
            SDL_DestroyTexture(it->second.rendered.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
