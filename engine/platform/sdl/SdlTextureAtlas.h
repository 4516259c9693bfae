// Small textures packed into a few shared pages. On a graphics card every change of texture ends a
// draw call, and a grid of sprites in several colours changes texture at almost every sprite; from
// one page, a run of sprites is one draw. Each texture sits inside a one-pixel border of copies of
// its own edge pixels, so linear filtering at its rim samples what it would from a texture of its
// own (clamped to the edge), never a neighbour.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

struct TextureData;

// Rectangles on square pages in shelves (rows of the height of their tallest piece); pure
// bookkeeping, no pixels.
class AtlasPacker {
public:
    struct Spot {
        int page = -1, x = 0, y = 0;
    };
    AtlasPacker(int pageSize, int maxPages) : pageSize_(pageSize), maxPages_(maxPages) {}
    // A free w x h rectangle, on a new page when the open ones are full; page -1 when it does not
    // fit on a page or every page is taken.
    Spot Insert(int w, int h);
    int pages() const { return static_cast<int>(pages_.size()); }
    int pageSize() const { return pageSize_; }

private:
    struct Shelf {
        int y, height, used;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int top = 0;  // first row no shelf covers
    };
    bool InsertOn(Page& page, int w, int h, Spot& spot);
    int pageSize_, maxPages_;
    std::vector<Page> pages_;
};

class SdlTextureAtlas {
public:
    // Where a texture lies: its page and the texture coordinates of its own corners there.
    struct Place {
        SDL_Texture* page = nullptr;
        float u0 = 0, v0 = 0, du = 1, dv = 1;  // page uv = (u0 + u * du, v0 + v * dv)
    };
    static constexpr int kMaxSide = 256;  // larger textures (backgrounds) keep textures of their own
    static constexpr int kMaxPages = 4;

    // pageSize is capped at what the renderer can hold.
    explicit SdlTextureAtlas(SDL_Renderer* renderer, int pageSize = 2048);
    ~SdlTextureAtlas();
    SdlTextureAtlas(const SdlTextureAtlas&) = delete;
    SdlTextureAtlas& operator=(const SdlTextureAtlas&) = delete;

    // The place of texture id in the version of data, uploaded first when new or changed; a null
    // page when it stays out of the atlas (too large, no room, or the upload failed).
    Place Find(int id, const TextureData& data);

    // The texture's pixels inside a one-pixel border of its own edge pixels: (w + 2) x (h + 2).
    static std::vector<uint32_t> Bordered(const TextureData& data);

private:
    struct Entry {
        int version = 0;  // 0: not placed yet
        int width = 0, height = 0;
        AtlasPacker::Spot spot;  // page -1: kept out
        Place place;
    };
    SDL_Texture* Page(int index);

    SDL_Renderer* renderer_;
    AtlasPacker packer_;
    std::vector<SDL_Texture*> pages_;
    std::vector<Entry> entries_;  // by texture id - 1
};

}  // namespace engine
