// The gestures through xdotool: one xdotool run with its subcommands in order, started as
// a child process so that the test's thread can run the control meanwhile. A wait splits
// the steps into runs, played one after the other by a thread of the gesture: the run after
// a wait starts once the run before has ended and the flag is set (the test's thread may sit
// in a tracking loop meanwhile, so it cannot start the run itself).
#include "Gesture.h"
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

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
    case Key::Escape: return "Escape";
  }
  return "space";
}
} // namespace

struct Gesture::Player {
  std::thread thread;
  std::atomic<bool> done{false};
};

Gesture::Gesture() : player_(new Player) {}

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
Gesture& Gesture::waitFor(const std::atomic<bool>& flag, uint32 ms) {
  steps_.push_back({Step::Wait, 0, 0, Key::Shift, ms, &flag});
  return *this;
}
Gesture& Gesture::run(std::function<void()> action) {
  steps_.push_back({Step::Run, 0, 0, Key::Shift, 0, nullptr, std::move(action)});
  return *this;
}

namespace {
void runXdotool(const std::string& command) {
  if (command == "xdotool") return;
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
}
} // namespace

void Gesture::start() {
  // The xdotool runs, and the wait before each (none before the first).
  struct Run {
    std::string command;
    const std::atomic<bool>* wait;
    uint32 waitMs;
    std::function<void()> action;
  };
  std::vector<Run> runs{{"xdotool", nullptr, 0, {}}};
  for (const Step& s : steps_) {
    std::string& command = runs.back().command;
    switch (s.kind) {
      case Step::Move:
        command += " mousemove " + std::to_string(s.x) + " " + std::to_string(s.y);
        break;
      case Step::Press: command += " mousedown 1"; break;
      case Step::Release: command += " mouseup 1"; break;
      case Step::KeyDown: command += std::string(" keydown ") + keyName(s.key); break;
      case Step::KeyUp: command += std::string(" keyup ") + keyName(s.key); break;
      case Step::Pause: command += " sleep " + std::to_string(s.ms / 1000.0); break;
      case Step::Wait: runs.push_back({"xdotool", s.flag, s.ms, {}}); break;
      case Step::Run: runs.push_back({"xdotool", nullptr, 0, s.action}); break;
    }
  }
  Player* player = player_.get();
  player_->thread = std::thread([runs, player] {
    for (const Run& r : runs) {
      if (r.wait) {
        for (uint32 waited = 0; !r.wait->load() && waited < r.waitMs; waited += 10) usleep(10000);
      }
      if (r.action) r.action();
      runXdotool(r.command);
    }
    player->done = true;
  });
}

bool Gesture::finished() { return player_->done; }

bool modifiersMayDropDuringDrags() { return false; }

bool dragsShowTheirImage() { return true; }

bool systemDragBegun(void*) { return true; }

void tapKey(Key key) {
  const std::string command = std::string("xdotool key ") + keyName(key);
  const int rc = std::system(command.c_str());
  (void)rc;
}
} // namespace controltest
