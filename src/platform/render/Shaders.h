/*
 * Declares the shader sources in vertex and fragment pairs, whose shared names tie the two halves
 * together.
 */
#pragma once
// GLSL bodies of the renderer's programs; GL.h supplies the version line.
namespace at::gfx::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSkyDomeVertex;
// Draws stars only when built with STARS defined.
extern const char* const kSkyDomeFragment;
extern const char* const kSunVertex;
// Without DISC it gives the glow alone.
extern const char* const kSunFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace at::gfx::shaders
