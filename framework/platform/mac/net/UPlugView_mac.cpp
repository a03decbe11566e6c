// Mac hosted views: the component gets the window of the view (its WindowRef) and is told
// the view's place in it; no child window of the framework's own lies between.
#include "HIToolbox/HIToolbox.h"
#include "UChildWindow.h"
#include "UPlugView.h"
#include "UWindow.h"

bool UPlugView::registerWindowClass() { return true; }
bool UPlugView::unregisterWindowClass() { return true; }

bool UPlugView::windowOnScreen() const {
  UWindow* window = getWindow();
  return window && IsWindowVisible(static_cast<WindowRef>(window->getNativeHandle()));
}

void* UPlugView::createChild() {
  UWindow* window = getWindow();
  return window ? window->getNativeHandle() : nullptr;
}

void UPlugView::destroyChild() { child_ = nullptr; }
void UPlugView::placeChild() {}

intptr_t UPlugView::onChildMessage(void*, uint32, uintptr_t, intptr_t) { return -1; }

void UHostPlugView::placeChild(const URect& rect) {
  if (!child_) return;
  child_->setPosition(rect.left, rect.top);
  child_->setSize(rect.getWidth(), rect.getHeight());
}
