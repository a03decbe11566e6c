/*
 * Shows a value's text with an arrow box beside it and lets the user pick another state by click,
 * key or wheel. A click reaches onMouseDown, which holds the control, its window and the value,
 * then runs one of three pop-ups: a string list, a menu built from the value's states, or the held
 * menu. Each pop-up turns a non-negative answer into a state and sets the value with notification.
 * Except with kRollover, the arrow box lies to the right of bounds_, so fitting and drawing must
 * both go by arrowWidth().
 */
#include "UOptionMenu.h"
#include "UKeyCode.h"
#include "FClass.h"
#include "FMessage.h"
#include "UControlDrawing.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UMenu.h"
#include "UMenuValue.h"
#include "UPopupList.h"
#include "UScheme.h"
#include "UTextLayout.h"
#include "UWindow.h"

namespace {
CmObject* newOptionMenu() { return new (std::nothrow) UOptionMenu; }

// Scheme entries.
constexpr int32 kOptionMenuLabelFont = 1;
constexpr int32 kOptionMenuSmallLabelFont = 2;
constexpr int32 kOptionMenuFieldBorder = 5;
constexpr int32 kOptionMenuLabelColour = 20;
constexpr int32 kOptionMenuLabelColourInactive = 21;
constexpr int32 kOptionMenuListWidthMetric = 6;
// Built-in colours.
constexpr int32 kOptionMenuBlack = 0;
constexpr int32 kGray60 = 8;
// The arrow glyphs: left, right, up, down; three segments (from, to) around the centre.
struct Segment {
  int8 fromX, fromY, toX, toY;
};
// The row is the arrow argument of drawArrow. Row 3, the one drawArrowBox uses, has level strokes
// spanning 5, 3 and 1 units from top to bottom, which makes a triangle pointing down.
constexpr Segment kArrows[4][3] = {
    {{-1, 0, -1, -1}, {0, -2, 0, 1}, {1, -3, 1, 2}},
    {{-1, -3, -1, 2}, {0, -2, 0, 1}, {1, -1, 1, 0}},
    {{-3, 1, 2, 1}, {-2, 0, 1, 0}, {-1, -1, 0, -1}},
    {{-2, -1, 3, -1}, {-1, 0, 2, 0}, {0, 1, 1, 1}},
};

UScheme* optionMenuScheme() { return UScheme::getCurrent(); }

// Mutes a value while it steps through its states and puts the state back afterwards.
class StateWalk {
public:
  explicit StateWalk(UValue* value) : value_(value), old_(value->getValue()) {
    value_->setNotify(false);
  }
  ~StateWalk() {
    // The old state goes back before notification is turned on, so the restore is as silent as the
    // steps.
    value_->setValue(old_);
    value_->setNotify(true);
  }
  StateWalk(const StateWalk&) = delete;
  StateWalk& operator=(const StateWalk&) = delete;
  // Leaves the value standing at this state. Only the destructor restores it, so a caller reads
  // the current state before the walk and ends the walk before acting on the value.
  void textOf(int32 state, FString& text) {
    value_->setValue(state);
    text = "";
    value_->toString(text);
  }

private:
  UValue* value_;
  int32 old_;
};

// The class name is checked before the cast because a shared value may be of another kind; those,
// and a null value, give null.
UMenuValue* asMenuValue(UValue* value) {
  return value && value->isTypeOf("UMenuValue") ? static_cast<UMenuValue*>(value) : nullptr;
}

// The screen point of the control's bottom-left corner.
UPoint popupPoint(UView* view) {
  UPoint p(0, view->getHeight());
  view->localToScreen(p);
  return p;
}
} // namespace

CM_DEFINE_CLASS(UOptionMenu, UTextDisplay, newOptionMenu, 0)

UOptionMenu::UOptionMenu() { setAlignment(UTextLayout::kLeft); }

