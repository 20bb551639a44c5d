#pragma once
// A loaded scene: its build-list index, its name and its root objects in order.
#include <string>
#include <vector>

namespace at {

class GameObject;

class Scene {
 public:
  Scene(int index, std::string name, int handle) : index_(index), name_(std::move(name)), handle_(handle) {}

  int buildIndex() const { return index_; }
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  const std::vector<GameObject*>& roots() const { return roots_; }
  // The kept-across-loads scene holds objects marked to survive loads.
  bool isPersistent() const { return index_ == -2; }

 private:
  friend class Engine;
  friend class GameObject;
  int index_;
  std::string name_;
  int handle_;
  std::vector<GameObject*> roots_;
};

}  // namespace at
