#pragma once
// Procedural textures. Every one tiles seamlessly, is the same on every run
// and has its natural colours (a material's colour multiplies it). Stripes
// carry holes in the alpha channel: fragments under half alpha are cut out.
#include "platform/render/Image.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace at::gfx {

enum class TextureKind : std::uint8_t {
  None,     // plain white: the material colour alone
  Asphalt,  // dark grey grain
  Road,     // asphalt with white edge lines and a dashed centre line along V
  Grass,
  Stripes,  // chevron arrows pointing along +V (scroll the offset to animate)
  Checker,  // 4 x 4 black and white squares
  Water,    // blue ripples
  Concrete,
  Sand,
  Mud,    // brown blotches; also the mask of the mud blend
  Metal,  // diamond tread plate
  Wood,   // planks along U
};
inline constexpr int kTextureKindCount = 12;

std::string_view textureKindName(TextureKind kind);
// "asphalt", "grass", ... (case-insensitive); "" and "none" give None.
std::optional<TextureKind> textureKindFromName(std::string_view name);

// A square RGBA texture of `size` pixels (a power of two keeps mipmaps clean).
Image generateTexture(TextureKind kind, int size = 256);

// The mipmap below `image`: half as wide and high (at least 1 x 1), each
// pixel the rounded mean of a 2 x 2 block.
Image halfSize(const Image& image);

// The size the renderer's texture array uses.
inline constexpr int kTextureSize = 256;

// Starts making every kind at kTextureSize on a thread of its own, so that a
// window's start (the display connection, OpenGL, shader compiles) and the
// texture work overlap. Once is enough; later calls do nothing.
void prepareTextures();
// Every kind at kTextureSize with its mipmaps, [kind][level] from the full
// size down to 1 x 1: the prepared set if one was started (waiting for it;
// handed over once), else made now.
using TextureSet = std::vector<std::vector<Image>>;
TextureSet textureSet();

}  // namespace at::gfx
