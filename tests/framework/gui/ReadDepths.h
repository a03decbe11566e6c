// How a picture file read by the device-independent bitmap's readers (path, stream, program
// resource) is held on each platform for each requested depth, for the 13 x 7 pictures of
// bmp_files.py and their pattern:
//   indexed: pixel (x, y) has palette entry (3x + 5y) mod n, entry i the colour
//            red 37i + 11, green 91i + 50, blue 53i + 200 (each mod 256);
//   direct:  red 19x, green 37y, blue 7xy + 3 (each mod 256);
//   alpha:   the direct colours with alpha 0 where (x + y) mod 5 is 0, else 29xy + 17 mod 256
//            (at least 1), colours premultiplied by it.
// Windows keeps the file's depth, except that a request of 24 or 32 widens 4-, 8- and 24-bit
// files to it; 1- and 32-bit files keep theirs. The Mac holds every picture as 32-bit pixels
// without palette: opaque (no transparent colour) for any request but 32, unless the file
// holds alpha of its own.
#pragma once
#include "CmTypes.h"
#include <cstring>

namespace readdepths {
struct Picture {
  const char* file;
  int32 colours; // palette entries of the pattern; 0 for direct colours
  bool alpha;    // the file holds the alpha pattern
};

constexpr Picture kPictures[] = {
    {"im_bmp3_1.bmp", 2, false}, {"im_bmp3_4.bmp", 16, false}, {"pil_8.bmp", 256, false},
    {"pil_24.bmp", 0, false},    {"pil_32.bmp", 0, true},
};
constexpr int32 kPictureCount = sizeof kPictures / sizeof kPictures[0];

constexpr int32 kRequests[] = {0, 1, 4, 8, 16, 24, 32};
constexpr int32 kRequestCount = sizeof kRequests / sizeof kRequests[0];

// What a bitmap read from a picture answers.
struct Held {
  int32 depth;
  int32 rowBytes;   // a row of 13 pixels
  int32 colorCount; // entries of its colour table
  bool transparent; // hasTransparentColor before a key colour is set
};

constexpr Held kW1 = {1, 4, 2, false}, kW4 = {4, 8, 16, false}, kW8 = {8, 16, 256, false},
               kW24 = {24, 40, 0, false}, kW32 = {32, 52, 0, true};
// Mac rows are padded to 64 bytes: 13 pixels of 4 bytes take one 64-byte row.
constexpr Held kMacOpaque = {32, 64, 0, false}, kMacAlpha = {32, 64, 0, true};

// Per picture (in the order of kPictures), per request (in the order of kRequests).
constexpr Held kWindows[kPictureCount][kRequestCount] = {
    {kW1, kW1, kW1, kW1, kW1, kW1, kW1},        {kW4, kW4, kW4, kW4, kW4, kW24, kW32},
    {kW8, kW8, kW8, kW8, kW8, kW24, kW32},      {kW24, kW24, kW24, kW24, kW24, kW24, kW32},
    {kW32, kW32, kW32, kW32, kW32, kW32, kW32},
};
constexpr Held kMac[kPictureCount][kRequestCount] = {
    {kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacAlpha},
    {kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacAlpha},
    {kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacAlpha},
    {kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacOpaque, kMacAlpha},
    {kMacAlpha, kMacAlpha, kMacAlpha, kMacAlpha, kMacAlpha, kMacAlpha, kMacAlpha},
};

// This platform's (ReadDepths_win.cpp, ReadDepths_mac.cpp): its name, whether it is
// Windows, the multiple of bytes rows in memory are padded to (4 on Windows, 64 on the Mac)
// and its table above.
extern const char* const kPlatform;
extern const bool kOnWindows;
extern const int32 kRowAlignment;
extern const Held (&kHere)[kPictureCount][kRequestCount];

// The row length in memory of pixels that need the bytes given.
inline int32 paddedRow(int32 bytes) {
  return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

// What this platform holds for a picture of the table read with a request of the table.
inline const Held& heldHere(const char* file, int32 requested) {
  int32 p = 0, r = 0;
  while (p + 1 < kPictureCount && std::strcmp(kPictures[p].file, file) != 0) ++p;
  while (r + 1 < kRequestCount && kRequests[r] != requested) ++r;
  return kHere[p][r];
}

// The pattern's colour of pixel (x, y) as 0xRRGGBB, and its alpha.
inline uint32 patternColour(const Picture& picture, int32 x, int32 y) {
  uint32 r, g, b;
  if (picture.colours > 0) {
    const uint32 i = static_cast<uint32>((3 * x + 5 * y) % picture.colours);
    r = i * 37 + 11, g = i * 91 + 50, b = i * 53 + 200;
  } else {
    r = static_cast<uint32>(19 * x), g = static_cast<uint32>(37 * y),
    b = static_cast<uint32>(7 * x * y + 3);
  }
  return (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

inline int32 patternAlpha(const Picture& picture, int32 x, int32 y) {
  if (!picture.alpha) return 255;
  if ((x + y) % 5 == 0) return 0;
  const int32 a = (29 * x * y + 17) & 255;
  return a < 1 ? 1 : a;
}

// The disabled look of a picture held at a depth, without key: grey (r + g + b) / 11 of the
// stored colour, a third of it below 32 bits; alpha 80 below 32 bits, the pixel's alpha / 4
// at 32; premultiplied below 32 bits only.
struct DisabledLook {
  bool greyThird;
  bool alphaQuarter;
  bool premultiplied;
};
inline DisabledLook disabledLookAt(int32 depth) {
  return depth == 32 ? DisabledLook{false, true, false} : DisabledLook{true, false, true};
}
} // namespace readdepths
