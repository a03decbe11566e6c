#include "RubberBandFigures.h"
#include "UView.h"
#include "WindowTestSupport.h"
#include <cmath>

namespace {
// White paper under the fill, then an edge colour (grey level) over it, per channel.
uint32 composed(const UColor& fill, double fillAlpha, double edgeGrey, double edgeAlpha) {
  uint32 out = 0;
  const uint16 channels[3] = {fill.blue, fill.green, fill.red};
  for (int i = 0; i < 3; ++i) {
    double c = 255.0;
    c = c * (1 - fillAlpha) + channels[i] / 65536.0 * 255.0 * fillAlpha;
    c = c * (1 - edgeAlpha) + edgeGrey * 255.0 * edgeAlpha;
    out |= static_cast<uint32>(std::lround(c)) << (8 * i);
  }
  return out;
}
} // namespace

// The band is filled with the fill colour at alpha 0.15, outlined in black at alpha 0.8 on
// its edges (a one-unit stroke on the pixel edge: half of each of the two pixels it
// straddles) and in white at alpha 0.8 1.5 units inside (one whole pixel); nothing beyond
// one pixel around it.
int32 rubberBandFigures(const UColor& fill, const BandProbe*& out) {
  static BandProbe probes[9];
  int32 n = 0;
  probes[n++] = {"inside: the translucent fill", 230, 170, composed(fill, 0.15, 0, 0), 2};
  probes[n++] = {"outside the left edge: half the black stroke", 199, 170,
                 composed(fill, 0, 0, 0.4), 2};
  probes[n++] = {"on the left edge: half the black stroke over the fill", 200, 170,
                 composed(fill, 0.15, 0, 0.4), 2};
  probes[n++] = {"the white outline 1.5 inside", 201, 170, composed(fill, 0.15, 1, 0.8), 2};
  probes[n++] = {"inside the white outline: the fill", 202, 170, composed(fill, 0.15, 0, 0), 2};
  probes[n++] = {"above the top edge", 230, 149, composed(fill, 0, 0, 0.4), 2};
  probes[n++] = {"right of the right edge", 260, 170, composed(fill, 0, 0, 0.4), 2};
  probes[n++] = {"beyond the band", 198, 170, 0xFFFFFF, 0};
  probes[n++] = {"below the band", 230, 202, 0xFFFFFF, 0};
  out = probes;
  return n;
}

uint32 shownPixel(UView* view, int32 x, int32 y) {
  UPoint origin;
  view->frameToScreen(origin);
  return windowtest::screenPixel(origin.h + x, origin.v + y) & 0xFFFFFF;
}
