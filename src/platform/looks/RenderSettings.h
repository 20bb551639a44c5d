#pragma once
// The scene-wide look: the sky material, the ambient light colour and fog.
// One per engine; a scene's SceneLighting component sets them when the scene
// is created, and the game changes them during play (time of day).
//
// Sky materials are ordinary named materials (Material.h) drawn with the
// "Sky" shader; the renderer reads their colours "_TopColor",
// "_HorizonColor", "_BottomColor", "_SunColor" and floats "_SunSize",
// "_Stars" (missing properties keep the renderer's day sky).
#include "platform/looks/Material.h"
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(FogMode, Linear, Exponential, ExponentialSquared)

class RenderSettings {
 public:
  static RenderSettings& current();
  static RenderSettings& of(Engine& engine);

  const MaterialRef& skybox() const { return skybox_; }
  void setSkybox(const MaterialRef& m) {
    skybox_ = m;
    ++revision_;
  }
  const Color& ambientLight() const { return ambient_; }
  void setAmbientLight(const Color& c) {
    ambient_ = c;
    ++revision_;
  }
  float ambientIntensity() const { return ambientIntensity_; }
  void setAmbientIntensity(float i) {
    ambientIntensity_ = i < 0 ? 0 : i;
    ++revision_;
  }

  bool fog() const { return fog_; }
  void setFog(bool on) {
    fog_ = on;
    ++revision_;
  }
  const Color& fogColor() const { return fogColor_; }
  void setFogColor(const Color& c) {
    fogColor_ = c;
    ++revision_;
  }
  float fogDensity() const { return fogDensity_; }
  void setFogDensity(float d) {
    fogDensity_ = d < 0 ? 0 : d;
    ++revision_;
  }
  FogMode fogMode() const { return fogMode_; }
  void setFogMode(FogMode m) {
    fogMode_ = m;
    ++revision_;
  }
  float fogStart() const { return fogStart_; }
  float fogEnd() const { return fogEnd_; }
  void setFogRange(float start, float end);

  unsigned long revision() const { return revision_; }

 private:
  MaterialRef skybox_;
  Color ambient_{0.38f, 0.40f, 0.45f, 1};
  float ambientIntensity_ = 1;
  bool fog_ = false;
  Color fogColor_{0.7f, 0.75f, 0.8f, 1};
  float fogDensity_ = 0.01f;
  FogMode fogMode_ = FogMode::ExponentialSquared;
  float fogStart_ = 50, fogEnd_ = 300;
  unsigned long revision_ = 0;
};

// A scene's starting sky, ambient light and fog, applied when it is created.
class SceneLighting : public Component {
  AT_COMPONENT(SceneLighting, Component)
 public:
  static void describe(Type<SceneLighting>& t);

  MaterialRef skybox;
  Color ambientLight{0.38f, 0.40f, 0.45f, 1};
  float ambientIntensity = 1;
  bool fog = false;
  Color fogColor{0.7f, 0.75f, 0.8f, 1};
  float fogDensity = 0.01f;
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogStart = 50, fogEnd = 300;

  void awake() override { apply(); }
  void apply();
};

}  // namespace at
