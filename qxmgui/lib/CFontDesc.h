#pragma once
// A font by name, size (points) and style bits, with its platform font created on first
// use and dropped by every change. The eight global fonts live as long as the library and
// are shared by every view: code that wants a variant gets one through the draw context's
// setFont with a size or style, which copies.

#include "CBaseObject.h"
#include "CRect.h"

#include <cstdint>

namespace qxmgui {

class IPlatformFont;
class IFontPainter;

enum CTxtFace : int32_t {
  kNormalFace = 0,
  kBoldFace = 1 << 1,
  kItalicFace = 1 << 2,
  kUnderlineFace = 1 << 3,
  kStrikethroughFace = 1 << 4
};

class CFontDesc : public CBaseObject {
public:
  CFontDesc(const char* name = nullptr, const CCoord& size = 0, const int32_t style = 0);
  CFontDesc(const CFontDesc& font);
  ~CFontDesc() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CFontDesc(*this); }

  const char* getName() const { return name_; }
  const CCoord& getSize() const { return size_; }
  const int32_t& getStyle() const { return style_; }

  virtual void setName(const char* newName);
  virtual void setSize(CCoord newSize);
  virtual void setStyle(int32_t newStyle);
  virtual IPlatformFont* getPlatformFont();
  virtual IFontPainter* getFontPainter();
  virtual CFontDesc& operator=(const CFontDesc&);
  virtual bool operator==(const CFontDesc&) const;
  virtual void freePlatformFont();

  // Drops the platform fonts of the global fonts; they are made again on next use.
  static void cleanup();

private:
  IPlatformFont* platformFont_ = nullptr;
  char* name_ = nullptr;
  CCoord size_ = 0;
  int32_t style_ = 0;
};

extern CFontDesc* kSystemFont;
extern CFontDesc* kNormalFontVeryBig;
extern CFontDesc* kNormalFontBig;
extern CFontDesc* kNormalFont;
extern CFontDesc* kNormalFontSmall;
extern CFontDesc* kNormalFontSmaller;
extern CFontDesc* kNormalFontVerySmall;
extern CFontDesc* kSymbolFont;

extern const char* const kDegreeSymbol;
extern const char* const kInfiniteSymbol;
extern const char* const kCopyrightSymbol;
extern const char* const kTrademarkSymbol;
extern const char* const kRegisteredSymbol;
extern const char* const kMicroSymbol;
extern const char* const kPerthousandSymbol;

// Names and sizes of the system and symbol fonts of this build.
struct PlatformFontDefaults {
  const char* systemFontName;
  CCoord symbolFontSize;
};
const PlatformFontDefaults& getPlatformFontDefaults();

} // namespace qxmgui
