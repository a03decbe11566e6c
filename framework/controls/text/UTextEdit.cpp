/*
 * Shows a value's text through the base display until the field gets the focus, then has the
 * embedded cell open a native field in its place. A click only asks for the focus; onFocusGained()
 * starts the edit, and losing the focus, moving, detaching or destruction ends it. Text queries go
 * through the cell, so during an edit they give what has been typed. The password variant returns
 * marks instead of text, but only while drawing_ is set.
 */
#include "UTextEdit.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextLayout.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newTextEdit() { return new (std::nothrow) UTextEdit; }
CmObject* newPasswordDisplay() { return new (std::nothrow) UPasswordDisplay; }

// A new own text value; the control takes its reference over.
UValue* textValue(const char* text) {
  return UValue::orStandIn(new (std::nothrow) UStringValue(text));
}
} // namespace

CM_DEFINE_CLASS(UTextEdit, UTextDisplay, newTextEdit, 0)
CM_DEFINE_CLASS(UPasswordDisplay, UTextEdit, newPasswordDisplay, 0)

UTextEdit::UTextEdit() : UTextEdit(URect(), 0, "", nullptr, -1) {}

UTextEdit::UTextEdit(const URect& frame, int32 style, const char* text, const char* title,
                     int32 valueWidth)
    : UTextDisplay(frame, style, textValue(text), title, valueWidth) {
  // Gives up the reference from creation. setUp() uses the value right afterwards, so this relies
  // on the base holding a reference of its own.
  getValue()->dropReference();
  setUp();
}

UTextEdit::UTextEdit(const URect& frame, int32 style, UValue* value, const char* title,
                     int32 valueWidth)
    : UTextDisplay(frame, style, value, title, valueWidth) {
  setUp();
}

// Closing the edit calls back into the owner, so it happens here and not in the cell's destructor,
// which runs only after this body.
UTextEdit::~UTextEdit() { cell_.endEdit(); }

void UTextEdit::setUp() {
  // Typing starts at the left, as in every text field.
  alignment_ = UTextLayout::kLeft;
  // A double-click field does not ask for the focus itself; onMouseDown() hands it over once a
  // double click is detected.
  setWantsFocus(!(style_ & kDoubleClick));
  cell_.attach(this, getValue());
  cell_.setFlag(UTextEditCell::kImmediate, (style_ & kImmediate) != 0);
  if (!(style_ & kSizeDisplay)) sizeToFit(0, 0);
}

void UTextEdit::setStyle(int32 style) {
  UTextDisplay::setStyle(style);
  setWantsFocus(!(style_ & kDoubleClick));
  cell_.setFlag(UTextEditCell::kImmediate, (style_ & kImmediate) != 0);
}

int32 UTextEdit::getTextInset() const {
  if (style_ & kTransparent) return 0;
  return (alignment_ & UTextLayout::kLeft) ? 3 : 1;
}

void UTextEdit::getText(FTypes::String& out) const {
  if (!getValue()->isEnabled() && (style_ & kHideInactive)) {
    out = "";
    return;
  }
  FString text;
  cell_.getText(text);
  out = text;
}

int32 UTextEdit::handleMessage(FMessage& message) {
  if (message.isMessage("Wheel")) return UControl::handleMessage(message);
  // The typed text reaches the value while the field stays open. With no field open nothing
  // happens, yet the message still counts as taken.
  if (message.isMessage("SyncValue")) {
    cell_.takeNativeText();
    return 1;
  }
  if (cell_.handleMessage(message) == 1) return 1;
  return UTextDisplay::handleMessage(message);
}

bool UTextEdit::drawSubviews(const URect& update) {
  if (cell_.isEditing()) {
    // The native field paints itself (asked to again now); only the background around it
    // is erased.
    UDrawPort port(this);
    // The cell's brush, not brush_: beginEdit() may have inverted it to keep the text visible.
    port.setBrush(cell_.getBrush());
    port.fillRect(getSizeRect());
    cell_.invalidate();
    return true;
  }
  // Text queries made during the base drawing are masked by a password display; the flag is
  // cleared again so that other callers get the real text.
  drawing_ = true;
  const bool drawn = UTextDisplay::drawSubviews(update);
  drawing_ = false;
  return drawn;
}

bool UTextEdit::redrawRect(const URect& r) {
  // Also reloads the cell's stored text when no field is open, so the drawing below shows the
  // value's current text.
  if (cell_.refreshFromValue()) return true;
  drawing_ = true;
  const bool drawn = UTextDisplay::redrawRect(r);
  drawing_ = false;
  return drawn;
}

bool UTextEdit::onMouseDown(const UPoint&) {
  if ((style_ & kDoubleClick) && !IViewServices::get().detectDoubleClick()) return false;
  if (hasFocus() || cell_.isEditing()) return false;
  IViewServices::get().setFocusView(this);
  return true;
}

void UTextEdit::onFocusGained() {
  // Read from the style at each start of an edit, so a style set during an edit changes these two
  // flags only from the next one on.
  cell_.setFlag(UTextEditCell::kNoNavigation, (style_ & kNoNavigation) != 0);
  cell_.setFlag(UTextEditCell::kAlwaysNotify, (style_ & kAlwaysNotify) != 0);
  cell_.beginEdit(getTextFont(), brush_, alignment_);
}

void UTextEdit::onMoved() {
  // The native field was placed in window coordinates when it opened and would stay behind at the
  // old position.
  cell_.endEdit();
  UTextDisplay::onMoved();
}

bool UTextEdit::onDetached(UView* parent) {
  if (cell_.isEditing()) onFocusLost();
  return UTextDisplay::onDetached(parent);
}

bool UTextEdit::onAttached(UView* parent) {
  cell_.setValue(getValue());
  return UTextDisplay::onAttached(parent);
}

void UTextEdit::bindValue(UValue* value) {
  UTextDisplay::bindValue(value);
  // The cell holds a bare pointer, so it must follow each change of value. It gets getValue(), not
  // the argument, to edit what the base really holds.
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

void UPasswordDisplay::getText(FTypes::String& out) const {
  UTextEdit::getText(out);
  if (!drawing_) return;
  // One mark per character (UTF-8 continuation bytes do not count).
  FString masked;
  // The three bytes 61 C3 A9 ("aé") give two marks: A9 & C0 is 80, so it is skipped.
  for (const char* p = out.text(); *p; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) masked += "*";
  out = masked;
}

void UPasswordDisplay::drawText(UDrawPort& port, const URect& r) {
  // The former state is put back, not false, so that a call from within drawSubviews() leaves the
  // rest of that drawing masked.
  const bool was = drawing_;
  drawing_ = true;
  UTextEdit::drawText(port, r);
  drawing_ = was;
}
