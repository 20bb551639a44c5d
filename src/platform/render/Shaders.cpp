/*
 * Keeps the GLSL source of the renderer's programs as string constants, from meshes and sky to
 * shadows, particles, lines and the interface. Each vertex body hands its outputs to the matching
 * fragment body by name, so one that is renamed or retyped has to change in both. The two fog
 * macros are plain string literals that the compiler joins to the raw strings around them: one
 * picks the mode at run time from uFog.x, the other at build time from AT_FOG. Variants come from
 * defines placed ahead of a body, as SkyPass does with STARS and DISC.
 */
#include "platform/render/Shaders.h"

namespace at::gfx::shaders {

// Shared by every lit or fogged program.
#define AT_FOG_GLSL                                                              \
  "uniform vec4 uFog;\n" /* mode, start, end, density */                         \
  "uniform vec3 uFogColor;\n"                                                    \
  "float fogFactor(float dist) {\n"                                              \
  "  float f = 1.0;\n"                                                           \
  "  if (uFog.x > 2.5) { float d = uFog.w * dist; f = exp(-d * d); }\n"          \
  "  else if (uFog.x > 1.5) f = exp(-uFog.w * dist);\n"                          \
  "  else if (uFog.x > 0.5) f = (uFog.z - dist) / max(uFog.z - uFog.y, 1e-4);\n" \
  "  return clamp(f, 0.0, 1.0);\n"                                               \
  "}\n"                                                                          \
  "vec3 applyFog(vec3 col, float dist) { return mix(uFogColor, col, fogFactor(dist)); }\n"

// The fog of programs built in variants: AT_FOG is the mode (0 off, 1 linear,
// 2 exp, 3 exp2), so each variant holds only its own formula.
#define AT_FOG_VARIANT_GLSL                                                                        \
  "uniform vec4 uFog;\n" /* mode, start, end, density */                                           \
  "uniform vec3 uFogColor;\n"                                                                      \
  "vec3 fogged(vec3 col, float dist) {\n"                                                          \
  "#if AT_FOG == 1\n"                                                                              \
  "  return mix(uFogColor, col, clamp((uFog.z - dist) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0));\n" \
  "#elif AT_FOG == 2\n"                                                                            \
  "  return mix(uFogColor, col, clamp(exp(-uFog.w * dist), 0.0, 1.0));\n"                          \
  "#elif AT_FOG == 3\n"                                                                            \
  "  float d = uFog.w * dist;\n"                                                                   \
  "  return mix(uFogColor, col, clamp(exp(-d * d), 0.0, 1.0));\n"                                  \
  "#else\n"                                                                                        \
  "  return col;\n"                                                                                \
  "#endif\n"                                                                                       \
  "}\n"

// The mesh program is built in variants, one for each combination of what
// materials and views use (see Renderer.cpp): the software rasteriser works
// every side of a branch, so code a pixel does not need must not be there.
//   AT_TEXTURED, AT_MUD, AT_PAINT (car paint), AT_UNLIT, AT_CUTOUT (texture
//   alpha cuts holes), AT_OUTLINE (the highlight outline pass),
//   AT_LIGHTS n (local lights 0..8), AT_FOG m (0 off, 1 linear, 2 exp, 3 exp2),
//   AT_DEPTH_ONLY (the depth pre-pass: the same vertex work, no colour).
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUvTransform;  // offset.xy, scale.zw
layout(location = 9) in vec4 iParams;       // texture layer, mud, rim power, emission
layout(location = 10) in vec4 iEmission;    // rgb, unlit flag
layout(location = 11) in vec4 iRim;         // rgb, outline width

uniform mat4 uViewProj;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vUvTransform;
flat out vec4 vParams;
flat out vec4 vEmission;
flat out vec4 vRim;

void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 m = mat3(model);
  // Inverse transpose of a rotation-and-scale matrix, without an inverse.
  vec3 invScale2 = 1.0 / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vec3 n = normalize(m * (aNormal * invScale2));
  vec4 world = model * vec4(aPos, 1.0);
#ifdef AT_OUTLINE
  world.xyz += n * iRim.w;
#endif
  vWorldPos = world.xyz;
  vNormal = n;
  vUv = aUv;
  vColor = iColor;
  vUvTransform = iUvTransform;
  vParams = iParams;
  vEmission = iEmission;
  vRim = iRim;
  gl_Position = uViewProj * world;
}
)";

