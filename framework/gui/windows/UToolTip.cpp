/*
 * Follows the mouse from view to view and passes tooltip text to native tools and to display
 * objects. The collection's track finds the view with a tip, swaps the native tool in the window
 * and calls show on the registered displays. A display then works on its own: it depends on the
 * view to hear of its destruction, and polls the mouse on idle messages to renew its text. The
 * collection holds plain pointers, so views, windows and displays must be reported or removed
 * before they go.
 */
#include "UToolTip.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UStringValue.h"
#include "UView.h"
#include "UWindow.h"
#include <algorithm>
#include <new>

CM_DEFINE_CLASS(UToolTipCollection, CmObject, nullptr, 0)
CM_DEFINE_CLASS(UToolTipDisplay, CmObject, nullptr, 0)

// Collection ---------------------------------------------------------------------------

UToolTipCollection::UToolTipCollection(const UToolTipCollection& other)
    : CmObject(other),
      currentView_(other.currentView_),
      currentWindow_(other.currentWindow_),
      flags_(other.flags_),
      displays_(other.displays_) {}

CmObject* UToolTipCollection::clone() const { return new (std::nothrow) UToolTipCollection(*this); }

// Made on the first call, so a display built during static initialisation can already register.
UToolTipCollection& UToolTipCollection::get() {
  static UToolTipCollection collection;
  return collection;
}

UView* UToolTipCollection::findTipView(UWindow* window, const UPoint& windowPoint) {
  if (!window) return nullptr;
  // The search starts at the deepest view and climbs; it may end at the window itself, or at null
  // when no view on the way has a tip.
  UView* view = window->findViewAt(windowPoint, true);
  while (view && !view->hasTooltip()) view = view->getParent();
  return view;
}

bool UToolTipCollection::track(UWindow* window, const UPoint& windowPoint) {
  UView* view = findTipView(window, windowPoint);
  if (!view) {
    // The mouse left every view with a tip: the tip goes with it.
    releaseView();
    return true;
  }
  // Moves inside the current view stop here, so its tool is not rebuilt each time; displays follow
  // such moves through idle messages. Over the capture view the present tool stays as it is.
  if (view == IViewServices::get().getCaptureView() || view == currentView_) return true;
  releaseView();
  if (flags_ & kNativeTools) {
    FString text;
    // windowToLocal converts in place, and the window point is still needed for the displays
    // below.
    UPoint local = windowPoint;
    view->windowToLocal(local);
    view->getTooltip(text, local);
    window->addToolTipTool(view, text.text());
  }
  currentView_ = view;
  currentWindow_ = window;
  if (flags_ & kNotifyDisplays) {
    // The loop runs over a copy, because a show that adds or removes a display would invalidate
    // iterators of displays_.
    const std::vector<IToolTipDisplay*> list = displays_;
    for (IToolTipDisplay* d : list) d->show(window, windowPoint, view);
  }
  return true;
}

bool UToolTipCollection::releaseView() {
  if (!currentView_) return true;
  UView* view = currentView_;
  UWindow* window = currentWindow_;
  // Both fields are cleared before the window is called, so a nested release finds nothing left to
  // do.
  currentView_ = nullptr;
  currentWindow_ = nullptr;
  if (window) window->removeToolTipTool(view);
  return true;
}

void UToolTipCollection::forgetView(UView* view) {
  if (view && view == currentView_) releaseView();
}

void UToolTipCollection::forgetWindow(UWindow* window) {
  if (window && window == currentWindow_) releaseView();
}

void UToolTipCollection::refreshDisplays(UWindow* window) {
  if (displays_.empty() || !window) return;
  UPoint mouse;
  IViewServices::get().getMousePosition(mouse);
  const UPoint origin = window->getClientOrigin();
  // Screen to window coordinates: a mouse at (300, 200) with the client origin at (100, 50) gives
  // (200, 150).
  const UPoint p(mouse.h - origin.h, mouse.v - origin.v);
  UView* view = findTipView(window, p);
  if (!view) return;
  const std::vector<IToolTipDisplay*> list = displays_;
  for (IToolTipDisplay* d : list) d->show(window, p, view);
}

void UToolTipCollection::addDisplay(IToolTipDisplay* display) {
  // A display is listed once, so one mouse-over does not call its show twice.
  if (display && std::find(displays_.begin(), displays_.end(), display) == displays_.end())
    displays_.push_back(display);
}

