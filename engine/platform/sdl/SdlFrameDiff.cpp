// The SDL renderer's frame diff: each item's signature (what decides its pixels), and from the
// signatures of this frame and the last drawn one, the few viewport rectangles where the two
// pictures may differ. A frame that shows the same picture is not drawn again, and the software
// renderer redraws only those rectangles, which spares most of a frame's drawing while a player
// aims or a counter ticks.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Render.h"
#include "engine/platform/sdl/SdlDrawPlan.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace engine {
namespace {

using sdlpx::Area;
using sdlpx::Contains;
using sdlpx::HasVertices;
using sdlpx::Touches;
using sdlpx::Union;

// FNV-1a over a signature: only a quick filter before the exact comparison, so any collision is
// harmless.
uint64_t HashSignature(const uint32_t* signature, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ signature[i]) * 1099511628211ull;
    return h;
}

// Appends to an item's signature, 32 bits at a time.
struct SignatureWriter {
    std::vector<uint32_t>& out;
    void Add(uint32_t v) { out.push_back(v); }
    void Int(int v) { out.push_back(static_cast<uint32_t>(v)); }
    void Float(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        out.push_back(bits);
    }
    void Pointer(const void* p) {
        const auto v = reinterpret_cast<uintptr_t>(p);
        out.push_back(static_cast<uint32_t>(v));
        out.push_back(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
    }
    void Rect(const SDL_Rect& r) { Int(r.x), Int(r.y), Int(r.w), Int(r.h); }
    void Colour(SDL_Color c) { Add(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24); }
    void Colour(const Color& c) { Float(c.r), Float(c.g), Float(c.b), Float(c.a); }
    void Vector(const Vector2& v) { Float(v.x), Float(v.y); }
    void Bytes(const std::string& text) {
        Int(static_cast<int>(text.size()));
        for (size_t i = 0; i < text.size(); i += 4) {
            uint32_t w = 0;
            std::memcpy(&w, text.data() + i, std::min<size_t>(4, text.size() - i));
            out.push_back(w);
        }
    }
};

// Everything of an item a plan is made from, with its texture's version.
void AppendInputs(const DrawItem& item, const RenderFrame& frame, int version, std::vector<uint32_t>& out) {
    SignatureWriter w{out};
    const bool vertices = HasVertices(item, frame);
    w.Int(static_cast<int>(item.kind)), w.Int(item.screenSpace), w.Int(item.texture), w.Int(version);
    if (item.kind == DrawItem::Kind::Text) {
        w.Float(item.fontSize), w.Vector(item.position), w.Vector(item.box), w.Int(static_cast<int>(item.alignment));
        w.Colour(item.color), w.Int(item.bold), w.Int(item.shrinkToFit), w.Float(item.rotation), w.Bytes(item.text);
    } else {
        for (int i = item.firstVertex; vertices && i < item.firstVertex + item.vertexCount; ++i) {
            const Vertex& v = frame.vertices[i];
            w.Vector(v.position), w.Vector(v.uv), w.Colour(v.color);
        }
    }
}

}  // namespace

SdlRenderer::Drawn SdlRenderer::Sign(const Plan& plan, const DrawItem& item, const RenderFrame& frame, int version) {
    const size_t first = signatures_.size();
    auto signed_ = [&] {
        const size_t count = signatures_.size() - first;
        return Drawn{HashSignature(signatures_.data() + first, count), first, count, plan.bounds};
    };
    if (!software_) {
        // A graphics card draws from the exact coordinates, between pixels too.
        AppendInputs(item, frame, version, signatures_);
        return signed_();
    }
    SignatureWriter w{signatures_};
    const bool vertices = HasVertices(item, frame);
    // The software renderer draws whole pixels: what it is given after its own rounding decides them.
    w.Int(static_cast<int>(plan.how));
    switch (plan.how) {
        case Plan::How::Nothing:
            break;
        case Plan::How::Fill:
            w.Rect(plan.dst), w.Colour(plan.color);
            break;
        case Plan::How::Copy:
            // The same texture is the same picture: the caches free a copy or a text only in
            // Remember, and never one the frame just drawn used (see there); a texture of the
            // game's own is uploaded again in place, so its version tells it apart.
            w.Pointer(plan.texture), w.Int(version), w.Int(plan.useSrc);
            if (plan.useSrc) w.Rect(plan.src);
            w.Rect(plan.dst), w.Colour(plan.color);
            break;
        case Plan::How::Text:
            w.Pointer(plan.texture), w.Colour(plan.color);
            if (plan.angle == 0) {
                w.Rect({static_cast<int>(plan.textDst.x), static_cast<int>(plan.textDst.y),
                        static_cast<int>(plan.textDst.w), static_cast<int>(plan.textDst.h)});
            } else {
                w.Float(plan.textDst.x), w.Float(plan.textDst.y), w.Float(plan.textDst.w), w.Float(plan.textDst.h);
                w.Float(static_cast<float>(plan.angle)), w.Float(plan.centre.x), w.Float(plan.centre.y);
            }
            break;
        case Plan::How::Geometry:
            if (plan.direct) {
                w.Int(item.texture), w.Int(version);
                for (int i = 0; i < item.vertexCount; ++i) {
                    const SDL_Vertex& v = direct_[plan.firstDirect + i];
                    w.Int(static_cast<int>(v.position.x * 1.0f)), w.Int(static_cast<int>(v.position.y * 1.0f));
                    w.Int(static_cast<int>(v.tex_coord.x * plan.direct->width));
                    w.Int(static_cast<int>(v.tex_coord.y * plan.direct->height));
                    w.Colour(v.color);
                }
            } else {
                // SDL looks for rectangles among the exact coordinates.
                w.Pointer(plan.texture), w.Int(version);
                for (int i = item.firstVertex; vertices && i < item.firstVertex + item.vertexCount; ++i) {
                    const Vertex& v = frame.vertices[i];
                    w.Vector(v.position), w.Vector(v.uv), w.Colour(v.color);
                }
            }
            break;
    }
    return signed_();
}

