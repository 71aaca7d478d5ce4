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

size_t SpriteSheet::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.mesh);
    h = h * 0x9e3779b97f4a7c15ULL + static_cast<uint32_t>(k.scale);
    return h * 0x9e3779b97f4a7c15ULL + k.tint;
}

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
    const Mesh& mesh = *meshPtr;
    const Key key{&mesh, static_cast<int32_t>(std::lround(pixelsPerUnit * 64)),
                  Color(tint.r, tint.g, tint.b, 1).Packed()};
    if (const auto it = sprites_.find(key); it != sprites_.end()) {
        const std::weak_ptr<const Mesh>& owner = it->second.mesh;
        if (!owner.owner_before(meshPtr) && !meshPtr.owner_before(owner))
            return it->second.sprite.w > 0 ? &it->second.sprite : nullptr;
        // A mesh let go, and another made at its address: its texels stay unused.
        sprites_.erase(it);
    }

    const auto [asked, first] = askedAt_.try_emplace(key, frame_);
    if (first || asked->second == frame_ || bakesLeft_ <= 0) return nullptr;

    // Bake it: the mesh's bounds at this scale, whole pixels, the origin on a pixel corner.
    const Vector3 lo = mesh.BoundsMin(), hi = mesh.BoundsMax();
    const float s = static_cast<float>(key.scale) / 64.0f;
    Sprite sprite;
    sprite.originX = kPad + static_cast<int>(std::ceil(-lo.x * s));
    sprite.originY = kPad + static_cast<int>(std::ceil(-lo.y * s));
    sprite.w = sprite.originX + static_cast<int>(std::ceil(hi.x * s)) + kPad;
    sprite.h = sprite.originY + static_cast<int>(std::ceil(hi.y * s)) + kPad;
    askedAt_.erase(asked);
    if (sprite.w > kMaxSpriteSide || sprite.h > kMaxSpriteSide || sprite.originX < 0 ||
        sprite.originY < 0 || !Place(sprite.w, sprite.h, &sprite.x, &sprite.y)) {
        sprites_.emplace(key, Entry{Sprite{}, meshPtr});  // asked no more: triangles drawn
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
    return &sprites_.emplace(key, Entry{sprite, meshPtr}).first->second.sprite;
}

void SpriteSheet::BeginFrame() {
    ++frame_;
    bakesLeft_ = kBakesPerFrame;
    // Meshes asked for once and then no more (a scale passed through while growing in).
    if (askedAt_.size() > 64)
        std::erase_if(askedAt_, [&](const auto& e) { return e.second + 2 < frame_; });
}

}  // namespace hb
