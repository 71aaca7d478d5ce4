#include "platform/gles/GlRenderer.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstring>

#include "platform/SpriteSheet.h"

namespace hb {

namespace {

constexpr GLuint kPosition = 0, kUv = 1, kColor = 2;
constexpr size_t kMaxShortVertices = 65536;  // indices 0..65535
// Opaque runs shorter than this many triangles are drawn with the blended shapes.
constexpr size_t kMinOpaqueRun = 64;

// One pair of shaders for the four programs: text samples the atlas' coverage; sprites
// the sheet's premultiplied colours, which the vertex colour fades; the backdrop's copy
// takes its texels as they are, through a high-precision uv where the fragment shader has
// one (across a whole picture, a half float's steps near 1 are nearly half a texel);
// shapes are built without any of them and neither look anything up nor interpolate a uv.
const char* kVertexShader = R"(
uniform vec2 u_viewport;
attribute vec2 a_position;
attribute vec4 a_color;
varying vec4 v_color;
#if defined(TEXT) || defined(SPRITE)
attribute vec2 a_uv;
varying vec2 v_uv;
#endif
#ifdef BACKDROP
attribute vec2 a_uv;
varying highp vec2 v_uv;
#endif
void main() {
#if defined(TEXT) || defined(BACKDROP)
    v_uv = a_uv;
#endif
#ifdef SPRITE
    v_uv = a_uv - vec2(SPRITE_U, 0.0);
#endif
    v_color = a_color;
    gl_Position = vec4(a_position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
precision mediump float;
varying vec4 v_color;
#ifdef TEXT
uniform sampler2D u_atlas;
varying vec2 v_uv;
#endif
#ifdef SPRITE
uniform sampler2D u_sprites;
varying vec2 v_uv;
#endif
#ifdef BACKDROP
uniform sampler2D u_backdrop;
#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec2 v_uv;
#else
varying vec2 v_uv;
#endif
#endif
void main() {
#ifdef TEXT
    gl_FragColor = v_color * vec4(1.0, 1.0, 1.0, texture2D(u_atlas, v_uv).a);
#elif defined(SPRITE)
    gl_FragColor = texture2D(u_sprites, v_uv) * v_color.a;
#elif defined(BACKDROP)
    gl_FragColor = texture2D(u_backdrop, v_uv);
#else
    gl_FragColor = v_color;
#endif
}
)";

GLuint Compile(GLenum type, const char* defines, const char* source, std::string* error) {
    const GLuint shader = glCreateShader(type);
    const char* parts[] = {defines, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("GL shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool HasGlExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all) return false;
    const size_t n = std::strlen(name);
    for (const char* p = all; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool startOk = p == all || p[-1] == ' ';
        const bool endOk = p[n] == ' ' || p[n] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

namespace {

// A texture bound to the active unit. Clamping (and no mipmaps) keeps textures of any size
// legal on ES 2.0.
GLuint NewTexture(GLint filter = GL_LINEAR) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// All programs take their attributes at the same places, so one vertex layout serves.
GLuint Link(const char* defines, std::string* error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, defines, kVertexShader, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kUv, "a_uv");
    glBindAttribLocation(program, kColor, "a_color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("GL shader does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

GlRenderer::Pass GlRenderer::PassOf(const DrawList& list, const uint32_t* triangle) {
    // A sprite's quad is all sprite: its first corner tells.
    if (list.vertices[triangle[0]].u >= kSpriteU - 0.5f) return Pass::Sprite;
    bool opaque = true;
    for (int k = 0; k < 3; ++k) {
        const DrawVertex& v = list.vertices[triangle[k]];
        if (v.u != list.whiteU || v.v != list.whiteV) return Pass::Text;
        opaque = opaque && (v.rgba >> 24) == 0xff;
    }
    return opaque ? Pass::Opaque : Pass::Blended;
}

bool GlRenderer::Init(const Options& options, std::string* error) {
    Shutdown();
    program_ = Link("#define TEXT 1\n", error);
    solidProgram_ = program_ ? Link("", error) : 0;
    if (!solidProgram_) {
        Shutdown();
        return false;
    }
    viewportUniform_ = glGetUniformLocation(program_, "u_viewport");
    atlasUniform_ = glGetUniformLocation(program_, "u_atlas");
    solidViewportUniform_ = glGetUniformLocation(solidProgram_, "u_viewport");

    GLuint buffers[3];
    glGenBuffers(3, buffers);
    vbo_ = buffers[0];
    ibo_ = buffers[1];
    groundVbo_ = buffers[2];
    texture_ = NewTexture();
    UploadAtlas(nullptr);

    use32_ = options.allow32BitIndices && HasGlExtension("GL_OES_element_index_uint");
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "GL reported an error while setting up the renderer";
        Shutdown();
        return false;
    }
    return true;
}

void GlRenderer::Shutdown() {
    if (program_) glDeleteProgram(program_);
    if (solidProgram_) glDeleteProgram(solidProgram_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (groundVbo_) glDeleteBuffers(1, &groundVbo_);
    groundVbo_ = 0;
    if (texture_) glDeleteTextures(1, &texture_);
    if (spriteProgram_) glDeleteProgram(spriteProgram_);
    if (spriteTexture_) glDeleteTextures(1, &spriteTexture_);
    if (backdropProgram_) glDeleteProgram(backdropProgram_);
    if (backdropTexture_) glDeleteTextures(1, &backdropTexture_);
    if (backdropFramebuffer_) glDeleteFramebuffers(1, &backdropFramebuffer_);
    if (backdropVbo_) glDeleteBuffers(1, &backdropVbo_);
    backdropProgram_ = backdropTexture_ = backdropFramebuffer_ = backdropVbo_ = 0;
    backdropW_ = backdropH_ = 0;
    backdropDrawn_ = backdropLost_ = backdropBroken_ = false;
    spriteProgram_ = spriteTexture_ = 0;
    spriteViewportUniform_ = -1;
    uploadedSprites_ = nullptr;
    uploadedSpriteVersion_ = 0;
    spriteW_ = spriteH_ = 0;
    program_ = solidProgram_ = vbo_ = ibo_ = texture_ = 0;
    uploadedAtlas_ = nullptr;
    uploadedW_ = uploadedH_ = 0;
}

void GlRenderer::UploadAtlas(const AtlasImage* atlas) {
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool valid = atlas && atlas->width > 0 && atlas->height > 0 &&
                       atlas->alpha.size() >= size_t(atlas->width) * atlas->height;
    if (!valid) {
        // Nothing textured in this list: one opaque texel makes every uv sample white.
        const uint8_t white = 255;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 1, 1, 0, GL_ALPHA, GL_UNSIGNED_BYTE, &white);
        uploadedW_ = uploadedH_ = 1;
        uploadedAtlas_ = nullptr;
        return;
    }
    if (atlas->width == uploadedW_ && atlas->height == uploadedH_) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas->width, atlas->height, GL_ALPHA,
                        GL_UNSIGNED_BYTE, atlas->alpha.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlas->width, atlas->height, 0, GL_ALPHA,
                     GL_UNSIGNED_BYTE, atlas->alpha.data());
        uploadedW_ = atlas->width;
        uploadedH_ = atlas->height;
    }
    uploadedAtlas_ = atlas;
    uploadedVersion_ = atlas->version;
}

void GlRenderer::FoldShortOpaqueRuns() {
    // Blending a fully opaque triangle gives the very same pixels, so a short opaque run
    // between see-through ones (the body of a piece between its shadow and its gloss) is
    // drawn blended: each switch of pass costs the driver more than blending saves.
    for (Run& r : runs_) {
        if (r.pass == Pass::Opaque && r.end - r.first < 3 * kMinOpaqueRun) r.pass = Pass::Blended;
    }
    size_t kept = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (kept > 0 && runs_[kept - 1].pass == runs_[i].pass &&
            runs_[kept - 1].end == runs_[i].first) {
            runs_[kept - 1].end = runs_[i].end;
        } else {
            runs_[kept++] = runs_[i];
        }
    }
    runs_.resize(kept);
}

void GlRenderer::Use(Pass pass) {
    if (passInUse_ == static_cast<int>(pass)) return;
    passInUse_ = static_cast<int>(pass);
    if (pass == Pass::Opaque || pass == Pass::Backdrop) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
    }
    // Sprites hold premultiplied colours; everything else blends its own alpha.
    const bool premultiplied = pass == Pass::Sprite;
    if (pass != Pass::Opaque && pass != Pass::Backdrop && premultiplied != premultipliedBlend_) {
        glBlendFuncSeparate(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                            GL_ONE_MINUS_SRC_ALPHA);
        premultipliedBlend_ = premultiplied;
    }
    glUseProgram(pass == Pass::Text       ? program_
                 : pass == Pass::Sprite   ? spriteProgram_
                 : pass == Pass::Backdrop ? backdropProgram_
                                          : solidProgram_);
}

void GlRenderer::PrepareSprites(const DrawList& list, float vw, float vh) {
    if (!list.sprites || list.sprites->Image().width <= 0) return;
    if (!spriteProgram_) {
        // Linked at the first sprite, not at start-up: a window that never draws one (the
        // desktop's) never pays for it.
        // Written out rather than formatted: a float format would bring the C library's
        // whole printf into the page.
        static_assert(kSpriteU == 2.0f, "SPRITE_U below is kSpriteU");
        std::string error;
        spriteProgram_ = Link("#define SPRITE 1\n#define SPRITE_U 2.0\n", &error);
        if (!spriteProgram_) return;
        spriteViewportUniform_ = glGetUniformLocation(spriteProgram_, "u_viewport");
        glUseProgram(spriteProgram_);
        glUniform1i(glGetUniformLocation(spriteProgram_, "u_sprites"), 1);
        // Texels land on pixels one for one, each pixel's centre on a texel's centre: the
        // nearest texel is the one a linear filter would give, at a quarter of the reads
        // (which a CPU rasteriser pays for in every pixel of every sprite).
        glActiveTexture(GL_TEXTURE1);
        spriteTexture_ = NewTexture(GL_NEAREST);
        glActiveTexture(GL_TEXTURE0);
    }
    const SpriteImage& image = list.sprites->Image();
    if (&image != uploadedSprites_ || image.version != uploadedSpriteVersion_) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, spriteTexture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (image.width == spriteW_ && image.height == spriteH_) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA,
                            GL_UNSIGNED_BYTE, image.rgba.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image.rgba.data());
            spriteW_ = image.width;
            spriteH_ = image.height;
        }
        glActiveTexture(GL_TEXTURE0);
        uploadedSprites_ = &image;
        uploadedSpriteVersion_ = image.version;
    }
    glUseProgram(spriteProgram_);
    glUniform2f(spriteViewportUniform_, vw, vh);
}

bool GlRenderer::MakeBackdropTarget(int width, int height) {
    if (backdropBroken_) return false;
    if (!backdropProgram_) {
        // Made at the first backdrop, as the sprites' program is.
        std::string error;
        backdropProgram_ = Link("#define BACKDROP 1\n", &error);
        if (!backdropProgram_) {
            backdropBroken_ = true;
            return false;
        }
        glUseProgram(backdropProgram_);
        glUniform1i(glGetUniformLocation(backdropProgram_, "u_backdrop"), 2);
        glGenBuffers(1, &backdropVbo_);
        glGenFramebuffers(1, &backdropFramebuffer_);
        // Unit 2 holds it for good: the programs that draw into it sample units 0 and 1.
        glActiveTexture(GL_TEXTURE2);
        backdropTexture_ = NewTexture(GL_NEAREST);
        glActiveTexture(GL_TEXTURE0);
    }
    backdropDrawn_ = false;
    if (width == backdropW_ && height == backdropH_) return true;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, backdropTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, backdropFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backdropTexture_,
                           0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        backdropBroken_ = true;
        return false;
    }
    backdropW_ = width;
    backdropH_ = height;
    // The quad that copies it: texel (i, j) onto viewport pixel (i, j).
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const DrawVertex quad[4] = {{0, 0, 0, 0, 0}, {w, 0, 1, 0, 0}, {0, h, 0, 1, 0}, {w, h, 1, 1, 0}};
    glBindBuffer(GL_ARRAY_BUFFER, backdropVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glUseProgram(backdropProgram_);
    glUniform2f(glGetUniformLocation(backdropProgram_, "u_viewport"), w, h);
    return true;
}

void GlRenderer::DrawBackdrop(const DrawList& list, uint32_t endIndex, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, backdropFramebuffer_);
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    DrawQuad(Pass::Opaque, groundVbo_);
    const size_t end = std::min<size_t>(endIndex, list.indices.size());
    if (end > 0) DrawAll(list, std::span<const uint32_t>(list.indices.data(), end), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    backdropDrawn_ = true;
}

void GlRenderer::DrawRange(size_t first, size_t count, bool wide) {
    if (count == 0) return;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count),
                   wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(first * (wide ? 4 : 2)));
    ++lastBatches_;
}