// Mud of 0 never shows, 1 covers fully, and 0.5 gives a blend of 0.2 to 0.8 depending on the mask
// in m.a. Local lights fall off with the square of the remaining range, so half way out a quarter
// is left. The test against -1.5 tells point lights from cones, since no cosine goes below -1.
// Emission is added after lighting, so it glows in the dark, but before fog, so distance still
// hides it. The output alpha is the instance colour's own; the texture's alpha only decides the
// cutout.
const char* const kMeshFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vUvTransform;
flat in vec4 vParams;
flat in vec4 vEmission;
flat in vec4 vRim;

uniform mediump sampler2DArray uTextures;
uniform float uMudLayer;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;  // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uLightPos[8];    // xyz, range
uniform vec4 uLightColor[8];  // rgb * intensity, cos of the outer cone (-2: point light)
uniform vec4 uLightDir[8];    // xyz, cos of the inner cone
)" AT_FOG_VARIANT_GLSL R"(out vec4 fragColor;

void main() {
#ifdef AT_DEPTH_ONLY
  fragColor = vec4(0.0);
#else
  float dist = length(uCameraPos - vWorldPos);
#ifdef AT_OUTLINE
  fragColor = vec4(fogged(vColor.rgb, dist), 1.0);
#else
  vec4 base = vColor;
#ifdef AT_TEXTURED
  vec4 t = texture(uTextures, vec3(vUv * vUvTransform.zw + vUvTransform.xy, vParams.x));
#ifdef AT_CUTOUT
  // The mud texture's alpha is the mask of the mud blend, not a hole.
  if (t.a < 0.5 && abs(vParams.x - uMudLayer) > 0.5) discard;
#endif
  base.rgb *= t.rgb;
#endif
  float mud = 0.0;
#ifdef AT_MUD
  vec4 m = texture(uTextures, vec3(vUv * 2.0, uMudLayer));
  mud = clamp(vParams.y * 1.6 - 0.6 + 0.6 * m.a, 0.0, 1.0);
  base.rgb = mix(base.rgb, m.rgb, mud);
#endif
#ifdef AT_UNLIT
  vec3 col = base.rgb;
#else
  vec3 N = normalize(vNormal);
  if (!gl_FrontFacing) N = -N;
  float ndl = max(dot(N, uSunDir), 0.0);
  vec3 light = uAmbient + uSunColor * ndl;
#if AT_LIGHTS > 0
  for (int i = 0; i < AT_LIGHTS; ++i) {
    vec3 L = uLightPos[i].xyz - vWorldPos;
    float d = length(L);
    L /= max(d, 1e-4);
    float att = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
    att *= att;
    float ndl = max(dot(N, L), 0.0);
    if (uLightColor[i].w > -1.5) {
      att *= smoothstep(uLightColor[i].w, uLightDir[i].w, dot(-L, uLightDir[i].xyz));
      // A beam (headlights) lights the road it grazes, not only what faces it.
      ndl = dot(N, L) > -0.1 ? 0.35 + 0.65 * ndl : 0.0;
    }
    light += uLightColor[i].rgb * att * ndl;
  }
#endif
  vec3 col = base.rgb * light;
#ifdef AT_PAINT
  // Car paint, "_RimPower" from 8 (dull) to 0.5 (polished): a polished
  // coat has a broad rim of light and a small bright sun highlight, a
  // dull one a faint wide sheen; mud takes the shine off.
  vec3 V = (uCameraPos - vWorldPos) / max(dist, 1e-4);
  float gloss = clamp((8.0 - vParams.z) / 7.5, 0.0, 1.0) * (1.0 - mud);
  float rim = pow(1.0 - max(dot(N, V), 0.0), mix(4.0, 1.5, gloss));
  col += vRim.rgb * rim * mix(0.04, 0.75, gloss);
  vec3 H = normalize(uSunDir + V);
  float shine = pow(max(dot(N, H), 0.0), mix(12.0, 110.0, gloss)) * mix(0.04, 1.5, gloss);
  col += uSunColor * shine * step(0.0, dot(N, uSunDir));
#endif
#endif
  col += vEmission.rgb * vParams.w;
  fragColor = vec4(fogged(col, dist), base.a);
#endif
#endif
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), whose
// triangle holds the whole screen. z and w are both 1, so the sky lands at depth 1 and passes a
// less-or-equal test only where nothing nearer was drawn. vFar and vNear are passed on undivided,
// because they are linear across the screen only before the division by w; kSkyFragment divides
// them for each pixel.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec4 vFar;
out vec4 vNear;
void main() {
  // One triangle that covers the screen. The points on the far and near
  // planes are linear in screen position, so they are interpolated here
  // rather than transformed again for every pixel.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  vNear = uInvViewProj * vec4(p, -1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec4 vFar;
in vec4 vNear;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform float uStars;
uniform float uTime;
out vec4 fragColor;

float hash3(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
  float y = dir.y;
  vec3 col = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(uHorizon, uBottom, pow(clamp(-y, 0.0, 1.0), 0.4));
  if (uSunSize > 0.0) {
    float s = dot(dir, normalize(uSunDir));
    float disc = smoothstep(cos(uSunSize), cos(uSunSize * 0.85), s);
    float glow = pow(max(s, 0.0), 64.0) * 0.35;
    col += uSunColor * (disc + glow);
  }
  if (uStars > 0.0 && y > 0.0) {
    // One candidate star per cell of a grid over directions, drawn as a
    // small round point at the cell's centre so it keeps its size on screen.
    vec3 cell = floor(dir * 160.0);
    float h = hash3(cell);
    if (h > 1.0 - 0.03 * uStars) {
      vec3 centre = normalize((cell + 0.5 + (vec3(hash3(cell + 1.7), hash3(cell + 3.1), hash3(cell + 5.3)) - 0.5) * 0.6) / 160.0);
      float d = 1.0 - dot(dir, centre);
      float size = mix(1.5e-6, 5e-6, fract(h * 37.0));
      float twinkle = 0.7 + 0.3 * sin(uTime * 3.0 + h * 400.0);
      col += vec3(twinkle) * (1.0 - smoothstep(0.0, size, d)) * smoothstep(0.0, 0.15, y) * uStars;
    }
  }
  fragColor = vec4(col, 1.0);
}
)";

// The sky as a sphere of directions around the eye (SkyDome.h): the gradient
// is worked out at its vertices, whose rings follow it closely enough that
// the interpolated colour is the same to the eye. STARS adds the stars,
// which need the exact direction of every pixel above the horizon.
const char* const kSkyDomeVertex = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uSkyViewProj;  // eye and dome radius folded in
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec3 vColor;
out vec3 vDir;
void main() {
  float y = aDir.y;
  vColor = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6))
                    : mix(uHorizon, uBottom, pow(clamp(-y, 0.0, 1.0), 0.4));
  vDir = aDir;
  gl_Position = uSkyViewProj * vec4(aDir, 1.0);
}
)";