UOptionMenu::UOptionMenu(const URect& frame, int32 style, UMenu* menu, const char* title,
                         int32 valueWidth, bool byIds)
    : UTextDisplay(frame, style, UValue::orStandIn(new (std::nothrow) UMenuValue(menu, byIds)),
                   title, valueWidth),
      byIds_(byIds) {
  getValue()->dropReference(); // the control holds the menu value's only reference
  // The menu is read back from the value, so control and value agree on it. The control then takes
  // a reference of its own, which the destructor gives back.
  if (UMenuValue* mv = asMenuValue(getValue())) menu_ = mv->getMenu();
  if (menu_) {
    menu_->addReference();
    if (style & kMenuBreak) menu_->setFlags(UMenuItem::kMenuBreak, true);
  }
  setUp(true);
}

UOptionMenu::UOptionMenu(const URect& frame, int32 style, UValue* value, const char* title,
                         int32 valueWidth)
    : UTextDisplay(frame, style, value, title, valueWidth) {
  if (UMenuValue* mv = asMenuValue(getValue())) {
    menu_ = mv->getMenu();
    if (menu_) menu_->addReference();
    byIds_ = mv->getUseIds();
  }
  setUp(true);
}

// The copy shares the menu and takes its own reference. rolloverFont_ is left out because
// getTextFont fills it anew whenever it is used.
UOptionMenu::UOptionMenu(const UOptionMenu& other)
    : UTextDisplay(other), popupSize_(other.popupSize_), menu_(other.menu_), byIds_(other.byIds_) {
  if (menu_) menu_->addReference();
}

UOptionMenu::~UOptionMenu() {
  if (menu_) menu_->dropReference();
}

void UOptionMenu::setUp(bool fit) {
  setAlignment(UTextLayout::kLeft);
  // Only a visible title makes the control want the focus and grow its frame; kSizeDisplay keeps
  // the given frame even then.
  if (!titleString().isEmpty() && !(style_ & kNoTitle)) {
    setWantsFocus(true);
    if (!(style_ & kSizeDisplay)) sizeToFit(0, 0);
  }
  // Both forms leave room for the arrow box (an untitled control over a shared value
  // would otherwise draw its arrow outside its frame).
  if (fit) fitBoundsToFrame();
}

void UOptionMenu::setMenu(UMenu* menu) {
  UValue* old = getValue();
  UMenuValue* value = new (std::nothrow) UMenuValue(menu, false);
  // Without a new value nothing has been touched yet, so the control keeps its old menu and value.
  if (!value) return;
  value->setCommand(old->getCommand(), old->getTag(), false);
  // The new menu's reference is taken before the old one's is dropped, so setting the menu already
  // held cannot free it in between.
  if (menu) menu->addReference();
  if (menu_) menu_->dropReference();
  menu_ = menu ? menu : value->getMenu();
  if (!menu && menu_) menu_->addReference();
  bindValue(value);
  value->dropReference();
  invalidateFrame();
}

// ---- geometry ---------------------------------------------------------------------------

void UOptionMenu::fitBoundsToFrame() {
  // With kRollover the bounds are the whole frame and arrowBox lies inside them. Otherwise the
  // arrow's strip, 12 wide or 7 with kLed, is cut off the right, and arrowBox starts where the
  // bounds end.
  if (style_ & kRollover) {
    bounds_ = URect(0, 0, getFrame().getWidth(), getFrame().getHeight());
    return;
  }
  UTextDisplay::fitBoundsToFrame();
  if (!(style_ & kNoDropDown)) bounds_.right -= arrowWidth();
}

// Ignores both margins and changes only the frame's right edge. The bounds are fitted first
// because the sum uses getWidth(). With a title 40 wide, a width of 60 and a border metric of 2,
// the bordered frame needs 40 + 60 + 4 + 12 + 4 = 120; with kLed it needs 40 + 60 + 4 + 7 + 1 =
// 112.
bool UOptionMenu::sizeToFit(int32, int32) {
  if (titleString().isEmpty() || (style_ & kCommandMenu)) return true;
  fitBoundsToFrame();
  const bool led = (style_ & kLed) != 0;
  const UFont& f =
      optionMenuScheme()->getFont(led ? kOptionMenuSmallLabelFont : kOptionMenuLabelFont);
  int32 needed = UFont::getStringWidth(f, titleString().text()) + getWidth() + 4 + arrowWidth();
  if (style_ & kBorder)
    needed += led ? 1 : 2 * optionMenuScheme()->getMetric(kOptionMenuFieldBorder);
  const URect& frame = getFrame();
  if (frame.getWidth() == needed) return true;
  URect r = frame;
  r.right = r.left + needed;
  setFrameThroughParent(r, false);
  return true;
}

