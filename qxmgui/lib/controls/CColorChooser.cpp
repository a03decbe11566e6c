/*
 * Builds a colour panel out of child controls and keeps them in step with a single CColor. Each
 * child reports to valueChanged, whose switch on the tag picks the channel to write; updateState
 * then pushes the whole colour back into the sliders, fields and swatch, and the delegate hears
 * last. Hue, saturation and value are not stored but derived from the colour whenever they are
 * needed. The refresh goes through setValue, which in CControl notifies dependents and not the
 * listener, so it does not loop back into valueChanged.
 */
#include "CColorChooser.h"

#include "../CDrawContext.h"
#include "../CDropSource.h"
#include "../CFontDesc.h"
#include "../CFrame.h"
#include "CParamDisplay.h"
#include "CSlider.h"
#include "CTextEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qxmgui {

namespace {

// The swatch: shows the colour over a checkerboard when it is translucent and takes
// dropped colour texts.
class ColorView : public CControl {
public:
  ColorView(const CRect& r, CControlListener* l, int32_t t) : CControl(r, l, t) {}
  bool isTypeOf(const char* className) const override {
    return isName(className, "ColorView") || CControl::isTypeOf(className);
  }
  CBaseObject* newCopy() const override { return new ColorView(*this); }

  void draw(CDrawContext* context) override {
    context->setDrawMode(kAliasing);
    // An opaque colour would cover the checkerboard completely, so it is drawn only for an alpha
    // below 255.
    if (color.alpha != 255) {
      context->setFillColor(kWhiteCColor);
      context->drawRect(size, kDrawFilled);
      context->setFillColor(kBlackCColor);
      // Columns are 5 wide and start while still inside the view: a width of 12 gives three, at 0,
      // 5 and 10.
      for (int32_t i = 0; 5 * i < size.getWidth(); i++) {
        const CCoord x = size.left + 5 * i;
        // Even columns start 5 lower than odd ones and both step by 10, so black cells fall at 5,
        // 15, 25 in column 0 and at 0, 10, 20 in column 1.
        for (CCoord y = size.top + (i % 2 == 0 ? 5 : 0); y < size.bottom; y += 10) {
          context->drawRect(CRect(x, y, x + 5, y + 5), kDrawFilled);
        }
      }
    }
    context->setFillColor(color);
    context->setFrameColor(kBlackCColor);
    context->drawRect(size, kDrawFilledAndStroked);
    // Records the current value as drawn; without it isDirty would stay true after the drawing.
    setDirty(false);
  }

  // Used by both the drag cursor and the drop, so the cursor promises exactly what onDrop accepts.
  // Only the first item of the drag is looked at, and a null drag or an item that is not text
  // answers false with result untouched.
  bool dropColor(CDragContainer* drag, CColor& result) {
    int32_t length = 0, type = 0;
    void* data = drag ? drag->first(length, type) : nullptr;
    return data && type == CDragContainer::kUnicodeText &&
           CColorChooser::parseColorText(static_cast<const char*>(data), length, result);
  }
  void onDragEnter(CDragContainer* drag, const CPoint&) override {
    CColor c;
    if (getFrame()) {
      getFrame()->setCursor(dropColor(drag, c) ? kCursorCopy : kCursorNotAllowed);
    }
  }
  void onDragLeave(CDragContainer*, const CPoint&) override {
    if (getFrame()) {
      getFrame()->setCursor(kCursorNotAllowed);
    }
  }
  bool onDrop(CDragContainer* drag, const CPoint&) override {
    CColor c;
    if (!dropColor(drag, c)) {
      return false;
    }
    // The colour has to be in place before valueChanged, because the chooser reads it from this
    // view. The control's float value plays no part in the exchange.
    color = c;
    valueChanged();
    return true;
  }

  CColor color;
};

// A channel slider with a drawn grey track and a square white handle.
class Slider : public CSlider {
public:
  Slider(const CRect& r, CControlListener* l, int32_t t)
      : CSlider(r, l, t, 0, 0, nullptr, nullptr, CPoint(0, 0), kHorizontal | kLeft) {
    // The handle is a square with the length of the shorter side, and its travel is the longer
    // side less that square: a 150 by 15 slider gets a handle of 15 and a range of 135.
    const CCoord side = r.getWidth() > r.getHeight() ? r.getHeight() : r.getWidth();
    widthOfSlider = side;
    heightOfSlider = side;
    rangeHandle = (r.getWidth() > r.getHeight() ? r.getWidth() : r.getHeight()) - side;
    widthControl = r.getWidth();
    heightControl = r.getHeight();
    // The track starts at the view's own edge; an offset taken from the view's place in
    // its parent would fold the handle over at the right end.
    minTmp = 0;
    setOffsetHandle(offsetHandle);
  }

