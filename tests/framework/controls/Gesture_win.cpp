// The gestures through SendInput, played by a second thread so that the test's thread can
// run the control's tracking loop meanwhile.
#include "Gesture.h"
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <windows.h>

namespace controltest {
namespace {
WORD virtualKey(Key key) {
  switch (key) {
    case Key::Shift: return VK_SHIFT;
    case Key::Alt: return VK_MENU;
    case Key::Ctrl: return VK_CONTROL;
    case Key::Home: return VK_HOME;
    case Key::End: return VK_END;
    case Key::Up: return VK_UP;
    case Key::Down: return VK_DOWN;
    case Key::PageUp: return VK_PRIOR;
    case Key::Return: return VK_RETURN;
    case Key::Escape: return VK_ESCAPE;
  }
  return VK_SPACE;
}

void sendKey(Key key, bool up) {
  INPUT in;
  // A zero time makes the system stamp the event itself.
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = virtualKey(key);
  // These keys exist twice on a keyboard; without the extended flag Windows takes them for the
  // numeric keypad's.
  const bool extended = key == Key::Home || key == Key::End || key == Key::Up || key == Key::Down ||
                        key == Key::PageUp;
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &in, sizeof in);
}

// The event carries no position, so the button acts wherever the cursor stands after the last
// move.
void sendButton(bool up) {
  INPUT in;
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &in, sizeof in);
}
} // namespace

struct Gesture::Player {
  std::thread thread;
  // Atomic because the playing thread sets it while finished() may read it from another.
  std::atomic<bool> done{false};
};

Gesture::Gesture() : player_(new Player) {}

// Blocks until the last step has played: the thread still uses the Player, and destroying a
// joinable std::thread would end the program. Without start() there is nothing to join.
Gesture::~Gesture() {
  if (player_->thread.joinable()) player_->thread.join();
}

Gesture& Gesture::move(int32 x, int32 y) {
  steps_.push_back({Step::Move, x, y, Key::Shift, 0, nullptr});
  return *this;
}
Gesture& Gesture::press() {
  steps_.push_back({Step::Press, 0, 0, Key::Shift, 0, nullptr});
  return *this;
}
Gesture& Gesture::release() {
  steps_.push_back({Step::Release, 0, 0, Key::Shift, 0, nullptr});
  return *this;
}
Gesture& Gesture::keyDown(Key key) {
  steps_.push_back({Step::KeyDown, 0, 0, key, 0, nullptr});
  return *this;
}
Gesture& Gesture::keyUp(Key key) {
  steps_.push_back({Step::KeyUp, 0, 0, key, 0, nullptr});
  return *this;
}
Gesture& Gesture::pause(uint32 ms) {
  steps_.push_back({Step::Pause, 0, 0, Key::Shift, ms, nullptr});
  return *this;
}
// Keeps only the flag's address, so the flag must outlive the playing of the steps.
Gesture& Gesture::waitFor(const std::atomic<bool>& flag, uint32 ms) {
  steps_.push_back({Step::Wait, 0, 0, Key::Shift, ms, &flag});
  return *this;
}
Gesture& Gesture::run(std::function<void()> action) {
  steps_.push_back({Step::Run, 0, 0, Key::Shift, 0, nullptr, std::move(action)});
  return *this;
}

// Call it once for each gesture: assigning over a thread not yet joined ends the program. The
// thread plays its own copy of the steps, so later additions are not played.
void Gesture::start() {
  std::vector<Step> steps = steps_;
  Player* player = player_.get();
  player_->thread = std::thread([steps, player] {
    for (const Step& s : steps) {
      switch (s.kind) {
        case Step::Move: SetCursorPos(s.x, s.y); break;
        case Step::Press: sendButton(false); break;
        case Step::Release: sendButton(true); break;
        case Step::KeyDown: sendKey(s.key, false); break;
        case Step::KeyUp: sendKey(s.key, true); break;
        case Step::Pause: Sleep(s.ms); break;
        case Step::Wait:
          // When the limit passes, the next steps play even if the flag is still unset. With ms 25
          // it sleeps three times, about 30 ms.
          for (uint32 waited = 0; !s.flag->load() && waited < s.ms; waited += 10) Sleep(10);
          break;
        // Runs on the gesture's thread, not on the one that called start().
        case Step::Run: s.action(); break;
      }
    }
    player->done = true;
  });
}

bool Gesture::finished() { return player_->done; }

bool modifiersMayDropDuringDrags() { return true; }

bool dragsShowTheirImage() { return false; }

// Reads the state of the thread that owns the window, so it also works from another thread. True
// while that thread's mouse capture is held by a window that is neither this one nor inside it.
bool systemDragBegun(void* nativeWindow) {
  HWND own = static_cast<HWND>(nativeWindow);
  GUITHREADINFO info;
  std::memset(&info, 0, sizeof info);
  // GetGUIThreadInfo fails unless this holds the structure's size.
  info.cbSize = sizeof info;
  if (!own || !GetGUIThreadInfo(GetWindowThreadProcessId(own, nullptr), &info)) return false;
  return info.hwndCapture && info.hwndCapture != own && !IsChild(own, info.hwndCapture);
}

void tapKey(Key key) {
  sendKey(key, false);
  sendKey(key, true);
}
} // namespace controltest
