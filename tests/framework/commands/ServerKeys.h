// Modifier keys pressed and let go through the window server itself (XTest, by xdotool),
// for drags that hold a modifier: under Wine, keys sent as Windows input reach only Wine,
// whose key state is set again from the X server's while the pointer moves, so a key held
// that way reads as released in the middle of the drag. Keys sent to the server reach the
// window the usual way in both builds.
#pragma once
#include "Gesture.h"

// The window server's name of a modifier key; null for other keys.
inline const char* serverKeyName(controltest::Key key) {
  switch (key) {
    case controltest::Key::Shift: return "shift";
    case controltest::Key::Alt: return "alt";
    case controltest::Key::Ctrl: return "ctrl";
    default: return nullptr;
  }
}

// Sends the key's press or release; false when it could not be sent.
bool sendServerKey(controltest::Key key, bool down);
