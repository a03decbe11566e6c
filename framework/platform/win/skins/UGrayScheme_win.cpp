// Windows default colours of the grey scheme: the fixed grey palette.
#include "UGrayScheme.h"

bool UGrayScheme::initDefaultColors() {
  setGreyColors();
  return true;
}