// Without STARS this only writes the interpolated colour, which is why SkyPass uses that build for
// the lower half. The star code must stay the same as in kSkyFragment, hash and constants
// included, so that stars keep their places when SkyPass changes from one path to the other. The
// one hash also sets size and twinkle: a star's h lies between 0.97 and 1, so h * 37 spans a
// little more than one whole unit and its fraction reaches every size. The last smoothstep fades
// stars out towards the horizon and leaves none below it.
const char* const kSkyDomeFragment = R"(
in vec3 vColor;
in vec3 vDir;
out vec4 fragColor;
#ifdef STARS
uniform float uStars;
uniform float uTime;
float hash3(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
#endif
void main() {
  vec3 col = vColor;
#ifdef STARS
  // One candidate star per cell of a grid over directions, drawn as a
  // small round point at the cell's centre so it keeps its size on screen.
  // The interpolated direction lies on the dome's flat triangle, in line
  // with the pixel's own, so normalising it gives the pixel's direction.
  vec3 dir = normalize(vDir);
  vec3 cell = floor(dir * 160.0);
  float h = hash3(cell);
  if (h > 1.0 - 0.03 * uStars) {
    vec3 centre = normalize((cell + 0.5 + (vec3(hash3(cell + 1.7), hash3(cell + 3.1), hash3(cell + 5.3)) - 0.5) * 0.6) / 160.0);
    float d = 1.0 - dot(dir, centre);
    float size = mix(1.5e-6, 5e-6, fract(h * 37.0));
    float twinkle = 0.7 + 0.3 * sin(uTime * 3.0 + h * 400.0);
    col += vec3(twinkle) * (1.0 - smoothstep(0.0, size, d)) * smoothstep(0.0, 0.15, dir.y) * uStars;
  }
#endif
  fragColor = vec4(col, 1.0);
}
)";

