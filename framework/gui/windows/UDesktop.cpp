/*
 * Keeps the program's top-level windows in front-to-back lists, one list per plane, and answers
 * questions about them: which window has a handle, a title, a controller or a model, and what lies
 * under the mouse. A window enters through addWindow, which picks a plane by class when none is
 * given, and leaves through removeWindow; both tell the dependents. Searches and messages walk the
 * planes in index order and each plane from the front. Code that calls into windows works on
 * copies of the lists, because a window may close or change planes meanwhile. The monitor methods
 * share a stored monitor count, which limits the indexes they accept.
 */
#include "UDesktop.h"
#include "UAddedWindow.h"
#include "CmContainer.h"
#include "FNPath.h"
#include "UApplication.h"
#include "UControl.h"
#include "UDataPackage.h"
#include "UValue.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "FMessage.h"
#include "IController.h"
#include "IViewServices.h"
#include "UScreen.h"
#include "UWindow.h"
#include <algorithm>
#include <cstring>

// Planes -------------------------------------------------------------------------------

CM_DEFINE_CLASS(UWindowPlane, UView, nullptr, 0)

bool UWindowPlane::addView(UView* view) {
  // A view that is not a "UWindow" is refused, so the list holds windows only and later code can
  // use them without a cast.
  auto* window = static_cast<UWindow*>(CmObjectCast("UWindow", view));
  if (!window) return false;
  // Erasing before inserting keeps a window from being listed twice. Adding a window that is
  // already here therefore just moves it to the front: A, B, C becomes C, A, B when C is added
  // again.
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  windows_.insert(windows_.begin(), window);
  return true;
}

// Drops the pointer only; the window is neither closed nor deleted. False means that it was not on
// this plane, which removeWindow uses to decide whether anything changed.
bool UWindowPlane::removeView(UView* view) {
  auto it = std::find(windows_.begin(), windows_.end(), view);
  if (it == windows_.end()) return false;
  windows_.erase(it);
  return true;
}

bool UWindowPlane::bringToFront(UView* view) {
  auto it = std::find(windows_.begin(), windows_.end(), view);
  if (it == windows_.end()) return false;
  // The rotation moves one entry and keeps the order of the others: with A, B, C and it at C, the
  // result is C, A, B.
  std::rotate(windows_.begin(), it, it + 1);
  return true;
}

bool UWindowPlane::sendToBack(UView* view) {
  auto it = std::find(windows_.begin(), windows_.end(), view);
  if (it == windows_.end()) return false;
  // The mirror image of bringToFront: with A, B, C and it at A, the result is B, C, A.
  std::rotate(it, it + 1, windows_.end());
  return true;
}

// Compares pointers and never looks into the window, so handleMessage can ask about a window that
// may have gone in the meantime.
bool UWindowPlane::containsWindow(const UWindow* window) const {
  return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

// Desktop ------------------------------------------------------------------------------

namespace {
// Set by the first UDesktop::get, once the constructor has returned. Until then desktopInterface
// answers null and does not create the desktop.
UDesktop* gDesktop = nullptr;

// The host class of the desktop's interface: the desktop itself, without a reference (it
// is not counted), or null while there is none yet.
FUnknown* desktopInterface() { return gDesktop ? static_cast<IDesktop*>(gDesktop) : nullptr; }
void registerDesktopHostClass() {
  FHostClasses::registerHostClass(IID_IDesktop, &desktopInterface);
}
// Registers during static initialisation. Only the function's address is handed over here, so the
// desktop need not exist yet.
FHostClassInit gDesktopHostClass(&registerDesktopHostClass);
} // namespace

UDesktop& UDesktop::get() {
  // Never destroyed: windows may still leave their planes while the program ends. Made in
  // static storage, so that making it cannot fail.
  alignas(UDesktop) static unsigned char storage[sizeof(UDesktop)];
  // The static local makes the constructor run once, on the first call. The constructor must not
  // call get itself, since that would re-enter this initialisation before it is finished.
  static UDesktop* desktop = gDesktop = new (storage) UDesktop;
  return *desktop;
}

CM_DEFINE_CLASS(UDesktop, UWindow, nullptr, 0)

const FUID IID_IDesktop(0x207C074C, 0x532441C3, 0x8979A6F7, 0x6DA5024D);

// Only the desktop's own interface is answered here; other ids, and a null obj, go on to UWindow.
// No addRef is needed because the desktop is not counted.
tresult UDesktop::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IDesktop.equals(iid)) {
    *obj = static_cast<IDesktop*>(this);
    return kResultOk;
  }
  return UWindow::queryInterface(iid, obj);
}

