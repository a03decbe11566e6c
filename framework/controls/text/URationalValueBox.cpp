#include "URationalValueBox.h"
#include "FClass.h"
#include "URationalValue.h"
#include "UTextEdit.h"
#include "UUpDownBox.h"
#include <new>

namespace {
CmObject* newRationalValueBox() { return new (std::nothrow) URationalValueBox; }
} // namespace

CM_DEFINE_CLASS(URationalValueBox, UTextDisplay, newRationalValueBox, 0)

URationalValueBox::URationalValueBox() : URationalValueBox(URect(), 0, nullptr, nullptr) {}

URationalValueBox::URationalValueBox(const URect& frame, int32 style, const char* title,
                                     UValue* value)
    : UTextDisplay(frame, style, value, title, -1) {
  if (!value) {
    UValue* own = new URationalValue;
    bindValue(own);
    own->dropReference();
  }
  buildParts();
  refreshSteps();
}

CmObject* URationalValueBox::clone() const {
  return new URationalValueBox(getFrame(), getStyle(), titleString().text(), getValue());
}

void URationalValueBox::buildParts() {
  const bool led = (style_ & kLed) != 0;
  const int32 a = led ? 7 : 9;
  fitBoundsToFrame();
  const int32 w = getFrame().getWidth(), h = getFrame().getHeight();
  field_ =
      new UTextEdit(URect(a, 0, w - a, h), style_ & ~kBorder, getValue(), titleString().text(), -1);
  field_->setAttachment(UView::kAttachAll);
  field_->setAlignment(0);
  const int32 stepStyle = led ? (UUpDownBox::kUpDown | UUpDownBox::kFlat) : UUpDownBox::kUpDown;
  denominator_ = new UUpDownBox(led ? URect(w - 7, 0, w, h) : URect(w - 9, 0, w + 1, h + 1),
                                stepStyle, nullptr, nullptr);
  denominator_->setAttachment(0xB00);
  denominator_->setCommand(this, kDenominatorTag);
  denominator_->setMaximum(kStepMaximum);
  denominator_->setMinimum(1);
  denominator_->getValue()->setStepped(true);
  addView(denominator_);
  numerator_ =
      new UUpDownBox(led ? URect(0, 0, 7, h) : URect(0, 0, 10, h + 1), stepStyle, nullptr, nullptr);
  numerator_->setAttachment(0xE00);
  numerator_->setCommand(this, kNumeratorTag);
  numerator_->setMaximum(kStepMaximum);
  numerator_->getValue()->setStepped(true);
  addView(numerator_);
  addView(field_);
  setWantsFocus(true);
}

void URationalValueBox::refreshSteps() {
  if (!getValue()->isTypeOf("URationalValue")) return;
  auto* fraction = static_cast<URationalValue*>(getValue());
  numerator_->setControlValue(fraction->getNumerator());
  denominator_->setControlValue(fraction->getDenominator());
}

void URationalValueBox::update(CmObject* changedObject, int32 message) {
  UValue* own = getValue();
  const bool rational = own->isTypeOf("URationalValue");
  if (changedObject == own && rational && message == UValue::kChanged) {
    setEnabled(own->isEnabled());
    if (own->isEnabled()) refreshSteps();
    return;
  }
  if (rational && changedObject && changedObject->isTypeOf("UValue") &&
      (changedObject == numerator_->getValue() || changedObject == denominator_->getValue())) {
    auto* fraction = static_cast<URationalValue*>(own);
    const UValue* step = static_cast<UValue*>(changedObject);
    const int32 v = step->getValue();
    if (step->getTag() == kNumeratorTag && v != fraction->getNumerator())
      fraction->change(v, fraction->getDenominator());
    else if (step->getTag() == kDenominatorTag && v != fraction->getDenominator())
      fraction->change(fraction->getNumerator(), v);
    return;
  }
  UTextDisplay::update(changedObject, message);
}

bool URationalValueBox::drawSubviews(const URect& update) { return UView::drawSubviews(update); }

void URationalValueBox::setTextFont(const UFont& font) {
  if (field_) field_->setTextFont(font);
}

void URationalValueBox::setAlignment(int32 alignment) {
  if (field_) field_->setAlignment(alignment);
}

void URationalValueBox::setBackBrush(const UBrush& brush) {
  if (field_) field_->setBackBrush(brush);
}

void URationalValueBox::setStyle(int32 style) {
  if (field_) field_->setStyle(style & ~kBorder);
  UTextDisplay::setStyle(style);
}
