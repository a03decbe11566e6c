#pragma once
// Shows a parameter value as text over a background (bitmap or colour) with an optional
// plain or 3D frame and a drop shadow; the base of the text label, text edit and option
// menu. Holds one reference to its font; the value-to-text function and its user data are
// not owned. The value text is formatted into a 256-byte buffer.

#include "CControl.h"
#include "../CDrawContext.h"

namespace qxmgui {

class CFontDesc;

// Writes the text of a value into the buffer; false falls back to "%2.2f".
using CParamDisplayValueToStringProc = bool (*)(float value, char* utf8String, void* userData);
// The same with the buffer's size in bytes, the terminating zero included.
using CParamDisplayValueToStringProcSized = bool (*)(float value, char* utf8String,
                                                     int32_t bufferSize, void* userData);

enum CParamDisplayStyle : int32_t {
  kShadowText = 1 << 2,
  k3DIn = 1 << 7,
  k3DOut = 1 << 8,
  kNoTextStyle = 1 << 11,
  kNoDrawStyle = 1 << 12,
  kNoFrame = 1 << 14
};

class CParamDisplay : public CControl {
public:
  static constexpr int32_t kTextBufferSize = 256;

  CParamDisplay(const CRect& size, CBitmap* background = nullptr, const int32_t style = 0);
  CParamDisplay(const CParamDisplay& paramDisplay);
  ~CParamDisplay() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CParamDisplay(*this); }
  void draw(CDrawContext* context) override;

  virtual void setFont(CFontDesc* fontID);
  virtual void setFontColor(CColor color);
  virtual void setBackColor(CColor color);
  virtual void setFrameColor(CColor color);
  virtual void setShadowColor(CColor color);
  virtual void setAntialias(bool state) { bAntialias = state; }
  virtual void setHoriAlign(CHoriTxtAlign hAlign);
  virtual void setTextInset(const CPoint& p) { textInset = p; }
  virtual void setValueToStringProc(CParamDisplayValueToStringProc proc, void* userData = nullptr);
  virtual void setStyle(int32_t val);
  virtual void setTextTransparency(bool val) { bTextTransparencyEnabled = val; }
  virtual void drawBack(CDrawContext* context, CBitmap* newBack = nullptr);
  virtual void drawText(CDrawContext* context, const char* string);

  void setValueToStringProc(CParamDisplayValueToStringProcSized proc, void* userData = nullptr);
  // The text draw() shows for the current value.
  void getValueText(char* buffer) const;

  CFontDesc* getFont() const { return fontID; }
  CColor getFontColor() const { return fontColor; }
  CColor getBackColor() const { return backColor; }
  CColor getFrameColor() const { return frameColor; }
  CColor getShadowColor() const { return shadowColor; }
  CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
  const CPoint& getTextInset() const { return textInset; }
  int32_t getStyle() const { return style; }
  bool getAntialias() const { return bAntialias; }
  bool getTextTransparency() const { return bTextTransparencyEnabled; }

protected:
  CParamDisplayValueToStringProc valueToStringProc = nullptr;
  CParamDisplayValueToStringProcSized valueToStringProcSized = nullptr;
  void* valueToStringUserData = nullptr;
  CHoriTxtAlign horiTxtAlign = kCenterText;
  int32_t style;
  CFontDesc* fontID = nullptr;
  CColor fontColor = kWhiteCColor;
  CColor backColor = kBlackCColor;
  CColor frameColor = kBlackCColor;
  CColor shadowColor = kRedCColor;
  CPoint textInset;
  bool bTextTransparencyEnabled = true;
  bool bAntialias = true;
};

class CTextLabel : public CParamDisplay {
public:
  CTextLabel(const CRect& size, const char* txt = nullptr, CBitmap* background = nullptr,
             const int32_t style = 0);
  CTextLabel(const CTextLabel& textLabel);
  ~CTextLabel() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CTextLabel(*this); }
  void draw(CDrawContext* context) override;
  bool sizeToFit() override;

  virtual void setText(const char* txt);
  virtual const char* getText() const { return text; }

protected:
  char* text = nullptr;
};

} // namespace qxmgui
