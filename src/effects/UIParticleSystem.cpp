/*
 * Runs a particle effect on a pool of image objects, with one sequence that emits and one for each
 * particle in flight. Init fills the pool, Play starts CoPlay, and CoPlay starts CoParticleFly for
 * each free slot it reaches. An image's own active flag marks its slot as taken: the flight sets
 * it at its start and clears it at its end. playing_ is the switch that CoPlay reads on each step,
 * and onDisable resets both the switch and the slots when the object is hidden.
 */
#include "effects/UIParticleSystem.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(UIParticleSystem)

void UIParticleSystem::describe(Type<UIParticleSystem>& t) {
  t.field("Particle", &UIParticleSystem::Particle)
      .field("Duration", &UIParticleSystem::Duration)
      .range(0, 1e6)
      .field("Looping", &UIParticleSystem::Looping)
      .field("Lifetime", &UIParticleSystem::Lifetime)
      .range(0, 3600)
      .field("Speed", &UIParticleSystem::Speed)
      .range(-1e5, 1e5)
      .field("Size", &UIParticleSystem::Size)
      .range(0, 1e4)
      .field("Rotation", &UIParticleSystem::Rotation)
      .range(-1e5, 1e5)
      .field("PlayOnAwake", &UIParticleSystem::PlayOnAwake)
      .field("Gravity", &UIParticleSystem::Gravity)
      .range(-1e5, 1e5)
      .field("EmissionsPerSecond", &UIParticleSystem::EmissionsPerSecond)
      .range(0, 1e4)
      .field("EmissionDirection", &UIParticleSystem::EmissionDirection)
      .range(-1e4, 1e4)
      .field("EmissionAngle", &UIParticleSystem::EmissionAngle)
      .range(0, 360)
      .field("ColorOverLifetime", &UIParticleSystem::ColorOverLifetime)
      .field("SizeOverLifetime", &UIParticleSystem::SizeOverLifetime)
      .field("SpeedOverLifetime", &UIParticleSystem::SpeedOverLifetime)
      .property("IsPlaying", &UIParticleSystem::IsPlaying, &UIParticleSystem::setIsPlaying)
      .field("Playtime", &UIParticleSystem::Playtime)
      .range(0, 1e9)
      .field("ParticlePool", &UIParticleSystem::ParticlePool)
      .field("ParticlePoolPointer", &UIParticleSystem::ParticlePoolPointer)
      .range(0, kMaxPoolSize)
      .field("useUnscaledTime", &UIParticleSystem::useUnscaledTime)
      .op("Init", &UIParticleSystem::Init)
      .op("Play", &UIParticleSystem::Play)
      .op("aliveParticles", &UIParticleSystem::aliveParticles);
}

void UIParticleSystem::onValidate() {
  ColorOverLifetime.sort();
  SizeOverLifetime.sort();
  SpeedOverLifetime.sort();
}

void UIParticleSystem::Init() {
  Engine& e = engine();
  // A pool made before would stay on screen, frozen, beside the new one.
  for (auto& old : ParticlePool)
    if (Image* image = old.get()) e.destroy(&image->gameObject());
  ParticlePool.clear();
  ParticlePoolPointer = 0;

  // Ten per cent above the particles alive at the steady rate, plus one.
  const double wanted = std::floor(static_cast<double>(Lifetime) * EmissionsPerSecond * 1.1 + 1);
  // With 5 s and 10 per second this is 5 x 10 x 1.1 + 1, so 56 images. The cap is applied before
  // the cast, so a huge product cannot overflow the int.
  int size = static_cast<int>(std::min<double>(wanted, kMaxPoolSize));
  if (wanted > kMaxPoolSize)
    log::error("{}: Lifetime {} x EmissionsPerSecond {} asks for {} particles; the pool keeps to {}",
               Component::describe(), Lifetime, EmissionsPerSecond, wanted, kMaxPoolSize);
  ParticlePool.reserve(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) {
    GameObject& obj = e.createObject("Particle", &gameObject());
    // Hidden means free, so a new slot can be taken at once.
    obj.setActive(false);
    Image& image = obj.addComponent<Image>();
    // Particles fly over the panel's buttons; they must not take their clicks.
    image.raycastTarget = false;
    obj.transform().setLocalRotation(kIdentity);
    obj.transform().setLocalPosition(Vec3(0.0f));
    image.sprite = Particle;
    ParticlePool.emplace_back(&image);
  }
}

void UIParticleSystem::Play() {
  playing_ = true;
  // The flag is raised before the start because CoPlay ends at its first check if it reads false.
  if (!startSequence(CoPlay(), "CoPlay")) playing_ = false;  // the object is not active
}

int UIParticleSystem::aliveParticles() const {
  int n = 0;
  for (const auto& p : ParticlePool)
    if (const Image* image = p.get(); image && image->gameObject().activeSelf()) ++n;
  return n;
}

