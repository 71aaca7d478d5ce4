#include "platform/DrawDamage.h"

#include "platform/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace hb {

namespace {

using SpanFacts = DamageTracker::SpanFacts;

uint64_t Mix(uint64_t h, const void* data, size_t bytes) {
    // FNV-1a, eight bytes at a time: enough to tell two frames of one thing apart.
    const auto* p = static_cast<const unsigned char*>(data);
    // memcpy reads each word without needing aligned data; the last one to seven bytes are mixed
    // in singly.
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 0x100000001b3ULL;
    }
    for (; i < bytes; ++i)
        h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

// The box of some vertices, in whole pixels.
struct Bounds {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void Add(const DrawVertex& d) {
        x0 = std::min(x0, d.x);
        y0 = std::min(y0, d.y);
        x1 = std::max(x1, d.x);
        y1 = std::max(y1, d.y);
    }
    // A triangle only covers pixels whose centres it contains; one pixel of margin keeps
    // rounding on either side of the edge harmless.
    PixelRect Pixels() const {
        static constexpr float kLimit = 1 << 24;
        auto clampInt = [](float v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); };
        return {clampInt(std::floor(x0)) - 1, clampInt(std::floor(y0)) - 1,
                clampInt(std::ceil(x1)) + 1, clampInt(std::ceil(y1)) + 1};
    }
};

bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
           inner.y1 <= outer.y1;
}

