// What the SDL renderer puts on the offscreen picture: sprites where the camera sees them, in
// sorting order, textures the right way up, the canvas, texts and the letterbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SdlTestSupport.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Render.h"

using namespace engine;

namespace {

// Draws small scenes into an offscreen picture and samples pixels whose colour follows from
// arithmetic: with AddCamera's view, world (x, y) lands at pixel (240 + 100x, 400 - 100y) of the
// default 480 x 800 picture. A test creates its OffscreenEngine, then the camera and the objects;
// a changed component shows in the picture after the next StepAndDraw. Some tests also look into
// the sprite and text caches, and the last ones call the letterbox, resampler and text cache
// directly, without a scene.
const Rgb kClear{0, 0, 0};
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A camera at the origin that shows 8 world units over 800 pixels: 100 pixels per unit.
void AddCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = 4;
    cam->backgroundColor = {0, 0, 0, 1};
}

// Size is in world units, so 0.5 is 50 pixels under AddCamera's view. Without a sprite the quad
// uses texture 0 and shows as plain colour. The renderer is returned so that a test can change it
// between frames.
SpriteRenderer* AddQuad(Vector3 at, Vector2 size, Color color, int order = 0, SpriteRef sprite = nullptr) {
    GameObject* go = GameObject::Create("Quad");
    go->transform().SetLocalPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = sprite ? sprite : Sprite::FromTexture(0);
    r->size = size;
    r->color = color;
    r->sortingOrder = order;
    return r;
}

// Draws a rectangle straight onto the canvas (480 x 800 units, origin bottom left).
struct CanvasQuad : Renderer {
    Vector2 min, max;
    Color color = Color::white();
    bool screenSpace() const override { return true; }
    void Emit(RenderFrame& frame) override {
        // Corners run anticlockwise from the bottom left, the same order in which the texture
        // corners (0, 0) to (1, 1) are laid over them.
        const Vector2 c[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
        DrawItem& item = frame.AddQuad(c, 0, {0, 0}, {1, 1}, color);
        // The draw item carries its own flag and order, so both are set here on the item that
        // AddQuad returned.
        item.screenSpace = true;
        item.sortingOrder = sortingOrder;
    }
};

// Counts pixels in a half-open rectangle, x1 and y1 excluded. The threshold of 300 is above what
// one full channel gives, so pure red (255) is not counted while white (765) is.
int CountBright(const OffscreenEngine& e, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb p = e.At(x, y);
            if (p.r + p.g + p.b > 300) ++n;
        }
    return n;
}

class OffscreenRenderTest : public ::testing::Test {
protected:
    // Textures live in a registry outside any engine, so they are cleared on both sides of a test
    // to keep its pictures out of the next one. Within a test they outlast a single
    // OffscreenEngine.
    void SetUp() override { Textures::Clear(); }
    void TearDown() override { Textures::Clear(); }
};

TEST_F(OffscreenRenderTest, SpriteAppearsWhereTheCameraSeesIt) {
    OffscreenEngine e;
    AddCamera();
    AddQuad({1, 2, 0}, {0.5f, 0.5f}, Color::red());
    e.StepAndDraw();
    ASSERT_EQ(e.width, 480);
    ASSERT_EQ(e.height, 800);
    // World (1, 2) is 100 px right of the centre and 200 px above it.
    EXPECT_TRUE(e.At(340, 200).Near(kRed));
    // Half a unit is 50 pixels, so the edges lie 25 from the centre: 20 away is still inside and
    // 30 is outside.
    EXPECT_TRUE(e.At(340 + 20, 200 - 20).Near(kRed));
    EXPECT_TRUE(e.At(340 + 30, 200).Near(kClear)) << "quad is only 50 px wide";
    EXPECT_TRUE(e.At(240, 400).Near(kClear));
}

TEST_F(OffscreenRenderTest, CameraPositionMovesTheView) {
    OffscreenEngine e;
    AddCamera();
    // With the camera moved to (1, 2), the quad at the same place must land in the middle of the
    // picture. The camera stays on the negative z side, looking at the quad at z 0.
    Camera::main()->transform()->SetLocalPosition({1, 2, -10});
    AddQuad({1, 2, 0}, {0.5f, 0.5f}, Color::green());
    e.StepAndDraw();
    EXPECT_TRUE(e.At(240, 400).Near(kGreen));
}

