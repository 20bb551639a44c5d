/*
 * Flips RGBA8 pictures in place and writes them as PNG files through stb_image_write, whose
 * functions are compiled in here as statics.
 */
#include "platform/render/Image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace at::gfx {

void Image::flipVertical() {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  const auto rows = static_cast<std::size_t>(height);
  // Swaps row y with its mirror and stops at the middle: 5 rows swap 0 with 4 and 1 with 3, and
  // row 2 stays.
  for (std::size_t y = 0; y < rows / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((rows - 1 - y) * row));
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0) {
    if (error) *error = "cannot write " + path + ": the picture is empty";
    return false;
  }
  // Cleared first so that a failure without a system error reads "write failed" instead of naming
  // a stale errno.
  errno = 0;
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    if (error) *error = "cannot write " + path + ": " + (errno ? std::strerror(errno) : "write failed");
    return false;
  }
  return true;
}

}  // namespace at::gfx