IValue* UDesktop::getControlUnderMouse() {
  UControl* control = findControlUnderMouse(true);
  return control ? UValue::getValueInterface(control->getValue()) : nullptr;
}

// Frame and bounds have the same size, but the frame keeps the position of the desktop rectangle.
// The planes are built with that same rectangle.
UDesktop::UDesktop() {
  monitorCount_ = nativeMonitorCount();
  URect desk;
  getDesktopRect(desk);
  frame_ = desk;
  bounds_ = URect(desk.getWidth(), desk.getHeight());
  // The planes are the desktop's subviews, in index order. They live as long as the one
  // desktop (for ever), in static storage, so that making them cannot fail.
  alignas(UWindowPlane) static unsigned char storage[kPlaneCount][sizeof(UWindowPlane)];
  for (int32 i = 0; i < kPlaneCount; ++i) {
    planes_[i] = new (storage[i]) UWindowPlane(desk);
    // The qualified call goes straight to UView's version, so a plane is added as a plain subview
    // and no override of addView is involved.
    UView::addView(planes_[i]);
  }
}

void UDesktop::syncFrameFromNative() {
  URect desk;
  getDesktopRect(desk);
  frame_ = URect(desk.getWidth(), desk.getHeight());
  bounds_ = frame_;
}

UDrawDevice* UDesktop::getDrawDevice(UPoint& offset) const {
  offset = UPoint(0, 0);
  return getDrawDevice();
}

// Each plane is copied when its turn comes, so a window opened meanwhile on a later plane still
// gets the message, while one opened on the current plane does not. The windows' answers are
// ignored; the result is 1 in any case.
int32 UDesktop::handleMessage(FMessage& message) {
  for (const UWindowPlane* plane : planes_) {
    // A copy: windows may close (and leave the plane) while the message goes round.
    const std::vector<UWindow*> list = plane->getWindows();
    for (UWindow* w : list)
      if (plane->containsWindow(w)) w->handleMessage(message);
  }
  return 1;
}

bool UDesktop::collectViews(const char* className, std::vector<UView*>& collector, bool deep) {
  for (const UWindowPlane* plane : planes_) {
    const std::vector<UWindow*> list = plane->getWindows();
    for (UWindow* w : list) w->collectViews(className, collector, deep);
  }
  return true;
}

// The first matching test wins, so a window that is both a "UPopupWindow" and a "UPanel" goes to
// the popup plane. Null and windows of other classes get the document plane.
int32 UDesktop::planeOfClass(const UWindow* window) {
  if (!window) return kDocumentPlane;
  if (window->isTypeOf("UPopupWindow")) return kPopupPlane;
  if (window->isTypeOf("UPanel")) return kPanelPlane;
  if (window->isTypeOf("UFullScreenWindow")) return kFullScreenPlane;
  return kDocumentPlane;
}

UWindowPlane* UDesktop::getPlane(int32 index) const {
  if (index < 0 || index >= kPlaneCount) return nullptr;
  return planes_[index];
}

