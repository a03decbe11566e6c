/*
 * Takes the expected colours from the current scheme's brushes and pens at each call, so they
 * follow the scheme in use, and masks each to its low 24 bits for comparison with pixels.
 */
#include "ControlLooks.h"
#include "UScheme.h"

uint32 controllook::checkBoxFill() {
  return UScheme::getCurrent()->getBrush(12).getColor().getRGB() & 0xFFFFFF;
}

uint32 controllook::radioDot() {
  return UScheme::getCurrent()->getBrush(13).getColor().getRGB() & 0xFFFFFF;
}

controllook::CellFrame controllook::cellFrame() {
  const uint32 dark =
      static_cast<uint32>(UScheme::getCurrent()->getPen(8).getColor().getRGB()) & 0xFFFFFF;
  const uint32 light =
      static_cast<uint32>(UScheme::getCurrent()->getPen(7).getColor().getRGB()) & 0xFFFFFF;
  return {dark, light, 0};
}
