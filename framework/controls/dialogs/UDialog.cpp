/*
 * Implements a dialog that runs without blocking its caller. The constructor creates the native
 * window and enters it on the desktop, activation brings it forward, and unhandled messages travel
 * on to the owner.
 */
#include "UDialog.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include <new>

namespace {
CmObject* newDialog() { return new (std::nothrow) UDialog; }
} // namespace

CM_DEFINE_CLASS(UDialog, UWindow, newDialog, 0)

UDialog::UDialog() { style_ = kDialogBit; }

UDialog::UDialog(const URect& frame, int32 style, const char* title)
    : UWindow(frame, title ? title : "", static_cast<uint32>(style) | kDialogBit) {
  createNativeWindow();
  // The frame is read back from the native window before the bounds are fitted to it.
  syncFrameFromNative();
  fitBoundsToFrame();
  setBackgroundBrush(getScheme()->getBrush(UScheme::kWindowBack));
  if (getNativeHandle()) UDesktop::get().addWindow(this);
  UScheme::setCurrent(getScheme());
}

UDialog::~UDialog() {
  // A visible dialog is detached while its native window still exists.
  if (isVisible()) onDetached(nullptr);
  destroyNativeWindow();
}

UScheme* UDialog::getScheme() const { return UModalDialog::getDialogScheme(); }

bool UDialog::onActivated() {
  UDesktop& desktop = UDesktop::get();
  const int32 plane = desktop.findPlaneOf(this);
  // A negative plane means the desktop does not hold this dialog; it then takes the focus without
  // being reordered.
  const bool inFront = plane >= 0 && desktop.getPlane(plane)->getFrontWindow() == this;
  if (!inFront || IViewServices::get().getActiveWindow() != this) {
    if (plane >= 0) desktop.bringToFront(this);
    IViewServices::get().activateWindowFocus(this);
  }
  return UWindow::onActivated();
}

bool UDialog::onDeactivated() { return UWindow::onDeactivated(); }

int32 UDialog::handleMessage(FMessage& message) {
  // A result other than 0 ends the search; only 0 lets the message go further.
  const int32 handled = UWindow::handleMessage(message);
  if (handled != 0) return handled;
  if (message.getId() == kLocalMessage) return 0;
  // Without an owner the dialog belongs to the desktop, which takes nothing.
  if (UWindow* owner = getOwner()) return owner->handleMessage(message);
  return 0;
}
