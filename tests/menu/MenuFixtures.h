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
#include "support/CodeScenes.h"
#include "support/Frames.h"

namespace menutest {

using testsupport::kFrame;

using testsupport::CodeScenes;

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
