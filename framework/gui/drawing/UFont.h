// Fonts: a reference-counted text style description (size in pixels, style bits, opaque or
// transparent mode, colour, family word and face name) that draw devices copy and realise
// only when they draw. UFontDesc is a font with its own name, the entry type of the font
// table. A font without a face keeps the device's current font on Windows; on the Mac a
// font id of 0 takes the font table's default font. The face is kept as a copy (callers
// see the same text and family word). Main thread only.
#pragma once
#include "FString.h"
#include "UColor.h"
#include <new>

struct tagLOGFONTA;
class URect;

class UFont : public CmObject {
public:
  static constexpr int16 kBold = 0x1;
  static constexpr int16 kItalic = 0x2;
  static constexpr int16 kUnderline = 0x4;
  static constexpr int16 kStrikeOut = 0x8;
  static constexpr int16 kModeOpaque = 1;
  static constexpr int32 kFamilyCount = 6;
  // The Mac flags bit of a symbol font (each byte drawn as U+F000 + byte).
  static constexpr uint32 kSymbolFont = 0x2;

  // Heights, ascent, descent and external leading in device pixels.
  struct Metrics {
    int32 height = 0;
    int32 ascent = 0;
    int32 descent = 0;
    int32 leading = 0;
  };

  UFont() = default;
  // A built-in family (0..5, anything else 0).
  UFont(int32 familyIndex, int32 size, int16 style, int16 mode);
  UFont(int16 familyWord, const char* face, int32 size, int16 style, int16 mode);
  UFont(const UFont& other);
  UFont(const UFont& other, int32 size);
  UFont& operator=(const UFont& other);
  ~UFont() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UFont(*this); }
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  // Platform bodies: the built-in family table of the build.
  void setFamily(int32 index);
  static const char* getFamilyFace(int32 index);
  void setFace(int16 familyWord, const char* faceName);
  void setSize(int32 s) { size = s; }
  int32 getSize() const { return size; }
  void setStyle(int16 s) { style = s; }
  int16 getStyle() const { return style; }
  void addStyle(int16 s) { style = static_cast<int16>(style | s); }
  void removeStyle(int16 s) { style = static_cast<int16>(style & ~s); }
  void setMode(int16 m) { mode = m; }
  int16 getMode() const { return mode; }
  void setColor(const UColor& c) { color = c; }
  const UColor& getColor() const { return color; }
  int16 getFamily() const { return family; }
  const char* getFaceName() const { return face.text(); }
  bool hasFace() const { return !face.isEmpty(); }
  bool sameFamily(const UFont& other) const { return family == other.family; }

  // Windows: the native description (CreateFontIndirectA) and the way back.
  void toLogFont(tagLOGFONTA& out) const;
  void fromLogFont(const tagLOGFONTA& in);
  void* createNativeFont() const;

  // Measuring without a view, on the shared measuring offscreen.
  static void measureText(const UFont& font, const char* text, URect& out);
  static int32 getStringWidth(const UFont& font, const char* text);
  static void getFontMetrics(const UFont& font, Metrics& out);

  // Mac: releases the cached metrics (a family change).
  void releaseMetrics();
  // Mac: the metrics record of the font for one point (made on first use), the text layout
  // of the font from the process-wide layout cache (null when none could be had), and the
  // start-up resolution of the built-in families' font ids.
  CmObject* getMetrics();
  void* getLayout();
  static void resolveFamilies();

  int32 size = 12;
  int16 style = 0;
  int16 mode = 0;
  UColor color{UColor::Standard{0}};
  int16 family = 0;
  FString face;
  // Mac forms: the ATSUI font id (0: not resolved yet), the flags and the cached metrics.
  int32 fontId = 0;
  uint32 flags = 0;
  CmObject* metrics = nullptr;
};

class UFontDesc : public UFont {
public:
  UFontDesc() = default;
  // Size 12, style 0, mode 0, the name a copy of the face.
  UFontDesc(int16 familyWord, const char* faceName);
  UFontDesc(const UFontDesc& other) : UFont(other), name(other.name) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UFontDesc(*this); }
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // Equal to any "UFont" with a byte-for-byte equal face.
  bool isEqual(const CmObject* other) const override;
  // -1 for a non-font, else the faces compared as unsigned bytes.
  int32 compare(const CmObject* other) const override;

  const FString& getName() const { return name; }

  FString name;
};
