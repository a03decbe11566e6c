#include "ServerKeys.h"
#include <cstdlib>
#include <string>

bool sendServerKey(controltest::Key key, bool down) {
  const char* name = serverKeyName(key);
  if (!name) return false;
  const std::string command = std::string("xdotool ") + (down ? "keydown " : "keyup ") + name;
  return std::system(command.c_str()) == 0;
}
