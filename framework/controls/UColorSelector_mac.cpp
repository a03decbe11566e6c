// The Mac build has no Windows colour dialog: the native form chooses nothing.
#include "UColorSelector.h"

bool UColorSelector::runNative() { return false; }
