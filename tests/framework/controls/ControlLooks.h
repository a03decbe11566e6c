// How the platform draws parts of the controls, for the tests that read their pixels back:
// from the scheme on Windows, from the theme (the stand-in's colours) on the Mac.
#pragma once
#include "CmTypes.h"

namespace controllook {
// 0xRRGGBB inside a check box where its mark is not: the scheme's field brush on Windows,
// the theme check box's white on the Mac.
uint32 checkBoxFill();
// 0xRRGGBB of the dot of a radio button that is on: the scheme's brush 13 on Windows, the
// theme radio button's mark on the Mac.
uint32 radioDot();
// The frame a colour cell array draws around each cell: its top-left colour, its
// bottom-right colour and how far in from the cell's frame its top-left corner lies.
// Windows: the scheme's dark and light pens on the outer line; the Mac: the theme's group
// box, a pixel in.
struct CellFrame {
  uint32 dark, light;
  int32 in;
};
CellFrame cellFrame();
} // namespace controllook
