/*
 * Gives fixed answers; mdiClientOrigin leaves x and y as they were.
 */
#include "PopupWindowPlatform.h"

bool popuptest::checkFloatingStyles(UWindow*, bool) { return true; }
bool popuptest::takesSystemDrops(UWindow*) { return true; }
bool popuptest::mdiClientOrigin(int32&, int32&) { return false; }
