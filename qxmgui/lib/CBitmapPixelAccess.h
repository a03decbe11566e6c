#pragma once
// Pixel-by-pixel read and write access to a bitmap as CColor values, whatever byte order
// the platform stores. The caller keeps the bitmap alive while the accessor lives; the
// accessor holds the platform's pixel lock and releases it when it goes.

#include "CBaseObject.h"
#include "CColor.h"
#include "platform/IPlatformBitmap.h"

#include <cstdint>

namespace qxmgui {

class CBitmap;

class CBitmapPixelAccess : public CBaseObject {
public:
  // Null for a null bitmap, one without platform bitmap or without pixels, when the
  // platform cannot lock its pixels, or for an unknown pixel format.
  static CBitmapPixelAccess* create(CBitmap* bitmap, bool alphaPremultiplied = true);

  ~CBitmapPixelAccess() override;
  bool isTypeOf(const char* className) const override;

  virtual void getColor(CColor& c) const = 0;
  virtual void setColor(const CColor& c) = 0;

  bool operator++();
  bool setPosition(uint32_t x, uint32_t y);
  uint32_t getX() const { return x; }
  uint32_t getY() const { return y; }

protected:
  CBitmapPixelAccess() = default;
  void init(CBitmap* bitmap, IPlatformBitmapPixelAccess* access);

  CBitmap* bitmap = nullptr;
  IPlatformBitmapPixelAccess* pixelAccess = nullptr;
  uint8_t* currentPos = nullptr;
  int32_t maxX = -1;
  int32_t maxY = -1;
  uint32_t x = 0;
  uint32_t y = 0;
};

template <int redPosition, int greenPosition, int bluePosition, int alphaPosition>
class CBitmapPixelAccessOrder : public CBitmapPixelAccess {
public:
  void getColor(CColor& c) const override {
    c.red = currentPos[redPosition];
    c.green = currentPos[greenPosition];
    c.blue = currentPos[bluePosition];
    c.alpha = currentPos[alphaPosition];
  }
  void setColor(const CColor& c) override {
    currentPos[redPosition] = c.red;
    currentPos[greenPosition] = c.green;
    currentPos[bluePosition] = c.blue;
    currentPos[alphaPosition] = c.alpha;
  }
};

} // namespace qxmgui
