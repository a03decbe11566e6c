/*
 * Turns each tool of the graphic editor into a switch button and lays a controller's tools out in
 * a pop-up palette. A press on a button that is off goes to the icon switch; on a button already
 * on, it opens the option menu, and a new choice goes to the value's owner as message 1. In the
 * palette that owner is the pop-up, which passes a tool on to its controller and turns a changed
 * value into a "Select Tool" message. Buttons hold a counted reference to their tool, but the
 * pop-up's controller pointer is not counted.
 */
#include "GToolButton.h"
#include "CmArray.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "GEditController.h"
#include "GTool.h"
#include "IViewServices.h"
#include "UBitmap.h"
#include "UCursor.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UValue.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newToolButton() { return new (std::nothrow) GToolButton; }

UBitmap* asBitmap(CmObject* object) {
  return static_cast<UBitmap*>(CmObjectCast("UBitmap", object));
}

// The value owner that adopts a tool chosen from a button's menu: the button's own value's,
// else that of the nearest enclosing control (the tool group's value).
CmObject* valueOwner(const UControl& button) {
  if (CmObject* owner = button.getValue()->getCommand()) return owner;
  for (UView* v = button.getParent(); v; v = v->getParent())
    if (v->isTypeOf("UControl")) return static_cast<UControl*>(v)->getValue()->getCommand();
  return nullptr;
}
} // namespace

CM_DEFINE_CLASS(GToolButton, UIconSwitch, newToolButton, 0)

GToolButton::GToolButton() = default;

GToolButton::GToolButton(const URect& frame, UBitmap* bitmap, GTool* tool, int32 style,
                         UValue* value)
    : UIconSwitch(frame, bitmap, tool ? asBitmap(tool->getIcon()) : nullptr,
                  style | kToolButtonStyle, value),
      tool_(tool) {
  if (tool_ && tool_->getTitle()) setTitle(tool_->getTitle());
  listen();
  getValue()->setImmediateNotify(true);
}

GToolButton::GToolButton(const GToolButton& other) : UIconSwitch(other), tool_(other.tool_) {
  // Every button drops a reference in its destructor, so a copy must add its own.
  if (tool_) tool_->addReference();
  listen();
}

GToolButton::~GToolButton() {
  if (!tool_) return;
  // This is the same option test as in listen(), because only buttons whose tool has options
  // registered. The reference is dropped last, as the tool is still used here.
  if (tool_->optionCount() > 0) tool_->removeDependent(this);
  tool_->dropReference();
}

// Registers with the tool so that a change of option reaches update(). The icon is matched at
// once, because the constructors start from the tool's own or a copied icon, which may not be the
// current option's.
void GToolButton::listen() {
  if (!tool_ || tool_->optionCount() == 0) return;
  tool_->addDependent(this);
  if (UBitmap* icon = toolIcon(); icon && icon != getIcon()) setIcon(icon);
}

UBitmap* GToolButton::toolIcon() const {
  if (!tool_) return nullptr;
  if (GToolOption* option = tool_->optionAt(tool_->currentOptionIndex()))
    if (UBitmap* icon = asBitmap(option->getIcon())) return icon;
  return asBitmap(tool_->getIcon());
}

void GToolButton::update(CmObject* changedObject, int32 message) {
  // Whatever the message number, a change of the own tool only refreshes the icon; other senders
  // are left to the base class.
  if (changedObject && changedObject == tool_) {
    UBitmap* icon = toolIcon();
    if (icon != getIcon()) setIcon(icon);
    return;
  }
  UIconSwitch::update(changedObject, message);
}

