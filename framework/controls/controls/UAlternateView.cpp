/*
 * Shows the subview whose position equals the control's integer value and hides the others.
 * update() carries the whole switch: it sets visibility, optionally takes the shown subview's
 * size, refits the ancestors and then paints the window. It runs when the value reports a change
 * and again after a subview is added. Messages other than the wheel go to the shown subview. A
 * private value, held when none was given, is filtered out by selectingValue() and selects
 * nothing.
 */
#include "UAlternateView.h"
#include "FClass.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "IController.h"
#include "UIViewNodes.h"
#include "URowColumn.h"
#include "UWindow.h"
#include <cstring>
#include <new>

FClass* UAlternateView::getClass() const {
  static FClass record("UAlternateView");
  return &record;
}

bool UAlternateView::isA(const char* className) const {
  return CmSameClassName(className, "UAlternateView");
}

bool UAlternateView::isTypeOf(const char* className) const {
  // Not a control for the searches: they reach the subviews.
  return CmSameClassName(className, "UAlternateView") || CmSameClassName(className, "UView") ||
         CmSameClassName(className, "CmObject");
}

namespace {
// Fits a view's own frame to the union of its subviews' frames.
void fitToSubviews(UView* view) {
  if (!view->hasSubviewList()) return;
  URect u(30000, 30000, -30000, -30000);
  for (int32 i = 0; i < view->countSubviews(); ++i) u.join(view->getSubview(i)->getFrame());
  URect r = view->getFrame();
  // Keeps the left and top edges and moves the others. For a frame from 10 to 110 whose subviews
  // reach 80, the right edge becomes 110 - 100 + 80 = 90.
  r.right = r.right - view->getWidth() + u.right;
  r.bottom = r.bottom - view->getHeight() + u.bottom;
  if (r != view->getFrame()) view->setFrame(r, false);
}

bool registerAlternative() {
  return UControlClass::registerClass("alternative", UAlternateView::createFromDescription);
}
FInitializer gAlternativeInitializer(registerAlternative, "UAlternateView", nullptr);
} // namespace

UView* UAlternateView::createFromDescription(FControlNode* node, IController* controller) {
  if (!node) return nullptr;
  // Without a controller this is null, and the view starts out selecting nothing.
  UValue* value = controller ? controller->getValue(node->getName().text()) : nullptr;
  auto* view = new (std::nothrow) UAlternateView(node->getRect(), value, 0);
  if (!view) return nullptr;
  const FString style = node->getAttributeText("style");
  uint32 flags = 0;
  // The words may stand anywhere in the text and in either order. The parents flag has an effect
  // only together with the child flag, as update() tests it inside that branch.
  if (std::strstr(style.text(), "resizeToChild")) flags |= kResizeToChild;
  if (std::strstr(style.text(), "resizeToParents")) flags |= kResizeParents;
  view->setAlternateFlags(flags);
  return view;
}

UValue* UAlternateView::selectingValue() const {
  UValue* value = getValue();
  // noValue_ remembers the private value from construction; once another value takes its place the
  // comparison fails and that value selects.
  return value == noValue_ ? nullptr : value;
}

void UAlternateView::update(CmObject* changedObject, int32 message) {
  UValue* value = selectingValue();
  if (!value || changedObject != value) {
    // The private value's end still reaches the control.
    if (changedObject == getValue() && message == kDestroyed)
      UControl::update(changedObject, message);
    return;
  }
  if (message == kDestroyed) {
    UControl::update(changedObject, message);
    return;
  }
  setEnabled(value->isEnabled());
  if (!hasSubviewList()) return;
  // An index outside the list, such as -1, matches no subview: all are hidden and shown stays
  // null.
  int32 index = value->getIntValue();
  UView* shown = nullptr;
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* s = getSubview(i);
    if (i == index) {
      s->show();
      s->setEnabled(true);
      shown = s;
    } else {
      s->hide();
      s->setEnabled(false);
    }
  }
  if (alternateFlags_ & kResizeToChild) {
    // The right and bottom edges are used, not the width and height, so the subview's own offset
    // fits too: one at 5 that is 100 wide needs 105. With nothing shown the size becomes 0.
    int32 w = shown ? shown->getFrame().right : 0;
    int32 h = shown ? shown->getFrame().bottom : 0;
    setFlag20(true);
    setFrame(URect(frame_.left, frame_.top, frame_.left + w, frame_.top + h), true);
    setFlag20(false);
    if (alternateFlags_ & kResizeParents) {
      // Goes from the inside outwards, since each ancestor is measured from children that must
      // already have their new size.
      for (UView* a = getParent(); a; a = a->getParent()) {
        a->setFlag20(true);
        if (a->isTypeOf("URowColumn")) {
          static_cast<URowColumn*>(a)->layout();
        } else {
          fitToSubviews(a);
          a->invalidate();
        }
        a->setFlag20(false);
      }
    }
  }
  if (UWindow* window = getWindow()) window->paint();
}

int32 UAlternateView::handleMessage(FMessage& message) {
  if (message.isMessage("Wheel")) return 0;
  if (hasSubviewList() && selectingValue()) {
    // When the index has no subview, the control handles the message itself.
    if (UView* s = getSubview(selectingValue()->getIntValue())) return s->handleMessage(message);
  }
  return UControl::handleMessage(message);
}

bool UAlternateView::addView(UView* view) {
  bool added = UControl::addView(view);
  // Must follow the insertion, so that the new subview is in the list and gets hidden unless its
  // position is the selected one.
  if (UValue* value = selectingValue()) update(value, UValue::kChanged);
  return added;
}
