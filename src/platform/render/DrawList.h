#pragma once
// Everything one frame shows, as plain data: the scene extraction fills it
// from the engine's objects, the renderer draws it, tests build it by hand.
//
// World axes follow the engine: Y up, +X right, +Z forward (a camera looks
// along its local +Z). Interface coordinates are window pixels with the
// origin at the top left and y growing downwards.
#include "platform/render/Font.h"
#include "platform/render/Glm.h"
#include "platform/render/Mesh.h"
#include "platform/render/Textures.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace at::gfx {

using Color = glm::vec4;  // r, g, b, a in 0..1 (x, y, z, w)

// Meshes are named by id: the primitives first, in Primitive order, then the
// meshes added to the renderer.
using MeshId = std::uint32_t;
constexpr MeshId primitiveMesh(Primitive p) { return static_cast<MeshId>(p); }

struct Camera {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units

  glm::mat4 view() const;  // world -> OpenGL eye space (looking down -Z)
  glm::mat4 projection(float aspect) const;
};

enum class ClearMode : std::uint8_t { Sky, SolidColor, DepthOnly };

// One camera's picture, on the screen or into a render target that interface
// quads can show (a minimap, a rear mirror).
struct View {
  Camera camera;
  Rect viewport{0, 0, 1, 1};  // fraction of the target, origin top left
  ClearMode clear = ClearMode::Sky;
  Color clearColor{0, 0, 0, 1};
  std::uint32_t cullingMask = 0xFFFFFFFFu;  // bit n shows meshes on layer n
  int target = -1;                          // -1 the screen, else a render target id
  glm::ivec2 targetSize{256, 256};          // size of that render target
  bool particles = true;                    // a map from above leaves the rain out
  // false: a render target that already holds a picture of this size keeps
  // it (a map redrawn a few times a second); a new or resized one is drawn.
  bool redraw = true;
};

struct DirectionalLight {
  glm::vec3 direction{0.3f, -1.0f, 0.4f};  // the way the light travels
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1.0f;
};

// A point light, or a spot light when spotAngle > 0 (headlights).
struct LocalLight {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0, 0, 1};
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 0.0f;  // full cone angle, degrees
};

struct Sky {
  Color top{0.25f, 0.48f, 0.85f, 1};
  Color horizon{0.72f, 0.84f, 0.95f, 1};
  Color bottom{0.45f, 0.47f, 0.45f, 1};
  glm::vec3 sunDirection{-0.3f, 0.6f, -0.4f};  // towards the sun
  Color sunColor{1, 0.95f, 0.8f, 1};
  float sunSize = 0.03f;  // 0 hides the disc
  float stars = 0.0f;     // 0..1: how many stars show (night)
};

enum class FogMode : std::uint8_t { Off, Linear, Exponential, ExponentialSquared };

struct Fog {
  FogMode mode = FogMode::Off;
  Color color{0.7f, 0.75f, 0.8f, 1};
  float start = 50.0f, end = 300.0f;  // linear
  float density = 0.01f;              // exponential
};

struct Material {
  Color color{1, 1, 1, 1};  // alpha below 1 draws it blended, after the opaque meshes
  TextureKind texture = TextureKind::None;
  glm::vec2 textureOffset{0.0f};
  glm::vec2 textureScale{1.0f};
  float mudRatio = 0.0f;  // "_Ratio": 0 clean .. 1 covered in mud
  float rimPower = 0.0f;  // "_RimPower": car paint from 8 (dull) to 0.5 (polished); 0 not paint
  Color rimColor{1, 1, 1, 1};
  float outline = 0.0f;  // "_Outline": width of the highlight outline in metres; 0 off
  Color outlineColor{1, 0.85f, 0.1f, 1};
  float emission = 0.0f;  // "_Intensity": brightness of the emissive colour
  Color emissionColor{1, 0.1f, 0.05f, 1};
  bool unlit = false;
  bool doubleSided = false;
};

