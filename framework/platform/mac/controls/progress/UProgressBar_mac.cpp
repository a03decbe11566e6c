// The Mac build's bar is the native progress bar; the view draws only the label over it.
#include "UProgressBar.h"

void UProgressBar::onStyleChanged() { styleChanged(); }

bool UProgressBar::drawSubviews(const URect& update) {
  return UNativeProgressBar::drawSubviews(update);
}
