// The theme cursors (Appearance.h) as X font cursors on the stand-in's windows.
#include "HIToolbox/Appearance.h"
#include "HIToolbox/HIInternal.h"
#include <X11/cursorfont.h>
#include <map>

namespace {
ThemeCursor gCurrent = kThemeArrowCursor;

// The X font cursor of a theme cursor.
unsigned int fontShape(ThemeCursor cursor) {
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

void show(ThemeCursor cursor) {
  gCurrent = cursor;
  Display* d = hitoolbox::display();
  if (!d) return;
  static std::map<unsigned int, Cursor> made;
  const unsigned int shape = fontShape(cursor);
  Cursor& c = made[shape];
  if (!c) c = XCreateFontCursor(d, shape);
  for (WindowRef w : hitoolbox::windows())
    if (w->xid) XDefineCursor(d, w->xid, c);
  XFlush(d);
}
} // namespace

OSStatus SetThemeCursor(ThemeCursor cursor) {
  if (cursor > kThemeResizeUpDownCursor) return themeBadCursorIndexErr;
  show(cursor);
  return noErr;
}

void InitCursor() { show(kThemeArrowCursor); }

ThemeCursor QxmCurrentThemeCursor() { return gCurrent; }
