// The yardstick for tools/bench-play.sh: the least a 2-D game draws. A GLFW window of the
// given size (default 540 x 960) with a GL ES 2.0 context that, 60 times a second, clears
// and fills the whole window with one blended, textured quad and shows it, paced the same
// way as the game's own loop (vsync plus a frame cap, since swapping under Xvfb does not
// block). Runs until closed, SIGINT/SIGTERM, or for `seconds` when given.
//
//   hexbloom_bare_quad [WIDTH HEIGHT [SECONDS]]
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

GLuint Compile(GLenum type, const char* src) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 540;
    const int height = argc > 2 ? std::atoi(argv[2]) : 960;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 0;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(width, height, "bare quad", nullptr, nullptr);
    if (!window) return 1;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, R"(
attribute vec2 a_position;
varying vec2 v_uv;
void main() {
    v_uv = a_position * 0.5 + 0.5;
    gl_Position = vec4(a_position, 0.0, 1.0);
})"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * vec4(1.0, 1.0, 1.0, 0.8);
})"));
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    glUseProgram(program);

    // A small checker texture, stretched over the window.
    std::vector<unsigned char> texels(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i) {
        const bool on = ((i % 64) / 8 + (i / 64) / 8) % 2;
        for (int c = 0; c < 3; ++c)
            texels[size_t(i) * 4 + c] = on ? 200 : 60;
        texels[size_t(i) * 4 + 3] = 255;
    }
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    GLuint vbo;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(0.98 / 60.0));
    auto deadline = start;
    long frames = 0;
    while (!glfwWindowShouldClose(window) && !g_stop) {
        glfwPollEvents();
        int fw, fh;
        glfwGetFramebufferSize(window, &fw, &fh);
        glViewport(0, 0, fw, fh);
        glClearColor(0.1f, 0.1f, 0.15f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glfwSwapBuffers(window);
        ++frames;
        if (seconds > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= seconds)
            break;
        deadline += period;
        if (deadline < Clock::now() - period) deadline = Clock::now();
        while (!g_stop) {
            const double remaining = std::chrono::duration<double>(deadline - Clock::now()).count();
            if (remaining <= 0) break;
            glfwWaitEventsTimeout(remaining);
        }
    }
    std::fprintf(stderr, "bare quad: %ld frames in %.1f s\n", frames,
                 std::chrono::duration<double>(Clock::now() - start).count());
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
