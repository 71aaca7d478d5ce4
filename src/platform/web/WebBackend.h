// The browser backend: the game in a web page, compiled to WebAssembly.
//
// What it does
//  - Draws through WebGL 1 with the same GL ES 2.0 renderer as the desktop, into a canvas
//    that fills the page; the framebuffer has the canvas' CSS size times the device pixel
//    ratio, so text is baked and shapes drawn at the phone's real resolution.
//  - Letterboxes the portrait 9:16 picture inside the safe area (notches and rounded
//    corners, from the page's env(safe-area-inset-*)); the rest is background colour.
//    Rotation, resizing and zoom are picked up at the next frame.
//  - Input: the html5 touch callbacks, one RawTouch per finger with its id, so the engine
//    derives touch phases and the first finger is the primary pointer. Every touch event
//    is taken (preventDefault): no scrolling, no zooming, and no mouse events synthesized
//    from touches, so a tap is never seen twice. A finger that goes down and up between
//    two frames still reads as held for one. The mouse works as on the desktop.
//  - Frames come from the browser's animation frames. While the page is hidden nothing
//    runs or draws; the game clock stands still, and the first frame after the page is
//    shown again has a normal length, so no wait comes due all at once. When the page is
//    hidden, `onHidden` runs (the program opens the pause panel of a game in live play).
//  - Web Audio starts suspended: it is resumed in the first touch, click or key event,
//    which the browser counts as the player's gesture, so the first sound is heard.
//
// What it lacks
//  - No full screen and no keyboard input for the game; no gamepads.
//  - No screenshots of its own (a browser takes them of the page).
//  - A lost WebGL context (a phone under memory pressure) is not rebuilt; a reload is.
//  - Nothing is drawn while a frame does not change the picture, as on the desktop.
#pragma once

#include "platform/web/WebLoop.h"
#include "platform/web/WebPage.h"
