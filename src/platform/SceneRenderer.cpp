#include "platform/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SpriteSheet.h"
#include "platform/UIGraphic.h"
#include "platform/text/Font.h"

namespace hb {

namespace {

uint64_t KeyOf(const void* thing) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(thing));
}

struct WorldItem {
    int order;
    size_t seq;
    MeshRenderer* mesh;
    ParticleSystem* particles;
    // Meshes: local to screen, and where the local origin lands on screen.
    Matrix4 toScreen;
    Vector2 centre;
};

float ColumnLength(const Matrix4& m, int col) {
    return std::hypot(m.m[col * 4], m.m[col * 4 + 1]);
}

// Picks, for every mesh that has a covered form, whether a mesh drawn after it hides the
// part its covered form leaves out: a disc about its centre inside a later mesh's opaque
// disc (scaled conservatively: the smaller axis of the one on top, the larger below). Such
// a mesh draws its covered form instead, so a slot under a piece costs only its rim.
void UseCoveredForms(const std::vector<WorldItem>& items, std::vector<const MeshPtr*>& draw) {
    struct Cover {
        size_t index;
        Vector2 centre;
        float radius;
    };
    std::vector<Cover> covers;
    for (size_t i = 0; i < items.size(); ++i) {
        const MeshRenderer* mr = items[i].mesh;
        if (!mr || mr->mesh->opaqueRadius <= 0) continue;
        // Opaque vertices stay opaque only at full material alpha.
        if ((mr->color().Packed() >> 24) != 0xff) continue;
        const float scale =
            std::min(ColumnLength(items[i].toScreen, 0), ColumnLength(items[i].toScreen, 1));
        covers.push_back({i, items[i].centre, mr->mesh->opaqueRadius * scale});
    }
    if (covers.empty()) return;
    for (size_t i = 0; i < items.size(); ++i) {
        const MeshRenderer* mr = items[i].mesh;
        if (!mr || !mr->mesh->whenCovered) continue;
        const float hole = mr->mesh->coveredRadius * std::max(ColumnLength(items[i].toScreen, 0),
                                                              ColumnLength(items[i].toScreen, 1));
        for (const Cover& c : covers) {
            if (c.index <= i) continue;
            const Vector2 d = c.centre - items[i].centre;
            if (d.Length() + hole <= c.radius) {
                draw[i] = &mr->mesh->whenCovered;
                break;
            }
        }
    }
}

void AppendMesh(DrawList& out, const Mesh& mesh, const Matrix4& toScreen, Color tint) {
    const uint32_t base = out.VertexCount();
    out.Reserve(mesh.vertices.size(), mesh.indices.size());
    for (const MeshVertex& v : mesh.vertices) {
        const Vector3 p = toScreen.MultiplyPoint(v.pos);
        out.AddVertex(p.x, p.y, (v.color * tint).Packed());
    }
    out.AddTriangles(base, mesh.indices);
}

// A mesh drawn square-on (the same scale both ways, not turned) as the quad of its sprite,
// once the sheet has one: its origin on the nearest pixel corner, so that every texel lands
// on one pixel and the picture stays as sharp as it was baked. False: draw its triangles.
bool AppendSprite(DrawList& out, const MeshPtr& mesh, const Matrix4& toScreen, Color tint) {
    const float* m = toScreen.m;
    const float s = m[0];
    if (m[1] != 0 || m[4] != 0 || m[8] != 0 || m[9] != 0 || !(s > 0) ||
        std::fabs(m[5] - s) > s * 1e-4f)
        return false;
    const Sprite* sprite = out.sprites->Find(mesh, s, tint);
    if (!sprite) return false;
    const SpriteImage& image = out.sprites->Image();
    const float x0 = std::round(m[12]) - static_cast<float>(sprite->originX);
    const float y0 = std::round(m[13]) - static_cast<float>(sprite->originY);
    const float x1 = x0 + static_cast<float>(sprite->w), y1 = y0 + static_cast<float>(sprite->h);
    const float iw = 1.0f / static_cast<float>(image.width);
    const float ih = 1.0f / static_cast<float>(image.height);
    const float u0 = kSpriteU + static_cast<float>(sprite->x) * iw;
    const float u1 = kSpriteU + static_cast<float>(sprite->x + sprite->w) * iw;
    const float vTop = static_cast<float>(sprite->y) * ih;  // the image's rows run top-down
    const float vBottom = static_cast<float>(sprite->y + sprite->h) * ih;
    // The colours are in the sprite; the quad only fades it.
    out.AddTexturedRect(x0, y0, x1, y1, u0, vBottom, u1, vTop, Color(1, 1, 1, tint.a).Packed());
    return true;
}

