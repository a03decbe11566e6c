/*
 * Paints a control in the colour that its value picks from a colour set and opens a strip of the
 * set's colours to choose another. A value of -1 stands for the control's own colour, color_,
 * which is also used when there is no set. The set is shared and counted: both constructors take a
 * reference and the destructor drops it.
 */
#include "UColorSetPopup.h"
#include "FClass.h"
#include "UColorSet.h"
#include "UColorSetView.h"
#include "UDrawPort.h"
#include "UPolygon.h"

namespace {
constexpr int32 kOwnColor = 7;
constexpr int32 kColorSetPopupWhite = 1;
constexpr int32 kColorSetPopupBlack = 0;
} // namespace

CM_DEFINE_CLASS(UColorSetPopup, UOptionPopup, nullptr, 0)

UColorSetPopup::UColorSetPopup(UColorSet* set, const URect& frame, int32 style, UValue* value)
    : UOptionPopup(frame, style | kForcedStyle, value, "", -1), set_(set) {
  if (set_) set_->addReference();
}

UColorSetPopup::UColorSetPopup(const UColorSetPopup& other)
    : UOptionPopup(other), set_(other.set_), index_(other.index_), color_(other.color_) {
  if (set_) set_->addReference();
}

UColorSetPopup::~UColorSetPopup() {
  if (set_) set_->dropReference();
}

void UColorSetPopup::setSelectedIndex(int32 index) {
  // An index other than -1 makes getColor ask the set; setColor puts the index back to -1 so that
  // its own colour counts.
  index_ = index;
  color_ = UColor::standard(kOwnColor);
}

void UColorSetPopup::setColor(const UColor& color) {
  index_ = -1;
  color_ = color;
}

UColor UColorSetPopup::getColor() const {
  if (index_ == -1 || !set_) return color_;
  return set_->getColor(index_);
}

bool UColorSetPopup::drawSubviews(const URect&) {
  UValue* value = getValue();
  if ((style_ & kHideDisabled) && !value->isEnabled()) return true;
  const int32 v = value->getValue();
  if (v == -1 && (style_ & kHideOwnColor)) return true;
  // Held by value, because the set returns a reference to a shared colour that its next getColor
  // call overwrites.
  const UColor colour = v == -1 || !set_ ? color_ : set_->getColor(v);
  UDrawPort port(this);
  port.setBrush(UBrush(colour));
  port.fillRect(getSizeRect());
  if (style_ & kArrow) {
    // A small right-pointing arrow in the middle, light on dark colours.
    UPolygon arrow;
    // Centres a shape 4 wide and 8 high: a 20 by 16 control gives dx = 8 and dy = 4, so the points
    // are (8, 4), (12, 8), (8, 12) and (8, 4) again.
    const int32 dx = (getWidth() - 4) / 2, dy = (getHeight() - 8) / 2;
    // An arrow whose points found no memory is not drawn.
    if (arrow.addPoint(UPoint(dx, dy)) && arrow.addPoint(UPoint(dx + 4, dy + 4)) &&
        arrow.addPoint(UPoint(dx, dy + 8)) && arrow.addPoint(UPoint(dx, dy))) {
      int32 h = 0, l = 0, s = 0;
      colour.getHLS(h, l, s);
      const UColor mark =
          UColor::standard(l < kDarkLightness ? kColorSetPopupWhite : kColorSetPopupBlack);
      port.setBrush(UBrush(mark));
      port.setPen(UPen(mark));
      port.fillPolygon(arrow);
    }
  }
  return true;
}

bool UColorSetPopup::openPopup() {
  if (style_ & kNoPopup) return false;
  URect visible;
  getVisibleRect(visible);
  // The strip opens to the right of the control, as high as its visible part.
  UPoint where(visible.right, visible.top);
  localToScreen(where);
  int32 index = getValue()->getValue() + 1;
  // The value is set only when chooseFromSet answers true; otherwise it stays as it was.
  if (UColorSetView::chooseFromSet(set_, &index, where, getColor(), kCellWidth,
                                   visible.getHeight()))
    getValue()->getInterface()->setValue(index);
  return true;
}
