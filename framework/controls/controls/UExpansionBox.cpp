/*
 * Builds and paints a small square sign whose plus or minus follows a value or is fixed by flags.
 * The registration function hands expansionBoxForNode to the control class table, and that
 * function turns a described node into a box with its value, flags and colours. Painting asks
 * boxRect for the place and showsPlus for the sign, and reads the flags to choose the frame.
 * redrawRect decides whether the box can be painted alone or has to go through its window.
 */
#include "UExpansionBox.h"
#include "FInitializer.h"
#include "IController.h"
#include "UDrawPort.h"
#include "UIViewNodes.h"
#include "UScheme.h"
#include "UValue.h"
#include "UWindow.h"
#include <cstring>
#include <new>

namespace {
constexpr int32 kSwitchStyle = 256;

// False when the attribute is missing or its text is no colour; the callers then leave the box's
// default colour in place.
bool nodeColor(FControlNode* node, const char* name, UColor& out) {
  FString text;
  return node->getCustomAttribute(name, text) && UColor::fromText(text.text(), out);
}

// An "ExpansionBox" control node: "boxStyle" holds "transparent", "plus" or "minus";
// "backCol" (opaque boxes only) and "penCol" set the colours.
UView* expansionBoxForNode(FControlNode* node, IController* controller) {
  UValue* value = controller && !node->getName().isEmpty()
                      ? controller->getValue(node->getName().text())
                      : nullptr;
  FString style;
  (void)node->getCustomAttribute("boxStyle", style);
  int32 flags = std::strstr(style.text(), "transparent") ? UExpansionBox::kTransparent
                                                         : UExpansionBox::kOpaque;
  // Words are found anywhere in the text, so "transparent plus" gives 0x4 | 0x10 = 0x14. A text
  // with both signs counts as plus, because that test comes first.
  if (std::strstr(style.text(), "plus"))
    flags |= UExpansionBox::kPlus;
  else if (std::strstr(style.text(), "minus"))
    flags |= UExpansionBox::kMinus;
  // A box that shows the state toggles it on clicks.
  const int32 kind = (flags & (UExpansionBox::kPlus | UExpansionBox::kMinus)) ? USwitchBase::kPush
                                                                              : USwitchBase::kOnOff;
  auto* box = new (std::nothrow) UExpansionBox(node->getRect(), value, kSwitchStyle | kind, flags);
  if (!box) return nullptr;
  UColor color;
  if (!(flags & UExpansionBox::kTransparent) && nodeColor(node, "backCol", color))
    box->setBackColor(color);
  if (nodeColor(node, "penCol", color)) box->setPenColor(color);
  return box;
}

bool registerExpansionBox() {
  return UControlClass::registerClass("ExpansionBox", expansionBoxForNode);
}
FInitializer gExpansionBoxInitializer(registerExpansionBox, "UExpansionBox", nullptr);
} // namespace

UExpansionBox::UExpansionBox(const URect& frame, UValue* value, int32 style, int32 boxFlags)
    : USwitchBase(frame, value, nullptr, style), boxFlags_(boxFlags) {}

bool UExpansionBox::isA(const char* className) const {
  return CmSameClassName(className, "UExpansionBox");
}

bool UExpansionBox::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UExpansionBox") || USwitchBase::isTypeOf(className);
}

// A fixed sign wins over the value, and a missing value counts as the minimum. With a minimum of
// 0, value 0 shows plus and value 1 shows minus.
bool UExpansionBox::showsPlus() const {
  if (boxFlags_ & kPlus) return true;
  if (boxFlags_ & kMinus) return false;
  const UValue* value = getValue();
  return !value || value->getValue() <= value->getMin();
}

// Centres the box in the view: at width 20 it starts (20 - 9) / 2 = 5 pixels in and ends at 14.
URect UExpansionBox::boxRect() const {
  const URect size = getSizeRect();
  URect box(0, 0, kBoxSize, kBoxSize);
  box.offset(size.left + (size.getWidth() - kBoxSize) / 2,
             size.top + (size.getHeight() - kBoxSize) / 2);
  // An even side moves in by one, so that the sign has a centre pixel.
  if (box.getWidth() % 2 == 0) --box.right;
  if (box.getHeight() % 2 == 0) --box.bottom;
  return box;
}

bool UExpansionBox::drawSubviews(const URect& update) {
  UDrawPort port(this);
  const URect box = boxRect();
  if (boxFlags_ & kTransparent) {
    getScheme()->drawDataFieldBorder(port, box, false);
  } else {
    port.setBrush(UBrush(back_));
    port.fillRect(box);
    port.setPen(UPen(pen_));
    port.frameRect(box);
  }
  // The sign's strokes, one pixel wide, from 2 inside the box to 3 before its far side.
  port.setBrush(UBrush(pen_));
  // One width serves both strokes because the box is square; at 9, the bar covers columns 2 to 6
  // of row 4.
  const int32 w = box.getWidth();
  (void)port.fillRect(URect(box.left + 2, box.top + w / 2, box.right - 2, box.top + w / 2 + 1));
  if (showsPlus())
    (void)port.fillRect(URect(box.left + w / 2, box.top + 2, box.left + w / 2 + 1, box.bottom - 2));
  return UView::drawSubviews(update);
}

bool UExpansionBox::redrawRect(const URect& r) {
  if (!(boxFlags_ & kTransparent) && getWidth() <= kBoxSize && isAttached())
    return UView::redrawRect(r);
  // The background behind a transparent or wider box is painted first.
  invalidateRect(r);
  // While drawing is suspended, the invalidated area is all that is left behind.
  if (UWindow* window = getWindow())
    if (!window->isDrawingSuspended()) (void)window->paint();
  return true;
}
