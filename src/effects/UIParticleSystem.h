#pragma once
// Particles made of interface images, for bursts drawn on a canvas (the coins
// of the level-clear panel, a purchase in the garage, an advert's payout),
// where world particle effects would sit behind the interface.
//
// A fixed pool of images is made once (Init); the emitter sequence takes the
// next free one at `EmissionsPerSecond`, sends it out in a cone of
// `EmissionAngle` degrees around `EmissionDirection`, and each particle's
// own sequence moves, scales, turns and colours it by its normalised age.
// Both step at the end of every frame. Travel is a fixed amount per frame
// (`Speed` along the particle's direction plus a pull of `Gravity` times its
// age), in canvas units. Nothing is created after Init: a slot whose particle
// is still flying is skipped, so an effect costs the same every frame.
//
// `useUnscaledTime` runs the effect on real frame time, so that a burst on a
// panel shown while the game is stopped (level clear, pause) still plays.
#include <string>
#include <vector>

#include "effects/LifetimeCurves.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"

namespace at {

class UIParticleSystem : public Component {
  AT_COMPONENT(UIParticleSystem, Component)
 public:
  static void describe(Type<UIParticleSystem>& t);

  // A pool never grows past this, whatever the rate and lifetime ask for.
  static constexpr int kMaxPoolSize = 2000;

  std::string Particle;  // the picture of every particle
  float Duration = 5;    // seconds of emission when not looping
  bool Looping = true;
  float Lifetime = 5;  // seconds
  float Speed = 5;     // canvas units per frame, times SpeedOverLifetime
  float Size = 1;      // times SizeOverLifetime
  float Rotation = 0;  // degrees per second of age
  bool PlayOnAwake = true;
  float Gravity = -9.81f;
  float EmissionsPerSecond = 10;
  Vec2 EmissionDirection{0, 1};
  float EmissionAngle = 90;  // full opening of the cone, degrees
  ColorGradient ColorOverLifetime;
  LifetimeCurve SizeOverLifetime;
  LifetimeCurve SpeedOverLifetime;
  float Playtime = 0;
  std::vector<Ref<Image>> ParticlePool;
  int ParticlePoolPointer = 0;
  bool useUnscaledTime = false;

  bool IsPlaying() const { return playing_; }
  // False stops the emitter at its next step; particles in flight finish.
  void setIsPlaying(bool playing) { playing_ = playing; }

  // Builds the pool (a pool built before is destroyed first).
  void Init();
  // Starts an emitter sequence (a second one runs beside one already running).
  void Play();
  // Particles in flight now.
  int aliveParticles() const;

  void start() override;
  void onDisable() override;
  void onValidate() override;

 private:
  Task CoPlay();
  Task CoParticleFly(Ref<Image> particle);
  float frameTime() const;
  bool playing_ = false;
};

}  // namespace at