void UOptionMenu::onResized(const URect& oldFrame) {
  UView::onResized(oldFrame);
  if (oldFrame == getFrame()) return;
  fitBoundsToFrame();
  invalidateFrame();
}

// ---- text -------------------------------------------------------------------------------

void UOptionMenu::getText(FTypes::String& text) const {
  // A command menu shows a fixed title, the menu's or else the control's own, so its text does not
  // follow the chosen state.
  if (style_ & kCommandMenu) {
    text = menu_ ? menu_->getTitle().text() : titleString().text();
    return;
  }
  UTextDisplay::getText(text);
}

const UFont& UOptionMenu::getTextFont() {
  if (!(style_ & kRollover)) return UTextDisplay::getTextFont();
  const bool enabled = getValue()->isEnabled();
  // The returned reference is to a member that the next call overwrites. An own font keeps its
  // colour only while the value is enabled; a disabled value gets the inactive colour whichever
  // font is used.
  rolloverFont_ = (ownLook_ & kOwnFont) ? font_ : optionMenuScheme()->getFont(kOptionMenuLabelFont);
  if (!enabled || !(ownLook_ & kOwnFont))
    rolloverFont_.setColor(optionMenuScheme()->getColor(enabled ? kOptionMenuLabelColour
                                                                : kOptionMenuLabelColourInactive));
  rolloverFont_.setMode(0);
  return rolloverFont_;
}

// ---- the menus --------------------------------------------------------------------------

UMenu* UOptionMenu::buildValueMenu(UValue* value, CmObject* target, bool menuBreak,
                                   bool noCheckMark) {
  if (!value) return nullptr;
  UMenu* menu = new (std::nothrow) UMenu(nullptr, UMenuItem::kFixedMnemonic);
  if (!menu) return nullptr;
  menu->setFlags(UMenuItem::kMenuBreak, menuBreak);
  // Read before the walk starts, because the walk moves the value itself and the check mark would
  // otherwise have nothing fixed to compare with.
  const int32 current = value->getValue();
  StateWalk walk(value);
  // Stepped in 64 bits, so that a range ending at the largest integer ends.
  for (int64 state = value->getMin(); state <= value->getMax(); ++state) {
    FString text;
    walk.textOf(static_cast<int32>(state), text);
    UMenuItem* item = menu->addCommandItem(text.text(), static_cast<int32>(state), target);
    if (item && !noCheckMark && state == current) item->setChecked(true);
  }
  return menu;
}

int32 UOptionMenu::popupValueMenu(const UPoint& where, UValue* value, bool menuBreak,
                                  bool noCheckMark) {
  if (!value) return -1;
  UMenuValue* menuValue = asMenuValue(value);
  UMenu* menu = nullptr;
  // Both branches leave one reference to drop at the end: one added to the value's own menu, or
  // the caller's on a newly built one. The break and check mark switches affect only the built
  // menu.
  if (menuValue && menuValue->getMenu()) {
    menu = menuValue->getMenu();
    menu->addReference();
  } else {
    menu = buildValueMenu(value, nullptr, menuBreak, noCheckMark);
  }
  if (!menu) return -1;
  int32 tag = 0;
  const int32 chosen = menu->popup(where, -1, &tag, 0);
  if (chosen >= 0) {
    // The pop-up answers a position, so it counts from the minimum: with a minimum of -2, position
    // 3 sets 1. A menu value that goes by ids takes the chosen item's tag instead.
    if (menuValue && menuValue->getUseIds())
      value->setValueNotifying(tag);
    else
      value->setValueNotifying(value->getMin() + chosen);
  }
  menu->dropReference();
  return chosen;
}

