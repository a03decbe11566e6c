/*
 * Supplies a scrolling display with bitmap text views and measures their text in the same font.
 * The font is optional; each copy takes its own reference, which the destructor gives back.
 */
#include "UBitmapScrollDisplayDef.h"
#include "FClass.h"
#include "UBitmapFont.h"
#include "UBitmapTextDisplay.h"

namespace {
CmObject* newBitmapScrollDisplayDef() { return new (std::nothrow) UBitmapScrollDisplayDef; }
} // namespace

CM_DEFINE_CLASS(UBitmapScrollDisplayDef, UScrollDisplayDef, newBitmapScrollDisplayDef, 0)

UBitmapScrollDisplayDef::UBitmapScrollDisplayDef(UBitmapFont* font) : font_(font) {
  if (font_) font_->addReference();
}

UBitmapScrollDisplayDef::UBitmapScrollDisplayDef(const UBitmapScrollDisplayDef& other)
    : UScrollDisplayDef(other), font_(other.font_) {
  if (font_) font_->addReference();
}

UBitmapScrollDisplayDef::~UBitmapScrollDisplayDef() {
  if (font_) font_->dropReference();
}

UView* UBitmapScrollDisplayDef::createTextDisplay(const URect& frame, UValue* value) {
  return new (std::nothrow) UBitmapTextDisplay(frame, 0, value, font_, nullptr, -1);
}

int32 UBitmapScrollDisplayDef::measureText(UView* display) {
  // The type test guards the cast below, and without a font there is nothing to measure with.
  if (!font_ || !display || !display->isTypeOf("UBitmapTextDisplay")) return 0;
  FString text;
  static_cast<UBitmapTextDisplay*>(display)->getText(text);
  return font_->getStringWidth(text.text());
}
