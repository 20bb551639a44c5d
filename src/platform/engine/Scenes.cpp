// Scene loading: replacing, asynchronous and additive loads, applied at the
// end of the frame; kept objects survive replacing loads.
#include <algorithm>

#include "platform/engine/EngineInternals.h"
#include "platform/log/Log.h"

namespace at {

namespace {
constexpr int kAsyncFrames = 3;  // frames over which an asynchronous load reports progress
}

void Engine::setSceneSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }

Scene& Engine::createScene(const std::string& name, int index) {
  scenes_.push_back(std::make_unique<Scene>(index, name, nextSceneHandle_++));
  hierarchyChanged();
  if (!active_) active_ = scenes_.back().get();
  return *scenes_.back();
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

bool Engine::sceneChangePending() const { return !pendingLoads_.empty(); }

std::optional<float> Engine::asyncLoadProgress() const {
  for (const PendingLoad& q : pendingLoads_)
    if (q.async && !q.async->isDone && !q.async->failed) return q.async->progress;
  return std::nullopt;
}

void Engine::loadScene(int index) {
  if (!source_ || index < 0 || index >= source_->sceneCount()) {
    log::error("load scene {}: there is no such scene in the build list", index);
    return;
  }
  pendingLoads_.push_back({index, false, nullptr, 0});
}

void Engine::loadScene(const std::string& name) {
  auto index = source_ ? source_->indexOf(name) : std::nullopt;
  if (!index) {
    log::error("load scene \"{}\": there is no such scene in the build list", name);
    return;
  }
  loadScene(*index);
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int index) {
  auto op = std::make_shared<AsyncLoad>();
  op->sceneIndex = index;
  if (!source_ || index < 0 || index >= source_->sceneCount()) {
    log::error("load scene {}: there is no such scene in the build list", index);
    op->failed = true;
    op->isDone = true;
    return op;
  }
  pendingLoads_.push_back({index, false, op, kAsyncFrames});
  return op;
}

void Engine::loadSceneAdditive(const std::string& name) {
  auto index = source_ ? source_->indexOf(name) : std::nullopt;
  if (!index) {
    log::error("add scene \"{}\": there is no such scene in the build list", name);
    return;
  }
  pendingLoads_.push_back({*index, true, nullptr, 0});
}

void Engine::loadSceneAdditive(int index) {
  if (!source_ || index < 0 || index >= source_->sceneCount()) {
    log::error("add scene {}: there is no such scene in the build list", index);
    return;
  }
  pendingLoads_.push_back({index, true, nullptr, 0});
}

bool Engine::loadSceneNow(int index) {
  if (!source_ || index < 0 || index >= source_->sceneCount()) {
    log::error("load scene {}: there is no such scene in the build list", index);
    return false;
  }
  bool ok = applyLoad(index, false);
  // Scenes added by the new scene's creation steps come in at once too.
  processLoads();
  return ok;
}

void Engine::processLoads() {
  if (pendingLoads_.empty() || inLoad_) return;
  inLoad_ = true;
  auto batch = std::move(pendingLoads_);
  pendingLoads_.clear();

  // Asynchronous loads count down over a few frames while the old scene runs.
  std::vector<PendingLoad> waiting, ready;
  for (auto& p : batch) {
    if (p.async && p.framesLeft > 1) {
      --p.framesLeft;
      p.async->progress = 0.9f * static_cast<float>(kAsyncFrames - p.framesLeft) / kAsyncFrames;
      waiting.push_back(p);
    } else {
      ready.push_back(p);
    }
  }
  auto finish = [](PendingLoad& p, bool ok) {
    if (!p.async) return;
    if (ok) p.async->progress = 1.0f;
    p.async->failed = !ok;
    p.async->isDone = true;
  };

  // Of the replacing loads asked for in one frame only the last counts.
  std::size_t lastReplace = ready.size();
  for (std::size_t i = 0; i < ready.size(); ++i)
    if (!ready[i].additive) lastReplace = i;
  for (std::size_t i = 0; i < ready.size(); ++i) {
    PendingLoad& p = ready[i];
    if (!p.additive && i != lastReplace) {
      finish(p, false);
      continue;
    }
    bool ok = applyLoad(p.index, p.additive);
    finish(p, ok);
    if (!p.additive && ok) {
      for (auto& w : waiting) finish(w, false);  // the scenes they belonged to are gone
      waiting.clear();
    }
  }

  // Scenes added by the creation steps of what was just loaded (an
  // environment, say) come in now; replacing loads asked for by them wait
  // for the next frame.
  for (int round = 0; round < 8; ++round) {
    std::vector<PendingLoad> add, other;
    for (auto& q : pendingLoads_) (q.additive && !q.async ? add : other).push_back(q);
    if (add.empty()) break;
    pendingLoads_ = std::move(other);
    for (auto& q : add) applyLoad(q.index, true);
  }
  for (auto& w : waiting) pendingLoads_.push_back(w);
  inLoad_ = false;
}

bool Engine::applyLoad(int index, bool additive) {
  std::string error;
  auto built = source_->buildScene(index, error);
  if (!built) {
    log::error("scene {} ({}) was not loaded: {}", index, source_->nameOf(index), error);
    return false;
  }
  if (!additive) {
    unloadAllScenes();
    for (auto* s : std::vector<System*>(systems_)) s->onSceneChanged();
  }
  auto scene = std::make_unique<Scene>(index, source_->nameOf(index), nextSceneHandle_++);
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  hierarchyChanged();
  if (!additive || !active_) active_ = raw;
  attach(std::move(*built), raw, nullptr);
  log::info("scene {} ({}) {}", index, raw->name(), additive ? "added" : "loaded");
  return true;
}

void Engine::unloadAllScenes() {
  for (auto& s : scenes_) {
    auto roots = s->roots_;
    for (auto* r : roots) destroyNow(*r);
  }
  scenes_.clear();
  hierarchyChanged();
  active_ = nullptr;
  // Named calls and sequences of destroyed components end with them.
  calls_.remove_if([](const std::unique_ptr<NamedCall>& c) { return !c->target; });
  compactTables();
}

}  // namespace at
