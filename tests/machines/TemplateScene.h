#pragma once
// The machine templates of the game's content on a flat ground: spawned,
// found by path, their panel buttons held for a number of frames.
#include <memory>
#include <stdexcept>
#include <string>

#include "MachinesFixture.h"
#include "platform/content/ContentLibrary.h"
#include "platform/ui/Button.h"

namespace at::machinetest {

class TemplateScene : public MachinesTest {
 protected:
  TemplateScene() {
    installPlugins(engine);
    library = std::make_shared<ContentLibrary>(AT_MACHINES_CONTENT);
    engine.setLayerNames(library->layers());
    engine.setSceneSource(library);
    auto& ground = object("Ground", {0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {400, 1, 400};
  }
  GameObject& spawn(const std::string& name, Vec3 at, float yaw = 0) {
    GameObject* go = engine.instantiate(engine.findTemplate(name), at, quatFromEuler({0, yaw, 0}));
    if (!go) throw std::runtime_error("template " + name + " did not build");
    return *go;
  }
  GameObject& find(GameObject& root, const std::string& path) {
    Transform* t = root.transform().find(path);
    if (!t) throw std::runtime_error("no " + path + " below " + root.name());
    return t->gameObject();
  }
  // Holds the button at `path` below `root` down for `n` frames.
  void press(GameObject& root, const std::string& path, int n) {
    auto* b = find(root, path).getComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    b->pointerDown();
    frames(n);
    b->pointerUp();
  }

  std::shared_ptr<ContentLibrary> library;
};

}  // namespace at::machinetest