TEST_F(OffscreenRenderTest, SortingOrderThenDepthDecideWhatIsOnTop) {
    struct Case {
        int orderA, orderB;
        float zA, zB;
        Rgb top;
    };
    // A is red and made first; B is blue.
    const Case cases[] = {
        {0, 1, 0, 0, kBlue},  // higher order wins
        {1, 0, 0, 0, kRed},   // even when made first
        {0, 0, 0, 0, kBlue},  // same order and depth: the later one
        {0, 0, -1, 0, kRed},  // same order: the nearer (smaller z) one
        {2, 1, 5, -5, kRed},  // order beats depth
    };
    for (const Case& c : cases) {
        OffscreenEngine e;
        AddCamera();
        AddQuad({0, 0, c.zA}, {1, 1}, Color::red(), c.orderA);
        AddQuad({0, 0, c.zB}, {1, 1}, Color(0, 0, 1), c.orderB);
        e.StepAndDraw();
        EXPECT_TRUE(e.At(240, 400).Near(c.top))
            << "orders " << c.orderA << "/" << c.orderB << " z " << c.zA << "/" << c.zB;
    }
}

TEST_F(OffscreenRenderTest, TexturesKeepTheirOrientationFlipAndUpdates) {
    // Row 0 is the top of the picture: red green / blue white. (SDL's software renderer maps a
    // 2 x 2 texture as one texel, so the quarters are 2 x 2 texels each.)
    std::vector<uint32_t> quarters(16);
    // Colours are packed as alpha, red, green, blue from the high byte down, so 0xFFFF0000 is
    // opaque red.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            quarters[y * 4 + x] = y < 2 ? (x < 2 ? 0xFFFF0000 : 0xFF00FF00) : (x < 2 ? 0xFF0000FF : 0xFFFFFFFF);
    TextureId tex = Textures::Create("quadrants", 4, 4, quarters);
    auto sprite = Sprite::FromTexture(tex);
    OffscreenEngine e;
    AddCamera();
    SpriteRenderer* r = AddQuad({0, 0, 0}, {2, 2}, Color::white(), 0, sprite);
    e.StepAndDraw();
    // The quad covers x 140..340 and y 300..500; sample the middle of each quarter.
    EXPECT_TRUE(e.At(190, 350).Near(kRed));
    EXPECT_TRUE(e.At(290, 350).Near(kGreen));
    EXPECT_TRUE(e.At(190, 450).Near(kBlue));
    EXPECT_TRUE(e.At(290, 450).Near(kWhite));

    // The flip swaps left and right, so the top row now reads green, red.
    r->flipX = true;
    e.StepAndDraw();
    EXPECT_TRUE(e.At(190, 350).Near(kGreen));
    EXPECT_TRUE(e.At(290, 350).Near(kRed));

    r->flipX = false;
    r->color = {1, 1, 1, 0.5f};
    e.StepAndDraw();
    EXPECT_TRUE(e.At(190, 350).Near({128, 0, 0}, 3)) << "half transparent over black";

    r->color = Color::white();
    // The texture keeps its id, so the sprite made earlier must show the new pixels without being
    // touched.
    Textures::Update(tex, std::vector<uint32_t>(16, 0xFF0000FF));
    e.StepAndDraw();
    EXPECT_TRUE(e.At(190, 350).Near(kBlue)) << "a changed texture is uploaded again";
}

TEST_F(OffscreenRenderTest, RotationAndScaleComeThroughTheTransform) {
    OffscreenEngine e;
    AddCamera();
    SpriteRenderer* r = AddQuad({0, 0, 0}, {3, 0.2f}, Color::red());
    r->transform()->SetLocalEulerAngles({0, 0, 90});
    e.StepAndDraw();
    // The bar is 300 pixels long and 20 thick. Upright it reaches 150 pixels above the centre,
    // which covers the sample at 120, and nothing of it is left 120 pixels to the side.
    EXPECT_TRUE(e.At(240, 400 - 120).Near(kRed)) << "a long bar turned upright";
    EXPECT_TRUE(e.At(240 + 120, 400).Near(kClear));

    r->transform()->SetLocalEulerAngles({0, 0, 0});
    r->transform()->SetLocalScale({0.5f, 1, 1});
    e.StepAndDraw();
    // Scaled to 150 pixels, the bar ends 75 from the centre: 60 is inside, 90 outside.
    EXPECT_TRUE(e.At(240 + 60, 400).Near(kRed));
    EXPECT_TRUE(e.At(240 + 90, 400).Near(kClear)) << "half of 3 units is 150 px wide";
}

