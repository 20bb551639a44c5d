#pragma once
// Turns the JSON of a scene or template file into detached objects: first
// every object and component, then every field, so that references may point
// anywhere in the file. Any problem throws ContentError naming the file, the
// object path and the field; nothing half-built escapes.
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/SceneSource.h"
#include "platform/reflect/TypeInfo.h"

namespace at {

class ContentLibrary;

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneBuilder {
 public:
  // `depth`: how many template instances the file sits in; `nesting`: how
  // deep in the object tree its root goes.
  SceneBuilder(ContentLibrary& library, std::string fileLabel, bool isTemplate, int depth = 0,
               int nesting = 0);

  // A scene file: { "objects": [...] }. An entry of "objects" may include a
  // scene part instead of naming an object:
  //   { "include": "gameplay", "set": { "/Root/Child:Type.field": value } }
  // The part's objects (content/parts/<name>.json, itself { "objects": [...] })
  // join the scene's roots at that place, with the scene's paths: they may
  // refer to objects of the scene and the scene to them. "set" changes
  // fields of the included objects, after the part's own values.
  BuiltObjects buildScene(const nlohmann::json& file);
  // A template file: one object.
  BuiltObjects buildTemplate(const nlohmann::json& root);

 private:
  // Where paths in a value are resolved.
  struct Scope {
    bool relative = false;           // template file: relative to `root`
    GameObject* root = nullptr;      // template root, or instance root for "./"
    GameObject* instance = nullptr;  // for "./" paths in an instance's "set"
  };
  // NOLINTNEXTLINE(bugprone-exception-escape): json's move is noexcept; the check sees its debug assertion.
  struct Deferred {
    Component* component = nullptr;  // null: the object itself
    GameObject* object = nullptr;
    const FieldInfo* field = nullptr;
    std::string fieldName;
    nlohmann::json value;
    Scope scope;
    std::string file;  // the file the value comes from (a scene or one of its parts)
  };

  void buildSceneObjects(const nlohmann::json& objects, const std::string& what, int includeDepth);
  void includePart(const nlohmann::json& j, int includeDepth);
  void addSceneOverrides(const nlohmann::json& set, const std::string& partName);
  GameObject* buildObject(const nlohmann::json& j, GameObject* parent, const Scope& scope);
  GameObject* buildInstance(const nlohmann::json& j, GameObject* parent, const Scope& scope);
  void applyObjectFields(GameObject& obj, const nlohmann::json& j);
  void addComponents(GameObject& obj, const nlohmann::json& list, const Scope& scope);
  void addOverrides(GameObject& instance, const nlohmann::json& set, const Scope& scope);
  void applyDeferred(const Deferred& d);
  Value toValue(const nlohmann::json& j, const FieldType& type, const Scope& scope, const std::string& what);
  Value eventValue(const nlohmann::json& j, const Scope& scope, const std::string& what);
  GameObject* resolveObject(const std::string& path, const Scope& scope, const std::string& what);
  Object* resolveReference(const std::string& path, const FieldType* type, const Scope& scope,
                           const std::string& what);
  [[noreturn]] void fail(const GameObject* obj, const std::string& what, const std::string& message) const;
  [[noreturn]] void failIn(const std::string& file, const GameObject* obj, const std::string& what,
                           const std::string& message) const;

  ContentLibrary& library_;
  std::string file_;
  int depth_;
  int nesting_;  // of the object being built
  BuiltObjects out_;
  std::vector<Deferred> deferred_;
};

}  // namespace at
