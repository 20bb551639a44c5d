/*
 * Runs the frame loop and keeps the tables of objects and components it works from. New objects
 * enter through attach(), which registers and links them before they are activated; enabling a
 * component queues it for start, and the per-frame passes call it once it has started. An ordinary
 * destroy only marks and queues, and processDestroys() does the teardown near the end of the
 * frame. That leaves null entries, which compactTables() closes; objects and components store
 * their own positions in the tables, so entries must stay in place until then.
 */
#include "platform/engine/EngineInternals.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <stdexcept>

#include "platform/log/Log.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/store/SettingsStore.h"

namespace at {
namespace {
Engine* g_current = nullptr;
}

namespace detail {
std::size_t newServiceSlot() {
  // One counter serves every engine in the process, and the atomic gives each caller a different
  // number even across threads.
  static std::atomic<std::size_t> next{0};
  return next++;
}
}  // namespace detail

void logFault(const Component* c, std::string_view what, std::string_view message) {
  log::error("{} of {} failed: {}", what, c ? c->describe() : std::string("(engine)"), message);
}

Engine::Engine(EngineOptions options)
    : options_(options),
      rng_(options.seed),
      persistent_(std::make_unique<Scene>(-2, "DontDestroyOnLoad", 0)) {
  // The newest engine becomes the current one and remembers the one before it, so that the
  // destructor can hand the role back.
  previous_ = g_current;
  g_current = this;
  prefs_ = makeMemoryStore();
}

Engine::~Engine() {
  // Run the destroy hooks of whatever is still alive, newest scene last.
  sequences_.clear();
  calls_.clear();
  for (auto* s : loadedScenes()) {
    // A copy, because destroyNow() erases each root from the scene's own list.
    auto roots = s->roots_;
    for (auto* r : roots) destroyNow(*r);
  }
  auto kept = persistent_->roots_;
  for (auto* r : kept) destroyNow(*r);
  objects_.clear();
  // Comes last so that destroy hooks can still reach Engine::current(). When another engine has
  // become current in the meantime, it stays so.
  if (g_current == this) g_current = previous_;
}

Engine& Engine::current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

// A scale of 0 freezes scaled time while frames go on with a delta of 0; a negative scale is
// treated the same way, so time does not run backwards.
void Engine::setTimeScale(double s) { time_.timeScale = s < 0 ? 0 : s; }

// The store must not be null, since prefs() and the end of each frame dereference it. References
// taken from prefs() earlier die with the replaced store.
void Engine::setPrefs(std::unique_ptr<SettingsStore> store) { prefs_ = std::move(store); }
SettingsStore& Engine::prefs() { return *prefs_; }

// Keeps the systems sorted by order(), which must be unique so that the sequence within a frame is
// fixed. Adding the same system again does nothing, and a clash throws before the list changes.
// Only the pointer is kept, so a system has to be removed before it is deleted.
void Engine::addSystem(System* s) {
  if (std::find(systems_.begin(), systems_.end(), s) != systems_.end()) return;
  for (System* other : systems_)
    if (other->order() == s->order())
      throw std::logic_error(std::string("systems ") + other->systemName() + " and " + s->systemName() +
                             " claim the same place in the frame order");
  systems_.push_back(s);
  std::sort(systems_.begin(), systems_.end(), [](System* a, System* b) { return a->order() < b->order(); });
}

void Engine::removeSystem(System* s) { std::erase(systems_, s); }

int Engine::layerIndex(std::string_view name) const {
  // An empty entry is a layer without a name, so searching for an empty name gives -1 rather than
  // the first unnamed layer.
  for (size_t i = 0; i < layerNames_.size(); ++i)
    if (!layerNames_[i].empty() && layerNames_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string Engine::layerName(int index) const {
  // An index that is out of range or unnamed comes back as its number in text, so 9 gives "9".
  // layerIndex() does not turn such a number back into an index.
  if (index < 0 || index >= static_cast<int>(layerNames_.size())) return std::to_string(index);
  return layerNames_[static_cast<size_t>(index)].empty() ? std::to_string(index)
                                                         : layerNames_[static_cast<size_t>(index)];
}

float Engine::randomRange(float min, float max) {
  // An empty or reversed range gives min without drawing from the generator, so the random
  // sequence does not advance.
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(rng_);
}

int Engine::randomRange(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: randomRange(0, 3) gives 0, 1 or 2. For
  // floats the upper bound is passed unchanged.
  return std::uniform_int_distribution<int>(min, max - 1)(rng_);
}

// ---------------------------------------------------------------- frame loop

void Engine::frame(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  ++time_.frameCount;
  time_.realtime += realDelta;
  // The cap limits how much game time one long frame can bring, while realtime above still takes
  // the full delta. With a maximum of 0.1, a frame of 0.5 seconds advances unscaledTime by 0.1 and
  // realtime by 0.5.
  double unscaled = std::min(realDelta, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = unscaled;
  time_.unscaledTime += unscaled;
  double scaled = unscaled * time_.timeScale;

  // 1. input
  for (auto* s : std::vector<System*>(systems_)) s->beginFrame();

  // 2. fixed steps
  fixedAccumulator_ += scaled;
  const double step = time_.fixedDeltaTime;
  int steps = 0;
  // With a step of 0.02, a scaled delta of 0.05 runs two steps and leaves 0.01 for later frames.
  // The 1e-9 lets a sum that rounding left just below a whole step still count as one.
  while (fixedAccumulator_ + 1e-9 >= step && steps < 20) {
    fixedAccumulator_ -= step;
    ++steps;
    time_.fixedTime += step;
    // Code running in a step sees the fixed clock and the step length through the ordinary time
    // and deltaTime; both are set back to the frame's values after the loop.
    time_.time = time_.fixedTime;
    time_.deltaTime = step;
    time_.inFixedUpdate = true;
    runFixedUpdates();
    for (auto* s : std::vector<System*>(systems_)) s->physicsStep(step);
    resumeSequences(detail::WakeKind::FixedStep);
    time_.inFixedUpdate = false;
  }
  if (steps == 20) fixedAccumulator_ = 0;  // never spiral after a stall

  time_.frameTime += scaled;
  time_.frameDeltaTime = scaled;
  time_.time = time_.frameTime;
  time_.deltaTime = scaled;

  runStarts();   // 3
  runUpdates();  // 4
  // Each pass over the systems walks a copy, so a system may add or remove systems during its call
  // without breaking the loop.
  for (auto* s : std::vector<System*>(systems_)) s->update();
  runTimers();       // 5
  runLateUpdates();  // 6
  for (auto* s : std::vector<System*>(systems_)) s->lateUpdate();
  for (auto* s : std::vector<System*>(systems_)) s->render();  // 7
  resumeSequences(detail::WakeKind::EndOfFrame);               // 8
  for (auto* s : std::vector<System*>(systems_)) s->endFrame();
  processDestroys();  // 9
  processLoads();
  compactTables();
  // Everything this frame wrote (one player action, or several) is saved
  // together, after the creation steps of a scene it loaded.
  prefs_->commit();
}

namespace {

constexpr size_t kFixedPhase = 0, kUpdatePhase = 1, kLatePhase = 2;
constexpr size_t kNoSlot = static_cast<size_t>(-1);

// The hooks the engine calls on a component each frame or step.
unsigned hooksOf(const Component& c) {
  const TypeInfo* t = c.typeInfo();
  // The registered hooks are used only when the type info describes exactly this class. A subclass
  // that was not itself registered may override hooks its base does not, so it gets all of them.
  return t && t->cppType && *t->cppType == typeid(c) ? t->hooks : Component::kAllHooks;
}

}  // namespace

void Engine::runFixedUpdates() {
  auto& list = phases_[kFixedPhase];
  size_t n = list.size();  // components added during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Null marks a component destroyed since the last compaction. The entry is read by index each
    // time because a hook may add components and make the vector reallocate.
    if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
    guarded(c, "fixed update", [c] { c->fixedUpdate(); });
  }
}

// The standard heap functions put the greatest element first, so comparing by "created later"
// brings the oldest component to the top.
bool Engine::createdLater(const Component* a, const Component* b) { return a->slot_ > b->slot_; }

void Engine::runStarts() {
  // As one pass over the components in creation order: a component that
  // becomes ready during the pass starts in it when it comes later in that
  // order than the one starting, otherwise at the next start step.
  if (startQueue_.empty()) return;
  startPass_.swap(startQueue_);
  startQueue_.clear();
  std::make_heap(startPass_.begin(), startPass_.end(), createdLater);
  size_t cursor = 0;
  while (!startPass_.empty()) {
    std::pop_heap(startPass_.begin(), startPass_.end(), createdLater);
    Component* c = startPass_.back();
    startPass_.pop_back();
    // Its turn has passed. If slot 5 is starting and enables slots 3 and 8, then 8 still starts in
    // this pass and 3 moves to startLater_. Its startQueued_ stays true there, so it cannot be
    // queued twice.
    if (c->slot_ < cursor) {
      startLater_.push_back(c);
      continue;
    }
    cursor = c->slot_;
    // Cleared before the checks below: a component that is inactive now leaves the queue, and
    // enableComponent() must be able to queue it again later.
    c->startQueued_ = false;
    if (c->started_ || !c->awakened_ || c->destroyRequested_ || !c->isActiveAndEnabled()) continue;
    // Set before the hook, so that a component switched off and on inside its own start is not
    // queued for a second one.
    c->started_ = true;
    guarded(c, "start", [c] { c->start(); });
    for (Component* ready : startQueue_) {
      startPass_.push_back(ready);
      std::push_heap(startPass_.begin(), startPass_.end(), createdLater);
    }
    startQueue_.clear();
  }
  // startQueue_ is empty here, so the swap hands over the components that wait and leaves
  // startLater_ empty for the next pass.
  startQueue_.swap(startLater_);
}

void Engine::runUpdates() {
  auto& list = phases_[kUpdatePhase];
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
    guarded(c, "update", [c] { c->update(); });
  }
}

void Engine::runLateUpdates() {
  auto& list = phases_[kLatePhase];
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
    guarded(c, "late update", [c] { c->lateUpdate(); });
  }
}

// ---------------------------------------------------------------- lifecycle

void Engine::registerObject(std::unique_ptr<GameObject> obj) {
  obj->engine_ = this;
  obj->slot_ = objects_.size();
  GameObject& ref = *obj;
  objects_.push_back(std::move(obj));
  for (auto& c : ref.components_) registerComponent(*c);
}

void Engine::registerComponent(Component& c) {
  c.slot_ = components_.size();
  components_.push_back(&c);
  index_.add(c);
  const unsigned hooks = hooksOf(c);
  // Phase p matches bit p of the hook flags: 1 is fixed update, 2 is update and 4 is late update.
  // A component with hooks 6 enters only the last two lists.
  for (size_t p = 0; p < 3; ++p) {
    if (hooks & (1u << p)) {
      c.phaseSlot_[p] = phases_[p].size();
      phases_[p].push_back(&c);
    } else {
      c.phaseSlot_[p] = kNoSlot;
    }
  }
}

void Engine::unregisterComponent(Component& c) {
  // Entries are blanked, not erased, because a pass may be walking these lists by index. Comparing
  // the pointer first protects an entry that belongs to another component.
  if (c.slot_ < components_.size() && components_[c.slot_] == &c) components_[c.slot_] = nullptr;
  index_.remove(c);
  for (size_t p = 0; p < 3; ++p) {
    // For a phase the component does not take part in, this is kNoSlot, which is beyond any list
    // size and fails the test below.
    const size_t slot = c.phaseSlot_[p];
    if (slot < phases_[p].size() && phases_[p][slot] == &c) phases_[p][slot] = nullptr;
  }
  if (c.startQueued_) dropFromStartQueues(c);
  tablesDirty_ = true;
}

void Engine::dropFromStartQueues(Component& c) {
  c.startQueued_ = false;
  std::erase(startQueue_, &c);
  std::erase(startLater_, &c);
  // Erasing from the middle breaks the heap order that runStarts() relies on, and this can happen
  // during its pass when a start hook destroys something immediately.
  if (std::erase(startPass_, &c)) std::make_heap(startPass_.begin(), startPass_.end(), createdLater);
}

void Engine::awakeComponent(Component& c) {
  if (c.awakened_) return;
  // Set before the hook, so that awake runs once even when the hook switches its own component off
  // and on.
  c.awakened_ = true;
  guarded(&c, "awake", [&c] { c.awake(); });
}

void Engine::enableComponent(Component& c) {
  // The flag and the queue entry come before the hook. If onEnable disables its own component,
  // setEnabled() then sees an enable to match and calls onDisable; runStarts() later skips the
  // component because it is no longer enabled.
  c.enableCalled_ = true;
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
  guarded(&c, "onEnable", [&c] { c.onEnable(); });
}

void Engine::disableComponent(Component& c) {
  c.enableCalled_ = false;
  guarded(&c, "onDisable", [&c] { c.onDisable(); });
}

void Engine::onActivated(GameObject& obj) {
  // Index loop: a hook may add components to the object.
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    if (c->destroyRequested_) continue;
    awakeComponent(*c);
    if (!obj.activeInHierarchy_) return;  // the hook deactivated the object
    if (c->enabled_ && !c->enableCalled_) enableComponent(*c);
    if (!obj.activeInHierarchy_) return;
  }
}

