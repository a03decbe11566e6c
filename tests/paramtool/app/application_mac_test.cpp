// The real Plexcart-Mac started twice: the second start, given a document by a path relative
// to its own folder, hands it to the running one as an open-documents event and ends; the
// running one opens it. The editor hand-off reaches the running one the same way, and a
// quit event from another process ends it.
#include "FNProcessPath.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "CoreServices/LaunchServices.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
const std::string kProgram = QXM_PLEXCART_PROGRAM;

// The bundle that holds the program (Plexcart-Mac.app).
std::string bundlePath() {
  return std::filesystem::path(kProgram).parent_path().parent_path().parent_path().string();
}

// Waits for the condition; the limit only guards against a hang.
template <typename Condition>
bool waitUntil(Condition condition, int limitMs = 60000) {
  const auto start = std::chrono::steady_clock::now();
  while (!condition()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Whether a window below the root is named so, looked at through a connection of the test's.
bool windowNamed(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool same = title == name;
    XFree(name);
    if (same) return true;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i) found = windowNamed(d, children[i], title);
  if (children) XFree(children);
  return found;
}

// The environment of the started programs: this one's, with the runtime folder and the
// user's data folder of the test.
class Environment {
public:
  Environment(const std::string& runtime, const std::string& data) {
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("QXM_USER_DATA_FOLDER=", 0) == 0)
        continue;
      entries_.push_back(entry);
    }
    entries_.push_back("XDG_RUNTIME_DIR=" + runtime);
    entries_.push_back("QXM_USER_DATA_FOLDER=" + data);
    for (std::string& entry : entries_) pointers_.push_back(&entry[0]);
    pointers_.push_back(nullptr);
  }
  char** get() { return pointers_.data(); }

private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

// Starts Plexcart-Mac in the folder, with the arguments; 0 when it could not start.
pid_t startPlexcart(Environment& environment, const std::string& folder,
                    const std::vector<std::string>& arguments) {
  std::vector<std::string> texts{kProgram};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(&t[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int error =
      posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), environment.get());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : 0;
}

// Waits for the process to end: its exit status, or -1 when it did not end normally in
// time (it is then killed).
int waitForEnd(pid_t pid) {
  int status = 0;
  const bool ended = waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A started program that is killed should the test end before it.
class Started {
public:
  explicit Started(pid_t pid) : pid_(pid) {}
  ~Started() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  pid_t pid() const { return pid_; }
  // Waits for its end (its exit status, as waitForEnd).
  int end() {
    const int status = waitForEnd(pid_);
    pid_ = 0;
    return status;
  }

private:
  pid_t pid_;
};

bool running(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

void writeDocument(const std::string& path) {
  std::ofstream(path, std::ios::binary)
      << "<QXMParametersStructure>\n\t<Param id=\"0\" name=\"Gain\"/>\n</QXMParametersStructure>\n";
}

// XDG_RUNTIME_DIR set for this process while the test runs, then restored.
class RuntimeSetting {
public:
  explicit RuntimeSetting(const std::string& value) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv("XDG_RUNTIME_DIR", value.c_str(), 1);
  }
  ~RuntimeSetting() {
    if (had_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

private:
  std::string old_;
  bool had_ = false;
};
// Sends the quit event to the running Plexcart-Mac, as another process of the user does.
OSStatus sendQuit(ProcessSerialNumber* psn) {
  FSRef bundle;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(bundlePath().c_str()), &bundle, nullptr) !=
      noErr)
    return fnfErr;
  AppleEvent quit{typeNull, nullptr};
  if (AECreateAppleEvent(kCoreEventClass, kAEQuitApplication, nullptr, kAutoGenerateReturnID,
                         kAnyTransactionID, &quit) != noErr)
    return paramErr;
  const OSStatus status = QxmLSSendToRunningApplication(&bundle, &quit, psn);
  AEDisposeDesc(&quit);
  return status;
}
} // namespace

TEST(PlexcartSecondStart, HandsItsDocumentToTheRunningOneAndEnds) {
  testsupport::TempFolder folder("plexcart_second");
  // Socket names must stay short: the runtime folder lies directly below /tmp.
  char runtimeName[] = "/tmp/qxmrt.XXXXXX";
  ASSERT_NE(mkdtemp(runtimeName), nullptr);
  const std::string runtime = runtimeName;
  const std::string documents = folder.text("my documents");
  std::filesystem::create_directories(documents);
  std::filesystem::create_directories(folder.text("data"));
  writeDocument(documents + "/second start.qxmxml");
  writeDocument(documents + "/handed over.qxmxml");
  Environment environment(runtime, folder.text("data"));
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  auto shown = [&](const char* title) {
    return waitUntil([&] { return windowNamed(display, DefaultRootWindow(display), title); });
  };

  Started first(startPlexcart(environment, folder.text(""), {}));
  ASSERT_NE(first.pid(), 0);
  EXPECT_TRUE(shown("Plexcart"));

  // The second start's document is named relative to the folder it starts in.
  Started second(startPlexcart(environment, documents, {"second start.qxmxml"}));
  ASSERT_NE(second.pid(), 0);
  EXPECT_EQ(second.end(), 0);
  EXPECT_TRUE(shown("Plexcart - second start"));
  EXPECT_TRUE(running(first.pid()));

  {
    RuntimeSetting setting(runtime);
    // The editor hand-off to a Plexcart that runs: no second one is started.
    const int32_t launchedBefore = QxmShimLastLaunchedProcessId();
    EXPECT_TRUE(ShellOpenFile(bundlePath().c_str(),
                              FNPath((documents + "/handed over.qxmxml").c_str(), FPath::kFile)));
    EXPECT_EQ(QxmShimLastLaunchedProcessId(), launchedBefore);
    EXPECT_TRUE(shown("Plexcart - handed over"));

    // A quit event from another process ends it as its Quit command does.
    ProcessSerialNumber psn{0, 0};
    EXPECT_EQ(sendQuit(&psn), noErr);
    EXPECT_EQ(psn.lowLongOfPSN, static_cast<UInt32>(first.pid()));
  }
  EXPECT_EQ(first.end(), 0);
  // It took its socket with it.
  std::error_code e;
  EXPECT_TRUE(std::filesystem::is_empty(runtime + "/qxm-apple-events", e));
  XCloseDisplay(display);
  std::filesystem::remove_all(runtime, e);
}

TEST(PlexcartSecondStart, WithoutARunningOneTheStartOpensItsDocumentItself) {
  testsupport::TempFolder folder("plexcart_alone");
  char runtimeName[] = "/tmp/qxmrt.XXXXXX";
  ASSERT_NE(mkdtemp(runtimeName), nullptr);
  const std::string runtime = runtimeName;
  std::filesystem::create_directories(folder.text("data"));
  writeDocument(folder.text("alone.qxmxml"));
  Environment environment(runtime, folder.text("data"));
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);

  Started only(startPlexcart(environment, folder.text(""), {"alone.qxmxml"}));
  ASSERT_NE(only.pid(), 0);
  EXPECT_TRUE(waitUntil(
      [&] { return windowNamed(display, DefaultRootWindow(display), "Plexcart - alone"); }));
  EXPECT_TRUE(running(only.pid()));
  {
    RuntimeSetting setting(runtime);
    EXPECT_EQ(sendQuit(nullptr), noErr);
  }
  EXPECT_EQ(only.end(), 0);
  XCloseDisplay(display);
  std::error_code e;
  std::filesystem::remove_all(runtime, e);
}
