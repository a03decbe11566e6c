// Mac bodies of drag and drop, on the Drag Manager. A drag started here is a new drag
// whose items carry the package's objects as flavours: paths as file URLs ('furl'), other
// objects as 'DATA' (seen only by the program itself) and, when the converter writes them
// as text, UTF-8 text sent on demand. Every framework window has a tracking and a receive
// handler: a drag entering it reuses the current package (a drag that started in the
// program works on the source's own objects) or gets a package read from the drag's
// flavours (file URLs become paths, text becomes strings). Paths always travel as copies:
// a drag that carries paths allows only copying, and a drop from outside reports a copy.
// While no feedback object shows the drag, an outline of the item rectangle follows the
// mouse on the screen.
#include "CmString.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "HIToolbox/Drag.h"
#include "HIToolbox/Menus.h"
#include "UBitmap.h"
#include "UScreen.h"
#include "UCarbonEventHandler.h"
#include "IViewServices.h"
#include "UConverter.h"
#include "UDragPack.h"
#include "UDropTarget.h"
#include "UScrollView.h"
#include "UView.h"
#include "UWindow.h"
#include <cstdio>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
constexpr FlavorType kDataFlavor = qxmFourCC("DATA");
// Plain text in the system's 8-bit encoding, as text clippings of other programs carry it.
constexpr FlavorType kTextFlavor = qxmFourCC("TEXT");

// The package that the windows' tracking holds (one drag at a time).
UDragPack* gTracked = nullptr;

bool dragHasPaths(const UDataPackage& pack) {
  for (int32 i = 0; i < pack.count(); ++i)
    if (pack.getItem(i, "FNPath")) return true;
  return false;
}

// A file URL of a full path: bytes outside the unreserved set and '/' are escaped.
std::string fileURL(const char* path) {
  std::string url = "file://";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
    const unsigned char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
        c == '-' || c == '_' || c == '.' || c == '~') {
      url.push_back(static_cast<char>(c));
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

int urlHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The full path of a local file URL ("file:///…" or "file://localhost/…"); false for other
// URLs, bad escapes and paths with a zero byte.
bool pathOfURL(const std::string& url, std::string& path) {
  std::string rest;
  if (url.compare(0, 8, "file:///") == 0)
    rest = url.substr(7);
  else if (url.compare(0, 17, "file://localhost/") == 0)
    rest = url.substr(16);
  else
    return false;
  path.clear();
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path.push_back(rest[i]);
      continue;
    }
    const int hi = i + 1 < rest.size() ? urlHexValue(rest[i + 1]) : -1;
    const int lo = i + 2 < rest.size() ? urlHexValue(rest[i + 2]) : -1;
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
    path.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return !path.empty();
}

// The package of a drag from outside (another program, or this one through the system),
// built from its flavours.
class UIncomingDragPack : public UDragPack {
public:
  explicit UIncomingDragPack(DragRef drag) {
    flags_ = kFromOutside;
    UInt16 count = 0;
    if (CountDragItems(drag, &count) != noErr) return;
    for (UInt16 i = 0; i < count; ++i)
      if (CmObject* object = getDragItem(drag, i)) {
        add(object);
        object->dropReference();
      }
  }

private:
  // One item: a file URL gives a path; otherwise the first flavour that the converter
  // reads as a string gives the string.
  static CmObject* getDragItem(DragRef drag, UInt16 index) {
    DragItemRef item = 0;
    UInt16 flavors = 0;
    if (GetDragItemReferenceNumber(drag, static_cast<UInt16>(index + 1), &item) != noErr)
      return nullptr;
    if (CountDragItemFlavors(drag, item, &flavors) != noErr) return nullptr;
    for (UInt16 f = 1; f <= flavors; ++f) {
      FlavorType type = 0;
      if (GetFlavorType(drag, item, f, &type) != noErr || type == 0) continue;
      Size size = 0;
      if (GetFlavorDataSize(drag, item, type, &size) != noErr || size < 0) continue;
      std::vector<char> bytes(static_cast<size_t>(size));
      Size got = size;
      if (GetFlavorData(drag, item, type, bytes.data(), &got, 0) != noErr || got != size) continue;
      if (type == kDragFlavorTypeFileURL) {
        std::string path;
        if (!pathOfURL(std::string(bytes.begin(), bytes.end()), path)) continue;
        struct stat st {};
        const bool folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        return new (std::nothrow) FNPath(path.c_str(), folder ? FPath::kFolder : FPath::kFile);
      }
      FMemoryStream stream;
      // Text flavours are read as the converter's text file type: a file type made of a
      // Mac type alone matches no filter.
      if (type == kDragFlavorTypeUTF8 || type == kTextFlavor)
        stream.setFileType(TextFileType());
      else
        stream.setFileType(FFileType(type));
      if (size > 0 && stream.write(bytes.data(), size) != size) continue;
      stream.seek(0, 0);
      if (CmObject* object = TheConverter().readObject(stream, "CmString")) return object;
    }
    return nullptr;
  }
};

