// The scrolling text display's definition for a bitmap font: its two text displays are
// bitmap text displays in the font, and their text is measured in it. Holds one reference
// to the font. User-interface thread only.
#pragma once
#include "UScrollDisplay.h"

class UBitmapFont;

class UBitmapScrollDisplayDef : public UScrollDisplayDef {
public:
  UBitmapScrollDisplayDef() = default;
  explicit UBitmapScrollDisplayDef(UBitmapFont* font);
  UBitmapScrollDisplayDef(const UBitmapScrollDisplayDef& other);
  UBitmapScrollDisplayDef& operator=(const UBitmapScrollDisplayDef&) = delete;
  ~UBitmapScrollDisplayDef() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UBitmapScrollDisplayDef(*this); }

  // A bitmap text display in the font: style 0, no title, value width from the text.
  UView* createTextDisplay(const URect& frame, UValue* value) override;
  // The width of a bitmap text display's text in the font; 0 for other views.
  int32 measureText(UView* display) override;

  UBitmapFont* getFont() const { return font_; }

private:
  UBitmapFont* font_ = nullptr;
};
