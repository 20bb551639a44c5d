#include <cstdio>

#include "app/Entry.h"

namespace at {

// Replaced by the scenario runner.
int runScript(const AppOptions&, const std::filesystem::path&) {
  std::fprintf(stderr, "armytransport: scenario scripts are not available in this build\n");
  return 2;
}

}  // namespace at