UWindow* dragTargetWindow(WindowRef w) {
  return w ? reinterpret_cast<UWindow*>(GetWRefCon(w)) : nullptr;
}

DragActions dragActionOf(int32 result) {
  return result == UDragPack::kCopied  ? kDragActionCopy
         : result == UDragPack::kMoved ? kDragActionMove
                                       : kDragActionNothing;
}

UPoint dragMouseOf(DragRef drag) {
  Point p{0, 0};
  GetDragMouse(drag, &p, nullptr);
  return UPoint(p.h, p.v);
}

int32 dragModifiersOf(DragRef drag) {
  SInt16 m = 0;
  GetDragModifiers(drag, &m, nullptr, nullptr);
  return UCarbonEventHandler::convertModifiers(static_cast<UInt16>(m));
}

// Scrolls the scroll view around the target when the mouse nears its edge (20 pixels).
UScroller& dragScroller() {
  static UScroller scroller(20);
  return scroller;
}

// A view flag: the view scrolls itself during drags.
constexpr uint32 kNoDragAutoScroll = 0x2000;

// At most one auto-scroll step for the package's target (the caller repeats while the mouse
// rests); the feedback is hidden around the step and the screen shows the result at once.
// True when the view scrolled.
bool autoScrollStep(UDragPack* pack, const UPoint& mouse, int32 modifiers) {
  UView* target = pack->getTargetView();
  if (!target || (target->getFlags() & kNoDragAutoScroll)) return false;
  IViewServices::get().setMousePosition(mouse);
  UScroller& scroller = dragScroller();
  if (!scroller.computeAutoScroll(target)) return false;
  IDragFeedback* feedback =
      (pack->getFlags() & UDragPack::kFeedbackShown) ? pack->getFeedback() : nullptr;
  // The step's drawing (the feedback hidden, the scroll, the feedback shown again) goes
  // through one batch of screens and reaches the windows when the step is over.
  const bool batched = UScreen::isBatchSwitchOn();
  UScreen::setBatchSwitch(true);
  if (feedback) {
    DisableScreenUpdates();
    feedback->hide(pack, target);
  }
  scroller.applyAutoScroll();
  if (feedback) {
    feedback->show(pack, target);
    EnableScreenUpdates();
  }
  UScreen::setBatchSwitch(batched);
  if (!batched) UScreen::clearBatch();
  // What lies under the mouse now may answer differently.
  pack->trackOver(mouse, modifiers);
  return true;
}

// Where the drag inside a window was last (screen) and with which keys.
UPoint gLastDragMouse;
int32 gLastDragModifiers = 0;

// While a drag rests inside one of the program's windows (the system sends nothing then),
// a framework timer takes one more auto-scroll step every 10 ms. A drag that started in
// the program is scrolled by its drawing procedure's idle calls instead.
class UDragScrollTimer : public CmObject {
public:
  int32 handleMessage(FMessage& message) override {
    if (message.getId() == 1001 && gTracked)
      autoScrollStep(gTracked, gLastDragMouse, gLastDragModifiers);
    return 1;
  }
};

