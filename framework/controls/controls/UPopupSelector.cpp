/*
 * Runs a view as a modal pop-up: popup wraps the content in a window and processes messages in a
 * nested loop until the window has ended. Moves, drags and keys update the current item through
 * pointers into the caller's variables, and the result goes into a local of popup, so the window
 * has to end before popup returns. ended_ and closed_ let end and close each take effect once,
 * whichever comes first.
 */
#include "UPopupSelector.h"
#include "UKeyCode.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UScheme.h"
#include "UScrollView.h"
#include "UWindowShape.h"
#include <algorithm>

namespace {
// The open pop-up window, null when none.
UPopupSelectorWindow* gOpen = nullptr;

// Looks at the content and its direct subviews, no deeper. With two scroll views among them the
// answer is null, and a drag outside the content then scrolls nothing.
UScrollView* findScroll(UView* content) {
  if (!content) return nullptr;
  if (content->isTypeOf("UScrollView")) return static_cast<UScrollView*>(content);
  UScrollView* found = nullptr;
  for (int32 i = 0; i < content->countSubviews(); ++i) {
    UView* s = content->getSubview(i);
    if (s && s->isTypeOf("UScrollView")) {
      if (found) return nullptr; // the only one, or none
      found = static_cast<UScrollView*>(s);
    }
  }
  return found;
}
} // namespace

bool UPopupSelector::isOpen() { return gOpen != nullptr; }

UWindow* UPopupSelector::getOpenWindow() { return gOpen; }

bool UPopupSelector::popup(const UPoint& where, int32& row, int32& column, uint32 windowFlags) {
  // The loop below dispatches messages, and one of them may try to open another pop-up; it is
  // refused here while gOpen is set.
  if (gOpen || !content_) return false;
  const URect own(0, 0, content_->getFrame().getWidth(), content_->getFrame().getHeight());
  // The content keeps its size but moves to the origin, since it is about to fill a window of
  // exactly that size.
  content_->setFrame(own, false);
  URect frame = own;
  frame.offset(where.h, where.v);
  UDesktop::get().moveRectOntoMonitor(where, frame, kMonitorMargin);
  char result = 0;
  UPopupSelectorWindow* window = new (std::nothrow)
      UPopupSelectorWindow(this, windowFlags, content_, frame, &row, &column, &result);
  if (!window) return false;
  gOpen = window;
  window->addReference(); // kept until the loop below has left it
  IViewServices& controller = IViewServices::get();
  window->show();
  controller.setFocusView(window);
  // The pop-up follows the mouse itself; the views behind it see no enter or leave.
  const bool wasSuspended = controller.suspendMouseTracking(true);
  while (!window->hasEnded())
    if (!controller.processNextMessage()) break;
  // Reached when message processing stopped before the user was done. Ending as cancelled takes
  // the content out of the window before the pointers to row, column and result lose their
  // targets.
  if (!window->hasEnded()) window->end(0);
  gOpen = nullptr;
  // Tracking is resumed only if this call suspended it, so a suspension made earlier stays in
  // force.
  if (!wasSuspended) controller.suspendMouseTracking(false);
  window->dropReference();
  return result == 1;
}

UPopupSelectorWindow::UPopupSelectorWindow(UPopupSelector* selector, uint32 windowFlags,
                                           UView* content, const URect& frame, int32* row,
                                           int32* column, char* result)
    : UPopupWindow(frame, windowFlags, ""),
      content_(content),
      scroll_(findScroll(content)),
      selector_(selector),
      row_(row),
      column_(column),
      result_(result) {
  *result_ = 0;
  // The selector's outline (null: the rectangle); the window keeps its own reference.
  if (UWindowShape* shape = selector_->getShape()) setShape(shape);
  addView(content_);
  int32 r = -1, c = -1;
  // Without a selection the caller's row and column stand as the starting item, against which
  // followMouse compares.
  if (selector_->getSelected(r, c)) {
    *row_ = r;
    *column_ = c;
  }
}

UPopupSelectorWindow::~UPopupSelectorWindow() = default;

void UPopupSelectorWindow::end(char result) {
  if (ended_) return;
  // Set before close, which would otherwise take this for a close from outside and overwrite the
  // result with 0.
  ended_ = true;
  *result_ = result;
  close();
}

bool UPopupSelectorWindow::close() {
  if (closed_) return true;
  closed_ = true;
  if (!ended_) {
    ended_ = true;
    *result_ = 0;
  }
  // The content belongs to the caller: it leaves the window before the window goes.
  removeView(content_);
  return UPopupWindow::close();
}

// Losing activation cancels, but once a choice has been made end returns early and the result
// stands.
bool UPopupSelectorWindow::onDeactivated() {
  end(0);
  return true;
}