  void draw(CDrawContext* context) override {
    context->setDrawMode(kAntiAliasing);
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);
    const CRect track(size.left, size.top, size.left + widthControl, size.top + heightControl);
    context->setFillColor(kGreyCColor);
    context->setFrameColor(kBlackCColor);
    context->drawRect(track, kDrawFilledAndStroked);
    float f = getValueNormalized();
    // With the right or bottom style the value grows towards the opposite end, so 0.25 is drawn at
    // 0.75 of the travel.
    if (style & (kRight | kBottom)) {
      f = 1.f - f;
    }
    CRect handle;
    // The position is cut to whole pixels before the offset is added: 0.5 of a range of 135 is
    // 67.5 and becomes 67. Both edges are held within minPos and maxPos, so at a limit the handle
    // gets narrower instead of leaving the track.
    const CCoord leading = std::max(static_cast<CCoord>(static_cast<int32_t>(f * rangeHandle)) +
                                        (isHorizontal() ? offsetHandle.x : offsetHandle.y),
                                    minPos);
    const CCoord trailing =
        std::min(leading + (isHorizontal() ? widthOfSlider : heightOfSlider), maxPos);
    if (isHorizontal()) {
      handle = CRect(leading, offsetHandle.y, trailing, offsetHandle.y + heightOfSlider);
    } else {
      handle = CRect(offsetHandle.x, leading, offsetHandle.x + widthOfSlider, trailing);
    }
    // Up to here the handle is relative to the view; size is in the parent's coordinates, as the
    // drawing calls expect.
    handle.offset(size.left, size.top);
    context->setFillColor(kWhiteCColor);
    context->drawRect(handle, kDrawFilledAndStroked);
    setDirty(false);
  }
};

struct RowFormat {
  const char* caption;
  double scale; // field units per slider unit
};

// The order is that of the tags from kRedTag to kAlphaTag, and a row is found as tag minus
// kRedTag. The position list in the constructor, the value list in updateState and the row tests
// in valueToText rely on the same order.
const RowFormat kRows[7] = {{"Red", 255}, {"Green", 255}, {"Blue", 255}, {"Hue", 360},
                            {"Sat", 1},   {"Value", 1},   {"Alpha", 255}};

// The user data is the row number itself cast to a pointer, so it must not be dereferenced.
// Fractions are cut off, not rounded: 0.5 shows as 127 for red and as 180 degrees for hue.
bool valueToText(float value, char* text, int32_t bufferSize, void* userData) {
  const int32_t row = static_cast<int32_t>(reinterpret_cast<intptr_t>(userData));
  if (row == 3) {
    std::snprintf(text, bufferSize, "%d%s", static_cast<int32_t>(value * 360.f), kDegreeSymbol);
  } else if (row == 4 || row == 5) {
    std::snprintf(text, bufferSize, "%.3f", value);
  } else {
    std::snprintf(text, bufferSize, "%d", static_cast<int32_t>(value * 255.f));
  }
  return true;
}

// The inverse of valueToText, giving a value from 0 to 1: "180" in the hue row becomes 0.5, and
// "300" in the red row is limited to 255 and becomes 1. Parsing stops at the first character that
// is not part of the number, so a trailing degree sign does no harm.
bool textToValue(const char* text, float& result, void* userData) {
  const int32_t row = static_cast<int32_t>(reinterpret_cast<intptr_t>(userData));
  const double scale = kRows[row].scale;
  double v = std::strtod(text, nullptr);
  if (!(v > 0)) {
    v = 0; // not a number, or negative
  }
  v = std::min(v, scale);
  result = static_cast<float>(v / scale);
  return true;
}

// Reads exactly two characters, so the caller must have checked the length. "fF" gives 15 * 16 +
// 15 = 255; one bad digit makes the whole pair 0.
int hexPair(const char* p) {
  int value = 0;
  for (int i = 0; i < 2; i++) {
    const char c = p[i];
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return 0; // an invalid pair reads as 0
    }
    value = value * 16 + digit;
  }
  return value;
}

} // namespace

bool CColorChooser::parseColorText(const char* text, int32_t length, CColor& result) {
  if (text == nullptr || length < 0) {
    return false;
  }
  // The item's size excludes its terminating zero; the text is read no further than that.
  int32_t n = 0;
  while (n < length && text[n] != 0) {
    n++;
  }
  // Seven characters are the hash and three pairs, nine add the alpha pair. Testing the length
  // first ensures that text[0] is read only when there is one.
  if ((n != 7 && n != 9) || text[0] != '#') {
    return false;
  }
  // "#FF8000" gives 255, 128, 0 and an alpha of 255. A bad digit does not reject the text:
  // "#GG8000" is accepted with a red of 0.
  result = CColor(static_cast<uint8_t>(hexPair(text + 1)), static_cast<uint8_t>(hexPair(text + 3)),
                  static_cast<uint8_t>(hexPair(text + 5)),
                  n == 9 ? static_cast<uint8_t>(hexPair(text + 7)) : 255);
  return true;
}

