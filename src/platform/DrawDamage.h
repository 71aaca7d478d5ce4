// What changed on screen between two frames' draw lists: the rectangles a renderer that
// keeps the last picture must draw again. No GL here.
#pragma once

#include <cstddef>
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
    // The indices of the last frame given whose triangles reach any of `rects`, in order:
    // nothing else can change a pixel inside them.
    void IndicesReaching(const DrawList& list, const std::vector<PixelRect>& rects,
                         std::vector<uint32_t>* out) const;
    // The same for each rectangle on its own: out[i] for rects[i]; the spans before
    // `firstSpan` are left out.
    void IndicesReachingEach(const DrawList& list, const std::vector<PixelRect>& rects,
                             std::vector<std::vector<uint32_t>>* out,
                             size_t firstSpan = 0) const;

    struct SpanFacts {
        uint64_t key = 0, hash = 0;
        PixelRect box;
    };
    // What it remembers of the last frame given, span by span; only when Known().
    const std::vector<SpanFacts>& Facts() const { return facts_; }
    bool Known() const { return valid_; }

  private:
    // Fills `out` with the triangles whose box `reaches` accepts, in order: all of a span's
    // whose box `holds` accepts too, else one by one.
    template <typename Reaches, typename Holds>
    void AppendReaching(const DrawList& list, Reaches reaches, Holds holds,
                        std::vector<uint32_t>* out, size_t firstSpan = 0) const;

    bool valid_ = false;
    Color clear_;
    Color veil_{0, 0, 0, 0};  // over the margins: a change there redraws the whole window
    std::vector<SpanFacts> facts_, next_;
};

// The picture of a frame's first things, which a renderer keeps in a texture of its own:
// the bottom of the picture when it stays as it is (a board's slots under its pieces). A
// rectangle drawn again starts from a copy of it, instead of from the clear colour and
// every one of those things.
struct Backdrop {
    uint32_t spans = 0;     // how many of the list's first spans it shows; 0: there is none
    uint32_t endIndex = 0;  // the indices of those spans: [0, endIndex) of the list's
    bool redraw = false;    // draw it anew from them, in this frame
};

// What a renderer that keeps its last picture draws of the next frame: all of it, or only
// the rectangles that changed, each with the triangles that reach it. An atlas whose glyphs
// moved changes what the same vertices show, which the spans cannot tell: then all of it. A
// glyph newly baked into free space (a score's new digit) moves nothing, and the quads that
// show it are damage like any other change. A sprite sheet's sprites likewise.
class KeptPicture {
  public:
    // Plans the frame `list`, which becomes the picture kept; `whole` asks for all of it (the
    // kept picture was lost or no longer fits). False: draw all of it. True: draw `Rects()`
    // (none when nothing changed), each through `Indices()[i]`.
    bool Plan(const DrawList& list, int maxRects, bool whole);
    const std::vector<PixelRect>& Rects() const { return rects_; }
    const std::vector<std::vector<uint32_t>>& Indices() const { return indices_; }

    // With a backdrop, the things at the start of the list that have stayed as they are
    // for a while are drawn once into it, and a frame drawn in part draws only what comes
    // after them; `Indices()` leave them out. Off unless asked for.
    void KeepBackdrop(bool on);
    const Backdrop& BackdropPlan() const { return backdrop_; }
    // The renderer lost the backdrop (or could not draw it): plan it anew, or, `forGood`,
    // no more.
    void ForgetBackdrop(bool forGood = false);

    // Frames a thing at the start must stay as it is before a backdrop holds it, and
    // frames between two redraws of the backdrop (a redraw costs about a frame drawn whole).
    static constexpr uint32_t kBackdropAge = 30;
    static constexpr int kBackdropGap = 30;
    // Fewer things than this are not worth a texture.
    static constexpr size_t kMinBackdropSpans = 8;

  private:
    void PlanBackdrop(const DrawList& list, bool whole, bool partial);

    DamageTracker damage_;
    const AtlasImage* atlas_ = nullptr;
    uint64_t atlasLayout_ = 0;
    const SpriteSheet* sprites_ = nullptr;  // the same for its sprites, which can move too
    uint64_t spriteLayout_ = 0;
    std::vector<PixelRect> rects_;
    std::vector<std::vector<uint32_t>> indices_;
    bool keepBackdrop_ = false;
    Backdrop backdrop_;
    // Each thing the backdrop shows and the clear colour under them.
    std::vector<DamageTracker::SpanFacts> backdropHolds_;
    Color backdropClear_;
    int sinceRedraw_ = kBackdropGap;
    // At most this many things: the first to change in the last one that was dropped.
    size_t backdropCap_ = SIZE_MAX;
    // The last frame's things, and for how many frames each has been as it is where it is.
    std::vector<DamageTracker::SpanFacts> last_;
    std::vector<uint32_t> ages_;
};

// Merges overlapping rectangles, then the pairs that cost the least extra area, until at
// most `maxRects` are left.
void MergeRects(std::vector<PixelRect>& rects, int maxRects);

}  // namespace hb
