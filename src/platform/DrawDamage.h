// What changed on screen between two frames' draw lists: the rectangles a renderer that
// keeps the last picture must draw again. No GL here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/DrawList.h"

namespace hb {

// Viewport pixels, origin bottom-left, half-open: [x0, x1) × [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long Area() const { return Empty() ? 0 : long(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelRect&) const = default;
};

// Whether the list's spans cover every index, in order, each naming its own vertices only.
bool WellSpanned(const DrawList& list);

// Compares the frame on screen (`before`) with the next one (`after`) span by span: a
// thing that appeared, went, changed or moved damages where it was and where it is now.
// Outside those rectangles every pixel is made of the same spans, unchanged and in the
// same order, so it stays as it is. Returns false when the whole picture must be drawn:
// either list has triangles outside its spans, a key repeats, the things kept changed
// their order, or the clear colour changed. Otherwise `rects` gets at most `maxRects`
// rectangles (none when nothing changed), grown to whole pixels plus a pixel of margin.
bool FindDamage(const DrawList& before, const DrawList& after, int maxRects,
                std::vector<PixelRect>* rects);

// The same comparison frame after frame, remembering only what it needs of the frame on
// screen (each span's key, content hash and box) instead of the whole list.
class DamageTracker {
  public:
    // `after` becomes the frame on screen. Returns what FindDamage would for the frame
    // last given (false for the first one, and after Forget).
    bool Next(const DrawList& after, int maxRects, std::vector<PixelRect>* rects);
    // The picture on screen is no longer the last frame given (resized, drawn elsewhere).
    void Forget() { valid_ = false; }
    // The indices of the last frame given whose spans reach any of `rects`, in order:
    // nothing else can change a pixel inside them.
    void IndicesReaching(const DrawList& list, const std::vector<PixelRect>& rects,
                         std::vector<uint32_t>* out) const;
    void IndicesReaching(const DrawList& list, const PixelRect& rect,
                         std::vector<uint32_t>* out) const;

    struct SpanFacts {
        uint64_t key = 0, hash = 0;
        PixelRect box;
    };

  private:
    bool valid_ = false;
    Color clear_;
    Color veil_{0, 0, 0, 0};  // over the margins: a change there redraws the whole window
    std::vector<SpanFacts> facts_, next_;
};

// Merges overlapping rectangles, then the pairs that cost the least extra area, until at
// most `maxRects` are left.
void MergeRects(std::vector<PixelRect>& rects, int maxRects);

}  // namespace hb