// What AppendParticles adds per shard: a diamond of two triangles.
constexpr size_t kShardVertices = 4, kShardIndices = 6;

void AppendParticles(DrawList& out, const ParticleSystem& ps, const Camera& cam) {
    const float ppu = 1.0f / std::max(1e-6f, cam.UnitsPerPixel());
    for (const Particle& p : ps.particles()) {
        const float t = p.life > 0 ? p.age / p.life : 1.0f;
        // Shards shrink a little and fade out over their life.
        Color c = ps.color;
        c.a *= 1.0f - t * t;
        const float half = p.size * 0.5f * ppu * (1.0f - 0.4f * t);
        const Vector3 s = cam.WorldToScreenPoint(p.position);
        const float a = p.rotation * 3.14159265f / 180.0f;
        const float ca = std::cos(a) * half, sa = std::sin(a) * half;
        const uint32_t rgba = c.Packed();
        // A small diamond-shaped shard.
        const uint32_t v0 = out.AddVertex(s.x + ca, s.y + sa, rgba);
        const uint32_t v1 = out.AddVertex(s.x - sa * 0.55f, s.y + ca * 0.55f, rgba);
        const uint32_t v2 = out.AddVertex(s.x - ca, s.y - sa, rgba);
        const uint32_t v3 = out.AddVertex(s.x + sa * 0.55f, s.y - ca * 0.55f, rgba);
        out.AddTriangle(v0, v1, v2);
        out.AddTriangle(v0, v2, v3);
    }
}

void DrawUI(GameObject* o, UIDrawContext& ctx, int* count) {
    if (!o->activeSelf()) return;
    auto* rt = o->GetComponent<RectTransform>();
    for (const auto& c : o->components()) {
        auto* g = dynamic_cast<UIGraphic*>(c.get());
        if (g && g->enabled && rt) {
            DrawList::SpanMark mark = ctx.list.MarkSpan();
            const size_t spansBefore = ctx.list.spans.size();
            g->Draw(ctx, rt->screenRect());
            // An element may name parts of what it drew as spans of their own; the rest
            // (after the last of them) is the element's.
            if (ctx.list.spans.size() > spansBefore) {
                const DrawSpan& last = ctx.list.spans.back();
                mark = {last.endVertex, last.endIndex};
            }
            ctx.list.CloseSpan(KeyOf(g), mark);
            ++*count;
        }
    }
    for (int i = 0; i < o->transform().childCount(); ++i) {
        DrawUI(o->transform().GetChild(i)->gameObject(), ctx, count);
    }
}

// The grow-in of a newly shown object: the scale about the youngest ancestor (or the
// object itself) still growing, eased out from 35 %; identity for everything settled.
Matrix4 AppearTransform(const GameObject* o, double now) {
    float f = 1;
    Vector3 c;
    for (; o; o = o->transform().parent() ? o->transform().parent()->gameObject() : nullptr) {
        const double age = now - o->shownAt();
        if (age < 0 || age >= kAppearSeconds) continue;
        const float u = 1.0f - static_cast<float>(age / kAppearSeconds);
        const float g = 1.0f - 0.65f * u * u * u;
        if (g < f) {
            f = g;
            c = o->transform().position();
        }
    }
    if (f >= 1) return Matrix4::Identity();
    return Matrix4::TRS(c, {}, {f, f, 1}) * Matrix4::TRS({-c.x, -c.y, -c.z}, {}, {1, 1, 1});
}

// Every shown canvas' interface elements, in hierarchy order.
void DrawCanvases(Scene& scene, Font* font, DrawList& out, int* count) {
    for (const auto& o : scene.objects()) {
        if (o->transform().parent() || !o->activeSelf()) continue;
        auto* canvas = o->GetComponent<Canvas>();
        if (!canvas) continue;
        UIDrawContext ctx{out, font, canvas->scaleFactor()};
        DrawUI(o.get(), ctx, count);
    }
}

}  // namespace

