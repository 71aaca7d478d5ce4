// Draws a DrawList with OpenGL ES 2.0: one streamed vertex and index buffer, one alpha
// atlas texture, and the list's triangles in their order, cut into runs of four kinds:
// opaque shapes (no blending, a shader that samples nothing), see-through shapes (blended,
// still no texture), text (blended, sampling the atlas) and, where the list has a sprite
// sheet, sprites (premultiplied, sampling the sheet). Only ES 2.0 / GLSL ES 1.00 features
// are used, so the same code runs unchanged on WebGL 1.
//
// Needs a current GL context for every call, including destruction (call Shutdown while
// the context is still current; the destructor does not touch GL).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/DrawDamage.h"
#include "platform/DrawList.h"
#include "platform/SpriteSheet.h"
#include "platform/gles/Viewport.h"

namespace hb {

// Whether the current GL context names the extension (a whole word of GL_EXTENSIONS).
bool HasGlExtension(const char* name);

class GlRenderer {
  public:
    struct Options {
        // Use 32-bit indices when GL_OES_element_index_uint is there. Off forces the 16-bit
        // batching path that plain ES 2.0 and WebGL 1 without the extension take.
        bool allow32BitIndices = true;
    };

    bool Init(const Options& options, std::string* error);
    void Shutdown();

    // Clears the whole framebuffer to list.clearColor (the margins outside the viewport
    // under list.marginVeil), then draws the list into the viewport rectangle. With `only`, the picture
    // already there is kept and just those rectangles (viewport pixels) are cleared and
    // drawn again, each through a scissor: the same pixels as a whole redraw where the
    // rest did not change. `onlyIndices` (with `only`, one list per rectangle): the
    // triangles that can reach that rectangle, in list order, drawn there instead of all.
    // `backdrop` (with `only`): the list's first spans are in the backdrop texture, drawn
    // anew first when it says so, and each rectangle starts from a copy of it; `onlyIndices`
    // then leave those spans out. When it cannot be drawn or is not there, the whole list
    // is drawn instead and BackdropLost() tells.
    void Render(const DrawList& list, int framebufferW, int framebufferH,
                const ViewportRect& viewport, const std::vector<PixelRect>* only = nullptr,
                const std::vector<std::vector<uint32_t>>* onlyIndices = nullptr,
                const Backdrop* backdrop = nullptr);
    // The last Render was asked to draw from a backdrop it does not have (and drew the
    // whole list); BackdropBroken: nor can it ever have one, as this context cannot draw
    // into a texture.
    bool BackdropLost() const { return backdropLost_; }
    bool BackdropBroken() const { return backdropBroken_; }

    bool Uses32BitIndices() const { return use32_; }
    // Draw calls the last Render issued: one per run of triangles of one kind, and more
    // when 16-bit indices force a large list into batches.
    int LastBatchCount() const { return lastBatches_; }

    // How a triangle is drawn. Opaque: untextured and fully opaque at every corner, so
    // drawing it without blending gives the very same pixels.
    // Sprite: a quad of the list's sprite sheet (premultiplied, blended).
    // Backdrop: the backdrop texture copied, pixel for pixel (no blending).
    enum class Pass { Opaque, Blended, Text, Sprite, Backdrop };
    static Pass PassOf(const DrawList& list, const uint32_t* triangle);

  private:
    void UploadAtlas(const AtlasImage* atlas);
    // Links the sprite program at first need and uploads the sheet when it changed (nothing
    // when the list has no sheet).
    void PrepareSprites(const DrawList& list, float viewportW, float viewportH);
    // Points the vertex attributes into the bound array buffer, laid out as DrawVertex.
    void PointAttributes();
    // Draws the four-corner strip in `vbo` (the ground, the backdrop's copy) through the
    // scissor set, then points the attributes back at the list's vertices.
    void DrawQuad(Pass pass, unsigned vbo);
    void Use(Pass pass);
    void FoldShortOpaqueRuns();
    // Draws `count` indices starting at `first` of the uploaded index buffer.
    void DrawRange(size_t first, size_t count, bool wide);
    // Draws the triangles `indices` names, in order, into whatever scissor is set.
    // `verticesUploaded`: the list's vertices are in the buffer from the last call.
    void DrawAll(const DrawList& list, std::span<const uint32_t> indices, bool verticesUploaded);
    // Draws the list's first `endIndex` indices over the clear colour into the backdrop.
    void DrawBackdrop(const DrawList& list, uint32_t endIndex, int width, int height);
    // Makes the backdrop's program, texture and framebuffer, the texture the viewport's
    // size. False when this context cannot draw into a texture.
    bool MakeBackdropTarget(int width, int height);
    void DrawBatch(const DrawVertex* vertices, size_t vertexCount, const void* indices,
                   size_t indexCount, bool wide);

    bool use32_ = false;
    unsigned program_ = 0, solidProgram_ = 0, vbo_ = 0, ibo_ = 0, texture_ = 0;
    unsigned groundVbo_ = 0;  // the quad a partial frame's rectangles start from
    int viewportUniform_ = -1, atlasUniform_ = -1, solidViewportUniform_ = -1;
    int passInUse_ = -1;
    bool premultipliedBlend_ = false;
    unsigned spriteProgram_ = 0, spriteTexture_ = 0;
    int spriteViewportUniform_ = -1;
    const SpriteImage* uploadedSprites_ = nullptr;
    uint64_t uploadedSpriteVersion_ = 0;
    int spriteW_ = 0, spriteH_ = 0;
    unsigned backdropProgram_ = 0, backdropTexture_ = 0, backdropFramebuffer_ = 0;
    unsigned backdropVbo_ = 0;  // the quad that copies it
    int backdropW_ = 0, backdropH_ = 0;
    bool backdropDrawn_ = false, backdropLost_ = false, backdropBroken_ = false;
    // Runs of triangles of one pass, as ranges of the list's indices.
    struct Run {
        Pass pass;
        size_t first, end;
    };
    std::vector<Run> runs_;
    const AtlasImage* uploadedAtlas_ = nullptr;
    uint64_t uploadedVersion_ = 0;
    int uploadedW_ = 0, uploadedH_ = 0;
    int lastBatches_ = 0;
    // Scratch space for the 16-bit path, kept between frames to avoid reallocating.
    std::vector<uint16_t> shortIndices_;
    std::vector<DrawVertex> batchVertices_;
    std::vector<uint32_t> remapBatch_;
    std::vector<uint16_t> remapIndex_;
};

}  // namespace hb
