#include "platform/looks/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/looks/ParticleWorld.h"

namespace at {

AT_REGISTER(ParticleEffect)
AT_REGISTER(SpeedLines)

namespace {
// Each effect draws from its own generator, seeded in creation order, so
// particles never disturb the game's seeded random numbers.
std::uint32_t g_effectSeed = 0x5eed;
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleEffect::describe(Type<ParticleEffect>& t) {
  t.field("kind", &ParticleEffect::kind)
      .field("playOnAwake", &ParticleEffect::playOnAwake)
      .field("loop", &ParticleEffect::loop)
      .field("duration", &ParticleEffect::duration)
      .field("emissionRate", &ParticleEffect::emissionRate)
      .field("burstCount", &ParticleEffect::burstCount)
      .field("maxParticles", &ParticleEffect::maxParticles)
      .field("startLifetime", &ParticleEffect::startLifetime)
      .field("startSpeed", &ParticleEffect::startSpeed)
      .field("startSize", &ParticleEffect::startSize)
      .field("startColor", &ParticleEffect::startColor)
      .field("endColor", &ParticleEffect::endColor)
      .field("endSizeFactor", &ParticleEffect::endSizeFactor)
      .field("gravity", &ParticleEffect::gravity)
      .field("drag", &ParticleEffect::drag)
      .field("randomness", &ParticleEffect::randomness)
      .field("shape", &ParticleEffect::shape)
      .field("shapeRadius", &ParticleEffect::shapeRadius)
      .field("shapeBox", &ParticleEffect::shapeBox)
      .field("coneAngle", &ParticleEffect::coneAngle)
      .field("collision", &ParticleEffect::collision)
      .field("bounce", &ParticleEffect::bounce)
      .field("collidesWith", &ParticleEffect::collidesWith)
      .field("withChildren", &ParticleEffect::withChildren)
      .op("Play", &ParticleEffect::play)
      .op("Stop", &ParticleEffect::stop)
      .op("Clear", &ParticleEffect::clear)
      .op("Pause", &ParticleEffect::pause)
      .op("Emit", &ParticleEffect::emit)
      .op("isPlaying", &ParticleEffect::isPlaying)
      .op("particleCount", &ParticleEffect::particleCount);
}

ParticleEffect::ParticleEffect() : rng_(g_effectSeed++) {}

void ParticleEffect::onEnable() {
  if (playOnAwake) play();
}

void ParticleEffect::onDisable() {
  playing_ = emitting_ = paused_ = false;
  clear();
}

namespace {
// The effects nearest below `t`: each of them passes the call on to its own
// children, so every effect of the hierarchy is reached exactly once.
void nearestEffects(const Transform& t, std::vector<ParticleEffect*>& out) {
  for (auto* ch : t.children()) {
    auto here = ch->gameObject().getComponents<ParticleEffect>();
    if (here.empty())
      nearestEffects(*ch, out);
    else
      out.insert(out.end(), here.begin(), here.end());
  }
}
}  // namespace

void ParticleEffect::forEachChild(void (ParticleEffect::*op)()) {
  if (!withChildren) return;
  std::vector<ParticleEffect*> below;
  nearestEffects(transform(), below);
  for (auto* e : below) (e->*op)();
}

void ParticleEffect::play() {
  if (paused_) {
    paused_ = false;
  } else if (!emitting_) {
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
    emit(burstCount);
  }
  forEachChild(&ParticleEffect::play);
}

void ParticleEffect::stop() {
  playing_ = emitting_ = paused_ = false;
  forEachChild(&ParticleEffect::stop);
}

void ParticleEffect::stopAndClear() {
  playing_ = emitting_ = paused_ = false;
  clear();
  forEachChild(&ParticleEffect::stopAndClear);
}

void ParticleEffect::clear() {
  particles_.clear();
  head_ = 0;
}

void ParticleEffect::pause() {
  if (playing_ || isAlive()) paused_ = true;
  forEachChild(&ParticleEffect::pause);
}

void ParticleEffect::emit(int n) {
  for (int i = 0; i < n && particleCount() < maxParticles; ++i) spawnOne();
}

void ParticleEffect::spawnOne() {
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  auto spread = [&](float base) { return base * (1.0f + randomness * (u(rng_) * 2.0f - 1.0f) * 0.5f); };

  Vec3 local(0), dir(0, 0, 1);
  switch (shape) {
    case EmitShape::Point: {
      float z = u(rng_) * 2 - 1, a = u(rng_) * 6.2831853f, r = std::sqrt(1 - z * z);
      dir = Vec3(r * std::cos(a), r * std::sin(a), z);
      break;
    }
    case EmitShape::Sphere: {
      float z = u(rng_) * 2 - 1, a = u(rng_) * 6.2831853f, r = std::sqrt(1 - z * z);
      dir = Vec3(r * std::cos(a), r * std::sin(a), z);
      local = dir * (shapeRadius * std::cbrt(u(rng_)));
      break;
    }
    case EmitShape::Box:
      local = (Vec3(u(rng_), u(rng_), u(rng_)) - 0.5f) * shapeBox;
      break;
    case EmitShape::Cone: {
      // Uniform over the cone's solid angle about +Z.
      float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
      float z = 1 - u(rng_) * (1 - cosMax), a = u(rng_) * 6.2831853f,
            r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = Vec3(r * std::cos(a), r * std::sin(a), z);
      float ra = shapeRadius * std::sqrt(u(rng_)), aa = u(rng_) * 6.2831853f;
      local = Vec3(ra * std::cos(aa), ra * std::sin(aa), 0);
      break;
    }
  }
  const Transform& tr = transform();
  Particle p;
  p.position = tr.transformPoint(local);
  p.velocity = tr.transformDirection(dir) * std::max(0.0f, spread(startSpeed));
  p.lifetime = std::max(0.01f, spread(startLifetime));
  p.size = std::max(0.0f, spread(startSize));
  p.color = startColor;
  p.rotation = u(rng_) * 360.0f;
  p.seed = static_cast<std::uint32_t>(rng_());
  particles_.push_back(p);
}

void ParticleEffect::update() {
  if (!paused_) simulate(Time::deltaTime());
}

void ParticleEffect::simulate(float dt) {
  if (dt <= 0) return;
  if (emitting_) {
    float span = dt;
    bool wrapped = false;
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
      if (loop && duration > 0) {
        cycleTime_ = std::fmod(cycleTime_, duration);
        wrapped = true;
      } else {
        span -= cycleTime_ - duration;  // emit only up to the end of the duration
        cycleTime_ = duration;
        emitting_ = false;
      }
    }
    emitCarry_ += emissionRate * rateScale_ * std::max(0.0f, span);
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
    if (wrapped) emit(burstCount);
  }

