#include "UDocWindow.h"
#include "UScheme.h"
#include "FClass.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include <new>

namespace {
CmObject* newDocWindow() { return new (std::nothrow) UDocWindow; }
// The kind of window the scheme prepares (UScheme::prepareWindow).
constexpr int32 kDocumentWindowKind = 17;
} // namespace

CM_DEFINE_CLASS(UDocWindow, UWindow, newDocWindow, 0)

UDocWindow::UDocWindow() = default;

UDocWindow::UDocWindow(const URect& frame, uint32 style, const char* title)
    : UWindow(frame.getWidth() > 0 && frame.getHeight() > 0 ? frame : URect(50, 50, 500, 400),
              title, style) {
  createNativeWindow();
  syncFrameFromNative();
  fitBoundsToFrame();
  UScheme::setCurrent(UScheme::getDefault());
  // The scheme may adjust a document window to itself, unless the style says otherwise.
  if (!(style & kNoSchemePreparation))
    UScheme::getCurrent()->prepareWindow(this, kDocumentWindowKind);
}

UDocWindow::~UDocWindow() {
  if (isVisible()) onDetached(nullptr);
  destroyNativeWindow();
}

CmObject* UDocWindow::clone() const { return nullptr; }

bool UDocWindow::onActivated() {
  // Coming in front of the document windows, the window takes the keyboard focus back.
  if (UDesktop::get().getFrontDocWindow() != this) {
    UDesktop::get().bringToFront(this);
    IViewServices::get().activateWindowFocus(this);
  }
  return UWindow::onActivated();
}

bool UDocWindow::onDeactivated() { return UWindow::onDeactivated(); }
