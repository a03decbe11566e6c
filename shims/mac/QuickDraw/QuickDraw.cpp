/*
 * Answers colour and device queries from one static screen device and computed palette entries;
 * nothing here is allocated, so the screen's handle stays valid for the whole run.
 */
#include "QuickDraw.h"

namespace {
PixMap gScreenPixMap = {16, 32, 3, 8};
PixMapPtr gScreenPixMapPtr = &gScreenPixMap;
GDevice gScreen = {&gScreenPixMapPtr,
                   static_cast<int16_t>((1 << screenDevice) | (1 << screenActive)), nullptr};
GDPtr gScreenPtr = &gScreen;

// Multiplying by 257 repeats the byte: 255 becomes 65535 and 0xB5 becomes 0xB5B5.
uint16_t wide(int v) { return static_cast<uint16_t>(v * 257); }
} // namespace

// The cube stops one short of its own black: 215 to 254 hold the ramps, and 255 or an index out of
// range stays black. Index 40 takes levels 1, 0 and 4, so 204, 255, 51; index 227 has k = 12, so
// green 187.
void Index2Color(long index, RGBColor* color) {
  if (!color) return;
  int r = 0, g = 0, b = 0;
  const int levels[6] = {255, 204, 153, 102, 51, 0};
  const int ramp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
  if (index >= 0 && index < 215) {
    r = levels[index / 36];
    g = levels[(index / 6) % 6];
    b = levels[index % 6];
  } else if (index >= 215 && index < 255) {
    const int k = static_cast<int>(index - 215);
    const int v = ramp[k % 10];
    switch (k / 10) {
      case 0: r = v; break;
      case 1: g = v; break;
      case 2: b = v; break;
      default: r = g = b = v; break;
    }
  }
  color->red = wide(r);
  color->green = wide(g);
  color->blue = wide(b);
}

GDHandle GetDeviceList() { return &gScreenPtr; }

GDHandle GetNextDevice(GDHandle device) { return device && *device ? (*device)->next : nullptr; }

bool TestDeviceAttribute(GDHandle device, int16_t attribute) {
  return device && *device && attribute >= 0 && attribute < 16 &&
         ((*device)->gdFlags >> attribute) & 1;
}

void LMGetHiliteRGB(RGBColor* color) {
  if (!color) return;
  *color = RGBColor{wide(0xB5), wide(0xD5), wide(0xFF)};
}

char* GetPixBaseAddr(PixMapHandle map) { return map && *map ? (*map)->baseAddr : nullptr; }
long GetPixRowBytes(PixMapHandle map) { return map && *map ? (*map)->rowBytes : 0; }