void Engine::onDeactivated(GameObject& obj) {
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    // Sequences stop for disabled components too, so this is not tied to enableCalled_. Switching
    // off a single component with setEnabled() does not come through here and leaves its sequences
    // alone.
    stopAllSequences(*c);
    if (c->enableCalled_) disableComponent(*c);
  }
}

// Takes ownership of a detached object tree and brings it to life, returning the first root, or
// null when there are no roots. Without a given scene it uses the parent's, then the active one,
// and creates one if there is neither.
GameObject* Engine::attach(BuiltObjects built, Scene* scene, GameObject* parent) {
  if (built.roots.empty()) return nullptr;
  if (!scene) scene = parent ? parent->scene_ : active_;
  if (!scene) scene = &createScene("Untitled");
  std::vector<GameObject*> roots = built.roots;
  for (auto& o : built.all) {
    o->scene_ = scene;
    registerObject(std::move(o));
  }
  // The roots are linked only after every object is registered. A parent must also learn how many
  // watchers the new branch brings, and the branch must drop world transforms computed while it
  // had no parent.
  for (auto* r : roots) {
    if (parent) {
      r->transform_.parent_ = &parent->transform_;
      parent->transform_.children_.push_back(&r->transform_);
      if (r->transform_.watchersBelow_) parent->transform_.addWatchers(r->transform_.watchersBelow_);
      r->transform_.forgetWorld();
    } else {
      scene->roots_.push_back(r);
    }
  }
  hierarchyChanged();
  // Activation waits until the whole group is registered and linked, so creation hooks of the
  // first root can already find the others.
  for (auto* r : roots) {
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    r->refreshActive(parentActive);
  }
  return roots.front();
}

