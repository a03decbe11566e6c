/*
 * Holds the push button's logic that needs no native or drawing code: construction, the Return
 * key, the press and the growth to the caption's width. Return goes through press(), which acts
 * only on the value. sizeToFit() gets its new frame from widenedFrame() and applies it through the
 * parent.
 */
#include "UTextButton.h"
#include "UKeyCode.h"
#include "FClass.h"
#include "FMessage.h"
#include <new>

namespace {
CmObject* newTextButton() { return new (std::nothrow) UTextButton; }
UTextButton::DefaultButtonHook gDefaultButtonHook = nullptr;
} // namespace

void UTextButton::setDefaultButtonHook(DefaultButtonHook hook) { gDefaultButtonHook = hook; }
UTextButton::DefaultButtonHook UTextButton::getDefaultButtonHook() { return gDefaultButtonHook; }

CM_DEFINE_CLASS(UTextButton, UDialogControl, newTextButton, 0)

UTextButton::UTextButton() { setUp(); }

UTextButton::UTextButton(const URect& frame, int32 options, UValue* value, const char* caption)
    : UDialogControl(frame, caption, value), options_(options) {
  setUp();
}

// Only the look and the options carry over; the font, saved procedure and timer pointers start
// null, so a copy doesn't share them with its source.
UTextButton::UTextButton(const UTextButton& other)
    : UDialogControl(other), defaultLook_(other.defaultLook_), options_(other.options_) {
  setUp();
}

void UTextButton::setUp() {
  setFlag40(true);
  setWantsFocus(true);
}

void UTextButton::press() {
  UValue* v = getValue();
  v->setValueNotifying(v->getMax());
}

bool UTextButton::onKeyDown(int32 event) {
  if (keyCode(event) != UKeyCode::kKeyReturn) return false;
  press();
  return true;
}

URect UTextButton::widenedFrame(const URect& frame, uint32 attachment, int32 neededWidth) {
  URect r = frame;
  if (frame.getWidth() >= neededWidth) return r;
  const uint32 sides = attachment & (kAttachLeft | kAttachRight);
  if (sides == kAttachLeft) {
    r.right = r.left + neededWidth;
  } else if (sides == kAttachRight) {
    r.left = r.right - neededWidth;
  } else {
    // With both attachments or neither, 10..50 widened to 60 gives (10 + 50 - 60) / 2 = 0, so
    // 0..60.
    r.left = (frame.left + frame.right - neededWidth) / 2;
    r.right = r.left + neededWidth;
  }
  return r;
}

bool UTextButton::sizeToFit(int32, int32) {
  if (titleString().isEmpty()) return true;
  const URect r = widenedFrame(getFrame(), getAttachment(), neededWidth());
  if (r == getFrame()) return true;
  setFrameThroughParent(r, true);
  return true;
}
