// Windows: the message step's exception guard. A hardware exception in a window procedure
// is written to the crash log and told to the reporter; the step ends and the loop goes on
// with the next message.
#include "FCrashReport.h"
#include "UController.h"
#include "UDocWindow.h"
#include "WindowTestSupport.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {
constexpr UINT kCrash = WM_APP + 1;
constexpr UINT kAlive = WM_APP + 2;
int* volatile gNowhere = nullptr;
int gAlive = 0;
int gNotices = 0;
int gReports = 0;

LRESULT CALLBACK faultyProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  if (message == kCrash) {
    *gNowhere = 1;
    return 0;
  }
  if (message == kAlive) {
    ++gAlive;
    return 0;
  }
  return DefWindowProcA(h, message, wp, lp);
}

TEST(MessageStepGuard, AnAccessViolationInAWindowProcedureIsReportedAndTheLoopGoesOn) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  char temp[MAX_PATH] = {0};
  ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
  const std::string program = std::string(temp) + "qxm_step_guard.exe";
  const std::string previous = FCrashReport::getProgramPath();
  FCrashReport::setProgramPath(program.c_str());
  const std::string log = FCrashReport::getLogPath();
  std::remove(log.c_str());
  FCrashReport::setNoticeFunction([](const char*) {
    ++gNotices;
    return true;
  });
  c.setExceptionReporter([](const char*) { ++gReports; });

  WNDCLASSA wc{};
  wc.lpfnWndProc = faultyProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QxmFaultyWindow";
  RegisterClassA(&wc);
  HWND h = CreateWindowA("QxmFaultyWindow", "faulty", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
  ASSERT_NE(h, nullptr);
  PostMessageA(h, kCrash, 0, 0);
  PostMessageA(h, kAlive, 0, 0);
  for (int i = 0; i < 200 && gAlive == 0; ++i) c.processNextMessage();
  EXPECT_EQ(gReports, 1);
  EXPECT_EQ(gNotices, 1);
  EXPECT_EQ(gAlive, 1);
  // A second fault in a later step is caught as well.
  PostMessageA(h, kCrash, 0, 0);
  PostMessageA(h, kAlive, 0, 0);
  for (int i = 0; i < 200 && gAlive == 1; ++i) c.processNextMessage();
  EXPECT_EQ(gReports, 2);
  EXPECT_EQ(gAlive, 2);
  std::FILE* f = std::fopen(log.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 0, SEEK_END);
  EXPECT_GT(std::ftell(f), 0);
  std::fclose(f);

  DestroyWindow(h);
  UnregisterClassA("QxmFaultyWindow", wc.hInstance);
  c.setExceptionReporter(nullptr);
  FCrashReport::setNoticeFunction(nullptr);
  FCrashReport::setProgramPath(previous.c_str());
  std::remove(log.c_str());
  c.reset();
}
} // namespace

namespace {
// Takes every key the framework offers it.
class KeyTaker : public UView {
public:
  KeyTaker() : UView(URect(0, 0, 100, 60), "keys") { setWantsFocus(true); }
  bool onKeyDown(int32) override {
    ++downs;
    return true;
  }
  int32 downs = 0;
};

int gForeignKeys = 0;
LRESULT CALLBACK foreignProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_KEYDOWN) ++gForeignKeys;
  return DefWindowProcA(h, message, wp, lp);
}

// Runs steps until the queue holds nothing more.
void stepUntilEmpty(UController& c) {
  for (int i = 0; i < 50 && c.hasPendingMessage(); ++i) c.processNextMessage();
}
} // namespace

// A key message goes to the framework's key handling first when its window is invisible or
// belongs to a framework window; a visible window of another program part (neither a native
// control nor a framework window) gets it untouched. A key nobody took is dropped while the
// mouse tracking is off.
TEST(MessageStepKeys, KeysReachTheFrameworkOnlyFromItsOwnOrInvisibleWindows) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  auto* window = new UDocWindow(URect(40, 40, 240, 180), 0, "keys");
  auto* taker = new KeyTaker;
  window->addView(taker);
  window->show();
  ASSERT_TRUE(c.setFocusView(taker));
  HWND framework = static_cast<HWND>(window->getNativeHandle());

  WNDCLASSA wc{};
  wc.lpfnWndProc = foreignProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QxmForeignKeys";
  RegisterClassA(&wc);
  HWND foreign = CreateWindowA("QxmForeignKeys", "foreign", WS_POPUP | WS_VISIBLE, 260, 40, 80, 40,
                               nullptr, nullptr, wc.hInstance, nullptr);
  HWND hidden = CreateWindowA("QxmForeignKeys", "hidden", WS_POPUP, 260, 100, 80, 40, nullptr,
                              nullptr, wc.hInstance, nullptr);
  ASSERT_NE(foreign, nullptr);
  ASSERT_NE(hidden, nullptr);
  stepUntilEmpty(c);

  struct Case {
    const char* name;
    HWND target;
    bool trackingOff;
    int32 takerDowns;
    int32 foreignDowns;
  };
  const Case cases[] = {
      {"framework window", framework, false, 1, 0},
      {"invisible foreign window", hidden, false, 1, 0},
      {"visible foreign window", foreign, false, 0, 1},
      {"visible foreign window, tracking off", foreign, true, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    taker->downs = 0;
    gForeignKeys = 0;
    c.suspendMouseTracking(k.trackingOff);
    PostMessageA(k.target, WM_KEYDOWN, 'A', 0x001E0001);
    stepUntilEmpty(c);
    c.suspendMouseTracking(false);
    EXPECT_EQ(taker->downs, k.takerDowns);
    EXPECT_EQ(gForeignKeys, k.foreignDowns);
  }
  DestroyWindow(foreign);
  DestroyWindow(hidden);
  UnregisterClassA("QxmForeignKeys", wc.hInstance);
  window->close();
  c.reset();
}

// The time of the last message taken is kept, timer messages aside; inside a menu's own loop
// the answer is the current tick count.
TEST(MessageStepKeys, TheLastMessageTimeSkipsTimersAndFollowsTheClockInAMenuLoop) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  EXPECT_EQ(c.getLastMessageTime(), 0xFFFFFFFFu);
  ASSERT_TRUE(c.initPlatform());
  HWND frame = static_cast<HWND>(c.getFrameWindow());
  stepUntilEmpty(c);
  PostMessageA(frame, WM_NULL, 0, 0);
  MSG peeked;
  ASSERT_TRUE(PeekMessageA(&peeked, frame, WM_NULL, WM_NULL, PM_NOREMOVE));
  const uint32 posted = peeked.time;
  while (PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE) && peeked.message != WM_NULL)
    c.processNextMessage();
  c.processNextMessage();
  EXPECT_EQ(c.getLastMessageTime(), posted);
  // The frame's idle timer fires every 10 ms; its messages leave the time alone.
  Sleep(30);
  PostMessageA(frame, WM_TIMER, 1, 0);
  while (PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE) && peeked.message == WM_TIMER)
    c.processNextMessage();
  EXPECT_EQ(c.getLastMessageTime(), posted);
  c.setInMenuLoop(true);
  const uint32 before = GetTickCount();
  const uint32 inMenu = c.getLastMessageTime();
  EXPECT_GE(inMenu, before);
  EXPECT_LE(inMenu, GetTickCount());
  c.setInMenuLoop(false);
  EXPECT_EQ(c.getLastMessageTime(), inMenu) << "the menu loop's time is stored";
  c.reset();
}