// The sun's light, added over the sky in a cap around it (SkyDome.h): the
// glow is smooth, so its rings carry it at their vertices; DISC is the fan
// in the middle, where the disc's rim needs every pixel's direction.
const char* const kSunVertex = R"(
layout(location = 0) in vec3 aDir;  // around +Z, the sun's direction
uniform mat4 uSunViewProj;          // +Z turned onto the sun, then the dome's
uniform vec3 uSunColor;
out vec3 vGlow;
out vec3 vDir;
void main() {
  vGlow = uSunColor * (pow(max(aDir.z, 0.0), 64.0) * 0.35);
  vDir = aDir;
  gl_Position = uSunViewProj * vec4(aDir, 1.0);
}
)";

const char* const kSunFragment = R"(
in vec3 vGlow;
in vec3 vDir;
out vec4 fragColor;
#ifdef DISC
uniform vec3 uSunColor;
uniform vec2 uDiscCos;  // cos of the disc's radius and of its solid core
#endif
void main() {
#ifdef DISC
  float s = normalize(vDir).z;
  float disc = smoothstep(uDiscCos.x, uDiscCos.y, s);
  float glow = pow(max(s, 0.0), 64.0) * 0.35;
  fragColor = vec4(uSunColor * (disc + glow), 1.0);
#else
  fragColor = vec4(vGlow, 1.0);
#endif
}
)";

