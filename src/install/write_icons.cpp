// Writes the application icon in the sizes desktops look for:
//   armytransport-icons DIR
// gives DIR/NxN/armytransport.png for every size (the build installs them
// into the hicolor icon theme).
#include <cstdio>
#include <filesystem>
#include <string>

#include "install/AppIcon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: armytransport-icons DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path dir = fs::path(argv[1]) / name;
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string error;
    if (ec ||
        !at::gfx::writePng((dir / "armytransport.png").string(), at::install::drawAppIcon(size), &error)) {
      std::fprintf(stderr, "armytransport-icons: %s\n",
                   ec ? (dir.string() + ": " + ec.message()).c_str() : error.c_str());
      return 1;
    }
  }
  return 0;
}
