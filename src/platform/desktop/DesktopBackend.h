// The desktop backend: the game in a window on Linux (and other GLFW platforms).
//
// What it does
//  - Opens one resizable window (default 540x960 screen units, title "Hexbloom") with an
//    OpenGL ES 2.0 context through GLFW; nothing else in the game includes GLFW or GL.
//  - Letterboxes the portrait 9:16 picture: every frame the largest 9:16 rectangle that
//    fits the framebuffer, centred, is the game's viewport; the rest is background colour.
//  - High-density screens: everything is measured in framebuffer pixels, so the game draws
//    (and bakes its text) at the screen's real resolution.
//  - Full screen: WindowOptions::fullscreen at start, F11 at any time, on the monitor that
//    shows most of the window, at its current video mode; back to the same windowed
//    position and size.
//  - Input: the left mouse button and the cursor become RawInput's primary pointer, in
//    viewport pixels with the origin bottom-left. Clicks shorter than a frame still count.
//  - Frame pacing: vsync plus its own cap at the monitor's refresh rate (60 Hz when the
//    window system does not say, as under Xvfb). The game's frame runs every tick, but the
//    draw list is built and drawn only when the game says something changed or the window
//    was resized, exposed or switched. Minimised, nothing runs or draws. Idle, the process
//    sleeps nearly all the time.
//  - Screenshots: PNG of the viewport or the whole window (LoopOptions or
//    Window::SaveScreenshot).
//
// What it lacks
//  - Touch screens: GLFW has no touch events, so RawInput::touches stays empty; the mouse
//    stands in for the single finger the game needs.
//  - Only one Window may be open at a time (it owns GLFW's global state).
//  - Keys for the game: the arrows, Enter, Escape and Q (with Control), as RawInput::keys;
//    F11 toggles full screen. No other keys, no gamepads, no cursor hiding.
//  - Without a display (no DISPLAY or WAYLAND_DISPLAY, or no GLES2 context) Window::Open
//    fails with one line that points at --headless; the backend never falls back silently.
#pragma once

#include "platform/desktop/DesktopLoop.h"
#include "platform/gles/Viewport.h"
#include "platform/desktop/Window.h"