// Lays a level quad along the caster's heading, with aCorner running from -1 to 1. A width of 2
// and a length of 4.5 give hs = (1, 2.25), so with forward at +Z the corner (1, 1) lies 1 to the
// side and 2.25 ahead of the centre. A forward vector of zero length cannot be normalised and
// falls back to +Z. The lift of 0.03 keeps the quad from fighting for depth with the ground under
// it. vLocal stays in metres, so the soft edge does not stretch with the shadow's size.
const char* const kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPos;    // xyz, strength
layout(location = 2) in vec4 iShape;  // forward.xz, width, length
uniform mat4 uViewProj;
out vec2 vLocal;       // metres from the centre, across and along
flat out vec2 vHalf;   // half the width and length
flat out float vStrength;
out vec3 vWorld;
void main() {
  vec2 f = iShape.xy;
  f = dot(f, f) > 1e-8 ? normalize(f) : vec2(0.0, 1.0);
  vec3 fwd = vec3(f.x, 0.0, f.y);
  vec3 right = vec3(f.y, 0.0, -f.x);
  vec2 hs = 0.5 * iShape.zw;
  vec3 world = iPos.xyz + right * aCorner.x * hs.x + fwd * aCorner.y * hs.y;
  world.y += 0.03;
  vLocal = aCorner * hs;
  vHalf = hs;
  vStrength = iPos.w;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// For a half size of (1, 2.25) the fade is 0.5, so the shadow is at full strength up to 0.5 across
// and 1.75 along, and reaches zero at the quad's edge. Taking the length of the overshoot rounds
// the corners. The floor of 1e-3 avoids a division by zero for a shadow without width or length.
// Fog scales the alpha and leaves the colour black: mixing in the fog colour would paint a pale
// patch on the ground, while a factor of 0 makes the shadow vanish.
const char* const kShadowFragment = R"(
in vec2 vLocal;
flat in vec2 vHalf;
flat in float vStrength;
in vec3 vWorld;
uniform vec3 uCameraPos;
)" AT_FOG_GLSL R"(
out vec4 fragColor;
void main() {
  // Dark over the footprint, fading out over the last half metre or so of
  // the rounded rectangle.
  float fade = max(min(0.7, 0.5 * min(vHalf.x, vHalf.y)), 1e-3);
  vec2 outside = max(abs(vLocal) - (vHalf - fade), 0.0) / fade;
  float a = vStrength * (1.0 - smoothstep(0.0, 1.0, length(outside)));
  // Fog hides shadows with everything else.
  fragColor = vec4(0.0, 0.0, 0.0, a * fogFactor(length(uCameraPos - vWorld)));
}
)";

