// Text drawn from a picture: a strip bitmap holding one cell per character, stacked
// vertically, with a character string saying which character each cell shows. Draws
// through any draw device (each character is a drawImage of its cell, stretched to the
// drawing height). Character codes are single bytes. Holds a reference to its bitmap.
#pragma once
#include "URect.h"
#include <new>

class UBitmap;
class UDrawDevice;

class UBitmapFont : public CmObject {
public:
  UBitmapFont() = default;
  UBitmapFont(UBitmap* bitmap, const char* characters);
  UBitmapFont(const UBitmapFont& other);
  UBitmapFont& operator=(const UBitmapFont&) = delete;
  ~UBitmapFont() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UBitmapFont(*this); }

  void setHeight(int32 height);
  void setCharWidth(char c, int32 width);
  void setCharWidthScaled(char c, float factor);
  int32 getStringWidth(const char* text) const;
  // The point is the top-left corner of the first character.
  void drawString(const char* text, UDrawDevice& device, const UPoint& p, int32 mode) const;
  void drawStringInRect(const char* text, UDrawDevice& device, const URect& r, int32 alignment,
                        int32 margin, int32 mode) const;

  UBitmap* getBitmap() const { return bitmap_; }
  int32 getCellWidth() const { return cellWidth_; }
  int32 getCellHeight() const { return cellHeight_; }
  int32 getDrawWidth() const { return drawWidth_; }
  int32 getDrawHeight() const { return drawHeight_; }
  int16 getCellOf(char c) const { return cellOfChar_[static_cast<uint8>(c)]; }

private:
  int32 cellWidth_ = 0;
  int32 cellHeight_ = 0;
  int32 drawWidth_ = 0;
  int32 drawHeight_ = 0;
  UBitmap* bitmap_ = nullptr;
  int16 cellOfChar_[256];
  int16 widthOfChar_[256];
};
