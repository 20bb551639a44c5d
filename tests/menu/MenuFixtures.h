#pragma once
// Helpers shared by the front-end tests: a build list made in code, a store
// that keeps the order of its writes, and frame stepping by game time.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"
#include "support/Frames.h"

namespace menutest {

using testsupport::kFrame;

// A build list whose scenes each hold one root object named after the scene.
class CodeScenes : public at::SceneSource {
 public:
  explicit CodeScenes(std::vector<std::string> names) : names_(std::move(names)) {}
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
      error = "no such scene";
      return std::nullopt;
    }
    at::BuiltObjects b;
    b.all.push_back(std::make_unique<at::GameObject>(names_[static_cast<size_t>(index)]));
    b.roots.push_back(b.all.back().get());
    return b;
  }
  std::optional<at::BuiltObjects> buildTemplate(const at::TemplateAsset&, std::string& error) override {
    error = "no templates here";
    return std::nullopt;
  }
  std::optional<at::BuiltObjects> cloneObject(const at::GameObject&, std::string& error) override {
    error = "no cloning here";
    return std::nullopt;
  }
  at::TemplateRef findTemplate(const std::string&) override { return {}; }

 private:
  std::vector<std::string> names_;
};

// The game's build list: welcome, transport, menu, then numbered extras.
inline std::shared_ptr<CodeScenes> gameScenes(int extra = 0) {
  std::vector<std::string> names{"Welcome", "Transport", "MainMenu"};
  for (int i = 0; i < extra; ++i) names.push_back("Level" + std::to_string(names.size()));
  return std::make_shared<CodeScenes>(std::move(names));
}

// An in-memory store that also lists its writes in order ("key" per write).
class RecordingStore : public at::SettingsStore {
 public:
  RecordingStore() : inner_(at::makeMemoryStore()) {}
  int getInt(const std::string& k, int d) const override { return inner_->getInt(k, d); }
  float getFloat(const std::string& k, float d) const override { return inner_->getFloat(k, d); }
  std::string getString(const std::string& k, const std::string& d) const override {
    return inner_->getString(k, d);
  }
  void setInt(const std::string& k, int v) override {
    writes.push_back(k);
    inner_->setInt(k, v);
  }
  void setFloat(const std::string& k, float v) override {
    writes.push_back(k);
    inner_->setFloat(k, v);
  }
  void setString(const std::string& k, const std::string& v) override {
    writes.push_back(k);
    inner_->setString(k, v);
  }
  bool hasKey(const std::string& k) const override { return inner_->hasKey(k); }
  std::vector<at::StoredSetting> entries() const override { return inner_->entries(); }
  void clear() override { inner_->clear(); }

  std::vector<std::string> writes;

 private:
  std::unique_ptr<at::SettingsStore> inner_;
};

using testsupport::frames;
using testsupport::runUntil;

// An object holding a text label.
inline at::Text& label(at::Engine& e, const std::string& name, at::GameObject* parent = nullptr) {
  return e.createObject(name, parent).addComponent<at::Text>();
}

inline bool sceneLoaded(const at::Engine& e, int index) {
  for (auto* s : e.loadedScenes())
    if (s->buildIndex() == index) return true;
  return false;
}

}  // namespace menutest
