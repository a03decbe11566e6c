// The multi-pane the platforms' tab drawing tests draw.
#pragma once
#include "UMultiPane.h"
#include "UView.h"
#include "UWindow.h"

namespace multipanetest {
// Three tabs of 40 with the second selected on a multi-pane at (10, 10): the tabs cover
// (16, 10) to (136, 32) on the window (the strip starts 6 in; 20 high and 2 into the pane).
inline constexpr int32 kTabTop = 10, kTabBottom = 32;
inline constexpr int32 kTabLeft[3] = {16, 56, 96};

inline UMultiPane* threeTabs(UWindow* window) {
  auto* tabs = new UMultiPane(URect(10, 10, 290, 200), UMultiPane::kTabsAbove);
  for (const char* title : {"A", "B", "C"}) tabs->addView(new UView(URect(0, 0, 10, 10), title));
  tabs->setTabWidth(40);
  tabs->setActivePane(1);
  window->addView(tabs);
  return tabs;
}
} // namespace multipanetest