void GlRenderer::DrawBatch(const DrawVertex* vertices, size_t vertexCount, const void* indices,
                           size_t indexCount, bool wide) {
    glBufferData(GL_ARRAY_BUFFER, vertexCount * sizeof(DrawVertex), vertices, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCount * (wide ? 4 : 2), indices, GL_STREAM_DRAW);
    DrawRange(0, indexCount, wide);
}

void GlRenderer::Render(const DrawList& list, int framebufferW, int framebufferH,
                        const ViewportRect& viewport, const std::vector<PixelRect>* only,
                        const std::vector<std::vector<uint32_t>>* onlyIndices,
                        const Backdrop* backdrop) {
    lastBatches_ = 0;
    // A frame drawn in part over a backdrop that is not there is drawn whole: its
    // rectangles' triangles leave out what the backdrop shows.
    backdropLost_ = false;
    bool fromBackdrop = only && backdrop && backdrop->spans > 0;
    if (fromBackdrop) {
        const bool ready = backdrop->redraw
                               ? MakeBackdropTarget(viewport.width, viewport.height)
                               : backdropDrawn_ && backdropW_ == viewport.width &&
                                     backdropH_ == viewport.height;
        if (!ready) {
            backdropLost_ = true;
            fromBackdrop = false;
            only = nullptr;
        }
    }
    const bool perRect = only && onlyIndices && onlyIndices->size() == only->size();
    const Color& c = list.clearColor;
    if (!only) {
        // The margins first (veiled when a dim covers them), then the picture's own ground.
        const Color m = list.MarginColor();
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, framebufferW, framebufferH);
        glClearColor(m.r, m.g, m.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (list.marginVeil.a > 0 && viewport.width > 0 && viewport.height > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glClearColor(c.r, c.g, c.b, 1.0f);
    if (!program_ || viewport.width <= 0 || viewport.height <= 0) return;
    if (only && only->empty()) return;
    if (list.indices.empty()) return;

    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Colour blends over; the framebuffer's own alpha accumulates coverage and stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    premultipliedBlend_ = false;

    const float vw = static_cast<float>(viewport.width), vh = static_cast<float>(viewport.height);
    PrepareSprites(list, vw, vh);
    glUseProgram(solidProgram_);
    glUniform2f(solidViewportUniform_, vw, vh);
    glUseProgram(program_);
    glUniform2f(viewportUniform_, vw, vh);
    passInUse_ = -1;
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(atlasUniform_, 0);
    if (list.atlas != uploadedAtlas_ || (list.atlas && list.atlas->version != uploadedVersion_)) {
        UploadAtlas(list.atlas);
    } else {
        glBindTexture(GL_TEXTURE_2D, texture_);
    }

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    if (only) {
        // The ground each rectangle starts from: the clear colour, as an opaque quad over
        // the viewport that the scissor cuts down. The same pixels as a clear, but Mesa
        // draws a scissored clear with a shader of its own, built at its first use: several
        // milliseconds of the first frame drawn in part.
        const uint32_t rgba = Color(c.r, c.g, c.b, 1).Packed();
        const DrawVertex ground[4] = {{0, 0, list.whiteU, list.whiteV, rgba},
                                      {vw, 0, list.whiteU, list.whiteV, rgba},
                                      {0, vh, list.whiteU, list.whiteV, rgba},
                                      {vw, vh, list.whiteU, list.whiteV, rgba}};
        glBindBuffer(GL_ARRAY_BUFFER, groundVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof ground, ground, GL_STREAM_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    PointAttributes();

    if (!only) {
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
        DrawAll(list, list.indices, false);
    } else {
        bool uploaded = false;
        if (fromBackdrop && backdrop->redraw) {
            DrawBackdrop(list, backdrop->endIndex, viewport.width, viewport.height);
            glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
            uploaded = backdrop->endIndex > 0;
        }
        for (size_t i = 0; i < only->size(); ++i) {
            const PixelRect& r = (*only)[i];
            const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
            const int x1 = std::min(r.x1, viewport.width), y1 = std::min(r.y1, viewport.height);
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(viewport.x + x0, viewport.y + y0, x1 - x0, y1 - y0);
            if (fromBackdrop) {
                DrawQuad(Pass::Backdrop, backdropVbo_);
            } else {
                DrawQuad(Pass::Opaque, groundVbo_);
            }
            const std::vector<uint32_t>& indices = perRect ? (*onlyIndices)[i] : list.indices;
            if (indices.empty()) continue;
            DrawAll(list, indices, uploaded);
            uploaded = true;
        }
    }
    glDisableVertexAttribArray(kPosition);
    glDisableVertexAttribArray(kUv);
    glDisableVertexAttribArray(kColor);
    glEnable(GL_BLEND);
    if (premultipliedBlend_)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    premultipliedBlend_ = false;
}

void GlRenderer::DrawQuad(Pass pass, unsigned vbo) {
    Use(pass);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    PointAttributes();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    PointAttributes();
}

void GlRenderer::PointAttributes() {
    const GLsizei stride = sizeof(DrawVertex);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, x)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, rgba)));
}

