// The pixels a rectangle band (200, 150, 260, 200) of the graphic editor's viewer shows on
// white paper, by platform, and how they are read (the band's fill colour where the platform uses one).
#pragma once
#include "UColor.h"

class UView;

struct BandProbe {
  const char* what;
  int32 x, y;
  uint32 colour;
  int32 tolerance;
};

// The probes of this platform; answers their count.
int32 rubberBandFigures(const UColor& fill, const BandProbe*& out);

// The pixel shown at a point of the view: the window's own pixels on Windows, where the band
// is drawn into the window; the screen's on the Mac, where it lies on a window in front.
uint32 shownPixel(UView* view, int32 x, int32 y);