GameObject& Engine::createObject(const std::string& name, GameObject* parent) {
  BuiltObjects b;
  b.all.push_back(std::make_unique<GameObject>(name));
  b.roots.push_back(b.all.back().get());
  return *attach(std::move(b), nullptr, parent);
}

TemplateRef Engine::findTemplate(const std::string& name) {
  if (!source_) return {};
  return source_->findTemplate(name);
}

GameObject* Engine::instantiate(const TemplateRef& t, GameObject* parent) {
  if (!t) {
    log::error("instantiate: the template reference is empty");
    return nullptr;
  }
  if (!source_) {
    log::error("instantiate {}: no content is loaded", t.name);
    return nullptr;
  }
  std::string error;
  auto built = source_->buildTemplate(*t.asset, error);
  if (!built) {
    log::error("instantiate {}: {}", t.name, error);
    return nullptr;
  }
  return attach(std::move(*built), nullptr, parent);
}

GameObject* Engine::instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
  // The other overload logs what is wrong with an empty reference or a missing source and returns
  // null.
  if (!t || !source_) return instantiate(t, parent);
  std::string error;
  auto built = source_->buildTemplate(*t.asset, error);
  if (!built) {
    log::error("instantiate {}: {}", t.name, error);
    return nullptr;
  }
  // Place the root before its creation steps run, so awake sees the pose.
  GameObject* root = built->roots.front();
  // The pose is given in world space, while the transform stores it relative to the parent. Under
  // an unrotated, unscaled parent at (10, 0, 0), a position of (12, 0, 0) is stored as (2, 0, 0).
  // Normalizing keeps rounding from building up in the rotation.
  if (parent) {
    Transform& pt = parent->transform();
    root->transform_.localPosition_ = Vec3(pt.worldToLocal() * Vec4(position, 1.0f));
    root->transform_.localRotation_ = glm::normalize(glm::inverse(pt.rotation()) * rotation);
  } else {
    root->transform_.localPosition_ = position;
    root->transform_.localRotation_ = glm::normalize(rotation);
  }
  root->transform_.forgetWorld();
  return attach(std::move(*built), nullptr, parent);
}

