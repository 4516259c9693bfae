// What the engine hands the platform to draw each frame: textured triangles and texts,
// in world units (seen through the camera) or in canvas units (CanvasSize(), origin bottom left).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

using TextureId = int;  // 0 = plain white

// The logical size of the interface canvas, in canvas units (origin bottom left, y up). The game
// sets it (content/) before it opens a window; everything that lays out, draws or maps pointers
// in canvas units reads it here, so the window and the interface cannot disagree.
Vector2 CanvasSize();
// Sets the size the interface is laid out for (the design size) and makes it the canvas.
void SetCanvasSize(Vector2 size);
// The size the interface is laid out for: the canvas at the screen shape the game was drawn for.
Vector2 DesignCanvasSize();
// The canvas for a screen of that many pixels: the design size grown in one direction to the
// screen's shape (taller on a tall phone, wider on a wide window), never smaller than the design,
// so what fits the design fits every screen. Shapes beyond kMinAspect..kMaxAspect (width / height)
// stop growing and are letterboxed: a strip of a window is no screen to play on.
Vector2 CanvasFor(Vector2 screen);
inline constexpr float kMinAspect = 0.4f;  // about 9:22, the tallest phones
inline constexpr float kMaxAspect = 2.4f;  // wider than any phone held sideways
namespace detail {
// Only Canvas::FollowScreen calls it: it keeps the interface's anchors while the canvas changes.
void ResizeCanvas(Vector2 size);
}  // namespace detail

// RGBA pixels made in code (content/ draws every picture procedurally).
struct TextureData {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row 0 at the top
    int version = 0;               // bumped on every change so the platform re-uploads
};

class Textures {
public:
    static TextureId Create(const std::string& name, int width, int height, std::vector<uint32_t> pixels);
    // Paints rows firstRow..endRow-1 into `rows` (the first pixel of row firstRow, width pixels a
    // row). It may be asked for the rows in several bands and must give the same pixels each time.
    using Painting = std::function<void(int firstRow, int endRow, uint32_t* rows)>;
    // A texture whose pixels are painted when something first needs them (Get), so a picture that
    // is never shown costs nothing. paintAhead lets PaintAhead paint it in a frame's spare time
    // before it is shown; without it, only a Get or a Want has it painted.
    static TextureId CreatePainted(const std::string& name, int width, int height, Painting painting,
                                   bool paintAhead = true);
    static void Update(TextureId id, std::vector<uint32_t> pixels);
    // The texture with all of its pixels: what is still to be painted of it is painted now.
    static const TextureData* Get(TextureId id);
    // Its name, size and version alone: the pixels of a texture not yet painted are empty.
    static const TextureData* Info(TextureId id);
    static bool Painted(TextureId id);
    // Soon to be shown (drawn, under a cover): PaintAhead paints it before the others.
    static void Want(TextureId id);
    // Paints the textures still waiting, wanted ones first, then in the order they were made, a
    // band of rows at a time, until about `seconds` are spent (one band of at least a row when
    // any time is given). False once none is left waiting that it may paint.
    static bool PaintAhead(double seconds);
    static TextureId Find(const std::string& name);
    static int Count();
    static void Clear();
};

struct Sprite {
    std::string name;
    TextureId texture = 0;
    int x = 0, y = 0, width = 1, height = 1;  // pixel rectangle in the texture
    Vector2 pivot{0.5f, 0.5f};                // 0..1, from the bottom left
    float pixelsPerUnit = 100.0f;
    // A sprite covering a whole texture.
    static std::shared_ptr<Sprite> FromTexture(TextureId tex, float pixelsPerUnit = 100.0f,
                                               Vector2 pivot = {0.5f, 0.5f});
    Vector2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct Vertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

struct DrawItem {
    enum class Kind { Triangles, Text };
    Kind kind = Kind::Triangles;
    bool screenSpace = false;  // canvas units instead of world units
    int sortingLayer = 0;
    int sortingOrder = 0;
    float depth = 0;         // world z: larger is farther, drawn first
    long long sequence = 0;  // emission order breaks ties
    TextureId texture = 0;
    int firstVertex = 0, vertexCount = 0;
    // Text
    std::string text;
    float fontSize = 0;  // pixels of the canvas, or world units for text meshes
    Vector2 position;    // anchor point
    Vector2 box;         // wrapping / alignment box; 0 = none
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Color color;
    bool bold = false;
    bool shrinkToFit = false;  // one line, drawn smaller where it is too large for box
    float rotation = 0;        // degrees
};

struct RenderFrame {
    Color clearColor{0.1f, 0.1f, 0.15f, 1};
    Vector3 cameraPosition;
    float orthographicSize = 5;
    Vector2 canvasSize = CanvasSize();
    std::vector<Vertex> vertices;
    std::vector<DrawItem> items;

    void clear();
    // Adds a textured quad given its four corners (bottom-left, bottom-right, top-right, top-left).
    DrawItem& AddQuad(const Vector2 corners[4], TextureId tex, Vector2 uv0, Vector2 uv1, Color color);
    DrawItem& AddText(const std::string& text);
    void Sort();
    // After Sort: leaves out what an opaque plain colour over the whole canvas hides (a fade
    // cover), so that nothing is drawn, or painted, to be hidden. The hidden items' textures are
    // wanted (Textures::Want): they are about to be seen, when the cover lifts.
    void DropCovered();

private:
    // Kept from frame to frame: the last drawing order and a second list to move items into.
    std::vector<int> sortOrder_;
    std::vector<DrawItem> sortSpare_;
};

// Anything that draws: sprite renderers, text meshes and user-interface graphics.
class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;
    bool enabled = true;
    int sortingLayer = 0;
    int sortingOrder = 0;
    virtual void Emit(RenderFrame& frame) = 0;
    virtual bool screenSpace() const { return false; }
};

class SpriteRenderer : public Renderer {
public:
    SpriteRef sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    // Size in world units drawn for the sprite (its own size unless set).
    Vector2 size{0, 0};
    void Emit(RenderFrame& frame) override;
};

class TextMesh : public Renderer {
public:
    std::string text;
    float characterSize = 0.1f;  // world units of one font pixel at fontSize
    int fontSize = 32;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color color = Color::white();
    bool bold = false;
    // A box in world units centred on the object (0 = none: the text is placed by its anchor
    // alone); with shrinkToFit the text stays on one line inside it, drawn smaller where needed.
    Vector2 box{0, 0};
    bool shrinkToFit = false;
    void Emit(RenderFrame& frame) override;
};

}  // namespace engine