bool GToolButton::chooseOption() {
  const int32 n = tool_->optionCount();
  UMenu* menu = new (std::nothrow) UMenu("Options");
  if (!menu) return false;
  for (int32 i = 0; i < n; ++i) {
    GToolOption* option = tool_->optionAt(i);
    menu->addCommandItem(option ? option->getName().text() : "", i + 1, nullptr);
  }
  int32 current = tool_->currentOptionIndex();
  if (current < 0 || current >= n) current = 0;
  UPoint where(0, getHeight());
  localToScreen(where);
  const int32 picked = menu->popup(where, current);
  menu->dropReference();
  // The result is taken as a zero-based option index: a value outside 0 to n - 1, or the current
  // option again, changes nothing.
  if (picked < 0 || picked >= n || picked == current) return false;
  // The button may be gone once its owner adopts the tool: hold what the call needs.
  GTool* tool = tool_;
  tool->addReference();
  tool->selectOptionAt(picked);
  // The option is selected before this call, so the owner finds the tool in its new state. Message
  // 1 is the one GToolPopup::update() acts on.
  if (CmObject* owner = valueOwner(*this)) owner->update(tool, 1);
  tool->dropReference();
  return true;
}

bool GToolButton::onMouseDown(const UPoint& p) {
  UValue* value = getValue();
  // A value at its maximum means the switch is on. The press is then used up even if the menu is
  // dismissed, so the button stays on.
  if (tool_ && tool_->optionCount() > 0 && value->getValue() == value->getMax()) {
    chooseOption();
    return true;
  }
  return UIconSwitch::onMouseDown(p);
}

GToolPopup::GToolPopup(GEditController* controller, bool pickOnRelease)
    : UPopupWindow(URect(0, 0, 1, 1), kPopupStyle, nullptr),
      controller_(controller),
      pickOnRelease_(pickOnRelease) {
  build();
}

GToolPopup::~GToolPopup() {
  if (gMessenger) gMessenger->cancelMessages(this);
}

// Gives at most two rows: 3 tools yield 4 per row, 9 or 10 tools yield 5.
int32 GToolPopup::rowLength(int32 n) { return std::max(4, (n + 1) / 2); }

int32 GToolPopup::countButtons() const {
  int32 n = 0;
  for (int32 i = 0; i < countSubviews(); ++i)
    if (getSubview(i)->isTypeOf("GToolButton")) ++n;
  return n;
}

// The index counts tool buttons only, skipping other sub-views; past the last one the result is
// null.
GToolButton* GToolPopup::buttonAt(int32 index) const {
  for (int32 i = 0, k = 0; i < countSubviews(); ++i)
    if (getSubview(i)->isTypeOf("GToolButton") && k++ == index)
      return static_cast<GToolButton*>(getSubview(i));
  return nullptr;
}

void GToolPopup::build() {
  UBitmap* background = toolSkinBitmap(kBackgroundBitmap);
  // On these early returns nothing is shown and trackingWasOff_ keeps its initial true, so close()
  // leaves the mouse tracking alone.
  if (!background || !controller_) return;
  CmArray tools(0, 10);
  controller_->collectTools(tools, false);
  const int32 n = tools.count();
  if (n == 0) return;
  const URect button(0, 0, background->getWidth() - 1, (background->getHeight() - 1) / 4);
  const int32 perRow = rowLength(n);
  for (int32 i = 0; i < n; ++i) {
    auto* tool = static_cast<GTool*>(tools.at(i));
    // The button's constructor takes over a reference, so one is added for it, and dropped again
    // if the button can't be created.
    tool->addReference();
    URect frame = button;
    // With 5 per row, tool 7 lands in column 2 of row 1, both counted from zero.
    frame.offset((i % perRow) * button.getWidth(), (i / perRow) * button.getHeight());
    auto* b = new (std::nothrow) GToolButton(frame, background, tool, 0, nullptr);
    if (!b) {
      tool->dropReference();
      continue;
    }
    // The switch sizes itself to its bitmap; the palette's buttons take the smaller frame.
    b->setFrame(frame, false);
    b->fitBoundsToFrame();
    // Makes the palette the value's owner, so valueOwner() finds it when an option is picked.
    b->getValue()->setCommand(this, i, false);
    addView(b);
  }
  const int32 rows = (n + perRow - 1) / perRow;
  const int32 columns = std::min(n, perRow);
  setSize(UPoint(columns * button.getWidth(), rows * button.getHeight()));
  UPoint mouse;
  IViewServices::get().getMousePosition(mouse);
  URect place(0, 0, columns * button.getWidth(), rows * button.getHeight());
  place.offset(mouse.h - button.getWidth() / 2, mouse.v - button.getWidth() / 2);
  URect desktop;
  UDesktop::getDesktopRect(desktop);
  // Right and bottom are corrected before left and top, so a palette larger than the desktop keeps
  // its top left corner visible.
  if (place.right > desktop.right) place.offset(desktop.right - place.right, 0);
  if (place.bottom > desktop.bottom) place.offset(0, desktop.bottom - place.bottom);
  if (place.left < desktop.left) place.offset(desktop.left - place.left, 0);
  if (place.top < desktop.top) place.offset(0, desktop.top - place.top);
  moveTo(place.getTopLeft());
  IViewServices::get().setCursor(UCursor::getStandard(0), this);
  // The pop-up follows the mouse itself while it is open.
  trackingWasOff_ = IViewServices::get().suspendMouseTracking(true);
  show();
}