GameObject* Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
  if (!source_) {
    log::error("instantiate {}: no content is loaded", original.path());
    return nullptr;
  }
  std::string error;
  auto built = source_->cloneObject(original, error);
  if (!built) {
    log::error("instantiate {}: {}", original.path(), error);
    return nullptr;
  }
  GameObject* root = built->roots.front();
  root->transform_.localPosition_ = position;
  root->transform_.localRotation_ = glm::normalize(rotation);
  if (parent) {
    Transform& pt = parent->transform();
    root->transform_.localPosition_ = Vec3(pt.worldToLocal() * Vec4(position, 1.0f));
    root->transform_.localRotation_ = glm::normalize(glm::inverse(pt.rotation()) * rotation);
  }
  root->transform_.forgetWorld();
  // A copy without a parent joins the original's scene. A persistent original is the exception:
  // its copy goes to the active scene and does not become persistent as well.
  Scene* scene = parent ? parent->scene_
                        : (original.scene_ && !original.scene_->isPersistent() ? original.scene_ : active_);
  return attach(std::move(*built), scene, parent);
}

// Ignores null and objects that do not belong to this engine. Without a delay the object is marked
// now and stays in place until processDestroys(); the mark also turns repeated requests into
// no-ops.
void Engine::destroy(GameObject* obj, double delay) {
  if (!obj || obj->engine_ != this) return;
  if (delay > 0) {
    // The entry holds a Ref, which processDestroys() checks when the time comes, since the object
    // may be gone by then. The object is not marked as destroyed while it waits.
    delayedDestroys_.push_back({Ref<GameObject>(obj), {}, time_.time + delay});
    return;
  }
  if (obj->destroyRequested_) return;
  obj->destroyRequested_ = true;
  destroyQueue_.emplace_back(obj);
}