  std::vector<Ref<GameObject>> hits;
  if (collision && isAlive())
    step<true>(dt, hits);
  else
    step<false>(dt, hits);
  if (!emitting_ && !isAlive()) playing_ = false;

  // Messages go out after the step, so that a receiver may stop or clear
  // this effect without disturbing the loop above.
  for (auto& h : hits) deliverHit(h);
}

template <bool Collide>
void ParticleEffect::step(float dt, std::vector<Ref<GameObject>>& hits) {
  std::optional<ParticleWorld::Step> world;
  if constexpr (Collide) world = ParticleWorld::current().beginStep(collidesWith);
  const float damp = std::max(0.0f, 1.0f - drag * dt);
  const float fall = gravity * kGravity * dt;
  // One pass: particles move, and the ones whose time is up (or that ended
  // on a hit) are dropped, the others keeping their order. The ones before
  // the first that lives on are dropped by moving the head past them; only a
  // particle behind one that ended is moved down. A particle is read whole,
  // then written field by field: writing a copy of it whole right after
  // building it would stall on the partly written copy.
  const std::size_t end = particles_.size();
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t kept = kNone;  // where the next survivor goes, once the first is found
  for (std::size_t i = head_; i < end; ++i) {
    const Particle& src = particles_[i];
    float age = src.age + dt;
    if (age >= src.lifetime) continue;
    Vec3 velocity = src.velocity;
    velocity.y -= fall;
    velocity *= damp;
    Vec3 next = src.position + velocity * dt;
    if constexpr (Collide) {
      auto hit = world->query(src.position, next);
      if (hit && hit->object && hit->object != &gameObject()) {
        ++collisions_;
        hits.emplace_back(hit->object);
        if (bounce > 0) {
          velocity = glm::reflect(velocity, hit->normal) * bounce;
          next = hit->point + hit->normal * 0.001f;
        } else {
          age = src.lifetime;  // ends here
        }
      }
      if (age >= src.lifetime) continue;
    }
    if (kept == kNone) head_ = kept = i;
    Particle& dst = particles_[kept++];
    if (&dst != &src) {
      dst.lifetime = src.lifetime;
      dst.size = src.size;
      dst.rotation = src.rotation;
      dst.seed = src.seed;
    }
    dst.age = age;
    dst.velocity = velocity;
    dst.position = next;
    dst.color = Color::lerp(startColor, endColor, dst.normalizedAge());
  }
  if (kept == kNone) {
    clear();
    return;
  }
  particles_.resize(kept);
  // Ended ones in front outnumber the living: the living move down once.
  if (head_ >= 64 && head_ >= particles_.size() - head_) {
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

void ParticleEffect::deliverHit(const Ref<GameObject>& hit) {
  GameObject* other = hit.get();
  if (!other || destroyed()) return;
  Ref<GameObject> self(&gameObject());
  for (auto* c : other->getComponents<Component>()) {
    Ref<Component> rc(c);
    engine().guarded(c, "onParticleCollision", [&] {
      if (rc && self) rc->onParticleCollision(*self);
    });
  }
  if (!self || !hit) return;
  for (auto* c : gameObject().getComponents<Component>()) {
    Ref<Component> rc(c);
    engine().guarded(c, "onParticleCollision", [&] {
      if (rc && hit) rc->onParticleCollision(*hit);
    });
  }
}

// ---- SpeedLines ----

void SpeedLines::describe(Type<SpeedLines>& t) {
  t.property("intensity", &SpeedLines::intensity, &SpeedLines::setIntensity)
      .op("engage", &SpeedLines::engage)
      .op("disengage", &SpeedLines::disengage)
      .op("engaged", &SpeedLines::engaged);
}

SpeedLines::SpeedLines() {
  kind = ParticleKind::SpeedLines;
  playOnAwake = false;
  loop = true;
  emissionRate = 60;
  startLifetime = 0.4f;
  startSpeed = 30;
  startSize = 0.03f;
  shape = EmitShape::Cone;
  shapeRadius = 3;
  coneAngle = 5;
}

void SpeedLines::engage() {
  engaged_ = true;
  setRateScale(intensity_);
  play();
}

void SpeedLines::disengage() {
  engaged_ = false;
  stop();
}

void SpeedLines::setIntensity(float i) {
  intensity_ = std::max(0.0f, i);
  if (engaged_) setRateScale(intensity_);
}

}  // namespace at
