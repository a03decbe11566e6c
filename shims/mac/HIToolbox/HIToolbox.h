// Stand-in for the Carbon HIToolbox calls the framework's Mac windows and event loop make,
// over Xlib. Every window is an X window of its own whose content region is the whole X
// window (the stand-in draws no frame: the structure region equals the content region; the
// menu bar, while it holds menus, lies along the top of the screen). A window's port is a block of 32-bit words in
// memory (0xAARRGGBB, the bytes cairo writes); drawing goes there through a Quartz context
// (QDBeginCGContext), and EndUpdate copies the updated part to the X window. Exposures are
// repaired from the port, as a compositing window server does. Menus: Menus.h.
// Overlay windows (class 14) have a port with alpha that starts fully transparent: the X
// window's outline is the part of the port that is not fully transparent, so the windows
// below show through the rest (the plain server composes no partial alpha: a pixel is shown
// or not). An overlay that ignores clicks lets them through to the window below.
//
// Events: ReceiveNextEvent turns X events into Carbon events (mouse, raw keys, window
// update, activation, close and bounds changes) and fires the event-loop timers while it
// waits; SendEventToEventTarget runs the handlers of a target, last installed first.
// One X connection per process, opened on first use. The base types (OSStatus, noErr,
// Point, Rect) are MacTypes.h's. Main thread only.
#pragma once
#include "ATSUI/ATSUI.h"
#include "QuickDraw/QuickDraw.h"
#include <MacTypes.h>
#include "CoreFoundation/CoreFoundation.h"
#include "CoreGraphics/CoreGraphics.h"
#include <cstdint>

typedef uint32_t OSType;
typedef uint32_t UInt32;
typedef uint16_t UInt16;
typedef double EventTime;
typedef double EventTimeout;
typedef double EventTimerInterval;
typedef intptr_t SRefCon;

constexpr OSStatus eventLoopTimedOutErr = -9875;
constexpr OSStatus eventNotHandledErr = -9874;
constexpr OSStatus eventNotInQueueErr = -9877;
constexpr OSStatus eventParameterNotFoundErr = -9870;
constexpr OSStatus errUnknownWindowClass = -5619;

constexpr EventTimeout kEventDurationForever = -1.0;
constexpr EventTimeout kEventDurationNoWait = 0.0;

// Windows.
typedef struct OpaqueWindowPtr* WindowRef;
typedef WindowRef WindowPtr;
typedef struct OpaqueWindowPtr* CGrafPtr;
typedef uint32_t WindowClass;
typedef uint64_t WindowAttributes;
typedef uint16_t WindowRegionCode;
typedef uint32_t WindowModality;

constexpr WindowClass kMovableModalWindowClass = 4;
constexpr WindowClass kFloatingWindowClass = 5;
constexpr WindowClass kDocumentWindowClass = 6;
constexpr WindowClass kUtilityWindowClass = 8;
constexpr WindowClass kHelpWindowClass = 10;
constexpr WindowClass kOverlayWindowClass = 14;
constexpr WindowClass kSimpleWindowClass = 18;

constexpr WindowAttributes kWindowNoAttributes = 0;
constexpr WindowAttributes kWindowCloseBoxAttribute = 0x1;
constexpr WindowAttributes kWindowFullZoomAttribute = 0x6;
constexpr WindowAttributes kWindowCollapseBoxAttribute = 0x8;
constexpr WindowAttributes kWindowResizableAttribute = 0x10;
constexpr WindowAttributes kWindowDoesNotCycleAttribute = 0x8000;
constexpr WindowAttributes kWindowNoActivatesAttribute = 0x20000;
constexpr WindowAttributes kWindowCompositingAttribute = 0x80000;
constexpr WindowAttributes kWindowNoShadowAttribute = 0x200000;
constexpr WindowAttributes kWindowStandardHandlerAttribute = 0x2000000;
constexpr WindowAttributes kWindowIgnoreClicksAttribute = 0x20000000;
constexpr WindowAttributes kWindowAsyncDragAttribute = 0x800000;
constexpr WindowAttributes kWindowLiveResizeAttribute = 0x10000000;

constexpr WindowRegionCode kWindowStructureRgn = 32;
constexpr WindowRegionCode kWindowContentRgn = 33;

OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes,
                         const Rect* contentBounds, WindowRef* outWindow);
// The window is disposed when its last reference goes (both calls drop one).
void DisposeWindow(WindowRef window);
OSStatus ReleaseWindow(WindowRef window);
OSStatus RetainWindow(WindowRef window);
WindowClass GetWindowClassOf(WindowRef window);
OSStatus GetWindowClass(WindowRef window, WindowClass* outClass);
// The front window of the class (front to back; only shown ones with mustBeVisible).
WindowRef GetFrontWindowOfClass(WindowClass windowClass, Boolean mustBeVisible);
// Hilites or unhilites the window; a change sends it the activated ('wind', 5) or
// deactivated ('wind', 6) event.
OSStatus ActivateWindow(WindowRef window, Boolean activate);
OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* out);
// The document-modified mark (the stand-in keeps it; its windows have no close box to mark).
OSStatus SetWindowModified(WindowRef window, Boolean modified);
Boolean IsWindowModified(WindowRef window);
OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setThese,
                                WindowAttributes clearThese);
// A window of a group that layers together appears in front of the group's front-most shown
// window; any other in front of all windows of its band.
void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
bool IsWindowVisible(WindowRef window);
// The animated forms of showing and hiding. The fade runs the window's opacity from nothing
// to its own (or back) in a few steps before it returns; the other effects show or hide
// the window plainly. paramErr for an unknown action.
typedef UInt32 WindowTransitionEffect;
typedef UInt32 WindowTransitionAction;
enum {
  kWindowZoomTransitionEffect = 1,
  kWindowSheetTransitionEffect = 2,
  kWindowSlideTransitionEffect = 3,
  kWindowFadeTransitionEffect = 4,
  kWindowGenieTransitionEffect = 5
};
enum { kWindowShowTransitionAction = 1, kWindowHideTransitionAction = 2 };
OSStatus TransitionWindow(WindowRef window, WindowTransitionEffect effect,
                          WindowTransitionAction action, const Rect* bounds);
void SelectWindow(WindowRef window);
// The windows of its group that lay in front of it stay in front when the group layers
// together.
void BringToFront(WindowRef window);
void SendBehind(WindowRef window, WindowRef behindWindow);
// The front visible window (the last one shown or brought to the front).
WindowRef FrontWindow();
void HiliteWindow(WindowRef window, bool hilite);
bool IsWindowHilited(WindowRef window);
OSStatus CollapseWindow(WindowRef window, bool collapse);
bool IsWindowCollapsed(WindowRef window);
// Moves the content's top-left corner to the global point (and the other windows of its
// group when the group moves together).
void MoveWindow(WindowRef window, short h, short v, bool front);
void SizeWindow(WindowRef window, short width, short height, bool update);
OSStatus GetWindowBounds(WindowRef window, WindowRegionCode region, Rect* out);
OSStatus SetWindowBounds(WindowRef window, WindowRegionCode region, const Rect* bounds);
// The port in local coordinates: (0, 0, height, width).
Rect* GetWindowPortBounds(WindowRef window, Rect* out);
OSStatus SetWindowStandardState(WindowRef window, const Rect* state);
OSStatus GetWindowStandardState(WindowRef window, Rect* out);
OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title);
OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* out);
void SetWRefCon(WindowRef window, SRefCon data);
SRefCon GetWRefCon(WindowRef window);
OSStatus SetWindowAlpha(WindowRef window, float alpha);
OSStatus GetWindowAlpha(WindowRef window, float* out);
OSStatus SetWindowModality(WindowRef window, WindowModality modality, WindowRef parent);
// The application-modal loop for a window (mouse and key input reach that window only),
// ended by QuitAppModalLoopForWindow.
OSStatus RunAppModalLoopForWindow(WindowRef window);
OSStatus QuitAppModalLoopForWindow(WindowRef window);
bool QxmIsInAppModalLoop();
// The proxy icon of a document window names a file; errWindowDoesNotHaveProxy (-5605)
// when the window has none.
struct FSSpec;
constexpr OSStatus errWindowDoesNotHaveProxy = -5605;
OSStatus SetWindowProxyFSSpec(WindowRef window, const FSSpec* file);
OSStatus GetWindowProxyFSSpec(WindowRef window, FSSpec* outFile);
OSStatus RemoveWindowProxy(WindowRef window);
// Local coordinates of the content.
OSStatus InvalWindowRect(WindowRef window, const Rect* bounds);
OSStatus ValidWindowRect(WindowRef window, const Rect* bounds);
// The bounding box of the window's invalid region (empty when none).
bool GetWindowInvalidBounds(WindowRef window, Rect* out);
// BeginUpdate makes the invalid region the update region and empties the invalid region;
// EndUpdate copies the update region of the port to the screen.
void BeginUpdate(WindowRef window);
void EndUpdate(WindowRef window);
// The update region's bounds between BeginUpdate and EndUpdate.
bool GetWindowUpdateBounds(WindowRef window, Rect* out);
CGrafPtr GetWindowPort(WindowRef window);
// The port's pixel map: its words (0xAARRGGBB, the top row first, rows of width x 4
// bytes), as drawn so far (an open context is flushed); valid until the port changes size.
// Null without a port.
PixMapHandle GetPortPixMap(CGrafPtr port);
// A global point made local to the port's window content.
Point* QDGlobalToLocalPoint(CGrafPtr port, Point* point);
WindowRef GetWindowFromPort(CGrafPtr port);
// A Quartz context on the port's words (Quartz coordinates: origin bottom-left).
OSStatus QDBeginCGContext(CGrafPtr port, CGContextRef* out);
OSStatus QDEndCGContext(CGrafPtr port, CGContextRef* context);
// Copies the given local rectangle of the port to the screen at once.
void QDFlushPortBuffer(CGrafPtr port, const Rect* area);
short GetMBarHeight();
// Window of the stand-in under a global point, front to back; null when none.
WindowRef FindWindowAtPoint(Point global);