void Engine::destroy(Component* c, double delay) {
  if (!c) return;
  if (delay > 0) {
    delayedDestroys_.push_back({{}, Ref<Component>(c), time_.time + delay});
    return;
  }
  if (c->destroyRequested_) return;
  c->destroyRequested_ = true;
  componentDestroyQueue_.emplace_back(c);
}

void Engine::destroyImmediate(GameObject* obj) {
  // Hooks run and the object is freed before this returns, so the caller must not use the pointer
  // afterwards.
  if (obj && obj->engine_ == this) destroyNow(*obj);
}

void Engine::dontDestroyOnLoad(GameObject& obj) {
  if (obj.transform_.parent_) {
    log::error("dontDestroyOnLoad: {} is not a root object", obj.path());
    return;
  }
  if (obj.scene_ == persistent_.get()) return;
  if (obj.scene_) std::erase(obj.scene_->roots_, &obj);
  persistent_->roots_.push_back(&obj);
  hierarchyChanged();
  // Descendants carry their own scene pointer, so the whole tree has to be switched over, not just
  // the root.
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = persistent_.get();
    for (auto* ch : g->transform_.children_) stack.push_back(&ch->gameObject());
  }
}

void Engine::processDestroys() {
  if (!delayedDestroys_.empty()) {
    // The list is moved out first because entries that are not yet due go back into it. At time
    // 10, a delay of 0.5 gives a due time of 10.5, and the entry returns to the list each frame
    // until then.
    auto due = std::move(delayedDestroys_);
    delayedDestroys_.clear();
    for (auto& d : due) {
      if (d.due > time_.time + 1e-9) {
        delayedDestroys_.push_back(d);
        continue;
      }
      if (auto* o = d.obj.get()) destroy(o);
      if (auto* c = d.comp.get()) destroy(c);
    }
  }
  // Hooks may ask for more destruction while the queues are worked through. Moving each queue out
  // keeps the loops valid, and repeating until both are empty lets those requests finish in the
  // same frame.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& r : comps)
      if (auto* c = r.get()) destroyComponentNow(*c);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (auto* o = r.get()) destroyNow(*o);
  }
}

