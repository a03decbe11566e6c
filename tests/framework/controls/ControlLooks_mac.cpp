#include "ControlLooks.h"

uint32 controllook::checkBoxFill() { return 0xFFFFFF; }

// The stand-in's dark square.
uint32 controllook::radioDot() { return 0x202020; }

// The theme group box's edge.
controllook::CellFrame controllook::cellFrame() { return {0xA8A8A8, 0xA8A8A8, 1}; }
