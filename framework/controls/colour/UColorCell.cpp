/*
 * Paints one colour inside nested frames and reports clicks to the command of the bound value.
 * drawCell does the painting on whatever device it is given: the view's port, or a bitmap that
 * redrawRect then copies to the view. The colour is not stored in the cell but read from the value
 * at each draw, so cells sharing a value show the same one. registerColorCell makes the class
 * available to UI descriptions and ties the selection background to the schemes.
 */
#include "UColorCell.h"
#include "FClass.h"
#include "FInitializer.h"
#include "IController.h"
#include "UIDescription.h"
#include "UIViewNodes.h"
#include "UIWizard.h"
#include "UScheme.h"
#include "FMessage.h"
#include "UBitmap.h"
#include "UControlDrawing.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UOffscreen.h"
#include "UPen.h"
#include "USecondsValue.h"
#include <cstring>

namespace {
CmObject* newColorCell() { return new (std::nothrow) UColorCell; }

void fill(UDrawDevice& d, const URect& r, const UColor& c) {
  if (r.isEmpty()) return;
  d.setBrush(UBrush(c));
  d.fillRect(r);
}

void fill(UDrawDevice& d, const URect& r, int32 standard) {
  fill(d, r, UColor::standard(standard));
}

// Top and left edges in one colour, then bottom and right edges in another (one pixel).
void bevel(UDrawDevice& d, const URect& r, int32 topLeft, int32 bottomRight) {
  fill(d, URect(r.left, r.top, r.right, r.top + 1), topLeft);
  fill(d, URect(r.left, r.top, r.left + 1, r.bottom), topLeft);
  // Painted after the top and left edges, so the top-right and bottom-left corner pixels take the
  // bottomRight colour.
  fill(d, URect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
  fill(d, URect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
}

// A one-pixel frame inside the rectangle.
void ring(UDrawDevice& d, const URect& r, int32 standard) { bevel(d, r, standard, standard); }

UValue* newColorValue(const UColor& color) {
  UColorValue* v = new (std::nothrow) UColorValue;
  if (v) v->setColor(color);
  return v;
}

// Hands the value to the control base, which takes its own reference.
struct OwnColorValue {
  // Used as a temporary in the constructor's initialiser: the value lives until UControl has added
  // its reference, then the destructor drops the creating one. If the allocation failed the
  // pointer is null, and UControl makes its own integer value.
  explicit OwnColorValue(const UColor& c) : value(newColorValue(c)) {}
  ~OwnColorValue() {
    if (value) value->dropReference();
  }
  UValue* value;
};
} // namespace

CM_DEFINE_CLASS(UColorCell, UControl, newColorCell, 0)

UColorCell::UColorCell(const URect& frame, const UColor& color, int32 style)
    : UControl(frame, nullptr, OwnColorValue(color).value), style_(style) {}

UColorCell::UColorCell(const URect& frame, UValue* value, int32 style)
    : UControl(frame, nullptr, value), style_(style) {}

// Returned by reference because registerColorCell gives its address to UScheme, so the object must
// outlive every scheme load. Cells read it at each draw.
UColor& UColorCell::dialogBack() {
  static UColor colour = UColor::standard(0);
  return colour;
}

int32 UColorCell::styleFromText(const char* text) {
  if (!text) return 0;
  static const struct {
    const char* keyword;
    int32 bit;
  } kKeywords[] = {{"offscreen", kOffscreen}, {"border", kBorder},        {"outline", kOutline},
                   {"selection", kSelection}, {"dblclick", kDoubleClick}, {"click", kClick}};
  // The text "border dblclick" gives 0x2 | 0x20 | 0x10 = 0x32.
  int32 style = 0;
  for (const auto& k : kKeywords) {
    // "click" inside "dblclick" counts as well: each keyword is found anywhere in the text.
    if (std::strstr(text, k.keyword)) style |= k.bit;
  }
  return style;
}

int32 UColorCell::handleMessage(FMessage& message) {
  if (message.isMessage("Wheel")) return -1;
  return UControl::handleMessage(message);
}

void UColorCell::setColor(const UColor& color) {
  UValue* v = getValue();
  v->setValue(color.getRGB() & 0xFFFFFF);
}

const UColor& UColorCell::getColor() const {
  static UColor shared;
  shared = UColor(static_cast<int32>(getValue()->getValue() & 0xFFFFFF));
  return shared;
}

void UColorCell::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  redrawRect(getSizeRect());
}

// Works from the outside in, shrinking the rectangle after each frame, so the order of the steps
// is the order of the frames. With kSelection and kBorder the colour starts 1 + 2 = 3 pixels from
// the edge, and with kOutline as well 4, which leaves 12 x 12 pixels of a 20 x 20 cell.
void UColorCell::drawCell(UDrawDevice& d, const URect& bounds) const {
  URect r = bounds;
  if (style_ & kSelection) {
    fill(d, r, dialogBack());
    if (selected_) ring(d, r, 0);
    r.inset(1);
  }
  if (style_ & kBorder) {
    bevel(d, r, 9, 1);
    r.inset(1);
    bevel(d, r, 11, 5);
    r.inset(1);
  } else {
    fill(d, r, 6);
  }
  if (style_ & kOutline) {
    ring(d, r, 0);
    r.inset(1);
  }
  // Lets the fill with standard colour 6 show as a one-pixel line around the colour, where a
  // bordered cell has its bevel.
  if ((style_ & kSelection) && !(style_ & kBorder)) r.inset(1);
  fill(d, r, getColor());
}

bool UColorCell::drawSubviews(const URect&) {
  UDrawPort port(this);
  drawCell(port, getSizeRect());
  return true;
}

bool UColorCell::redrawRect(const URect& r) {
  if (!isAttached()) return false;
  // While drawing is suspended the area is only marked as invalid, and true reports the request as
  // dealt with.
  if (isDrawingSuspended()) {
    invalidateRect(r);
    return true;
  }
  if (!UControlDrawing::canDrawNow(this)) return UControlDrawing::paintNow(this, r);
  if (!(style_ & kOffscreen)) return drawSubviews(r);
  UBitmap* buffer = new (std::nothrow) UBitmap(getWidth(), getHeight());
  // Without a usable bitmap the cell is drawn straight to the view, so a failed allocation costs
  // only the buffering.
  if (!buffer || buffer->getWidth() == 0) {
    if (buffer) buffer->dropReference();
    return drawSubviews(r);
  }
  {
    // The inner scope ends the offscreen drawing before the bitmap serves as the source of
    // drawImage.
    UOffscreen offscreen(buffer);
    drawCell(offscreen, getSizeRect());
  }
  UDrawPort port(this);
  port.drawImage(buffer, r, r, UBitmap::kModeNormal);
  buffer->dropReference();
  return true;
}

bool UColorCell::onMouseDown(const UPoint&) {
  CmObject* command = getValue()->getCommand();
  if (!command) return true;
  FMessage message("ColorCell Selected");
  message.setObject("ColorCell", this, false);
  // The point (0, height) is the cell's bottom-left corner, converted to screen coordinates. If
  // its allocation fails the message still goes out, without "where".
  UPoint* where = new (std::nothrow) UPoint(0, getHeight());
  if (where) {
    localToScreen(*where);
    message.setObject("where", where, true);
  }
  if (style_ & kDoubleClick)
    message.setInt("Dbl Click", IViewServices::get().detectDoubleClick() ? 1 : 0);
  command->handleMessage(message);
  return true;
}

namespace {
// A UI description's "UColorCell" control: a cell on the colour value of the node's name
// (nothing for another value), its style bits from the keywords found in "style".
UView* colorCellForNode(FControlNode* node, IController* controller) {
  if (!node || !controller) return nullptr;
  UValue* value = controller->getValue(node->getName().text());
  // Other value types are refused because the cell reads the number as 0xRRGGBB.
  if (!value || !value->isTypeOf("UColorValue")) return nullptr;
  // The bits repeat the style constants of UColorCell and must change together with them.
  static const struct {
    const char* keyword;
    int32 bit;
  } kStyles[] = {{"offscreen", 0x1}, {"border", 0x2},    {"outline", 0x4},
                 {"selection", 0x8}, {"dblclick", 0x20}, {"click", 0x10}};
  const FString text = node->getAttributeText("style");
  int32 style = 0;
  for (const auto& s : kStyles)
    if (std::strstr(text.text(), s.keyword)) style |= s.bit;
  return new (std::nothrow) UColorCell(node->getRect(), value, style);
}

// "dialogback" binds the cells' background colour: a scheme that loads the name sets it.
// With a UI wizard its description also gets "dialogback" (unless it defines one already).
bool registerColorCell() {
  (void)UControlClass::registerClass("UColorCell", colorCellForNode);
  (void)UScheme::bindColor("dialogback", &UColorCell::dialogBack());
  if (UIWizard* wizard = UIWizard::peekInstance())
    if (UIDescription* description = wizard->getDescription()) {
      UColor defined;
      if (!description->getSchemeColor("dialogback", defined))
        (void)description->setSchemeColor("dialogback", UColorCell::dialogBack());
    }
  return true;
}
FInitializer gColorCellInitializer(registerColorCell, "UColorCell", nullptr);
} // namespace
