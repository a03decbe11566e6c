// Stand-in for the Appearance Manager's theme cursors and QuickDraw's InitCursor. The
// cursor is one for the whole program, as on the Mac: showing one gives every window of
// the stand-in the matching X font cursor (the arrow, the I-beam, the watch, ...).
// Main thread only.
#pragma once
#include "HIToolbox/HIToolbox.h"

typedef uint32_t ThemeCursor;
constexpr ThemeCursor kThemeArrowCursor = 0;
constexpr ThemeCursor kThemeCopyArrowCursor = 1;
constexpr ThemeCursor kThemeAliasArrowCursor = 2;
constexpr ThemeCursor kThemeContextualMenuArrowCursor = 3;
constexpr ThemeCursor kThemeIBeamCursor = 4;
constexpr ThemeCursor kThemeCrossCursor = 5;
constexpr ThemeCursor kThemePlusCursor = 6;
constexpr ThemeCursor kThemeWatchCursor = 7;
constexpr ThemeCursor kThemeClosedHandCursor = 8;
constexpr ThemeCursor kThemeOpenHandCursor = 9;
constexpr ThemeCursor kThemePointingHandCursor = 10;
constexpr ThemeCursor kThemeResizeLeftRightCursor = 17;
constexpr ThemeCursor kThemeNotAllowedCursor = 18;
constexpr ThemeCursor kThemeResizeUpDownCursor = 21;
constexpr OSStatus themeBadCursorIndexErr = -30566;

// Shows the theme cursor; themeBadCursorIndexErr (and nothing changes) for a number the
// theme does not have (above 21).
OSStatus SetThemeCursor(ThemeCursor cursor);
// Shows the arrow.
void InitCursor();
// The stand-in's own: the theme cursor shown last (the arrow before any was shown).
ThemeCursor QxmCurrentThemeCursor();

// The stand-in's own form of QuickDraw's SetCursor (the record type's name is X's own
// cursor type here): shows a 16 x 16 cursor record of 68 bytes (16 data rows, 16 mask
// rows, hot spot vertical then horizontal, big-endian, leftmost pixel in the high bit).
// While it shows, QxmCurrentThemeCursor answers kQxmRecordCursor.
constexpr long kQxmCursorRecordSize = 68;
constexpr ThemeCursor kQxmRecordCursor = 0xFFFF;
void QxmSetCursorRecord(const uint8_t* record);
// The stand-in's own: the record shown last (null before any).
const uint8_t* QxmCurrentCursorRecord();
// QuickDraw's cursor level: each HideCursor hides the cursor once more, each ShowCursor
// undoes one hide (extra ones do nothing). Cursors shown while hidden take effect when the
// cursor shows again.
void HideCursor();
void ShowCursor();
// The stand-in's own: whether the cursor is hidden.
bool QxmCursorHidden();
