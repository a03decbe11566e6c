// Mac bodies of the window: a Carbon window reference. The frame is the content region in
// global coordinates; the bounds are the port. Painting runs between BeginUpdate and
// EndUpdate on a screen device on the window's port.
#include "CoreServices/Files.h"
#include "CoreServices/Gestalt.h"
#include "FFileSystem.h"
#include "FNPath.h"
#include "HIToolbox/Controls.h"
#include "HIToolbox/HITheme.h"
#include "HIToolbox/HIToolbox.h"
#include "UCarbonEventHandler.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UPhysicalDrawDevice.h"
#include "UTransform2D.h"
#include "UDesktop.h"
#include "UScreen.h"
#include "UWindow.h"

namespace {
WindowRef ref(void* native) { return static_cast<WindowRef>(native); }

Rect toCarbon(const URect& r) {
  return Rect{static_cast<short>(r.top), static_cast<short>(r.left), static_cast<short>(r.bottom),
              static_cast<short>(r.right)};
}
URect fromCarbon(const Rect& r) { return URect(r.left, r.top, r.right, r.bottom); }

bool gSettingBounds = false;
} // namespace

void UWindow::releaseCarbonWindow() {
  WindowRef window = ref(getNativeHandle());
  if (!window) return;
  // A screen the batch still holds on the window ends before the window goes.
  UScreen::releaseBatchedScreen(window);
  SetWRefCon(window, 0);
  setNativeHandle(nullptr);
  ReleaseWindow(window);
}

void UWindow::adoptCarbonWindow(void* native, bool standardState) {
  WindowRef window = ref(native);
  setNativeHandle(window);
  SetWRefCon(window, reinterpret_cast<SRefCon>(this));
  CFStringRef title = titleString().toCFString(FString::kDefaultEncoding);
  SetWindowTitleWithCFString(window, title);
  if (title) CFRelease(title);
  if (standardState) {
    const Rect standard = toCarbon(windowArea_);
    SetWindowStandardState(window, &standard);
  }
  UCarbonEventHandler::get().installWindowHandlers(this);
  makeGrowBoxTransparent(window);
}

void UWindow::makeGrowBoxTransparent(void* native) {
  HIViewRef growBox = nullptr;
  if (HIViewFindByID(HIViewGetRoot(ref(native)), kHIViewWindowGrowBoxID, &growBox) == noErr)
    HIGrowBoxViewSetTransparent(growBox, true);
}

bool UWindow::nativeShow() {
  // The about box fades in where the system can (10.3 on).
  constexpr SInt32 kFirstVersionWithFade = 0x1030;
  SInt32 version = 0;
  if (isTypeOf("UAboutDialog") && Gestalt(gestaltSystemVersion, &version) == noErr &&
      version >= kFirstVersionWithFade)
    TransitionWindow(ref(native_), kWindowFadeTransitionEffect, kWindowShowTransitionAction,
                     nullptr);
  else
    ShowWindow(ref(native_));
  // A window whose state says minimised (a stored placement) opens collapsed.
  if ((state_ & kMinimized) && (style_ & kMayMinimize)) CollapseWindow(ref(native_), true);
  return true;
}

bool UWindow::nativeShowActivates() const { return IViewServices::get().getModalWindow() != this; }

void UWindow::nativeHide() { HideWindow(ref(native_)); }

void UWindow::nativeMove(const UPoint& p) {
  WindowRef w = ref(native_);
  MoveWindow(w, static_cast<short>(p.h), static_cast<short>(p.v), false);
  // On the main screen a title bar above the top of its display comes down to it.
  Rect structure;
  if (GetWindowBounds(w, kWindowStructureRgn, &structure) != noErr ||
      structure.top >= GetMBarHeight())
    return;
  UDesktop& desktop = UDesktop::get();
  const int32 monitor = desktop.getMonitorIndexAt(p);
  if (monitor != desktop.getPrimaryMonitorIndex()) return;
  URect display;
  if (!desktop.getMonitorRect(monitor, display, false) || structure.top >= display.top) return;
  const int32 down = display.top - structure.top;
  structure.top = static_cast<short>(structure.top + down);
  structure.bottom = static_cast<short>(structure.bottom + down);
  SetWindowBounds(w, kWindowStructureRgn, &structure);
}