TEST_F(OffscreenRenderTest, CanvasItemsScaleToTheViewportAndDrawOverTheWorld) {
    SdlOptions options;
    options.width = 960;
    options.height = 1600;
    OffscreenEngine e(options);
    AddCamera();
    // The high order is deliberate: the panel keeps the default order and must still come out on
    // top, since canvas items are drawn after the world whatever the numbers say.
    AddQuad({0, 0, 0}, {10, 10}, Color::red(), 1000);  // fills the view
    GameObject* go = GameObject::Create("Panel");
    auto* q = go->AddComponent<CanvasQuad>();
    q->min = {0, 0};
    q->max = {48, 80};
    q->color = Color(0, 0, 1);
    e.StepAndDraw();
    // Twice the canvas size: the 48 x 80 corner panel covers 96 x 160 pixels at the bottom left.
    EXPECT_TRUE(e.At(10, 1600 - 10).Near(kBlue));
    // Samples sit close to the panel's edges at 96 and 160: (90, 150) from the corner is inside,
    // while 100 across or 170 up shows the red quad. Rows count from the top, hence the 1600
    // minus.
    EXPECT_TRUE(e.At(90, 1600 - 150).Near(kBlue));
    EXPECT_TRUE(e.At(100, 1600 - 10).Near(kRed));
    EXPECT_TRUE(e.At(10, 1600 - 170).Near(kRed));
}

TEST_F(OffscreenRenderTest, AWiderScreenIsFilledToItsEdges) {
    SdlOptions options;
    options.width = 600;
    options.height = 800;
    OffscreenEngine e(options);
    AddCamera();
    Camera::main()->backgroundColor = {0, 1, 0, 1};
    e.StepAndDraw();
    EXPECT_EQ(e.platform->ScreenSize(), Vector2(600, 800));
    EXPECT_EQ(CanvasSize(), Vector2(600, 800));
    for (int x : {0, 30, 300, 570, 599}) EXPECT_TRUE(e.At(x, 400).Near(kGreen)) << "no bar at " << x;
}

TEST_F(OffscreenRenderTest, TextIsDrawnAtItsAnchor) {
    OffscreenEngine e;
    AddCamera();
    GameObject* go = GameObject::Create("Label");
    auto* t = go->AddComponent<TextMesh>();
    t->text = "Hello";
    t->fontSize = 40;
    t->characterSize = 0.01f;  // 0.4 world units = 40 px
    t->anchor = TextAnchor::UpperLeft;
    e.StepAndDraw();
    // Anchored at its upper left corner in the centre of the picture: ink only right of and below it.
    EXPECT_GT(CountBright(e, 240, 400, 480, 460), 100);
    // Both empty regions stop two pixels short of the anchor, which leaves room for soft glyph
    // edges.
    EXPECT_EQ(CountBright(e, 0, 0, 238, 800), 0);
    EXPECT_EQ(CountBright(e, 0, 0, 480, 398), 0);

    t->color = Color::red();
    e.StepAndDraw();
    EXPECT_EQ(CountBright(e, 0, 0, 480, 800), 0) << "tinted red the glyphs are no longer white";
    int red = 0;
    // Red glyphs never pass CountBright's threshold, so they are counted here by channel: strong
    // red with little green.
    for (int y = 400; y < 460; ++y)
        for (int x = 240; x < 400; ++x) red += e.At(x, y).r > 200 && e.At(x, y).g < 50;
    EXPECT_GT(red, 100);
}

TEST_F(OffscreenRenderTest, MissingFontIsReportedOnceAndTextSkipped) {
    // Capturing starts before the engine is created, so a report made while it starts up is
    // counted too.
    LogCapture log;
    SdlOptions options;
    options.fonts.regular = "/nonexistent/NoSuchFont.ttf";
    OffscreenEngine e(options);
    AddCamera();
    auto* t = GameObject::Create("Label")->AddComponent<TextMesh>();
    t->text = "Hello";
    AddQuad({0, -2, 0}, {1, 1}, Color::red());
    e.StepAndDraw();
    // The second frame is what shows that the report is not repeated.
    e.StepAndDraw();
    int lines = 0;
    for (const auto& l : log.lines()) lines += l.find("/nonexistent/NoSuchFont.ttf") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The red quad stays below the brightness threshold, so a count of zero means that no white
    // glyph was drawn.
    EXPECT_EQ(CountBright(e, 0, 0, 480, 800), 0);
    EXPECT_TRUE(e.At(240, 600).Near(kRed)) << "the rest of the frame is still drawn";
}

