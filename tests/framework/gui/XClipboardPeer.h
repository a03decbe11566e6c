// Another X program on the clipboard for the native tests: xclip writes and reads the
// CLIPBOARD selection while the test's program keeps answering through a pump of its own
// event loop. Native build only.
#pragma once
#include "TempFolder.h"
#include "X11Connection/X11Connection.h"
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace xclippeer {
// Runs xclip with the arguments; stdin from a file when given, stdout to a file. The pid.
inline pid_t startXclip(const std::vector<std::string>& args, const std::string& in,
                        const std::string& out) {
  std::vector<std::string> all{"xclip", "-selection", "clipboard"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  if (!out.empty())
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xclip", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the program while the pump answers its requests; its exit status, -1 after 20 s.
inline int finish(pid_t pid, const std::function<void()>& pump) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pump();
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

inline std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// What another program reads from the clipboard in a target; empty with a failed read.
inline std::string xclipOut(const testsupport::TempFolder& folder,
                            const std::function<void()>& pump, const char* target = "UTF8_STRING",
                            int* status = nullptr) {
  const std::string out = folder.text("out");
  const pid_t pid = startXclip({"-o", "-t", target}, "", out);
  EXPECT_GT(pid, 0);
  const int code = finish(pid, pump);
  if (status) *status = code;
  return code == 0 ? readFile(out) : std::string();
}

// The clipboard's owner window as the X server sees it.
inline ::Window clipboardOwner() {
  auto* d = static_cast<Display*>(QxmX11Display());
  return d ? XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False)) : None;
}

// Another program owns the clipboard with the bytes in a target until it is stopped.
class Offer {
public:
  Offer(const testsupport::TempFolder& folder, const std::string& bytes, const char* target) {
    const std::string in = folder.text("in");
    writeFile(in, bytes);
    const ::Window before = clipboardOwner();
    pid_ = startXclip({"-i", "-quiet", "-t", target}, in, folder.text("log"));
    EXPECT_GT(pid_, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline &&
           (clipboardOwner() == before || clipboardOwner() == None))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(clipboardOwner(), before) << "xclip did not take the clipboard";
    owner_ = clipboardOwner();
  }
  ~Offer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    // The server lets the selection go once it has seen the client leave. Until then the
    // next offer would read this window as the owner before it, and a new client can be
    // given the same window id, so it could not tell the change.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (owner_ != None && clipboardOwner() == owner_ &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Offer(const Offer&) = delete;
  Offer& operator=(const Offer&) = delete;

private:
  pid_t pid_ = -1;
  ::Window owner_ = None;
};
} // namespace xclippeer