UDragScrollTimer* gScrollTarget = nullptr;
UTimer* gScrollTimer = nullptr;

void startScrollTimer() {
  if (gScrollTimer) return;
  if (!gScrollTarget) gScrollTarget = new (std::nothrow) UDragScrollTimer;
  if (gScrollTarget) gScrollTimer = IViewServices::get().addTimer(gScrollTarget, 0, 10);
}

void stopScrollTimer() {
  if (gScrollTimer) IViewServices::get().removeTimer(gScrollTimer);
  gScrollTimer = nullptr;
}

void releaseTracked() {
  UDragPack* pack = gTracked;
  gTracked = nullptr;
  stopScrollTimer();
  dragScroller().reset();
  if (pack) pack->dropReference();
}

// A drag's tracking in a framework window (the window under the drag, or null).
OSErr trackDrag(UWindow* window, DragTrackingMessage message, DragRef drag) {
  switch (message) {
    case kDragTrackingEnterWindow: {
      if (!window) return noErr;
      releaseTracked();
      UDragPack* pack = UDragPack::getCurrent();
      if (pack) {
        pack->addReference();
      } else {
        pack = new (std::nothrow) UIncomingDragPack(drag);
        if (pack && UDragPack::getResolvePaths()) pack->resolvePaths();
      }
      if (!pack) return memFullErr;
      gTracked = pack;
      pack->enterWindow(window);
      gLastDragMouse = dragMouseOf(drag);
      gLastDragModifiers = dragModifiersOf(drag);
      startScrollTimer();
      return noErr;
    }
    case kDragTrackingInWindow: {
      if (!gTracked) return noErr;
      gLastDragMouse = dragMouseOf(drag);
      gLastDragModifiers = dragModifiersOf(drag);
      const int32 answer = gTracked->trackOver(gLastDragMouse, gLastDragModifiers);
      SetDragDropAction(drag, dragActionOf(answer));
      autoScrollStep(gTracked, gLastDragMouse, gLastDragModifiers);
      return noErr;
    }
    case kDragTrackingLeaveWindow:
    case kDragTrackingLeaveHandler:
      if (gTracked) gTracked->leaveWindow();
      releaseTracked();
      return noErr;
    default: return noErr;
  }
}

OSErr trackingHandler(DragTrackingMessage message, WindowRef w, void*, DragRef drag) {
  return trackDrag(dragTargetWindow(w), message, drag);
}

OSErr receiveHandler(WindowRef, void*, DragRef drag) {
  UDragPack* pack = gTracked;
  if (!pack) return dragNotAcceptedErr;
  gTracked = nullptr;
  const UPoint point = dragMouseOf(drag);
  pack->trackOver(point, dragModifiersOf(drag));
  int32 result = pack->dropAt(point);
  // Where the source allows only copies (paths), or the data came from outside, a move
  // would let the source delete the originals.
  DragActions allowed = kDragActionAll;
  GetDragAllowableActions(drag, &allowed);
  if (result == UDragPack::kMoved &&
      (!(allowed & kDragActionMove) || (pack->getFlags() & UDragPack::kFromOutside)))
    result = UDragPack::kCopied;
  pack->setResult(result);
  SetDragDropAction(drag, dragActionOf(result));
  pack->dropReference();
  return result == UDragPack::kNothing ? dragNotAcceptedErr : static_cast<OSErr>(noErr);
}

// The drag outline while no feedback object shows the drag: the item rectangle framed on
// the screen where the mouse takes it (the hot spot kept under the mouse), redrawn at every
// move. Drawing it again at the same place erases it. One drag at a time.
bool gOutlineShown = false;
URect gOutlineRect;

