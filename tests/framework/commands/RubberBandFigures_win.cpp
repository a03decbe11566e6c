/*
 * Lists the pixels that must show once a rubber band is drawn by inverting white paper, whatever
 * the fill colour, and reads a shown pixel back from the client area of the view's window.
 */
#include "RubberBandFigures.h"
#include "UWindow.h"
#include "WindowTestSupport.h"

// The frame inverted white to black; the inside untouched.
int32 rubberBandFigures(const UColor&, const BandProbe*& out) {
  static const BandProbe probes[] = {{"left edge inverted", 200, 170, 0x000000, 0},
                                     {"top edge inverted", 230, 150, 0x000000, 0},
                                     {"the inside stays", 230, 170, 0xFFFFFF, 0}};
  out = probes;
  return static_cast<int32>(sizeof probes / sizeof probes[0]);
}

uint32 shownPixel(UView* view, int32 x, int32 y) {
  UPoint p(x, y);
  view->localToWindow(p);
  return windowtest::clientPixel(view->getWindow(), p.h, p.v) & 0xFFFFFF;
}