// An index outside the planes means "choose by class". A window already on the requested plane
// keeps its place in the order; use bringToFront to change that.
void UDesktop::addWindow(UWindow* window, int32 plane) {
  if (!window) return;
  if (plane < 0 || plane >= kPlaneCount) {
    // Already on a plane: it stays there.
    if (containsWindow(window)) return;
    plane = planeOfClass(window);
  }
  const int32 now = findPlaneOf(window);
  // The window must leave its old plane first, so that it is on one plane at a time. Moving from
  // the document plane to the panel plane, for example, puts it in front of the panels without
  // telling the dependents, as it is not new.
  if (now >= 0 && now != plane) planes_[now]->removeView(window);
  if (now != plane) {
    planes_[plane]->addView(window);
    // The dependents (the window browser) hear of the new window.
    if (now < 0) deferChanged(1);
  }
}

void UDesktop::removeWindow(UWindow* window) {
  bool removed = false;
  // The call stands before the "||" so that every plane is asked; the other way round, the first
  // success would skip the remaining planes.
  for (UWindowPlane* plane : planes_) removed = plane->removeView(window) || removed;
  // At once: a dependent that lists windows must not keep the one going.
  if (removed) changed(1);
}

// Reorders the list of the window's own plane, so a window cannot pass into another plane this
// way. Nothing happens for null or for a window on no plane.
void UDesktop::bringToFront(UWindow* window) {
  const int32 plane = findPlaneOf(window);
  if (plane >= 0) planes_[plane]->bringToFront(window);
}

void UDesktop::sendToBack(UWindow* window) {
  const int32 plane = findPlaneOf(window);
  if (plane >= 0) planes_[plane]->sendToBack(window);
}

bool UDesktop::containsWindow(const UWindow* window) const { return findPlaneOf(window) >= 0; }

int32 UDesktop::findPlaneOf(const UWindow* window) const {
  if (!window) return -1;
  for (int32 i = 0; i < kPlaneCount; ++i)
    if (planes_[i]->containsWindow(window)) return i;
  return -1;
}

// The answer is one shared list that the next call clears and refills. A caller that runs window
// code while walking it must take a copy first, as the model searches do.
const std::vector<UWindow*>& UDesktop::getWindows() const {
  all_.clear();
  for (const UWindowPlane* plane : planes_)
    all_.insert(all_.end(), plane->getWindows().begin(), plane->getWindows().end());
  return all_;
}

// The first match ends the search, so where several windows fit, the lowest plane index wins, then
// the window nearest the front.
UWindow* UDesktop::findWindowIf(const std::function<bool(UWindow*)>& predicate) const {
  for (const UWindowPlane* plane : planes_) {
    // A copy: the predicate may change the planes.
    const std::vector<UWindow*> list = plane->getWindows();
    for (UWindow* w : list)
      if (predicate(w)) return w;
  }
  return nullptr;
}

UWindow* UDesktop::findWindowByHandle(void* handle) const {
  if (!handle) return nullptr;
  return findWindowIf([handle](UWindow* w) { return w->ownsNativeHandle(handle); });
}

UWindow* UDesktop::findWindowByTitle(const char* title) const {
  if (!title) return nullptr;
  return findWindowIf([title](UWindow* w) { return w->hasTitleText(title); });
}

namespace {
// The window's answer to the model comparison: "ModelCompare" with the model ("Model") or
// the list ("Models").
bool comparesTo(UWindow* w, const char* key, CmObject* model) {
  FMessage compare("ModelCompare");
  compare.setObject(key, model, false);
  return w->handleMessage(compare) == 1;
}
} // namespace

// Accepts a window by its own class or by the class of its first subview; later subviews are not
// looked at. This lets a plain window be found by the class of the view it holds.
bool UDesktop::isKindOfWithBase(const UWindow* window, const char* className) {
  if (!window || !className) return false;
  if (window->isTypeOf(className)) return true;
  const UView* first = window->countSubviews() > 0 ? window->getSubview(0) : nullptr;
  return first && first->isTypeOf(className);
}