void invertOutline(const URect& r) {
  const Rect frame{static_cast<short>(r.top), static_cast<short>(r.left),
                   static_cast<short>(r.bottom), static_cast<short>(r.right)};
  QxmInvertScreenFrame(&frame, 2);
}

URect outlineAt(const UDragPack& pack, Point mouse) {
  URect r = pack.getItemRect();
  const UPoint& start = pack.getStartPosition();
  r.offset(mouse.h - start.h, mouse.v - start.v);
  return r;
}

void hideOutline() {
  if (!gOutlineShown) return;
  invertOutline(gOutlineRect);
  gOutlineShown = false;
}

OSErr drawDragOutline(DragRegionMessage message, RgnHandle, Point showOrigin, RgnHandle, Point,
                      void* refCon, DragRef drag) {
  auto* pack = static_cast<UDragPack*>(refCon);
  if (!pack) return -1;
  switch (message) {
    case kDragRegionIdle:
      // The keys may change while the mouse rests: the feedback follows the copy state.
      if (pack->getFeedback() && (pack->getFlags() & UDragPack::kFeedbackShown))
        pack->trackOver(pack->getCurrentPosition(), dragModifiersOf(drag));
      // The mouse rests near a scroll view's edge inside one of the program's windows: one
      // more step each time.
      if (gTracked == pack) autoScrollStep(pack, dragMouseOf(drag), dragModifiersOf(drag));
      break;
    case kDragRegionDraw:
      if (pack->getFeedback() && pack->getTargetView()) {
        hideOutline();
        break;
      }
      hideOutline();
      gOutlineRect = outlineAt(*pack, showOrigin);
      invertOutline(gOutlineRect);
      gOutlineShown = true;
      break;
    case kDragRegionHide: hideOutline(); break;
    default: break;
  }
  return noErr;
}

// Sends the text of the dragged object when a receiver asks for it.
OSErr sendDragData(FlavorType type, void* refCon, DragItemRef item, DragRef drag) {
  auto* pack = static_cast<UDragPack*>(refCon);
  if (!pack) return -1;
  CmObject* object = pack->getItem(static_cast<int32>(item) - 1);
  if (type != kDragFlavorTypeUTF8 || !object) return badDragFlavorErr;
  FMemoryStream stream;
  stream.setFileType(TextFileType());
  if (!TheConverter().writeObject(object, stream) || !stream.isValid()) return badDragFlavorErr;
  return SetDragItemFlavorData(
      drag, item, type, stream.getData(),
      static_cast<Size>(WrittenTextLength(stream.getData(), stream.getSize())), 0);
}
} // namespace

