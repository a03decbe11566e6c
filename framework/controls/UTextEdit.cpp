/*
 * Shows a value's text and leaves the typing to an embedded edit cell. A click requests the
 * keyboard focus, gaining it opens the cell's edit, and losing it, moving, detaching or destroying
 * the control ends the edit. While the cell edits, drawing only paints the background, and a
 * redraw request goes to the cell first. The cell is given the value separately from the control
 * base, so bindValue and onAttached pass the current one on.
 */
#include "UTextEdit.h"
#include "FClass.h"
#include "FMessage.h"
#include "UController.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UWindow.h"

namespace {
CmObject* newTextEdit() { return new UTextEdit; }
CmObject* newPasswordDisplay() { return new UPasswordDisplay; }

// A new own text value; the control takes its reference over.
UValue* textValue(const char* text) { return new UStringValue(text); }
} // namespace

CM_DEFINE_CLASS(UTextEdit, UControl, newTextEdit, 0)
CM_DEFINE_CLASS(UPasswordDisplay, UTextEdit, newPasswordDisplay, 0)

UTextEdit::UTextEdit() : UTextEdit(URect(), 0, "", nullptr, -1) {}

UTextEdit::UTextEdit(const URect& frame, int32 style, const char* text, const char* title,
                     int32 valueWidth)
    : UControl(frame, title, textValue(text)), style_(style), valueWidth_(valueWidth) {
  // The new text value starts with one reference and the control base has added its own; dropping
  // the first leaves the control as the only owner. The constructor over a shared value must not
  // do this, since that reference belongs to the caller.
  getValue()->dropReference();
  setUp();
}

UTextEdit::UTextEdit(const URect& frame, int32 style, UValue* value, const char* title,
                     int32 valueWidth)
    : UControl(frame, title, value), style_(style), valueWidth_(valueWidth) {
  setUp();
}

UTextEdit::~UTextEdit() { cell_.endEdit(); }

void UTextEdit::setUp() {
  UScheme* scheme = UScheme::getCurrent();
  font_ = scheme->getFont((style_ & kLed) ? 2 : 1);
  brush_ = UBrush(UColor(0xFFFFFF));
  setWantsFocus(!(style_ & kDoubleClick));
  cell_.attach(this, getValue());
  cell_.setFlag(UTextEditCell::kImmediate, (style_ & kImmediate) != 0);
  if (!(style_ & kSizeDisplay)) sizeToFit(0, 0);
}

// Of the cell's flags only kImmediate changes at once. kNoNavigation and kAlwaysNotify reach the
// cell in onFocusGained, so a change made during an edit waits for the next one.
void UTextEdit::setStyle(int32 style) {
  style_ = style;
  setWantsFocus(!(style_ & kDoubleClick));
  cell_.setFlag(UTextEditCell::kImmediate, (style_ & kImmediate) != 0);
}

int32 UTextEdit::getTextInset() const {
  if (style_ & kTransparent) return 0;
  return (alignment_ & 0x1) ? 3 : 1;
}

void UTextEdit::getText(FString& out) const {
  if (!getValue()->isEnabled() && (style_ & kHideInactive)) {
    out = "";
    return;
  }
  cell_.getText(out);
}

int32 UTextEdit::handleMessage(FMessage& message) {
  // Wheel messages bypass the cell. Apart from SyncValue, all others are offered to it first, and
  // only a result of 1 counts as handled.
  if (message.isMessage("Wheel")) return UControl::handleMessage(message);
  if (message.isMessage("SyncValue")) {
    cell_.takeNativeText();
    return 1;
  }
  if (cell_.handleMessage(message) == 1) return 1;
  return UControl::handleMessage(message);
}

void UTextEdit::drawText(const FString& text) {
  UDrawPort port(this);
  const URect all = getSizeRect();
  if (!(style_ & kTransparent)) {
    port.setBrush(brush_);
    port.fillRect(all);
  }
  if (style_ & kBorder) {
    port.setPen(UPen(UColor(0x808080)));
    port.frameRect(all);
  }
  port.setFont(font_);
  // A left-aligned field with a border gets 3 + 1 = 4 pixels on both sides; a transparent one
  // without a border gets none.
  const int32 inset = getTextInset() + ((style_ & kBorder) ? 1 : 0);
  URect r(all.left + inset, all.top, all.right - inset, all.bottom);
  port.drawStringInRect(text.text(), r, alignment_, 0);
}

bool UTextEdit::drawSubviews(const URect& update) {
  if (cell_.isEditing()) {
    // The native field paints itself; only the background around it is erased.
    UDrawPort port(this);
    port.setBrush(cell_.getBrush());
    port.fillRect(getSizeRect());
    return true;
  }
  // The flag makes a password display's getText return marks, so it must be set before that call
  // and cleared afterwards; outside a draw getText returns the plain text.
  drawing_ = true;
  FString text;
  getText(text);
  drawText(text);
  drawing_ = false;
  return UControl::drawSubviews(update);
}

bool UTextEdit::redrawRect(const URect& r) {
  if (cell_.refreshFromValue()) return true;
  return UControl::redrawRect(r);
}

bool UTextEdit::onMouseDown(const UPoint&) {
  if ((style_ & kDoubleClick) && !UController::get().detectDoubleClick()) return false;
  if (hasFocus() || cell_.isEditing()) return false;
  UController::get().setFocusView(this);
  return true;
}

void UTextEdit::onFocusGained() {
  cell_.setFlag(UTextEditCell::kNoNavigation, (style_ & kNoNavigation) != 0);
  cell_.setFlag(UTextEditCell::kAlwaysNotify, (style_ & kAlwaysNotify) != 0);
  cell_.beginEdit(font_, brush_, alignment_);
}

void UTextEdit::onMoved() {
  cell_.endEdit();
  UControl::onMoved();
}

bool UTextEdit::onDetached(UView* parent) {
  if (cell_.isEditing()) onFocusLost();
  return UControl::onDetached(parent);
}

bool UTextEdit::onAttached(UView* parent) {
  cell_.setValue(getValue());
  return UControl::onAttached(parent);
}

void UTextEdit::bindValue(UValue* value) {
  UControl::bindValue(value);
  // Reads the value back from the base instead of passing the argument on: for null the base has
  // bound a new value of its own.
  cell_.setValue(getValue());
}

UPasswordDisplay::UPasswordDisplay() : UTextEdit() {
  getCell().setFlag(UTextEditCell::kPassword, true);
}

UPasswordDisplay::UPasswordDisplay(const URect& frame, int32 style, const char* text,
                                   const char* title, int32 valueWidth)
    : UTextEdit(frame, style, text, title, valueWidth) {
  getCell().setFlag(UTextEditCell::kPassword, true);
}

UPasswordDisplay::UPasswordDisplay(const URect& frame, int32 style, UValue* value,
                                   const char* title, int32 valueWidth)
    : UTextEdit(frame, style, value, title, valueWidth) {
  getCell().setFlag(UTextEditCell::kPassword, true);
}

void UPasswordDisplay::getText(FString& out) const {
  UTextEdit::getText(out);
  if (!drawing_) return;
  // One mark per character (UTF-8 continuation bytes do not count).
  FString masked;
  // An e with an acute accent is the bytes C3 A9; A9 & C0 is 80, so the second byte is skipped and
  // the letter yields one mark.
  for (const char* p = out.text(); *p; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) masked += "*";
  out = masked;
}

void UPasswordDisplay::drawText(const FString& text) { UTextEdit::drawText(text); }