void GlRenderer::DrawAll(const DrawList& list, std::span<const uint32_t> listIndices,
                         bool verticesUploaded) {
    const size_t vertexCount = list.vertices.size();
    const size_t triangleIndices = listIndices.size() / 3 * 3;
    auto drawRuns = [&] {
        for (const Run& run : runs_) {
            Use(run.pass);
            DrawRange(run.first, run.end - run.first, use32_);
        }
    };
    if (use32_ || vertexCount <= kMaxShortVertices) {
        // One upload, then one draw per run of triangles of the same pass, in list order.
        // A triangle naming a vertex that is not there is left out. The vertices go up
        // once a frame; each rectangle of a partial frame names its own triangles.
        runs_.clear();
        bool open = false;
        for (size_t t = 0; t < triangleIndices; t += 3) {
            const uint32_t* tri = &listIndices[t];
            if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount) {
                open = false;
                continue;
            }
            const Pass pass = PassOf(list, tri);
            if (open && runs_.back().pass == pass) {
                runs_.back().end = t + 3;
            } else {
                runs_.push_back({pass, t, t + 3});
                open = true;
            }
        }
        FoldShortOpaqueRuns();
        const void* indices = listIndices.data();
        if (!use32_) {
            shortIndices_.resize(triangleIndices);
            for (size_t i = 0; i < triangleIndices; ++i)
                shortIndices_[i] = static_cast<uint16_t>(listIndices[i]);
            indices = shortIndices_.data();
        }
        if (!verticesUploaded)
            glBufferData(GL_ARRAY_BUFFER, vertexCount * sizeof(DrawVertex),
                         list.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, triangleIndices * (use32_ ? 4 : 2), indices,
                     GL_STREAM_DRAW);
        drawRuns();
    } else {
        // Too many vertices for 16-bit indices: walk the triangles in order and cut them
        // into batches whose vertices are renumbered from zero, so drawing order is kept;
        // a batch also ends where the pass changes.
        // Per list vertex: the batch it was last copied into (plus one) and its index there.
        remapBatch_.assign(vertexCount, 0);
        remapIndex_.resize(vertexCount);
        batchVertices_.clear();
        shortIndices_.clear();
        uint32_t batch = 1;
        Pass batchPass = Pass::Opaque;
        auto flush = [&] {
            if (!shortIndices_.empty()) {
                Use(batchPass);
                DrawBatch(batchVertices_.data(), batchVertices_.size(), shortIndices_.data(),
                          shortIndices_.size(), false);
            }
            batchVertices_.clear();
            shortIndices_.clear();
            ++batch;
        };
        for (size_t t = 0; t < triangleIndices; t += 3) {
            const uint32_t* tri = &listIndices[t];
            if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount) continue;
            const Pass pass = PassOf(list, tri);
            size_t fresh = 0;
            for (int k = 0; k < 3; ++k)
                fresh += remapBatch_[tri[k]] != batch;
            if (pass != batchPass || batchVertices_.size() + fresh > kMaxShortVertices) {
                flush();
                batchPass = pass;
            }
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = tri[k];
                if (remapBatch_[v] != batch) {
                    remapBatch_[v] = batch;
                    remapIndex_[v] = static_cast<uint16_t>(batchVertices_.size());
                    batchVertices_.push_back(list.vertices[v]);
                }
                shortIndices_.push_back(remapIndex_[v]);
            }
        }
        flush();
    }
}

}  // namespace hb
