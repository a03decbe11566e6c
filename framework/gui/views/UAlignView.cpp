/*
 * Positions the first subview inside the view from the alignment flags, changing its origin and
 * keeping its size. Adding a subview and resizing both lead to align, which does nothing while
 * there is no subview.
 */
#include "UAlignView.h"
#include "FClass.h"

// Made by the description builder with its flags, never by name: its record is not in the
// class registry.
FClass UAlignView::classRecord("UAlignView");
FClass* UAlignView::getClass() const { return &UAlignView::classRecord; }
bool UAlignView::isA(const char* className) const {
  return CmSameClassName(className, "UAlignView");
}
const char* UAlignView::getClassName() const { return "UAlignView"; }
bool UAlignView::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UAlignView") || UView::isTypeOf(className);
}

bool UAlignView::addView(UView* view) {
  if (!UView::addView(view)) return false;
  align();
  return true;
}

void UAlignView::onResized(const URect&) { align(); }

void UAlignView::align() {
  UView* s = getFirstSubview();
  if (!s) return;
  URect r = s->getFrame();
  UPoint p = r.getTopLeft();
  int32 w = getWidth(), h = getHeight();
  // Centring wins when both flags of an axis are set; with neither, that coordinate stays. In a
  // width of 100, a subview 40 wide goes to 30 centred, or 60 at the right.
  if (alignFlags_ & kHCenter)
    p.h = (w - r.getWidth()) / 2;
  else if (alignFlags_ & kRight)
    p.h = w - r.getWidth();
  if (alignFlags_ & kVCenter)
    p.v = (h - r.getHeight()) / 2;
  else if (alignFlags_ & kBottom)
    p.v = h - r.getHeight();
  r.moveTo(p);
  s->setFrame(r, true);
}
