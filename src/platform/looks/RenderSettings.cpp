/*
 * Keeps one set of sky, ambient light and fog values per engine, made the first time it is asked
 * for, and lets a scene component copy its own fields into it. The setters used here raise a
 * revision number, so a reader can tell that something was set.
 */
#include "platform/looks/RenderSettings.h"

#include "platform/engine/Engine.h"

namespace at {

AT_REGISTER(SceneLighting)

RenderSettings& RenderSettings::current() { return of(Engine::current()); }

RenderSettings& RenderSettings::of(Engine& engine) {
  if (auto* r = engine.service<RenderSettings>()) return *r;
  auto r = std::make_shared<RenderSettings>();
  engine.setService<RenderSettings>(r);
  return *r;
}

void RenderSettings::setFogRange(float start, float end) {
  fogStart_ = start < 0 ? 0 : start;
  // Keeps the end beyond the start: a start of 50 with an end of 30 becomes 50 to 51.
  fogEnd_ = end > fogStart_ ? end : fogStart_ + 1;
  ++revision_;
}

void SceneLighting::describe(Type<SceneLighting>& t) {
  t.field("skybox", &SceneLighting::skybox)
      .field("ambientLight", &SceneLighting::ambientLight)
      .field("ambientIntensity", &SceneLighting::ambientIntensity)
      .field("fog", &SceneLighting::fog)
      .field("fogColor", &SceneLighting::fogColor)
      .field("fogDensity", &SceneLighting::fogDensity)
      .field("fogMode", &SceneLighting::fogMode)
      .field("fogStart", &SceneLighting::fogStart)
      .field("fogEnd", &SceneLighting::fogEnd)
      .op("apply", &SceneLighting::apply);
}

void SceneLighting::apply() {
  auto& rs = RenderSettings::current();
  // A scene without a sky keeps the current one; the other fields overwrite what was set before.
  if (skybox) rs.setSkybox(skybox);
  rs.setAmbientLight(ambientLight);
  rs.setAmbientIntensity(ambientIntensity);
  rs.setFog(fog);
  rs.setFogColor(fogColor);
  rs.setFogDensity(fogDensity);
  rs.setFogMode(fogMode);
  rs.setFogRange(fogStart, fogEnd);
}

}  // namespace at