CColorChooser::CColorChooser(IColorChooserDelegate* d, const CColor& initialColor)
    : CViewContainer(CRect(0, 0, 0, 0)), delegate_(d), color_(initialColor) {
  setTransparency(true);
  setAutosizeFlags(kAutosizeAll);
  auto* swatch = new ColorView(CRect(1, 1, 240, 100), this, kColorTag);
  swatch->setAutosizeFlags(kAutosizeAll);
  colorView_ = swatch;
  addView(swatch);
  const CCoord tops[7] = {106, 126, 146, 171, 191, 211, 236};
  for (int32_t i = 0; i < 7; i++) {
    // The slider and the field of a row share one tag, so valueChanged need not know which of them
    // was used.
    const int32_t tag = kRedTag + i;
    const CCoord top = tops[i];
    auto* caption = new CTextLabel(CRect(1, top, 41, top + 15), kRows[i].caption, nullptr, 0);
    caption->setTransparency(true);
    caption->setAutosizeFlags(kAutosizeLeft | kAutosizeBottom);
    addView(caption);
    sliders_[i] = new Slider(CRect(46, top, 196, top + 15), this, tag);
    sliders_[i]->setAutosizeFlags(kAutosizeLeft | kAutosizeRight | kAutosizeBottom);
    addView(sliders_[i]);
    editFields_[i] = new CTextEdit(CRect(201, top, 241, top + 15), this, tag, nullptr, nullptr, 0);
    editFields_[i]->setAutosizeFlags(kAutosizeRight | kAutosizeBottom);
    editFields_[i]->setTransparency(true);
    void* row = reinterpret_cast<void*>(static_cast<intptr_t>(i));
    editFields_[i]->setValueToStringProc(valueToText, row);
    editFields_[i]->setStringToValueProc(textToValue, row);
    addView(editFields_[i]);
  }
  // The children already sit at their final places, so the jump from an empty rectangle to 242 by
  // 252 must not stretch them. Autosizing is switched back on for later resizes.
  setAutosizingEnabled(false);
  const CRect r(size.left, size.top, 240 + 2, tops[6] + 15 + 1);
  setViewSize(r, true);
  setMouseableArea(r);
  setAutosizingEnabled(true);
  updateState();
}

bool CColorChooser::isTypeOf(const char* className) const {
  return isName(className, "CColorChooser") || CViewContainer::isTypeOf(className);
}

// The tag is checked before it becomes an index: kHueTag gives entry 3, while kColorTag, which has
// no slider, gives null.
CSlider* CColorChooser::getSlider(int32_t tag) const {
  return (tag >= kRedTag && tag <= kAlphaTag) ? sliders_[tag - kRedTag] : nullptr;
}

CTextEdit* CColorChooser::getEditField(int32_t tag) const {
  return (tag >= kRedTag && tag <= kAlphaTag) ? editFields_[tag - kRedTag] : nullptr;
}

// Refreshes the panel without telling the delegate; only changes that arrive through valueChanged
// are reported.
void CColorChooser::setColor(const CColor& newColor) {
  color_ = newColor;
  updateState();
}

void CColorChooser::updateState() {
  double h = 0, s = 0, v = 0;
  color_.toHSV(h, s, v);
  const float values[7] = {color_.red / 255.f,    color_.green / 255.f,
                           color_.blue / 255.f,   static_cast<float>(h / 360.),
                           static_cast<float>(s), static_cast<float>(v),
                           color_.alpha / 255.f};
  for (int32_t i = 0; i < 7; i++) {
    sliders_[i]->setValue(values[i]);
    // Takes the value back from the slider, so the field shows what the slider kept after limiting
    // it to its range.
    editFields_[i]->setValue(sliders_[i]->getValue());
    sliders_[i]->invalid();
    editFields_[i]->invalid();
  }
  static_cast<ColorView*>(colorView_)->color = color_;
  colorView_->invalid();
}

void CColorChooser::valueChanged(CControl* pControl) {
  const float v = pControl->getValue();
  double h = 0, s = 0, b = 0;
  // Read before the switch, so that changing one of hue, saturation and value carries the other
  // two over.
  color_.toHSV(h, s, b);
  switch (pControl->getTag()) {
    // The product is cut to a whole step: 0.5 becomes 127, and updateState then moves the slider
    // to 127 / 255, about 0.498.
    case kRedTag: color_.red = static_cast<uint8_t>(v * 255.f); break;
    case kGreenTag: color_.green = static_cast<uint8_t>(v * 255.f); break;
    case kBlueTag: color_.blue = static_cast<uint8_t>(v * 255.f); break;
    case kAlphaTag: color_.alpha = static_cast<uint8_t>(v * 255.f); break;
    case kHueTag: color_.fromHSV(v * 360., s, b); break;
    case kSaturationTag: color_.fromHSV(h, v, b); break;
    case kBrightnessTag: color_.fromHSV(h, s, v); break;
    case kColorTag: color_ = static_cast<ColorView*>(pControl)->color; break;
    default: return;
  }
  // The controls are brought up to date first, so a delegate that reads them in colorChanged sees
  // the new colour.
  updateState();
  if (delegate_) {
    delegate_->colorChanged(this, color_);
  }
}

} // namespace qxmgui
