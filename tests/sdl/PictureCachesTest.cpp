// The renderer's caches of sprite copies and texts as the frame diff relies on them: a picture
// handed out since the last EndFrame survives the next one, so a texture named in the last drawn
// frame's signatures is still that picture when the next frame is compared with it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/Render.h"
#include "engine/platform/sdl/SdlSpriteCache.h"
#include "engine/platform/sdl/SdlTextCache.h"

namespace {

using engine::SdlSpriteCache;
using engine::SdlTextCache;

using PictureCachesTest = SoftwareSurfaceTest;

// A frame draws picture A, the next draws picture B alone and ends with the given limits.
struct Case {
    const char* name;
    int keepFrames;
    size_t byteBudget;
    size_t kept;  // A and B, or B alone: B is always kept
};

TEST_F(PictureCachesTest, SpriteCopiesOfTheFrameJustDrawnOutliveItsEnd) {
    engine::TextureData picture;
    picture.width = picture.height = 16;
    picture.pixels.assign(16 * 16, 0xff3366cc);
    auto copy = [](int size) {
        SdlSpriteCache::Request r;
        r.texture = 1;
        r.srcW = r.srcH = 16;
        r.dstW = r.dstH = size;
        return r;
    };
    const SdlSpriteCache::Request a = copy(20), b = copy(24);
    const Case cases[] = {
        {"as the renderer keeps them", 150, SdlSpriteCache::kByteBudget, 2},
        {"no frame kept beyond the last", 1, SdlSpriteCache::kByteBudget, 1},
        {"no frame kept at all", 0, SdlSpriteCache::kByteBudget, 1},
        {"a count below nothing", -5, SdlSpriteCache::kByteBudget, 1},
        {"no bytes to spare", 150, 0, 1},
        {"neither frames nor bytes", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlSpriteCache cache(renderer_);
        ASSERT_NE(cache.Get(a, picture), nullptr);
        cache.EndFrame();
        SDL_Texture* drawn = cache.Get(b, picture);
        ASSERT_NE(drawn, nullptr);
        cache.EndFrame(c.keepFrames, c.byteBudget);
        EXPECT_EQ(cache.size(), c.kept);
        EXPECT_EQ(cache.Get(b, picture), drawn) << "the last frame's copy, not a new one";
    }
}

TEST_F(PictureCachesTest, TextsOfTheFrameJustDrawnOutliveItsEnd) {
    const Case cases[] = {
        {"as the renderer keeps them", 120, 0, 2},
        {"no frame kept beyond the last", 1, 0, 1},
        {"no frame kept at all", 0, 0, 1},
        {"a count below nothing", -5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlTextCache cache(renderer_, engine::FontFiles{});
        ASSERT_NE(cache.Get("Earlier", 20, false, 0, SdlTextCache::Align::Left).texture, nullptr)
            << "the DejaVu fonts are missing";
        cache.EndFrame();
        SDL_Texture* drawn = cache.Get("Hold", 20, false, 0, SdlTextCache::Align::Left).texture;
        ASSERT_NE(drawn, nullptr);
        cache.EndFrame(c.keepFrames);
        EXPECT_EQ(cache.size(), c.kept);
        EXPECT_EQ(cache.Get("Hold", 20, false, 0, SdlTextCache::Align::Left).texture, drawn)
            << "the last frame's text, not a new one";
    }
}

}  // namespace