// Screens: one display, the whole X screen.
OSStatus GetScreenBounds(Rect* out);

// Events.
typedef struct OpaqueEventRef* EventRef;
typedef struct OpaqueEventHandlerRef* EventHandlerRef;
typedef struct OpaqueEventHandlerCallRef* EventHandlerCallRef;
typedef struct OpaqueEventTargetRef* EventTargetRef;
typedef struct OpaqueEventLoopRef* EventLoopRef;
typedef struct OpaqueEventLoopTimerRef* EventLoopTimerRef;
typedef OSType EventParamName;
typedef OSType EventParamType;
typedef OSStatus (*EventHandlerProcPtr)(EventHandlerCallRef callRef, EventRef event,
                                        void* userData);
typedef EventHandlerProcPtr EventHandlerUPP;
typedef void (*EventLoopTimerProcPtr)(EventLoopTimerRef timer, void* userData);
typedef EventLoopTimerProcPtr EventLoopTimerUPP;
struct EventTypeSpec {
  UInt32 eventClass;
  UInt32 eventKind;
};

constexpr OSType qxmFourCC(const char (&s)[5]) {
  return (static_cast<OSType>(static_cast<unsigned char>(s[0])) << 24) |
         (static_cast<OSType>(static_cast<unsigned char>(s[1])) << 16) |
         (static_cast<OSType>(static_cast<unsigned char>(s[2])) << 8) |
         static_cast<OSType>(static_cast<unsigned char>(s[3]));
}

constexpr UInt32 kEventClassMouse = qxmFourCC("mous");
constexpr UInt32 kEventClassKeyboard = qxmFourCC("keyb");
constexpr UInt32 kEventClassWindow = qxmFourCC("wind");
constexpr UInt32 kEventClassApplication = qxmFourCC("appl");
constexpr UInt32 kEventClassCommand = qxmFourCC("cmds");

