#pragma once
// Fonts and strings of the Windows layer: a GDI+ font of a family, a pixel size and a
// style that measures and draws UTF-16 text into a GdiplusDrawContext, and the UTF-16
// form of a toolkit string, kept in a buffer that only grows.

#include "../IPlatformFont.h"

#include <cstdint>

namespace Gdiplus {
class GpFont;
}

namespace qxmgui {

class GdiPlusFont : public IPlatformFont, public IFontPainter {
public:
  // Names of this many characters or more are refused (no font is made).
  static constexpr size_t kMaxNameLength = 200;

  GdiPlusFont(const char* name, CCoord size, int32_t style);

  bool isTypeOf(const char* className) const override;
  double getAscent() const override;
  double getDescent() const override;
  double getLeading() const override;
  double getCapHeight() const override { return -1; }
  IFontPainter* getPainter() override { return this; }
  void drawString(CDrawContext* context, CString* string, const CPoint& point,
                  bool antialias) override;
  CCoord getStringWidth(CDrawContext* context, CString* string, bool antialias) override;

  bool hasFont() const { return font_ != nullptr; }
  int32_t getGdiplusStyle() const { return gdiplusStyle_; }
  Gdiplus::GpFont* getFont() const { return font_; }

protected:
  ~GdiPlusFont() override;

private:
  enum class Metric { kAscent, kDescent, kLineSpacing };
  double metric(Metric which) const;

  Gdiplus::GpFont* font_ = nullptr;
  int32_t gdiplusStyle_ = 0;
};

class WinString : public IPlatformString {
public:
  explicit WinString(const char* utf8String) { setUTF8String(utf8String); }

  bool isTypeOf(const char* className) const override;
  void setUTF8String(const char* utf8String) override;

  const wchar_t* getWideString() const { return buffer_ ? buffer_ : L""; }
  int32_t getCapacity() const { return capacity_; }

protected:
  ~WinString() override;

private:
  wchar_t* buffer_ = nullptr;
  int32_t capacity_ = 0; // bytes
};

} // namespace qxmgui
