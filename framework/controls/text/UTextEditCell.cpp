/*
 * Opens a native edit field over the owner for the length of one edit and carries the text between
 * it and a value. While native_ is set, reads and writes go to the field, otherwise to text_.
 * beginEdit() loads text_ from the value, and endEdit() passes the field's text on only if it
 * differs from text_. Return and Enter end the edit through the owner's onFocusLost(); Escape
 * takes the same path with the value disabled, so nothing is stored.
 */
#include "UTextEditCell.h"
#include "UKeyCode.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UFont.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UWindow.h"
#include <cstring>
#include <new>

namespace {
CmObject* newCell() { return new (std::nothrow) UTextEditCell; }
// Set only around the onFocusLost() call for Return and Enter, so that endEdit() can tell a commit
// by key from a mere loss of focus. One flag serves all cells, which relies on the single
// user-interface thread.
bool gCommittedByKey = false;

constexpr int32 kAltCtrlMeta = IViewServices::kAlt | IViewServices::kCtrl | 0x8;
} // namespace

CM_DEFINE_CLASS(UTextEditCell, CmObject, newCell, 0)

UTextEditCell::~UTextEditCell() {
  // Must come before the release, as ending the edit may still write to the value.
  endEdit();
  releaseValue();
}

bool UTextEditCell::isCommittedByKey() { return gCommittedByKey; }

void UTextEditCell::releaseValue() {
  if (ownsValue_ && value_) value_->dropReference();
  value_ = nullptr;
  ownsValue_ = false;
}

void UTextEditCell::attach(UView* owner, UValue* value) {
  owner_ = owner;
  setValue(value);
}

void UTextEditCell::attachText(UView* owner, const char* text) {
  owner_ = owner;
  releaseValue();
  value_ = UValue::orStandIn(new (std::nothrow) UStringValue(text));
  ownsValue_ = true;
  value_->toString(text_);
}

void UTextEditCell::setValue(UValue* value) {
  // Setting the same value again keeps ownsValue_, so a value made by attachText() is not dropped
  // while still in use. A different value always starts as not owned.
  if (value != value_) releaseValue();
  value_ = value;
  if (value_)
    value_->toString(text_);
  else
    text_ = "";
}

void UTextEditCell::getText(FString& out) const {
  if (native_)
    readNative(out);
  else
    out = text_;
}

void UTextEditCell::setText(const char* text) {
  if (native_) {
    writeNative(text ? text : "");
    return;
  }
  text_ = text ? text : "";
  // With a disabled value the new text stays in text_ alone.
  if (!value_ || !value_->isEnabled()) return;
  const bool wrapped = value_->isEditWrapped();
  if (wrapped) {
    value_->beginEdit();
    value_->notifyCommand();
  }
  value_->setTextNotifying(text_.text());
  // Read back because the value may have changed or refused the text.
  value_->toString(text_);
  if (wrapped) {
    value_->endEdit();
    value_->notifyCommand();
  }
}

void UTextEditCell::setSelection(int32 start, int32 end) {
  if (native_) selectNative(start, end);
}

bool UTextEditCell::refreshFromValue() {
  // With "5" in the value and "57" typed, a redraw finds "5" again and leaves the "57" alone. If
  // the value has become "8", the texts differ and the field is rewritten to "8".
  const FString old = text_;
  if (value_) value_->toString(text_);
  if (!native_) return false;
  // Only a new text of the value replaces the field's: a redraw alone must not throw away
  // what is being typed (nor move the selection).
  if (std::strcmp(old.text(), text_.text()) == 0) return true;
  FString shown;
  readNative(shown);
  if (std::strcmp(shown.text(), text_.text()) != 0) writeNative(text_.text());
  return true;
}

void UTextEditCell::takeNativeText() {
  if (!native_ || !value_ || !value_->isEnabled()) return;
  FString text;
  readNative(text);
  value_->setTextNotifying(text.text());
}

bool UTextEditCell::acceptsLength(int32 length) const {
  if (maxLength_ < 0 || !native_) return true;
  FString text;
  readNative(text);
  // With a limit of 8, a text of 7 bytes and 2 of them selected, 3 new bytes give 8 and fit, while
  // 4 give 9 and are refused. The 64-bit sum cannot overflow.
  const int64 after = static_cast<int64>(text.length()) - nativeSelectionLength() + length;
  return after <= maxLength_;
}

bool UTextEditCell::refusesCharacter() const { return !acceptsLength(1); }

void UTextEditCell::beginEdit(const UFont& font, const UBrush& brush, int32 alignment) {
  brush_ = brush;
  textColor_ = font.getColor();
  // Text in the colour of its background could not be seen. Only the cell's copy of the brush is
  // inverted; the owner's stays as it is.
  if (brush_.getColor() == font.getColor()) {
    UColor inverse = brush_.getColor();
    inverse.invert();
    brush_.setColor(inverse);
  }
  // The kEnding test keeps a focus callback that arrives during endEdit() from opening a new
  // field.
  if (!value_ || !value_->isEnabled() || (flags_ & kEnding) || !owner_ || !owner_->getWindow())
    return;
  if (native_) {
    focusNative();
    return;
  }
  // This is the text endEdit() later compares with to find out whether anything was changed.
  value_->toString(text_);
  URect r = owner_->getSizeRect();
  owner_->localToWindow(r);
  if (!openNative(r, font, alignment)) return;
  IViewServices::get().setCaptureView(owner_);
  selectNative(0, -1);
}