TEST_F(OffscreenRenderTest, APreparedFrameIsDrawnFromWhatWasMadeAndLooksTheSame) {
    // A sprite drawn smaller than its texture (a resampled copy), one grown, and a text.
    std::vector<uint32_t> pixels(64 * 64);
    // A busy, fully opaque pattern in which a difference in resampling would show up in the final
    // comparison of pixels.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000 | static_cast<uint32_t>(i * 2654435761u >> 8);
    SpriteRef sprite = Sprite::FromTexture(Textures::Create("noise", 64, 64, pixels));
    // Builds the same scene in a new engine on each call and reports how many sprite copies exist
    // before and after the first draw. The sprite is shared between the calls; the caches belong
    // to each engine's own renderer.
    auto picture = [&](bool prepare, size_t& copiesBefore, size_t& copiesAfter) {
        OffscreenEngine e;
        AddCamera();
        AddQuad({-1, 1, 0}, {0.37f, 0.41f}, Color::white(), 0, sprite);
        AddQuad({1, -1, 0}, {1.9f, 1.3f}, Color::white(), 1, sprite);
        GameObject::Create("Label")->AddComponent<TextMesh>()->text = "Score: 0";
        if (prepare) {
            RenderFrame upcoming;
            // Builds the draw list without presenting it, so Prepare can fill the caches before
            // anything is on the picture.
            e.engine->BuildFrame(upcoming);
            e.platform->Prepare(upcoming);
            EXPECT_EQ(e.platform->renderer().texts().size(), 1u) << "the text made before the first frame";
        }
        copiesBefore = e.platform->renderer().sprites()->size();
        e.StepAndDraw();
        copiesAfter = e.platform->renderer().sprites()->size();
        return e.pixels;
    };
    size_t plainBefore = 0, plainAfter = 0, preparedBefore = 0, preparedAfter = 0;
    std::vector<uint32_t> plain = picture(false, plainBefore, plainAfter);
    std::vector<uint32_t> prepared = picture(true, preparedBefore, preparedAfter);
    // One sprite gives two copies because it is drawn at two sizes, about 37 x 41 and 190 x 130
    // pixels.
    EXPECT_EQ(plainAfter, 2u);
    EXPECT_EQ(preparedBefore, 2u) << "both copies made before the first frame";
    EXPECT_EQ(preparedAfter, 2u) << "the first frame made none";
    EXPECT_TRUE(prepared == plain) << "preparing changes no pixel";
}

TEST_F(OffscreenRenderTest, TextCacheForgetsStringsNoLongerDrawn) {
    OffscreenEngine e;
    AddCamera();
    auto* t = GameObject::Create("Counter")->AddComponent<TextMesh>();
    // Every frame shows a new string, so a cache that kept them all would end with 300 entries;
    // the limit below proves that old ones are dropped.
    for (int i = 0; i < 300; ++i) {
        t->text = std::to_string(i);
        e.engine->Step();
        e.platform->Present(e.engine->lastFrame());
    }
    EXPECT_LE(e.platform->renderer().texts().size(), 125u);
}

TEST_F(OffscreenRenderTest, PicturesDrawnUnchangedFrameAfterFrameStayCached) {
    // A sprite copy and a string that stay the same while something beside them changes every
    // frame, for longer than either cache keeps a picture nobody draws.
    OffscreenEngine e;
    AddCamera();
    const TextureId tex = Textures::Create("red", 10, 10, std::vector<uint32_t>(100, 0xffff0000));
    AddQuad({-1.5f, 2, 0}, {1.3f, 1.3f}, Color::white(), 0, Sprite::FromTexture(tex));  // grown: a copy
    auto* steady = GameObject::Create("Steady")->AddComponent<TextMesh>();
    steady->text = "Hold";
    steady->fontSize = 40;
    steady->characterSize = 0.01f;
    steady->anchor = TextAnchor::UpperLeft;
    auto* counter = GameObject::Create("Counter")->AddComponent<TextMesh>();
    counter->transform()->SetLocalPosition({0, -2, 0});
    for (int i = 0; i < 200; ++i) {
        // Only the counter changes, so the sprite and the steady string are the ones at risk of
        // being taken for unused.
        counter->text = std::to_string(i);
        e.StepAndDraw();
    }
    e.platform->renderer().ForgetLastFrame();  // all of it drawn again, not just the counter
    e.StepAndDraw();
    // The quad is centred at pixel (90, 200) and is 130 wide, so it covers x 25 to 155.
    EXPECT_TRUE(e.At(100, 200).Near(kRed)) << "the sprite's copy";
    EXPECT_GT(CountBright(e, 240, 400, 480, 460), 100) << "the string";
}

