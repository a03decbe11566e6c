/*
 * Holds a colour as three 16-bit channels plus a kind, and converts it to and from RGB integers,
 * native colour references, HSV, HLS, text and archives. Eight-bit values sit in the high byte of
 * a channel. A kind of zero or above is a palette index and the channels then mean nothing; the
 * negative kinds mark direct and palette-relative colours. The standard colours come from a
 * constant table, while their native references live in a shared array that is filled on first use
 * and can be remapped to a palette, which changes what setStandard and fromText deliver.
 */
#include "UColor.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FStream.h"
#include "UPalette.h"
#include "UTranslator.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
CmObject* newColor() { return new (std::nothrow) UColor; }

struct StandardEntry {
  const char* key;
  uint8 r, g, b;
  const char* title;
};

// The row number is the public index of a colour, and row 0 is the default and the fallback for a
// bad index. The keys are the text that toText writes and fromText reads, so renaming one breaks
// text written earlier. There must be kStandardCount rows: a missing one would leave a null key,
// which strcmp cannot take.
constexpr StandardEntry kStandard[UColor::kStandardCount] = {
    {"black", 0, 0, 0, "Black"},
    {"white", 255, 255, 255, "White"},
    {"gray5", 240, 240, 240, "Gray 5"},
    {"gray10", 235, 235, 235, "Gray 10"},
    {"gray20", 222, 222, 222, "Gray 20"},
    {"gray30", 200, 200, 200, "Gray 30"},
    {"gray40", 180, 180, 180, "Gray 40"},
    {"gray50", 160, 160, 160, "Gray 50"},
    {"gray60", 140, 140, 140, "Gray 60"},
    {"gray70", 120, 120, 120, "Gray 70"},
    {"gray80", 110, 110, 110, "Gray 80"},
    {"gray90", 80, 80, 80, "Gray 90"},
    {"red", 255, 0, 0, "Red"},
    {"lightred", 255, 125, 125, "Light Red"},
    {"darkred", 90, 0, 0, "Dark Red"},
    {"green", 0, 255, 0, "Green"},
    {"lightgreen", 140, 255, 140, "Light Green"},
    {"darkgreen", 0, 90, 0, "Dark Green"},
    {"blue", 0, 0, 255, "Blue"},
    {"lightblue", 153, 193, 255, "Light Blue"},
    {"darkblue", 0, 0, 90, "Dark Blue"},
    {"magenta", 255, 0, 255, "Magenta"},
    {"lightmagenta", 255, 163, 255, "Light Magenta"},
    {"darkmagenta", 112, 0, 112, "Dark Magenta"},
    {"yellow", 255, 255, 0, "Yellow"},
    {"lightyellow", 255, 255, 200, "Light Yellow"},
    {"darkyellow", 100, 100, 0, "Dark Yellow"},
    {"orange", 255, 165, 0, "Orange"},
    {"lightorange", 255, 213, 100, "Light Orange"},
    {"darkorange", 159, 103, 0, "Dark Orange"},
    {"gold", 255, 204, 102, "Gold"},
    {"black50", 50, 50, 50, "Black 50"},
    {"black70", 70, 70, 70, "Black 70"},
};

// Red goes into the lowest byte, the reverse of getRGB: orange (255, 165, 0) becomes 0x0000A5FF
// here and 0xFFA500 there.
constexpr uint32 colorRefOf(const StandardEntry& e) {
  return static_cast<uint32>(e.r) | (static_cast<uint32>(e.g) << 8) |
         (static_cast<uint32>(e.b) << 16);
}

// The process-wide native values of the standard colours.
uint32 gStandardRefs[UColor::kStandardCount];
bool gStandardReady = false;

// Fills the array on first use and again after a reset. There is no lock around the flag and the
// array.
uint32* standardRefs() {
  if (!gStandardReady) {
    for (int32 i = 0; i < UColor::kStandardCount; ++i) gStandardRefs[i] = colorRefOf(kStandard[i]);
    gStandardReady = true;
  }
  return gStandardRefs;
}

// The mask drops everything above eight bits, so 0x80 gives 0x8000 and 300 wraps to 44, stored as
// 0x2C00.
uint16 channel8(int32 component) { return static_cast<uint16>((component & 0xFF) << 8); }
} // namespace

CM_DEFINE_CLASS(UColor, CmObject, newColor, 0)

UColor::UColor() { setStandard(0); }

UColor::UColor(uint16 r, uint16 g, uint16 b) : red(r), green(g), blue(b) {}

UColor::UColor(int32 rgb) { setRGB(rgb); }

UColor::UColor(Standard s) { setStandard(s.index); }

