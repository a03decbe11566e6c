#include "PopupWindowPlatform.h"

bool popuptest::checkFloatingStyles(UWindow*, bool) { return true; }
