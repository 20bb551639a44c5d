#include <cstdio>

#include "app/Entry.h"

namespace at {

// Replaced by the window client.
int runWindowed(const AppOptions&, const std::filesystem::path&) {
  std::fprintf(stderr, "armytransport: the window client is not available in this build; use --headless\n");
  return 2;
}

}  // namespace at
