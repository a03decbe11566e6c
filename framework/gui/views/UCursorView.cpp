/*
 * Hands its cursor over through setCursor when the mouse enters, then lets the base class handle
 * the event. The cursor may be null, in which case the view acts like its base.
 */
#include "UCursorView.h"
#include "FClass.h"
#include "UCursor.h"
#include <new>

namespace {
CmObject* newCursorView() { return new (std::nothrow) UCursorView; }
} // namespace

CM_DEFINE_CLASS(UCursorView, UView, newCursorView, 0)

UCursorView::UCursorView(const URect& frame, UCursor* cursor, const char* title)
    : UView(frame, title), cursor_(cursor) {
  if (cursor_) cursor_->addReference();
}

// Both views share one cursor object, counted once for each, so they can be destroyed in either
// order.
UCursorView::UCursorView(const UCursorView& other) : UView(other), cursor_(other.cursor_) {
  if (cursor_) cursor_->addReference();
}

UCursorView::~UCursorView() {
  if (cursor_) cursor_->dropReference();
}

bool UCursorView::onMouseEnter(const UPoint& p) {
  // The controller keeps a reference of its own.
  if (cursor_) {
    cursor_->addReference();
    setCursor(cursor_);
  }
  return UView::onMouseEnter(p);
}
