// What the scheme element tests share: a colour of its own for each scheme index, the
// picture an element should leave painted from its geometry with the line rule of the
// build's device, and the case of an element drawn and compared with its picture.
#pragma once
#include "DrawTestSupport.h"
#include "UBitmap.h"
#include "UFont.h"
#include "UMenu.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UView.h"
#include "UWindow.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <vector>

namespace schemetest {
inline constexpr uint32 kWhite = 0xFFFFFF;

// A colour of its own for each scheme index.
inline uint32 indexColor(int32 i) {
  return 0x400000u | (static_cast<uint32>(i) << 8) | (0x80u + i);
}

inline void distinctColors(UScheme& scheme) {
  for (int32 i = 0; i < UScheme::kColorCount; ++i)
    scheme.setColor(i, UColor(static_cast<int32>(indexColor(i))));
}

// The picture an element should leave.
class Picture {
public:
  Picture(int32 w, int32 h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, kWhite) {}
  void set(int32 x, int32 y, uint32 c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_ && px_[static_cast<size_t>(y) * w_ + x] != kAny)
      px_[static_cast<size_t>(y) * w_ + x] = c;
  }
  void fill(int32 l, int32 t, int32 r, int32 b, uint32 c) {
    for (int32 y = t; y < b; ++y)
      for (int32 x = l; x < r; ++x) set(x, y, c);
  }
  // One chain of horizontal, vertical or 45-degree segments in one colour.
  void chain(std::initializer_list<UPoint> points, uint32 c) {
    const UPoint* p = points.begin();
    for (size_t i = 1; i < points.size(); ++i) segment(p[i - 1], p[i], c);
    // The Windows device paints the end of a level or upright line, not of a slanted one;
    // the Mac device's slanted ends are not compared.
    if (points.size() > 1) {
      const UPoint& a = p[points.size() - 2];
      const UPoint& b = p[points.size() - 1];
      const bool slanted = a.h != b.h && a.v != b.v;
      if (kWindowsDevice && !slanted) set(b.h, b.v, c);
      if (!kWindowsDevice && slanted) set(b.h, b.v, kAny);
    }
  }
  void frame(int32 l, int32 t, int32 r, int32 b, uint32 c) {
    fill(l, t, r, t + 1, c);
    fill(l, b - 1, r, b, c);
    fill(l, t, l + 1, b, c);
    fill(r - 1, t, r, b, c);
  }
  uint32 at(int32 x, int32 y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

private:
  void segment(UPoint a, const UPoint& b, uint32 c) {
    const int32 dh = (b.h > a.h) - (b.h < a.h), dv = (b.v > a.v) - (b.v < a.v);
    if (!kWindowsDevice && dh && dv) {
      // The Mac device's slanted lines may cover either neighbour: not compared.
      for (; a.h != b.h + dh; a.h += dh, a.v += dv) set(a.h, a.v, kAny);
      return;
    }
    if (!kWindowsDevice) {
      // The Mac device covers the pixels between the two ends, whatever the direction:
      // from the smaller coordinate up to (not including) the larger one.
      const int32 h0 = std::min(a.h, b.h), v0 = std::min(a.v, b.v);
      const int32 n = std::max(std::abs(b.h - a.h), std::abs(b.v - a.v));
      for (int32 i = 0; i < n; ++i) set(h0 + (dh ? i : 0), v0 + (dv ? i : 0), c);
      return;
    }
    while (a.h != b.h || a.v != b.v) {
      set(a.h, a.v, c);
      a.h += dh;
      a.v += dv;
    }
  }

public:
  static constexpr uint32 kAny = 0xFFFFFFFF;

private:
  int32 w_, h_;
  std::vector<uint32> px_;
};

// Every pixel that differs, at most a few, for a readable failure.
inline std::string differences(const TestCanvas& canvas, const Picture& expected, int32 w,
                               int32 h) {
  std::ostringstream out;
  int32 count = 0;
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x)
      if (expected.at(x, y) != Picture::kAny && canvas.pixel(x, y) != expected.at(x, y)) {
        if (count++ < 8)
          out << "(" << x << "," << y << ") got " << std::hex << canvas.pixel(x, y) << " want "
              << expected.at(x, y) << std::dec << "; ";
      }
  if (count) out << count << " pixels differ";
  return out.str();
}

inline uint32 c(int32 index) { return indexColor(index); }

inline constexpr int32 kW = 40, kH = 30;
// The element's rectangle on the canvas: (L, T, R, B) = (4, 3, 34, 25).
inline const URect kRect(4, 3, 34, 25);
inline constexpr int32 L = 4, T = 3, R = 34, B = 25, R1 = R - 1, B1 = B - 1;

// Colour indexes by name.
inline constexpr int32 kButtonFace = 0, kButtonHilight = 1, kButtonTop = 2, kButtonBottom = 3,
                       kButtonTop2 = 4, kButtonBottom2 = 5, kFrame = 6, kFrameTop = 7,
                       kFrameBottom = 8, kDataFieldBack = 12, kDataFieldTop = 15,
                       kDataFieldBottom = 16, kWindowBack = 17, kDialogBack = 18;

struct ElementCase {
  const char* name;
  void (*draw)(UScheme& scheme, UDrawDevice& device);
  void (*expect)(Picture& p);
};

inline void drawCase(const ElementCase& k) {
  SCOPED_TRACE(k.name);
  UScheme scheme;
  distinctColors(scheme);
  TestCanvas canvas(kW, kH, (std::string("scheme-") + k.name).c_str());
  k.draw(scheme, canvas.device());
  canvas.finish();
  Picture expected(kW, kH);
  k.expect(expected);
  EXPECT_EQ(differences(canvas, expected, kW, kH), "");
}
} // namespace schemetest