void UOptionMenu::popupList(UValue* value, const UPoint& where) {
  UMenuValue* menuValue = asMenuValue(value);
  if (menu_ && menuValue) menuValue->updateRange();
  int32 width = popupSize_.getWidth();
  // The width comes from the popup size, then the value width, then the frame, taking the first
  // that is at least 1.
  if (width < 1) width = valueWidth_;
  if (width < 1) width = getFrame().getWidth();
  const int32 height = popupSize_.getHeight() >= 1 ? popupSize_.getHeight() : kPopupListHeight;
  std::vector<FString> rows;
  std::vector<int32> ids;
  int32 selected = -1;
  const bool byItems = byIds_ && menu_;
  if (byItems) {
    for (UMenuItem* item : menu_->getItems()) {
      // Rows are the menu's items and ids holds their tags at the same index. If several items
      // carry the current tag, the first is preselected; if none does, selected stays -1.
      if (item->getTag() == value->getValue() && selected < 0)
        selected = static_cast<int32>(rows.size());
      rows.push_back(item->getTitle());
      ids.push_back(item->getTag());
    }
  } else {
    selected = value->getValue() - value->getMin();
    // The walk ends with this block, so the value is back at its old state and notifying again
    // before the list opens.
    StateWalk walk(value);
    for (int64 state = value->getMin(); state <= value->getMax(); ++state) {
      FString text;
      walk.textOf(static_cast<int32>(state), text);
      rows.push_back(text);
    }
  }
  // The left and top of the popup size are an offset from the given point, not a screen position.
  const UPoint at(where.h + popupSize_.left, where.v + popupSize_.top);
  const int32 row =
      UPopupList::show(width + optionMenuScheme()->getMetric(kOptionMenuListWidthMetric), height,
                       std::move(rows), selected, at);
  if (row < 0) return;
  if (byItems)
    value->setValueNotifying(ids[static_cast<size_t>(row)]);
  else
    value->setValueNotifying(value->getMin() + row);
}

void UOptionMenu::popupBuiltMenu(UValue* value, const UPoint& where) {
  UMenu* menu =
      buildValueMenu(value, nullptr, (style_ & kMenuBreak) != 0, (style_ & kCommandMenu) != 0);
  if (!menu) return;
  // The items' ids are the states; the pop-up answers the chosen position.
  const int32 m = menu->popup(where, -1, nullptr, 0);
  if (m >= 0) {
    const int32 old = value->getValue();
    const int32 chosen = value->getMin() + m;
    const int32 style = value->getStyle();
    // An edit-wrapped value of style 2 or 4 gets its old state again inside the edit bracket, and
    // the chosen one only after the bracket has closed. Going from 2 to 5 sends begin, 2, end, 5;
    // choosing 2 again sends begin, 2, end.
    if (!value->isEditWrapped() || (style != 2 && style != 4)) {
      value->setValueNotifying(chosen);
    } else {
      value->beginEdit();
      value->setValueNotifying(old);
      value->endEdit();
      if (chosen != old) value->setValueNotifying(chosen);
    }
  }
  menu->dropReference();
}

void UOptionMenu::popupHeldMenu(UValue* value, const UPoint& where) {
  UMenuValue* menuValue = asMenuValue(value);
  // Paired with popupReserved below, which runs after the value has been set, also when nothing
  // was chosen.
  if (menuValue) menuValue->willPopup();
  if (style_ & kUpdateMenuState) menu_->updateState();
  UMenuItem* checked = nullptr;
  if (!(style_ & kCommandMenu)) {
    if (menuValue) menuValue->updateRange();
    // By index the value counts items across submenus, as the pop-up's answer does.
    checked = byIds_ ? menu_->findItemById(value->getValue())
                     : menu_->getItemAtFlatIndex(value->getValue());
    // The mark is put on only for the time of the pop-up. The extra reference keeps the item alive
    // until the mark has been taken off again. A command menu shows no mark.
    if (checked) {
      checked->addReference();
      checked->setChecked(true);
    }
  }
  menu_->addReference();
  int32 tag = 0;
  const int32 b = menu_->popup(where, -1, &tag, 0);
  if (checked) {
    checked->setChecked(false);
    checked->dropReference();
  }
  if (b >= 0) value->setValueNotifying(byIds_ ? tag : b);
  if (menuValue) menuValue->popupReserved();
  menu_->dropReference();
}

