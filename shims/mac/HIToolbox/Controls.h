// Controls of the HIToolbox stand-in: the scroll bar and the single-line Unicode edit text
// field, as views inside a window's root view. They draw themselves plainly with cairo into
// the window's port (after the window's own drawing, at every EndUpdate, and at once when
// their state changes). A press on a control goes to the control first: the track event
// ('cntl', 51) on its target, whose standard handling is TrackControl (arrows and page parts
// repeat while held, the thumb follows the pointer; the action procedure runs at each step).
// Keys of the window go, after its handlers, to the edit field that has the keyboard focus:
// characters, Backspace, forward Delete, Left/Right, Home/End, and with Command A (select
// all), C, X, V through the stand-in's text scrap. Main thread only.
#pragma once
#include "HIToolbox.h"

typedef struct OpaqueControlRef* ControlRef;
typedef ControlRef HIViewRef;
typedef int16_t ControlPartCode;
typedef int32_t SInt32;
typedef int16_t SInt16;
typedef long Size;
typedef void (*ControlActionProcPtr)(ControlRef control, ControlPartCode part);
typedef ControlActionProcPtr ControlActionUPP;
typedef uint64_t HIViewFeatures;

constexpr ControlPartCode kControlNoPart = 0;
constexpr ControlPartCode kControlFocusNoPart = 0;
constexpr ControlPartCode kControlEditTextPart = 5;
constexpr ControlPartCode kControlUpButtonPart = 20;
constexpr ControlPartCode kControlDownButtonPart = 21;
constexpr ControlPartCode kControlPageUpPart = 22;
constexpr ControlPartCode kControlPageDownPart = 23;
constexpr ControlPartCode kControlIndicatorPart = 129;

constexpr UInt32 kEventClassControl = qxmFourCC("cntl");
constexpr UInt32 kEventControlDraw = 4;
constexpr UInt32 kEventControlClick = 13;
constexpr UInt32 kEventControlTrackingAreaEntered = 23;
constexpr UInt32 kEventControlTrackingAreaExited = 24;
constexpr UInt32 kEventControlTrack = 51;
constexpr EventParamName kEventParamCGContextRef = qxmFourCC("cntx");
constexpr EventParamType typeCGContextRef = qxmFourCC("cntx");
constexpr EventParamType typeControlRef = qxmFourCC("ctrl");

constexpr OSType kControlEditTextCFStringTag = qxmFourCC("cfst");
constexpr OSType kControlEditTextSelectionTag = qxmFourCC("sele");
constexpr OSType kControlEditTextSingleLineTag = qxmFourCC("sglc");
constexpr OSType kControlFontStyleTag = qxmFourCC("font");
constexpr HIViewFeatures kHIViewFeatureIsOpaque = 0x02000000;
constexpr OSStatus errControlPropertyNotFound = -30583;
constexpr OSStatus errDataNotSupported = -4206;

struct ControlEditTextSelectionRec {
  SInt16 selStart;
  SInt16 selEnd;
};
// 24 bytes as the edit field reads them: flags, font, size, style, mode, justification.
struct ControlFontStyleRec {
  SInt16 flags;
  SInt16 font;
  SInt16 size;
  SInt16 style;
  SInt16 mode;
  SInt16 just;
  uint16_t foreColor[3];
  uint16_t backColor[3];
};
constexpr SInt16 kControlUseFontMask = 0x1;
constexpr SInt16 kControlUseSizeMask = 0x4;
constexpr SInt16 kControlUseJustMask = 0x40;

ControlActionUPP NewControlActionUPP(ControlActionProcPtr proc);
void DisposeControlActionUPP(ControlActionUPP upp);

// Rectangles in the window's local coordinates. The window may be null: the control is
// placed by HIViewAddSubview into a window's root view.
OSStatus CreateScrollBarControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum,
                                SInt32 maximum, SInt32 viewSize, Boolean liveTracking,
                                ControlActionUPP action, ControlRef* out);
OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* bounds, CFStringRef text,
                                      Boolean isPassword, const ControlFontStyleRec* style,
                                      ControlRef* out);
// The window's content view (the root of its controls).
HIViewRef HIViewGetRoot(WindowRef window);
OSStatus HIViewAddSubview(HIViewRef parent, HIViewRef child);
// Takes the view out of its window and disposes of it.
OSStatus HIViewRemoveFromSuperview(HIViewRef view);
OSStatus HIViewSetNeedsDisplay(HIViewRef view, Boolean needsDisplay);
OSStatus HIViewSetVisible(HIViewRef view, Boolean visible);
Boolean HIViewIsVisible(HIViewRef view);
OSStatus HIViewGetFeatures(HIViewRef view, HIViewFeatures* out);
OSStatus HIViewChangeFeatures(HIViewRef view, HIViewFeatures setThese, HIViewFeatures clearThese);
// Local rectangle of the control in its window.
Rect* GetControlBounds(ControlRef control, Rect* out);
void SetControlBounds(ControlRef control, const Rect* bounds);
WindowRef GetControlOwner(ControlRef control);

SInt32 GetControl32BitMinimum(ControlRef control);
void SetControl32BitMinimum(ControlRef control, SInt32 value);
SInt32 GetControl32BitMaximum(ControlRef control);
void SetControl32BitMaximum(ControlRef control, SInt32 value);
SInt32 GetControl32BitValue(ControlRef control);
// Kept inside minimum ... maximum.
void SetControl32BitValue(ControlRef control, SInt32 value);
SInt32 GetControlViewSize(ControlRef control);
void SetControlViewSize(ControlRef control, SInt32 size);

OSStatus SetControlProperty(ControlRef control, OSType creator, OSType tag, UInt32 size,
                            const void* data);
OSStatus GetControlProperty(ControlRef control, OSType creator, OSType tag, UInt32 bufferSize,
                            UInt32* actualSize, void* out);
EventTargetRef GetControlEventTarget(ControlRef control);

// The part of the window's control under the local point (0 and no control when none).
ControlPartCode FindControl(Point local, WindowRef window, ControlRef* out);
void HiliteControl(ControlRef control, ControlPartCode part);
// Follows the pressed button until it is released; the part released in (0: none).
ControlPartCode TrackControl(ControlRef control, Point local, ControlActionUPP action);

// Edit text data: 'cfst' gives a retained CFStringRef (the caller releases it) and takes
// one (copied); 'sele' a ControlEditTextSelectionRec in bytes of the UTF-8 text; 'sglc' one
// byte; 'font' a ControlFontStyleRec.
OSStatus SetControlData(ControlRef control, ControlPartCode part, OSType tag, Size size,
                        const void* data);
OSStatus GetControlData(ControlRef control, ControlPartCode part, OSType tag, Size bufferSize,
                        void* out, Size* actualSize);
OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, ControlPartCode part);
OSStatus GetKeyboardFocus(WindowRef window, ControlRef* out);
OSStatus SetUserFocusWindow(WindowRef window);

// The stand-in's own: the text scrap the edit fields cut, copy and paste through (UTF-8).
void QxmSetTextScrap(const char* text);
const char* QxmGetTextScrap();
// The stand-in's own: the edit fields and scroll bars of a window, in adding order.
int32_t QxmCountControls(WindowRef window);