void GToolPopup::highlight(const UPoint& p) {
  for (int32 i = 0; i < countButtons(); ++i) {
    GToolButton* b = buttonAt(i);
    b->setActiveState(b->getFrame().pointInside(p));
  }
}

bool GToolPopup::onMouseDown(const UPoint& p) {
  // The window's own press handling refuses presses while the mouse tracking is off, which
  // it is while the palette is open: the press goes to the buttons directly.
  return UView::onMouseDown(p);
}

bool GToolPopup::onMouseMove(const UPoint& p) {
  highlight(p);
  return true;
}

bool GToolPopup::onMouseLeave(const UPoint&) {
  // A point far outside every frame turns all the highlights off.
  highlight(UPoint(-1000000, -1000000));
  return true;
}

void GToolPopup::update(CmObject* changedObject, int32 message) {
  if (!controller_ || message != 1 || !changedObject) return;
  if (changedObject->isTypeOf("GTool")) {
    // An option was picked from a button's menu: the controller adopts the tool directly, without
    // a message.
    controller_->update(changedObject, 1);
    return;
  }
  if (!changedObject->isTypeOf("UValue")) return;
  auto* value = static_cast<UValue*>(changedObject);
  auto* select = new (std::nothrow) FMessage("Select Tool");
  if (!select) return;
  select->setInt("Index", value->getTag());
  if (gMessenger)
    gMessenger->post(controller_, select);
  else
    select->release();
}

bool GToolPopup::onMouseUp(const UPoint& p) {
  if (closed_) return true;
  // The press below or close() may release the palette, so it holds itself until the end.
  addReference();
  if (pickOnRelease_)
    for (int32 i = 0; i < countButtons() && !closed_; ++i)
      if (GToolButton* b = buttonAt(i); b->getFrame().pointInside(p)) {
        // Buttons expect their own coordinates: a release at (45, 30) on a frame starting at (40,
        // 25) becomes (5, 5).
        UPoint local(p.h - b->getFrame().left, p.v - b->getFrame().top);
        b->onMouseDown(local);
        break;
      }
  // The press may have closed the palette already; otherwise any release closes it, on a button or
  // not.
  if (!closed_) close();
  dropReference();
  return true;
}

bool GToolPopup::close() {
  if (closed_) return false;
  // Set before the controller is told, so that a nested close() returns at once.
  closed_ = true;
  if (controller_) controller_->toolPopupClosed(this);
  // Tracking is resumed only if this palette suspended it.
  if (!trackingWasOff_) IViewServices::get().suspendMouseTracking(false);
  return UPopupWindow::close();
}
