/*
 * Keeps several views of one colour in step: brightness, three channels, a standard colour index,
 * a text and a preview. The constructor makes the values, tags them with this dialog as their
 * command target, builds the views on them in layOut and then fills in the starting colour. From
 * then on a change arrives in update, which goes by the value's tag, works out the new colour and
 * writes it to the other values. base_ is the colour that the brightness scales; the channels hold
 * the result, and that is what OK and Apply give the selector.
 */
#include "UColorSelectorDialog.h"
#include "FClass.h"
#include "UColorCell.h"
#include "UColorCellArray.h"
#include "UColorSelector.h"
#include "UFrame.h"
#include "ULabel.h"
#include "USecondsValue.h"
#include "USlider.h"
#include "UTextEdit.h"
#include "UTranslator.h"
#include "UValueBox.h"
#include <algorithm>

namespace {
CmObject* newColorSelectorDialog() { return new (std::nothrow) UColorSelectorDialog; }

// An index for metric(), not a height in pixels.
constexpr int32 kMetricRowHeight = 3;
constexpr int32 kWhite = 1;
constexpr int32 kLabelWidth = 50;
constexpr int32 kBoxLeft = 55;
constexpr int32 kSliderLeft = 110;
constexpr int32 kPreviewWidth = 100;
constexpr int32 kPreviewHeight = 50;
constexpr int32 kTextEditStyle = 3;

// i is 0 for red, 1 for green and 2 for blue: for 0x336699 and i = 1 the shift is 8 and the result
// 0x66.
int32 channel(const UColor& c, int32 i) { return (c.getRGB() >> (16 - 8 * i)) & 0xFF; }
int32 largest(const UColor& c) {
  return std::max(channel(c, 0), std::max(channel(c, 1), channel(c, 2)));
}
const char* tr(const char* english) { return UTranslator::global().translate(english); }
} // namespace

CM_DEFINE_CLASS(UColorSelectorDialog, UModalDialog, newColorSelectorDialog, 0)

UColorSelectorDialog::UColorSelectorDialog(const URect& frame, UColorSelector* selector)
    : UModalDialog(frame, kDialogFlags, tr("Color Selector")), selector_(selector) {
  brightness_ = new (std::nothrow) UIntValue(0, 255);
  for (UIntValue*& v : channels_) v = new (std::nothrow) UIntValue(0, 255);
  standard_ = new (std::nothrow) UIntValue(0, 32);
  text_ = new (std::nothrow) UColorValue;
  const UValue* values[] = {brightness_,  channels_[0], channels_[1],
                            channels_[2], standard_,    text_};
  for (const UValue* v : values)
    if (!v) {
      // Not shown (runModal answers false); the destructor lets the values made go.
      setIncomplete();
      return;
    }
  brightness_->setCommand(this, kTagBrightness, false);
  for (UIntValue* v : channels_) v->setCommand(this, kTagChannel, false);
  standard_->setCommand(this, kTagStandard, false);
  text_->setCommand(this, kTagText, false);
  // The views come before the starting colour, since setBrightnessTo and show pass over a slider
  // or preview that is still null.
  if (!layOut()) {
    setIncomplete();
    return;
  }
  // The selector's colour to start with; the base is white.
  const UColor start = selector_ ? selector_->getColor() : UColor::standard(0);
  setChannels(start);
  setBrightnessTo(largest(start));
  show(start);
}

UColorSelectorDialog::~UColorSelectorDialog() {
  UValue* values[] = {brightness_, channels_[0], channels_[1], channels_[2], standard_, text_};
  for (UValue* v : values)
    if (v) {
      // Views hold these values too, so one may outlive this destructor; without its command it
      // cannot call a dialog that is gone.
      v->setCommand(nullptr, 0, false);
      v->dropReference();
    }
  // The brightness slider's own value is not among the six above.
  if (slider_) slider_->setCommand(nullptr, 0);
}

