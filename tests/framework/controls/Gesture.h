// Real input for the control tests, sent while the test's own thread sits in a control's
// tracking loop: a gesture is a list of steps (moves, button presses and releases, modifier
// keys held and let go, pauses) played asynchronously, by xdotool in the native build and
// by SendInput from a second thread under Wine. Screen coordinates.
#pragma once
#include "CmTypes.h"
#include <memory>
#include <string>
#include <vector>

namespace controltest {
enum class Key { Shift, Alt, Ctrl, Home, End, Up, Down, PageUp, Return };

class Gesture {
public:
  Gesture();
  ~Gesture();
  Gesture(const Gesture&) = delete;
  Gesture& operator=(const Gesture&) = delete;

  Gesture& move(int32 x, int32 y);
  Gesture& press();
  Gesture& release();
  Gesture& keyDown(Key key);
  Gesture& keyUp(Key key);
  Gesture& pause(uint32 ms);
  // Plays the steps in the background.
  void start();
  // Whether every step has been sent.
  bool finished();

  struct Step {
    enum Kind { Move, Press, Release, KeyDown, KeyUp, Pause } kind;
    int32 x, y;
    Key key;
    uint32 ms;
  };

private:
  std::vector<Step> steps_;
  struct Player;
  std::unique_ptr<Player> player_;
};

// Whether a modifier key held by the gesture can read as released before the drag ends:
// under Wine the key state follows the X server's pointer events, which never see the keys
// sent here.
bool modifiersMayDropDuringDrags();

// Presses and releases a key at once.
void tapKey(Key key);
} // namespace controltest
