#include "engine/platform/sdl/SdlSpriteCache.h"

#include <malloc.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "engine/Render.h"

namespace engine {
namespace {

// For each of m destination pixels, the source pixels of [start, start + n) it takes and how
// much, in flat arrays: tap k of pixel d at k * m + d. Every pixel has the same number of taps,
// padded with taps of weight 0: they add exactly nothing (every sum here starts at +0 and only
// grows), and with a fixed count four neighbouring pixels can be summed side by side.
struct AxisTaps {
    int count = 0, m = 0;
    std::vector<int> index;
    std::vector<float> weight;
    int Index(int d, int k) const { return index[static_cast<size_t>(k) * m + d]; }
    float Weight(int d, int k) const { return weight[static_cast<size_t>(k) * m + d]; }
};

AxisTaps AxisWeights(int start, int n, int m, bool flip) {
    std::vector<std::vector<std::pair<int, float>>> taps(m);
    const float ratio = float(n) / float(m);
    for (int d = 0; d < m; ++d) {
        int from = flip ? m - 1 - d : d;
        auto& t = taps[d];
        if (m <= n) {
            float lo = from * ratio, hi = (from + 1) * ratio;
            for (int i = static_cast<int>(lo); i < n && i < hi; ++i) {
                float w = std::min(hi, float(i + 1)) - std::max(lo, float(i));
                if (w > 0) t.push_back({start + i, w / ratio});
            }
        } else {
            float c = (from + 0.5f) * ratio - 0.5f;
            int i0 = static_cast<int>(std::floor(c));
            float w = c - i0;
            t.push_back({start + std::clamp(i0, 0, n - 1), 1 - w});
            t.push_back({start + std::clamp(i0 + 1, 0, n - 1), w});
        }
    }
    AxisTaps out;
    out.m = m;
    for (const auto& t : taps) out.count = std::max(out.count, static_cast<int>(t.size()));
    out.index.assign(static_cast<size_t>(m) * out.count, start);
    out.weight.assign(static_cast<size_t>(m) * out.count, 0.0f);
    for (int d = 0; d < m; ++d)
        for (size_t k = 0; k < taps[d].size(); ++k) {
            out.index[k * m + d] = taps[d][k].first;
            out.weight[k * m + d] = taps[d][k].second;
        }
    return out;
}

// One destination pixel: the alpha-weighted sum of its taps, y taps outside, x taps inside, so
// that the edges of a shape keep their colour instead of darkening towards transparent black.
uint32_t BlendOne(const TextureData& data, const AxisTaps& ys, int y, const AxisTaps& xs, int x) {
    float a = 0, cr = 0, cg = 0, cb = 0;
    for (int j = 0; j < ys.count; ++j) {
        const uint32_t* row = data.pixels.data() + static_cast<size_t>(ys.Index(y, j)) * data.width;
        for (int i = 0; i < xs.count; ++i) {
            uint32_t p = row[xs.Index(x, i)];
            float w = ys.Weight(y, j) * xs.Weight(x, i), pa = float(p >> 24) * w;
            a += pa;
            cr += float(p >> 16 & 255) * pa;
            cg += float(p >> 8 & 255) * pa;
            cb += float(p & 255) * pa;
        }
    }
    if (!(a > 0.5f)) return 0;
    auto ch = [a](float v) { return static_cast<uint32_t>(std::clamp(v / a + 0.5f, 0.0f, 255.0f)); };
    return static_cast<uint32_t>(std::clamp(a + 0.5f, 0.0f, 255.0f)) << 24 | ch(cr) << 16 | ch(cg) << 8 | ch(cb);
}

#ifdef __SSE2__
// BlendOne for the four pixels x to x + 3, one per lane: each lane does BlendOne's operations in
// BlendOne's order, so the bits are the same.
void BlendFour(const TextureData& data, const AxisTaps& ys, int y, const AxisTaps& xs, int x, uint32_t* out) {
    const __m128i bytes = _mm_set1_epi32(255);
    __m128 a = _mm_setzero_ps(), cr = a, cg = a, cb = a;
    for (int j = 0; j < ys.count; ++j) {
        const uint32_t* row = data.pixels.data() + static_cast<size_t>(ys.Index(y, j)) * data.width;
        const __m128 wy = _mm_set1_ps(ys.Weight(y, j));
        for (int k = 0; k < xs.count; ++k) {
            const int* at = &xs.index[static_cast<size_t>(k) * xs.m + x];
            __m128i p = _mm_set_epi32(static_cast<int>(row[at[3]]), static_cast<int>(row[at[2]]),
                                      static_cast<int>(row[at[1]]), static_cast<int>(row[at[0]]));
            __m128 wx = _mm_loadu_ps(&xs.weight[static_cast<size_t>(k) * xs.m + x]);
            __m128 pa = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(p, 24)), _mm_mul_ps(wy, wx));
            a = _mm_add_ps(a, pa);
            cr = _mm_add_ps(cr, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 16), bytes)), pa));
            cg = _mm_add_ps(cg, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8), bytes)), pa));
            cb = _mm_add_ps(cb, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(p, bytes)), pa));
        }
    }
    // clamp(v, 0, 255) as max then min, cut to a whole number; lanes with no alpha come out 0.
    const __m128 half = _mm_set1_ps(0.5f), zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
    auto channel = [&](__m128 v) {
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_div_ps(v, a), half), zero), top));
    };
    __m128i alpha = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(a, half), zero), top));
    __m128i pixel = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(alpha, 24), _mm_slli_epi32(channel(cr), 16)),
                                 _mm_or_si128(_mm_slli_epi32(channel(cg), 8), channel(cb)));
    pixel = _mm_and_si128(pixel, _mm_castps_si128(_mm_cmpgt_ps(a, half)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixel);
}
#endif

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

