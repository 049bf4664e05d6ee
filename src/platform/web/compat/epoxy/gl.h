// The browser build's stand-in for libepoxy: WebGL2 is GL ES 3.0, whose functions Emscripten
// links directly, so nothing is loaded at run time and the context is never desktop GL.
#pragma once

#include <GLES3/gl3.h>

// Desktop-only state, touched only behind epoxy_is_desktop_gl().
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif

inline bool epoxy_is_desktop_gl() { return false; }