UWindow* UDesktop::findWindowByStateName(const char* name, CmObject* model) const {
  if (!name) return nullptr;
  return findWindowIf([name, model](UWindow* w) {
    // The name must match exactly, including case. It is tested first, so only windows with that
    // state name receive the "ModelCompare" message.
    return std::strcmp(w->getStateName().text(), name) == 0 &&
           (!model || comparesTo(w, "Model", model));
  });
}

UWindow* UDesktop::findWindowByController(const IController* controller) const {
  if (!controller) return nullptr;
  return findWindowIf([controller](UWindow* w) { return w->getController() == controller; });
}

// Either argument may be null. Without a model the class alone decides, and without both the
// answer is the first window in plane order, or null when there are no windows. With a model, the
// class test comes first and spares other windows the message.
UWindow* UDesktop::findWindowForModel(const char* className, CmObject* model) const {
  if (!model) {
    if (!className) return getWindows().empty() ? nullptr : getWindows().front();
    return findWindowIf([className](UWindow* w) { return isKindOfWithBase(w, className); });
  }
  return findWindowIf([className, model](UWindow* w) {
    return (!className || isKindOfWithBase(w, className)) && comparesTo(w, "Model", model);
  });
}

UWindow* UDesktop::findWindowForModels(const char* className, CmContainer* models) const {
  if (!models) return nullptr;
  return findWindowIf([className, models](UWindow* w) {
    return (!className || isKindOfWithBase(w, className)) && comparesTo(w, "Models", models);
  });
}

void UDesktop::collectWindowsForModel(const char* className, std::vector<UWindow*>& out,
                                      CmObject* model) const {
  if (!model) return;
  // The copy is needed because comparesTo runs the window's message handler, and a call to
  // getWindows from there would refill the shared list under this loop. Matches are appended; out
  // is not cleared.
  const std::vector<UWindow*> list = getWindows();
  for (UWindow* w : list)
    if ((!className || isKindOfWithBase(w, className)) && comparesTo(w, "Model", model))
      out.push_back(w);
}

void UDesktop::collectWindowsForModels(const char* className, std::vector<UWindow*>& out,
                                       CmContainer* models) const {
  if (!models) return;
  const std::vector<UWindow*> list = getWindows();
  for (UWindow* w : list)
    if ((!className || isKindOfWithBase(w, className)) && comparesTo(w, "Models", models))
      out.push_back(w);
}

// A window without a controller, or whose controller has no object, is left out even when
// className is null. Null thus means "any window with a controller object".
void UDesktop::collectWindowsByControllerClass(std::vector<UWindow*>& out,
                                               const char* className) const {
  const std::vector<UWindow*> list = getWindows();
  for (UWindow* w : list) {
    IController* controller = w->getController();
    CmObject* object = controller ? controller->getObject() : nullptr;
    if (object && (!className || object->isTypeOf(className))) out.push_back(w);
  }
}

void UDesktop::collectWindows(const char* className, std::vector<UWindow*>& out) const {
  // This loop can use the shared list directly, as it only tests the class and appends to out.
  for (UWindow* w : getWindows())
    if (!className || w->isTypeOf(className)) out.push_back(w);
}

int32 UDesktop::countWindows() const {
  int32 n = 0;
  for (const UWindowPlane* plane : planes_) n += plane->countWindows();
  return n;
}

bool UDesktop::closeWindowsOfClass(const char* className) {
  if (!className) return false;
  bool closed = false;
  // Bounded: a window that does not leave its plane cannot keep the loop going.
  for (int32 i = 0; i < 1000; ++i) {
    // The search starts afresh after each close, because closing one window may take others with
    // it and a list made earlier would be out of date. The result true says that a window was
    // found and told to close.
    UWindow* w = findWindowIf([className](UWindow* x) { return x->isTypeOf(className); });
    if (!w) break;
    w->close();
    closed = true;
  }
  return closed;
}

