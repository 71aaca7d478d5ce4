/*
 * Draws a DrawList with OpenGL ES 2.0: one shader program, one alpha texture and one pair of
 * vertex and index buffers. Init builds these GL objects and has to succeed before Render draws
 * more than the clear colour; Shutdown deletes them, and both need the GL context current. Render
 * clears the whole framebuffer, uploads the atlas if it differs from the one last sent, then
 * passes the triangles to DrawBatch in list order. Where 32-bit indices are not in use and the
 * list has too many vertices for 16-bit ones, it splits the triangles into several batches.
 */
#include "platform/desktop/GlRenderer.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstring>

namespace hb {

namespace {

constexpr GLuint kPosition = 0, kUv = 1, kColor = 2;
constexpr size_t kMaxShortVertices = 65536;  // indices 0..65535

// Positions arrive in viewport pixels and leave in clip space, -1 to 1. In a viewport 540 wide, x
// = 270 gives 270 / 540 * 2 - 1 = 0, the centre. Y is not flipped, so the origin is bottom-left.
const char* kVertexShader = R"(
uniform vec2 u_viewport;
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Only the atlas's alpha is read; it scales the vertex colour's alpha and leaves red, green and
// blue alone.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_atlas;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color * vec4(1.0, 1.0, 1.0, texture2D(u_atlas, v_uv).a);
}
)";

// Returns 0 on failure, with the driver's log in `*error` if the caller passed one. The failed
// shader is already deleted by then, so the caller has nothing to free.
GLuint Compile(GLenum type, const char* source, std::string* error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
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

// The extension list is one space-separated string, so a plain substring search could match inside
// a longer name. A hit counts only when a space or an end of the string stands on both sides;
// otherwise the search goes on past it.
bool HasExtension(const char* name) {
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

}  // namespace

// Calling it again starts over, because Shutdown runs first. Each failure path frees what was made
// so far and returns false.
bool GlRenderer::Init(const Options& options, std::string* error) {
    Shutdown();
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute locations take effect at link time, so these bindings must come before
    // glLinkProgram; Render uses the same three numbers.
    glBindAttribLocation(program_, kPosition, "a_position");
    glBindAttribLocation(program_, kUv, "a_uv");
    glBindAttribLocation(program_, kColor, "a_color");
    glLinkProgram(program_);
    // GL keeps an attached shader alive until its program goes, so deleting both here leaves the
    // program intact and spares Shutdown from tracking them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("GL shader does not link: ") + log;
        Shutdown();
        return false;
    }
    viewportUniform_ = glGetUniformLocation(program_, "u_viewport");
    atlasUniform_ = glGetUniformLocation(program_, "u_atlas");

    GLuint buffers[2];
    glGenBuffers(2, buffers);
    vbo_ = buffers[0];
    ibo_ = buffers[1];
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping (and no mipmaps) keeps non-power-of-two atlases legal on ES 2.0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    UploadAtlas(nullptr);

    use32_ = options.allow32BitIndices && HasExtension("GL_OES_element_index_uint");
    // GL holds an error flag until it is read, so one check here covers the buffer and texture
    // calls above.
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "GL reported an error while setting up the renderer";
        Shutdown();
        return false;
    }
    return true;
}

// Zeroing the names makes a repeated call do nothing, which Init counts on. Clearing
// `uploadedAtlas_` makes the next real atlas upload whatever its version.
void GlRenderer::Shutdown() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (texture_) glDeleteTextures(1, &texture_);
    program_ = vbo_ = ibo_ = texture_ = 0;
    uploadedAtlas_ = nullptr;
    uploadedW_ = uploadedH_ = 0;
}

void GlRenderer::UploadAtlas(const AtlasImage* atlas) {
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are one byte per pixel and tightly packed. With GL's default alignment of 4, an atlas 5
    // pixels wide would be read at 8 bytes a row and come out skewed.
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
    // With the size unchanged, the texture's storage is reused and only its pixels are replaced.
    if (atlas->width == uploadedW_ && atlas->height == uploadedH_) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas->width, atlas->height, GL_ALPHA,
                        GL_UNSIGNED_BYTE, atlas->alpha.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlas->width, atlas->height, 0, GL_ALPHA,
                     GL_UNSIGNED_BYTE, atlas->alpha.data());
        uploadedW_ = atlas->width;
        uploadedH_ = atlas->height;
    }
    // Render compares both pointer and version, so an atlas changed in place is sent again only if
    // its version changes too.
    uploadedAtlas_ = atlas;
    uploadedVersion_ = atlas->version;
}