SpanFacts FactsOf(const DrawList& list, const DrawSpan& s) {
    SpanFacts f;
    f.key = s.key;
    uint64_t h = 0xcbf29ce484222325ULL;
    h = Mix(h, &list.vertices[s.firstVertex], (s.endVertex - s.firstVertex) * sizeof(DrawVertex));
    // Indices relative to the span's first vertex: the same shape anywhere in the list
    // hashes the same.
    uint64_t shape = s.endIndex - s.firstIndex;
    for (uint32_t i = s.firstIndex; i < s.endIndex; ++i)
        shape = shape * 0x9e3779b97f4a7c15ULL + (list.indices[i] - s.firstVertex);
    f.hash = Mix(h, &shape, sizeof shape);
    Bounds b;
    for (uint32_t v = s.firstVertex; v < s.endVertex; ++v)
        b.Add(list.vertices[v]);
    f.box = b.Pixels();
    return f;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Strict comparisons suit half-open boxes: [0, 10) and [10, 20) touch but share no pixel.
bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

void MergeRects(std::vector<PixelRect>& rects, int maxRects) {
    std::erase_if(rects, [](const PixelRect& r) { return r.Empty(); });
    maxRects = std::max(1, maxRects);
    // Too many to pair up cheaply: one box around them all.
    if (rects.size() > 64) {
        PixelRect all = rects[0];
        for (const PixelRect& r : rects)
            all = Union(all, r);
        rects = {all};
        return;
    }
    // The scan restarts after each merge, since the grown box may reach ones already passed. Every
    // merge removes a rectangle, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (Overlap(rects[i], rects[j])) {
                    rects[i] = Union(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<long>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    while (rects.size() > static_cast<size_t>(maxRects)) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Pixels the joined box adds beyond the two: 10×10 boxes at x = 0 and x = 20 join
                // to 30×10, so 300 - 200 = 100 extra.
                const long extra =
                    Union(rects[i], rects[j]).Area() - rects[i].Area() - rects[j].Area();
                if (best < 0 || extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        }
        rects[bi] = Union(rects[bi], rects[bj]);
        // bj is always above bi, so erasing it leaves the merged box in place.
        rects.erase(rects.begin() + static_cast<long>(bj));
        // The merged box may now overlap others; they fold in on the next rounds.
    }
}

namespace {

// The heart of both: compares the facts of the frame on screen with the next frame's.
bool Compare(const std::vector<SpanFacts>& before, const std::vector<SpanFacts>& after,
             int maxRects, std::vector<PixelRect>* rects) {
    // Maps each key to its position in the old frame; a repeated key would make the match
    // ambiguous, so it forces a full redraw.
    std::unordered_map<uint64_t, size_t> old;
    old.reserve(before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (!old.emplace(before[i].key, i).second) return false;
    }
    std::vector<bool> kept(before.size(), false);
    std::unordered_map<uint64_t, bool> seen;
    seen.reserve(after.size());
    size_t lastOld = 0;
    bool anyKept = false;
    for (const SpanFacts& now : after) {
        if (!seen.emplace(now.key, true).second) return false;
        const auto it = old.find(now.key);
        if (it == old.end()) {
            rects->push_back(now.box);
            continue;
        }
        // Kept things must keep their order, or pixels where they overlap could change.
        if (anyKept && it->second < lastOld) return false;
        // With old order A, B, C and new order A, C, B, the positions run 0, 2, 1 and the drop to
        // 1 fails the check. Added or removed spans don't disturb it.
        lastOld = it->second;
        anyKept = true;
        kept[it->second] = true;
        const SpanFacts& then = before[it->second];
        if (then.hash != now.hash) {
            rects->push_back(then.box);
            rects->push_back(now.box);
        }
    }
    // Spans that are gone leave their old box to repaint.
    for (size_t i = 0; i < before.size(); ++i) {
        if (!kept[i]) rects->push_back(before[i].box);
    }
    MergeRects(*rects, maxRects);
    return true;
}

bool SameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
// A changed veil over the margins needs them redrawn, and only a whole redraw reaches them.
bool SameClear(const DrawList& a, const DrawList& b) {
    return SameColor(a.clearColor, b.clearColor) && SameColor(a.marginVeil, b.marginVeil) &&
           a.marginVeil.a == b.marginVeil.a;
}

// Facts stay in span order, one per span, which IndicesReaching relies on to pair them by
// position.
void CollectFacts(const DrawList& list, std::vector<SpanFacts>* out) {
    out->clear();
    for (const DrawSpan& s : list.spans)
        out->push_back(FactsOf(list, s));
}

}  // namespace

bool FindDamage(const DrawList& before, const DrawList& after, int maxRects,
                std::vector<PixelRect>* rects) {
    rects->clear();
    if (!SameClear(before, after)) return false;
    if (!WellSpanned(before) || !WellSpanned(after)) return false;
    std::vector<SpanFacts> then, now;
    CollectFacts(before, &then);
    CollectFacts(after, &now);
    return Compare(then, now, maxRects, rects);
}

template <typename Reaches, typename Holds>
void DamageTracker::AppendReaching(const DrawList& list, Reaches reaches, Holds holds,
                                   std::vector<uint32_t>* out, size_t firstSpan) const {
    out->clear();
    for (size_t i = firstSpan; i < list.spans.size() && i < facts_.size(); ++i) {
        const PixelRect& box = facts_[i].box;
        if (!reaches(box)) continue;
        const DrawSpan& s = list.spans[i];
        if (holds(box)) {
            out->insert(out->end(), list.indices.begin() + s.firstIndex,
                        list.indices.begin() + s.endIndex);
            continue;
        }
        // Reaching in part (a piece beside the one that moved, the board behind it): of a
        // thing's triangles only those whose own box reaches can change a pixel inside, and
        // each one a software rasteriser need not set up is time saved.
        for (uint32_t t = s.firstIndex; t + 3 <= s.endIndex; t += 3) {
            Bounds b;
            for (uint32_t k = 0; k < 3; ++k)
                b.Add(list.vertices[list.indices[t + k]]);
            if (reaches(b.Pixels()))
                out->insert(out->end(), list.indices.begin() + t, list.indices.begin() + t + 3);
        }
    }
}

void DamageTracker::IndicesReaching(const DrawList& list, const std::vector<PixelRect>& rects,
                                    std::vector<uint32_t>* out) const {
    AppendReaching(
        list,
        [&](const PixelRect& box) {
            return std::any_of(rects.begin(), rects.end(),
                               [&](const PixelRect& r) { return Overlap(r, box); });
        },
        [&](const PixelRect& box) {
            return std::any_of(rects.begin(), rects.end(),
                               [&](const PixelRect& r) { return Inside(box, r); });
        },
        out);
}

void DamageTracker::IndicesReachingEach(const DrawList& list,
                                        const std::vector<PixelRect>& rects,
                                        std::vector<std::vector<uint32_t>>* out,
                                        size_t firstSpan) const {
    out->resize(rects.size());
    for (size_t i = 0; i < rects.size(); ++i)
        AppendReaching(
            list, [&](const PixelRect& box) { return Overlap(rects[i], box); },
            [&](const PixelRect& box) { return Inside(box, rects[i]); }, &(*out)[i],
            firstSpan);
}

bool DamageTracker::Next(const DrawList& after, int maxRects, std::vector<PixelRect>* rects) {
    rects->clear();
    const bool usable = WellSpanned(after);
    if (usable) CollectFacts(after, &next_);
    const bool partial = usable && valid_ && SameColor(clear_, after.clearColor) &&
                         SameColor(veil_, after.marginVeil) && veil_.a == after.marginVeil.a &&
                         Compare(facts_, next_, maxRects, rects);
    facts_.swap(next_);
    valid_ = usable;
    clear_ = after.clearColor;
    veil_ = after.marginVeil;
    return partial;
}

bool KeptPicture::Plan(const DrawList& list, int maxRects, bool whole) {
    const uint64_t layout = list.atlas ? list.atlas->layout : 0;
    const uint64_t spriteLayout = list.sprites ? list.sprites->Image().layout : 0;
    if (whole || list.atlas != atlas_ || layout != atlasLayout_ || list.sprites != sprites_ ||
        spriteLayout != spriteLayout_)
        damage_.Forget();
    atlas_ = list.atlas;
    atlasLayout_ = layout;
    sprites_ = list.sprites;
    spriteLayout_ = spriteLayout;
    const bool partial = damage_.Next(list, maxRects, &rects_);
    PlanBackdrop(list, whole, partial);
    if (!partial) return false;
    damage_.IndicesReachingEach(list, rects_, &indices_, backdrop_.spans);
    return true;
}

void KeptPicture::KeepBackdrop(bool on) {
    keepBackdrop_ = on;
    ForgetBackdrop();
    backdropCap_ = SIZE_MAX;
}

void KeptPicture::ForgetBackdrop(bool forGood) {
    if (forGood) keepBackdrop_ = false;
    backdrop_ = {};
    backdropHolds_.clear();
}

void KeptPicture::PlanBackdrop(const DrawList& list, bool whole, bool partial) {
    backdrop_.redraw = false;
    if (!keepBackdrop_) return;
    if (!damage_.Known()) {
        ForgetBackdrop();
        backdropCap_ = SIZE_MAX;
        last_.clear();
        ages_.clear();
        return;
    }
    const std::vector<SpanFacts>& facts = damage_.Facts();
    auto same = [](const SpanFacts& a, const SpanFacts& b) {
        return a.key == b.key && a.hash == b.hash;
    };
    ages_.resize(facts.size(), 0);
    for (size_t i = 0; i < facts.size(); ++i)
        ages_[i] = i < last_.size() && same(last_[i], facts[i]) ? ages_[i] + 1 : 0;
    last_ = facts;
    // The backdrop still shows the first things as they are now, or it is dropped. When
    // one of them changed, the next holds only those before it: a thing that changed once
    // (a piece, where the slots under the pieces never do) may well change again.
    const size_t held = backdropHolds_.size();
    size_t kept = 0;
    while (kept < held && kept < facts.size() && same(facts[kept], backdropHolds_[kept]))
        ++kept;
    const bool holds = !whole && held > 0 && kept == held &&
                       SameColor(backdropClear_, list.clearColor);
    if (held > 0 && !holds) {
        if (!whole) backdropCap_ = kept >= kMinBackdropSpans ? kept : SIZE_MAX;
        ForgetBackdrop();
    }
    ++sinceRedraw_;
    // Drawn anew only in a frame drawn in part (a whole one shows none of it), when more
    // things at the start have stayed still than it shows: a quarter more, or all of it
    // when there is none.
    size_t still = 0;
    while (still < facts.size() && still < backdropCap_ && ages_[still] >= kBackdropAge)
        ++still;
    const size_t wanted = holds ? held + std::max(kMinBackdropSpans, held / 4) : kMinBackdropSpans;
    if (partial && !rects_.empty() && still >= wanted && sinceRedraw_ >= kBackdropGap) {
        backdropHolds_.assign(facts.begin(), facts.begin() + static_cast<long>(still));
        backdropClear_ = list.clearColor;
        backdrop_.redraw = true;
        sinceRedraw_ = 0;
    }
    backdrop_.spans = static_cast<uint32_t>(backdropHolds_.size());
    backdrop_.endIndex = backdrop_.spans ? list.spans[backdrop_.spans - 1].endIndex : 0;
}

bool WellSpanned(const DrawList& list) {
    uint32_t next = 0;
    for (const DrawSpan& s : list.spans) {
        // The ranges are checked before the loop below reads the indices. Spans 0–6 and 6–9 join
        // up; 0–6 and 7–9 leave a gap and fail.
        if (s.firstIndex != next || s.endIndex < s.firstIndex || s.endVertex < s.firstVertex ||
            s.endVertex > list.vertices.size() || s.endIndex > list.indices.size())
            return false;
        for (uint32_t i = s.firstIndex; i < s.endIndex; ++i) {
            if (list.indices[i] < s.firstVertex || list.indices[i] >= s.endVertex) return false;
        }
        next = s.endIndex;
    }
    // Triangles added after the last span fail here; an empty list passes.
    return next == list.indices.size();
}

}  // namespace hb