bool UOptionMenu::onMouseDown(const UPoint&) {
  UValue* value = getValue();
  if (!value || !value->isEnabled()) return true;
  // The pop-up runs a command before it returns, and that may release any of these three, so each
  // is held until the last line that uses it.
  addReference();
  UWindow* window = getWindow();
  if (window) window->addReference();
  value->addReference();
  const UPoint where = popupPoint(this);
  // Set before the paint, because drawArrowBox reads it to draw the flat button. The window is
  // painted at once, since the pop-up does not return until the user is done.
  ownLook_ |= kMenuOpen;
  const bool repaint = !(style_ & (kTransparent | kNoDropDown)) || (style_ & kRollover) != 0;
  if (repaint) invalidateFrame();
  if (repaint && window) window->paint();
  // The list needs kPopupSelect, and a held menu with kCommandMenu or kUpdateMenuState still opens
  // as a menu. Without a held menu those two bits do not matter here, so kPopupSelect alone
  // decides between list and built menu.
  if ((style_ & kPopupSelect) && (!menu_ || !(style_ & (kCommandMenu | kUpdateMenuState))))
    popupList(value, where);
  else if (!menu_)
    popupBuiltMenu(value, where);
  else
    popupHeldMenu(value, where);
  // Cleared before the repaint, so that the arrow box is drawn raised again.
  ownLook_ &= ~kMenuOpen;
  if (style_ & kRollover) {
    if (getFlags() & kHilite) invalidateFrame();
  } else if (repaint && getParent()) {
    invalidateFrame();
  }
  value->dropReference();
  if (window) window->dropReference();
  // This may delete the control, so no member may be used after it.
  dropReference();
  return true;
}

bool UOptionMenu::onFrameMouseDown(const UPoint& p) {
  // Handles a click on the frame as a click on the control. With kRollover, or with a disabled
  // value, it answers false and leaves the click unhandled.
  if (style_ & kRollover) return false;
  UValue* value = getValue();
  if (!value || !value->isEnabled()) return false;
  if (ownLook_ & kFocusOnClick) IViewServices::get().setFocusView(this);
  onMouseDown(p);
  return true;
}

bool UOptionMenu::onMouseEnter(const UPoint&) {
  if (!(style_ & kRollover)) return false;
  setHilite(true);
  return true;
}

bool UOptionMenu::onMouseLeave(const UPoint&) {
  if (style_ & kRollover) setHilite(false);
  return true;
}

// ---- keys and wheel ---------------------------------------------------------------------

bool UOptionMenu::onKeyDown(int32 event) {
  UValue* value = getValue();
  if ((style_ & kCommandMenu) || !value->isEnabled()) return false;
  // With any modifier held the state stays as it is, but it is sent again and the key counts as
  // handled.
  if (keyModifiers(event) != 0) {
    value->setValueNotifying(value->getValue());
    return true;
  }
  // In 64 bits, so that a step at the ends of the integers does not wrap.
  const int64 v = value->getValue();
  const int32 low = value->getMin(), high = value->getMax();
  int32 next = 0;
  switch (keyCode(event)) {
    case UKeyCode::kKeySpace:
      if (!(ownLook_ & kFocusOnClick)) return false;
      onMouseDown(UPoint(0, 0));
      return true;
    case UKeyCode::kKeyUp:
    case UKeyCode::kKeyPageUp:
    // Steps stop at the ends instead of going round: at a minimum of 0, Up gives 0 again, and that
    // is still sent.
    case UKeyCode::kKeyPadMinus: next = v - 1 >= low ? static_cast<int32>(v - 1) : low; break;
    case UKeyCode::kKeyHome: next = low; break;
    case UKeyCode::kKeyDown:
    case UKeyCode::kKeyPageDown:
    case UKeyCode::kKeyPadPlus: next = v + 1 <= high ? static_cast<int32>(v + 1) : high; break;
    case UKeyCode::kKeyEnd: next = high; break;
    default: return false;
  }
  value->setValueNotifying(next);
  return true;
}

