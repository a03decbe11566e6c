#include "ServerKeys.h"
#include <cstdlib>
#include <string>

namespace {
const char* keyName(controltest::Key key) {
  switch (key) {
    case controltest::Key::Shift: return "shift";
    case controltest::Key::Alt: return "alt";
    case controltest::Key::Ctrl: return "ctrl";
    default: return nullptr;
  }
}
} // namespace

bool sendServerKey(controltest::Key key, bool down) {
  const char* name = keyName(key);
  if (!name) return false;
  const std::string command = std::string("xdotool ") + (down ? "keydown " : "keyup ") + name;
  return std::system(command.c_str()) == 0;
}
