// The alert that UAlert::show puts up, as the tests see it: the framework's alert on
// Windows, the system's standard alert (or save-changes question) on the Mac. Its text,
// the button texts by argument (first, second, third; empty when absent) and the buttons'
// screen rectangles, its window's screen rectangle and the kind its icon shows.
#pragma once
#include "URect.h"
#include <string>

namespace controltest {
struct ShownAlert {
  std::string text;
  std::string buttons[3];
  URect frames[3];
  URect window;
  // The icon's kind as UAlert::Kind counts it (0 warning, 1 question, 2 note); -1 another.
  int kind = -1;
};
// Whether such an alert is on the screen now.
bool shownAlert(ShownAlert* out);
} // namespace controltest
