#pragma once
// One place that pulls in the OpenGL API. The renderer uses only the subset
// that OpenGL 3.3 core and OpenGL ES 3.0 share, so the same code builds for
// the desktop (default) and for phones (AT_GLES defined).
#if defined(AT_GLES)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

namespace at::gfx {

// The first line of every shader: the dialect differs, the body does not.
// A desktop build may still get an ES context (the window falls back to it),
// so the choice is made when the renderer starts.
inline constexpr const char* kShaderHeaderDesktop = "#version 330 core\n";
inline constexpr const char* kShaderHeaderEs =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n"
    "precision mediump sampler2DArray;\n";

}  // namespace at::gfx
