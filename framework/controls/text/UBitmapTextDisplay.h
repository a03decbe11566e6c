// A text display drawn with a bitmap font: the value's text (and unit) in the font's cells,
// on the display's brush only when one was set for it. Holds one reference to the font.
// User-interface thread only.
#pragma once
#include "UTextDisplay.h"

class UBitmapFont;

class UBitmapTextDisplay : public UTextDisplay {
public:
  // The default form, without a font (draws no text).
  UBitmapTextDisplay() = default;
  UBitmapTextDisplay(const URect& frame, int32 style, UValue* value, UBitmapFont* font,
                     const char* title, int32 valueWidth);
  UBitmapTextDisplay(const UBitmapTextDisplay& other);
  UBitmapTextDisplay& operator=(const UBitmapTextDisplay&) = delete;
  ~UBitmapTextDisplay() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UBitmapTextDisplay(*this); }

  // The text over the bounds, without filling the background first.
  bool drawSubviews(const URect& update) override;
  // Repaints the window over the whole view at once (the bitmap font may leave holes).
  bool redrawRect(const URect& r) override;
  void drawText(UDrawPort& port, const URect& r) override;

  UBitmapFont* getBitmapFont() const { return bitmapFont_; }

private:
  UBitmapFont* bitmapFont_ = nullptr;
};
