/*
 * Packs small textures into a few shared pages and tells where each one lies. Find returns the
 * remembered place while a texture's version is unchanged; otherwise it gets a spot from
 * AtlasPacker if the old one does not fit, adds the border with Bordered and uploads the pixels to
 * the page texture, which Page creates on first need. Spots are never given back, so a texture
 * that changes size leaves its old rectangle unused.
 */
#include "engine/platform/sdl/SdlTextureAtlas.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Render.h"

namespace engine {

AtlasPacker::Spot AtlasPacker::Insert(int w, int h) {
    Spot spot;
    if (w <= 0 || h <= 0 || w > pageSize_ || h > pageSize_) return spot;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (InsertOn(pages_[i], w, h, spot)) {
            spot.page = static_cast<int>(i);
            return spot;
        }
    if (static_cast<int>(pages_.size()) >= maxPages_) return spot;
    pages_.emplace_back();
    // Cannot fail: an empty page has room for a shelf holding anything that passed the size check
    // above.
    InsertOn(pages_.back(), w, h, spot);
    spot.page = static_cast<int>(pages_.size()) - 1;
    return spot;
}

bool AtlasPacker::InsertOn(Page& page, int w, int h, Spot& spot) {
    // The lowest shelf that takes it without wasting more than a third of its height, else a new one.
    Shelf* best = nullptr;
    // For h = 20 a shelf up to 30 high will do (30 * 2 <= 20 * 3), but one of 31 will not.
    for (Shelf& s : page.shelves)
        if (s.height >= h && s.height * 2 <= h * 3 && pageSize_ - s.used >= w && (!best || s.height < best->height))
            best = &s;
    if (!best) {
        if (pageSize_ - page.top < h) return false;
        page.shelves.push_back({page.top, h, 0});
        page.top += h;
        best = &page.shelves.back();
    }
    spot.x = best->used;
    spot.y = best->y;
    best->used += w;
    return true;
}

SdlTextureAtlas::SdlTextureAtlas(SDL_Renderer* renderer, int pageSize)
    : renderer_(renderer),
      packer_(
          [&] {
              SDL_RendererInfo info;
              if (SDL_GetRendererInfo(renderer, &info) == 0) {
                  // A limit of 0 is taken as none given. Pages are square, so the smaller of the
                  // two limits decides.
                  if (info.max_texture_width > 0) pageSize = std::min(pageSize, info.max_texture_width);
                  if (info.max_texture_height > 0) pageSize = std::min(pageSize, info.max_texture_height);
              }
              return pageSize;
          }(),
          kMaxPages) {}

SdlTextureAtlas::~SdlTextureAtlas() {
    for (SDL_Texture* t : pages_)
        if (t) SDL_DestroyTexture(t);
}

std::vector<uint32_t> SdlTextureAtlas::Bordered(const TextureData& data) {
    const int w = data.width, h = data.height, bw = w + 2;
    std::vector<uint32_t> out(static_cast<size_t>(bw) * (h + 2));
    for (int y = 0; y < h + 2; ++y) {
        // Clamping makes output rows 0 and 1 both read source row 0, and the last two both read
        // row h - 1. This needs w and h of at least 1, which Find checks beforehand.
        const uint32_t* src = &data.pixels[static_cast<size_t>(std::clamp(y - 1, 0, h - 1)) * w];
        uint32_t* dst = &out[static_cast<size_t>(y) * bw];
        dst[0] = src[0];
        std::copy(src, src + w, dst + 1);
        dst[bw - 1] = src[w - 1];
    }
    return out;
}

SDL_Texture* SdlTextureAtlas::Page(int index) {
    if (static_cast<int>(pages_.size()) <= index) pages_.resize(index + 1, nullptr);
    SDL_Texture*& t = pages_[index];
    // The slot stays null after a failed creation, so the next call for this page tries again.
    if (!t) {
        const int size = packer_.pageSize();
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

SdlTextureAtlas::Place SdlTextureAtlas::Find(int id, const TextureData& data) {
    if (id <= 0) return {};
    if (static_cast<int>(entries_.size()) < id) entries_.resize(id);
    Entry& e = entries_[id - 1];
    if (e.version != 0 && e.version == data.version) return e.place;
    // Noted before any step can fail, so a texture kept out is not tried again at the same nonzero
    // version.
    e.version = data.version;
    e.place = {};
    const int w = data.width, h = data.height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || data.pixels.size() < static_cast<size_t>(w) * h)
        return e.place;
    // A changed texture of the same size keeps its spot; another size takes a new one.
    if (e.spot.page < 0 || e.width != w || e.height != h) {
        e.spot = packer_.Insert(w + 2, h + 2);
        e.width = w;
        e.height = h;
    }
    if (e.spot.page < 0) return e.place;
    SDL_Texture* page = Page(e.spot.page);
    const std::vector<uint32_t> pixels = Bordered(data);
    SDL_Rect rect{e.spot.x, e.spot.y, w + 2, h + 2};
    if (!page || SDL_UpdateTexture(page, &rect, pixels.data(), (w + 2) * 4) != 0) {
        // Drawn from a texture of its own instead; one line per version, not one per frame.
        Debug::LogError("texture \"" + data.name + "\": cannot place it in the atlas: " + SDL_GetError());
        return e.place;
    }
    const float size = static_cast<float>(packer_.pageSize());
    // The + 1 skips the border: a 64 x 64 texture at spot (66, 0) on a 2048 page gets u0 =
    // 67/2048, v0 = 1/2048 and du = dv = 64/2048.
    e.place = {page, (e.spot.x + 1) / size, (e.spot.y + 1) / size, w / size, h / size};
    return e.place;
}

}  // namespace engine