// Velocity times stretch gives the axis of a stretched particle: speed 10 with stretch 0.05 makes
// a strip 0.5 long, size then sets only its width, and rotation is ignored. The side vector is
// square to both the axis and the line to the camera, so the strip turns its face to the viewer;
// seen end on, the cross product vanishes and uCamRight stands in. With no usable axis the quad
// faces the camera and is turned by iMisc.x radians. vCorner is passed on unrotated, so the shape
// drawn by kParticleFragment turns with the quad.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPos;     // xyz, size
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iVel;     // velocity, stretch
layout(location = 4) in vec4 iMisc;    // rotation, shape
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uCameraPos;
out vec2 vCorner;
flat out vec4 vColor;
flat out float vShape;
out float vDist;
void main() {
  vec3 centre = iPos.xyz;
  float size = iPos.w;
  vec3 world;
  vec3 axis = iVel.xyz * iVel.w;
  if (dot(axis, axis) > 1e-8) {
    vec3 toCam = uCameraPos - centre;
    vec3 side = cross(axis, toCam);
    side = dot(side, side) > 1e-10 ? normalize(side) : uCamRight;
    world = centre + side * (aCorner.x * size * 0.5) + axis * (aCorner.y * 0.5);
  } else {
    float c = cos(iMisc.x), s = sin(iMisc.x);
    vec2 r = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
    world = centre + (uCamRight * r.x + uCamUp * r.y) * (size * 0.5);
  }
  vCorner = aCorner;
  vColor = iColor;
  vShape = iMisc.y;
  vDist = length(uCameraPos - world);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Built in variants (the software rasteriser shades every side of a
// branch): AT_SHAPE n, one ParticleShape, or 7 for a batch of mixed shapes
// that reads each particle's own; AT_FOG m as for meshes.
const char* const kParticleFragment = R"(
in vec2 vCorner;
flat in vec4 vColor;
flat in float vShape;
in float vDist;
)" AT_FOG_VARIANT_GLSL R"(out vec4 fragColor;

void main() {
  vec2 p = vCorner;
  float r = length(p);
  float a = 1.0;
  vec3 col = vColor.rgb;
#if AT_SHAPE == 7
  int shape = int(vShape + 0.5);
#else
  const int shape = AT_SHAPE;
#endif
  if (shape == 0) {            // soft dot
    a = 1.0 - smoothstep(0.2, 1.0, r);
  } else if (shape == 1) {     // smoke puff
    a = (1.0 - smoothstep(0.0, 1.0, r)) * 0.8;
  } else if (shape == 2) {     // spark: a bright core with a cross of rays
    a = clamp(1.0 - r * 1.6, 0.0, 1.0) + max(0.0, 1.0 - abs(p.x) * 8.0) * (1.0 - abs(p.y)) +
        max(0.0, 1.0 - abs(p.y) * 8.0) * (1.0 - abs(p.x));
  } else if (shape == 3) {     // ring
    a = 1.0 - smoothstep(0.0, 0.15, abs(r - 0.75));
  } else if (shape == 4) {     // coin: a disc with a darker rim
    a = 1.0 - smoothstep(0.85, 0.95, r);
    col *= r < 0.65 ? 1.0 : 0.7;
  } else if (shape == 5) {     // streak
    a = (1.0 - abs(p.x)) * (1.0 - smoothstep(0.6, 1.0, abs(p.y)));
  }
  a = clamp(a, 0.0, 1.0) * vColor.a;
  // Nearly clear is clear: a zero alpha leaves the pixel exactly as it was,
  // as a discard would, but lets the depth test run before the shading.
  fragColor = vec4(fogged(col, vDist), a < 0.005 ? 0.0 : a);
}
)";

// Points are already in world space, so there is no model matrix to apply. The distance for the
// fog is measured at each vertex and interpolated in between, which spares the fragment program
// the camera position and a square root per pixel.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec4 vColor;
out float vDist;
void main() {
  vColor = aColor;
  vDist = length(uCameraPos - aPos);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Uses the fog that reads its mode from uFog.x, so one program serves every mode. The mode arrives
// as a float and is compared at half steps, 0.5, 1.5 and 2.5, so that slight rounding cannot pick
// the wrong formula; 0 leaves the factor at 1, the plain colour. Linear fog from 50 to 150 gives
// 0.5 at distance 100, an even mix with uFogColor. Alpha is not fogged.
const char* const kLineFragment = R"(
in vec4 vColor;
in float vDist;
)" AT_FOG_GLSL R"(
out vec4 fragColor;
void main() { fragColor = vec4(applyFog(vColor.rgb, vDist), vColor.a); }
)";

// Positions arrive in pixels from the top left and are flipped into clip space: on an 800 by 600
// screen, (400, 150) becomes (0, 0.5). aLocal stays in pixels from the shape's centre, y down, so
// that kUiFragment can soften an edge over one pixel. Flat values are taken from a single vertex
// of each triangle, so all vertices of a quad must carry the same ones. In aShape, kind 3 is a
// ring and 5 the hue bar; in aFill, methods 3, 4 and 5 sweep a quarter, half and full turn,
// clockwise when direction is positive.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aBorderColor;
layout(location = 5) in vec4 aShape;       // half width, half height, corner radius, kind
layout(location = 6) in vec4 aMode;        // source, texture layer, border width, ring width
layout(location = 7) in vec4 aFill;        // method, amount, start angle or origin, direction
layout(location = 8) in vec2 aFillCentre;  // in -1..1 of the rect, y up
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
flat out vec4 vColor;
flat out vec4 vBorderColor;
flat out vec4 vShape;
flat out vec4 vMode;
flat out vec4 vFill;
flat out vec2 vFillCentre;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vColor = aColor;
  vBorderColor = aBorderColor;
  vShape = aShape;
  vMode = aMode;
  vFill = aFill;
  vFillCentre = aFillCentre;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The interface's fragment program, built in variants: the software
// rasteriser shades every side of a branch, so each quad gets a program with
// only what it uses. AT_UI_TEXT: a glyph. Otherwise the picture source
// (AT_UI_TEXTURED, AT_UI_TARGET, else a flat colour), one shape family
// (AT_UI_ROUNDED, AT_UI_ELLIPSE for ellipses and rings, AT_UI_TRIANGLE, else
// a box), AT_UI_FIELD (the hue bar and the saturation-value square),
// AT_UI_BORDER, and AT_UI_FILL_LINEAR or AT_UI_FILL_RADIAL.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vColor;
flat in vec4 vBorderColor;
flat in vec4 vShape;
flat in vec4 vMode;
flat in vec4 vFill;
flat in vec2 vFillCentre;
uniform sampler2D uAtlas;
uniform mediump sampler2DArray uTextures;
uniform sampler2D uTarget;
out vec4 fragColor;

const float PI = 3.14159265;

float wrapAngle(float a) { return a - 2.0 * PI * floor(a / (2.0 * PI)); }

// Signed distance in pixels to the shape's edge, negative inside.
float shapeDistance(vec2 p, vec2 h, float radius, int kind, float ringWidth) {
#if defined(AT_UI_ROUNDED)
  float r = min(radius, min(h.x, h.y));
  vec2 q = abs(p) - h + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
#elif defined(AT_UI_ELLIPSE)
  float k = length(p / h);
  float d = (k - 1.0) * min(h.x, h.y);
  return kind == 3 ? abs(d + ringWidth * 0.5) - ringWidth * 0.5 : d;
#elif defined(AT_UI_TRIANGLE)
  vec2 n = p / h;  // -1..1, y down
  // Inside: below the two sides from the apex (0,-1) to the corners (+-1,1),
  // and above the base.
  float edge = max(abs(n.x) * 2.0 - n.y - 1.0, n.y - 1.0);
  return edge * min(h.x, h.y) * 0.5;
#else
  vec2 q = abs(p) - h;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
#endif
}

void main() {
  vec4 col = vColor;
#ifdef AT_UI_TEXT
  fragColor = vec4(col.rgb, col.a * texture(uAtlas, vUv).r);
  if (fragColor.a < 0.004) discard;
#else
#if defined(AT_UI_TEXTURED)
  col *= texture(uTextures, vec3(vUv, vMode.y));
#elif defined(AT_UI_TARGET)
  col *= vec4(texture(uTarget, vUv).rgb, 1.0);
#endif

  vec2 h = vShape.xy;
  int kind = int(vShape.w + 0.5);
#ifdef AT_UI_FIELD
  vec2 f = vLocal / max(h, vec2(1e-4)) * 0.5 + 0.5;  // 0..1, y down
  if (kind == 5) {
    col.rgb = clamp(abs(mod(f.x * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
  } else {
    col.rgb = (1.0 - f.y) * mix(vec3(1.0), col.rgb, f.x);
  }
#endif
  float d = shapeDistance(vLocal, h, vShape.z, kind, vMode.w);
  float alpha = clamp(0.5 - d, 0.0, 1.0);
#ifdef AT_UI_BORDER
  col = mix(vBorderColor, col, clamp(0.5 - (d + vMode.z), 0.0, 1.0));
#endif

#if defined(AT_UI_FILL_LINEAR) || defined(AT_UI_FILL_RADIAL)
  int method = int(vFill.x + 0.5);
  vec2 q = vec2(vLocal.x, -vLocal.y) / max(h, vec2(1e-4));  // -1..1, y up
  float amount = vFill.y;
#endif
#ifdef AT_UI_FILL_LINEAR
  float t = method == 1 ? (q.x + 1.0) * 0.5 : (q.y + 1.0) * 0.5;
  if ((vFill.z > 0.5 ? 1.0 - t : t) > amount) discard;
#endif
#ifdef AT_UI_FILL_RADIAL
  float sweep = method == 3 ? 0.5 * PI : (method == 4 ? PI : 2.0 * PI);
  vec2 r = q - vFillCentre;
  float a = atan(r.y, r.x);
  float delta = wrapAngle(vFill.w > 0.0 ? vFill.z - a : a - vFill.z);
  if (method != 5 && delta > sweep + 0.001) delta = 0.0;  // the far side of the centre
  if (delta > amount * sweep || amount <= 0.0) discard;
#endif
  fragColor = vec4(col.rgb, col.a * alpha);
  if (fragColor.a < 0.004) discard;
#endif
}
)";

}  // namespace at::gfx::shaders