bool UColorSelectorDialog::layOut() {
  const int32 m0 = metric(kMetricMargin), m1 = metric(kMetricButtonHeight),
              m2 = metric(kMetricButtonWidth), m3 = metric(kMetricRowHeight);
  const int32 W = getWidth(), H = getHeight();
  UFrame* frame = new (std::nothrow)
      UFrame(URect(m0, m0, W - m0, H - 2 * m0 - m1), UFrame::kGroupFrame, nullptr);
  if (!frame) return false;
  // A part that cannot be made lets the frame and every part go.
  auto fail = [&] {
    if (slider_) slider_->setCommand(nullptr, 0);
    slider_ = nullptr;
    array_ = nullptr;
    preview_ = nullptr;
    frame->dropReference();
    return false;
  };
  const int32 w = frame->getFrame().getWidth(), fh = frame->getFrame().getHeight();
  if (!AddMadeView(*frame, new (std::nothrow)
                               ULabel(URect(m0, m0, W - 3 * m0, m3), tr("Standard Colors"), 0, 0)))
    return fail();
  array_ =
      new (std::nothrow) UColorCellArray(URect(m0, m0 + m3, W - 3 * m0, m0 + 3 * m3), standard_);
  if (!AddMadeView(*frame, array_)) return fail();
  int32 y = m0 + 3 * m3 + 2 * m0;
  if (!AddMadeView(*frame, new (std::nothrow)
                               ULabel(URect(m0, y, m0 + kLabelWidth, y + m3), tr("Value"), 0, 0)) ||
      !AddMadeView(*frame, new (std::nothrow) UValueBox(URect(kBoxLeft, y, kSliderLeft, y + m3), 0,
                                                        brightness_, "", -1)))
    return fail();
  // This slider has a value of its own, tagged kTagSlider, and does not share brightness_;
  // setBrightnessTo and update therefore copy the number from one to the other. The channel
  // sliders further down share their value with the box beside them and need no copying.
  slider_ = new (std::nothrow) USlider(URect(kSliderLeft, y, w - m0, y + m3), 0, 0, 0, 255);
  if (!slider_) return fail();
  slider_->setAttachment(kAttachRight);
  slider_->setCommand(this, kTagSlider);
  if (!AddMadeView(*frame, slider_)) {
    slider_ = nullptr;
    return fail();
  }
  const char* names[] = {"Red", "Green", "Blue"};
  for (int32 i = 0; i < 3; ++i) {
    y += m0 + m3;
    if (!AddMadeView(*frame, new (std::nothrow) ULabel(URect(m0, y, m0 + kLabelWidth, y + m3),
                                                       tr(names[i]), 0, 0)) ||
        !AddMadeView(*frame, new (std::nothrow) UValueBox(URect(kBoxLeft, y, kSliderLeft, y + m3),
                                                          0, channels_[i], "", -1)))
      return fail();
    USlider* s = new (std::nothrow) USlider(URect(kSliderLeft, y, w - m0, y + m3), 0, channels_[i]);
    if (s) s->setAttachment(kAttachRight);
    if (!AddMadeView(*frame, s)) return fail();
  }
  y += m0 + m3;
  const int32 px = (w - kPreviewWidth) / 2;
  UFrame* holder = new (std::nothrow)
      UFrame(URect(px, y, px + kPreviewWidth, y + kPreviewHeight), UFrame::kGroupFrame, nullptr);
  if (!AddMadeView(*frame, holder)) return fail();
  preview_ = new (std::nothrow) UColorCell(URect(0, 0, 94, 44), UColor::standard(0), 0);
  if (!AddMadeView(*holder, preview_)) return fail();
  if (!addView(frame)) return fail();
  // The text field in the frame's bottom-right corner, in the dialog itself.
  URect t(w - m2 - m0, fh - m1 - m0, w - m0, fh - m0);
  // t was worked out in the frame's coordinates, and the frame starts at (m0, m0) in the dialog.
  t.offset(m0, m0);
  if (!AddMadeView(*this, new (std::nothrow) UTextEdit(t, kTextEditStyle, text_, "", -1)))
    return false;
  // Cancel at the right edge, OK (the default button) and Apply to its left.
  URect b(W - m0 - m2, H - m0 - m1, W - m0, H - m0);
  const struct {
    const char* caption;
    int32 tag;
  } buttons[] = {{"Cancel", kTagCancel}, {"OK", kTagOk}, {"Apply", kTagApply}};
  for (const auto& k : buttons) {
    UView* button = newButton(b, nullptr, tr(k.caption));
    // A button that could not be made does not fail the layout; the rectangle moves on either way,
    // so its place stays empty.
    if (button) {
      if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", button)))
        control->setCommand(this, k.tag);
      addView(button);
      if (k.tag == kTagOk) setDefaultButton(button);
    }
    b.offset(-(m2 + m0), 0);
  }
  return true;
}