constexpr UInt32 kEventMouseDown = 1;
constexpr UInt32 kEventMouseUp = 2;
constexpr UInt32 kEventMouseMoved = 5;
constexpr UInt32 kEventMouseDragged = 6;
constexpr UInt32 kEventMouseEntered = 8;
constexpr UInt32 kEventMouseExited = 9;
constexpr UInt32 kEventMouseWheelMoved = 10;
constexpr UInt32 kEventRawKeyDown = 1;
constexpr UInt32 kEventRawKeyRepeat = 2;
constexpr UInt32 kEventRawKeyUp = 3;
constexpr UInt32 kEventRawKeyModifiersChanged = 4;
constexpr UInt32 kEventWindowUpdate = 1;
constexpr UInt32 kEventWindowDrawContent = 2;
constexpr UInt32 kEventWindowActivated = 5;
constexpr UInt32 kEventWindowDeactivated = 6;
constexpr UInt32 kEventWindowClickActivation = 7;
constexpr UInt32 kEventWindowBoundsChanged = 27;
constexpr UInt32 kEventWindowResizeStarted = 28;
constexpr UInt32 kEventWindowResizeCompleted = 29;
constexpr UInt32 kEventWindowDragStarted = 30;
constexpr UInt32 kEventWindowDragCompleted = 31;
// A request to collapse (the collapse box).
constexpr UInt32 kEventWindowCollapse = 66;
// A request to zoom, and the report that the window was zoomed.
constexpr UInt32 kEventWindowZoom = 75;
constexpr UInt32 kEventWindowZoomed = 76;
// The size limits asked of the window (kEventParamDimensions: height in v, width in h), as
// the stand-in tells them to a window manager when the window is shown.
constexpr UInt32 kEventWindowGetMinimumSize = 81;
constexpr UInt32 kEventWindowGetMaximumSize = 82;
// Sent to the window's target by CollapseWindow: before it is collapsed, after it is expanded.
constexpr UInt32 kEventWindowExpanded = 70;
constexpr UInt32 kEventWindowCollapsing = 86;
constexpr UInt32 kEventWindowClose = 72;
constexpr UInt32 kEventAppActivated = 1;
constexpr UInt32 kEventAppDeactivated = 2;
constexpr UInt32 kEventAppQuit = 3;
constexpr UInt32 kEventCommandProcess = 1;

constexpr EventParamName kEventParamDirectObject = qxmFourCC("----");
constexpr EventParamName kEventParamWindowRef = qxmFourCC("wind");
constexpr EventParamName kEventParamMouseLocation = qxmFourCC("mloc");
constexpr EventParamName kEventParamWindowMouseLocation = qxmFourCC("wmou");
constexpr EventParamName kEventParamMouseButton = qxmFourCC("mbtn");
constexpr EventParamName kEventParamClickCount = qxmFourCC("ccnt");
constexpr EventParamName kEventParamMouseWheelDelta = qxmFourCC("mwdd");
// The wheel's axis (typeMouseWheelAxis): X for a sideways turn (X buttons 6 and 7), Y for
// the usual one (4 and 5).
constexpr EventParamName kEventParamMouseWheelAxis = qxmFourCC("mwax");
constexpr EventParamName kEventParamKeyModifiers = qxmFourCC("kmod");
constexpr EventParamName kEventParamKeyCode = qxmFourCC("kcod");
constexpr EventParamName kEventParamKeyMacCharCodes = qxmFourCC("kchr");
constexpr EventParamName kEventParamAttributes = qxmFourCC("attr");
constexpr EventParamName kEventParamPreviousBounds = qxmFourCC("prbd");
constexpr EventParamName kEventParamCurrentBounds = qxmFourCC("crct");
constexpr EventParamName kEventParamDimensions = qxmFourCC("dims");
// The answer to a click activation (typeClickActivationResult): bit 0x1 activates the
// window, bit 0x2 lets the click through.
constexpr EventParamName kEventParamClickActivation = qxmFourCC("clac");

constexpr EventParamType typeWindowRef = qxmFourCC("wind");
constexpr EventParamType typeQDPoint = qxmFourCC("QDpt");
// Two 32-bit floats (x, y); a QuickDraw point parameter is also given in this form.
constexpr EventParamType typeHIPoint = qxmFourCC("hipt");
struct HIPoint {
  float x;
  float y;
};
constexpr EventParamType typeQDRectangle = qxmFourCC("qdrt");
constexpr EventParamType typeMouseButton = qxmFourCC("mbtn");
constexpr EventParamType typeUInt32 = qxmFourCC("magn");
constexpr EventParamType typeSInt32 = qxmFourCC("long");
constexpr EventParamType typeMouseWheelAxis = qxmFourCC("mwax");
typedef UInt16 EventMouseWheelAxis;
constexpr EventMouseWheelAxis kEventMouseWheelAxisX = 0;
constexpr EventMouseWheelAxis kEventMouseWheelAxisY = 1;
constexpr EventParamType typeChar = qxmFourCC("TEXT");
constexpr EventParamType typeClickActivationResult = qxmFourCC("clac");
typedef UInt32 ClickActivationResult;
constexpr ClickActivationResult kDoNotActivateAndIgnoreClick = 0;
constexpr ClickActivationResult kActivateAndIgnoreClick = 1;
constexpr ClickActivationResult kDoNotActivateAndHandleClick = 2;
constexpr ClickActivationResult kActivateAndHandleClick = 3;