struct MeshInstance {
  MeshId mesh = 0;
  glm::mat4 world{1.0f};
  Material material;
  int layer = 0;  // 0..31, matched against View::cullingMask
};

// A soft dark ellipse on the ground under a vehicle.
struct BlobShadow {
  glm::vec3 position{0.0f};    // on the ground
  glm::vec3 forward{0, 0, 1};  // the ellipse's long axis (only x, z are used)
  glm::vec2 size{2.0f, 4.0f};  // width, length in metres
  float strength = 0.5f;
};

enum class ParticleShape : std::uint8_t { SoftDot, Smoke, Spark, Ring, Coin, Streak, Square };

struct Particle {
  glm::vec3 position{0.0f};
  float size = 0.2f;  // diameter (width of a streak)
  Color color{1, 1, 1, 1};
  float rotation = 0.0f;     // radians, about the view axis
  glm::vec3 velocity{0.0f};  // streaks stretch along it
  float stretch = 0.0f;      // streak length = |velocity| * stretch (seconds)
  ParticleShape shape = ParticleShape::SoftDot;
  bool additive = false;
};

// A polyline drawn as a ribbon facing the camera.
struct LineStrip {
  std::vector<glm::vec3> points;
  std::vector<Color> colors;  // one per point, or empty for `color`
  Color color{1, 1, 1, 1};
  float startWidth = 0.1f, endWidth = 0.1f;
  bool loop = false;
};

// ---- interface layer -------------------------------------------------------

// HueBar runs through the hues from left to right; SatValue is a colour
// picker's field: saturation from left to right, value from bottom to top,
// for the hue of the quad's colour.
enum class UiShape : std::uint8_t { Rect, RoundedRect, Ellipse, Ring, Triangle, HueBar, SatValue };

// Image fill modes. Origins: Horizontal 0 left 1 right; Vertical 0 bottom
// 1 top; Radial90 0 bottom-left 1 top-left 2 top-right 3 bottom-right;
// Radial180 0 bottom 1 left 2 top 3 right; Radial360 0 bottom 1 right 2 top
// 3 left (where the fill starts).
enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct UiQuad {
  Rect rect;
  glm::vec2 pivot{0.5f, 0.5f};  // rotation centre, fraction of the rect
  float rotation = 0.0f;        // radians, counter-clockwise on screen
  Color color{1, 1, 1, 1};
  UiShape shape = UiShape::Rect;
  float cornerRadius = 0.0f;  // RoundedRect, pixels
  float ringWidth = 4.0f;     // Ring, pixels
  float borderWidth = 0.0f;   // pixels, drawn inside the shape's edge
  Color borderColor{0, 0, 0, 1};
  TextureKind texture = TextureKind::None;
  int renderTarget = -1;  // shows that render target's picture instead
  Rect uv{0, 0, 1, 1};
  FillMethod fill = FillMethod::None;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;
};

struct UiText {
  std::string text;
  Rect box;
  TextStyle style;
  Color color{1, 1, 1, 1};
  glm::vec2 shadowOffset{0.0f};  // a drop shadow when not zero
  Color shadowColor{0, 0, 0, 0.5f};
};

struct UiElement {
  std::variant<UiQuad, UiText> item;
  bool clip = false;  // cut to clipRect (scroll views)
  Rect clipRect;
};

struct DrawList {
  std::vector<View> views;  // drawn in order; render-target views first
  DirectionalLight sun;
  Color ambient{0.38f, 0.40f, 0.45f, 1};
  std::vector<LocalLight> lights;  // the nearest few light the scene
  Sky sky;
  Fog fog;
  std::vector<MeshInstance> meshes;
  std::vector<BlobShadow> shadows;
  std::vector<Particle> particles;
  std::vector<LineStrip> lines;
  std::vector<UiElement> ui;  // on top of every view, in order
  float time = 0.0f;          // seconds; twinkles the stars

  void clear();
  void add(const UiQuad& q) { ui.push_back({q, false, {}}); }
  void add(const UiText& t) { ui.push_back({t, false, {}}); }
};

}  // namespace at::gfx