UColor UColorSelectorDialog::currentColor() const {
  // The three fields cannot overlap as long as each channel value keeps to the range 0..255 it was
  // made with.
  return UColor((channels_[0]->getValue() << 16) | (channels_[1]->getValue() << 8) |
                channels_[2]->getValue());
}

void UColorSelectorDialog::setChannels(const UColor& color) {
  for (int32 i = 0; i < 3; ++i) channels_[i]->setValue(channel(color, i));
}

void UColorSelectorDialog::setBrightnessTo(int32 brightness) {
  brightness_->setValue(brightness);
  if (slider_) slider_->getValue()->setValue(brightness);
}

void UColorSelectorDialog::show(const UColor& color) {
  if (preview_) preview_->setColor(color);
  text_->setColor(color);
}

void UColorSelectorDialog::setBase(const UColor& color) {
  // Black has no proportions to scale: every brightness would give black again. With white in its
  // place, raising the brightness from black gives greys, for example (90, 90, 90) at 90.
  base_ = largest(color) == 0 ? UColor::standard(kWhite) : color;
}

void UColorSelectorDialog::update(CmObject* changedObject, int32 message) {
  UValue* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value) return UModalDialog::update(changedObject, message);
  const int32 tag = value->getTag();
  if (tag < 0 || tag > 7) return;
  const int32 white = channel(UColor::standard(kWhite), 0);
  switch (tag) {
    case kTagStandard: {
      const UColor c = UColor::standard(standard_->getValue());
      setBrightnessTo(white > 0 ? largest(c) * 255 / white : 0);
      setChannels(c);
      show(c);
      setBase(c);
      break;
    }
    case kTagSlider:
    case kTagBrightness: {
      const int32 b = value->getValue();
      if (tag == kTagSlider)
        brightness_->setValue(b);
      else if (slider_)
        slider_->getValue()->setValue(b);
      // The base hue scaled to the brightness, rounded to the nearest step.
      const int32 top = largest(base_);
      guard_ = true;
      for (int32 i = 0; i < 3; ++i)
        channels_[i]->setValue(top == 0 ? 0 : (channel(base_, i) * b + top / 2) / top);
      show(currentColor());
      guard_ = false;
      break;
    }
    case kTagChannel: {
      const UColor c = currentColor();
      show(c);
      // A channel set from the brightness must not become the new base, or rounding would wear the
      // hue away: (200, 100, 50) at brightness 1 is (1, 1, 0).
      if (!guard_) {
        setBase(c);
        setBrightnessTo(largest(c));
      }
      break;
    }
    case kTagText: {
      UColor c;
      text_->getColor(c);
      setBrightnessTo(largest(c));
      setChannels(c);
      // Only the preview is set, not the text as show would do, so what the user typed keeps its
      // form.
      if (preview_) preview_->setColor(c);
      setBase(c);
      break;
    }
    case kTagCancel: close(); break;
    case kTagOk:
    case kTagApply:
      if (selector_) selector_->setColor(currentColor());
      if (tag == kTagOk) close();
      break;
    default: break;
  }
}
