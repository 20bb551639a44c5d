#pragma once
// A runner scene built in code: a content folder with small road, pickup
// and decoration templates, the controller with its canvases and labels, a
// vehicle, a camera tagged "MainCamera", stepped in 1/60 s frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modes/runner/RunnerGameController.h"
#include "modes/runner/RunnerPlayer.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Plugin.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"
#include "support/Frames.h"
#include "support/TempContent.h"

namespace runnertest {

class RunnerScene : public ::testing::Test {
 protected:
  RunnerScene() {
    at::log::setEcho(getenv("RUNNER_LOG") != nullptr);
    content.write("buildlist.json",
                  R"({"scenes": [{"name": "RunnerTest", "file": "scenes/empty.json"},
                                 {"name": "RunnerMenu", "file": "scenes/empty.json"},
                                 {"name": "WithMusic", "file": "scenes/music.json"}]})");
    content.write("scenes/empty.json", R"({"objects": []})");
    content.write("scenes/music.json", R"({"objects": [{"name": "Sound", "tag": "Sound", "components": [
        {"type": "AudioSource", "clip": "music_runner", "loop": true},
        {"type": "RunnerGlobalMusic", "musicTag": "Sound"}]}]})");
    // Road pieces 2 long; they go once the camera is 10 past them in x.
    content.write(
        "templates/straight.json",
        R"({"name": "Straight", "components": [{"type": "RunnerRemoveAfterDistance", "distance": 10}]})");
    content.write(
        "templates/turn.json",
        R"({"name": "Turn", "components": [{"type": "RunnerRemoveAfterDistance", "distance": 10}]})");
    content.write("templates/coin.json", R"({"name": "Coin", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.4},
        {"type": "RunnerBlock", "removeAfterTouches": 1}]})");
    content.write("templates/detail.json", R"({"name": "Detail", "children": [
        {"name": "Box", "components": [{"type": "MeshRenderer", "shape": "Box", "size": [1, 1, 1]}]}]})");
    engine.setSceneSource(std::make_shared<at::ContentLibrary>(content.dir()));
    engine.loadSceneNow(0);
    at::installPlugins(engine);
    at::Device::of(engine).setInternetReachable(true);
  }
  ~RunnerScene() override { at::log::setEcho(true); }

  at::GameObject& object(const std::string& name, at::Vec3 at = at::Vec3(0),
                         at::GameObject* parent = nullptr) {
    auto& o = engine.createObject(name, parent);
    o.transform().setPosition(at);
    return o;
  }
  at::Text& label(const std::string& name, at::GameObject* parent) {
    return object(name, at::Vec3(0), parent).addComponent<at::Text>();
  }
  at::TemplateRef templ(const std::string& name) { return engine.findTemplate(name); }

  // The controller, configured by `configure` before its creation step; the
  // road starts from a piece at the origin. Nothing is built at start unless
  // the configuration asks for it.
  at::RunnerGameController& build(const std::function<void(at::RunnerGameController&)>& configure = {}) {
    camera = &object("Main Camera");
    camera->setTag("MainCamera");
    start = &object("Start");
    // Far from the road's end, so that it builds nothing by itself until a
    // test puts it on the road.
    vehicle = &object("Vehicle", at::Vec3(0, 0, -100));
    vehicle->setTag("Player");
    vehicle->setActive(false);
    player = &vehicle->addComponent<at::RunnerPlayer>();
    player->speed = 0;

    auto& gcObject = object("GameController");
    gcObject.setTag("GameController");
    gcObject.setActive(false);
    gc = &gcObject.addComponent<at::RunnerGameController>();
    gc->cameraObject.reset(camera);
    gc->playerObjects = {at::Ref<at::GameObject>(vehicle)};
    gc->nextRoadSection.reset(start);
    gc->roadStraight = templ("straight");
    gc->roadTurn = templ("turn");
    gc->precreateRoads = 0;
    gc->levelUpMessages = {"FASTER!"};
    gc->scoreText.reset(&label("Score", nullptr).gameObject());
    auto& message = object("Message");
    label("Text", &object("Base", at::Vec3(0), &message));
    gc->messageObject.reset(&message);
    gc->gameCanvas.reset(&object("GameCanvas"));
    gc->pauseCanvas.reset(&object("PauseCanvas"));
    for (const char* name : {"GameOverCanvas", "VictoryCanvas"}) {
      auto& canvas = object(name);
      auto& base = object("Base", at::Vec3(0), &canvas);
      label("TextScore", &base);
      label("TextHighScore", &base);
      auto& panel = object("Panel", at::Vec3(0), &base);
      label("TextScore", &panel);
      label("TextHighScore", &panel);
      (std::string(name) == "GameOverCanvas" ? gc->gameOverCanvas : gc->victoryCanvas).reset(&canvas);
    }
    if (configure) configure(*gc);
    gcObject.setActive(true);
    return *gc;
  }

  // Runs frames until the loading bar has filled and the run is going (and
  // the vehicle, shown at the controller's start, has started too).
  void finishLoading() {
    frames(2);
    for (int i = 0; i < 200 && gc->isLoading; ++i) frames(1);
    ASSERT_FALSE(gc->isLoading);
  }

  void frames(int n) { testsupport::frames(engine, n); }
  void seconds(double s) { testsupport::seconds(engine, s); }
  void press(const char* key) {
    at::Input::of(engine).setKey(key, true);
    frames(1);
    at::Input::of(engine).setKey(key, false);
    frames(1);
  }

  // The spawned road pieces in the order they were built.
  std::vector<at::GameObject*> pieces() const {
    std::vector<at::GameObject*> out;
    for (auto* o : engine.allObjects())
      if (!o->destroyed() && (o->name() == "Straight" || o->name() == "Turn")) out.push_back(o);
    return out;
  }
  std::vector<at::GameObject*> named(const std::string& name) const {
    std::vector<at::GameObject*> out;
    for (auto* o : engine.allObjects())
      if (!o->destroyed() && o->name() == name) out.push_back(o);
    return out;
  }

  at::SettingsStore& prefs() { return engine.prefs(); }
  std::string text(const at::Ref<at::GameObject>& canvas, const std::string& path) {
    auto* t = canvas->transform().find(path);
    return t ? t->gameObject().getComponent<at::Text>()->text : std::string("(missing)");
  }

  testsupport::TempContent content{"at-runner-"};
  at::Engine engine;
  at::GameObject* camera = nullptr;
  at::GameObject* start = nullptr;
  at::GameObject* vehicle = nullptr;
  at::RunnerPlayer* player = nullptr;
  at::RunnerGameController* gc = nullptr;
};

}  // namespace runnertest
