// Text for the SDL renderer: the DejaVu fonts through SDL2_ttf, and a cache of rendered strings
// that drops the ones no frame has drawn for a while.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

struct FontFiles {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class SdlTextCache {
public:
    enum class Align { Left, Center, Right };
    struct Rendered {
        SDL_Texture* texture = nullptr;  // white glyphs; tint with colour and alpha mods
        int width = 0, height = 0;       // pixels of the texture
        float scale = 1;                 // draw the texture this much larger to reach the asked size
    };

    SdlTextCache(SDL_Renderer* renderer, FontFiles files);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The string drawn at pixelSize (wrapped at wrapWidth pixels when > 0). Empty when the font is
    // missing or the text is blank.
    Rendered Get(const std::string& text, float pixelSize, bool bold, int wrapWidth, Align align);
    // Called once per drawn frame: forgets strings unused for `keepFrames` frames, never those got
    // since the last EndFrame (the renderer tells strings apart by their texture, so the last
    // drawn frame's must stay what they were until the next frame is compared with them).
    void EndFrame(int keepFrames = 120);
    size_t size() const { return entries_.size(); }

    // Sizes are rendered on a coarse ladder and scaled the last few percent, so a text that grows
    // in a tween does not make a new font and texture every frame.
    static int QuantizedSize(float pixelSize);

private:
    struct Face {
        std::vector<unsigned char> data;
        bool missing = false;
        std::map<int, _TTF_Font*> sizes;
    };
    _TTF_Font* Font(bool bold, int size);

    using Key = std::tuple<std::string, int, bool, int, int>;
    // Hashed rather than ordered: a frame looks up every text it draws.
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Rendered rendered;
        long long lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    FontFiles files_;
    Face faces_[2];
    std::unordered_map<Key, Entry, KeyHash> entries_;
    long long frame_ = 0;
    bool ttfReady_ = false;
};

}  // namespace engine