void UIParticleSystem::start() {
  // A pool that is already filled is kept, not built again.
  if (ParticlePool.empty()) Init();
  if (PlayOnAwake) Play();
}

void UIParticleSystem::onDisable() {
  // Hiding the emitter ends its sequences; particles left shown would stay
  // frozen on screen and their slots would never be free again.
  if (gameObject().activeInHierarchy() || gameObject().destroyed()) return;
  // Reached only when the object itself or a parent is hidden. If the object is still active, or
  // is being destroyed, the switch and the particles are left alone.
  playing_ = false;
  for (auto& p : ParticlePool)
    if (Image* image = p.get()) image->gameObject().setActive(false);
}

float UIParticleSystem::frameTime() const {
  const TimeState& t = engine().time();
  return static_cast<float>(useUnscaledTime ? t.unscaledDeltaTime : t.frameDeltaTime);
}

Task UIParticleSystem::CoPlay() {
  Playtime = 0;
  float timer = 0;
  for (;;) {
    // Tested before this frame's time is added, so the step that carries Playtime past Duration
    // still emits and the next one ends.
    if (!playing_ || (!Looping && Playtime >= Duration)) {
      playing_ = false;
      co_return;
    }
    const float dt = frameTime();
    Playtime += dt;
    timer += dt;
    const int size = static_cast<int>(ParticlePool.size());
    if (EmissionsPerSecond > 0 && size > 0) {
      const float interval = 1.0f / EmissionsPerSecond;
      // One lap of the pool at most per frame: after that every slot is in flight.
      for (int lap = 0; timer > interval; ++lap) {
        if (lap == size) {
          // Time owed beyond one lap is dropped and only the part below one interval is kept. With
          // 56 slots at 10 per second, a 10 s stall uses 5.6 s on the lap, and the other 4.4 s
          // shrink to less than 0.1 s.
          timer = std::fmod(timer, interval);
          break;
        }
        // At 10 per second the interval is 0.1 s, so a timer of 0.25 s gives two emissions and
        // carries 0.05 s into the next frame.
        timer -= interval;
        // The second remainder keeps the index in range even from a negative pointer: -3 with 56
        // slots gives -2, then 54.
        ParticlePoolPointer = ((ParticlePoolPointer + 1) % size + size) % size;
        // The pool is walked from its end: with 56 slots, pointer 1 is index 54.
        Ref<Image>& slot = ParticlePool[static_cast<size_t>(size - 1 - ParticlePoolPointer)];
        // The interval is already spent, so an emission that meets a busy slot is lost, not
        // delayed.
        if (Image* image = slot.get(); image && !image->gameObject().activeSelf())
          startSequence(CoParticleFly(slot), "CoParticleFly");
      }
    }
    co_await EndOfFrame();
  }
}

// Takes the link by value, because Init can clear the pool while this sequence waits.
Task UIParticleSystem::CoParticleFly(Ref<Image> particle) {
  Image* image = particle.get();
  image->gameObject().setActive(true);
  image->transform().setLocalPosition(Vec3(0.0f));
  float age = 0;
  const float half = EmissionAngle / 2;
  // An EmissionAngle of 90 picks a turn between -45 and 45 degrees about the z axis.
  Vec3 direction = angleAxis(engine().randomRange(-half, half), Vec3(0, 0, 1)) *
                   Vec3(EmissionDirection.x, EmissionDirection.y, 0);
  const float length = glm::length(direction);
  // A zero direction cannot be normalised; such a particle moves by gravity alone.
  direction = length > 0 ? direction / length : Vec3(0.0f);
  for (;;) {
    image = particle.get();
    if (!image) co_return;  // the pool was built again
    Transform& t = image->transform();
    // Hiding the image is what frees the slot. A Lifetime of 0 ends the flight here on its first
    // step.
    if (age >= Lifetime) {
      image->gameObject().setActive(false);
      co_return;
    }
    age += frameTime();
    // Can go slightly past 1 on the last step: age 4.99 plus 0.02 over a Lifetime of 5 gives
    // 1.002.
    const float a = Lifetime > 0 ? age / Lifetime : 1.0f;
    t.setPosition(t.position() + Vec3(0, 1, 0) * (Gravity * age) +
                  direction * (SpeedOverLifetime.evaluate(a) * Speed));
    // Scale, turn and colour are set outright from the age, not added up, so a reused slot keeps
    // nothing of its last flight.
    t.setLocalScale(Vec3(SizeOverLifetime.evaluate(a) * Size));
    t.setLocalRotation(angleAxis(Rotation * age, Vec3(0, 0, 1)));
    image->color = ColorOverLifetime.evaluate(a);
    co_await EndOfFrame();
  }
}

}  // namespace at
