// The Windows forms of fonts: the built-in GDI families, the native font description and
// the font table filled from the display's fonts.
#include "FSystemLanguage.h"
#include "UFont.h"
#include "UFontTable.h"
#include <windows.h>
#include <cstring>

namespace {
// Translates between the program's fonts and GDI's LOGFONT, and fills the font table by
// enumeration. The 16-bit family word ties the two together: the character set is its high byte,
// pitch and family its low byte. toLogFont splits the word; fromLogFont and addFont put it
// together. build passes the table to addFont through the callback's data parameter.
struct Family {
  int16 word;
  const char* face;
};
// 0x0250 splits into character set 2, the symbol set, and the pitch and family byte 0x50. Entry 0
// also serves for an index out of range.
constexpr Family kFamilies[UFont::kFamilyCount] = {
    {0x0020, "System"},      {0x0022, "Arial"},           {0x0022, "Helv"},
    {0x0030, "Courier New"}, {0x0012, "Times New Roman"}, {0x0250, "Wingdings"},
};

int CALLBACK addFont(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM data) {
  UFontTable* table = reinterpret_cast<UFontTable*>(data);
  const int16 word = static_cast<int16>((lf->lfCharSet << 8) | lf->lfPitchAndFamily);
  // A font that cannot be listed is left out; the enumeration goes on.
  UFontDesc* entry = new (std::nothrow) UFontDesc(word, lf->lfFaceName);
  if (!entry) return 1;
  table->addInstalled(entry);
  if (std::strcmp(lf->lfFaceName, "Arial") == 0) table->setDefaultFont(entry);
  return 1;
}
} // namespace

void UFont::setFamily(int32 index) {
  if (index < 0 || index >= kFamilyCount) index = 0;
  setFace(kFamilies[index].word, kFamilies[index].face);
}

const char* UFont::getFamilyFace(int32 index) {
  return index >= 0 && index < kFamilyCount ? kFamilies[index].face : kFamilies[0].face;
}

void UFont::toLogFont(LOGFONTA& lf) const {
  std::memset(&lf, 0, sizeof lf);
  // A negative height asks GDI for the height of the characters rather than of the cell: size 12
  // becomes -12, and fromLogFont negates it back.
  lf.lfHeight = -size;
  lf.lfWeight = (style & kBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style & kItalic) ? 1 : 0;
  lf.lfUnderline = (style & kUnderline) ? 1 : 0;
  lf.lfStrikeOut = (style & kStrikeOut) ? 1 : 0;
  BYTE charset = static_cast<BYTE>((static_cast<uint16>(family) >> 8) & 0xFF);
  const bool symbol = charset == SYMBOL_CHARSET;
  // A symbol font keeps its own character set, since a language's set could make GDI choose
  // another font.
  if (!symbol) {
    if (FSystemLanguage::systemIndex() == 3)
      charset = SHIFTJIS_CHARSET;
    else if (FSystemLanguage::currentIndex() == FSystemLanguage::indexOfName("Russian"))
      charset = RUSSIAN_CHARSET;
  }
  lf.lfCharSet = charset;
  lf.lfOutPrecision = OUT_STRING_PRECIS;
  lf.lfClipPrecision = CLIP_STROKE_PRECIS;
  lf.lfQuality = symbol ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = static_cast<BYTE>(family & 0xFF);
  // At most 31 characters are copied, so the last byte stays the zero set by memset.
  std::strncpy(lf.lfFaceName, face.text(), LF_FACESIZE - 1);
}

void UFont::fromLogFont(const LOGFONTA& lf) {
  // One byte longer than the field, so a name that fills all of it still ends in a zero.
  char faceName[LF_FACESIZE + 1] = {};
  std::memcpy(faceName, lf.lfFaceName, LF_FACESIZE);
  if (UFontDesc* entry = UFontTable::get().findFont(faceName))
    setFace(static_cast<int16>((lf.lfCharSet << 8) | lf.lfPitchAndFamily), entry->getFaceName());
  else
    setFamily(0);
  style = 0;
  if (lf.lfWeight == FW_BOLD) style |= kBold;
  if (lf.lfItalic) style |= kItalic;
  if (lf.lfUnderline) style |= kUnderline;
  if (lf.lfStrikeOut) style |= kStrikeOut;
  size = -lf.lfHeight;
}

void* UFont::createNativeFont() const {
  LOGFONTA lf;
  toLogFont(lf);
  return CreateFontIndirectA(&lf);
}

// A face that is not installed joins the installed list, then the used list.
int32 UFontTable::useUnlisted(const UFont& font) {
  UFontDesc* entry = new (std::nothrow) UFontDesc(font.getFamily(), font.getFaceName());
  // A font that cannot be listed has no index.
  if (!entry) return -1;
  // An entry the list did not take still belongs to this method, which drops it.
  if (!fonts_.insertSorted(entry)) {
    entry->dropReference();
    return -1;
  }
  return addUsed(entry);
}

void UFontTable::build() {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return;
  // With no face name GDI reports one font of each typeface.
  EnumFontsA(dc, nullptr, addFont, reinterpret_cast<LPARAM>(this));
  DeleteDC(dc);
}
