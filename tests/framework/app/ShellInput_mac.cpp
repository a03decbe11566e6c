/*
 * Produces input by running xdotool through the shell, so keys and clicks arrive through the
 * window system; hasRealInput tells beforehand whether that command can be found.
 */
#include "ShellInput.h"
#include "HIToolbox/HIToolbox.h"
#include "UWindow.h"
#include <cstdlib>
#include <string>

namespace shelltest {
namespace {
void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {}
}
} // namespace

void pressTab(bool shift) { run(shift ? "xdotool key shift+Tab" : "xdotool key Tab"); }

// Nothing to do: xdotool lets go of Shift itself after shift+Tab.
void releaseShift() {}

void doubleClick(int32 x, int32 y) {
  run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
  run("xdotool click --repeat 2 --delay 60 1");
}

bool hasRealInput() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }
bool looksActive(UWindow* window) {
  return IsWindowHilited(static_cast<WindowRef>(window->getNativeHandle()));
}
} // namespace shelltest
