#pragma once
// The engine: owns every object, runs the frame loop, named calls, timed
// sequences and scene loading, and holds the platform services.
//
// Frame order:
//  1. input is read (systems' beginFrame)
//  2. while enough scaled time has accumulated: fixed update of every
//     component, one physics step (trigger and collision callbacks happen
//     inside it), then sequences waiting for the physics step
//  3. start of every enabled component that has not started
//  4. update of every enabled component, then systems' update
//  5. named calls and timed sequences whose time has come
//  6. late update, then systems' lateUpdate
//  7. render
//  8. sequences waiting for the end of the frame
//  9. deferred destroys, then pending scene loads
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentIndex.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneSource.h"
#include "platform/engine/System.h"
#include "platform/engine/Task.h"
#include "platform/engine/Time.h"

namespace at {

class SettingsStore;
class Value;

// Progress of an asynchronous scene load.
struct AsyncLoad {
  float progress = 0;
  bool isDone = false;
  bool failed = false;
  int sceneIndex = -1;
};

namespace detail {
template <typename T>
bool isInstance(const Component& c) {
  if constexpr (std::is_same_v<T, Component>)
    return true;
  else
    return dynamic_cast<const T*>(&c) != nullptr;
}
// A small number per service type, for the engine's table of services: a
// service is looked up many times a frame, and finding it by type name in a
// map was a string compare per step.
std::size_t newServiceSlot();
template <typename S>
std::size_t serviceSlot() {
  static const std::size_t slot = newServiceSlot();
  return slot;
}
template <typename T>
T* componentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}
}  // namespace detail

struct EngineOptions {
  unsigned seed = 1;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that components talk to (the most recently created one).
  static Engine& current();
  static Engine* currentOrNull();

  // ---- frame loop ----
  // Runs one frame of `realDelta` wall seconds.
  void frame(double realDelta);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  void setTimeScale(double s);

  // ---- services and systems ----
  void setPrefs(std::unique_ptr<SettingsStore> store);
  SettingsStore& prefs();
  template <typename S>
  void setService(std::shared_ptr<S> s) {
    const std::size_t slot = detail::serviceSlot<S>();
    if (serviceSlots_.size() <= slot) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = s.get();
    services_[std::type_index(typeid(S))] = std::move(s);
  }
  template <typename S>
  S* service() const {
    const std::size_t slot = detail::serviceSlot<S>();
    return slot < serviceSlots_.size() ? static_cast<S*>(serviceSlots_[slot]) : nullptr;
  }
  // Systems run in their SystemOrder; a second system at a taken place is a
  // programming error (std::logic_error).
  void addSystem(System* s);
  void removeSystem(System* s);
  std::mt19937& random() { return rng_; }
  // Named layers (0..31), set from the content's layer table.
  void setLayerNames(std::vector<std::string> names) { layerNames_ = std::move(names); }
  const std::vector<std::string>& layerNames() const { return layerNames_; }
  int layerIndex(std::string_view name) const;  // -1 when unknown
  std::string layerName(int index) const;
  // Uniform in [min, max] for floats.
  float randomRange(float min, float max);
  // Uniform in [min, max) for integers (max exclusive, as the game expects).
  int randomRange(int min, int max);