int32 UOptionMenu::handleMessage(FMessage& message) {
  if (!message.isMessage("Wheel")) return UTextDisplay::handleMessage(message);
  UValue* value = getValue();
  if (!value->isEnabled() || (style_ & kCommandMenu)) return 1;
  int64 d = message.getInt("Distance");
  // Unless the value is reversed, a positive distance steps down towards the minimum.
  if (value->getStyle() != UValue::kReversed) d = -d;
  // The second pass runs only if the first landed on a separator title, so the wheel moves one
  // entry past it. It never steps more than twice, so of two separators in a row the second stays
  // selected.
  for (int32 pass = 0; pass < 2; ++pass) {
    if (d < 0)
      value->decrement();
    else
      value->increment();
    FString text;
    value->toString(text);
    if (!(text == FString(kSeparatorTitle))) break;
  }
  return 1;
}

// ---- drawing ----------------------------------------------------------------------------

URect UOptionMenu::arrowBox() const {
  const bool small = (style_ & kLed) != 0;
  // This box is in view coordinates: a view 100 by 20 gives left 87, top 2, right 99, bottom 19,
  // or left 92 with kLed.
  if (style_ & kRollover) {
    const int32 w = getWidth(), h = getHeight();
    return URect(w - (small ? 8 : 13), 2, w - 1, h - 1);
  }
  URect box(bounds_.right, bounds_.top, bounds_.right + arrowWidth(), bounds_.bottom);
  if ((style_ & kBorder) && !small) {
    // The box grows to cover the field's border. With a metric of 3, out is 2: a box of top 10,
    // right 112, bottom 30 becomes 9, 114, 32, or 9, 113, 31 under the dialog scheme.
    const int32 out = optionMenuScheme()->getMetric(kOptionMenuFieldBorder) - 1;
    box.top -= out;
    box.right += out;
    box.bottom += out;
    // The dialog scheme's box comes back in by one on those three edges; any other
    // scheme's only at the top.
    box.top += 1;
    if (optionMenuScheme() == UScheme::getDialogScheme()) {
      box.right -= 1;
      box.bottom -= 1;
    }
  }
  return box;
}

void UOptionMenu::drawArrow(UDrawDevice& port, const URect& box, int32 arrow) {
  if (arrow < 0 || arrow > 3) return;
  // A box from 100 to 112 across and 10 to 30 down has its centre at (105, 20), so the down
  // arrow's top stroke runs from (103, 19) to (108, 19).
  const UPoint m(box.left + (box.right - box.left) / 2 - 1, box.top + (box.bottom - box.top) / 2);
  for (const Segment& s : kArrows[arrow]) {
    port.moveTo(UPoint(m.h + s.fromX, m.v + s.fromY));
    port.lineTo(UPoint(m.h + s.toX, m.v + s.toY));
  }
}

void UOptionMenu::drawArrowBox(UDrawDevice& port, const URect& area) {
  URect box = area;
  const bool enabled = getValue()->isEnabled();
  if (style_ & kLed) {
    if (!(style_ & (kTransparent | kRollover))) {
      port.setBrush(brush_);
      port.fillRect(box);
    }
    port.setPen(UPen(getTextFont().getColor()));
  } else {
    // The scheme's raised panel, its flat button while the menu is open.
    const bool open = isMenuOpen();
    optionMenuScheme()->drawElement(
        port, box, open ? UScheme::kFlatButtonElement : UScheme::kRaisedPanelElement, nullptr);
    // Narrowing the box moves the arrow one to the left when the width is even: 12 puts the centre
    // at left + 5, 11 at left + 4.
    if (!open) box.right -= 1;
    if (enabled)
      port.setPenColor(kOptionMenuBlack);
    else
      port.setPen(optionMenuScheme()->getPen(kOptionMenuLabelColourInactive));
  }
  drawArrow(port, box, 3);
}