// Expects Render to have bound both buffers and set the attribute pointers. Those pointers are
// offsets into the vertex buffer, so they still hold when glBufferData replaces its contents for
// the next batch.
void GlRenderer::DrawBatch(const DrawVertex* vertices, size_t vertexCount, const void* indices,
                           size_t indexCount, bool wide) {
    glBufferData(GL_ARRAY_BUFFER, vertexCount * sizeof(DrawVertex), vertices, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCount * (wide ? 4 : 2), indices, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount),
                   wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    ++lastBatches_;
}

void GlRenderer::Render(const DrawList& list, int framebufferW, int framebufferH,
                        const ViewportRect& viewport) {
    lastBatches_ = 0;
    // glClear obeys the scissor, and the previous Render left it on; without this the bars around
    // the viewport would not be cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferW, framebufferH);
    const Color& c = list.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!program_ || list.indices.empty() || viewport.width <= 0 || viewport.height <= 0) return;

    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // glViewport only scales positions; the scissor is what cuts off anything reaching outside the
    // picture.
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends over; the framebuffer's own alpha accumulates coverage and stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(program_);
    glUniform2f(viewportUniform_, static_cast<float>(viewport.width),
                static_cast<float>(viewport.height));
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(atlasUniform_, 0);
    if (list.atlas != uploadedAtlas_ || (list.atlas && list.atlas->version != uploadedVersion_)) {
        UploadAtlas(list.atlas);
    } else {
        glBindTexture(GL_TEXTURE_2D, texture_);
    }

    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    const GLsizei stride = sizeof(DrawVertex);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, x)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, u)));
    // GL_TRUE maps each colour byte from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(DrawVertex, rgba)));

    const size_t vertexCount = list.vertices.size();
    // Rounds down to whole triangles: 8 indices give 8 / 3 * 3 = 6.
    const size_t triangleIndices = list.indices.size() / 3 * 3;
    if (use32_) {
        DrawBatch(list.vertices.data(), vertexCount, list.indices.data(), triangleIndices, true);
    } else if (vertexCount <= kMaxShortVertices) {
        // Indices below a vertex count of at most 65536 reach 65535 at most, so narrowing them to
        // 16 bits loses nothing.
        shortIndices_.resize(triangleIndices);
        for (size_t i = 0; i < triangleIndices; ++i)
            shortIndices_[i] = static_cast<uint16_t>(list.indices[i]);
        DrawBatch(list.vertices.data(), vertexCount, shortIndices_.data(), triangleIndices, false);
    } else {
        // Too many vertices for 16-bit indices: walk the triangles in order and cut them
        // into batches whose vertices are renumbered from zero, so drawing order is kept.
        // Per list vertex: the batch it was last copied into (plus one) and its index there.
        remapBatch_.assign(vertexCount, 0);
        remapIndex_.resize(vertexCount);
        batchVertices_.clear();
        shortIndices_.clear();
        // Starts at 1 because 0 in `remapBatch_` means "not copied yet". Raising the number in
        // `flush` outdates every entry at once, with no need to refill the array.
        uint32_t batch = 1;
        auto flush = [&] {
            if (!shortIndices_.empty()) {
                DrawBatch(batchVertices_.data(), batchVertices_.size(), shortIndices_.data(),
                          shortIndices_.size(), false);
            }
            batchVertices_.clear();
            shortIndices_.clear();
            ++batch;
        };
        for (size_t t = 0; t < triangleIndices; t += 3) {
            const uint32_t* tri = &list.indices[t];
            // An index past the vertices would also read outside the remap arrays, so its whole
            // triangle is skipped.
            if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount) continue;
            size_t fresh = 0;
            for (int k = 0; k < 3; ++k)
                fresh += remapBatch_[tri[k]] != batch;
            // Flushing before any corner is copied keeps a triangle within one batch. With 65533
            // vertices held, three fresh ones make 65536 and fit; with 65534 they would make
            // 65537, so the batch is drawn first.
            if (batchVertices_.size() + fresh > kMaxShortVertices) flush();
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = tri[k];
                if (remapBatch_[v] != batch) {
                    remapBatch_[v] = batch;
                    // Taken before the push, the size is the index the new vertex is about to get,
                    // 65535 at most.
                    remapIndex_[v] = static_cast<uint16_t>(batchVertices_.size());
                    batchVertices_.push_back(list.vertices[v]);
                }
                shortIndices_.push_back(remapIndex_[v]);
            }
        }
        // Draws the last, partly filled batch; `flush` draws nothing if it is empty.
        flush();
    }
    glDisableVertexAttribArray(kPosition);
    glDisableVertexAttribArray(kUv);
    glDisableVertexAttribArray(kColor);
}

}  // namespace hb
