// Leak checking in sanitizer builds: the system's graphics and desktop
// libraries keep memory to the end, which is theirs to free, not ours. Leaks
// in the game's own code are still reported.
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n";
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
// Mesa unloads its driver when the last window closes, and the leak report
// then cannot name it. Holding the driver loaded keeps its name in the report
// so the suppression above applies.
struct KeepGraphicsDriver {
  KeepGraphicsDriver() {
    std::string dirs = "/usr/lib/x86_64-linux-gnu/dri:/usr/lib64/dri:/usr/lib/dri";
    if (const char* env = std::getenv("LIBGL_DRIVERS_PATH")) dirs = std::string(env) + ":" + dirs;
    std::size_t start = 0;
    while (start <= dirs.size()) {
      const std::size_t end = std::min(dirs.find(':', start), dirs.size());
      const std::string path = dirs.substr(start, end - start) + "/swrast_dri.so";
      if (dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) return;
      start = end + 1;
    }
  }
} keepGraphicsDriver;
}  // namespace
#endif