void SdlSpriteCache::Resample(const TextureData& data, const Request& r, uint32_t* out, int pitch, int threads) {
    const AxisTaps xs = AxisWeights(r.srcX, r.srcW, r.dstW, r.flipX);
    const AxisTaps ys = AxisWeights(r.srcY, r.srcH, r.dstH, r.flipY);
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
            int x = 0;
#ifdef __SSE2__
            for (; x + 4 <= r.dstW; x += 4) BlendFour(data, ys, y, xs, x, row + x);
#endif
            for (; x < r.dstW; ++x) row[x] = BlendOne(data, ys, y, xs, x);
        }
    };
    // A window-sized copy (a backdrop, a map region) takes milliseconds alone, and it is made in
    // the frame that first shows it.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    threads = 1;
#else
    if (threads <= 0) threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
#endif
    if (static_cast<long long>(r.dstW) * r.dstH < kParallelPixels) threads = 1;
    threads = std::clamp(threads, 1, std::max(1, r.dstH));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        const int from = r.dstH * t / threads, to = r.dstH * (t + 1) / threads;
        try {
            helpers.emplace_back(rows, from, to);
        } catch (const std::system_error&) {
            rows(from, to);  // no thread to be had: these rows here
        }
    }
    rows(0, r.dstH / threads);
    for (std::thread& h : helpers) h.join();
}

std::vector<uint32_t> SdlSpriteCache::Resample(const TextureData& data, const Request& r) {
    std::vector<uint32_t> out(static_cast<size_t>(r.dstW) * r.dstH);
    Resample(data, r, out.data(), r.dstW);
    return out;
}

SDL_Texture* SdlSpriteCache::Get(const Request& request, const TextureData& data, bool* opaque) {
    if (opaque) *opaque = false;
    if (auto it = entries_.find(request); it != entries_.end()) {
        it->second.lastUsed = frame_;
        if (opaque) *opaque = it->second.opaque;
        return it->second.texture;
    }
    if (request.srcX < 0 || request.srcY < 0 || request.srcW <= 0 || request.srcH <= 0 ||
        request.srcX + request.srcW > data.width || request.srcY + request.srcH > data.height)
        return nullptr;
    // Resampled straight into the texture's own pixels: a window-sized copy is megabytes, and a
    // second buffer would cost as much again in fresh pages and copying.
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, request.dstW, request.dstH);
    if (!tex) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    Resample(data, request, static_cast<uint32_t*>(pixels), pitch / 4);
    // A picture with no see-through pixel (a backdrop) can be copied without blending.
    bool solid = true;
    for (int y = 0; y < request.dstH && solid; ++y) {
        const uint32_t* row = static_cast<const uint32_t*>(pixels) + static_cast<size_t>(y) * (pitch / 4);
        uint32_t all = 0xff000000;
        for (int x = 0; x < request.dstW; ++x) all &= row[x];
        solid = (all >> 24) == 0xff;
    }
    SDL_UnlockTexture(tex);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    size_t bytes = static_cast<size_t>(request.dstW) * request.dstH * 4;
    entries_[request] = {tex, frame_, bytes, solid};
    if (opaque) *opaque = solid;
    bytes_ += bytes;
    return tex;
}

void SdlSpriteCache::EndFrame(int keepFrames, size_t byteBudget) {
    // The frame just drawn is always kept: its copies are named in the renderer's signatures.
    keepFrames = std::max(keepFrames, 1);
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
