#pragma once
// A build list made in code, for tests of what moves between scenes (level
// controllers, menus, the kept objects): each scene holds one root object
// named after the scene (plus a suffix, where a test tells the scene's own
// object from others by it). No templates, no cloning.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneSource.h"

namespace testsupport {

class CodeScenes : public at::SceneSource {
 public:
  explicit CodeScenes(std::vector<std::string> names, std::string rootSuffix = {})
      : names_(std::move(names)), rootSuffix_(std::move(rootSuffix)) {}

  int sceneCount() const override { return static_cast<int>(names_.size()); }
  std::optional<int> indexOf(const std::string& name) const override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i);
    return std::nullopt;
  }
  std::string nameOf(int index) const override {
    return index >= 0 && index < sceneCount() ? names_[static_cast<size_t>(index)] : std::string();
  }
  std::optional<at::BuiltObjects> buildScene(int index, std::string& error) override {
    if (index < 0 || index >= sceneCount()) {
      error = "no scene " + std::to_string(index);
      return std::nullopt;
    }
    at::BuiltObjects b;
    b.all.push_back(std::make_unique<at::GameObject>(names_[static_cast<size_t>(index)] + rootSuffix_));
    b.roots.push_back(b.all.back().get());
    return b;
  }
  std::optional<at::BuiltObjects> buildTemplate(const at::TemplateAsset&, std::string& error) override {
    error = "no templates";
    return std::nullopt;
  }
  std::optional<at::BuiltObjects> cloneObject(const at::GameObject&, std::string& error) override {
    error = "no cloning";
    return std::nullopt;
  }
  at::TemplateRef findTemplate(const std::string&) override { return {}; }

 private:
  std::vector<std::string> names_;
  std::string rootSuffix_;
};

}  // namespace testsupport
