/*
 * Draws the value's text with a bitmap font. Both the regular drawing pass and an immediate
 * repaint cover the whole view, whatever rectangle was asked for. drawText does the painting and
 * also works without a font, when at most the background is filled.
 */
#include "UBitmapTextDisplay.h"
#include "FClass.h"
#include "UBitmap.h"
#include "UBitmapFont.h"
#include "UControlDrawing.h"
#include "UDrawPort.h"

namespace {
CmObject* newBitmapTextDisplay() { return new (std::nothrow) UBitmapTextDisplay; }
} // namespace

CM_DEFINE_CLASS(UBitmapTextDisplay, UTextDisplay, newBitmapTextDisplay, 0)

UBitmapTextDisplay::UBitmapTextDisplay(const URect& frame, int32 style, UValue* value,
                                       UBitmapFont* font, const char* title, int32 valueWidth)
    : UTextDisplay(frame, style, value, title, valueWidth), bitmapFont_(font) {
  if (bitmapFont_) bitmapFont_->addReference();
}

UBitmapTextDisplay::UBitmapTextDisplay(const UBitmapTextDisplay& other)
    : UTextDisplay(other), bitmapFont_(other.bitmapFont_) {
  if (bitmapFont_) bitmapFont_->addReference();
}

UBitmapTextDisplay::~UBitmapTextDisplay() {
  if (bitmapFont_) bitmapFont_->dropReference();
}

bool UBitmapTextDisplay::drawSubviews(const URect&) {
  UDrawPort port(this);
  drawText(port, getSizeRect());
  return true;
}

bool UBitmapTextDisplay::redrawRect(const URect& r) {
  if (!isAttached()) return false;
  // While drawing is suspended the area is just marked for later; otherwise the whole view is
  // repainted, not just r.
  if (isDrawingSuspended()) {
    invalidateRect(r);
    return true;
  }
  return UControlDrawing::paintNow(this, getSizeRect());
}

void UBitmapTextDisplay::drawText(UDrawPort& port, const URect& r) {
  FTypes::String text;
  getTextWithUnit(text);
  // The fill comes before the text, which it would otherwise cover.
  if (ownLook_ & kOwnBrush) {
    port.setBrush(brush_);
    port.fillRect(r);
  }
  if (bitmapFont_)
    bitmapFont_->drawStringInRect(text.text(), port, r, alignment_, 0, UBitmap::kModeNormal);
}
