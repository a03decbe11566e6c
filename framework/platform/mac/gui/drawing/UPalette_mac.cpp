// Quartz draws in true colour: a UPalette keeps its entries for the colour space and the
// bitmaps but has no native palette behind it.
#include "UPalette.h"

void UPalette::realizeNative() {}

void UPalette::deleteNative() { native_ = nullptr; }
