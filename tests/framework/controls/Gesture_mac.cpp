// The gestures through xdotool: one xdotool run with its subcommands in order, started as
// a child process so that the test's thread can run the control meanwhile.
#include "Gesture.h"
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace controltest {
namespace {
// Ctrl is the Command key of the stand-in, which takes the X Super modifier.
const char* keyName(Key key) {
  switch (key) {
    case Key::Shift: return "shift";
    case Key::Alt: return "alt";
    case Key::Ctrl: return "super";
    case Key::Home: return "Home";
    case Key::End: return "End";
    case Key::Up: return "Up";
    case Key::Down: return "Down";
    case Key::PageUp: return "Prior";
    case Key::Return: return "Return";
  }
  return "space";
}
} // namespace

struct Gesture::Player {
  pid_t pid = -1;
  bool done = false;
};

Gesture::Gesture() : player_(new Player) {}

Gesture::~Gesture() {
  if (player_->pid > 0 && !player_->done) waitpid(player_->pid, nullptr, 0);
}

Gesture& Gesture::move(int32 x, int32 y) {
  steps_.push_back({Step::Move, x, y, Key::Shift, 0});
  return *this;
}
Gesture& Gesture::press() {
  steps_.push_back({Step::Press, 0, 0, Key::Shift, 0});
  return *this;
}
Gesture& Gesture::release() {
  steps_.push_back({Step::Release, 0, 0, Key::Shift, 0});
  return *this;
}
Gesture& Gesture::keyDown(Key key) {
  steps_.push_back({Step::KeyDown, 0, 0, key, 0});
  return *this;
}
Gesture& Gesture::keyUp(Key key) {
  steps_.push_back({Step::KeyUp, 0, 0, key, 0});
  return *this;
}
Gesture& Gesture::pause(uint32 ms) {
  steps_.push_back({Step::Pause, 0, 0, Key::Shift, ms});
  return *this;
}

void Gesture::start() {
  std::string command = "xdotool";
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Step::Move:
        command += " mousemove " + std::to_string(s.x) + " " + std::to_string(s.y);
        break;
      case Step::Press: command += " mousedown 1"; break;
      case Step::Release: command += " mouseup 1"; break;
      case Step::KeyDown: command += std::string(" keydown ") + keyName(s.key); break;
      case Step::KeyUp: command += std::string(" keyup ") + keyName(s.key); break;
      case Step::Pause: command += " sleep " + std::to_string(s.ms / 1000.0); break;
    }
  }
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  player_->pid = pid;
}

bool Gesture::finished() {
  if (player_->pid <= 0) return true;
  if (!player_->done && waitpid(player_->pid, nullptr, WNOHANG) == player_->pid)
    player_->done = true;
  return player_->done;
}

bool modifiersMayDropDuringDrags() { return false; }

void tapKey(Key key) {
  const std::string command = std::string("xdotool key ") + keyName(key);
  const int rc = std::system(command.c_str());
  (void)rc;
}
} // namespace controltest
