// The colour forms of the colour value, which live with the colours.
#include "UColor.h"
#include "USecondsValue.h"

void UColorValue::setColor(const UColor& color) { setValue(color.getRGB()); }

void UColorValue::getColor(UColor& out) const {
  const UColor rgb(getValue());
  out.kind = rgb.kind;
  out.red = rgb.red;
  out.green = rgb.green;
  out.blue = rgb.blue;
}
