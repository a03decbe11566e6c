// Real input for the control tests, sent while the test's own thread sits in a control's
// tracking loop: a gesture is a list of steps (moves, button presses and releases, modifier
// keys held and let go, pauses, waits for the test) played asynchronously, by xdotool in the
// native build and by SendInput from a second thread under Wine. Screen coordinates.
#pragma once
#include "CmTypes.h"
#include "UView.h"
#include "UWindow.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace controltest {
enum class Key { Shift, Alt, Ctrl, Home, End, Up, Down, PageUp, Return, Escape };

// What a drag gesture waits for and runs (Gesture::drag).
struct DragWaits {
  const std::atomic<bool>* pressed = nullptr;
  const std::atomic<bool>* dragging = nullptr;
  std::function<void()> atRest = {};
};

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
  // Goes on once the flag is set (by the test's thread, when what the steps so far caused
  // has been seen), so that a later step cannot overtake it on a busy machine. `ms` at most
  // (10 s unless given): only a guard against hangs.
  Gesture& waitFor(const std::atomic<bool>& flag, uint32 ms = 10000);
  // Runs the action on the gesture's thread once the steps before it have been sent (with
  // whatever they hold still held): what the test reads from the screen meanwhile, while
  // its own thread may sit in a tracking or drag loop.
  Gesture& run(std::function<void()> action);
  // The steps of a drag with the left button, as the drag tests play it: the mouse to
  // `from`, the press, each point of the path in turn 40 ms apart, a rest and the release.
  // The program reads the button as it is when it takes the press and starts its drag:
  // with `pressed` the moves wait until the press was taken, with `dragging` the points
  // after the second until the drag has begun, so that on a busy machine the release cannot
  // come first. atRest runs on the gesture's thread at the rest, the button still held.
  Gesture& drag(const UPoint& from, const std::vector<UPoint>& path,
                const DragWaits& waits = DragWaits()) {
    move(from.h, from.v).pause(150).press();
    if (waits.pressed) waitFor(*waits.pressed);
    pause(150);
    for (size_t i = 0; i < path.size(); ++i) {
      if (i == 2 && waits.dragging) waitFor(*waits.dragging);
      move(path[i].h, path[i].v).pause(40);
    }
    pause(100);
    if (waits.atRest) run(waits.atRest);
    return release().pause(200);
  }
  // Plays the steps in the background.
  void start();
  // Whether every step has been sent.
  bool finished();

  struct Step {
    enum Kind { Move, Press, Release, KeyDown, KeyUp, Pause, Wait, Run } kind;
    int32 x, y;
    Key key;
    uint32 ms;
    const std::atomic<bool>* flag;
    std::function<void()> action = {};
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

// Whether the system's drag shows the image a drag was given under the mouse (the Mac's
// does; the Windows drag of this system shows none).
bool dragsShowTheirImage();
// Whether the system's drag loop has begun in the thread of the native window given: under
// Windows its tracker holds the mouse (not the window or one of its children). The Mac
// form's drag shows its image once begun, which its tests wait for instead: true there.
bool systemDragBegun(void* nativeWindow);
// 0xRRGGBB of a drag image's pixel shown over another with the standard translucency
// (166/255).
inline uint32 translucentOver(uint32 picture, uint32 under) {
  uint32 out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= ((((picture >> shift) & 0xFF) * 166 + ((under >> shift) & 0xFF) * 89 + 127) / 255)
           << shift;
  return out;
}

// Presses and releases a key at once.
void tapKey(Key key);

// A point of a view in screen coordinates.
inline UPoint screenOf(const UView* view, int32 x, int32 y) {
  UPoint p(x, y);
  view->localToScreen(p);
  return p;
}

// Plays the gesture while the loop runs; true when it ended and the condition held within
// the time. The loop runs a little longer afterwards, for what the last steps caused.
inline bool play(Gesture& g, const std::function<bool()>& done, uint32 ms = 10000) {
  g.start();
  const bool ok = windowtest::runLoopUntil([&] { return g.finished() && done(); }, ms);
  windowtest::runLoopFor(100);
  return ok;
}

// Adds the view to the window, shows the window, waits for its first paint and activates it.
// The first paint of a window under Wine on a busy machine can take several seconds: 20 s
// at most, only a guard against hangs.
inline void showInWindow(UWindow* window, UView* view) {
  window->addView(view);
  window->show();
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }, 20000));
  windowtest::activate(window);
  windowtest::runLoopFor(100);
}
} // namespace controltest
