#include "platform/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/SoftRaster.h"

namespace hb {

namespace {

// Transparent texels round each sprite: the quad a sprite is drawn on covers them too, so
// a feathered edge never touches the quad's border.
constexpr int kPad = 2;
// Samples a pixel each way while baking: smooth edges, as the feathered rims expect.
constexpr int kSamples = 4;
constexpr int kFirstSide = 256;

}  // namespace

bool SpriteSheet::Place(int w, int h, int* x, int* y) {
    if (image_.width == 0) {
        image_.width = image_.height = kFirstSide;
        image_.rgba.assign(size_t(kFirstSide) * kFirstSide * 4, 0);
    }
    for (;;) {
        if (shelfX_ + w > image_.width) {  // next shelf
            shelfY_ += shelfH_;
            shelfX_ = 0;
            shelfH_ = 0;
        }
        if (w <= image_.width && shelfY_ + h <= image_.height) break;
        if (image_.width >= kMaxImageSide && image_.height >= kMaxImageSide) return false;
        Grow();
    }
    *x = shelfX_;
    *y = shelfY_;
    shelfX_ += w;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

void SpriteSheet::Grow() {
    // Wider first, then taller; texels keep their place, their coordinates change.
    const int w = image_.width <= image_.height ? image_.width * 2 : image_.width;
    const int h = w == image_.width ? image_.height * 2 : image_.height;
    std::vector<uint8_t> bigger(size_t(w) * h * 4, 0);
    for (int row = 0; row < image_.height; ++row)
        std::memcpy(&bigger[size_t(row) * w * 4], &image_.rgba[size_t(row) * image_.width * 4],
                    size_t(image_.width) * 4);
    image_.rgba.swap(bigger);
    image_.width = w;
    image_.height = h;
    ++image_.layout;
    ++image_.version;
}

const Sprite* SpriteSheet::Find(const MeshPtr& meshPtr, float pixelsPerUnit, Color tint) {
    if (!meshPtr || !(pixelsPerUnit > 0) || meshPtr->vertices.empty()) return nullptr;
    // The key holds the tint in bytes: one past white or below black would share a key with
    // another tint (a brightening flash and plain white), so such a mesh keeps its triangles.
    for (float c : {tint.r, tint.g, tint.b}) {
        if (!(c >= 0 && c <= 1)) return nullptr;
    }
    const Mesh& mesh = *meshPtr;
    const Key key{&mesh, static_cast<int32_t>(std::lround(pixelsPerUnit * 64)),
                  Color(tint.r, tint.g, tint.b, 1).Packed()};
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.key == key; });
    if (it != entries_.end() && (it->mesh.owner_before(meshPtr) || meshPtr.owner_before(it->mesh))) {
        // A mesh let go, and another made at its address: its texels stay unused.
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        entries_.push_back({key, meshPtr, frame_, frame_, false, {}});
        return nullptr;
    }
    if (it->drawn) return it->sprite.w > 0 ? &it->sprite : nullptr;
    it->lastAsked = frame_;
    if (it->firstAsked == frame_ || bakesLeft_ <= 0) return nullptr;

    // Bake it: the mesh's bounds at this scale, whole pixels, the origin on a pixel corner.
    it->drawn = true;
    const Vector3 lo = mesh.BoundsMin(), hi = mesh.BoundsMax();
    const float s = static_cast<float>(key.scale) / 64.0f;
    Sprite& sprite = it->sprite;
    sprite.originX = kPad + static_cast<int>(std::ceil(-lo.x * s));
    sprite.originY = kPad + static_cast<int>(std::ceil(-lo.y * s));
    sprite.w = sprite.originX + static_cast<int>(std::ceil(hi.x * s)) + kPad;
    sprite.h = sprite.originY + static_cast<int>(std::ceil(hi.y * s)) + kPad;
    if (sprite.w > kMaxSpriteSide || sprite.h > kMaxSpriteSide || sprite.originX < 0 ||
        sprite.originY < 0 || !Place(sprite.w, sprite.h, &sprite.x, &sprite.y)) {
        sprite = {};  // asked no more: its triangles are drawn
        return nullptr;
    }
    --bakesLeft_;
    SoftCanvas canvas(sprite.w, sprite.h, kSamples);
    canvas.DrawMesh(mesh, s, {static_cast<float>(sprite.originX), static_cast<float>(sprite.originY)},
                    Color(tint.r, tint.g, tint.b, 1));
    const std::vector<uint8_t> texels = canvas.Rgba8Premultiplied();  // top row first
    for (int row = 0; row < sprite.h; ++row)
        std::memcpy(&image_.rgba[(size_t(sprite.y + row) * image_.width + sprite.x) * 4],
                    &texels[size_t(row) * sprite.w * 4], size_t(sprite.w) * 4);
    ++image_.version;
    return &sprite;
}

void SpriteSheet::BeginFrame() {
    ++frame_;
    bakesLeft_ = kBakesPerFrame;
    // Meshes asked for once and then no more (a scale passed through while growing in).
    std::erase_if(entries_, [&](const Entry& e) { return !e.drawn && e.lastAsked + 2 < frame_; });
}

}  // namespace hb
