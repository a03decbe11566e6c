// Windows default colours of the scheme: the system colours of the user's settings.
#include "UScheme.h"
#include <windows.h>

namespace {
// The system colour of each index; negative: a built-in colour (its number negated - 1).
constexpr int kSystemColors[UScheme::kColorCount] = {COLOR_BTNFACE,
                                                     COLOR_BTNHIGHLIGHT,
                                                     COLOR_3DLIGHT,
                                                     COLOR_BTNSHADOW,
                                                     COLOR_BTNHIGHLIGHT,
                                                     COLOR_3DDKSHADOW,
                                                     COLOR_WINDOWFRAME,
                                                     COLOR_BTNHIGHLIGHT,
                                                     COLOR_BTNSHADOW,
                                                     COLOR_WINDOWFRAME,
                                                     COLOR_BTNHIGHLIGHT,
                                                     COLOR_BTNSHADOW,
                                                     COLOR_WINDOW,
                                                     COLOR_WINDOWTEXT,
                                                     COLOR_GRAYTEXT,
                                                     COLOR_BTNSHADOW,
                                                     COLOR_BTNHIGHLIGHT,
                                                     COLOR_BTNFACE,
                                                     COLOR_BTNFACE,
                                                     COLOR_BTNFACE,
                                                     COLOR_WINDOWTEXT,
                                                     COLOR_GRAYTEXT,
                                                     COLOR_WINDOW,
                                                     COLOR_WINDOW,
                                                     COLOR_HIGHLIGHT,
                                                     COLOR_HIGHLIGHT,
                                                     COLOR_WINDOWTEXT,
                                                     COLOR_HIGHLIGHTTEXT,
                                                     COLOR_WINDOW,
                                                     COLOR_WINDOWTEXT,
                                                     COLOR_HIGHLIGHT,
                                                     COLOR_HIGHLIGHTTEXT,
                                                     COLOR_INFOBK,
                                                     COLOR_INFOTEXT,
                                                     COLOR_MENU,
                                                     -18 - 1,
                                                     -9 - 1,
                                                     COLOR_BTNFACE,
                                                     -0 - 1};
} // namespace

// Fills each of the kColorCount slots from the table above, so a row's position is the scheme's
// colour index and the two orders must stay in step. The system colours are read at the moment of
// the call; a later change of the user's settings is not seen until this runs again.
bool UScheme::initDefaultColors() {
  for (int32 i = 0; i < kColorCount; ++i) {
    const int system = kSystemColors[i];
    // Zero is a valid system colour index, so the sign alone separates the two kinds. The extra -
    // 1 in the table makes even built-in colour 0 negative: the last entry is -0 - 1 = -1, and
    // -(-1) - 1 gives 0 back, just as -18 - 1 = -19 gives 18.
    if (system < 0) {
      setColor(i, UColor::standard(-system - 1));
      continue;
    }
    // A COLORREF keeps red in its lowest byte, while the value built below keeps it in bits 16 to
    // 23, so the bytes are taken apart and reassembled. For example 0x00112233 has red 0x33, green
    // 0x22 and blue 0x11, and becomes 0x332211.
    const COLORREF c = GetSysColor(system);
    setColor(i,
             UColor(static_cast<int32>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c))));
  }
  return true;
}

// Asked of the system at each call and not kept, so a changed setting is picked up.
int32 UScheme::systemScrollBarWidth() { return GetSystemMetrics(SM_CXHSCROLL); }
