// Windows: the message step's exception guard. A hardware exception in a window procedure
// is written to the crash log and told to the reporter; the step ends and the loop goes on
// with the next message.
#include "FCrashReport.h"
#include "UController.h"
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
