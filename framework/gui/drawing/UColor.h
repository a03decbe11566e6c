// The colour record of the view system: a direct RGB colour, a palette-relative RGB colour
// or an index into the display palette, so that one record serves true-colour and
// 256-colour displays. Channels are 16-bit with the 8-bit component in the high byte
// (component x 256); everything that produces native values, texts or HSV/HLS reads only
// the high byte. Also the process-wide table of 33 standard colours with their key names,
// the "#RRGGBB" text form and the HSV and HLS conversions (all values 0..255, see the
// setters). Main thread only (the standard table is rewritten once on palette displays).
#pragma once
#include "CmObject.h"

struct RGBColor;
class UPalette;

class UColor : public CmObject {
public:
  static constexpr int16 kDirect = -1;
  static constexpr int16 kPaletteRelative = -2;
  static constexpr int32 kStandardCount = 33;

  UColor();
  UColor(uint16 red16, uint16 green16, uint16 blue16);
  explicit UColor(int32 rgb);
  // A standard colour (0..32); the int32 form takes 0xRRGGBB, so this one is tagged.
  struct Standard {
    int32 index;
  };
  explicit UColor(Standard s);
  // first + (second - first) x t per channel, truncated; t is not clamped.
  UColor(const UColor& first, const UColor& second, float t);
  UColor(const UColor& other);
  UColor& operator=(const UColor& other);
  ~UColor() override = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  static UColor standard(int32 index) { return UColor(Standard{index}); }

  void setChannels(uint16 red16, uint16 green16, uint16 blue16);
  void setRGB(int32 rgb);
  int32 getRGB() const;
  void setStandard(int32 index);
  // The window system's 32-bit colour reference: 0x00BBGGRR direct, 0x02BBGGRR
  // palette-relative, 0x01000000 + index for a palette index.
  void setColorRef(uint32 colorRef);
  uint32 getColorRef() const;
  // Mac: the 16-bit-per-channel RGB colour of QuickDraw (bodies in the Mac layer).
  void setColorRef(const RGBColor& rgb);
  void getColorRef(RGBColor& rgb) const;

  bool operator==(const UColor& other) const;
  bool operator!=(const UColor& other) const { return !(*this == other); }
  void invert();
  void setHSV(int32 h, int32 s, int32 v);
  void getHSV(int32& h, int32& s, int32& v) const;
  void setHLS(int32 h, int32 l, int32 s);
  void getHLS(int32& h, int32& l, int32& s) const;
  void scaleLightness(float factor);

  static bool fromText(const char* text, UColor& out);
  // Writes the key of the first equal standard colour or "#RRGGBB" (8 bytes with the zero).
  static void toText(const UColor& color, char out[16]);
  static const char* getStandardColorTitle(int32 index);
  static const char* getStandardColorKey(int32 index);
  static uint32 getStandardColorRef(int32 index);
  // Replaces each standard colour by the palette index of its nearest palette entry (the
  // colour space does it once on displays of 256 colours or fewer).
  static void mapStandardColors(UPalette& palette);
  // Puts the table back to its true-colour values (for the colour space's shut-down).
  static void resetStandardColors();

  int16 getKind() const { return kind; }
  uint8 red8() const { return static_cast<uint8>(red >> 8); }
  uint8 green8() const { return static_cast<uint8>(green >> 8); }
  uint8 blue8() const { return static_cast<uint8>(blue >> 8); }

  int16 kind = kDirect;
  uint16 red = 0;
  uint16 green = 0;
  uint16 blue = 0;
};
