#pragma once
// Turns the engine's scene into the renderer's draw list, once per frame at
// the render step: cameras (their poses follow the camera brain), lights,
// the sky, ambient colour and fog of the render settings, mesh and line
// renderers with their materials, particle effects, blob shadows under
// vehicles, and the interface of every shown canvas in draw order.
//
// Interface pictures: an Image's sprite names a procedural texture
// ("asphalt", "checker", ...) or a shape: "circle" (also "knob", "dot"),
// "ring", "rounded" (also "button", "panel"), "frame" (a rounded outline in
// the image's colour), "keycap" (a rounded cap with a light edge), "triangle"
// (also "arrow"),
// "hue" (the hue bar of a colour picker), and "minimap": the map seen from
// above around the minimap's centre marker, with the markers on it. The
// field of a ColorPicker draws as its saturation-value square.
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/SceneOrdered.h"
#include "platform/engine/Math.h"
#include "platform/looks/Light.h"
#include "platform/looks/ParticleEffect.h"
#include "platform/looks/Renderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/DrawList.h"

namespace at {

class Engine;
class Material;
class Image;
class Text;
struct UiItem;

class SceneExtractor {
 public:
  // Fills `out` (cleared first) for a screen of `screen` pixels.
  void extract(Engine& engine, glm::ivec2 screen, gfx::DrawList& out);
  // The next extraction redraws every render target's view, so that a
  // picture taken of that frame shows the map as the world is now.
  void redrawTargets() { redrawTargets_ = true; }

  // The minimap's view from above is redrawn this often (seconds of the
  // engine's real time) and shows its last picture in between: at the map's
  // scale a driving truck moves about a pixel in that time, and the markers
  // (the truck's arrow among them) are drawn on it every frame.
  static constexpr double kMapRedrawInterval = 1.0 / 20;

  // A material as the renderer draws it. Shaders: names containing "Unlit"
  // ignore the lights; "DoubleSided" and "Water" show both faces; "Water"
  // also drifts its texture.
  gfx::Material convert(const Material& m);

 private:
  void addCameras(Engine& e, glm::ivec2 screen, gfx::DrawList& out);
  void addLights(Engine& e, gfx::DrawList& out);
  void addSky(Engine& e, gfx::DrawList& out);
  void addMeshes(Engine& e, gfx::DrawList& out);
  void addShadows(Engine& e, gfx::DrawList& out);
  void addLines(Engine& e, gfx::DrawList& out);
  void addParticles(Engine& e, gfx::DrawList& out);
  void addInterface(Engine& e, glm::ivec2 screen, gfx::DrawList& out);
  void addImage(Engine& e, const UiItem& item, const Image& img, glm::ivec2 screen, gfx::DrawList& out);
  void addText(const UiItem& item, const Text& text, glm::ivec2 screen, gfx::DrawList& out);
  void addMinimap(Engine& e, const gfx::Rect& rect, const gfx::UiElement& base, gfx::DrawList& out);
  gfx::TextureKind texture(const std::string& name);
  void once(const std::string& what);

  // Whether a render target's view is drawn this frame (see kMapRedrawInterval).
  bool targetDue(int target, double now);

  // A material as drawn, kept while its revision stays: most meshes share a
  // few materials, and converting reads properties by name. The reference
  // keeps the material alive, so that its address names it alone.
  struct Converted {
    std::shared_ptr<const Material> keep;
    unsigned long revision = 0;
    gfx::Material drawn;
    bool drifts = false;  // water: the texture offset moves with time
    unsigned long usedFrame = 0;
  };
  const Converted& converted(const std::shared_ptr<Material>& m);
  gfx::Material convertStill(const Material& m);
  static bool drifts(const Material& m);
  glm::vec2 drift() const;
  void forgetUnusedMaterials();

  std::set<std::string> reported_;
  std::unordered_map<const Material*, Converted> converted_;
  unsigned long frame_ = 0;
  SceneOrdered<MeshRenderer> meshRenderers_;
  SceneOrdered<Light> lights_;
  SceneOrdered<Rigidbody> bodies_;
  SceneOrdered<LineRenderer> lineRenderers_;
  SceneOrdered<ParticleEffect> particleEffects_;
  int nextTarget_ = 0;
  std::vector<double> targetDrawnAt_;  // by target id: real time of its last picture
  int sceneHandle_ = -1;               // a scene load redraws every map at once
  bool redrawTargets_ = false;
  float time_ = 0;  // unscaled seconds, for materials that move by themselves
};

}  // namespace at
