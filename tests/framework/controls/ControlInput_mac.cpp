// xdotool on the test display.
#include "ControlInput.h"
#include <cstdlib>
#include <string>

namespace {
void sendXdotool(const std::string& command) {
  // Waits until the shell returns, so a command without a trailing & has run by then. The exit
  // status is dropped.
  const int rc = std::system(command.c_str());
  (void)rc;
}
std::string xdotoolMove(const UPoint& p) {
  return "mousemove " + std::to_string(p.h) + " " + std::to_string(p.v);
}
} // namespace

namespace controltest {
void pressReturn() { sendXdotool("xdotool key Return"); }
void pressSpace() { sendXdotool("xdotool key space"); }
void pressShifted(const char* name) { sendXdotool(std::string("xdotool key shift+") + name); }
void shiftClick(const UPoint& p) {
  // One command line keeps Shift down around the click.
  sendXdotool("xdotool " + xdotoolMove(p) + " keydown shift click 1 keyup shift");
}

void dragGesture(const UPoint& from, const UPoint& via, const UPoint& to) {
  // The trailing & makes the shell return at once; otherwise the caller's loop would only start
  // after the release, 0.9 seconds of pauses later.
  sendXdotool("xdotool " + xdotoolMove(from) + " mousedown 1 sleep 0.3 " + xdotoolMove(via) +
              " sleep 0.3 " + xdotoolMove(to) + " sleep 0.3 mouseup 1 &");
}
} // namespace controltest

uint32 controltest::buttonFace(bool enabled) { return enabled ? 0xFAFAFA : 0xF4F4F4; }
