/*
 * Tells the shared tests to expect windows standing alone here.
 */
#include "ControllerPlatform.h"

bool apptest::controllerHasDocumentClient() { return false; }