  // ---- objects ----
  // A new empty object in the active scene (created, active).
  GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
  // Attaches built objects to a scene (or under `parent`) and runs their
  // creation steps. Returns the first root.
  GameObject* attach(BuiltObjects built, Scene* scene, GameObject* parent = nullptr);
  GameObject* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  GameObject* instantiate(const TemplateRef& t, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  TemplateRef findTemplate(const std::string& name);
  // Deferred destroy: at the end of this frame, or after `delay` seconds of game time.
  void destroy(GameObject* obj, double delay = 0);
  void destroy(Component* c, double delay = 0);
  void destroyImmediate(GameObject* obj);
  void dontDestroyOnLoad(GameObject& obj);

  // Every live object in scene order (roots in order, each depth-first).
  // A walk over the whole scene: for tools and scripts, not for every frame.
  std::vector<GameObject*> allObjects(bool includeInactive = true) const;
  GameObject* findObject(std::string_view path) const;  // "/Root/Child" over the loaded scenes
  GameObject* findWithTag(std::string_view tag) const;  // first active one
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // Components by type, as a walk over allObjects() would find them (scene
  // order; the first of an object's components first), from the engine's
  // per-type lists: the cost is what is found, not the size of the scene.
  template <typename T>
  T* findObjectOfType(bool includeInactive = false) const {
    Component* c = firstOfType(typeid(T), &detail::isInstance<T>, includeInactive);
    return c ? detail::componentAs<T>(c) : nullptr;
  }
  template <typename T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<Component*> found = ofType(typeid(T), &detail::isInstance<T>, includeInactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(detail::componentAs<T>(c));
    return out;
  }
  // Calls f(T*) for every live component of type T on an object active in
  // the hierarchy, in no particular order: for per-frame passes over many
  // components (the renderer's extraction) that do not care about order.
  // Objects below one that is to be destroyed at the end of the frame are
  // still visited until then.
  template <typename T, typename F>
  void forEachOfType(F&& f) const {
    index_.forEach(typeid(T), &detail::isInstance<T>, [&](Component* c) {
      if (!c->destroyed() && c->gameObject().activeInHierarchy() && !c->gameObject().destroyed())
        f(detail::componentAs<T>(c));
    });
  }

  // The watched objects whose pose or layer changed since the last call, each
  // once (see ChangeWatch); destroyed ones are left out.
  std::vector<GameObject*> takeChanges(ChangeWatch w);
  // Bumped whenever objects join, move in or reorder the hierarchy.
  unsigned long hierarchyEpoch() const { return hierarchyEpoch_; }

  // ---- calls by name ----
  // Calls a registered operation on a component; logs and returns nothing
  // when the component has no such operation or the argument does not fit.
  std::optional<Value> call(Component& c, std::string_view op);
  std::optional<Value> call(Component& c, std::string_view op, const Value& arg);
  // Calls the operation on every component of `obj` that has it.
  void sendMessage(GameObject& obj, std::string_view op);
  void sendMessage(GameObject& obj, std::string_view op, const Value& arg);
  // Runs `f` as a hook of `c`: an escaping exception becomes an error log line.
  template <typename F>
  bool guarded(const Component* c, std::string_view what, F&& f);

  // ---- named calls ----
  void invoke(Component& c, std::string_view op, double delay, double interval = -1);
  void cancelInvoke(const Component& c, std::string_view op);
  void cancelInvoke(const Component& c);
  bool isInvoking(const Component& c, std::string_view op) const;
  bool isInvoking(const Component& c) const;

  // ---- timed sequences ----
  SequenceId startSequence(Component& owner, Task task, std::string name);
  void stopSequence(const Component& owner, SequenceId id);
  void stopSequence(const Component& owner, std::string_view name);
  void stopAllSequences(const Component& owner);
  size_t runningSequences() const;

  // ---- scenes ----
  void setSceneSource(std::shared_ptr<SceneSource> source);
  SceneSource* sceneSource() const { return source_.get(); }
  // Replacing load, applied at the end of the frame.
  void loadScene(int index);
  void loadScene(const std::string& name);
  // Replacing load that reports progress over several frames.
  std::shared_ptr<AsyncLoad> loadSceneAsync(int index);
  // Adds a scene on top of the loaded ones (at the end of the frame).
  void loadSceneAdditive(const std::string& name);
  void loadSceneAdditive(int index);
  // Applies a replacing load now (launch, tools, tests). Returns false and
  // keeps the current scenes when the scene cannot be built.
  bool loadSceneNow(int index);
  Scene* activeScene() const { return active_; }
  int activeSceneIndex() const { return active_ ? active_->buildIndex() : -1; }
  std::string activeSceneName() const { return active_ ? active_->name() : std::string(); }
  // The loaded scenes in load order (not the kept-objects scene).
  std::vector<Scene*> loadedScenes() const;
  Scene& persistentScene() { return *persistent_; }
  // An empty scene, made active when nothing is loaded (tests, tools).
  Scene& createScene(const std::string& name, int index = -1);
  // Whether a scene change is waiting for the end of the frame.
  bool sceneChangePending() const;
  // The progress (0..1) of the asynchronous load under way, if there is one.
  std::optional<float> asyncLoadProgress() const;

 private:
  friend class GameObject;
  friend class Component;
  struct NamedCall;
  struct Sequence;
  struct PendingLoad {
    int index;
    bool additive;
    std::shared_ptr<AsyncLoad> async;
    int framesLeft = 0;
  };

  // lifecycle
  void registerObject(std::unique_ptr<GameObject> obj);
  void registerComponent(Component& c);
  void unregisterComponent(Component& c);
  void dropFromStartQueues(Component& c);
  // Creation order, in which the start step goes through components (as a min-heap).
  static bool createdLater(const Component* a, const Component* b);
  void runCreation(GameObject& root);
  void activateHierarchy(GameObject& obj);
  void onActivated(GameObject& obj);    // became active in hierarchy
  void onDeactivated(GameObject& obj);  // became inactive in hierarchy
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void awakeComponent(Component& c);
  void runFixedUpdates();
  void runStarts();
  void runUpdates();
  void runLateUpdates();
  void runTimers();
  void resumeSequences(detail::WakeKind kind);
  void resumeSequence(Sequence& s);
  void stopSequencesWhere(const std::function<bool(const Sequence&)>& pred);
  void processDestroys();
  void destroyNow(GameObject& obj);
  void destroyComponentNow(Component& c);
  void compactTables();
  // queries by type
  std::vector<Component*> ofType(std::type_index type, ComponentIndex::Matcher matches,
                                 bool includeInactive) const;
  Component* firstOfType(std::type_index type, ComponentIndex::Matcher matches, bool includeInactive) const;
  bool findable(const Component& c, bool includeInactive) const;
  void sortInSceneOrder(std::vector<Component*>& found) const;
  void stampSceneOrder() const;
  void hierarchyChanged() { ++hierarchyEpoch_; }
  void noteChanged(GameObject& obj, std::uint8_t watches);
  void reparented(GameObject& obj);
  void forgetChanges(GameObject& obj);
  void processLoads();
  bool applyLoad(int index, bool additive);
  void unloadAllScenes();
  Scene* sceneFor(int index, const std::string& name);

  EngineOptions options_;
  TimeState time_;
  double fixedAccumulator_ = 0;
  std::mt19937 rng_;
  std::vector<std::string> layerNames_{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  std::unique_ptr<SettingsStore> prefs_;
  // By detail::serviceSlot<S>(); declared first, so that it outlives the
  // services that own what it points to.
  std::vector<void*> serviceSlots_;
  std::map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<System*> systems_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // nulls are compacted at frame end
  std::vector<Component*> components_;                // creation order; nulls compacted
  // The components with a fixed update, an update, a late update (creation
  // order; nulls compacted), and the ones enabled but not yet started.
  std::vector<Component*> phases_[3];
  std::vector<Component*> startQueue_;
  std::vector<Component*> startPass_;   // the start step being run (a heap by creation order)
  std::vector<Component*> startLater_;  // met during that step, but earlier in creation order
  bool tablesDirty_ = false;
  mutable ComponentIndex index_;
  // Bumped when objects join, move in or reorder the hierarchy; scene-order
  // stamps on the objects are good for the epoch they were made in.
  unsigned long hierarchyEpoch_ = 0;
  mutable unsigned long stampedEpoch_ = ~0ul;
  std::vector<GameObject*> changes_[kChangeWatches];

  std::list<std::unique_ptr<NamedCall>> calls_;
  std::list<std::unique_ptr<Sequence>> sequences_;
  SequenceId nextSequence_ = 1;
  unsigned long timerPass_ = 0;

  struct DelayedDestroy {
    Ref<GameObject> obj;
    Ref<Component> comp;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;

  std::shared_ptr<SceneSource> source_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  int nextSceneHandle_ = 1;
  std::vector<PendingLoad> pendingLoads_;
  bool inLoad_ = false;
  Engine* previous_ = nullptr;
};

// ---- shortcuts for components ----
inline Engine& engine() { return Engine::current(); }
void destroy(GameObject* obj, double delay = 0);
void destroy(Component* c, double delay = 0);
GameObject* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);

void logFault(const Component* c, std::string_view what, std::string_view message);

template <typename F>
bool Engine::guarded(const Component* c, std::string_view what, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    logFault(c, what, e.what());
  } catch (...) {
    logFault(c, what, "unknown exception");
  }
  return false;
}

}  // namespace at
