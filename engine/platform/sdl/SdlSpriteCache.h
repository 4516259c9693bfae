// Copies of sprite pictures resampled to the exact pixel size they are drawn at. SDL's software
// renderer blends an unscaled copy many times faster than it scales and blends a texture, and a
// box-filtered copy also looks better than its nearest-pixel scaling.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {

struct TextureData;

class SdlSpriteCache {
public:
    struct Request {
        int texture = 0, version = 0;
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // pixels of the source texture
        int dstW = 0, dstH = 0;
        bool flipX = false, flipY = false;
        auto key() const { return std::tie(texture, version, srcX, srcY, srcW, srcH, dstW, dstH, flipX, flipY); }
        bool operator==(const Request& o) const { return key() == o.key(); }
    };
    // Hashed rather than ordered: a frame looks up every sprite it draws, and a tree's nodes are
    // all cold in the cache by the next frame.
    struct RequestHash {
        size_t operator()(const Request& r) const;
    };

    explicit SdlSpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlSpriteCache();
    SdlSpriteCache(const SdlSpriteCache&) = delete;
    SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

    // opaque, when given, is set to whether every pixel of the copy is opaque.
    SDL_Texture* Get(const Request& request, const TextureData& data, bool* opaque = nullptr);
    // Forgets copies no frame has drawn for keepFrames frames (tweened sizes make many), and the
    // least recently drawn ones beyond byteBudget bytes of pixels. Never one got since the last
    // EndFrame: the renderer tells pictures apart by their texture, and the last drawn frame's
    // must stay what they were until the next frame is compared with it.
    static constexpr size_t kByteBudget = 2u << 20;
    static constexpr size_t kTrimBytes = 1u << 20;  // freed since the heap was last trimmed
    void EndFrame(int keepFrames = 150, size_t byteBudget = kByteBudget);
    size_t size() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }

    // The source rectangle resampled to dstW x dstH, in 0xAARRGGBB: an area average when
    // shrinking, linear when growing, with alpha weighting so edges keep their colour.
    static std::vector<uint32_t> Resample(const TextureData& data, const Request& r);
    // The same into out, whose rows start pitch pixels apart. A copy of kParallelPixels or more
    // is made by up to `threads` threads at once (0: as many as the processor has, up to four),
    // each taking its own rows: every pixel is worked out the same way whoever works it out.
    static constexpr long long kParallelPixels = 1 << 17;
    static void Resample(const TextureData& data, const Request& r, uint32_t* out, int pitch, int threads = 0);

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        long long lastUsed = 0;
        size_t bytes = 0;
        bool opaque = false;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<Request, Entry, RequestHash> entries_;
    long long frame_ = 0;
    size_t bytes_ = 0;
    size_t freedSinceTrim_ = 0;
};

}  // namespace engine
