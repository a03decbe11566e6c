// Stand-in for the basic Mac types and the result codes that several stand-in headers
// share, so that a file may include any of them together.
#pragma once
#include <cstdint>

extern "C" {
typedef int16_t OSErr;
typedef int32_t OSStatus;
typedef uint32_t OSType;
typedef uint32_t UInt32;

enum { noErr = 0, paramErr = -50, memFullErr = -108 };

// QuickDraw's point and rectangle.
struct Point {
  short v;
  short h;
};
struct Rect {
  short top;
  short left;
  short bottom;
  short right;
};
}
