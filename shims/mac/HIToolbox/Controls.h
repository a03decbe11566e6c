// Stand-in for the Carbon Control Manager and HIView calls of the framework's native
// controls, and the HITheme push-button drawing. A control is a record of the stand-in
// placed in a window's content (local coordinates); it keeps its frame, title, active
// state and reference, and asks its window to redraw its frame when told it needs display.
// The theme calls draw plainly with Quartz in the geometry the callers give: a push button
// is a filled, framed rectangle whose fill and frame follow its state and adornments.
// Main thread only.
#pragma once
#include "HIToolbox/HIToolbox.h"
#include "QuickDraw/QuickDraw.h"

// CoreFoundation's clock: seconds (here since the epoch of the system clock).
typedef double CFAbsoluteTime;
CFAbsoluteTime CFAbsoluteTimeGetCurrent();

typedef struct OpaqueControlRef* ControlRef;
typedef ControlRef HIViewRef;
typedef CGRect HIRect;
typedef int16_t ControlPartCode;
typedef int32_t SInt32;
typedef int16_t SInt16;

constexpr ControlPartCode kControlFocusNextPart = -1;
constexpr ControlPartCode kControlFocusNoPart = 0;
constexpr OSStatus errInvalidControl = -30584;

// A plain control with no look of its own (the framework draws over it).
OSStatus CreateUserPaneControl(WindowRef window, const Rect* bounds, UInt32 features,
                               ControlRef* outControl);
void DisposeControl(ControlRef control);
WindowRef GetControlOwner(ControlRef control);
void SetControlReference(ControlRef control, SRefCon data);
SRefCon GetControlReference(ControlRef control);
// The frame in the window's content coordinates.
OSStatus HIViewGetFrame(HIViewRef view, HIRect* outRect);
OSStatus HIViewSetFrame(HIViewRef view, const HIRect* rect);
// With true the control's frame is invalidated in its window.
OSStatus HIViewSetNeedsDisplay(HIViewRef view, bool needsDisplay);
OSStatus ActivateControl(ControlRef control);
OSStatus DeactivateControl(ControlRef control);
bool IsControlActive(ControlRef control);
OSStatus SetControlTitleWithCFString(ControlRef control, CFStringRef title);
OSStatus CopyControlTitleAsCFString(ControlRef control, CFStringRef* outTitle);
// The window's keyboard focus among its controls (null: none).
OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, ControlPartCode part);
OSStatus ClearKeyboardFocus(WindowRef window);
OSStatus GetKeyboardFocus(WindowRef window, ControlRef* outControl);
// How many times a control was asked to redisplay (for tests of redundant requests).
int32_t QxmControlDisplayRequests(ControlRef control);

// Theme metrics and colours.
typedef uint32_t ThemeMetric;
constexpr ThemeMetric kThemeMetricPushButtonHeight = 19;
constexpr ThemeMetric kThemeMetricSmallPushButtonHeight = 35;
constexpr ThemeMetric kThemeMetricMiniPushButtonHeight = 98;
// Normal 20, small 17, mini 15 pixels.
OSStatus GetThemeMetric(ThemeMetric metric, SInt32* outMetric);

typedef int16_t ThemeTextColor;
constexpr ThemeTextColor kThemeTextColorPushButtonActive = 12;
constexpr ThemeTextColor kThemeTextColorPushButtonInactive = 13;
// Active push-button text black, inactive grey (0x808080).
OSStatus GetThemeTextColor(ThemeTextColor color, SInt16 depth, bool colorDevice,
                           RGBColor* outColor);

typedef uint32_t ThemeDrawState;
typedef uint16_t ThemeButtonKind;
typedef uint16_t ThemeButtonValue;
typedef uint16_t ThemeButtonAdornment;
constexpr ThemeDrawState kThemeStateInactive = 0;
constexpr ThemeDrawState kThemeStateActive = 1;
constexpr ThemeDrawState kThemeStatePressed = 2;
constexpr ThemeButtonKind kThemePushButton = 0;
constexpr ThemeButtonKind kThemePushButtonSmall = 26;
constexpr ThemeButtonKind kThemePushButtonMini = 27;
constexpr ThemeButtonValue kThemeButtonOn = 1;
constexpr ThemeButtonAdornment kThemeAdornmentNone = 0;
constexpr ThemeButtonAdornment kThemeAdornmentDefault = 1;
constexpr ThemeButtonAdornment kThemeAdornmentFocus = 4;

struct ThemeButtonDrawInfo {
  ThemeDrawState state;
  ThemeButtonValue value;
  ThemeButtonAdornment adornment;
};
struct HIThemeAnimationTimeInfo {
  CFAbsoluteTime start;
  CFAbsoluteTime current;
};
struct HIThemeButtonDrawInfo {
  uint32_t version;
  ThemeDrawState state;
  ThemeButtonKind kind;
  ThemeButtonValue value;
  ThemeButtonAdornment adornment;
  HIThemeAnimationTimeInfo animation;
};
typedef uint32_t HIThemeOrientation;

// Draws a push button filling the rectangle (context coordinates): fill light grey
// (0xE0E0E0) when active, 0xA0A0A0 when pressed, 0xF0F0F0 when inactive; a one-pixel
// frame 0x404040; the default adornment a second frame 0x3060C0 inside it; the focus
// adornment a frame 0x3060C0 one pixel outside the rectangle.
OSStatus HIThemeDrawButton(const HIRect* bounds, const HIThemeButtonDrawInfo* info,
                           CGContextRef context, HIThemeOrientation orientation,
                           HIRect* outLabelRect);
// The area a push button drawn in the rectangle covers: the rectangle grown by one pixel
// (the focus frame).
OSStatus GetThemeButtonBackgroundBounds(const Rect* bounds, ThemeButtonKind kind,
                                        const ThemeButtonDrawInfo* info, Rect* outBounds);
// The last push button drawn (for tests): its rectangle and draw info; false when none.
bool QxmLastThemeButton(HIRect* bounds, HIThemeButtonDrawInfo* info);
