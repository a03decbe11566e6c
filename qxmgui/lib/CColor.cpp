/*
 * Defines the shared named colours and converts between 8-bit red, green, blue and hue,
 * saturation, value. Neither conversion touches alpha. Inputs to fromHSV outside the normal ranges
 * are clamped or wrapped before use.
 */
#include "CColor.h"

#include <algorithm>
#include <cmath>

namespace qxmgui {

// The constexpr constructor makes these compile-time constants, so other globals can read them
// during their own initialisation.
const CColor kTransparentCColor(255, 255, 255, 0);
const CColor kBlackCColor(0, 0, 0, 255);
const CColor kWhiteCColor(255, 255, 255, 255);
const CColor kGreyCColor(127, 127, 127, 255);
const CColor kRedCColor(255, 0, 0, 255);
const CColor kGreenCColor(0, 255, 0, 255);
const CColor kBlueCColor(0, 0, 255, 255);
const CColor kYellowCColor(255, 255, 0, 255);
const CColor kMagentaCColor(255, 0, 255, 255);
const CColor kCyanCColor(0, 255, 255, 255);

namespace {
constexpr double kOneBy255 = 0.00392156862745098;
}

void CColor::toHSV(double& hue, double& saturation, double& value) const {
  const uint8_t m = std::max(red, std::max(green, blue));
  value = m * kOneBy255;
  // Black has no hue or saturation, and returning here avoids dividing by zero below. Greys leave
  // at the next check for the same reason.
  if (value == 0) {
    saturation = 0;
    hue = 0;
    return;
  }
  double r = red * kOneBy255 / value;
  double g = green * kOneBy255 / value;
  double b = blue * kOneBy255 / value;
  const double mn = std::min(r, std::min(g, b));
  const double mx = std::max(r, std::max(g, b));
  saturation = mx - mn;
  if (saturation == 0) {
    hue = 0;
    return;
  }
  r = (r - mn) / saturation;
  g = (g - mn) / saturation;
  b = (b - mn) / saturation;
  const double m2 = std::max(r, std::max(g, b));
  // The strongest component picks the base angle, red first on a tie: yellow gives (1 - 0) * 60 =
  // 60. Magenta gives (0 - 1) * 60 = -60, which the last step turns into 300.
  if (r == m2) {
    hue = (g - b) * 60.;
  } else if (g == m2) {
    hue = (b - r) * 60. + 120.;
  } else {
    hue = (r - g) * 60. + 240.;
  }
  if (hue < 0) {
    hue += 360.;
  }
}

void CColor::fromHSV(double hue, double saturation, double value) {
  if (!(value > 0)) {
    red = green = blue = 0;
    return;
  }
  const double v = std::min(value, 1.);
  if (!(saturation > 0)) {
    // Greys are truncated where the coloured path below rounds: a value of 0.5 gives 127 here.
    red = green = blue = static_cast<uint8_t>(v * 255.);
    return;
  }
  const double s = std::min(saturation, 1.);
  // A hue that is not finite is taken as 0. Any other hue is wrapped with a modulo (a loop
  // of one turn per step would hang on a huge hue). Whole turns above 360 land on 0
  // rather than 360, which selects the same colour.
  if (!std::isfinite(hue)) {
    hue = 0;
  } else if (hue > 360. || hue < 0) {
    // fmod keeps the sign of its input, hence the second step: -400 becomes -40, then 320.
    hue = std::fmod(hue, 360.);
    if (hue < 0) {
      hue += 360.;
    }
  }
  // Splits the circle into six sectors of 60 degrees, with f as the position inside the sector.
  // Hue 90 at full saturation and value gives h = 1.5, i = 1, f = 0.5 and q = 0.5, so the result
  // is 128, 255, 0. A hue of exactly 360 isn't wrapped and reaches case 6, which is red like case
  // 0.
  const double h = hue * 0.016666666666666666;
  const int i = static_cast<int>(std::floor(h));
  const double f = h - i;
  const double p = (1. - s) * v;
  const double q = (1. - s * f) * v;
  const double t = ((f - 1.) * s + 1.) * v;
  double r = 0, g = 0, b = 0;
  switch (i) {
    case 0:
    case 6:
      r = v;
      g = t;
      b = p;
      break;
    case 1:
      r = q;
      g = v;
      b = p;
      break;
    case 2:
      r = p;
      g = v;
      b = t;
      break;
    case 3:
      r = p;
      g = q;
      b = v;
      break;
    case 4:
      r = t;
      g = p;
      b = v;
      break;
    case 5:
    case -1:
      r = v;
      g = p;
      b = q;
      break;
    default: break;
  }
  red = static_cast<uint8_t>(std::floor(r * 255. + 0.5));
  green = static_cast<uint8_t>(std::floor(g * 255. + 0.5));
  blue = static_cast<uint8_t>(std::floor(b * 255. + 0.5));
}

} // namespace qxmgui
