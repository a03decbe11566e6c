// Windows: the stored frame placement ("Framewindow", 20 bytes) and the single running
// instance (a second start hands its command line over through the user's own channel;
// a bare message 1066 from anybody delivers nothing).
#include "FMessage.h"
#include "UApplication.h"
#include "UController.h"
#include "UControllerInstance_win.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "TimerTicks.h"
#include "UTimer.h"
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {
// Environment flag that separates the two roles of this one program. runSecondStart sets it only
// around the start of the child, which inherits it: there SecondInstanceTest runs and the
// SingleInstanceTest cases skip themselves, while in an ordinary run it is the other way round.
const char* kChildVariable = "QXM_SHELL_SECOND_INSTANCE";

// Stores exactly the size the caller passes, without checking it, so that records of a wrong
// length can be written on purpose. The key is created if it is absent.
bool writeInstanceRecord(const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, qxmapp::applicationKey().c_str(), 0, nullptr, 0, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LONG r =
      RegSetValueExA(key, "Framewindow", 0, REG_BINARY, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

// The stored record's bytes; empty when there is none.
std::vector<BYTE> readRecord() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, qxmapp::applicationKey().c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return {};
  // Larger than the 20 bytes expected, so a record that is somewhat too long shows its real size
  // after the resize. One above 64 bytes makes the query fail and reads as empty.
  std::vector<BYTE> data(64);
  DWORD size = static_cast<DWORD>(data.size());
  DWORD type = 0;
  const LONG r = RegQueryValueExA(key, "Framewindow", nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_BINARY) return {};
  data.resize(size);
  return data;
}

// A missing key or value is no error here, since the record is gone either way.
void deleteInstanceRecord() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, qxmapp::applicationKey().c_str(), 0, KEY_WRITE, &key) ==
      ERROR_SUCCESS) {
    RegDeleteValueA(key, "Framewindow");
    RegCloseKey(key);
  }
}

std::string exePath() {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// Builds the frame's class name from the program's file name: C:\bin\shell.exe gives
// shellFrameWindowClass. A path without a separator stays whole, because npos + 1 is 0; the name
// must contain a dot, as erase throws on npos.
std::string frameClass() {
  std::string name = exePath();
  name.erase(0, name.find_last_of("\\/") + 1);
  name.erase(name.rfind('.'));
  return name + "FrameWindowClass";
}

class LineCollector : public UApplication {
public:
  LineCollector() : UApplication("shell test") {}
  int32 handleMessage(FMessage& m) override {
    if (m.getId() != static_cast<uint32>(qxmapp::kCommandLineCommand))
      return UApplication::handleMessage(m);
    const char* text = m.getString("CommandLine");
    // A message without text is still recorded, as an empty line, so its arrival ends the wait in
    // runSecondStart.
    lines.push_back(text ? text : "");
    return 1;
  }
  std::vector<std::string> lines;
};

// Starts this program again as a second instance with the argument and runs the loop
// until the first line arrives (or 20 s passed); the second process's exit code.
DWORD runSecondStart(LineCollector& app, const char* argument) {
  UController& c = UController::get();
  SetEnvironmentVariableA(kChildVariable, "1");
  // The path is quoted because it may contain spaces. The filter keeps the child to the one test
  // written for it.
  std::string command =
      "\"" + exePath() + "\" --gtest_filter=SecondInstanceTest.HandsOverAndEnds " + argument;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const BOOL started =
      CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  // Cleared at once, also when the start failed; otherwise the later SingleInstanceTest cases in
  // this process would skip themselves.
  SetEnvironmentVariableA(kChildVariable, nullptr);
  // Any value but 0 will do, as the callers expect 0 from a child that passed.
  if (!started) return 99;
  const uint32 start = UController::getMilliseconds();
  // Messages are processed before the wait on the process, because that wait handles none. The
  // unsigned difference stays right when the counter wraps: from 4294967290 to 10 is 16 ms.
  while (app.lines.empty() && UController::getMilliseconds() - start < 20000)
    c.processNextMessage();
  WaitForSingleObject(pi.hProcess, 20000);
  // Stays 1 if the exit code can't be read. A child still running after the wait reports 259
  // (STILL_ACTIVE), so neither case passes for success.
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

void runFor(uint32 ms) {
  const uint32 start = UController::getMilliseconds();
  while (UController::getMilliseconds() - start < ms) UController::get().processNextMessage();
}
} // namespace

TEST(FramePlacementTest, TheRecordIsTwentyBytesAndOnlyThatCounts) {
  // A record left by an earlier run would otherwise take the place of the defaults checked next.
  deleteInstanceRecord();
  // Without a record: the default rectangle, written back as 20 bytes at the end.
  qxmapp::FramePlacement d = qxmapp::readFramePlacement();
  EXPECT_EQ(d.left, 0);
  EXPECT_EQ(d.top, 0);
  EXPECT_EQ(d.width, GetSystemMetrics(SM_CXMAXTRACK) - 20);
  EXPECT_EQ(d.height, GetSystemMetrics(SM_CYMAXTRACK) - 50);
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  c.exitPlatform();
  const std::vector<BYTE> stored = readRecord();
  ASSERT_EQ(stored.size(), 20u);
  // Five int32 make the 20 bytes: the maximised flag, left, top, width and height. The size
  // assertion above keeps the copy from reading past the stored bytes.
  int32 v[5];
  std::memcpy(v, stored.data(), sizeof v);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[3], d.width);
  EXPECT_EQ(v[4], d.height);

  struct Case {
    const char* name;
    // Six values, 24 bytes, so that the 21-byte case still reads inside the array.
    int32 values[6];
    DWORD size;
    int32 left, top, width, height;
  };
  const int32 w = d.width, h = d.height;
  // A wrong length discards the whole record and gives the defaults. A position off the screen
  // loses only the position: -9000, -9000, 300, 200 comes back as 0, 0, 300, 200.
  const Case cases[] = {
      {"20 bytes", {1, 100, 120, 500, 400, 0}, 20, 100, 120, 500, 400},
      {"19 bytes", {0, 100, 120, 500, 400, 0}, 19, 0, 0, w, h},
      {"21 bytes", {0, 100, 120, 500, 400, 0}, 21, 0, 0, w, h},
      {"far outside", {0, -9000, -9000, 300, 200, 0}, 20, 0, 0, 300, 200},
      {"beyond the right", {0, 30000, 100, 300, 200, 0}, 20, 0, 0, 300, 200},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(writeInstanceRecord(k.values, k.size)) << k.name;
    const qxmapp::FramePlacement p = qxmapp::readFramePlacement();
    EXPECT_EQ(p.left, k.left) << k.name;
    EXPECT_EQ(p.top, k.top) << k.name;
    EXPECT_EQ(p.width, k.width) << k.name;
    EXPECT_EQ(p.height, k.height) << k.name;
  }
  // The loop above doesn't compare the flag, although its first case sets it, so it is checked
  // here.
  const int32 maximised[5] = {1, 10, 10, 400, 300};
  writeInstanceRecord(maximised, 20);
  EXPECT_EQ(qxmapp::readFramePlacement().maximized, 1);
  deleteInstanceRecord();
}