bool UOptionMenu::draw(const URect& update) {
  if ((style_ & kNoDropDown) && !(style_ & kBorder) && titleString().isEmpty()) return true;
  const bool enabled = getValue()->isEnabled();
  UDrawPort port(this);
  port.open(); // frame coordinates: frame and arrow box lie outside the bounds
  if (!(style_ & kRollover)) {
    URect wide = bounds_;
    if (!(style_ & kNoDropDown)) wide.right += arrowWidth();
    if (style_ & kBorder) {
      if (style_ & kLed) {
        port.setPenColor(kGray60);
        port.moveTo(UPoint(wide.left, wide.bottom));
        port.lineTo(UPoint(wide.right, wide.bottom));
        port.lineTo(UPoint(wide.right, wide.top));
      } else {
        URect frame = wide;
        frame.inset(-optionMenuScheme()->getMetric(kOptionMenuFieldBorder));
        optionMenuScheme()->drawElement(
            port, frame, enabled ? UScheme::kDataFieldElement : UScheme::kSunkenPanelElement,
            nullptr);
      }
    }
    const bool arrow = !(style_ & kNoDropDown) || ((style_ & kTransparent) && (style_ & kBorder));
    if (arrow) drawArrowBox(port, arrowBox());
    // The title beside the field (the text display leaves the arrow box to us).
    const int32 style = style_;
    const URect bounds = bounds_;
    // The text display draws from these members, so they are changed for its call: the field with
    // the arrow's strip and border, and no border bit, as the border is already drawn. Both must
    // be put back before returning, or later layout and clicks would use the widened field.
    bounds_ = wide;
    style_ &= ~kBorder;
    if (style & kBorder) {
      const int32 m = optionMenuScheme()->getMetric(kOptionMenuFieldBorder);
      if (!(style & kLed)) bounds_.inset(-m);
    }
    UTextDisplay::draw(update);
    style_ = style;
    bounds_ = bounds;
    return true;
  }
  if ((getFlags() & kHilite) && enabled) {
    if (style_ & kTransparent)
      optionMenuScheme()->drawSunkenFrame(port, getSizeRect(), false);
    else
      optionMenuScheme()->drawElement(port, getSizeRect(), UScheme::kDataFieldElement, nullptr);
  }
  return true;
}

bool UOptionMenu::drawSubviews(const URect& update) {
  // The rollover look paints its text here, over the highlight from draw, and shows the arrow box
  // only while highlighted and enabled.
  if (style_ & kRollover) {
    UDrawPort port(this);
    if ((getFlags() & kHilite) && getValue()->isEnabled()) drawArrowBox(port, arrowBox());
    drawText(port, getSizeRect());
    return true;
  }
  if (style_ & kTransparent) return true;
  return UTextDisplay::drawSubviews(update);
}

bool UOptionMenu::redrawRect(const URect& r) {
  // Answers true without painting for a transparent control outside rollover, and for one with
  // subviews.
  if (((style_ & kTransparent) && !(style_ & kRollover)) || countSubviews() > 0) return true;
  return UTextDisplay::redrawRect(r);
}

void UOptionMenu::setFocusLook(bool show) {
  if (!(style_ & kBorder) || (style_ & kLed) || titleString().isEmpty()) return;
  UView* parent = getParent();
  if (!parent || !isAttached()) return;
  const int32 w = UFont::getStringWidth(optionMenuScheme()->getFont(kOptionMenuLabelFont),
                                        titleString().text());
  URect ref = bounds_;
  ref.inset(-optionMenuScheme()->getMetric(kOptionMenuFieldBorder));
  ref.right += arrowWidth();
  URect mark(-1, 0, w + 1, getFrame().getHeight() - 1);
  // The mark frames the title beside the field, arrow included. With a title 40 wide and a field
  // from 60 to 140, it runs from 17 to 59 if kTitleRight is set, else from 142 to 184.
  const int32 x = (style_ & kTitleRight) ? ref.left - w - 2 : ref.right + 3;
  mark.offset(x, 0);
  UDrawPort port(this);
  port.open();
  // The outline is first drawn in the parent's background colour, which wipes the old mark; taking
  // the look away needs nothing more.
  port.setPen(UPen(parent->getBackgroundBrush().getColor()));
  port.frameRect(mark);
  if (show) {
    // The focus mark: a dotted outline.
    UPen dotted(kOptionMenuBlack);
    dotted.dotted = 10;
    port.setPen(dotted);
    port.frameRect(mark);
  }
}