bool UDesktop::closeAllWindows() {
  // The desktop's own close request first: the controller and the desktop's owned windows
  // may refuse, and nothing closes then.
  if (!requestClose()) return false;
  for (UWindowPlane* plane : planes_) {
    // As many tries as there were windows: one that stays cannot keep the loop going.
    for (int32 tries = plane->countWindows(); tries > 0 && plane->getFrontWindow(); --tries) {
      UWindow* front = plane->getFrontWindow();
      front->close();
      // A window still at the front after its close is taken off by hand, so that the next try
      // reaches the one behind it. With three windows there are at most three tries, and fewer
      // when one close takes several windows along.
      if (plane->getFrontWindow() == front) plane->removeView(front);
    }
  }
  return true;
}

void UDesktop::showPanels(bool show) {
  // The active window decides about panels that follow their owner.
  UWindow* active = IViewServices::get().getActiveWindow();
  const std::vector<UWindow*> panels = planes_[kPanelPlane]->getWindows();
  for (UWindow* panel : panels) {
    // Panels with this flag are skipped in both directions: they are neither hidden nor shown
    // here.
    if (panel->getStyleFlags() & kPanelKeepVisible) continue;
    if (!show) {
      panel->hide();
      continue;
    }
    // A following panel whose owner is not the active window is left as it is, not hidden. One
    // without an owner is shown like any other panel.
    if ((panel->getStyleFlags() & kPanelFollowsOwner) && panel->getOwner() &&
        panel->getOwner() != active)
      continue;
    panel->show();
  }
}

UWindow* UDesktop::findWindowAt(const UPoint& p) const {
  // The panel of a file dialog is no desktop window: the one added window is asked too.
  UAddedWindow* added = UAddedWindow::getCurrent();
  // Starts at the native window under the point and climbs through its parents, since the
  // innermost one may be a child that no desktop window claims. The nearest ancestor that is
  // claimed decides.
  for (void* native = nativeWindowAt(p); native; native = nativeParentOf(native)) {
    if (UWindow* w = findWindowByHandle(native)) return w;
    if (added && added->ownsNativeHandle(native)) return added;
  }
  return nullptr;
}

UControl* UDesktop::findControlUnderMouse(bool onlyOffering) const {
  UPoint mouse;
  IViewServices::get().getMousePosition(mouse);
  UWindow* window = findWindowAt(mouse);
  if (!window) return nullptr;
  UPoint local = mouse;
  // findViewAt works in the window's own coordinates, so the screen position is converted on a
  // copy first.
  window->screenToView(local);
  UView* view = window->findViewAt(local, true);
  auto* control = static_cast<UControl*>(CmObjectCast("UControl", view));
  // With onlyOffering set, a control that does not offer its value gives null; the search does not
  // go on to the views around it.
  if (!control || (onlyOffering && !control->offersValueUnderMouse())) return nullptr;
  return control;
}

// Dropped files --------------------------------------------------------------------------

namespace {
// The package's "FNPath" items that are files (folders are not opened).
std::vector<FNPath*> droppedFiles(CmObject* items) {
  std::vector<FNPath*> files;
  auto* package = static_cast<UDataPackage*>(CmObjectCast("UDataPackage", items));
  if (!package) return files;
  for (int32 i = 0; i < package->count(); ++i)
    if (auto* path = static_cast<FNPath*>(package->getItem(i, "FNPath")))
      if (path->isFile()) files.push_back(path);
  return files;
}
} // namespace

// One file that can be opened is enough to accept the whole drop. The position plays no part.
bool UDesktop::canDrop(const UPoint&, CmObject* items) {
  UApplication* app = UApplication::getApplication();
  if (!app) return false;
  for (FNPath* path : droppedFiles(items))
    if (app->canOpenDocument(path)) return true;
  return false;
}

int32 UDesktop::drop(const UPoint&, CmObject* items) {
  UApplication* app = UApplication::getApplication();
  const std::vector<FNPath*> files = droppedFiles(items);
  if (!app || files.empty()) return 0;
  bool opened = false;
  // A file that fails to open does not stop the rest. The result is 2 as soon as one was opened:
  // with three files of which one opens, the drop still answers 2.
  for (FNPath* path : files) {
    nativeFrameToForeground();
    if (app->openDocumentAt(path)) opened = true;
  }
  return opened ? 2 : 0;
}