constexpr UInt16 kEventMouseButtonPrimary = 1;
constexpr UInt16 kEventMouseButtonSecondary = 2;
constexpr UInt16 kEventMouseButtonTertiary = 3;

// Carbon modifier bits.
constexpr UInt32 cmdKey = 0x0100;
constexpr UInt32 shiftKey = 0x0200;
constexpr UInt32 alphaLock = 0x0400;
constexpr UInt32 optionKey = 0x0800;
constexpr UInt32 controlKey = 0x1000;

// Bounds-changed attributes.
constexpr UInt32 kWindowBoundsChangeUserDrag = 0x1;
constexpr UInt32 kWindowBoundsChangeUserResize = 0x2;
constexpr UInt32 kWindowBoundsChangeSizeChanged = 0x4;
constexpr UInt32 kWindowBoundsChangeOriginChanged = 0x8;

EventTime GetCurrentEventTime();
OSStatus CreateEvent(CFAllocatorRef allocator, UInt32 eventClass, UInt32 kind, EventTime when,
                     UInt32 flags, EventRef* out);
EventRef RetainEvent(EventRef event);
void ReleaseEvent(EventRef event);
UInt32 GetEventClass(EventRef event);
UInt32 GetEventKind(EventRef event);
EventTime GetEventTime(EventRef event);
OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, ByteCount size,
                           const void* data);
OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                           EventParamType* actualType, ByteCount bufferSize, ByteCount* actualSize,
                           void* data);

EventTargetRef GetWindowEventTarget(WindowRef window);
EventTargetRef GetApplicationEventTarget();
EventTargetRef GetEventDispatcherTarget();
OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, ItemCount count,
                             const EventTypeSpec* types, void* userData, EventHandlerRef* out);
OSStatus RemoveEventHandler(EventHandlerRef handler);
OSStatus AddEventTypesToHandler(EventHandlerRef handler, ItemCount count,
                                const EventTypeSpec* types);
// Every listed type the handler takes is taken out of its list.
OSStatus RemoveEventTypesFromHandler(EventHandlerRef handler, ItemCount count,
                                     const EventTypeSpec* types);
// Runs the handlers below the calling one on the same target (then the standard handling).
OSStatus CallNextEventHandler(EventHandlerCallRef callRef, EventRef event);
// The dispatcher target sends mouse events to the window under the pointer (or the window
// that holds the pressed button), keys to the front window, then to the application.
OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target);
// Queues an event for ReceiveNextEvent.
OSStatus PostEventToQueue(EventRef event);

// The stand-in's own: how many handlers of the target take the event type.
int32_t QxmCountHandlers(EventTargetRef target, UInt32 eventClass, UInt32 eventKind);

// Waits at most the timeout for the next event (firing timers meanwhile); the caller
// releases the event. eventLoopTimedOutErr when none came.
OSStatus ReceiveNextEvent(ItemCount count, const EventTypeSpec* list, EventTimeout timeout,
                          bool pullEvent, EventRef* out);
// True when an X event or a queued event is waiting.
bool QxmHasPendingEvents();

EventLoopRef GetMainEventLoop();
EventLoopRef GetCurrentEventLoop();
OSStatus InstallEventLoopTimer(EventLoopRef loop, EventTimerInterval firstDelay,
                               EventTimerInterval interval, EventLoopTimerUPP proc, void* userData,
                               EventLoopTimerRef* out);
OSStatus RemoveEventLoopTimer(EventLoopTimerRef timer);
OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef timer, EventTimerInterval next);

