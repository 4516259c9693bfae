#include "engine/platform/sdl/SdlSpriteCache.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>

#include "engine/Render.h"

namespace engine {
namespace {

struct Tap {
    int index;
    float weight;
};

// For each of m destination pixels, the source pixels of [start, start + n) it takes and how much.
std::vector<std::vector<Tap>> AxisWeights(int start, int n, int m, bool flip) {
    std::vector<std::vector<Tap>> out(m);
    const float ratio = float(n) / float(m);
    for (int d = 0; d < m; ++d) {
        int from = flip ? m - 1 - d : d;
        auto& taps = out[d];
        if (m <= n) {
            float lo = from * ratio, hi = (from + 1) * ratio;
            for (int i = static_cast<int>(lo); i < n && i < hi; ++i) {
                float w = std::min(hi, float(i + 1)) - std::max(lo, float(i));
                if (w > 0) taps.push_back({start + i, w / ratio});
            }
        } else {
            float c = (from + 0.5f) * ratio - 0.5f;
            int i0 = static_cast<int>(std::floor(c));
            float t = c - i0;
            int a = std::clamp(i0, 0, n - 1), b = std::clamp(i0 + 1, 0, n - 1);
            taps.push_back({start + a, 1 - t});
            taps.push_back({start + b, t});
        }
    }
    return out;
}

}  // namespace

size_t SdlSpriteCache::RequestHash::operator()(const Request& r) const {
    size_t h = 0;
    for (int v :
         {r.texture, r.version, r.srcX, r.srcY, r.srcW, r.srcH, r.dstW, r.dstH, r.flipX ? 1 : 0, r.flipY ? 1 : 0})
        h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

SdlSpriteCache::~SdlSpriteCache() {
    for (auto& [k, e] : entries_) SDL_DestroyTexture(e.texture);
}

std::vector<uint32_t> SdlSpriteCache::Resample(const TextureData& data, const Request& r) {
    std::vector<uint32_t> out(static_cast<size_t>(r.dstW) * r.dstH);
    auto xs = AxisWeights(r.srcX, r.srcW, r.dstW, r.flipX);
    auto ys = AxisWeights(r.srcY, r.srcH, r.dstH, r.flipY);
    for (int y = 0; y < r.dstH; ++y) {
        for (int x = 0; x < r.dstW; ++x) {
            float a = 0, cr = 0, cg = 0, cb = 0;
            for (const Tap& ty : ys[y]) {
                const uint32_t* row = data.pixels.data() + static_cast<size_t>(ty.index) * data.width;
                for (const Tap& tx : xs[x]) {
                    uint32_t p = row[tx.index];
                    float w = ty.weight * tx.weight, pa = float(p >> 24) * w;
                    a += pa;
                    cr += float(p >> 16 & 255) * pa;
                    cg += float(p >> 8 & 255) * pa;
                    cb += float(p & 255) * pa;
                }
            }
            uint32_t pixel = 0;
            if (a > 0.5f) {
                auto ch = [a](float v) { return static_cast<uint32_t>(std::clamp(v / a + 0.5f, 0.0f, 255.0f)); };
                pixel = static_cast<uint32_t>(std::clamp(a + 0.5f, 0.0f, 255.0f)) << 24 | ch(cr) << 16 | ch(cg) << 8 |
                        ch(cb);
            }
            out[static_cast<size_t>(y) * r.dstW + x] = pixel;
        }
    }
    return out;
}

SDL_Texture* SdlSpriteCache::Get(const Request& request, const TextureData& data) {
    if (auto it = entries_.find(request); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    if (request.srcX < 0 || request.srcY < 0 || request.srcW <= 0 || request.srcH <= 0 ||
        request.srcX + request.srcW > data.width || request.srcY + request.srcH > data.height)
        return nullptr;
    std::vector<uint32_t> pixels = Resample(data, request);
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, request.dstW, request.dstH);
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, pixels.data(), request.dstW * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    size_t bytes = static_cast<size_t>(request.dstW) * request.dstH * 4;
    entries_[request] = {tex, frame_, bytes};
    bytes_ += bytes;
    return tex;
}

void SdlSpriteCache::EndFrame(int keepFrames, size_t byteBudget) {
    const long long drawn = frame_++;
    const size_t before = bytes_;
    auto drop = [this](decltype(entries_)::iterator it) {
        SDL_DestroyTexture(it->second.texture);
        bytes_ -= it->second.bytes;
        return entries_.erase(it);
    };
    for (auto it = entries_.begin(); it != entries_.end();)
        it = frame_ - it->second.lastUsed > keepFrames ? drop(it) : std::next(it);
    if (bytes_ > byteBudget) {
        // A dialog scaling in makes a new copy of every picture on it each frame: keep the newest
        // ones within the budget, and always those the frame just drawn uses.
        std::vector<decltype(entries_)::iterator> old;
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.lastUsed < drawn) old.push_back(it);
        std::sort(old.begin(), old.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
        for (auto it : old) {
            if (bytes_ <= byteBudget) break;
            drop(it);
        }
    }
    freedSinceTrim_ += before - bytes_;
#ifdef __GLIBC__
    // Freed pictures leave holes in the heap that the system would count as ours for good.
    if (freedSinceTrim_ >= kTrimBytes) {
        malloc_trim(0);
        freedSinceTrim_ = 0;
    }
#endif
}

}  // namespace engine
