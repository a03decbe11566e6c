// Mac default colours of the scheme: built-in colours, and the system highlight colour for
// the selection.
#include "QuickDraw/QuickDraw.h"
#include "UScheme.h"

namespace {
constexpr int32 kHighlight = -1;
// The built-in colour of each index, or the highlight colour.
constexpr int32 kMacColors[UScheme::kColorCount] = {
    4, 1, 1, 8, 1, 10,         0, 1, 7, 0, 1,          7, 1,  0, 7, 10, 1, 4, 4, 4,
    0, 7, 3, 3, 9, kHighlight, 0, 0, 1, 0, kHighlight, 0, 25, 0, 4, 18, 9, 7, 0};
} // namespace

bool UScheme::initDefaultColors() {
  RGBColor hilite{0, 0, 0};
  LMGetHiliteRGB(&hilite);
  UColor highlight;
  highlight.setColorRef(hilite);
  for (int32 i = 0; i < kColorCount; ++i)
    setColor(i, kMacColors[i] == kHighlight ? highlight : UColor::standard(kMacColors[i]));
  return true;
}
