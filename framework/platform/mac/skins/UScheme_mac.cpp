// Mac default colours of the scheme and the grey scheme: built-in colours, and the system
// highlight colour for the selection.
#include "QuickDraw/QuickDraw.h"
#include "UGrayScheme.h"
#include "UScheme.h"

namespace {
constexpr int32 kHighlight = -1;
// The built-in colour of each index, or the highlight colour.
constexpr int32 kMacColors[UScheme::kColorCount] = {
    4, 1, 1, 8, 1, 10,         0, 1, 7, 0, 1,          7, 1,  0, 7, 10, 1, 4, 4, 4,
    0, 7, 3, 3, 9, kHighlight, 0, 0, 1, 0, kHighlight, 0, 25, 0, 4, 18, 9, 7, 0};
constexpr int32 kListSelect = 30;

// The table's colours into the scheme; the list selection is built-in colour 5 in the grey
// scheme instead of the highlight colour.
void loadMacColors(UScheme& scheme, bool grey) {
  RGBColor hilite{0, 0, 0};
  LMGetHiliteRGB(&hilite);
  UColor highlight;
  highlight.setColorRef(hilite);
  for (int32 i = 0; i < UScheme::kColorCount; ++i) {
    if (grey && i == kListSelect)
      scheme.setColor(i, UColor::standard(5));
    else
      scheme.setColor(i, kMacColors[i] == kHighlight ? highlight : UColor::standard(kMacColors[i]));
  }
}
} // namespace

bool UScheme::initDefaultColors() {
  loadMacColors(*this, false);
  return true;
}

bool UGrayScheme::initDefaultColors() {
  loadMacColors(*this, true);
  return true;
}

// The Mac's standard scroll bar is 15 pixels wide.
int32 UScheme::systemScrollBarWidth() { return 15; }