// Tears down an object with everything below it, in stages over the whole tree: mark, deactivate,
// call onDestroy, tell the systems, unlink, free. All objects still exist while hooks and systems
// run, so these can look at other parts of the tree.
void Engine::destroyNow(GameObject& obj) {
  // Collect the subtree (children first in the hook order does not matter to
  // the game; parents are torn down after their children).
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    subtree.push_back(g);
    for (auto* ch : g->transform_.children_) stack.push_back(&ch->gameObject());
  }
  // Marking comes first so that destroy() calls made by the hooks below for parts of this tree
  // have no effect.
  for (auto* g : subtree) {
    g->destroyRequested_ = true;
    for (auto& c : g->components_) c->destroyRequested_ = true;
  }
  for (auto* g : subtree) {
    if (g->activeInHierarchy_) {
      // Cleared before the hooks, so that isActiveAndEnabled() is already false inside onDisable.
      g->activeInHierarchy_ = false;
      onDeactivated(*g);
    } else {
      for (auto& c : g->components_) stopAllSequences(*c);
    }
  }
  for (auto* g : subtree)
    for (auto& c : g->components_)
      if (c->awakened_) guarded(c.get(), "onDestroy", [&c] { c->onDestroy(); });
  for (auto* g : subtree) {
    for (auto* s : std::vector<System*>(systems_)) s->onObjectDestroyed(*g);
    // The change lists hold plain pointers, which would dangle once the object is freed.
    if (g->queued_) forgetChanges(*g);
  }
  // Unlink from the hierarchy.
  if (Transform* p = obj.transform_.parent_) {
    std::erase(p->children_, &obj.transform_);
    // Takes the branch's watchers off the counts that attach() added them to.
    if (obj.transform_.watchersBelow_) p->addWatchers(-obj.transform_.watchersBelow_);
    obj.transform_.parent_ = nullptr;
    obj.transform_.forgetWorld();
  } else if (obj.scene_) {
    std::erase(obj.scene_->roots_, &obj);
  }
  // The collection put each parent before its children, so walking it backwards frees children
  // first.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_) {
      cancelInvoke(*c);
      unregisterComponent(*c);
    }
    if (g->slot_ < objects_.size() && objects_[g->slot_].get() == g) {
      objects_[g->slot_].reset();
    }
  }
  tablesDirty_ = true;
}

void Engine::destroyComponentNow(Component& c) {
  // Read before the erase below, which frees the component together with its owner_ field.
  GameObject* owner = c.owner_;
  stopAllSequences(c);
  if (c.enableCalled_) disableComponent(c);
  if (c.awakened_) guarded(&c, "onDestroy", [&c] { c.onDestroy(); });
  cancelInvoke(c);
  unregisterComponent(c);
  if (owner) {
    auto& list = owner->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == &c) {
        list.erase(it);
        break;
      }
  }
}

// Closes the gaps in the tables and renumbers the slots. Runs at the end of the frame, when no
// pass is walking the lists. The order of the remaining entries is kept, so comparing slots still
// compares creation order: from A, null, C, the slot of C goes from 2 to 1.
void Engine::compactTables() {
  if (!tablesDirty_) return;
  tablesDirty_ = false;
  std::erase(components_, nullptr);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
  for (size_t p = 0; p < 3; ++p) {
    std::erase(phases_[p], nullptr);
    for (size_t i = 0; i < phases_[p].size(); ++i) phases_[p][i]->phaseSlot_[p] = i;
  }
  index_.compact();
  std::erase_if(objects_, [](const auto& p) { return !p; });
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
}

// ---------------------------------------------------------------- queries

