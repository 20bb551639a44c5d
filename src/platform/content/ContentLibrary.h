#pragma once
// The game's content on disk: the build list (scene index -> file and name,
// layer names), scene files and template files, all JSON with comments.
//
// Scene file:   { "objects": [ OBJECT, ... ] }
// Template file: OBJECT (one root)
// Scene part:   { "objects": [ OBJECT, ... ] } in parts/, included by scenes
//               that share those objects (see SceneBuilder::buildScene)
// OBJECT: { "name": "Truck", "tag": "Player", "layer": "Vehicle", "active": true,
//           "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
//           "components": [ { "type": "TypeName", "enabled": true, "field": value, ... } ],
//           "children": [ OBJECT, ... ] }
//   or a template instance: { "template": "vehicles/jeep", "name": ..., transform...,
//           "set": { "Child/Path:Type.field": value, ":Type.field": value },
//           "components": [...], "children": [...] }
// References are object paths, resolved after the whole file is built:
//   in a scene file "/Root/Child" (optionally "/Root/Child:Type");
//   in a template file paths are relative to the template's root ("" or "."
//   is the root, "Deck/Slot1" a descendant). Inside a template instance's
//   "set", "./Child" is relative to the instance.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/SceneSource.h"

namespace at {

// NOLINTNEXTLINE(bugprone-exception-escape): json's move is noexcept; the check sees its debug assertion.
class TemplateAsset {
 public:
  std::string name;
  std::filesystem::path file;
  nlohmann::json root;
};

struct SceneEntry {
  std::string name;
  std::filesystem::path file;  // relative to the content folder
};

class ContentLibrary : public SceneSource, public std::enable_shared_from_this<ContentLibrary> {
 public:
  // Reads <dir>/buildlist.json. Throws std::runtime_error naming the file and
  // the problem when it is missing or damaged.
  explicit ContentLibrary(std::filesystem::path dir);

  const std::filesystem::path& dir() const { return dir_; }
  const std::vector<SceneEntry>& scenes() const { return scenes_; }
  const std::vector<std::string>& layers() const { return layers_; }

  int sceneCount() const override { return static_cast<int>(scenes_.size()); }
  std::optional<int> indexOf(const std::string& name) const override;
  std::string nameOf(int index) const override;
  std::optional<BuiltObjects> buildScene(int index, std::string& error) override;
  std::optional<BuiltObjects> buildTemplate(const TemplateAsset& t, std::string& error) override;
  std::optional<BuiltObjects> cloneObject(const GameObject& original, std::string& error) override;
  TemplateRef findTemplate(const std::string& name) override;
  // The scene part parts/<name>.json, or null with the reason in `error`.
  std::shared_ptr<const TemplateAsset> findPart(const std::string& name, std::string& error);

  // Builds an object tree from JSON text (tests and tools). `fileLabel` names
  // it in errors.
  std::optional<BuiltObjects> buildFromText(const std::string& text, const std::string& fileLabel,
                                            std::string& error, bool isTemplate = false);

  // Every template name found under templates/.
  std::vector<std::string> templateNames() const;
  // Loads every scene and template and resolves every reference and event.
  // Returns the problems found (empty when all is well).
  std::vector<std::string> check();

  // Every field that names a scene (by number or name) names one in the build list.
  void checkSceneReferences(const BuiltObjects& built, const std::string& file,
                            std::vector<std::string>& problems) const;

  // The content folder next to the executable or in the source tree.
  static std::filesystem::path locate(const std::filesystem::path& executable);

 private:
  std::shared_ptr<const TemplateAsset> loadTemplate(const std::string& name, std::string& error);
  std::shared_ptr<const TemplateAsset> loadAsset(
      std::map<std::string, std::shared_ptr<const TemplateAsset>>& cache, const char* folder,
      const char* kind, const std::string& name, std::string& error);

  std::filesystem::path dir_;
  std::vector<SceneEntry> scenes_;
  std::vector<std::string> layers_;
  std::map<std::string, std::shared_ptr<const TemplateAsset>> templates_;
  std::map<std::string, std::shared_ptr<const TemplateAsset>> parts_;
  std::mutex mutex_;
};

// Parses JSON with comments; throws std::runtime_error with file, line and column.
nlohmann::json parseJsonFile(const std::filesystem::path& file);
nlohmann::json parseJsonText(const std::string& text, const std::string& label);

}  // namespace at
