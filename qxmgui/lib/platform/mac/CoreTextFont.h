#pragma once
// The Mac platform font and string: a Core Text font by family, size and style (bold and
// italic as font variants, underline and strike-through drawn as lines), measuring and
// drawing single lines into a Quartz draw context; and the Core Foundation form of a text.

#include "../IPlatformFont.h"

#include "CoreText/CoreText.h"

namespace qxmgui {

class CoreTextFont : public IPlatformFont, public IFontPainter {
public:
  CoreTextFont(const char* name, CCoord size, int32_t style);

  bool isTypeOf(const char* className) const override;
  double getAscent() const override;
  double getDescent() const override;
  double getLeading() const override;
  double getCapHeight() const override;
  IFontPainter* getPainter() override { return this; }
  void drawString(CDrawContext* context, CString* string, const CPoint& point,
                  bool antialias) override;
  CCoord getStringWidth(CDrawContext* context, CString* string, bool antialias) override;

  CTFontRef getFontRef() const { return font; }
  int32_t getStyle() const { return style; }
  // Where the underline and strike-through lines of a string drawn at y lie (flipped space).
  double underlineY(double y) const;
  double strikethroughY(double y) const;

protected:
  ~CoreTextFont() override;

private:
  CTFontRef font = nullptr;
  int32_t style;
};

class MacString : public IPlatformString {
public:
  explicit MacString(const char* utf8String);
  void setUTF8String(const char* utf8String) override;
  CFStringRef getCFString() const { return string; }

protected:
  ~MacString() override;

private:
  CFStringRef string = nullptr;
};

} // namespace qxmgui