void UPopupSelectorWindow::itemAt(const UPoint& windowPoint, int32& row, int32& column) {
  row = column = -1;
  UPoint p = windowPoint;
  content_->windowToLocal(p);
  if (!content_->getSizeRect().pointInside(p) || !selector_->findItemAt(p, row, column))
    row = column = -1;
}

void UPopupSelectorWindow::followMouse(const UPoint& windowPoint) {
  int32 row = -1, column = -1;
  itemAt(windowPoint, row, column);
  // Staying on one item changes no highlight. Leaving all items counts as a change to -1 and -1,
  // which clears the old highlight and sets no new one.
  if (row == *row_ && column == *column_) return;
  if (*row_ != -1 || *column_ != -1) selector_->setHighlight(*row_, *column_, false);
  *row_ = row;
  *column_ = column;
  if (row != -1 || column != -1) selector_->setHighlight(row, column, true);
}

bool UPopupSelectorWindow::onMouseMove(const UPoint& p) {
  if (!ended_) followMouse(p);
  return true;
}

void UPopupSelectorWindow::track(const UPoint& downPoint) {
  uint32 lastStep = IViewServices::getMilliseconds();
  // A click released before the loop looks ends where it was pressed.
  followMouse(downPoint);
  // Given a value before the loop because the release test at the end needs it even if the button
  // is already up and the loop never runs.
  UPoint local = downPoint;
  content_->windowToLocal(local);
  while (!ended_ && UControlTracking::mouseButtons() != 0) {
    UPoint screen = UControlTracking::mousePosition();
    UPoint windowPoint = screen;
    screenToView(windowPoint);
    local = windowPoint;
    content_->windowToLocal(local);
    if (scroll_) {
      const int32 height = content_->getHeight();
      const int32 distance = local.v < 0 ? -local.v : (local.v > height ? local.v - height : 0);
      if (distance > 0) {
        // The farther outside the pointer is, the shorter the wait between scroll steps in
        // milliseconds: 105 below 10 pixels, 60 at 30 pixels, and the floor of 5 from 70 pixels
        // on.
        const uint32 wait = static_cast<uint32>(std::max(5, 105 - 15 * (distance / 10)));
        const uint32 now = IViewServices::getMilliseconds();
        // The unsigned difference stays right when the millisecond counter wraps round.
        if (now - lastStep > wait) {
          // One line of a list scrolled by lines; the scheme's scroll step of one scrolled
          // by pixels.
          const int32 step = scroll_->getStepV() > 1 ? 1 : getScheme()->getMetric(7);
          scroll_->scrollVerticallyBy(local.v < 0 ? -step : step);
          lastStep = now;
        }
      }
    }
    followMouse(windowPoint);
    if (!UControlTracking::step()) break;
    // Escape cancels while the button is held too.
    if (UControlTracking::escapePressed()) {
      end(0);
      break;
    }
  }
  // Escape, or a close or deactivation during a step, has already written the result and taken the
  // content out of the window.
  if (ended_) return;
  // Released over the content: the current item, or nothing; released outside, the
  // pop-up stays open.
  if (content_->getSizeRect().pointInside(local)) end((*row_ != -1 || *column_ != -1) ? 1 : 0);
}

bool UPopupSelectorWindow::onMouseDown(const UPoint& p) {
  if (ended_) return true;
  UPoint local = p;
  content_->windowToLocal(local);
  if (!content_->getSizeRect().pointInside(local)) return true;
  // The order matters: the adapter may claim the click first, then a control inside the content
  // gets it by the ordinary route, and only what is left starts a drag over the items.
  if (selector_->handleClick(local)) return true;
  UView* under = content_->findViewAt(local, true);
  if (under && under != content_ && under->isTypeOf("UControl")) return UView::onMouseDown(p);
  track(p);
  return true;
}

// Offers the key to a view before its subviews, depth first, and stops at the first one that takes
// it.
bool UPopupSelectorWindow::offerKey(UView* view, int32 event) {
  if (!view) return false;
  if (view->onKeyDown(event)) return true;
  for (int32 i = 0; i < view->countSubviews(); ++i)
    if (offerKey(view->getSubview(i), event)) return true;
  return false;
}

bool UPopupSelectorWindow::onKeyDown(int32 event) {
  if (ended_) return true;
  const int32 code = keyCode(event);
  if (code == UKeyCode::kKeyEscape) {
    end(0);
    return true;
  }
  // Asks the selector rather than using the item last under the mouse, since keys passed to the
  // content may have moved the selection. With nothing selected the key is consumed and the pop-up
  // stays open.
  if (code == UKeyCode::kKeyReturn) {
    int32 row = -1, column = -1;
    if (selector_->getSelected(row, column)) {
      *row_ = row;
      *column_ = column;
      end(1);
    }
    return true;
  }
  return offerKey(content_, event);
}