UColor::UColor(const UColor& first, const UColor& second, float t) {
  // The difference is taken in float, so it may be negative: from 0xFF00 to 0 with t 0.25 gives
  // 48960, which is 0xBF40. t is not clamped and should lie between 0 and 1.
  auto mix = [t](uint16 a, uint16 b) {
    return static_cast<uint16>(static_cast<int32>(a + (static_cast<float>(b) - a) * t));
  };
  red = mix(first.red, second.red);
  green = mix(first.green, second.green);
  blue = mix(first.blue, second.blue);
}

UColor::UColor(const UColor& other)
    : CmObject(), kind(other.kind), red(other.red), green(other.green), blue(other.blue) {}

UColor& UColor::operator=(const UColor& other) {
  kind = other.kind;
  red = other.red;
  green = other.green;
  blue = other.blue;
  return *this;
}

CmObject* UColor::clone() const { return new (std::nothrow) UColor(*this); }

bool UColor::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  red = green = blue = 0;
  if (s) {
    // Blue comes before green in the archive. writeTo uses the same order, and both must change
    // together or stored colours swap the two channels.
    s->readInt16u(red);
    s->readInt16u(blue);
    s->readInt16u(green);
  }
  kind = kDirect;
  return archive.getStatus() == FArchive::kNoError;
}

bool UColor::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (s) {
    s->writeInt16u(red);
    s->writeInt16u(blue);
    s->writeInt16u(green);
  }
  return archive.getStatus() == FArchive::kNoError;
}

bool UColor::storeAttributes(FAttributes& a) const {
  a.setInt("Red", red);
  a.setInt("Green", green);
  a.setInt("Blue", blue);
  return true;
}

bool UColor::loadAttributes(FAttributes& a) {
  int64 value = 0;
  // A missing attribute leaves its channel as it was.
  if (a.getInt64("Red", value)) red = static_cast<uint16>(value);
  if (a.getInt64("Green", value)) green = static_cast<uint16>(value);
  if (a.getInt64("Blue", value)) blue = static_cast<uint16>(value);
  return true;
}

void UColor::setChannels(uint16 r, uint16 g, uint16 b) {
  kind = kDirect;
  red = r;
  green = g;
  blue = b;
}

void UColor::setRGB(int32 rgb) {
  // Takes 0xRRGGBB, and bits above the red byte are ignored: 0xFFA500 gives the channels 0xFF00,
  // 0xA500 and 0.
  setChannels(channel8(rgb >> 16), channel8(rgb >> 8), channel8(rgb));
}

int32 UColor::getRGB() const { return (red8() << 16) | (green8() << 8) | blue8(); }

void UColor::setStandard(int32 index) {
  if (index < 0 || index >= kStandardCount) index = 0;
  setColorRef(standardRefs()[index]);
}

void UColor::setColorRef(uint32 ref) {
  // The top byte tells the form of the reference: bit 0x01 alone marks a palette index in the low
  // 16 bits, so 0x01000005 gives kind 5. Bit 0x02 marks a palette-relative colour and wins when
  // both are set.
  if ((ref & 0x01000000u) && !(ref & 0x02000000u)) {
    kind = static_cast<int16>(ref & 0xFFFF);
    red = green = blue = 0;
    return;
  }
  red = channel8(static_cast<int32>(ref));
  green = channel8(static_cast<int32>(ref >> 8));
  blue = channel8(static_cast<int32>(ref >> 16));
  kind = (ref & 0x02000000u) ? kPaletteRelative : kDirect;
}

uint32 UColor::getColorRef() const {
  if (kind >= 0) return 0x01000000u + static_cast<uint16>(kind);
  const uint32 rgb = red8() | (green8() << 8) | (static_cast<uint32>(blue8()) << 16);
  return kind == kPaletteRelative ? (rgb | 0x02000000u) : rgb;
}

bool UColor::operator==(const UColor& o) const {
  if (kind != o.kind) return false;
  // Two palette indices are equal by number alone. A direct and a palette-relative colour of the
  // same channels differ, by the test above.
  if (kind >= 0) return true;
  return red == o.red && green == o.green && blue == o.blue;
}

void UColor::invert() {
  // Only direct colours are inverted; the others stay unchanged.
  if (kind != kDirect) return;
  // Subtracting from 0xFF00 keeps an empty low byte empty: 0x2000 becomes 0xDF00.
  red = static_cast<uint16>(0xFF00 - red);
  green = static_cast<uint16>(0xFF00 - green);
  blue = static_cast<uint16>(0xFF00 - blue);
}

