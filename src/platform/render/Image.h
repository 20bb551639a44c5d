#pragma once
// An RGBA8 picture in memory, top row first, and its PNG file form.
#include <cstdint>
#include <string>
#include <vector>

namespace at::gfx {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4, row 0 at the top

  Image() = default;
  Image(int w, int h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

  std::uint8_t* at(int x, int y) { return &pixels[index(x, y)]; }
  const std::uint8_t* at(int x, int y) const { return &pixels[index(x, y)]; }
  void flipVertical();

 private:
  std::size_t index(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
};

// Writes `image` as a PNG file. Returns false and fills `error` (naming the
// file) when the file cannot be written.
bool writePng(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace at::gfx