TEST_F(OffscreenRenderTest, AnOpaqueSpriteCopyStillBlendsWhenItFades) {
    // A copy with no see-through pixel is copied as it is at full strength; faded, it must blend
    // with what lies below again.
    OffscreenEngine e;
    AddCamera();
    AddQuad({0, 0, 1}, {4, 4}, Color::green(), -1);
    const TextureId tex = Textures::Create("red", 10, 10, std::vector<uint32_t>(100, 0xffff0000));
    SpriteRenderer* red = AddQuad({0, 0, 0}, {1.3f, 1.3f}, Color::white(), 0, Sprite::FromTexture(tex));
    // Going back to full strength after the fade checks both changes: blending must switch on for
    // the half-transparent frame and leave no trace afterwards.
    const Color fades[] = {Color::white(), {1, 1, 1, 0.5f}, Color::white()};
    for (const Color& c : fades) {
        red->color = c;
        e.StepAndDraw();
        const Rgb at = e.At(240, 400);
        SCOPED_TRACE(c.a);
        if (c.a < 1) {
            // Half red over green gives about 128 in both channels; a plain copy without blending
            // would leave green at 0.
            EXPECT_NEAR(at.r, 128, 3);
            EXPECT_NEAR(at.g, 128, 3);
        } else {
            EXPECT_TRUE(at.Near(kRed));
        }
    }
}

TEST_F(OffscreenRenderTest, APictureWhollyOutOfViewIsNeitherPaintedNorCopiedUntilItComesIntoView) {
    // Two pictures painted when first needed, grown so that each is drawn from a resampled copy:
    // one a pixel inside the top edge, one wholly above it. Brought into view, the second draws
    // the same pixels as a picture painted at once.
    OffscreenEngine e;
    AddCamera();
    auto red = [](int first, int end, uint32_t* rows) { std::fill(rows, rows + (end - first) * 10, 0xffff0000u); };
    const TextureId edge = Textures::CreatePainted("edge", 10, 10, red, false);
    const TextureId above = Textures::CreatePainted("above", 10, 10, red, false);
    const TextureId now = Textures::Create("now", 10, 10, std::vector<uint32_t>(100, 0xffff0000));
    // The view's top is at y = 4; a 1.3-unit quad at y = 4.64 keeps one pixel row in view.
    AddQuad({-1, 4.64f, 0}, {1.3f, 1.3f}, Color::white(), 0, Sprite::FromTexture(edge));
    SpriteRenderer* late = AddQuad({1, 6, 0}, {1.3f, 1.3f}, Color::white(), 0, Sprite::FromTexture(above));
    e.StepAndDraw();
    EXPECT_TRUE(Textures::Painted(edge));
    EXPECT_TRUE(e.At(140, 0).Near(kRed)) << "the row in view";
    EXPECT_FALSE(Textures::Painted(above));
    EXPECT_EQ(e.platform->renderer().sprites()->size(), 1u) << "a copy of the picture in view alone";

    late->transform()->SetLocalPosition({1, 2, 0});
    e.StepAndDraw();
    EXPECT_TRUE(Textures::Painted(above));
    const std::vector<uint32_t> lazily = e.pixels;
    late->sprite = Sprite::FromTexture(now);
    e.StepAndDraw();
    EXPECT_EQ(lazily, e.pixels);
    EXPECT_TRUE(e.At(340, 200).Near(kRed));
}