std::vector<GameObject*> Engine::allObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  auto walk = [&](auto& self, GameObject* g) -> void {
    if (g->destroyRequested_) return;
    // Nothing below an inactive object is active in the hierarchy, so the whole branch can be left
    // out.
    if (!includeInactive && !g->activeInHierarchy_) return;
    out.push_back(g);
    for (auto* c : g->transform_.children_) self(self, &c->gameObject());
  };
  for (auto& s : scenes_)
    for (auto* r : s->roots_) walk(walk, r);
  for (auto* r : persistent_->roots_) walk(walk, r);
  return out;
}

// ---------------------------------------------------------------- changes

void Engine::noteChanged(GameObject& obj, std::uint8_t watches) {
  // Bit i of watches stands for list changes_[i]. Bits already set in queued_ are not filtered out
  // here, so passing one again would list the object twice.
  for (std::size_t i = 0; i < kChangeWatches; ++i)
    if (watches & (1u << i)) changes_[i].push_back(&obj);
  obj.queued_ = static_cast<std::uint8_t>(obj.queued_ | watches);
}

void Engine::reparented(GameObject& obj) {
  hierarchyChanged();
  for (auto* s : std::vector<System*>(systems_)) s->onReparented(obj);
}

void Engine::forgetChanges(GameObject& obj) {
  for (auto& list : changes_) std::erase(list, &obj);
  obj.queued_ = 0;
}

// Hands over one list and leaves it empty. Clearing the matching bit marks the objects as no
// longer waiting in it: for list 1 the bit is 2, so a queued_ of 3 becomes 1. forgetChanges()
// cannot reach the returned list, whose pointers last only as long as the objects.
std::vector<GameObject*> Engine::takeChanges(ChangeWatch w) {
  const auto i = static_cast<std::size_t>(w);
  std::vector<GameObject*> out;
  out.swap(changes_[i]);
  const auto bit = static_cast<std::uint8_t>(1u << i);
  for (GameObject* g : out) g->queued_ = static_cast<std::uint8_t>(g->queued_ & ~bit);
  return out;
}

// ---------------------------------------------------------------- by type

bool Engine::findable(const Component& c, bool includeInactive) const {
  // What a walk of allObjects() reaches: not below an object that is to be
  // destroyed, and active unless asked otherwise.
  if (c.destroyRequested_ || !c.owner_) return false;
  if (!includeInactive && !c.owner_->activeInHierarchy_) return false;
  // destroy() marks only the object it is given, so until the teardown a doomed parent shows only
  // by climbing up to it.
  for (const Transform* t = &c.owner_->transform_; t; t = t->parent_)
    if (t->owner_.destroyRequested_) return false;
  return true;
}

// The index lists components class by class, so the matches are collected first and then sorted.
// The result is a separate vector, which stays unchanged when components are added later.
std::vector<Component*> Engine::ofType(std::type_index type, ComponentIndex::Matcher matches,
                                       bool includeInactive) const {
  std::vector<Component*> found;
  index_.forEach(type, matches, [&](Component* c) {
    if (findable(*c, includeInactive)) found.push_back(c);
  });
  sortInSceneOrder(found);
  return found;
}

Component* Engine::firstOfType(std::type_index type, ComponentIndex::Matcher matches,
                               bool includeInactive) const {
  // The first match in the index need not be the first in the scene, so all of them are gathered
  // and sorted.
  std::vector<Component*> found = ofType(type, matches, includeInactive);
  return found.empty() ? nullptr : found.front();
}

void Engine::stampSceneOrder() const {
  // The numbers stay valid while the hierarchy epoch is unchanged, so several queries in a row
  // share one walk.
  if (stampedEpoch_ == hierarchyEpoch_) return;
  stampedEpoch_ = hierarchyEpoch_;
  size_t next = 0;
  auto walk = [&](auto& self, const GameObject* g) -> void {
    g->sceneOrder_ = next++;
    for (auto* c : g->transform_.children_) self(self, &c->gameObject());
  };
  for (auto& s : scenes_)
    for (auto* r : s->roots_) walk(walk, r);
  for (auto* r : persistent_->roots_) walk(walk, r);
}

