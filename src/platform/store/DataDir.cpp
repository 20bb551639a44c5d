#include <cstdlib>

#include "platform/store/SettingsStore.h"

namespace at {

std::filesystem::path defaultDataDir() {
  namespace fs = std::filesystem;
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "armytransport";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "armytransport";
  // No home (a bare service account): keep the settings somewhere writable
  // rather than refuse to run.
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  return tmp / "armytransport";
}

}  // namespace at
