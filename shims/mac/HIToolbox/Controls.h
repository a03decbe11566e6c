// Stand-in for the Carbon Control Manager and HIView calls of the framework's native
// controls, and the HITheme push-button drawing. A control is a record of the stand-in
// placed in a window's content (local coordinates); it keeps its frame, title, active
// state and reference, and asks its window to redraw its frame when told it needs display.
// The theme calls draw plainly with Quartz in the geometry the callers give: a push button
// is a filled, framed rectangle whose fill and frame follow its state and adornments.
//
// The scroll bar and the single-line Unicode edit text field are views inside a window's
// root view that draw themselves plainly with cairo into the window's port (after the
// window's own drawing, at every EndUpdate, and at once when their state changes). A press
// on one (in the part its last drawing showed, when its draw handlers clipped it) goes to
// the control first: the track event ('cntl', 51) on its target, whose
// standard handling is TrackControl (arrows and page parts repeat while held, the thumb
// follows the pointer; the action procedure runs at each step). Keys of the window go,
// after its handlers, to the edit field that has the keyboard focus: characters,
// Backspace, forward Delete, Left/Right, Home/End, and with Command A (select all), C, X,
// V through the clipboard of the X display (the Scrap stand-in's 'utxt' flavour, so that
// other X programs see and give the text). Main thread only.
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
constexpr ThemeMetric kThemeMetricCheckBoxHeight = 2;
constexpr ThemeMetric kThemeMetricCheckBoxWidth = 50;
constexpr ThemeMetric kThemeMetricRadioButtonWidth = 52;
// Push buttons normal 20, small 17, mini 15 pixels high; check boxes 14 wide and 16 high;
// radio buttons 15 square.
OSStatus GetThemeMetric(ThemeMetric metric, SInt32* outMetric);

typedef int16_t ThemeTextColor;
constexpr ThemeTextColor kThemeTextColorPushButtonActive = 12;
constexpr ThemeTextColor kThemeTextColorPushButtonInactive = 13;
// Active push-button text black, inactive grey (0x808080).
OSStatus GetThemeTextColor(ThemeTextColor color, SInt16 depth, bool colorDevice,
                           RGBColor* outColor);
typedef int16_t ThemeBrush;
constexpr ThemeBrush kThemeBrushDialogBackgroundActive = 1;
constexpr ThemeBrush kThemeBrushWindowBackground = 49;
// The window background brush and the active dialog background 0xE8E8E8 (the stand-in
// draws no stripes); any other brush black and paramErr.
OSStatus GetThemeBrushAsColor(ThemeBrush brush, SInt16 depth, bool colorDevice, RGBColor* outColor);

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

// Draws a push button filling the rectangle (context coordinates): a face 0xFAFAFA when
// active, 0x9DB6DC when pressed, 0xF4F4F4 when inactive, within a one-pixel edge 0x7A7A7A
// (0xB4B4B4 inactive) whose corner pixels are left as they were; the default adornment a
// second frame 0x3060C0 inside it; the focus adornment a frame 0x3060C0 one pixel outside
// the rectangle. A rectangle lower than the kind's height (20 normal, 17 small, 15 mini)
// gets a button of that height centred on it, as the theme's push buttons have their own.
OSStatus HIThemeDrawButton(const HIRect* bounds, const HIThemeButtonDrawInfo* info,
                           CGContextRef context, HIThemeOrientation orientation,
                           HIRect* outLabelRect);
// The area a push button drawn in the rectangle covers: the rectangle grown by one pixel
// (the focus frame).
OSStatus GetThemeButtonBackgroundBounds(const Rect* bounds, ThemeButtonKind kind,
                                        const ThemeButtonDrawInfo* info, Rect* outBounds);
// The last push button drawn (for tests): its rectangle and draw info; false when none.
bool QxmLastThemeButton(HIRect* bounds, HIThemeButtonDrawInfo* info);

// Scroll bars and edit text fields.
typedef long Size;
typedef void (*ControlActionProcPtr)(ControlRef control, ControlPartCode part);
typedef ControlActionProcPtr ControlActionUPP;
typedef uint64_t HIViewFeatures;

