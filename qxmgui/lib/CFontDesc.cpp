#include "CFontDesc.h"

#include "platform/IPlatformFont.h"

#include <cstring>

namespace qxmgui {

const char* const kDegreeSymbol = "\xC2\xB0";
const char* const kInfiniteSymbol = "\xE2\x88\x9E";
const char* const kCopyrightSymbol = "\xC2\xA9";
const char* const kTrademarkSymbol = "\xE2\x84\xA2";
const char* const kRegisteredSymbol = "\xC2\xAE";
const char* const kMicroSymbol = "\xC2\xB5";
const char* const kPerthousandSymbol = "\xE2\x80\xB0";

CFontDesc::CFontDesc(const char* fontName, const CCoord& fontSize, const int32_t fontStyle)
    : size_(fontSize), style_(fontStyle) {
  setName(fontName);
}

CFontDesc::CFontDesc(const CFontDesc& font) : CBaseObject() { *this = font; }

CFontDesc::~CFontDesc() {
  freePlatformFont();
  delete[] name_;
}

bool CFontDesc::isTypeOf(const char* className) const {
  return isName(className, "CFontDesc") || CBaseObject::isTypeOf(className);
}

void CFontDesc::setName(const char* newName) {
  if (newName == nullptr) {
    delete[] name_;
    name_ = nullptr;
  } else {
    if (name_ && std::strcmp(name_, newName) == 0) {
      return;
    }
    char* copy = new char[std::strlen(newName) + 1];
    std::strcpy(copy, newName);
    delete[] name_;
    name_ = copy;
  }
  freePlatformFont();
}

void CFontDesc::setSize(CCoord newSize) {
  size_ = newSize;
  freePlatformFont();
}

void CFontDesc::setStyle(int32_t newStyle) {
  style_ = newStyle;
  freePlatformFont();
}

IPlatformFont* CFontDesc::getPlatformFont() {
  if (platformFont_ == nullptr) {
    platformFont_ = IPlatformFont::create(name_, size_, style_);
  }
  return platformFont_;
}

IFontPainter* CFontDesc::getFontPainter() {
  IPlatformFont* font = getPlatformFont();
  return font ? font->getPainter() : nullptr;
}

CFontDesc& CFontDesc::operator=(const CFontDesc& f) {
  if (this != &f) {
    setName(f.getName());
    setSize(f.getSize());
    setStyle(f.getStyle());
  }
  return *this;
}

bool CFontDesc::operator==(const CFontDesc& f) const {
  const bool namesEqual = (name_ == nullptr && f.name_ == nullptr) ||
                          (name_ && f.name_ && std::strcmp(name_, f.name_) == 0);
  return namesEqual && size_ == f.size_ && style_ == f.style_;
}

void CFontDesc::freePlatformFont() {
  if (platformFont_) {
    platformFont_->forget();
    platformFont_ = nullptr;
  }
}

// The global fonts, made in this order at load time and destroyed in the reverse order.
static CFontDesc gSystemFont(getPlatformFontDefaults().systemFontName, 12);
static CFontDesc gNormalFontVeryBig("Arial", 18);
static CFontDesc gNormalFontBig("Arial", 14);
static CFontDesc gNormalFont("Arial", 12);
static CFontDesc gNormalFontSmall("Arial", 11);
static CFontDesc gNormalFontSmaller("Arial", 10);
static CFontDesc gNormalFontVerySmall("Arial", 9);
static CFontDesc gSymbolFont("Symbol", getPlatformFontDefaults().symbolFontSize);

CFontDesc* kSystemFont = &gSystemFont;
CFontDesc* kNormalFontVeryBig = &gNormalFontVeryBig;
CFontDesc* kNormalFontBig = &gNormalFontBig;
CFontDesc* kNormalFont = &gNormalFont;
CFontDesc* kNormalFontSmall = &gNormalFontSmall;
CFontDesc* kNormalFontSmaller = &gNormalFontSmaller;
CFontDesc* kNormalFontVerySmall = &gNormalFontVerySmall;
CFontDesc* kSymbolFont = &gSymbolFont;

void CFontDesc::cleanup() {
  for (CFontDesc* font :
       {kSystemFont, kNormalFontVeryBig, kNormalFontBig, kNormalFont, kNormalFontSmall,
        kNormalFontSmaller, kNormalFontVerySmall, kSymbolFont}) {
    font->freePlatformFont();
  }
}

} // namespace qxmgui