// The queue that ReceiveNextEvent reads (one, the main thread's).
typedef struct OpaqueEventQueueRef* EventQueueRef;
EventQueueRef GetMainEventQueue();
EventQueueRef GetCurrentEventQueue();
// The queue's events, and those of the window server not read yet.
ItemCount GetNumEventsInQueue(EventQueueRef queue);
typedef UInt32 OptionBits;
constexpr OptionBits kEventQueueOptionsNone = 0;
// The first queued event of the list's types (a reference for the caller), left in the
// queue; null when none. The window server's events not read yet are not looked at (the
// stand-in's own loops read them).
EventRef AcquireFirstMatchingEventInQueue(EventQueueRef queue, ItemCount count,
                                          const EventTypeSpec* list, OptionBits options);
// Drops every queued event of the list's types.
OSStatus FlushEventsMatchingListFromQueue(EventQueueRef queue, ItemCount count,
                                          const EventTypeSpec* list);
// Takes a queued event out of the queue (and drops the queue's reference).
OSStatus RemoveEventFromQueue(EventQueueRef queue, EventRef event);
// The double-click time in ticks (sixtieths of a second).
UInt32 GetDblTime();

// Mouse and keys as the last events left them.
UInt32 GetCurrentKeyModifiers();
// The keys held now, as read from the X server: bit (code & 7) of byte (code >> 3) is set
// for each Mac virtual key code held (0x35 Escape, ...). All clear without a display.
typedef unsigned char KeyMapByteArray[16];
typedef UInt32 KeyMap[4];
void GetKeys(KeyMap theKeys);
UInt32 GetCurrentButtonState();
UInt32 GetCurrentEventButtonState();
void GetGlobalMouse(Point* out);

// The stand-in's own: the X connection (an X Display*), null when no display can be opened,
// and the X window of a Carbon window.
void* QxmHIToolboxDisplay();
unsigned long QxmWindowXID(WindowRef window);

// Keyboard layouts: one, the US layout. KeyTranslate answers the layout's character of a
// Mac key code (without modifiers) in the low byte; 0 for keys without one.
typedef struct OpaqueKeyboardLayoutRef* KeyboardLayoutRef;
typedef UInt32 KeyboardLayoutPropertyTag;
constexpr KeyboardLayoutPropertyTag kKLKCHRData = 0;
OSStatus KLGetCurrentKeyboardLayout(KeyboardLayoutRef* out);
OSStatus KLGetKeyboardLayoutProperty(KeyboardLayoutRef layout, KeyboardLayoutPropertyTag tag,
                                     const void** out);
UInt32 KeyTranslate(const void* transData, UInt16 keycode, UInt32* state);

// Help tags: one tag at a time, a plain box with the text below the hot rectangle (the
// stand-in draws no balloon). Version 3 records with CFString contents are shown.
typedef uint32_t HMContentType;
typedef int16_t HMTagDisplaySide;
constexpr HMContentType kHMCFStringContent = qxmFourCC("cfst");
constexpr HMTagDisplaySide kHMDefaultSide = 0;
constexpr int32_t kMacHelpVersion = 3;
struct HMHelpContent {
  HMContentType contentType;
  union {
    CFStringRef tagCFString;
  } u;
};
struct HMHelpContentRec {
  int32_t version;
  Rect absHotRect;
  HMTagDisplaySide tagSide;
  HMHelpContent content[2];
};
OSStatus HMDisplayTag(const HMHelpContentRec* content);
OSStatus HMHideTag();
// The stand-in's own: the X window of the tag shown (0 when none) and its text.
unsigned long QxmHelpTagWindow();
const char* QxmHelpTagText();

// The stand-in's own window outline (the X shape of the window): rectangles in local
// coordinates; a negative count gives the window its rectangular outline back.
OSStatus QxmSetWindowShape(WindowRef window, const Rect* rects, int32_t count);

// The stand-in's own: a disabled window gets no mouse or key events (they are dropped).
void QxmEnableWindow(WindowRef window, bool enabled);
bool QxmIsWindowEnabled(WindowRef window);

// The stand-in's own: a topmost window stays in front of the windows that are not.
void QxmSetWindowTopmost(WindowRef window, bool topmost);
#include "Menus.h"
