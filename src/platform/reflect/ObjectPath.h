#pragma once
// Paths that name exactly one object, as scripts print and read references:
// "/Root/Child/Name", where a name that earlier siblings share carries its
// place among them, "/Trailer/Car[1]" being the second child named "Car"
// ("[0]" is never printed). Roots count over the loaded scenes in load
// order, then the objects kept across loads, the order in which the engine
// finds objects by path. Objects waiting to be destroyed are not counted.
//
// Characters that scripts would read otherwise are escaped with a backslash
// in printed names: space, "\", "/", "[", "#" and "$".
#include <cstddef>
#include <string>
#include <vector>

namespace at {

class Engine;
class GameObject;

struct PathSegment {
  std::string name;  // escapes removed
  size_t index = 0;  // among the siblings of that name
  bool operator==(const PathSegment&) const = default;
};

// The printed path of `g` (escaped, with sibling indices).
std::string referencePath(const GameObject& g);
// The object a path names, or nullptr.
GameObject* findByPath(Engine& engine, const std::vector<PathSegment>& path);

}  // namespace at