bool SdlRenderer::SameItem(size_t last, size_t current) const {
    const Drawn &a = last_[last], &b = current_[current];
    return a.hash == b.hash && a.count == b.count &&
           std::equal(lastSignatures_.begin() + a.first, lastSignatures_.begin() + a.first + a.count,
                      signatures_.begin() + b.first);
}

bool SdlRenderer::ChangedRects(const Letterbox& vp, std::vector<SDL_Rect>& rects) const {
    // Walk both lists in order, pairing equal items. Pairs keep their order, so a pixel outside
    // every unpaired item's bounds is covered by the same items in the same order in both frames,
    // and is left as it is.
    std::vector<SDL_Rect> dirty;
    auto add = [&](const SDL_Rect& r) {
        if (Area(r) > 0) dirty.push_back(r);
    };
    constexpr size_t kLookAhead = 48;
    size_t i = 0, j = 0;
    const size_t n = last_.size(), m = current_.size();
    while (i < n && j < m) {
        if (SameItem(i, j)) {
            ++i, ++j;
            continue;
        }
        size_t skipNew = 0, skipOld = 0;
        for (size_t d = 1; d <= kLookAhead && !skipNew && j + d < m; ++d)
            if (SameItem(i, j + d)) skipNew = d;
        for (size_t d = 1; d <= kLookAhead && !skipOld && i + d < n; ++d)
            if (SameItem(i + d, j)) skipOld = d;
        if (skipNew && (!skipOld || skipNew <= skipOld)) {
            for (size_t k = 0; k < skipNew; ++k) add(current_[j + k].bounds);
            j += skipNew;
        } else if (skipOld) {
            for (size_t k = 0; k < skipOld; ++k) add(last_[i + k].bounds);
            i += skipOld;
        } else {
            add(last_[i++].bounds);
            add(current_[j++].bounds);
        }
    }
    for (; i < n; ++i) add(last_[i].bounds);
    for (; j < m; ++j) add(current_[j].bounds);

    const SDL_Rect screen{0, 0, vp.w, vp.h};

    // Merge until no two rectangles overlap, and grow each over every item that would not come
    // out the same when clipped; repeat while growing made new overlaps.
    constexpr size_t kMaxRects = 24;
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        for (size_t a = 0; a < dirty.size(); ++a)
            for (size_t b = a + 1; b < dirty.size();) {
                SDL_Rect u = Union(dirty[a], dirty[b]);
                // Touching rectangles, or ones whose union wastes little, become one.
                if (Touches(dirty[a], dirty[b]) || Area(u) <= (Area(dirty[a]) + Area(dirty[b])) * 5 / 4) {
                    dirty[a] = u;
                    dirty.erase(dirty.begin() + b);
                    changed = true;
                    b = a + 1;
                } else {
                    ++b;
                }
            }
        for (SDL_Rect& r : dirty)
            for (const Plan& plan : plans_)
                if (!plan.clipsExactly && Touches(plan.bounds, r) && !Contains(r, plan.bounds)) {
                    r = Union(r, plan.bounds);
                    changed = true;
                }
        if (!changed) break;
        if (round == 7) return false;
    }
    long long area = 0;
    for (const SDL_Rect& r : dirty) area += Area(r);
    if (dirty.size() > kMaxRects || area * 10 > Area(screen) * 6) return false;
    rects = std::move(dirty);
    return true;
}

void SdlRenderer::Remember(const View& view) {
    // Once per drawn frame, however many rectangles it took: the caches count drawn frames. This
    // is the one place they free pictures, and they keep every one this frame used, so each
    // texture named in the signatures kept here stays alive, and the same picture, until the next
    // frame has been compared with them.
    text_->EndFrame();
    if (sprites_) sprites_->EndFrame();
    last_.swap(current_);
    lastSignatures_.swap(signatures_);
    lastView_ = view;
    haveLast_ = true;
}

}  // namespace engine
