#pragma once
// Procedural textures. Every one tiles seamlessly, is the same on every run
// and has its natural colours (a material's colour multiplies it). Stripes
// carry holes in the alpha channel: fragments under half alpha are cut out.
#include "platform/render/Image.h"

#include <cstdint>
#include <optional>
#include <string_view>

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

}  // namespace at::gfx