TEST_F(OffscreenRenderTest, FilledImageShowsItsFillAmount) {
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        int x, y;    // a pixel inside the filled part
        int ex, ey;  // a pixel outside it
    };
    // The image covers the whole 480 x 800 canvas; pixels counted from the top left.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::Left, 0.25f, 110, 400, 130, 400},
        {Image::FillMethod::Horizontal, Image::Right, 0.25f, 370, 400, 350, 400},
        {Image::FillMethod::Vertical, Image::Bottom, 0.5f, 240, 410, 240, 390},
        {Image::FillMethod::Vertical, Image::Top, 0.1f, 240, 70, 240, 90},
    };
    for (const Case& c : cases) {
        OffscreenEngine e;
        AddCamera();
        Canvas* canvas = Canvas::Create("Canvas");
        RectTransform* rt = RectTransform::Create("Bar", canvas->transform());
        // Stretching to the canvas makes the fill edge easy to work out: a quarter of 480 is x 120
        // from the left or 360 from the right, half of 800 is y 400, and a tenth from the top is y
        // 80. Each pair of samples lies 10 pixels either side of that edge.
        rt->Stretch();
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->color = Color::red();
        img->type = Image::Type::Filled;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        e.StepAndDraw();
        EXPECT_TRUE(e.At(c.x, c.y).Near(kRed)) << "fill " << c.amount << " at " << c.x << "," << c.y;
        EXPECT_TRUE(e.At(c.ex, c.ey).Near(kClear)) << "fill " << c.amount << " at " << c.ex << "," << c.ey;
    }
}

