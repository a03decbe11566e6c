// Stand-in for the few QuickDraw calls the Mac drawing layer still makes: the 16-bit RGB
// colour record, the colour of a palette index on the current device, and the list of
// graphics devices. The stand-in has one screen device: active, 32 bits a pixel, direct
// colour with three 8-bit components; its colour table is the standard 256-colour table
// (a 6x6x6 colour cube from white, then ramps of red, green, blue and grey, black last).
#pragma once
#include <cstdint>

struct RGBColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

struct PixMap {
  int16_t pixelType; // 0 indexed, 16 direct
  int16_t pixelSize;
  int16_t cmpCount;
  int16_t cmpSize;
  // The pixels of a port's map (null for a device's) and the bytes of a row.
  char* baseAddr = nullptr;
  int32_t rowBytes = 0;
};
typedef PixMap* PixMapPtr;
typedef PixMapPtr* PixMapHandle;

// A pixel map's first pixel and row length; null and 0 without a map.
char* GetPixBaseAddr(PixMapHandle map);
long GetPixRowBytes(PixMapHandle map);

struct GDevice {
  PixMapHandle gdPMap;
  int16_t gdFlags;
  GDevice** next;
};
typedef GDevice* GDPtr;
typedef GDPtr* GDHandle;

constexpr int16_t screenDevice = 13;
constexpr int16_t screenActive = 15;

void Index2Color(long index, RGBColor* color);
GDHandle GetDeviceList();
GDHandle GetNextDevice(GDHandle device);
bool TestDeviceAttribute(GDHandle device, int16_t attribute);

// The system highlight colour (the stand-in's: a light blue, 0xB5D5FF).
void LMGetHiliteRGB(RGBColor* color);
