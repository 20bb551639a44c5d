#pragma once
// A particle effect: emits particles at a rate (and in bursts), moves them
// over game time under gravity and drag, and ends them at the end of their
// lives. The kind picks the look the window client gives them (rain streaks,
// exhaust smoke, coins...). The simulation is real headless: particles have
// positions, velocities, ages and colours that tests and the renderer read.
//
// Collisions: an effect with `collision` on tests each particle's step
// against the world through the ParticleWorld (ParticleWorld.h). A particle
// that hits an object ends (or bounces, `bounce` > 0), and the hit is
// reported as onParticleCollision: every component of the object hit gets the
// effect's object, and every component of the effect's object gets the
// object hit. One call per particle hit.
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(ParticleKind, Generic, Rain, Exhaust, Smoke, Explosion, Coins, WaterJet, Fireworks, Sparks,
              SpeedLines, Dust)

// Where new particles start, in the effect's local space.
AT_ENUM_CLASS(EmitShape, Point, Sphere, Box, Cone)

struct Particle {
  Vec3 position{0};    // world space
  Vec3 velocity{0};    // world units per second
  float age = 0;       // seconds
  float lifetime = 1;  // seconds
  float size = 0.1f;
  Color color{1, 1, 1, 1};
  float rotation = 0;  // degrees
  std::uint32_t seed = 0;
  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleEffect : public Component {
  AT_COMPONENT(ParticleEffect, Component)
 public:
  static void describe(Type<ParticleEffect>& t);
  ParticleEffect();

  // ---- configuration (scene fields) ----
  ParticleKind kind = ParticleKind::Generic;
  bool playOnAwake = true;
  bool loop = true;
  float duration = 5;       // seconds of emission per cycle
  float emissionRate = 10;  // particles per second while emitting
  int burstCount = 0;       // particles emitted at once when a cycle starts
  int maxParticles = 1000;
  float startLifetime = 2;
  float startSpeed = 5;
  float startSize = 0.2f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};  // colour at the end of a particle's life
  float endSizeFactor = 1;     // size at the end of life, as a factor of the start size
  float gravity = 0;           // multiplier of 9.81 m/s^2 downwards
  float drag = 0;              // fraction of speed lost per second
  float randomness = 0;        // 0..1: spread of speed, size and lifetime
  EmitShape shape = EmitShape::Cone;
  float shapeRadius = 0.1f;  // sphere / cone base radius
  Vec3 shapeBox{1, 1, 1};    // box size
  float coneAngle = 25;      // degrees from the effect's forward (+Z) axis
  bool collision = false;    // test particles against the world
  float bounce = 0;          // 0: a particle ends at its first hit
  int collidesWith = -1;     // layer mask for the collision query
  bool withChildren = true;  // play / stop also act on effects of child objects

  // ---- control ----
  void play();
  // Stops emitting; particles in flight finish their lives.
  void stop();
  void stopEmitting() { stop(); }
  // Stops emitting and removes every particle.
  void stopAndClear();
  void clear();
  // Emits `n` particles now.
  void emit(int n);
  // Between play() and stop() (a non-looping effect also stops by itself
  // once its duration is over and its last particle has ended).
  bool isPlaying() const { return playing_; }
  // Particles are still in flight.
  bool isAlive() const { return particles_.size() > head_; }
  bool isEmitting() const { return emitting_; }
  bool isPaused() const { return paused_; }
  void pause();
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }
  int particleCount() const { return static_cast<int>(particles_.size() - head_); }
  // Oldest first.
  std::span<const Particle> particles() const { return std::span<const Particle>(particles_).subspan(head_); }
  // Every particle hit counted since creation (for tests and tools).
  long collisionCount() const { return collisions_; }
  // Emission scale (SpeedLines drives it); multiplies the rate.
  float rateScale() const { return rateScale_; }
  void setRateScale(float s) { rateScale_ = s < 0 ? 0 : s; }

  void onEnable() override;
  void onDisable() override;
  void update() override;

  // Advances the simulation by dt seconds (update() calls it with the frame
  // time); public for tools and benchmarks.
  void simulate(float dt);

 private:
  void spawnOne();
  template <bool Collide>
  void step(float dt, std::vector<Ref<GameObject>>& hits);
  void deliverHit(const Ref<GameObject>& hit);
  void forEachChild(void (ParticleEffect::*op)());
  // The particles in flight are particles_[head_..]: the oldest end first,
  // and dropping them from the front costs nothing until the ended ones are
  // many enough to be worth moving the rest down once.
  std::vector<Particle> particles_;
  std::size_t head_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  float cycleTime_ = 0;
  float emitCarry_ = 0;
  float rateScale_ = 1;
  long collisions_ = 0;
  std::mt19937 rng_;
};

// The nitro speed lines: a particle effect (kind SpeedLines) with the two
// operations the game uses. `intensity` scales the emission.
class SpeedLines : public ParticleEffect {
  AT_COMPONENT(SpeedLines, ParticleEffect)
 public:
  static void describe(Type<SpeedLines>& t);
  SpeedLines();

  void engage();
  void disengage();
  bool engaged() const { return engaged_; }
  float intensity() const { return intensity_; }
  void setIntensity(float i);

 private:
  bool engaged_ = false;
  float intensity_ = 1;
};

}  // namespace at
