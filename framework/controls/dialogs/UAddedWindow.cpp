/*
 * Wraps a caller's view in a window, holding a reference to it from construction to destruction,
 * and passes messages straight to it. Two file-wide pointers keep the window built last and the
 * scheme these windows share. Showing it runs the view part first, then takes bounds and frame
 * over.
 */
#include "UAddedWindow.h"
#include "FClass.h"
#include "FMessage.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include <new>

namespace {
CmObject* newAddedWindow() { return new (std::nothrow) UAddedWindow(); }

UAddedWindow* gCurrent = nullptr;
UScheme* gScheme = nullptr;
} // namespace

CM_DEFINE_CLASS(UAddedWindow, UWindow, newAddedWindow, 0)

UAddedWindow::UAddedWindow() : UAddedWindow(nullptr) {}

UAddedWindow::UAddedWindow(UView* view)
    : UWindow(view ? URect(0, 0, view->getFrame().right, view->getFrame().bottom) : URect(),
              nullptr, 0) {
  gCurrent = this;
  if (!view) return;
  view->addReference();
  view_ = view;
  view->setAttachment(kAttachAll);
  addView(view);
}

UAddedWindow::~UAddedWindow() {
  destroyNative();
  if (view_) {
    removeView(view_);
    view_->dropReference();
    view_ = nullptr;
  }
  // A window built later has already replaced this pointer, so a window clears only its own entry.
  if (gCurrent == this) gCurrent = nullptr;
}

UAddedWindow* UAddedWindow::getCurrent() { return gCurrent; }

void UAddedWindow::setAddedWindowScheme(UScheme* scheme) {
  // Referenced before the old scheme is dropped, so setting the same scheme again cannot free it
  // in between.
  if (scheme) scheme->addReference();
  if (gScheme) gScheme->dropReference();
  gScheme = scheme;
}

UScheme* UAddedWindow::getAddedWindowScheme() { return gScheme; }

UScheme* UAddedWindow::getScheme() const {
  return gScheme ? gScheme : UModalDialog::getDialogScheme();
}

int32 UAddedWindow::handleMessage(FMessage& message) {
  return view_ ? view_->handleMessage(message) : 0;
}

bool UAddedWindow::show() {
  if (isVisible()) return true;
  UView::show();
  fitBoundsToFrame();
  syncFrameFromNative();
  return true;
}
