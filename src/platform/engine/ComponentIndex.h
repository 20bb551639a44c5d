#pragma once
// The live components of each class, so that finding components by type
// costs what is found, not a walk over every object of the scene.
//
// Each component is listed once, under its exact class. A query for a type
// gathers the lists of every class that is that type or derives from it; a
// class is tested against a query once (with a dynamic_cast on one of its
// components), when the first of the two is seen. A destroyed component
// leaves a hole in its list until compact() runs at the end of the frame.
#include <cstddef>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace at {

class Component;

namespace detail {
// A type asked for, and the classes that are it.
struct ComponentQuery {
  bool (*matches)(const Component&) = nullptr;
  std::vector<struct ComponentClassList*> lists;
};
// The components of one class.
struct ComponentClassList {
  std::vector<Component*> items;  // nulls are holes
  bool holes = false;
  // Queries that met this class while it had no component to test.
  std::vector<ComponentQuery*> untested;
};
}  // namespace detail

class ComponentIndex {
 public:
  // Whether a component is an instance of the queried type.
  using Matcher = bool (*)(const Component&);

  ComponentIndex();
  ~ComponentIndex();
  ComponentIndex(const ComponentIndex&) = delete;
  ComponentIndex& operator=(const ComponentIndex&) = delete;

  void add(Component& c);
  void remove(Component& c);
  // Closes the holes left by removals.
  void compact();

  // Calls f(Component*) for every listed component that is an instance of the
  // queried type, class by class, each class's components in the order they
  // were added (not scene order).
  template <typename F>
  void forEach(std::type_index query, Matcher matches, F&& f) {
    for (const detail::ComponentClassList* list : lists(query, matches))
      for (Component* c : list->items)
        if (c) f(c);
  }

 private:
  using ClassList = detail::ComponentClassList;
  using Query = detail::ComponentQuery;

  const std::vector<ClassList*>& lists(std::type_index query, Matcher matches);

  std::unordered_map<std::type_index, std::unique_ptr<ClassList>> classes_;
  std::vector<ClassList*> classOrder_;  // in the order first seen
  std::unordered_map<std::type_index, std::unique_ptr<Query>> queries_;
};

}  // namespace at
