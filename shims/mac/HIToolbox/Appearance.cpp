// The theme cursors (Appearance.h) as X font cursors on the stand-in's windows.
#include "HIToolbox/Appearance.h"
#include "HIToolbox/HIInternal.h"
#include <X11/cursorfont.h>
#include <map>

namespace {
// The cursor asked for last, kept apart from the X cursor in gShown: it is set even without a
// display, so QxmCurrentThemeCursor answers the same with or without X.
ThemeCursor gCurrent = kThemeArrowCursor;

// The X font cursor of a theme cursor.
unsigned int fontShape(ThemeCursor cursor) {
  // Numbers without a case show the arrow: the arrow variants 1 to 3, and the gaps such as 11 to
  // 16 that SetThemeCursor lets through.
  switch (cursor) {
    case kThemeIBeamCursor: return XC_xterm;
    case kThemeCrossCursor: return XC_crosshair;
    case kThemePlusCursor: return XC_plus;
    case kThemeWatchCursor: return XC_watch;
    case kThemeClosedHandCursor:
    case kThemeOpenHandCursor: return XC_fleur;
    case kThemePointingHandCursor: return XC_hand2;
    case kThemeResizeLeftRightCursor: return XC_sb_h_double_arrow;
    case kThemeNotAllowedCursor: return XC_X_cursor;
    case kThemeResizeUpDownCursor: return XC_sb_v_double_arrow;
    default: return XC_left_ptr;
  }
}

// The caller's pointer, not a copy, so the record must outlive its use here. A theme cursor shown
// later does not reset it.
const uint8_t* gRecord = nullptr;

// Hides not yet undone; 0 means visible.
int gHidden = 0;
Cursor gShown = 0;

// An empty cursor for the hidden state.
Cursor blank(Display* d) {
  // Made once and kept, since every hide uses it. With an all-zero mask X draws no pixel.
  static Cursor made = 0;
  if (made) return made;
  char none[32] = {};
  Pixmap empty = XCreateBitmapFromData(d, DefaultRootWindow(d), none, 16, 16);
  XColor black{};
  made = XCreatePixmapCursor(d, empty, empty, &black, &black, 0, 0);
  XFreePixmap(d, empty);
  return made;
}

void define(Display* d, Cursor c) {
  // Stored before the blank cursor replaces c, so gShown holds what ShowCursor must bring back.
  gShown = c;
  if (gHidden > 0) c = blank(d);
  for (WindowRef w : hitoolbox::windows())
    if (w->xid) XDefineCursor(d, w->xid, c);
  XFlush(d);
}

void show(ThemeCursor cursor) {
  gCurrent = cursor;
  Display* d = hitoolbox::display();
  if (!d) return;
  static std::map<unsigned int, Cursor> made;
  const unsigned int shape = fontShape(cursor);
  // A new map entry is 0, so each shape is created once; shapes shared by several theme cursors
  // share one X cursor.
  Cursor& c = made[shape];
  if (!c) c = XCreateFontCursor(d, shape);
  define(d, c);
}

// X bitmaps keep the leftmost pixel in the low bit.
uint8_t reversed(uint8_t b) {
  // Bit i moves to bit 7 - i: 0xC0 (two leftmost pixels) becomes 0x03.
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (b & (1u << i)) r = static_cast<uint8_t>(r | (0x80u >> i));
  return r;
}
} // namespace

OSStatus SetThemeCursor(ThemeCursor cursor) {
  if (cursor > kThemeResizeUpDownCursor) return themeBadCursorIndexErr;
  show(cursor);
  return noErr;
}

void InitCursor() { show(kThemeArrowCursor); }

ThemeCursor QxmCurrentThemeCursor() { return gCurrent; }

void QxmSetCursorRecord(const uint8_t* record) {
  if (!record) return;
  gCurrent = kQxmRecordCursor;
  gRecord = record;
  Display* d = hitoolbox::display();
  if (!d) return;
  char data[32];
  char mask[32];
  for (int i = 0; i < 32; ++i) {
    data[i] = static_cast<char>(reversed(record[i]));
    mask[i] = static_cast<char>(reversed(record[32 + i]));
  }
  // Read unsigned, so a negative coordinate such as 0xFFFF becomes 65535 and is clamped to 15
  // below.
  const int hotY = record[64] << 8 | record[65];
  const int hotX = record[66] << 8 | record[67];
  ::Window root = DefaultRootWindow(d);
  Pixmap source = XCreateBitmapFromData(d, root, data, 16, 16);
  Pixmap shape = XCreateBitmapFromData(d, root, mask, 16, 16);
  XColor black{};
  XColor white{};
  white.red = white.green = white.blue = 0xFFFF;
  // A hot spot outside the 16 x 16 picture is kept inside it for X.
  static Cursor last = 0;
  // Where the mask is set, data bits 1 draw black and 0 white; elsewhere the cursor is
  // transparent.
  Cursor c = XCreatePixmapCursor(d, source, shape, &black, &white,
                                 static_cast<unsigned>(hotX < 16 ? hotX : 15),
                                 static_cast<unsigned>(hotY < 16 ? hotY : 15));
  XFreePixmap(d, source);
  XFreePixmap(d, shape);
  define(d, c);
  // Freed only after define has put the new cursor in gShown and on the windows, so ShowCursor
  // cannot use a freed one.
  if (last && last != c) XFreeCursor(d, last);
  last = c;
}

const uint8_t* QxmCurrentCursorRecord() { return gRecord; }

void HideCursor() {
  ++gHidden;
  Display* d = hitoolbox::display();
  // Only the step from 0 to 1 changes the windows. The count is raised first because define picks
  // the blank cursor by it.
  if (d && gHidden == 1) define(d, gShown);
}

void ShowCursor() {
  if (gHidden == 0) return;
  --gHidden;
  Display* d = hitoolbox::display();
  if (!d || gHidden > 0) return;
  // Still 0 when the cursor was hidden before any was defined; the arrow is shown then.
  if (gShown)
    define(d, gShown);
  else
    show(kThemeArrowCursor);
}

bool QxmCursorHidden() { return gHidden > 0; }

CGError CGDisplayHideCursor(CGDirectDisplayID display) {
  if (display != CGMainDisplayID()) return kCGErrorIllegalArgument;
  HideCursor();
  return kCGErrorSuccess;
}

CGError CGDisplayShowCursor(CGDirectDisplayID display) {
  if (display != CGMainDisplayID()) return kCGErrorIllegalArgument;
  ShowCursor();
  return kCGErrorSuccess;
}