constexpr ControlPartCode kControlNoPart = 0;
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
// A press on a pane of a window's content view that gets the focus on click gives it the
// window's keyboard focus before the window's handlers see the press (SetKeyboardFocus,
// GetKeyboardFocus); a press on another spot leaves the focus where it is.
constexpr HIViewFeatures kHIViewFeatureAllowsSubviews = 0x2;
constexpr HIViewFeatures kHIViewFeatureGetsFocusOnClick = 0x100;
constexpr HIViewFeatures kHIViewFeatureSupportsLiveFeedback = 0x400;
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
// Views by id. Only the content view of a compositing window is known: from its root view,
// kHIViewWindowContentID gives a view covering the window's content (made when first asked
// for). A user pane of that window (or of none) added to it with HIViewAddSubview becomes
// its subview: it keeps its frame in the window's content coordinates, draws nothing and
// takes no presses of its own (they go to the window's handlers, as clicks on the content).
struct HIViewID {
  OSType signature;
  SInt32 id;
};
extern const HIViewID kHIViewWindowContentID;
// From a resizable window's root view, kHIViewWindowGrowBoxID gives its grow box (the 15 x 15
// square at the content's bottom-right corner); a window that is not resizable has none.
extern const HIViewID kHIViewWindowGrowBoxID;
OSStatus HIViewFindByID(HIViewRef startView, HIViewID id, HIViewRef* out);
// A transparent grow box lets the window's content show through it.
OSStatus HIGrowBoxViewSetTransparent(HIViewRef growBox, Boolean transparent);
Boolean HIGrowBoxViewIsTransparent(HIViewRef growBox);
// The view a view was added to (a window's root view for its controls and its content
// view), or null.
HIViewRef HIViewGetSuperview(HIViewRef view);
// Coordinate spaces of HIRectConvert: a view's own (its top left is 0, 0; the content
// view's is the window's content).
typedef UInt32 HICoordinateSpace;
constexpr HICoordinateSpace kHICoordSpaceView = 4;
// Moves the rectangle from the source view's space into the destination view's; paramErr
// for another space, errInvalidControl for a view that does not exist or is in no window.
OSStatus HIRectConvert(HIRect* ioRect, HICoordinateSpace inSourceSpace, void* inSourceObject,
                       HICoordinateSpace inDestinationSpace, void* inDestinationObject);
OSStatus HIViewAddSubview(HIViewRef parent, HIViewRef child);
// The root control of a window that does not composite: made by CreateRootControl
// (errRootAlreadyExists when the window has one, made also by the window's first control);
// GetRootControl answers errNoRootControl before. EmbedControl puts a pane of the window (or
// of none) into the root control, or into a content view as HIViewAddSubview does: it keeps
// its frame in the window's content coordinates, draws nothing and takes no presses of its
// own (they go to the window's handlers). HIViewRemoveFromSuperview takes it out again.
constexpr OSStatus errRootAlreadyExists = -30589;
constexpr OSStatus errNoRootControl = -30590;
OSStatus CreateRootControl(WindowRef window, ControlRef* outControl);
OSStatus GetRootControl(WindowRef window, ControlRef* outControl);
OSStatus EmbedControl(ControlRef control, ControlRef container);
// Takes the view out of its window and disposes of it.
OSStatus HIViewRemoveFromSuperview(HIViewRef view);
OSStatus HIViewSetVisible(HIViewRef view, Boolean visible);
Boolean HIViewIsVisible(HIViewRef view);
OSStatus HIViewGetFeatures(HIViewRef view, HIViewFeatures* out);
OSStatus HIViewChangeFeatures(HIViewRef view, HIViewFeatures setThese, HIViewFeatures clearThese);
// Local rectangle of the control in its window.
Rect* GetControlBounds(ControlRef control, Rect* out);
void SetControlBounds(ControlRef control, const Rect* bounds);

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

// Progress bar data: 'inde' one byte, non-zero for indeterminate.
// Edit text data: 'cfst' gives a retained CFStringRef (the caller releases it) and takes
// one (copied); 'sele' a ControlEditTextSelectionRec in bytes of the UTF-8 text; 'sglc' one
// byte; 'font' a ControlFontStyleRec.
OSStatus SetControlData(ControlRef control, ControlPartCode part, OSType tag, Size size,
                        const void* data);
OSStatus GetControlData(ControlRef control, ControlPartCode part, OSType tag, Size bufferSize,
                        void* out, Size* actualSize);
OSStatus SetUserFocusWindow(WindowRef window);

