// The Mac font's horizontal metrics for a size of one point, and the cached text layout.
#pragma once
#include "ATSUI/ATSUI.h"
#include "UFont.h"
#include <new>

class UFontMetrics : public CmObject {
public:
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UFontMetrics(*this); }
  // ascent, descent, leading, average and maximum advance width, minimum left and right
  // side bearing, stem width and height, cap height, x height, italic angle, underline
  // position and thickness.
  float values[14] = {};
  float ascent() const { return values[0]; }
  float descent() const { return values[1]; }
  float leading() const { return values[2]; }
};

class ATSUITextLayout : public CmObject {
public:
  explicit ATSUITextLayout(const UFont& f) : font(f) {}
  ATSUITextLayout(const ATSUITextLayout& other) : CmObject(), font(other.font) {}
  ~ATSUITextLayout() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) ATSUITextLayout(*this); }

  UFont font;
  // Owned; a clone has none (it would dispose the same layout twice).
  ATSUTextLayout layout = nullptr;
};

// The converted text of the last draw or measure call (UTF-16 units), shared by all
// devices; false when the text could not be converted.
[[nodiscard]] bool convertMacText(const UFont& font, const char* text, const UniChar*& units,
                                  UniCharCount& count);
// Releases the converter and the buffer (the drawing unit's terminator).
void releaseMacTextConversion();
// The font's name record of a name code, chosen among the records by the platform, script
// and language asked for (-1 or no pointer: any); answers the record's platform, script,
// language and index, and its name when a buffer or a length is given. 0, an ATSUI error,
// or -50 for a script asked for without a platform.
OSStatus findFontName(ATSUFontID font, FontNameCode code, FontPlatformCode* platform,
                      FontScriptCode* script, FontLanguageCode* language, ByteCount bufferSize,
                      char* buffer, ByteCount* length, ItemCount* index);