// Runs only in the second process that the hand-over test starts.
TEST(SecondInstanceTest, HandsOverAndEnds) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "only in the second instance";
  UController& c = UController::get();
  c.reset();
  // These expectations decide the child's exit code, which runSecondStart returns to the first
  // instance.
  EXPECT_FALSE(c.initPlatform());
  EXPECT_TRUE(qxmapp::isSecondInstance());
}

TEST(SingleInstanceTest, ASecondStartHandsItsCommandLineOver) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the second instance itself";
  LineCollector app;
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  // A bare message 1066 (here with an atom naming a file, as an old sender would) names
  // nothing: only the channel's lines are taken.
  HWND frame = FindWindowA(frameClass().c_str(), nullptr);
  ASSERT_NE(frame, nullptr);
  const ATOM atom = GlobalAddAtomA("C:\\\\somewhere\\\\file.txt");
  PostMessageA(frame, qxmapp::kCommandLineMessage, atom, 0);
  // PostMessageA returns before the message is handled, so without this run the check for no lines
  // would prove nothing. The atom is kept until then because the message carries only its number.
  runFor(200);
  GlobalDeleteAtom(atom);
  EXPECT_TRUE(app.lines.empty());

  EXPECT_EQ(runSecondStart(app, "--open=marker-7781"), 0u);
  ASSERT_EQ(app.lines.size(), 1u);
  EXPECT_NE(app.lines[0].find("--open=marker-7781"), std::string::npos) << app.lines[0];
  c.exitPlatform();
  c.reset();
}

// An instance whose channel has gone (one that is ending) takes nothing: a start that finds
// only its frame goes on as the first instance instead of ending with its command line
// handed to nobody.
TEST(SingleInstanceTest, AFrameWithoutItsChannelTakesNoStart) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the second instance itself";
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  ASSERT_NE(FindWindowA(frameClass().c_str(), nullptr), nullptr);
  // Only the channel is stopped; the frame found above still exists, which is the state a start
  // meets while an instance is ending.
  qxmapp::stopInstanceChannel();
  EXPECT_FALSE(qxmapp::handOverToRunningInstance(frameClass().c_str()));
  EXPECT_FALSE(qxmapp::isSecondInstance());
  c.exitPlatform();
  c.reset();
}

struct RestoreCase {
  const char* name;
  int32 mode;
  // The frame is shown, restored from its minimised state and brought to the front.
  bool restored;
};