void Engine::sortInSceneOrder(std::vector<Component*>& found) const {
  if (found.size() < 2) return;
  // An object's components in their order on it; objects in walk order.
  auto indexOnOwner = [](const Component* c) {
    const auto& list = c->owner_->components_;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == c) return i;
    return list.size();
  };
  stampSceneOrder();
  // Keys are worked out once per component, since finding its place on the owner is a linear
  // search. They compare by object first and then by place: (2, 1) comes before (5, 0).
  std::vector<std::pair<std::pair<size_t, size_t>, Component*>> keyed;
  keyed.reserve(found.size());
  for (Component* c : found) keyed.push_back({{c->owner_->sceneOrder_, indexOnOwner(c)}, c});
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < found.size(); ++i) found[i] = keyed[i].second;
}

// Splits off the root's name and leaves the rest to Transform::find: "/Root/Child/Leaf" becomes
// "Root" and "Child/Leaf". The leading slash is optional. If several roots share the name, the
// search goes on until one of them has the rest of the path. Persistent objects are searched last,
// and inactive roots count too.
GameObject* Engine::findObject(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '/') path.remove_prefix(1);
  auto slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  auto search = [&](const Scene& s) -> GameObject* {
    for (auto* r : s.roots_) {
      if (r->destroyRequested_ || r->name() != rootName) continue;
      if (rest.empty()) return r;
      if (Transform* t = r->transform_.find(rest)) return &t->gameObject();
    }
    return nullptr;
  };
  for (auto& s : scenes_)
    if (auto* g = search(*s)) return g;
  return search(*persistent_);
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  // Sees active objects only, and the first in scene order wins.
  for (auto* o : allObjects(false))
    if (o->tag() == tag) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto* o : allObjects(false))
    if (o->tag() == tag) out.push_back(o);
  return out;
}

// ---------------------------------------------------------------- calls by name

std::optional<Value> Engine::call(Component& c, std::string_view op) { return call(c, op, Value()); }

// Failures do not reach the caller as exceptions: an unknown operation, an argument that cannot be
// converted or a throwing operation is logged, and the result is empty.
std::optional<Value> Engine::call(Component& c, std::string_view opName, const Value& arg) {
  const TypeInfo* type = c.typeInfo();
  const OpInfo* op = type ? type->findOp(opName) : nullptr;
  if (!op) {
    log::error("{} has no operation \"{}\"", c.describe(), opName);
    return std::nullopt;
  }
  std::optional<Value> result;
  try {
    // A null value counts as no argument, so an operation that takes none receives a null pointer.
    const Value* a = arg.isNull() ? nullptr : &arg;
    if (op->arg && !a) {
      // An operation with an argument called without one gets the default
      // value of its argument type.
      result = callOp(*op, Target{&c, nullptr}, &arg);
    } else {
      result = callOp(*op, Target{&c, nullptr}, a);
    }
  } catch (const ConversionError& e) {
    log::error("call {} on {}: {}", opName, c.describe(), e.what());
  } catch (const std::exception& e) {
    logFault(&c, std::string(opName), e.what());
  } catch (...) {
    logFault(&c, std::string(opName), "unknown exception");
  }
  return result;
}

void Engine::sendMessage(GameObject& obj, std::string_view op) { sendMessage(obj, op, Value()); }

void Engine::sendMessage(GameObject& obj, std::string_view op, const Value& arg) {
  // Targets are collected as Refs before the first call, because an operation may add or destroy
  // components of this object. Components without the operation are passed over silently, whereas
  // call() would log an error for them.
  std::vector<Ref<Component>> targets;
  for (auto& c : obj.components_)
    if (c->typeInfo() && c->typeInfo()->findOp(op) && !c->destroyRequested_) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (auto* c = r.get()) call(*c, op, arg);
}

}  // namespace at

namespace at {

void destroy(GameObject* obj, double delay) {
  // Does nothing when no engine exists, unlike instantiate() below, which needs a current one.
  if (Engine* e = Engine::currentOrNull()) e->destroy(obj, delay);
}

void destroy(Component* c, double delay) {
  if (Engine* e = Engine::currentOrNull()) e->destroy(c, delay);
}

GameObject* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
  return Engine::current().instantiate(t, position, rotation, parent);
}

}  // namespace at
