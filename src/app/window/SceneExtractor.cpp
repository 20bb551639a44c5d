/*
 * Rebuilds a draw list from the engine's live scene on each extract() call, with one pass each for
 * cameras, lights, sky, meshes, shadows, lines, particles and interface. The passes share the
 * frame counter, the clock and the render-target counter, which extract() sets before it runs
 * them. Mesh materials go through a cache keyed by address and checked by revision, and the part
 * that moves with time is added to the copy in the list. The interface pass can add views of its
 * own: a minimap image puts an overhead camera in front of the scene's cameras and shows its
 * picture through a render target.
 */
#include "app/window/SceneExtractor.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/looks/Light.h"
#include "platform/looks/Material.h"
#include "platform/looks/ParticleEffect.h"
#include "platform/looks/RenderSettings.h"
#include "platform/looks/Renderer.h"
#include "platform/misc/Minimap.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiLayout.h"

namespace at {

namespace {

glm::vec4 toVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The interface layout counts from the bottom left, the renderer from the top left.
gfx::Rect toScreen(const UiRect& r, glm::ivec2 screen) {
  // The top edge in screen terms is the distance from the screen's height down to max.y. On a
  // screen 1080 high, a rectangle from y 100 to 300 starts at 780 and is 200 high.
  return {r.min.x, static_cast<float>(screen.y) - r.max.y, r.width(), r.height()};
}

bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// Vehicles are the objects with a rigid body; the blob under each covers the
// footprint of its shadow-casting parts, on the ground below it, and fades
// as the vehicle rises (a car on the crane's hook).
constexpr float kLargestShadow = 40.0f;
// Also sets how far down addShadows looks for ground, so a blob has faded out by the height at
// which the ray stops finding any.
constexpr float kShadowFadeHeight = 12.0f;
constexpr float kShadowMargin = 0.3f;  // the blob reaches past the body by this much
constexpr int kUiLayer = 5;

}  // namespace

// The passes run every frame, so a missing name would otherwise fill the log. The set is kept as
// long as the extractor lives, and the whole message is the key: two different names are each
// reported once.
void SceneExtractor::once(const std::string& what) {
  if (reported_.insert(what).second) log::info("{}", what);
}

gfx::TextureKind SceneExtractor::texture(const std::string& name) {
  if (auto k = gfx::textureKindFromName(name)) return *k;
  once("renderer: no texture \"" + name + "\"; drawn plain");
  return gfx::TextureKind::None;
}

// Converts from scratch without the cache. The drift uses the time of the last extract(), and is
// zero before the first one.
gfx::Material SceneExtractor::convert(const Material& m) {
  gfx::Material g = convertStill(m);
  if (drifts(m)) g.textureOffset += drift();
  return g;
}

// Water ripples drift on their own.
bool SceneExtractor::drifts(const Material& m) { return contains(m.shader(), "Water"); }
// Grows in step with unscaled time: after 100 s the offset is (1.1, 2.7). It is the same for every
// drifting material in a frame.
glm::vec2 SceneExtractor::drift() const { return glm::vec2(0.011f, 0.027f) * time_; }

// Everything about a material that depends on its properties alone. Nothing that changes with time
// may be added here, because converted() keeps the result until the material's revision changes
// and the movement would freeze.
gfx::Material SceneExtractor::convertStill(const Material& m) {
  gfx::Material g;
  g.color = toVec(m.color());
  g.texture = texture(m.mainTexture());
  g.textureOffset = m.mainTextureOffset();
  g.textureScale = m.mainTextureScale();
  // Paint: "_Ratio" is the mud, 0 clean to 1.5 covered; "_RimPower" the
  // dullness, 8 dull to 0.5 polished (the exponent of the rim).
  g.mudRatio = std::clamp(m.getFloat("_Ratio") / 1.5f, 0.0f, 1.0f);
  // Negative values are cut to zero here and for the outline and emission below; there is no upper
  // limit as there is for the mud.
  g.rimPower = std::max(0.0f, m.getFloat("_RimPower"));
  if (m.hasProperty("_RimColor")) g.rimColor = toVec(m.getColor("_RimColor"));
  g.outline = std::max(0.0f, m.getFloat("_Outline"));
  if (m.hasProperty("_OutlineColor")) g.outlineColor = toVec(m.getColor("_OutlineColor"));
  g.emission = std::max(0.0f, m.getFloat("_Intensity"));
  // A material without an emission colour of its own glows in its base colour.
  g.emissionColor = m.hasProperty("_EmissionColor") ? toVec(m.getColor("_EmissionColor")) : g.color;
  const std::string& shader = m.shader();
  g.unlit = contains(shader, "Unlit");
  g.doubleSided = contains(shader, "DoubleSided") || contains(shader, "Water");
  return g;
}

// The clocks, the target counter and the scene check must come before the passes, which read them.
// The camera pass also writes each camera's aspect back to the engine.
void SceneExtractor::extract(Engine& e, glm::ivec2 screen, gfx::DrawList& out) {
  out.clear();
  out.time = static_cast<float>(e.time().realtime);
  time_ = static_cast<float>(e.time().unscaledTime);
  // Target ids are handed out anew each frame in the order minimaps are drawn, so the same map
  // keeps its id, and its redraw time, while that order holds.
  nextTarget_ = 0;
  const Scene* scene = e.activeScene();
  // No active scene counts as handle -1, which is also the starting value. Forgetting the redraw
  // times makes each target due again, so a new level does not show the old one's map.
  if (const int handle = scene ? scene->handle() : -1; handle != sceneHandle_) {
    sceneHandle_ = handle;
    targetDrawnAt_.clear();
  }
  ++frame_;
  addCameras(e, screen, out);
  addLights(e, out);
  addSky(e, out);
  addMeshes(e, out);
  addShadows(e, out);
  addLines(e, out);
  addParticles(e, out);
  addInterface(e, screen, out);
  // The request lasts for one extraction. It is cleared only after the interface pass, where
  // targetDue() reads it.
  redrawTargets_ = false;
}

// Answering true also records `now` as the time of the last picture, so ask once per target and
// frame, and only when the view will be given that answer.
bool SceneExtractor::targetDue(int target, double now) {
  const auto i = static_cast<std::size_t>(target);
  // A target not seen before starts one interval in the past, so it is due at once even when the
  // clock reads zero.
  if (i >= targetDrawnAt_.size()) targetDrawnAt_.resize(i + 1, -kMapRedrawInterval);
  double& last = targetDrawnAt_[i];
  // A small allowance, so that frames of 1/60 s redraw every third one; a
  // clock that went back (another engine) redraws too.
  if (!redrawTargets_ && now >= last && now - last < kMapRedrawInterval - 1e-6) return false;
  last = now;
  return true;
}

// Turns each camera into a view, keeping the order of allCameras(). The near plane is at least
// 0.01 and the far plane lies at least 0.01 beyond it, so the depth range never collapses.
void SceneExtractor::addCameras(Engine&, glm::ivec2 screen, gfx::DrawList& out) {
  for (Camera* c : Camera::allCameras()) {
    gfx::View v;
    const Transform& t = c->transform();
    v.camera.position = t.position();
    v.camera.rotation = t.rotation();
    v.camera.fieldOfView = c->fieldOfView;
    v.camera.nearClip = std::max(c->nearClipPlane, 0.01f);
    v.camera.farClip = std::max(c->farClipPlane, v.camera.nearClip + 0.01f);
    v.camera.orthographic = c->orthographic;
    v.camera.orthographicSize = c->orthographicSize;
    // Camera rects count from the bottom left.
    const float x = std::clamp(c->rect.x, 0.0f, 1.0f), y = std::clamp(c->rect.y, 0.0f, 1.0f);
    // Width and height are cut to what is left of the screen: x 0.75 with width 0.5 gives 0.25. A
    // camera left with no area adds no view and keeps its earlier aspect.
    const float w = std::clamp(c->rect.z, 0.0f, 1.0f - x), h = std::clamp(c->rect.w, 0.0f, 1.0f - y);
    if (w <= 0 || h <= 0) continue;
    // Flips the rectangle to count from the top: a strip at y 0 with height 0.25 starts at 0.75.
    v.viewport = {x, 1.0f - y - h, w, h};
    // Written back to the camera itself, so engine code that reads the aspect sees the shape of
    // the viewport just extracted. The lower limit of one pixel avoids dividing by zero when the
    // window has no height.
    c->aspect = (w * static_cast<float>(screen.x)) / std::max(1.0f, h * static_cast<float>(screen.y));
    switch (c->clearFlags) {
      case CameraClear::Skybox:
        v.clear = gfx::ClearMode::Sky;
        break;
      case CameraClear::SolidColor:
        v.clear = gfx::ClearMode::SolidColor;
        break;
      case CameraClear::Depth:
      case CameraClear::Nothing:
        v.clear = gfx::ClearMode::DepthOnly;
        break;
    }
    v.clearColor = toVec(c->backgroundColor);
    v.cullingMask = static_cast<std::uint32_t>(c->cullingMask);
    out.views.push_back(v);
  }
}

// One directional light becomes the sun, the strongest lit one, and the first in scene order wins
// a tie. Other directional lights are left out; the rest go into the list as local lights.
void SceneExtractor::addLights(Engine& e, gfx::DrawList& out) {
  const Light* sun = nullptr;
  for (Light* l : lights_.of(e)) {
    if (!l->lit()) continue;
    if (l->type() == LightType::Directional) {
      if (!sun || l->intensity() > sun->intensity()) sun = l;
      continue;
    }
    gfx::LocalLight g;
    g.position = l->transform().position();
    g.direction = l->direction();
    g.color = toVec(l->color());
    g.intensity = l->intensity();
    g.range = l->range();
    // Zero stands for a light that is not a spot.
    g.spotAngle = l->type() == LightType::Spot ? l->spotAngle() : 0.0f;
    out.lights.push_back(g);
  }
  if (sun) {
    out.sun.direction = sun->direction();
    out.sun.color = toVec(sun->color());
    out.sun.intensity = sun->intensity();
    // The sky takes the opposite of the light's direction, which points from the scene towards the
    // sun.
    out.sky.sunDirection = -sun->direction();
  } else {
    out.sun.intensity = 0;  // no sun: the ambient light alone
    out.sky.sunSize = 0;
  }
}

// Ambient alpha is fixed at 1 and the intensity is multiplied into the colour. With fog off, the
// fog fields are not written and stay as clear() left them.
void SceneExtractor::addSky(Engine& e, gfx::DrawList& out) {
  RenderSettings& rs = RenderSettings::of(e);
  const Color a = rs.ambientLight();
  const float k = rs.ambientIntensity();
  out.ambient = {a.r * k, a.g * k, a.b * k, 1};
  if (const MaterialRef& sky = rs.skybox()) {
    auto colour = [&](const char* name, gfx::Color& into) {
      // A property the skybox lacks leaves the list's value alone, so a material may set just some
      // of the sky's colours.
      if (sky->hasProperty(name)) into = toVec(sky->getColor(name));
    };
    colour("_TopColor", out.sky.top);
    colour("_HorizonColor", out.sky.horizon);
    colour("_BottomColor", out.sky.bottom);
    colour("_SunColor", out.sky.sunColor);
    if (sky->hasProperty("_SunSize")) out.sky.sunSize = sky->getFloat("_SunSize");
    if (sky->hasProperty("_Stars")) out.sky.stars = sky->getFloat("_Stars");
  }
  if (rs.fog()) {
    switch (rs.fogMode()) {
      case FogMode::Linear:
        out.fog.mode = gfx::FogMode::Linear;
        break;
      case FogMode::Exponential:
        out.fog.mode = gfx::FogMode::Exponential;
        break;
      case FogMode::ExponentialSquared:
        out.fog.mode = gfx::FogMode::ExponentialSquared;
        break;
    }
    out.fog.color = toVec(rs.fogColor());
    out.fog.start = rs.fogStart();
    out.fog.end = rs.fogEnd();
    out.fog.density = rs.fogDensity();
  }
}

// Returns the cached form of `m`, which must not be null. The result is without drift, so the
// caller adds that to its own copy. The reference is into the map and must not be kept past
// forgetUnusedMaterials().
const SceneExtractor::Converted& SceneExtractor::converted(const std::shared_ptr<Material>& m) {
  Converted& c = converted_[m.get()];
  // A new entry has no `keep`; testing the revision alone would miss a material whose revision is
  // still 0, the entry's default.
  if (!c.keep || c.revision != m->revision()) {
    c.keep = m;
    c.revision = m->revision();
    c.drawn = convertStill(*m);
    c.drifts = drifts(*m);
  }
  c.usedFrame = frame_;
  return c;
}

void SceneExtractor::forgetUnusedMaterials() {
  // Materials of unloaded levels are let go a few seconds after their last use.
  constexpr unsigned long kKeepFrames = 300;
  // The sweep runs once in 300 frames, so an entry goes between 301 and 600 frames after its last
  // use. One last used at frame 10 is 290 old at frame 300 and stays, then is 590 old at frame 600
  // and goes.
  if (frame_ % kKeepFrames != 0) return;
  std::erase_if(converted_, [&](const auto& entry) { return frame_ - entry.second.usedFrame > kKeepFrames; });
}

// Draws each visible renderer with the material in its first slot, or with "Default" when that
// slot is missing or null. Old cache entries are dropped only after the loop, when no reference
// into the cache is in use.
void SceneExtractor::addMeshes(Engine& e, gfx::DrawList& out) {
  const MaterialRef fallback = MaterialLibrary::of(e).get("Default");
  const std::vector<MeshRenderer*>& renderers = meshRenderers_.of(e);
  out.meshes.reserve(renderers.size());
  for (MeshRenderer* r : renderers) {
    if (!r->visible()) continue;
    gfx::MeshInstance& mi = out.meshes.emplace_back();
    // The cast needs the engine's shape values and gfx::Primitive to keep the same numbering.
    mi.mesh = gfx::primitiveMesh(static_cast<gfx::Primitive>(r->shape));
    mi.world = r->shapeMatrix();
    // What drawnMaterial(0) gives, without taking a share of it per mesh.
    const std::vector<MaterialRef>& slots = r->sharedMaterials();
    const MaterialRef& m = !slots.empty() && slots[0] ? slots[0] : fallback;
    const Converted& c = converted(m);
    mi.material = c.drawn;
    if (c.drifts) mi.material.textureOffset += drift();
    mi.layer = r->gameObject().layer();
  }
  forgetUnusedMaterials();
}

// Measures each body along its own heading rather than the world axes, so a vehicle turned by 45
// degrees gets a blob of its true width and length.
void SceneExtractor::addShadows(Engine& e, gfx::DrawList& out) {
  PhysicsSystem& physics = PhysicsSystem::of(e);
  for (Rigidbody* body : bodies_.of(e)) {
    GameObject* obj = &body->gameObject();
    const Transform& t = obj->transform();
    glm::vec3 fwd = t.forward();
    fwd.y = 0;
    // A body pointing straight up or down has no heading left once flattened, and normalising a
    // zero vector would give NaN; world forward stands in.
    if (glm::dot(fwd, fwd) < 1e-6f) fwd = {0, 0, 1};
    fwd = glm::normalize(fwd);
    const glm::vec3 right(fwd.z, 0, -fwd.x);
    float minR = 1e9f, maxR = -1e9f, minF = 1e9f, maxF = -1e9f, minY = 1e9f;
    bool any = false;
    for (MeshRenderer* r : obj->getComponentsInChildren<MeshRenderer>()) {
      if (!r->visible() || !r->castShadows) continue;
      const Mat4 m = r->shapeMatrix();
      for (int i = 0; i < 8; ++i) {
        // The three bits of `i` pick the signs of x, y and z, which gives the eight corners of a
        // unit cube; shapeMatrix() carries them to the world.
        const glm::vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
        minR = std::min(minR, glm::dot(p, right)), maxR = std::max(maxR, glm::dot(p, right));
        minF = std::min(minF, glm::dot(p, fwd)), maxF = std::max(maxF, glm::dot(p, fwd));
        minY = std::min(minY, p.y);
      }
      any = true;
    }
    if (!any) continue;
    const float width = maxR - minR, length = maxF - minF;
    // Leaves out bodies too large for a blob to suit, measured before the margin is added.
    if (width > kLargestShadow || length > kLargestShadow) continue;
    gfx::BlobShadow s;
    // The extents are distances along two perpendicular unit axes, so scaling the axes by the
    // middles and adding them gives back the world x and z of the centre. The y comes from the
    // lowest corner.
    s.position = right * (0.5f * (minR + maxR)) + fwd * (0.5f * (minF + maxF));
    s.position.y = minY;
    // The ground under it: the nearest thing below that is not part of the
    // vehicle. Without any, the blob stays at the vehicle's lowest point.
    const Vec3 from(s.position.x, minY + 0.5f, s.position.z);
    // The ray starts 0.5 above the lowest corner, so wheels sunk slightly into the ground still
    // find it, and its length includes that 0.5. `ground` points into `hits`, which must outlive
    // it.
    const RaycastHit* ground = nullptr;
    const std::vector<RaycastHit> hits = physics.raycastAll(
        from, {0, -1, 0}, kShadowFadeHeight + 0.5f, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    for (const RaycastHit& hit : hits) {
      const GameObject* hitObj = hit.gameObject();
      // Both tests are needed: the first drops the body's own colliders, the second drops objects
      // below it in the hierarchy that report another body or none.
      if (hit.rigidbody.get() == body || (hitObj && hitObj->transform().isChildOf(t))) continue;
      if (!ground || hit.distance < ground->distance) ground = &hit;
    }
    float height = 0;
    if (ground) {
      height = std::max(0.0f, minY - ground->point.y);
      s.position.y = ground->point.y;
    }
    s.forward = fwd;
    s.size = {width + 2 * kShadowMargin, length + 2 * kShadowMargin};
    // Half strength on the ground, falling evenly to nothing: at height 3 it is 0.5 * (1 - 3/12) =
    // 0.375. Above about 11.8 the blob is too faint to be added.
    s.strength = 0.5f * std::clamp(1.0f - std::max(0.0f, height) / kShadowFadeHeight, 0.0f, 1.0f);
    if (s.strength > 0.01f) out.shadows.push_back(s);
  }
}

void SceneExtractor::addLines(Engine& e, gfx::DrawList& out) {
  for (LineRenderer* l : lineRenderers_.of(e)) {
    if (!l->visible() || l->points.size() < 2) continue;
    gfx::LineStrip s;
    s.points = l->worldPoints();
    const MaterialRef m = l->drawnMaterial(0);
    const glm::vec4 tint = m ? toVec(m->color()) : glm::vec4(1.0f);
    const std::size_t n = s.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      // The gradient runs by point number, not by distance: the third of five points gets the
      // exact middle colour however the points are spaced.
      const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
      s.colors.push_back(glm::mix(toVec(l->startColor), toVec(l->endColor), t) * tint);
    }
    s.startWidth = l->startWidth;
    s.endWidth = l->endWidth;
    s.loop = l->loop;
    out.lines.push_back(std::move(s));
  }
}

// The kind of effect picks one look for all of its particles. An effect that is inactive or
// disabled adds none, even if it still holds live ones.
void SceneExtractor::addParticles(Engine& e, gfx::DrawList& out) {
  for (ParticleEffect* fx : particleEffects_.of(e)) {
    if (!fx->isActiveAndEnabled()) continue;
    gfx::ParticleShape shape = gfx::ParticleShape::SoftDot;
    bool additive = false;
    float stretch = 0;
    switch (fx->kind) {
      case ParticleKind::Rain:
        shape = gfx::ParticleShape::Streak, stretch = 0.04f;
        break;
      case ParticleKind::Exhaust:
      case ParticleKind::Smoke:
      case ParticleKind::Dust:
        shape = gfx::ParticleShape::Smoke;
        break;
      case ParticleKind::Explosion:
        shape = gfx::ParticleShape::SoftDot, additive = true;
        break;
      case ParticleKind::Coins:
        shape = gfx::ParticleShape::Coin;
        break;
      case ParticleKind::WaterJet:
        shape = gfx::ParticleShape::SoftDot;
        break;
      case ParticleKind::Fireworks:
      case ParticleKind::Sparks:
        shape = gfx::ParticleShape::Spark, additive = true;
        break;
      case ParticleKind::SpeedLines:
        // The stretch goes with the velocity to the renderer; kinds that do not set it pass 0.
        shape = gfx::ParticleShape::Streak, additive = true, stretch = 0.05f;
        break;
      case ParticleKind::Generic:
        break;
    }
    for (const Particle& p : fx->particles()) {
      gfx::Particle g;
      g.position = p.position;
      g.size = p.size;
      g.color = toVec(p.color);
      g.rotation = glm::radians(p.rotation);
      g.velocity = p.velocity;
      g.stretch = stretch;
      g.shape = shape;
      g.additive = additive;
      out.particles.push_back(g);
    }
  }
}

void SceneExtractor::addInterface(Engine& e, glm::ivec2 screen, gfx::DrawList& out) {
  // Elements are added in the order collectUi() gives, and addImage and addText append at the end,
  // so the list keeps the drawing order. Graphics that are neither Image nor Text are passed over.
  for (const UiItem& item : collectUi(e, Vec2(screen))) {
    if (!item.graphic) continue;
    if (const auto* img = dynamic_cast<const Image*>(item.graphic))
      addImage(e, item, *img, screen, out);
    else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
      addText(item, *text, screen, out);
  }
}

void SceneExtractor::addImage(Engine& e, const UiItem& item, const Image& img, glm::ivec2 screen,
                              gfx::DrawList& out) {
  gfx::UiElement el;
  el.clip = item.clipped;
  if (item.clipped) el.clipRect = toScreen(item.clip, screen);
  gfx::UiQuad q;
  // From here on the rectangle is in pixels from the top left, which the sizes and positions below
  // rely on.
  q.rect = toScreen(item.rect, screen);
  q.rotation = glm::radians(item.rotation);
  q.color = toVec(img.drawColor());
  q.fill = static_cast<gfx::FillMethod>(img.fillMethod);
  q.fillAmount = img.fillAmount();
  q.fillOrigin = img.fillOrigin;
  q.fillClockwise = img.fillClockwise;

  if (const auto* picker = img.gameObject().getComponent<ColorPicker>()) {
    // The picker's field, and a ring where the picked colour sits on it.
    q.shape = gfx::UiShape::SatValue;
    // The field shows the picked hue at full saturation and value, but keeps the image's own
    // alpha.
    const Color pure = hsvToColor(picker->hue(), 1, 1, q.color.w);
    q.color = toVec(pure);
    el.item = q;
    out.ui.push_back(el);
    gfx::UiQuad mark;
    // The ring is 8% of the shorter side within 8 to 24 pixels: 16 on a field of 200. Saturation
    // runs left to right and value bottom to top, hence the 1 - value below.
    const float d = std::clamp(std::min(q.rect.w, q.rect.h) * 0.08f, 8.0f, 24.0f);
    mark.rect = {q.rect.x + picker->saturation() * q.rect.w - d / 2,
                 q.rect.y + (1.0f - picker->value()) * q.rect.h - d / 2, d, d};
    mark.shape = gfx::UiShape::Ring;
    mark.ringWidth = 2.5f;
    // Black on the bright half of the field and white on the dark half, so the ring stays visible.
    mark.color = picker->value() > 0.5f ? glm::vec4(0, 0, 0, 1) : glm::vec4(1, 1, 1, 1);
    el.item = mark;
    out.ui.push_back(el);
    return;
  }

  const std::string& sprite = img.sprite;
  // An image without a sprite stays a plain quad and is not reported. Shape names are tested
  // before textures, so a texture that shared one of these names would not be reached.
  if (sprite.empty()) {
  } else if (sprite == "circle" || sprite == "knob" || sprite == "dot") {
    q.shape = gfx::UiShape::Ellipse;
  } else if (sprite == "coin") {
    // A gold coin: a disc with a darker rim in its own tint (bursts fade it).
    q.shape = gfx::UiShape::Ellipse;
    q.borderColor = {q.color.x * 0.72f, q.color.y * 0.6f, q.color.z * 0.35f, q.color.w};
    q.borderWidth = std::max(1.5f, std::min(q.rect.w, q.rect.h) * 0.14f);
  } else if (sprite == "ring") {
    q.shape = gfx::UiShape::Ring;
    q.ringWidth = std::max(2.0f, std::min(q.rect.w, q.rect.h) * 0.12f);
  } else if (sprite == "rounded" || sprite == "button" || sprite == "panel") {
    q.shape = gfx::UiShape::RoundedRect;
    q.cornerRadius = std::min(q.rect.w, q.rect.h) * 0.2f;
  } else if (sprite == "frame") {
    // An outline only: the focus mark around the selected control.
    q.shape = gfx::UiShape::RoundedRect;
    q.cornerRadius = std::min(q.rect.w, q.rect.h) * 0.2f;
    // The border must take the colour before the alpha below is set to zero, or the outline would
    // vanish along with the fill.
    q.borderColor = q.color;
    q.borderWidth = std::clamp(std::min(q.rect.w, q.rect.h) * 0.06f, 3.0f, 7.0f);
    q.color.w = 0;
  } else if (sprite == "keycap") {
    // A key's badge: a dark cap with a light edge.
    q.shape = gfx::UiShape::RoundedRect;
    q.cornerRadius = std::min(q.rect.w, q.rect.h) * 0.25f;
    q.borderColor = {0.93f, 0.91f, 0.82f, q.color.w};
    q.borderWidth = std::clamp(std::min(q.rect.w, q.rect.h) * 0.07f, 1.5f, 3.0f);
  } else if (sprite == "triangle" || sprite == "arrow") {
    q.shape = gfx::UiShape::Triangle;
  } else if (sprite == "hue") {
    q.shape = gfx::UiShape::HueBar;
  } else if (sprite == "minimap") {
    // The map adds its own quad and markers, so this returns before the common push at the end.
    addMinimap(e, q.rect, el, out);
    return;
  } else if (auto k = gfx::textureKindFromName(sprite)) {
    q.texture = *k;
  } else {
    once("interface: no picture \"" + sprite + "\"; drawn as a plain rectangle");
  }
  el.item = q;
  out.ui.push_back(el);
}

// Adds a view from above, a quad showing its target, and then the markers as ordinary interface
// elements. The markers are placed every frame, even when the picture beneath them is not redrawn.
void SceneExtractor::addMinimap(Engine& e, const gfx::Rect& rect, const gfx::UiElement& base,
                                gfx::DrawList& out) {
  Minimap& map = Minimap::of(e);
  const MinimapMarker* centre = map.centre();
  // Without a centre marker the map is centred on the world's origin.
  const glm::vec3 middle = centre ? centre->position() : glm::vec3(0.0f);
  const int target = nextTarget_++;
  gfx::View v;
  // With the clip planes below, the map takes in everything from 399 above the centre to 600
  // beneath it.
  v.camera.position = middle + glm::vec3(0, 400, 0);
  v.camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // straight down, north up
  v.camera.orthographic = true;
  v.camera.orthographicSize = map.radius();
  v.camera.nearClip = 1;
  v.camera.farClip = 1000;
  v.clear = gfx::ClearMode::SolidColor;
  v.clearColor = {0.22f, 0.3f, 0.2f, 1};
  // Keeps objects on the interface layer out of the map's picture.
  v.cullingMask = ~(1u << kUiLayer);
  v.target = target;
  // At least 16 pixels a side, so a map squeezed to nothing still has a usable target.
  v.targetSize = {std::max(16, static_cast<int>(rect.w)), std::max(16, static_cast<int>(rect.h))};
  v.particles = false;
  v.redraw = targetDue(target, e.time().realtime);
  // The radius reaches the nearer edge; a non-square map shows more of the
  // world along its longer side, at the same scale.
  const float reach = std::max(1.0f, 0.5f * std::min(rect.w, rect.h));
  // Orthographic size is half the view's height, so a tall map needs more than the radius. With
  // radius 50, a map 300 wide and 200 high has reach 100 and size 50; at 200 by 300 the size is
  // 75.
  v.camera.orthographicSize = map.radius() * (0.5f * rect.h) / reach;
  out.views.insert(out.views.begin(), v);

  gfx::UiElement el = base;
  gfx::UiQuad q;
  q.rect = rect;
  q.renderTarget = target;
  el.item = q;
  out.ui.push_back(el);

  // The markers, cut to the map.
  el.clip = true;
  el.clipRect = base.clip ? base.clipRect : rect;
  const float icon = std::max(6.0f, std::min(rect.w, rect.h) * 0.07f);
  for (const MinimapMarker* m : map.markers()) {
    const Vec2 p = map.mapPosition(m->position());
    // Map positions are in units of `reach` pixels, so 1 lies on the nearer edge. On the 300 by
    // 200 map the icon is 14: a marker at x 1.6 (160 pixels, within 164) is kept and cut at the
    // edge, one at 1.7 is dropped.
    if (std::abs(p.x) * reach > 0.5f * rect.w + icon || std::abs(p.y) * reach > 0.5f * rect.h + icon)
      continue;
    gfx::UiQuad mk;
    const float s = icon * std::max(0.1f, m->size);
    const float cx = rect.x + 0.5f * rect.w + p.x * reach;
    // Map y grows upwards and screen y downwards, hence the minus.
    const float cy = rect.y + 0.5f * rect.h - p.y * reach;
    mk.rect = {cx - s / 2, cy - s / 2, s, s};
    mk.color = toVec(m->color);
    if (m->icon == "arrow" || m->icon == "flag") {
      mk.shape = gfx::UiShape::Triangle;
      // Heading 0 points up the map (+Z); positive headings turn clockwise.
      if (m->rotateWithObject) mk.rotation = -glm::radians(m->heading());
      mk.borderWidth = 1.5f;
      mk.borderColor = {0, 0, 0, 1};
    } else {
      mk.shape = gfx::UiShape::Ellipse;
    }
    el.item = mk;
    out.ui.push_back(el);
  }
}

void SceneExtractor::addText(const UiItem& item, const Text& text, glm::ivec2 screen, gfx::DrawList& out) {
  if (text.text.empty()) return;
  gfx::UiElement el;
  el.clip = item.clipped;
  if (item.clipped) el.clipRect = toScreen(item.clip, screen);
  gfx::UiText t;
  t.text = text.text;
  t.box = toScreen(item.rect, screen);
  // Font sizes are scaled from the layout's units to pixels and kept at 1 or more; the best-fit
  // minimum below follows the same scale.
  t.style.fontSize = std::max(1.0f, text.fontSize * item.pixelScale);
  t.style.bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
  t.style.italic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
  t.style.wrap = text.wrap;
  t.style.bestFit = text.bestFit;
  t.style.minSize = std::max(1.0f, text.minFontSize * item.pixelScale);
  const int a = static_cast<int>(text.alignment);
  // Alignments are numbered in rows of three: the remainder is the column and the quotient the
  // row, so 5 gives column 2 of row 1. The order of both alignment enums in gfx must match.
  t.style.hAlign = static_cast<gfx::HAlign>(a % 3);
  t.style.vAlign = static_cast<gfx::VAlign>(a / 3);
  t.color = toVec(text.drawColor());
  el.item = t;
  out.ui.push_back(el);
}

}  // namespace at