// A second start's command line restores and raises the frame only in mode 0 (the other
// modes keep it hidden); the line reaches the application in every mode.
TEST(SingleInstanceTest, ASecondStartRestoresTheFrameOnlyInMode0) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the second instance itself";
  const RestoreCase cases[] = {
      {"multiple-document frame", UController::kModeMDI, true},
      {"hidden frame", UController::kModeTopLevel, false},
  };
  for (const RestoreCase& k : cases) {
    SCOPED_TRACE(k.name);
    LineCollector app;
    UController& c = UController::get();
    c.reset();
    ASSERT_TRUE(c.setMode(k.mode));
    ASSERT_TRUE(c.initPlatform());
    HWND frame = static_cast<HWND>(c.getFrameWindow());
    ASSERT_NE(frame, nullptr);
    if (k.mode == UController::kModeMDI) {
      ShowWindow(frame, SW_MINIMIZE);
      runFor(50);
      ASSERT_TRUE(IsIconic(frame));
    }
    EXPECT_EQ(runSecondStart(app, "--open=restore-5512"), 0u);
    ASSERT_EQ(app.lines.size(), 1u);
    EXPECT_NE(app.lines[0].find("--open=restore-5512"), std::string::npos) << app.lines[0];
    // runSecondStart stops processing messages at the first line, so this lets window messages
    // still pending take effect before the frame is examined.
    runFor(50);
    EXPECT_EQ(IsWindowVisible(frame) != 0, k.restored);
    // A minimised window still counts as visible for IsWindowVisible, so the restoring itself
    // shows only in IsIconic.
    if (k.restored) {
      EXPECT_FALSE(IsIconic(frame));
      EXPECT_EQ(GetForegroundWindow(), frame);
    }
    c.exitPlatform();
    c.reset();
  }
}

TEST(ModalWindowsTest, AModalRunEnablesAgainOnlyWhatItDisabled) {
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  auto* open = new UDocWindow(URect(60, 60, 300, 240), 0, "enabled");
  auto* off = new UDocWindow(URect(320, 60, 560, 240), 0, "disabled before");
  auto* dialog = new UDocWindow(URect(200, 300, 440, 460), 0, "dialog");
  open->show();
  off->show();
  HWND hOpen = static_cast<HWND>(open->getNativeHandle());
  HWND hOff = static_cast<HWND>(off->getNativeHandle());
  // Disabled before the modal run, so that the run must leave it disabled afterwards while
  // enabling the other window again.
  EnableWindow(hOff, FALSE);
  // Both start opposite to the expected values, so the test fails if the tick that samples them
  // never comes.
  bool openDuring = true, dialogDuring = false;
  // The states can be sampled only from inside the modal run, as runModal returns after endModal.
  // The timer is therefore added before it, and removed while the local ticker still exists.
  TimerTicks ticker([&](int32 tick) {
    if (tick == 3) {
      openDuring = IsWindowEnabled(hOpen) != 0;
      dialogDuring = IsWindowEnabled(static_cast<HWND>(dialog->getNativeHandle())) != 0;
      c.endModal(dialog);
    }
  });
  UTimer* timer = c.addTimer(&ticker, 0, 20);
  c.runModal(dialog);
  c.removeTimer(timer);
  EXPECT_FALSE(openDuring);
  EXPECT_TRUE(dialogDuring);
  EXPECT_TRUE(IsWindowEnabled(hOpen));
  EXPECT_FALSE(IsWindowEnabled(hOff));
  for (UWindow* w :
       {static_cast<UWindow*>(dialog), static_cast<UWindow*>(off), static_cast<UWindow*>(open)})
    w->close();
  runFor(30);
  c.reset();
}

TEST(ModalWindowsTest, TheSessionsEndThroughTheFrame) {
  LineCollector app;
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  HWND frame = FindWindowA(frameClass().c_str(), nullptr);
  ASSERT_NE(frame, nullptr);
  // Vetoes its closing while refuse is set, then leaves the answer to UDocWindow, so one window
  // serves both halves of the test.
  class Refusing : public UDocWindow {
  public:
    Refusing() : UDocWindow(URect(60, 60, 300, 200), 0, "refuses") {}
    bool requestClose() override { return refuse ? false : UDocWindow::requestClose(); }
    bool refuse = true;
  };
  auto* w = new Refusing;
  w->show();
  runFor(30);
  // SendMessageA returns the frame's own answer once it is handled, so no message loop is needed
  // before the checks. A single refusing window makes the answer FALSE and leaves no quit request
  // behind.
  EXPECT_EQ(SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), FALSE);
  EXPECT_FALSE(c.isQuitRequested());
  w->refuse = false;
  EXPECT_EQ(SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_TRUE(c.isQuitRequested());
  EXPECT_TRUE(c.isEndingSession());
  // The accepted query left a quit request on the shared controller; it is withdrawn before the
  // tests that follow use it.
  c.clearQuit();
  c.reset();
}
