#pragma once
// The GL device: the Direct3D 9-shaped interface on OpenGL 3.3 core through
// SDL2. Runs on Mesa's software rasterizer (llvmpipe) as well as on GPUs.
//
// Conventions are converted once, here: row-vector matrices are sent
// unchanged (read column-major they are what GLSL multiplies), clip z 0..w
// becomes -w..w, geometry moves by half a pixel so pixel centres lie on
// integer coordinates, window y runs downward, "clockwise" means clockwise on
// screen, and colours packed 0xAARRGGBB are read as BGRA bytes.
//
// The device draws into the default framebuffer of an SDL window. Whoever
// makes that window calls prepareGlWindowAttributes() first and creates it
// with SDL_WINDOW_OPENGL; the device then uses the window's current GL
// context when it has one, or makes a 3.3 core context of its own.

#include <memory>

#include "platform/d3d9/Device.h"

namespace d3d9 {

// Sets the SDL GL attributes a device window needs (3.3 core, 24-bit depth,
// 8-bit stencil, 8-bit alpha, double buffering). Call before SDL_CreateWindow.
void prepareGlWindowAttributes();

// The GL object. Starts SDL's video subsystem for its lifetime; capabilities
// are read from a small hidden probe window the first time they are asked
// for, unless a GL context is already current. With no display, it reports
// no adapters and device creation answers NotAvailable.
std::unique_ptr<Direct3D> createGlDirect3D(bool extended = true);

}  // namespace d3d9
