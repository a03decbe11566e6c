#include "ServerKeys.h"
#include <cstdlib>
#include <string>

bool sendServerKey(controltest::Key key, bool down) {
  // Ctrl is the Command key of the stand-in, which takes the X Super modifier.
  const char* name = key == controltest::Key::Ctrl ? "super" : serverKeyName(key);
  if (!name) return false;
  const std::string command = std::string("xdotool ") + (down ? "keydown " : "keyup ") + name;
  return std::system(command.c_str()) == 0;
}