void UColor::setHSV(int32 h, int32 s, int32 v) {
  if (s == 0) {
    red = green = blue = channel8(v);
    return;
  }
  // Hue 0 to 255 is spread over six sectors; i is the sector and r the position within it. Hue 64
  // with s and v at 255 gives f 1.5, so i is 1, p is 0 and q is 127, and the colour is (127, 255,
  // 0). A hue of 256 or more reaches no sector and gives black.
  const double f = h * 6.0 / 256.0;
  const int32 i = static_cast<int32>(f);
  const double r = f - i;
  const int32 p = static_cast<int32>(v * (1.0 - s / 255.0));
  const int32 q = static_cast<int32>(v * (1.0 - s * r / 255.0));
  const int32 t = static_cast<int32>(v * (1.0 - s * (1.0 - r) / 255.0));
  int32 c[3] = {0, 0, 0};
  switch (i) {
    case 0: c[0] = v, c[1] = t, c[2] = p; break;
    case 1: c[0] = q, c[1] = v, c[2] = p; break;
    case 2: c[0] = p, c[1] = v, c[2] = t; break;
    case 3: c[0] = p, c[1] = q, c[2] = v; break;
    case 4: c[0] = t, c[1] = p, c[2] = v; break;
    case 5: c[0] = v, c[1] = p, c[2] = q; break;
    default: break;
  }
  red = channel8(c[0]);
  green = channel8(c[1]);
  blue = channel8(c[2]);
}

void UColor::getHSV(int32& h, int32& s, int32& v) const {
  const int32 R = red8(), G = green8(), B = blue8();
  const int32 mx = std::max(R, std::max(G, B));
  const int32 mn = std::min(R, std::min(G, B));
  v = mx;
  h = 0;
  s = 0;
  // Black has no saturation or hue, and leaving here avoids a division by zero.
  if (mx == 0) return;
  s = (mx - mn) * 255 / mx;
  // s is 0 only when all three channels are equal, so this return also keeps d from being zero.
  if (s == 0) return;
  const float d = static_cast<float>(mx - mn);
  const float rc = static_cast<float>(mx - R) / d;
  const float gc = static_cast<float>(mx - G) / d;
  const float bc = static_cast<float>(mx - B) / d;
  float x;
  if (R == mx)
    x = bc - gc;
  else if (G == mx)
    x = rc + 2.0f - bc;
  else
    x = gc + 4.0f - rc;
  // A red hue leaning to blue comes out negative and is moved up a full turn: (255, 0, 128) gives
  // about -0.5, then 5.5, and h 233.
  if (x < 0) x += 6.0f;
  h = static_cast<int32>(x / 6.0f * 255.0f);
}

namespace {
double hlsValue(double lo, double hi, double hue) {
  // One correction is enough, since setHLS passes a hue at most 120 degrees outside the circle.
  // The value then rises over the first 60 degrees, holds hi up to 180, falls until 240 and stays
  // at lo.
  if (hue < 0) hue += 360;
  if (hue > 360) hue -= 360;
  if (hue < 60) return lo + (hi - lo) * hue / 60;
  if (hue < 180) return hi;
  if (hue < 240) return lo + (hi - lo) * (240 - hue) / 60;
  return lo;
}
} // namespace

void UColor::setHLS(int32 h, int32 l, int32 s) {
  const double L = l / 255.0, S = s / 255.0, H = h / 255.0 * 360.0;
  // m2 and m1 are the highest and lowest channel values. With h 0, l 51 and s 255, L is 0.2, m2 is
  // 0.4 and m1 is 0, which gives red 102 and no green or blue.
  const double m2 = L < 0.5 ? L * (1 + S) : L + S - L * S;
  const double m1 = 2 * L - m2;
  double c[3] = {L, L, L};
  if (S != 0) {
    c[0] = hlsValue(m1, m2, H + 120);
    c[1] = hlsValue(m1, m2, H);
    c[2] = hlsValue(m1, m2, H - 120);
  }
  red = channel8(static_cast<int32>(c[0] * 255));
  green = channel8(static_cast<int32>(c[1] * 255));
  blue = channel8(static_cast<int32>(c[2] * 255));
}

void UColor::getHLS(int32& h, int32& l, int32& s) const {
  const double R = red8() / 255.0, G = green8() / 255.0, B = blue8() / 255.0;
  const double mx = std::max(R, std::max(G, B));
  const double mn = std::min(R, std::min(G, B));
  const double L = (mx + mn) * 0.5;
  double H = 0, S = 0;
  // Greys skip this block, which divides by the difference, and report hue and saturation 0.
  if (mx != mn) {
    const double d = mx - mn;
    S = L <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (R == mx)
      H = (G - B) / d;
    else if (G == mx)
      H = (B - R) / d + 2;
    else
      H = (R - G) / d + 4;
    H /= 6;
    // Red hues leaning to blue are negative here and wrap to the upper end of the range.
    if (H < 0) H += 1;
  }
  h = static_cast<int32>(H * 255);
  l = static_cast<int32>(L * 255);
  s = static_cast<int32>(S * 255);
}

