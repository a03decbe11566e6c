#pragma once
// Colours of the editor toolkit (four 8-bit components, alpha 255 opaque), the named global
// colours, the mouse-button and modifier state and the wheel axis.

#include <cstdint>

namespace qxmgui {

struct CColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;

  constexpr CColor() = default;
  constexpr CColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
      : red(r), green(g), blue(b), alpha(a) {}

  // Hue in degrees [0, 360), saturation and value in [0, 1].
  void toHSV(double& hue, double& saturation, double& value) const;
  // Sets red, green and blue; alpha is kept.
  void fromHSV(double hue, double saturation, double value);

  bool operator==(const CColor& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
  bool operator!=(const CColor& o) const { return !(*this == o); }
};

extern const CColor kTransparentCColor;
extern const CColor kBlackCColor;
extern const CColor kWhiteCColor;
extern const CColor kGreyCColor;
extern const CColor kRedCColor;
extern const CColor kGreenCColor;
extern const CColor kBlueCColor;
extern const CColor kYellowCColor;
extern const CColor kMagentaCColor;
extern const CColor kCyanCColor;

// Mouse buttons and modifier keys held at an event.
enum CButton : int32_t {
  kLButton = 1 << 1,
  kMButton = 1 << 2,
  kRButton = 1 << 3,
  kShift = 1 << 4,
  kControl = 1 << 5, // Control on Windows, Command on the Mac
  kAlt = 1 << 6,
  kApple = 1 << 7, // the Mac Control key
  kButton4 = 1 << 8,
  kButton5 = 1 << 9,
  kDoubleClick = 1 << 10,
  kMouseWheelInverted = 1 << 11
};

constexpr int32_t kAllButtons = kLButton | kMButton | kRButton | kButton4 | kButton5; // 782
constexpr int32_t kAllModifiers = kShift | kControl | kAlt | kApple;                  // 240

class CButtonState {
public:
  CButtonState(int32_t s = 0) : state_(s) {}
  int32_t getButtonState() const { return state_ & kAllButtons; }
  int32_t getModifierState() const { return state_ & kAllModifiers; }
  bool isLeftButton() const { return getButtonState() == kLButton; }
  bool isRightButton() const { return getButtonState() == kRButton; }
  operator int32_t() const { return state_; }
  CButtonState& operator|=(int32_t s) {
    state_ |= s;
    return *this;
  }

private:
  int32_t state_;
};

enum CMouseWheelAxis : int32_t { kMouseWheelAxisX = 0, kMouseWheelAxisY = 1 };

} // namespace qxmgui
