// xdotool on the test display.
#include "ControlInput.h"
#include <cstdlib>
#include <string>

namespace {
void run(const std::string& command) {
  const int rc = std::system(command.c_str());
  (void)rc;
}
std::string at(const UPoint& p) {
  return "mousemove " + std::to_string(p.h) + " " + std::to_string(p.v);
}
} // namespace

namespace controltest {
void pressReturn() { run("xdotool key Return"); }
void pressSpace() { run("xdotool key space"); }
void pressShifted(const char* name) { run(std::string("xdotool key shift+") + name); }
void shiftClick(const UPoint& p) { run("xdotool " + at(p) + " keydown shift click 1 keyup shift"); }

void dragGesture(const UPoint& from, const UPoint& via, const UPoint& to) {
  run("xdotool " + at(from) + " mousedown 1 sleep 0.3 " + at(via) + " sleep 0.3 " + at(to) +
      " sleep 0.3 mouseup 1 &");
}
} // namespace controltest

uint32 controltest::buttonFace(bool enabled) { return enabled ? 0xFAFAFA : 0xF4F4F4; }