void UTextEditCell::endEdit() {
  if (!native_) return;
  flags_ |= kEnding;
  FString text;
  closeNative(text);
  if (IViewServices::get().getCaptureView() == owner_) IViewServices::get().setCaptureView(nullptr);
  if (value_ && value_->isEnabled()) {
    // Compared case-sensitively: a change of case is a change the value must get.
    if (std::strcmp(text.text(), text_.text()) != 0) {
      // The field is closed by now, so setText() stores into the value instead of writing to the
      // field.
      setText(text.text());
    } else if (value_->getCommand() && gCommittedByKey) {
      // An unchanged text sends the command only after Return or Enter, and then only with
      // kAlwaysNotify or a modifier key held down.
      const bool modifiers = IViewServices::get().getModifierFlags() != 0;
      if ((flags_ & kAlwaysNotify) || modifiers) value_->notifyCommand();
    }
  }
  if (owner_) owner_->changed(1);
  flags_ &= ~kEnding;
}

bool UTextEditCell::clickToEdit(const UPoint&) {
  if (!owner_ || owner_->hasFocus() || native_) return false;
  IViewServices::get().setFocusView(owner_);
  return true;
}

void UTextEditCell::restoreFocus() {
  if (!owner_ || !owner_->getWindow() || (flags_ & kNoNavigation)) return;
  UWindow* w = owner_->getWindow();
  IViewServices& c = IViewServices::get();
  if (w->isTypeOf("UModalDialog") || w->isTypeOf("UDialog")) {
    // The owner refuses the focus for the moment, so that moving the focus on cannot end up at the
    // owner again.
    const bool wanted = owner_->wantsFocus();
    owner_->setWantsFocus(false);
    c.moveFocus(true, false);
    owner_->setWantsFocus(wanted);
    return;
  }
  for (UView* v = owner_->getParent(); v && v != w; v = v->getParent())
    if (v->isFocusable()) {
      c.setFocusView(v);
      return;
    }
  c.clearFocus();
  w->setFocusView(nullptr);
}

bool UTextEditCell::keyDown(int32 key) {
  const int32 code = UView::keyCode(key);
  switch (code) {
    case UKeyCode::kKeyTab:
    case UKeyCode::kKeyPageUp:
    case UKeyCode::kKeyPageDown: return IViewServices::get().handleNavigationKey(key);
    case UKeyCode::kKeyReturn:
    case UKeyCode::kKeyEnter: {
      if (!owner_) return false;
      // Ending the edit runs callbacks that may release the owner, which is still needed for the
      // focus and the dialog below.
      owner_->addReference();
      gCommittedByKey = true;
      owner_->onFocusLost();
      gCommittedByKey = false;
      restoreFocus();
      // In a modal dialog Return also reaches the dialog (its default button).
      if (UWindow* w = owner_->getWindow())
        if (w->isTypeOf("UModalDialog")) w->onKeyDown(key);
      owner_->dropReference();
      return true;
    }
    case UKeyCode::kKeyEscape:
      if (value_ && owner_) {
        owner_->addReference();
        // A local, referenced pointer: the callbacks may give the cell another value, and the
        // state must be restored on this one.
        UValue* value = value_;
        value->addReference();
        const bool wasEnabled = value->isEnabled();
        // Notifications go off before the value is disabled and come back after it is restored, so
        // listeners do not hear of the switch. While it is disabled, endEdit() skips the value.
        value->setNotify(false);
        value->setEnabled(false);
        owner_->onFocusLost();
        restoreFocus();
        value->setEnabled(wasEnabled);
        value->setNotify(true);
        value->dropReference();
        owner_->dropReference();
      }
      return true;
    case UKeyCode::kKeyUp:
    case UKeyCode::kKeyDown:
      if (value_ && (value_->getStyle() == UValue::kList || value_->getStyle() == UValue::kRange)) {
        if (code == UKeyCode::kKeyUp)
          value_->increment();
        else
          value_->decrement();
        return true;
      }
      return false;
    default: break;
  }
  // Only keys that would add a character are held against the limit; control characters and
  // modified keys pass. Returning true swallows the refused key.
  const uint8 character = static_cast<uint8>(key & 0xFF);
  if (native_ && !(UView::keyModifiers(key) & kAltCtrlMeta) && character >= 32 &&
      character != 127 && refusesCharacter())
    return true;
  return false;
}

bool UTextEditCell::keyUp(int32 key) {
  if (UView::keyCode(key) == UKeyCode::kKeyDelete && (flags_ & kImmediate)) {
    takeNativeText();
    return true;
  }
  return false;
}

int32 UTextEditCell::handleMessage(FMessage& message) {
  // The text engine asks for the focus to go to a view ("Parent"); without one it is
  // ignored, and the message is taken either way.
  if (message.isMessage("MLTE Set Focus")) {
    CmObject* parent = message.getObject("Parent");
    if (parent && parent->isTypeOf("UView")) static_cast<UView*>(parent)->onFocusGained();
    return 1;
  }
  if (message.isMessage(1000u)) return 1;
  // Without an open field the remaining messages are left to the owner, which passes them to its
  // base class.
  if (!native_) return 0;
  if (message.isMessage(1003u)) {
    const int64 tag = message.getInt("Tag");
    return tag >= 8 && tag <= 15 ? 1 : 0;
  }
  if (message.isMessage(1002u)) return 1;
  return 0;
}