// Views of embedded framework windows. A region is its bounding rectangle here.
typedef struct OpaqueRgnHandle* RgnHandle;
RgnHandle NewRgn();
void DisposeRgn(RgnHandle region);
void RectRgn(RgnHandle region, const Rect* rect);
// The rectangle of the region (view coordinates) is invalidated (true) or validated
// (false) in the view's window.
OSStatus HIViewSetNeedsDisplayInRegion(HIViewRef view, RgnHandle region, Boolean needsDisplay);
// The view's structure changed: what it covers is drawn again.
OSStatus HIViewReshapeStructure(HIViewRef view);
// HIViewSetFrame sends the view ('cntl', 154) bounds changed when its frame moved or
// changed size: kEventParamAttributes (typeUInt32) with these bits, the new frame as
// kEventParamCurrentBounds (typeQDRectangle, window coordinates).
constexpr UInt32 kEventControlBoundsChanged = 154;
constexpr UInt32 kControlBoundsChangeSizeChanged = 0x4;
constexpr UInt32 kControlBoundsChangePositionChanged = 0x8;

// Progress bars. The bar draws itself with cairo in its rectangle: a one-pixel frame
// (kQxmProgressFrameColor), the track (kQxmProgressTrackColor) and, when the maximum exceeds
// the minimum, the filled part from the left, (value - minimum) / (maximum - minimum) of
// the inner width (kQxmProgressFillColor). Indeterminate: the inner part in bands of
// kQxmProgressBandWidth pixels, fill and track colour in turn. The owner view draws over
// it, so a bar is not drawn at the end of its window's update: asked to redisplay outside
// an update it invalidates its rectangle (the window's update draws its owner, which asks
// it again), inside one it draws at once.
constexpr OSType kControlProgressBarIndeterminateTag = qxmFourCC("inde");
constexpr uint32_t kQxmProgressFrameColor = 0x707070;
constexpr uint32_t kQxmProgressTrackColor = 0xE0E0E0;
constexpr uint32_t kQxmProgressFillColor = 0x3060C0;
constexpr int32_t kQxmProgressBandWidth = 6;
OSStatus CreateProgressBarControl(WindowRef window, const Rect* bounds, SInt32 value,
                                  SInt32 minimum, SInt32 maximum, Boolean indeterminate,
                                  ControlRef* out);

// Text input. A key for the focused edit field reaches it, after the window's handlers
// left it, as ('text', 2) on the field's target: the key's characters (UTF-16) and the raw
// key event; the field's handlers may take it first, its standard handling edits. Raw key
// events carry the key's characters as kEventParamKeyUnicodes.
constexpr UInt32 kEventClassTextInput = qxmFourCC("text");
constexpr UInt32 kEventTextInputUnicodeForKeyEvent = 2;
constexpr EventParamName kEventParamTextInputSendText = qxmFourCC("tstx");
constexpr EventParamName kEventParamTextInputSendKeyboardEvent = qxmFourCC("tske");
constexpr EventParamName kEventParamKeyUnicodes = qxmFourCC("kuni");
constexpr EventParamType typeUnicodeText = qxmFourCC("utxt");
constexpr EventParamType typeEventRef = qxmFourCC("evrf");

// Tracking areas: an area of a view (with no shape, the view's whole frame) sends the view
// ('cntl', 23) when the pointer comes into it and ('cntl', 24) when the pointer leaves it,
// leaves the window, or the view is hidden; kEventParamHIViewTrackingArea is the area. A
// disposed area sends nothing more; areas go with their view.
typedef struct OpaqueHIViewTrackingAreaRef* HIViewTrackingAreaRef;
typedef uint64_t HIViewTrackingAreaID;
typedef const struct __HIShape* HIShapeRef;
constexpr EventParamName kEventParamHIViewTrackingArea = qxmFourCC("ctra");
constexpr EventParamType typeHIViewTrackingAreaRef = qxmFourCC("ctra");
OSStatus HIViewNewTrackingArea(HIViewRef view, HIShapeRef shape, HIViewTrackingAreaID id,
                               HIViewTrackingAreaRef* out);
OSStatus HIViewGetTrackingAreaID(HIViewTrackingAreaRef area, HIViewTrackingAreaID* out);
OSStatus HIViewDisposeTrackingArea(HIViewTrackingAreaRef area);
// The stand-in's own: the tracking areas there are (for tests of their disposal).
int32_t QxmCountTrackingAreas();

// The stand-in's own: the edit fields and scroll bars of a window, in adding order.
int32_t QxmCountControls(WindowRef window);