void UWindow::nativeSetWindowArea(const URect& area) {
  const Rect standard = toCarbon(area);
  SetWindowStandardState(ref(native_), &standard);
}

void UWindow::nativeResize(const UPoint& size) {
  if (IsWindowCollapsed(ref(native_))) {
    // Kept for the expansion; the resize is reported now, with the bounds as they stay.
    pendingSize_ = size;
    onResized(bounds_);
    return;
  }
  if (gSettingBounds) return; // a nested call does not set the bounds again
  Rect content;
  GetWindowBounds(ref(native_), kWindowContentRgn, &content);
  content.right = static_cast<short>(content.left + size.h);
  content.bottom = static_cast<short>(content.top + size.v);
  gSettingBounds = true;
  SetWindowBounds(ref(native_), kWindowContentRgn, &content);
  gSettingBounds = false;
}

void UWindow::nativeInvalidate(const URect& r) {
  Rect c = toCarbon(r);
  InvalWindowRect(ref(native_), &c);
}

void UWindow::nativeValidate(const URect& r) {
  Rect c = toCarbon(r);
  ValidWindowRect(ref(native_), &c);
}

// The framework's text is in the default encoding (Mac Roman, or Shift-JIS for Japanese).
void UWindow::nativeSetTitle(const char* title) {
  CFStringRef text = FString(title ? title : "").toCFString(FString::kDefaultEncoding);
  SetWindowTitleWithCFString(ref(native_), text);
  if (text) CFRelease(text);
}

void UWindow::nativeSetOpacity(float opacity) { SetWindowAlpha(ref(native_), opacity); }

void UWindow::nativeSetModified(bool modified) { SetWindowModified(ref(native_), modified); }

void UWindow::nativeSetLiveResize(bool on) {
  if (on)
    ChangeWindowAttributes(ref(native_), kWindowLiveResizeAttribute, kWindowNoAttributes);
  else
    ChangeWindowAttributes(ref(native_), kWindowNoAttributes, kWindowLiveResizeAttribute);
}

// A collapsed window brought to the front is expanded first.
void UWindow::nativeBringToFront() {
  if (IsWindowCollapsed(ref(native_))) CollapseWindow(ref(native_), false);
  SelectWindow(ref(native_));
}

void UWindow::nativeSetActiveState(bool active) { HiliteWindow(ref(native_), active); }

bool UWindow::nativeBeginPaint(URect& r) {
  BeginUpdate(ref(native_));
  Rect update;
  r = GetWindowUpdateBounds(ref(native_), &update) ? fromCarbon(update) : URect();
  // A paint during a batch draws through the batch's screen of the window.
  paintDevice_ = UScreen::forWindow(native_);
  if (paintDevice_ && !paintDevice_->getContext()) {
    paintDevice_->dropReference();
    paintDevice_ = nullptr;
  }
  return true;
}

void UWindow::nativeEndPaint() {
  if (paintDevice_) {
    paintDevice_->dropReference();
    paintDevice_ = nullptr;
  }
  EndUpdate(ref(native_));
}

void UWindow::nativeSyncFrame() {
  if (IsWindowCollapsed(ref(native_))) return;
  Rect content;
  if (GetWindowBounds(ref(native_), kWindowContentRgn, &content) != noErr) return;
  if (content.top == content.bottom) return; // empty bounds do not replace the frame
  frame_ = fromCarbon(content);
}

void UWindow::nativeFitBounds() {
  bounds_ = URect(frame_.getWidth(), frame_.getHeight());
  if (IsWindowCollapsed(ref(native_))) return;
  Rect port;
  GetWindowPortBounds(ref(native_), &port);
  bounds_ = fromCarbon(port);
}

bool UWindow::nativeIsMinimized() const { return IsWindowCollapsed(ref(native_)); }

// A collapsed window keeps its frame (it is not read back while collapsed), and a zoomed
// one is placed at its zoomed size: the frame is the placement.
bool UWindow::nativeNormalPlacement(UPoint&, UPoint&) const { return false; }