void UToolTipCollection::removeDisplay(IToolTipDisplay* display) {
  displays_.erase(std::remove(displays_.begin(), displays_.end(), display), displays_.end());
}

// Display ------------------------------------------------------------------------------

UToolTipDisplay::UToolTipDisplay()
    : tipValue_(new (std::nothrow) UStringValue("")), registered_(true) {
  UToolTipCollection::get().addDisplay(this);
}

UToolTipDisplay::UToolTipDisplay(const UToolTipDisplay& other)
    : CmObject(other),
      IController(other),
      IToolTipDisplay(other),
      windowFilter_(other.windowFilter_),
      tipValue_(other.tipValue_),
      mousePosition_(other.mousePosition_) {
  // The copy shares the original's value but is neither the view's dependent nor an idle
  // handler.
  if (tipValue_) tipValue_->addReference();
}

UToolTipDisplay::~UToolTipDisplay() {
  // A copy never registered itself, so it has nothing to remove; the other registrations are
  // likewise undone only if they were made.
  if (registered_) UToolTipCollection::get().removeDisplay(this);
  if (idleRegistered_) IViewServices::get().removeIdleHandler(this);
  if (currentView_) currentView_->removeDependent(this);
  if (tipValue_) tipValue_->dropReference();
}

CmObject* UToolTipDisplay::clone() const { return new (std::nothrow) UToolTipDisplay(*this); }

UValue* UToolTipDisplay::getValue(const char* name) {
  return CmSameClassName(name, "tipValue") ? tipValue_ : nullptr;
}

const FString& UToolTipDisplay::getTipText() const {
  // Static, so that the returned reference stays valid when there is no value.
  static const FString kNone;
  return tipValue_ ? tipValue_->getString() : kNone;
}

void UToolTipDisplay::setTipText(const char* text) {
  // Views bound to the value hear of a new text.
  if (tipValue_) tipValue_->setText(text);
}

void UToolTipDisplay::show(UWindow* window, const UPoint& windowPoint, UView* view) {
  if (windowFilter_ && window != windowFilter_) return;
  // Runs before the null check, so a show without a view clears the old tip. A window refused by
  // the filter leaves the tip untouched.
  hide(window, currentView_);
  if (!view || !window) return;
  currentView_ = view;
  view->addDependent(this);
  if (!idleRegistered_) {
    IViewServices::get().addIdleHandler(this);
    idleRegistered_ = 1;
  }
  const UPoint origin = window->getClientOrigin();
  // Kept in screen coordinates, since handleMessage compares it with the screen mouse position:
  // (20, 30) with the origin at (100, 50) is stored as (120, 80).
  mousePosition_ = UPoint(windowPoint.h + origin.h, windowPoint.v + origin.v);
  UPoint local = windowPoint;
  view->windowToLocal(local);
  updateText(local);
}

// The arguments are ignored: whichever view is shown is let go, and without one the text is not
// set again.
void UToolTipDisplay::hide(UWindow*, UView*) {
  if (!currentView_) return;
  currentView_->removeDependent(this);
  currentView_ = nullptr;
  if (idleRegistered_) {
    IViewServices::get().removeIdleHandler(this);
    idleRegistered_ = 0;
  }
  setTipText("");
}

void UToolTipDisplay::updateText(const UPoint& viewPoint) {
  FString text;
  if (currentView_) currentView_->getTooltip(text, viewPoint);
  setTipText(text.text());
}

int32 UToolTipDisplay::handleMessage(FMessage& message) {
  if (message.getId() != static_cast<uint32>(IViewServices::kIdleMessage)) return 0;
  UPoint mouse;
  IViewServices::get().getMousePosition(mouse);
  // The view is asked for its text only after the mouse has moved, so idle passes with a resting
  // mouse cost little.
  if (mouse != mousePosition_) {
    mousePosition_ = mouse;
    if (currentView_) {
      UPoint local = mouse;
      currentView_->screenToView(local);
      updateText(local);
    }
  }
  return 1;
}

void UToolTipDisplay::update(CmObject* changedObject, int32 message) {
  if (message == UView::kDestroyed && changedObject && changedObject == currentView_) {
    // The view is going: it is no longer a dependency to remove.
    currentView_ = nullptr;
    // The rest of hide is repeated here, because hide returns at once when currentView_ is null.
    if (idleRegistered_) {
      IViewServices::get().removeIdleHandler(this);
      idleRegistered_ = 0;
    }
    setTipText("");
  }
}