// Client rectangles ------------------------------------------------------------------------

const URect& UDesktop::getMdiClientRect() {
  URect client;
  if (!nativeFrameClientRect(client)) getMainScreenRect(client);
  // Only the size is kept here, whereas getMainClientRect keeps the position too. Both return a
  // member that the next call overwrites.
  mdiClientRect_ = URect(client.getWidth(), client.getHeight());
  return mdiClientRect_;
}

const URect& UDesktop::getMainClientRect() {
  URect client;
  if (!nativeFrameClientRect(client)) getMainScreenRect(client);
  mainClientRect_ = client;
  // With several monitors the area is cut down to its part on the primary one: a client from x
  // 1000 to 3000 and a primary monitor from 0 to 1920 leave 1000 to 1920. If they do not overlap,
  // the whole client area stays. The count is refreshed first because getPrimaryMonitorIndex
  // relies on it.
  if (updateMonitorCount() > 1) {
    URect primary;
    getMonitorRect(getPrimaryMonitorIndex(), primary, false);
    if (primary.intersect(client)) mainClientRect_ = primary;
  }
  return mainClientRect_;
}

// Monitors -----------------------------------------------------------------------------

int32 UDesktop::updateMonitorCount() {
  monitorCount_ = nativeMonitorCount();
  return monitorCount_;
}

int32 UDesktop::getPrimaryMonitorIndex() {
  std::vector<Monitor> list;
  nativeMonitors(list);
  // The list is fetched anew while the count is a stored value, so both limits are needed to stay
  // inside the list. Without a primary monitor in range the answer is 0.
  for (size_t i = 0; i < list.size() && static_cast<int32>(i) < monitorCount_; ++i)
    if (list[i].primary) return static_cast<int32>(i);
  return 0;
}

// An index out of range yields the whole desktop rectangle and still true, so out is filled in
// either case and the result does not tell them apart.
bool UDesktop::getMonitorRect(int32 index, URect& out, bool workArea) {
  std::vector<Monitor> list;
  nativeMonitors(list);
  if (index >= 0 && index < static_cast<int32>(list.size()) && index < monitorCount_) {
    out = workArea ? list[static_cast<size_t>(index)].work : list[static_cast<size_t>(index)].whole;
    return true;
  }
  getDesktopRect(out);
  return true;
}

// 0 stands both for the first monitor and for a point on no monitor. With a stored count of one or
// less, the system is not asked at all.
int32 UDesktop::getMonitorIndexAt(const UPoint& p) {
  if (monitorCount_ <= 1) return 0;
  std::vector<Monitor> list;
  nativeMonitors(list);
  for (size_t i = 0; i < list.size() && static_cast<int32>(i) < monitorCount_; ++i)
    if (list[i].whole.pointInside(p)) return static_cast<int32>(i);
  return 0;
}

bool UDesktop::moveRectOntoMonitor(const UPoint& p, URect& r, int32 margin) {
  updateMonitorCount();
  std::vector<Monitor> list;
  nativeMonitors(list);
  for (size_t i = 0; i < list.size() && static_cast<int32>(i) < monitorCount_; ++i) {
    if (!list[i].whole.pointInside(p)) continue;
    // The full monitor area is used, not the work area. A margin of 10 on a monitor of 1920 by
    // 1080 at the origin leaves 10 to 1910 across and 10 to 1070 down. When no monitor contains p,
    // r stays unchanged and the result is false.
    URect area = list[i].whole;
    area.inset(margin);
    r.moveInside(area);
    return true;
  }
  return false;
}

// Each call makes a new device that the desktop does not keep. The result is null when there is no
// memory for it, so check it before drawing.
UDrawDevice* UDesktop::getDrawDevice() const {
  return new (std::nothrow) UScreen(UScreen::WholeDisplay{});
}
