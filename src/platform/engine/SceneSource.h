#pragma once
// What the engine needs from the content layer: the build list, building a
// scene's objects, and instantiating templates. Objects come back detached
// (not yet running); the engine attaches them and runs their creation steps.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace at {

class GameObject;
class TemplateAsset;  // defined by the content layer

struct BuiltObjects {
  std::vector<std::unique_ptr<GameObject>> all;
  std::vector<GameObject*> roots;  // in file order
};

// A reference to a template (an object file that can be spawned).
struct TemplateRef {
  std::shared_ptr<const TemplateAsset> asset;
  std::string name;
  explicit operator bool() const { return static_cast<bool>(asset); }
  bool operator==(const TemplateRef& o) const { return asset == o.asset; }
};

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int sceneCount() const = 0;
  virtual std::optional<int> indexOf(const std::string& name) const = 0;
  virtual std::string nameOf(int index) const = 0;
  // Builds the objects of a scene. On failure returns nothing and sets `error`
  // to a message naming the file, the object and the field.
  virtual std::optional<BuiltObjects> buildScene(int index, std::string& error) = 0;
  virtual std::optional<BuiltObjects> buildTemplate(const TemplateAsset& t, std::string& error) = 0;
  // Deep copy of a running object (components and their fields; references
  // inside the copied hierarchy point into the copy).
  virtual std::optional<BuiltObjects> cloneObject(const GameObject& original, std::string& error) = 0;
  virtual TemplateRef findTemplate(const std::string& name) = 0;
};

}  // namespace at
