#pragma once
// A material keeps the first definition a run makes of its name, so two files
// that define one name with different values look different depending on
// which was loaded first. The content check lists every such name.
#include <string>
#include <vector>

namespace at {

class ContentLibrary;

// One line per later definition that differs from the first one found
// (scenes in build-list order, then parts, then templates), naming both files.
std::vector<std::string> findMaterialClashes(const ContentLibrary& content);

}  // namespace at