void UDragPack::setDragImage(UBitmap* bitmap, const UPoint* offset) {
  DragRef drag = static_cast<DragRef>(platform_);
  if (!drag) return;
  const HIPoint at = {offset ? static_cast<float>(offset->h) : 0.0f,
                      offset ? static_cast<float>(offset->v) : 0.0f};
  // A device-independent bitmap keeps its Quartz image; another bitmap's own pixels (rows
  // from the top, 32-bit words) are wrapped for the call. The Drag Manager keeps a copy.
  if (bitmap && bitmap->isTypeOf("UDIBitmap")) {
    if (auto image = static_cast<CGImageRef>(bitmap->getHandle()))
      SetDragImageWithCGImage(drag, image, &at, kDragStandardTranslucency);
    return;
  }
  if (!bitmap || !bitmap->getPixels() || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0)
    return;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  const CGBitmapInfo alpha =
      bitmap->getDepth() == 32 ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaNoneSkipFirst;
  CGContextRef context = CGBitmapContextCreate(
      bitmap->getPixels(), static_cast<size_t>(bitmap->getWidth()),
      static_cast<size_t>(bitmap->getHeight()), 8, static_cast<size_t>(bitmap->getRowBytes()),
      space, alpha | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  if (!context) return;
  if (CGImageRef image = CGBitmapContextCreateImage(context)) {
    SetDragImageWithCGImage(drag, image, &at, kDragStandardTranslucency);
    CGImageRelease(image);
  }
  CGContextRelease(context);
}

void UDragPack::platformStart() {
  DragRef drag = nullptr;
  if (NewDrag(&drag) != noErr) return;
  SetDragSendProc(drag, NewDragSendDataUPP(sendDragData), this);
  SetDragDrawingProc(drag, NewDragDrawingUPP(drawDragOutline), this);
  platform_ = drag;
}

void UDragPack::platformEnd() {
  hideOutline();
  if (platform_) DisposeDrag(static_cast<DragRef>(platform_));
  platform_ = nullptr;
}

int32 UDragPack::platformRun() {
  auto* drag = static_cast<DragRef>(platform_);
  if (!drag) return kNothing;
  // The items' flavours: a path's URL, or the object itself and its text on demand.
  for (int32 i = 0; i < count(); ++i) {
    const DragItemRef item = static_cast<DragItemRef>(i + 1);
    CmObject* object = getItem(i);
    if (auto* path = static_cast<FNPath*>(getItem(i, "FNPath"))) {
      FString full;
      if (!path->getFullPath(full)) continue;
      const std::string url = fileURL(full.text());
      AddDragItemFlavor(drag, item, kDragFlavorTypeFileURL, url.data(),
                        static_cast<Size>(url.size()), 0);
      continue;
    }
    AddDragItemFlavor(drag, item, kDataFlavor, nullptr, 0, flavorSenderOnly);
    if (TheConverter().canConvertFile(object, TextFileType()))
      AddDragItemFlavor(drag, item, kDragFlavorTypeUTF8, nullptr, 0, 0);
  }
  SetDragAllowableActions(
      drag, dragHasPaths(*this) ? kDragActionCopy : (kDragActionCopy | kDragActionMove), false);
  // The framework keeps its idle processing while the drag runs the loop; what was posted
  // meanwhile is delivered when it ends.
  UCarbonEventHandler::get().installIdleTimer();
  const OSErr tracked = TrackDrag(drag, nullptr, nullptr);
  UCarbonEventHandler::get().removeIdleTimer();
  if (gMessenger) gMessenger->flush();
  if (tracked != noErr) return result_;
  // A drop in another program reports only its action.
  if (result_ == kNothing) {
    DragActions action = kDragActionNothing;
    GetDragDropAction(drag, &action);
    result_ = action == kDragActionMove ? kMoved : action == kDragActionCopy ? kCopied : kNothing;
  }
  return result_;
}

namespace udrop {
bool registerWindow(UWindow* window, void* native) {
  auto* w = static_cast<WindowRef>(native);
  if (!window || !w) return false;
  if (InstallTrackingHandler(NewDragTrackingHandlerUPP(trackingHandler), w, nullptr) != noErr)
    return false;
  return InstallReceiveHandler(NewDragReceiveHandlerUPP(receiveHandler), w, nullptr) == noErr;
}

void revokeWindow(void* native) {
  auto* w = static_cast<WindowRef>(native);
  if (!w) return;
  RemoveTrackingHandler(trackingHandler, w);
  RemoveReceiveHandler(receiveHandler, w);
}

bool trackViewDrag(UWindow* window, int32 message, void* drag) {
  if (!window || !drag) return false;
  return trackDrag(window, static_cast<DragTrackingMessage>(message), static_cast<DragRef>(drag)) ==
             noErr &&
         (message != kDragTrackingEnterWindow || gTracked);
}

bool receiveViewDrop(void* drag) {
  return drag && receiveHandler(nullptr, nullptr, static_cast<DragRef>(drag)) == noErr;
}

UDragPack* newIncomingPack(void* drag) {
  return drag ? new (std::nothrow) UIncomingDragPack(static_cast<DragRef>(drag)) : nullptr;
}

void* dataObjectOf(UDragPack* pack) { return pack ? pack->platformState() : nullptr; }

void* newDropTarget(UView*) { return nullptr; }
} // namespace udrop
