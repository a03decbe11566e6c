/*
 * Builds the panel's native window, gives it the default scheme's look and handles its activation.
 * Activation reorders the panel plane, informs the view services and then calls onActivate
 * directly, without going through UWindow::onActivated.
 */
#include "UPanel.h"
#include "FClass.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UScheme.h"
#include <new>

namespace {
CmObject* newPanel() { return new (std::nothrow) UPanel; }

const char* panelTitle(const char* title) { return title && *title ? title : "Panel"; }
} // namespace

CM_DEFINE_CLASS(UPanel, UWindow, newPanel, 0)

UPanel::UPanel() = default;

// Either dimension being 0 or less replaces the whole frame, position included, so a 300 by 0
// frame loses its corner too.
UPanel::UPanel(const URect& frame, uint32 style, const char* title)
    : UWindow(frame.getWidth() > 0 && frame.getHeight() > 0 ? frame : URect(50, 50, 250, 200),
              panelTitle(title), style) {
  createNativeWindow();
  syncFrameFromNative();
  fitBoundsToFrame();
  setBackgroundBrush(getScheme()->getBrush(19));
  if (!(style_ & kNoSchemePreparation)) getScheme()->prepareWindow(this, kPanelWindowKind);
}

UPanel::~UPanel() {
  if (isVisible()) onDetached(nullptr);
  destroyNativeWindow();
}

CmObject* UPanel::clone() const { return nullptr; }

UScheme* UPanel::getScheme() const { return UScheme::getDefault(); }

bool UPanel::onActivated() {
  UDesktop& desktop = UDesktop::get();
  // A panel that is on no plane is not reordered, but its views are still activated below.
  if (desktop.getFrontWindowOfPlane2() != this && desktop.containsWindow(this))
    desktop.bringToFront(this);
  IViewServices::get().onWindowActivated(this, true);
  onActivate(true);
  return true;
}

bool UPanel::onDeactivated() {
  onActivate(false);
  return true;
}

UPoint UPanel::getScreenOrigin() const { return UPoint(frame_.left, frame_.top); }
