/*
 * Turns an object into a printed path and a parsed path back into an object. Both directions
 * number same-named siblings alike, skipping destroyed ones and counting roots through the loaded
 * scenes and then the persistent one, so a change to the counting here must reach both. Printing
 * climbs from the object to its root, while finding descends from the roots one segment at a time.
 */
#include "platform/reflect/ObjectPath.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/reflect/Value.h"

namespace at {

namespace {

// The roots in the order the engine searches them: loaded scenes, then the
// objects kept across loads.
std::vector<const std::vector<GameObject*>*> rootLists(Engine& engine) {
  std::vector<const std::vector<GameObject*>*> lists;
  for (Scene* s : engine.loadedScenes()) lists.push_back(&s->roots());
  lists.push_back(&engine.persistentScene().roots());
  return lists;
}

bool counts(const GameObject& g, const std::string& name) { return !g.destroyed() && g.name() == name; }

// How many siblings before `g` share its name.
size_t siblingIndex(const GameObject& g) {
  size_t index = 0;
  if (const Transform* parent = g.transform().parent()) {
    for (const Transform* t : parent->children()) {
      if (&t->gameObject() == &g) return index;
      if (counts(t->gameObject(), g.name())) ++index;
    }
    return index;
  }
  const Scene* scene = g.scene();
  if (!scene) return 0;
  std::vector<const std::vector<GameObject*>*> lists;
  Engine* engine = Engine::currentOrNull();
  bool known = false;
  if (engine) {
    lists = rootLists(*engine);
    // Compares the lists by address, not by content.
    for (auto* l : lists) known = known || l == &scene->roots();
  }
  // An object of a scene this engine does not hold counts within its scene.
  if (!known) lists = {&scene->roots()};
  for (auto* roots : lists)
    for (const GameObject* r : *roots) {
      if (r == &g) return index;
      if (counts(*r, g.name())) ++index;
    }
  return index;
}

}  // namespace

std::string referencePath(const GameObject& g) {
  std::string path;
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    std::string part = "/" + Value::escapeName(o.name());
    // Added after escaping, so this bracket stays bare while one inside a name does not.
    if (size_t i = siblingIndex(o)) part += "[" + std::to_string(i) + "]";
    path = part + path;
  }
  return path;
}

GameObject* findByPath(Engine& engine, const std::vector<PathSegment>& path) {
  if (path.empty()) return nullptr;
  GameObject* found = nullptr;
  // Runs on across the root lists: with index 2 and two matches in the first scene, the next
  // scene's first match is taken.
  size_t seen = 0;
  for (auto* roots : rootLists(engine)) {
    for (GameObject* r : *roots)
      if (counts(*r, path[0].name) && seen++ == path[0].index) {
        found = r;
        break;
      }
    if (found) break;
  }
  // A segment without a match leaves found null, which ends the descent and returns nullptr.
  for (size_t i = 1; found && i < path.size(); ++i) {
    GameObject* next = nullptr;
    // Starts again at each level, as an index counts only among one parent's children.
    seen = 0;
    for (Transform* t : found->transform().children())
      if (counts(t->gameObject(), path[i].name) && seen++ == path[i].index) {
        next = &t->gameObject();
        break;
      }
    found = next;
  }
  return found;
}

}  // namespace at
