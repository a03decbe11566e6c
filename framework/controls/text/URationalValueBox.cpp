/*
 * Fraction and steps are kept in line through update(): a change of the fraction is copied into
 * both step values, and a change of a step value is written back into the fraction. The text field
 * is bound to the same value as the box, so its text needs no forwarding. The three parts exist
 * together or not at all, which is why the methods test their pointers first. Construction binds
 * the value, then builds the parts, then fills the steps, and each stage relies on the one before.
 */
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
  // For a null value the base has already made a string value. It is replaced before buildParts(),
  // because the text field binds to whatever getValue() returns there.
  if (!value) {
    // Without memory for a fraction the box keeps the display's own value (and takes no
    // steps: they serve fractions only).
    if (UValue* own = new (std::nothrow) URationalValue) {
      bindValue(own);
      own->dropReference();
    }
  }
  buildParts();
  refreshSteps();
}

CmObject* URationalValueBox::clone() const {
  return new (std::nothrow)
      URationalValueBox(getFrame(), getStyle(), titleString().text(), getValue());
}

void URationalValueBox::buildParts() {
  const bool led = (style_ & kLed) != 0;
  // The field leaves this much room on each side. In a plain box 100 wide it spans 9 to 91, the
  // numerator box 0 to 10 and the denominator box 91 to 101, so the plain step boxes reach one
  // unit past these edges. With kLed the spans are 7 to 93, 0 to 7 and 93 to 100.
  const int32 a = led ? 7 : 9;
  fitBoundsToFrame();
  const int32 w = getFrame().getWidth(), h = getFrame().getHeight();
  const int32 stepStyle = led ? (UUpDownBox::kUpDown | UUpDownBox::kFlat) : UUpDownBox::kUpDown;
  field_ = new (std::nothrow)
      UTextEdit(URect(a, 0, w - a, h), style_ & ~kBorder, getValue(), titleString().text(), -1);
  denominator_ = new (std::nothrow) UUpDownBox(
      led ? URect(w - 7, 0, w, h) : URect(w - 9, 0, w + 1, h + 1), stepStyle, nullptr, nullptr);
  numerator_ = new (std::nothrow)
      UUpDownBox(led ? URect(0, 0, 7, h) : URect(0, 0, 10, h + 1), stepStyle, nullptr, nullptr);
  if (!field_ || !denominator_ || !numerator_) {
    // Without memory for every part the box has none (each use checks them).
    for (UView* part : {static_cast<UView*>(field_), static_cast<UView*>(denominator_),
                        static_cast<UView*>(numerator_)})
      if (part) part->dropReference();
    field_ = nullptr;
    denominator_ = numerator_ = nullptr;
    return;
  }
  field_->setAttachment(UView::kAttachAll);
  field_->setAlignment(0);
  denominator_->setAttachment(0xB00);
  denominator_->setCommand(this, kDenominatorTag);
  denominator_->setMaximum(kStepMaximum);
  // Keeps the steps from ever offering a zero denominator; the numerator gets no such lower limit
  // here.
  denominator_->setMinimum(1);
  denominator_->getValue()->setStepped(true);
  numerator_->setAttachment(0xE00);
  numerator_->setCommand(this, kNumeratorTag);
  numerator_->setMaximum(kStepMaximum);
  numerator_->getValue()->setStepped(true);
  // A part the box finds no room for is let go, and the box then uses none.
  const bool denominatorPlaced = AddMadeView(*this, denominator_);
  const bool numeratorPlaced = AddMadeView(*this, numerator_);
  const bool fieldPlaced = AddMadeView(*this, field_);
  if (!denominatorPlaced || !numeratorPlaced || !fieldPlaced) {
    field_ = nullptr;
    denominator_ = numerator_ = nullptr;
    return;
  }
  // Reached only with all parts in place, so a box without parts does not ask for the focus here.
  setWantsFocus(true);
}

void URationalValueBox::refreshSteps() {
  if (!numerator_ || !denominator_ || !getValue()->isTypeOf("URationalValue")) return;
  auto* fraction = static_cast<URationalValue*>(getValue());
  // Setting a step value can come back through update(). By then it equals the fraction's own
  // part, so nothing is changed again and the echo ends there.
  numerator_->setControlValue(fraction->getNumerator());
  denominator_->setControlValue(fraction->getDenominator());
}

void URationalValueBox::update(CmObject* changedObject, int32 message) {
  UValue* own = getValue();
  const bool rational = own->isTypeOf("URationalValue");
  // The fraction itself changed. While it is disabled the steps keep their last numbers. The base
  // is not called, since the field shows the text.
  if (changedObject == own && rational && message == UValue::kChanged) {
    setEnabled(own->isEnabled());
    if (own->isEnabled()) refreshSteps();
    return;
  }
  if (rational && numerator_ && denominator_ && changedObject &&
      changedObject->isTypeOf("UValue") &&
      (changedObject == numerator_->getValue() || changedObject == denominator_->getValue())) {
    auto* fraction = static_cast<URationalValue*>(own);
    const UValue* step = static_cast<UValue*>(changedObject);
    const int32 v = step->getValue();
    // Only the stepped part is replaced: 3/4 with the numerator stepped to 4 becomes change(4, 4).
    // The comparison filters out the echoes of refreshSteps().
    if (step->getTag() == kNumeratorTag && v != fraction->getNumerator())
      fraction->change(v, fraction->getDenominator());
    else if (step->getTag() == kDenominatorTag && v != fraction->getDenominator())
      fraction->change(fraction->getNumerator(), v);
    return;
  }
  UTextDisplay::update(changedObject, message);
}

// Skips the text display's own painting, which would put the text over the whole bounds; here the
// field draws it.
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
  // The field never gets a border of its own, as the box draws the one around all parts.
  if (field_) field_->setStyle(style & ~kBorder);
  UTextDisplay::setStyle(style);
}