TEST(LetterboxFit, CentresTheLargestRectangleOfTheGameShape) {
    struct Case {
        int w, h;
        Letterbox expected;
    };
    const Case cases[] = {
        {480, 800, {0, 0, 480, 800}},    {960, 1600, {0, 0, 960, 1600}},
        {1000, 800, {260, 0, 480, 800}},  // wide window: bars left and right
        {480, 1000, {0, 100, 480, 800}},  // tall window: bars above and below
        {0, 800, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Letterbox b = Letterbox::Fit(c.w, c.h, 480, 800);
        EXPECT_EQ(b.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(b.h, c.expected.h) << c.w << "x" << c.h;
    }
}

TEST(LetterboxForScreen, FillsEveryScreenAPhoneHasAndBarsOnlyBeyond) {
    struct Case {
        int w, h;
        Letterbox expected;
    };
    const Case cases[] = {
        {480, 800, {0, 0, 480, 800}},
        {1170, 2532, {0, 0, 1170, 2532}},
        {1000, 800, {0, 0, 1000, 800}},
        {844, 390, {0, 0, 844, 390}},
        {300, 1000, {0, 125, 300, 750}},   // taller than any phone: bars above and
                                           // below
        {3000, 500, {900, 0, 1200, 500}},  // wider than any: bars at the sides
    };
    for (const Case& c : cases) {
        Letterbox b = Letterbox::ForScreen(c.w, c.h);
        EXPECT_EQ(b.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(b.h, c.expected.h) << c.w << "x" << c.h;
    }
}

}  // namespace

namespace {

TEST(SpriteResample, ShrinksByAreaWithoutDarkFringesAndFlips) {
    engine::TextureData t;
    t.width = 4;
    t.height = 1;
    // Opaque red, transparent black, opaque blue, opaque blue.
    t.pixels = {0xFFFF0000, 0x00000000, 0xFF0000FF, 0xFF0000FF};
    engine::SdlSpriteCache::Request r;
    r.srcW = 4;
    r.srcH = 1;
    r.dstW = 2;
    r.dstH = 1;
    auto out = engine::SdlSpriteCache::Resample(t, r);
    ASSERT_EQ(out.size(), 2u);
    // The first result pixel covers one opaque and one clear texel, so its alpha is 255 / 2, about
    // 128. Colour is weighted by alpha, which is why the red stays at 255.
    EXPECT_NEAR(int(out[0] >> 24), 128, 1) << "half covered";
    EXPECT_EQ(out[0] & 0xFFFFFF, 0xFF0000u) << "the transparent texel does not darken the red";
    EXPECT_EQ(out[1], 0xFF0000FFu);

    r.flipX = true;
    out = engine::SdlSpriteCache::Resample(t, r);
    // Flipped, the first pixel is taken from the right half of the strip, which is blue.
    EXPECT_EQ(out[0], 0xFF0000FFu);

    // Growing a two-texel strip: the ends keep their colours, the middle blends.
    t.pixels = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    // Resets the flip and the old sizes. The texture is still four texels wide; the request reads
    // just the first two, black and white.
    r = {};
    r.srcW = 2;
    r.srcH = 1;
    r.dstW = 8;
    r.dstH = 1;
    out = engine::SdlSpriteCache::Resample(t, r);
    EXPECT_EQ(out[0], 0xFF000000u);
    EXPECT_EQ(out[7], 0xFFFFFFFFu);
    // Pixel 4 has its centre at 4.5 * 0.25 - 0.5 = 0.625 in texels, so it is 62.5 % white, about
    // 159.
    uint32_t mid = out[4] & 255;
    EXPECT_GT(mid, 64u);
    EXPECT_LT(mid, 255u);
}

// The plain definition of a sprite copy's pixel, one tap after the other: the resampler's fast
// forms must give the same bits, or a picture would change with the machine's instruction set.
std::vector<uint32_t> PlainResample(const engine::TextureData& data, const engine::SdlSpriteCache::Request& r) {
    struct Tap {
        int index;
        float weight;
    };
    // Lists, for each result position along one axis, the source texels it reads and their
    // weights, which add up to one. A flip mirrors the position, not the list. Equal sizes take
    // the first branch with ratio 1 and give one texel of weight 1.
    auto axis = [](int start, int n, int m, bool flip) {
        std::vector<std::vector<Tap>> out(m);
        const float ratio = float(n) / float(m);
        for (int d = 0; d < m; ++d) {
            int from = flip ? m - 1 - d : d;
            if (m <= n) {
                // Shrinking averages by overlap: the result pixel spans lo to hi in texels, and
                // each texel counts by the part inside. From 3 texels to 2 the ratio is 1.5, so
                // pixel 0 takes texel 0 with 1 / 1.5 and texel 1 with 0.5 / 1.5.
                float lo = from * ratio, hi = (from + 1) * ratio;
                for (int i = static_cast<int>(lo); i < n && i < hi; ++i) {
                    float w = std::min(hi, float(i + 1)) - std::max(lo, float(i));
                    if (w > 0) out[d].push_back({start + i, w / ratio});
                }
            } else {
                float c = (from + 0.5f) * ratio - 0.5f;
                // The centre can be negative near the start, so this must round down, not towards
                // zero. From 2 texels to 8, pixel 0 has c = -0.375, giving i0 = -1 and t = 0.625;
                // both taps clamp to texel 0 and its weights still add up to 1.
                int i0 = static_cast<int>(std::floor(c));
                float t = c - i0;
                out[d].push_back({start + std::clamp(i0, 0, n - 1), 1 - t});
                out[d].push_back({start + std::clamp(i0 + 1, 0, n - 1), t});
            }
        }
        return out;
    };
    auto xs = axis(r.srcX, r.srcW, r.dstW, r.flipX), ys = axis(r.srcY, r.srcH, r.dstH, r.flipY);
    std::vector<uint32_t> out(static_cast<size_t>(r.dstW) * r.dstH);
    for (int y = 0; y < r.dstH; ++y)
        for (int x = 0; x < r.dstW; ++x) {
            float a = 0, cr = 0, cg = 0, cb = 0;
            for (const Tap& ty : ys[y])
                for (const Tap& tx : xs[x]) {
                    uint32_t p = data.pixels[static_cast<size_t>(ty.index) * data.width + tx.index];
                    // Colour is summed already multiplied by alpha, so a clear texel adds nothing
                    // to it. The results are compared bit for bit, so regrouping these float
                    // operations can change the last bit and fail the test.
                    float w = ty.weight * tx.weight, pa = float(p >> 24) * w;
                    a += pa;
                    cr += float(p >> 16 & 255) * pa;
                    cg += float(p >> 8 & 255) * pa;
                    cb += float(p & 255) * pa;
                }
            // A pixel whose alpha would round to zero keeps the 0 it was created with, which also
            // keeps the division by a away from zero.
            if (a > 0.5f) {
                // Dividing by the summed alpha undoes the multiplication above; adding 0.5 before
                // the cast rounds to the nearest value.
                auto ch = [a](float v) { return static_cast<uint32_t>(std::clamp(v / a + 0.5f, 0.0f, 255.0f)); };
                out[static_cast<size_t>(y) * r.dstW + x] = static_cast<uint32_t>(std::clamp(a + 0.5f, 0.0f, 255.0f))
                                                               << 24 |
                                                           ch(cr) << 16 | ch(cg) << 8 | ch(cb);
            }
        }
    return out;
}

// A picture with every kind of texel from a seed: opaque, half and fully transparent (one texel
// in `clearEvery`, one in `halfEvery`), saturated channels.
engine::TextureData NoisyPicture(int width, int height, uint32_t seed, int clearEvery, int halfEvery) {
    engine::TextureData t;
    t.width = width;
    t.height = height;
    for (int i = 0; i < t.width * t.height; ++i) {
        seed = seed * 1664525u + 1013904223u;
        uint32_t alpha = i % clearEvery == 0 ? 0 : i % halfEvery == 0 ? seed >> 24 : 255;
        t.pixels.push_back(alpha << 24 | (seed >> 8 & 0xFFFFFF));
    }
    return t;
}

TEST(SpriteResample, GivesThePlainDefinitionsBits) {
    const engine::TextureData t = NoisyPicture(37, 29, 12345, 6, 4);
    struct Case {
        const char* what;
        int srcX, srcY, srcW, srcH, dstW, dstH;
        bool flipX, flipY;
    };
    const Case cases[] = {
        {"grown both ways", 0, 0, 37, 29, 83, 61, false, false},
        {"shrunk both ways", 0, 0, 37, 29, 9, 7, false, false},
        {"shrunk across, grown down", 0, 0, 37, 29, 13, 64, false, false},
        {"part of the picture, flipped", 5, 3, 20, 17, 31, 11, true, true},
        {"a width with no group of four", 2, 2, 30, 20, 3, 5, true, false},
        {"the same size, flipped", 0, 0, 37, 29, 37, 29, false, true},
        {"one pixel", 10, 10, 8, 8, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        engine::SdlSpriteCache::Request r;
        r.srcX = c.srcX, r.srcY = c.srcY, r.srcW = c.srcW, r.srcH = c.srcH;
        r.dstW = c.dstW, r.dstH = c.dstH;
        r.flipX = c.flipX, r.flipY = c.flipY;
        EXPECT_EQ(engine::SdlSpriteCache::Resample(t, r), PlainResample(t, r)) << c.what;
    }
}

TEST(SpriteResample, AWindowSizedCopyMadeBySeveralThreadsHasThePlainDefinitionsBits) {
    // A map region grown to the window, and a picture shrunk to it: large enough to be shared out
    // among threads, in row counts that do not divide evenly.
    const engine::TextureData t = NoisyPicture(240, 410, 777, 7, 5);
    engine::SdlSpriteCache::Request grown, shrunk;
    grown.srcW = shrunk.srcW = 240, grown.srcH = shrunk.srcH = 410;
    grown.dstW = 528, grown.dstH = 823;
    shrunk.srcX = 3, shrunk.srcW = 237, shrunk.dstW = 471, shrunk.dstH = 409, shrunk.flipY = true;
    for (const auto& r : {grown, shrunk}) {
        ASSERT_GE(static_cast<long long>(r.dstW) * r.dstH, engine::SdlSpriteCache::kParallelPixels);
        const std::vector<uint32_t> plain = PlainResample(t, r);
        for (int threads : {1, 2, 3, 4}) {
            std::vector<uint32_t> out(static_cast<size_t>(r.dstW) * r.dstH);
            engine::SdlSpriteCache::Resample(t, r, out.data(), r.dstW, threads);
            EXPECT_EQ(out, plain) << r.dstW << "x" << r.dstH << " by " << threads << " threads";
        }
    }
}

TEST(SdlTexts, FontFilesLoadAndAMissingOrBrokenOneIsOneLogLine) {
    // The software renderer draws into this surface, so the test needs no window.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    // The build folder's cache file exists and can be read but holds plain text, which separates a
    // bad font from a missing one.
    const std::string notAFont = std::string(BR_BINARY_DIR) + "/CMakeCache.txt";
    struct Case {
        const char* what;
        std::string path;
        bool draws;
        const char* logged;
    };
    const Case cases[] = {
        {"the DejaVu font", engine::FontFiles{}.regular, true, nullptr},
        {"a folder", "/tmp", false, "missing or unreadable"},
        {"not a font", notAFont, false, "not a usable font"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        {
            // The cache lives in its own block, so it is gone before the log is examined and
            // before the renderer its textures belong to is destroyed.
            engine::SdlTextCache texts(renderer, {c.path, c.path});
            // Asking at two sizes gives a failing file two chances to be reported, and still one
            // log line is expected.
            for (int size : {12, 30}) {
                engine::SdlTextCache::Rendered r =
                    texts.Get("Score: 0", float(size), false, 0, engine::SdlTextCache::Align::Center);
                EXPECT_EQ(r.texture != nullptr, c.draws) << c.what;
                if (c.draws) {
                    EXPECT_GT(r.width, size) << c.what;
                }
            }
        }
        if (c.logged) {
            EXPECT_EQ(log.lines().size(), 1u) << c.what;
            EXPECT_TRUE(log.contains(c.logged)) << c.what;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.what;
        }
    }
    // The renderer goes first because it draws into the surface.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
