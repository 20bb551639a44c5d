/*
 * Lets a tween be set up as component data and played by name. build() turns the fields into a
 * tween, either on the transform or on a component field looked up in the registry, and tween_
 * holds it for the control methods. ensureTween() builds on demand and keeps the tween until it is
 * killed, so changed settings take effect only with the next build. The free functions run a
 * control method on each matching animation under a root object, and TweenAnimationGroup uses them
 * to replay animations when it is enabled.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/log/Log.h"
#include "platform/tween/TweenManager.h"

namespace at {

AT_REGISTER(TweenAnimation)
void TweenAnimation::describe(Type<TweenAnimation>& t) {
  // The strings are the names under which the registry finds these members, as findField() does
  // for other components, so renaming one changes what a lookup matches.
  t.field("id", &TweenAnimation::id)
      .field("animationType", &TweenAnimation::animationType)
      .field("target", &TweenAnimation::target)
      .field("property", &TweenAnimation::property)
      .field("endValue", &TweenAnimation::endValue)
      .field("endFloat", &TweenAnimation::endFloat)
      .field("endColor", &TweenAnimation::endColor)
      .field("scaleUniform", &TweenAnimation::scaleUniform)
      .field("isRelative", &TweenAnimation::isRelative)
      .field("isFrom", &TweenAnimation::isFrom)
      .field("duration", &TweenAnimation::duration)
      .field("delay", &TweenAnimation::delay)
      .field("ease", &TweenAnimation::ease)
      .field("loops", &TweenAnimation::loops)
      .field("loopType", &TweenAnimation::loopType)
      .field("autoPlay", &TweenAnimation::autoPlay)
      .field("useUnscaledTime", &TweenAnimation::useUnscaledTime)
      .field("vibrato", &TweenAnimation::vibrato)
      .field("elasticity", &TweenAnimation::elasticity)
      .field("randomness", &TweenAnimation::randomness)
      .field("fadeOut", &TweenAnimation::fadeOut)
      .field("onStart", &TweenAnimation::onStart)
      .field("onComplete", &TweenAnimation::onComplete)
      .op("play", &TweenAnimation::play)
      .op("pause", &TweenAnimation::pause)
      .op("togglePause", &TweenAnimation::togglePause)
      .op("restart", &TweenAnimation::restart)
      .op("rewind", &TweenAnimation::rewind)
      .op("complete", &TweenAnimation::complete)
      .op("kill", &TweenAnimation::kill)
      .op("isPlaying", &TweenAnimation::isPlaying)
      .op("isComplete", &TweenAnimation::isComplete)
      .op("playById", &TweenAnimation::playById)
      .op("restartById", &TweenAnimation::restartById)
      .op("pauseById", &TweenAnimation::pauseById)
      .op("rewindById", &TweenAnimation::rewindById)
      .op("completeById", &TweenAnimation::completeById);
}

namespace {

// A float or colour field of a component, found by name through the registry.
struct FieldAccess {
  Component* component = nullptr;
  const FieldInfo* field = nullptr;
  // Only field is tested; the lookups below set both pointers or neither.
  explicit operator bool() const { return field != nullptr; }
};

// Returns the first match in component order. A field with the right name but another kind is
// passed over and the search goes on, so an "alpha" that is not a float does not hide one on a
// later component.
FieldAccess findField(GameObject& obj, const std::string& name, FieldKind kind) {
  for (auto& c : obj.components()) {
    const TypeInfo* ti = c->typeInfo();
    if (!ti || c->destroyed()) continue;
    const FieldInfo* f = ti->findField(name);
    if (f && f->type.kind == kind && !f->isStatic) return {c.get(), f};
  }
  return {};
}

// Accepts "field", searched on all components, or "Type.field", searched on that component alone.
// On failure the result is empty and `problem` holds the text that build() logs.
FieldAccess findTypedField(GameObject& obj, const std::string& fieldSpec, FieldKind kind,
                           std::string& problem) {
  auto dot = fieldSpec.find('.');
  if (dot == std::string::npos) {
    FieldAccess a = findField(obj, fieldSpec, kind);
    if (!a) problem = "no component with a field \"" + fieldSpec + "\"";
    return a;
  }
  // Split at the first dot: "A.b.c" gives type "A" and field "b.c".
  std::string type = fieldSpec.substr(0, dot), name = fieldSpec.substr(dot + 1);
  Component* c = obj.getComponent(type);
  if (!c) {
    problem = "no " + type + " component";
    return {};
  }
  // A component may have no type information; that counts as a missing field.
  const FieldInfo* f = c->typeInfo() ? c->typeInfo()->findField(name) : nullptr;
  if (!f || f->type.kind != kind) {
    problem =
        type + " has no " + (kind == FieldKind::Float ? "number" : "colour") + " field \"" + name + "\"";
    return {};
  }
  return {c, f};
}

template <typename T>
std::shared_ptr<ValueTween<T>> fieldTween(const FieldAccess& a, T end, float duration) {
  // The closures hold a Ref, not the raw pointer, because the tween can outlive the component.
  Ref<Component> ref(a.component);
  const FieldInfo* f = a.field;
  // No null check here: startup() calls the getter, and ensureStarted() has just checked that the
  // target, this same component, is alive.
  auto get = [ref, f]() -> T {
    if constexpr (std::is_same_v<T, float>) {
      return static_cast<float>(f->get(Target{ref.get()}).asFloat());
    } else {
      return f->get(Target{ref.get()}).asColor();
    }
  };
  auto set = [ref, f](const T& v) {
    if (ref) f->set(Target{ref.get()}, Value(v));
  };
  auto t = std::make_shared<ValueTween<T>>(get, set, end, duration);
  // Target and key tie the tween to this field: it dies with the component, and a later tween
  // starting on the same field replaces it.
  t->setTarget(a.component).setKey(f->name);
  return TweenManager::current().add(t);
}

// Alpha of a colour field.
std::shared_ptr<ValueTween<float>> alphaTween(const FieldAccess& a, float end, float duration) {
  Ref<Component> ref(a.component);
  const FieldInfo* f = a.field;
  auto get = [ref, f] { return f->get(Target{ref.get()}).asColor().a; };
  auto set = [ref, f](const float& v) {
    if (!ref) return;
    // The colour is read afresh on each write, so changes that other code makes to red, green and
    // blue during the fade survive.
    Color c = f->get(Target{ref.get()}).asColor();
    c.a = v;
    f->set(Target{ref.get()}, Value(c));
  };
  auto t = std::make_shared<ValueTween<float>>(get, set, end, duration);
  // The key is the whole colour field, so a fade and a colour tween on the same field compete and
  // the later one to start wins.
  t->setTarget(a.component).setKey(f->name);
  return TweenManager::current().add(t);
}

// Applies the two options while the type is still ValueTween, since the plain Tween it returns has
// neither. They must be set before the tween starts, because startup() reads them once.
template <typename T>
TweenPtr shaped(std::shared_ptr<ValueTween<T>> t, bool relative, bool from) {
  if (!t) return nullptr;
  if (relative) t->setRelative();
  if (from) t->from();
  return t;
}

}  // namespace

// Makes a new tween from the current field values, acting on `target` or, when none is set, on
// this component's own object. Returns nullptr after logging when no suitable field is found.
// isRelative and isFrom do not reach punches and shakes, and a relative rotation ignores isFrom.
TweenPtr TweenAnimation::build() {
  GameObject& obj = target ? *target : gameObject();
  Transform& tr = obj.transform();
  TweenPtr t;
  std::string problem;
  switch (animationType) {
    case TweenAnimationType::Move:
      t = shaped(tween::move(tr, endValue, duration), isRelative, isFrom);
      break;
    case TweenAnimationType::LocalMove:
      t = shaped(tween::localMove(tr, endValue, duration), isRelative, isFrom);
      break;
    case TweenAnimationType::Rotate:
      if (isRelative) {
        t = tween::localRotateBy(tr, endValue, duration);
        // Replaces the key the tween was created with, so that it competes with tweens keyed
        // "rotation" on the same target.
        t->setKey("rotation");
      } else {
        t = shaped(tween::rotate(tr, endValue, duration), false, isFrom);
      }
      break;
    case TweenAnimationType::LocalRotate:
      t = isRelative ? tween::localRotateBy(tr, endValue, duration)
                     : shaped(tween::localRotate(tr, endValue, duration), false, isFrom);
      break;
    case TweenAnimationType::Scale:
      // A uniform scale repeats endFloat on all three axes: 2 becomes (2, 2, 2).
      t = shaped(tween::scale(tr, scaleUniform ? Vec3(endFloat) : endValue, duration), isRelative, isFrom);
      break;
    case TweenAnimationType::Fade: {
      // A float "alpha" on any component comes before the alpha channel of a "color" field.
      if (FieldAccess a = findField(obj, "alpha", FieldKind::Float)) {
        t = shaped(fieldTween<float>(a, endFloat, duration), isRelative, isFrom);
      } else if (FieldAccess c = findField(obj, "color", FieldKind::Color)) {
        t = shaped(alphaTween(c, endFloat, duration), isRelative, isFrom);
      } else {
        problem = "no component with an \"alpha\" or \"color\" field";
      }
      break;
    }
    case TweenAnimationType::Color:
      if (FieldAccess c = findField(obj, "color", FieldKind::Color))
        t = shaped(fieldTween<Color>(c, endColor, duration), isRelative, isFrom);
      else
        problem = "no component with a \"color\" field";
      break;
    case TweenAnimationType::FillAmount:
      if (FieldAccess a = findField(obj, "fillAmount", FieldKind::Float))
        t = shaped(fieldTween<float>(a, endFloat, duration), isRelative, isFrom);
      else
        problem = "no component with a \"fillAmount\" field";
      break;
    case TweenAnimationType::Float:
      // Checked first so that the message asks for the property instead of naming an empty field.
      if (property.empty()) {
        problem = "Float needs \"property\" (Type.field)";
      } else if (FieldAccess a = findTypedField(obj, property, FieldKind::Float, problem)) {
        t = shaped(fieldTween<float>(a, endFloat, duration), isRelative, isFrom);
      }
      break;
    case TweenAnimationType::PunchPosition:
      t = tween::punchPosition(tr, endValue, duration, vibrato, elasticity);
      break;
    case TweenAnimationType::PunchRotation:
      t = tween::punchRotation(tr, endValue, duration, vibrato, elasticity);
      break;
    case TweenAnimationType::PunchScale:
      t = tween::punchScale(tr, endValue, duration, vibrato, elasticity);
      break;
    case TweenAnimationType::ShakePosition:
      // Shakes take the duration before endValue, punches the other way round.
      t = tween::shakePosition(tr, duration, endValue, vibrato, randomness, fadeOut);
      break;
    case TweenAnimationType::ShakeRotation:
      t = tween::shakeRotation(tr, duration, endValue, vibrato, randomness, fadeOut);
      break;
    case TweenAnimationType::ShakeScale:
      t = tween::shakeScale(tr, duration, endValue, vibrato, randomness, fadeOut);
      break;
  }
  if (!t) {
    log::error("TweenAnimation \"{}\" on {}: {}", id, gameObject().path(), problem);
    return nullptr;
  }
  // A punch keeps the ease it was created with; all other types, shakes included, get the
  // component's ease.
  bool punch = animationType == TweenAnimationType::PunchPosition ||
               animationType == TweenAnimationType::PunchRotation ||
               animationType == TweenAnimationType::PunchScale;
  if (!punch) t->setEase(ease);
  // The tween may act on another object and outlive this component, so the callbacks look the
  // component up again and do nothing once it is gone.
  Ref<TweenAnimation> self(this);
  // With auto-kill off the finished tween stays usable, which restart() and rewind() rely on.
  // onStart fires once per built tween, because a restart does not start it anew, while onComplete
  // fires at each finish.
  t->setDelay(delay)
      .setLoops(loops, loopType)
      .setUnscaled(useUnscaledTime)
      .setAutoKill(false)
      .setId(id)
      .onStart([self] {
        if (auto* s = self.get()) s->onStart.invoke();
      })
      .onComplete([self] {
        if (auto* s = self.get()) s->onComplete.invoke();
      });
  return t;
}

// A tween killed from elsewhere, say by a later one on the same target and key, is replaced by a
// new build; a finished one is still active and is kept. Returns false when build() fails, and
// callers must then leave tween_ alone.
bool TweenAnimation::ensureTween() {
  if (tween_ && tween_->isActive()) return true;
  tween_ = build();
  return tween_ != nullptr;
}

void TweenAnimation::start() {
  // A play() or restart() before this point wins over autoPlay being off, as the tween would
  // otherwise be paused again below.
  if (tween_) return;  // someone played it already
  if (!ensureTween()) return;
  // New tweens are set to play, so waiting for a call needs an explicit pause.
  if (!autoPlay) tween_->pause();
}

void TweenAnimation::onDestroy() {
  // Needed because the tween's target can be another object that lives on.
  if (tween_) tween_->kill();
  tween_.reset();
}

void TweenAnimation::play() {
  if (ensureTween()) tween_->play();
}

void TweenAnimation::pause() {
  // Does not build a tween, as there would be nothing to pause.
  if (tween_) tween_->pause();
}

void TweenAnimation::togglePause() {
  if (ensureTween()) tween_->togglePause();
}

void TweenAnimation::restart() {
  // Replays the existing tween, delay included, from the start value it first captured; only a new
  // build reads the value again.
  if (ensureTween()) tween_->restart();
}

void TweenAnimation::rewind() {
  // Without a live tween there is no start value to return to, so nothing is built.
  if (tween_ && tween_->isActive()) tween_->rewind();
}

void TweenAnimation::complete() {
  // Builds the tween if needed, so an animation that never played still jumps to its end and runs
  // onComplete. On a finished tween it does nothing.
  if (ensureTween()) tween_->complete();
}

void TweenAnimation::kill() {
  if (tween_) tween_->kill();
  // Dropping the tween makes the next play() build from the current fields and capture a new start
  // value.
  tween_.reset();
}

bool TweenAnimation::isPlaying() const { return tween_ && tween_->isPlaying(); }
bool TweenAnimation::isComplete() const { return tween_ && tween_->isComplete(); }

int TweenAnimation::playById(const std::string& animationId) {
  // The at:: is required: inside the class the plain name finds this member, which hides the free
  // function.
  return at::playById(gameObject(), animationId);
}
int TweenAnimation::restartById(const std::string& animationId) {
  return at::restartById(gameObject(), animationId);
}
int TweenAnimation::pauseById(const std::string& animationId) {
  return at::pauseById(gameObject(), animationId);
}
int TweenAnimation::rewindById(const std::string& animationId) {
  return at::rewindById(gameObject(), animationId);
}
int TweenAnimation::completeById(const std::string& animationId) {
  return at::completeById(gameObject(), animationId);
}

namespace {
// Calls f on the animations found under root whose id equals *id, or on all of them when id is
// null. The result counts matches, not successes: an animation whose tween could not be built is
// included.
template <typename F>
int each(GameObject& root, const std::string* id, F&& f) {
  int n = 0;
  for (auto* a : root.getComponentsInChildren<TweenAnimation>(true))
    if (!id || a->id == *id) {
      f(*a);
      ++n;
    }
  return n;
}
}  // namespace

int playById(GameObject& root, const std::string& id) {
  return each(root, &id, [](TweenAnimation& a) { a.play(); });
}
int restartById(GameObject& root, const std::string& id) {
  return each(root, &id, [](TweenAnimation& a) { a.restart(); });
}
int pauseById(GameObject& root, const std::string& id) {
  return each(root, &id, [](TweenAnimation& a) { a.pause(); });
}
int rewindById(GameObject& root, const std::string& id) {
  return each(root, &id, [](TweenAnimation& a) { a.rewind(); });
}
int completeById(GameObject& root, const std::string& id) {
  return each(root, &id, [](TweenAnimation& a) { a.complete(); });
}
int playAll(GameObject& root) {
  return each(root, nullptr, [](TweenAnimation& a) { a.play(); });
}
int restartAll(GameObject& root) {
  return each(root, nullptr, [](TweenAnimation& a) { a.restart(); });
}
int pauseAll(GameObject& root) {
  // Animations that have no tween yet are counted too, though pause() leaves them as they are.
  return each(root, nullptr, [](TweenAnimation& a) { a.pause(); });
}

AT_REGISTER(TweenAnimationGroup)
void TweenAnimationGroup::describe(Type<TweenAnimationGroup>& t) {
  t.field("id", &TweenAnimationGroup::id).field("pauseOnDisable", &TweenAnimationGroup::pauseOnDisable);
}

// Restarts instead of resuming, so each enable plays the animations from the beginning with their
// delays, even after onDisable() paused them halfway. An empty id means all animations under this
// object. If this runs before an animation's start(), that animation plays even with autoPlay off,
// since start() leaves an existing tween alone.
void TweenAnimationGroup::onEnable() {
  if (id.empty())
    restartAll(gameObject());
  else
    restartById(gameObject(), id);
}

void TweenAnimationGroup::onDisable() {
  // With the option off the tweens keep running while the group is disabled.
  if (!pauseOnDisable) return;
  if (id.empty())
    pauseAll(gameObject());
  else
    pauseById(gameObject(), id);
}

}  // namespace at