void AppendMeshTo(DrawList& out, const MeshPtr& mesh, const Matrix4& toScreen, Color tint) {
    if (!mesh) return;
    if (!out.sprites || !AppendSprite(out, mesh, toScreen, tint))
        AppendMesh(out, *mesh, toScreen, tint);
}

SceneDrawStats BuildSceneDrawList(Scene& scene, Camera* camera, Font* font, DrawList& out) {
    SceneDrawStats stats;
    out.Clear();
    if (out.sprites) out.sprites->BeginFrame();
    if (font) font->Bind(out);
    if (!camera) {
        for (const auto& o : scene.objects()) {
            if (!o->activeInHierarchy()) continue;
            if (auto* c = o->GetComponent<Camera>()) {
                camera = c;
                break;
            }
        }
    }

    std::vector<WorldItem> items;
    std::vector<const MeshPtr*> draw;
    DrawList::Counts frame;
    if (camera) {
        size_t seq = 0;
        for (const auto& o : scene.objects()) {
            if (!o->activeInHierarchy()) continue;
            for (const auto& c : o->components()) {
                if (!c->enabled) continue;
                if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
                    if (mr->mesh) items.push_back({mr->sortingOrder, seq++, mr, nullptr, {}, {}});
                } else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
                    if (ps->aliveCount() > 0)
                        items.push_back({ps->sortingOrder, seq++, nullptr, ps, {}, {}});
                }
            }
        }
        std::stable_sort(items.begin(), items.end(),
                         [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });

        // World to screen: the orthographic camera is a scale and an offset.
        const Engine& e = scene.engine();
        const float ppu = 1.0f / std::max(1e-6f, camera->UnitsPerPixel());
        const Vector3 cp = camera->transform().position();
        Matrix4 view;
        view.m[0] = ppu;
        view.m[5] = ppu;
        view.m[12] = -cp.x * ppu + e.screenWidth() * 0.5f;
        view.m[13] = -cp.y * ppu + e.screenHeight() * 0.5f;
        draw.assign(items.size(), nullptr);
        for (size_t i = 0; i < items.size(); ++i) {
            WorldItem& it = items[i];
            if (!it.mesh) continue;
            it.toScreen = view * AppearTransform(it.mesh->gameObject(), e.time()) *
                          it.mesh->transform().localToWorldMatrix();
            const Vector3 c = it.toScreen.MultiplyPoint({0, 0, 0});
            it.centre = {c.x, c.y};
            draw[i] = &it.mesh->mesh;
        }
        // Drawn from sprites, a covered slot is the same quad as a whole one; drawn whole,
        // the slots stay as they are while pieces come and go over them, and a renderer
        // can keep their picture (see Backdrop).
        if (!out.sprites) UseCoveredForms(items, draw);
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].mesh) {
                stats.covered += draw[i] != &items[i].mesh->mesh;
                frame.vertices += (*draw[i])->vertices.size();
                frame.indices += (*draw[i])->indices.size();
            } else {
                const size_t shards = items[i].particles->particles().size();
                frame.vertices += shards * kShardVertices;
                frame.indices += shards * kShardIndices;
            }
        }
    }

    // The whole frame is measured before any of it is drawn, so the list is sized once and
    // never grows while drawing. The interface is measured by drawing it into the list
    // while it only counts; text counts a quad a character there, without laying out or
    // baking anything, so the count may be a little over what is drawn but never under.
    int uiCounted = 0;
    out.BeginCount();
    DrawCanvases(scene, font, out, &uiCounted);
    const DrawList::Counts ui = out.EndCount();
    stats.measured = {frame.vertices + ui.vertices, frame.indices + ui.indices};
    out.ReserveFrame(stats.measured.vertices, stats.measured.indices);

    if (camera) {
        for (size_t i = 0; i < items.size(); ++i) {
            const WorldItem& it = items[i];
            const DrawList::SpanMark mark = out.MarkSpan();
            if (it.mesh) {
                AppendMeshTo(out, *draw[i], it.toScreen, it.mesh->color());
                out.CloseSpan(KeyOf(it.mesh), mark);
                ++stats.meshes;
            } else {
                AppendParticles(out, *it.particles, *camera);
                out.CloseSpan(KeyOf(it.particles), mark);
                stats.particles += it.particles->aliveCount();
            }
        }
    }

    DrawCanvases(scene, font, out, &stats.uiElements);
    return stats;
}

}  // namespace hb