void UWindow::nativeSetMinimized(bool minimized) { CollapseWindow(ref(native_), minimized); }

void UWindow::nativeSetMaximized(bool maximized) {
  // The zoomed state is the window area (the standard state), else the whole desktop; the
  // stand-in keeps the user state in the window's placement fields.
  static_cast<void>(maximized);
  URect zoomed = windowArea_;
  if (zoomed.isEmpty()) UDesktop::getMainScreenRect(zoomed);
  if (maximized) {
    // The whole window, its title bar included, fills the area (below the menu bar).
    userState_ = frame_;
    Rect c = toCarbon(zoomed);
    SetWindowBounds(ref(native_), kWindowStructureRgn, &c);
  } else if (!userState_.isEmpty()) {
    Rect c = toCarbon(userState_);
    SetWindowBounds(ref(native_), kWindowContentRgn, &c);
  }
  URect old = bounds_;
  nativeSyncFrame();
  nativeFitBounds();
  onMaximizedChanged(maximized);
  if (bounds_ != old) onResized(old);
}

void UWindow::nativeSetResizable(bool resizable) {
  if (resizable)
    ChangeWindowAttributes(ref(native_), kWindowResizableAttribute, kWindowNoAttributes);
  else
    ChangeWindowAttributes(ref(native_), kWindowNoAttributes, kWindowResizableAttribute);
}

void UWindow::nativeSetTopmost(bool topmost) { QxmSetWindowTopmost(ref(native_), topmost); }

void UWindow::nativeSetMaximizable(bool maximizable) {
  if (maximizable)
    ChangeWindowAttributes(ref(native_), kWindowFullZoomAttribute, 0);
  else
    ChangeWindowAttributes(ref(native_), 0, kWindowFullZoomAttribute);
}

// The grow box is left to the system: the Mac gives no scroll-bar width of its own to fill
// the corner around.
bool UWindow::nativeSizeGripFill(int32&, UColor&) const { return false; }

bool UWindow::nativeEraseThemeBackground(UDrawPort& port, const URect& r) {
  if (!(style_ & kThemeBackground)) return false;
  UPhysicalDrawDevice* device = port.getDevice();
  if (!device) return true;
  auto context = device->applyClip() ? static_cast<CGContextRef>(device->getContext()) : nullptr;
  if (!context) return true;
  URect mapped = r;
  port.getTransform().transformRect(mapped);
  CGContextSaveGState(context);
  HIThemeSetFill(kThemeBrushDialogBackgroundActive, nullptr, context, kHIThemeOrientationNormal);
  CGContextFillRect(context,
                    CGRectMake(mapped.left, mapped.top, mapped.getWidth(), mapped.getHeight()));
  CGContextRestoreGState(context);
  return true;
}

bool UWindow::setProxyPath(FNPath* path) {
  WindowRef w = ref(native_);
  if (!w) return false;
  if (!path) return RemoveWindowProxy(w) == noErr;
  char text[FNPath::kNativeBufferSize] = {};
  path->getNativePath(text);
  FSRef file;
  FSSpec spec;
  const OSStatus made = FSPathMakeRef(reinterpret_cast<const UInt8*>(text), &file, nullptr);
  if (made == noErr)
    return FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) == noErr &&
           SetWindowProxyFSSpec(w, &spec) == noErr;
  // A file not made yet is named through an empty one, made for the moment.
  static bool creating = false;
  if (made != fnfErr || creating || !gFileSystem) return false;
  auto* copy = new (std::nothrow) FNPath(*path);
  if (!copy) return false;
  FStream* stream = gFileSystem->createStream(copy, FFileSystem::kWrite, nullptr);
  bool set = false;
  if (stream) {
    gFileSystem->closeStream(stream);
    creating = true;
    set = setProxyPath(copy);
    creating = false;
    (void)gFileSystem->deleteFile(copy);
  }
  copy->dropReference();
  return set;
}

// The Mac has no system menu to put the opacity items in.
void UWindow::addOpacityMenu() {}

void UWindow::nativeDetach() {
  SetWRefCon(ref(native_), 0);
  HideWindow(ref(native_));
}