void UColor::scaleLightness(float factor) {
  int32 h, l, s;
  getHLS(h, l, s);
  // The cap keeps lightness in range: 200 times 1.5 would be 300 and is held at 255, which setHLS
  // turns into white.
  l = std::min(static_cast<int32>(l * factor), 255);
  setHLS(h, l, s);
}

bool UColor::fromText(const char* text, UColor& out) {
  if (!text || !*text) return false;
  if (std::strlen(text) == 7 && text[0] == '#') {
    char hash;
    unsigned int r = 0, g = 0, b = 0;
    // Six hexadecimal digits (the usual text) read directly, as the scan would read them.
    unsigned int digits[6];
    bool plain = true;
    for (int32 i = 0; i < 6 && plain; ++i) {
      const char c = text[i + 1];
      digits[i] = c >= '0' && c <= '9'   ? static_cast<unsigned int>(c - '0')
                  : c >= 'a' && c <= 'f' ? static_cast<unsigned int>(c - 'a' + 10)
                  : c >= 'A' && c <= 'F' ? static_cast<unsigned int>(c - 'A' + 10)
                                         : 16u;
      plain = digits[i] < 16u;
    }
    if (plain) {
      r = digits[0] * 16 + digits[1];
      g = digits[2] * 16 + digits[3];
      b = digits[4] * 16 + digits[5];
    } else {
      // The scan stops at the first pair it cannot read and the later channels stay 0, so
      // "#12G456" gives red 18 with green and blue 0, and still counts as a colour.
      std::sscanf(text, "%c%2x%2x%2x", &hash, &r, &g, &b);
    }
    out.setChannels(channel8(static_cast<int32>(r)), channel8(static_cast<int32>(g)),
                    channel8(static_cast<int32>(b)));
    return true;
  }
  for (int32 i = 0; i < kStandardCount; ++i) {
    // Names must match exactly, including case. When none does, out is left untouched.
    if (std::strcmp(text, kStandard[i].key) == 0) {
      out.setColorRef(standardRefs()[i]);
      return true;
    }
  }
  return false;
}

void UColor::toText(const UColor& color, char out[16]) {
  for (int32 i = 0; i < kStandardCount; ++i) {
    UColor entry;
    entry.setColorRef(standardRefs()[i]);
    // The comparison goes through the current references, so after mapStandardColors a colour
    // matches a name by its palette index. The longest key, "lightmagenta", fits the 16 bytes with
    // its terminator.
    if (entry == color) {
      std::snprintf(out, 16, "%s", kStandard[i].key);
      return;
    }
  }
  std::snprintf(out, 16, "#%02X%02X%02X", color.red8(), color.green8(), color.blue8());
}

const char* UColor::getStandardColorTitle(int32 index) {
  // The fallback text is translated like the titles, so a bad index still yields text to show,
  // while getStandardColorKey answers null.
  const char* english =
      index >= 0 && index < kStandardCount ? kStandard[index].title : "Unknown Color";
  return UTranslator::global().translate(english);
}

const char* UColor::getStandardColorKey(int32 index) {
  return index >= 0 && index < kStandardCount ? kStandard[index].key : nullptr;
}

uint32 UColor::getStandardColorRef(int32 index) {
  // A bad index gives 0, which is also the reference of direct black.
  return index >= 0 && index < kStandardCount ? standardRefs()[index] : 0;
}

void UColor::mapStandardColors(UPalette& palette) {
  // Calling standardRefs first marks the array as filled; otherwise the next reader would
  // overwrite the mapped values.
  uint32* refs = standardRefs();
  for (int32 i = 0; i < kStandardCount; ++i) {
    // The colour comes from the constant table rather than from refs, so mapping to a second
    // palette starts from the true colours again. Index 7 is stored as 0x01000007.
    const int32 rgb = (kStandard[i].r << 16) | (kStandard[i].g << 8) | kStandard[i].b;
    refs[i] = 0x01000000u + static_cast<uint32>(palette.nearestIndex(rgb) & 0xFFFF);
  }
}

// Only the flag is cleared; the next call of standardRefs restores the direct values.
void UColor::resetStandardColors() { gStandardReady = false; }
