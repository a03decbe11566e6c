// The test application end to end: it starts in order (platform, defaults, initializers,
// menu bar, main window, loop), takes a real click and a real key, quits through File >
// Quit chosen with real clicks (the command 1002 with "Tag" 7) and shuts down backwards
// (windows closed, defaults saved), leaving the window's placement in Defaults.xml for the
// next run.
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FNPath.h"
#include "MenuTestSupport.h"
#include "TestApplication.h"
#include "UController.h"
#include "UTimer.h"
#include "WindowTestSupport.h"
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace {
// Runs a script step by step from a timer while the application's loop runs.
class Driver : public CmObject {
public:
  using Step = std::function<bool()>; // true: go on to the next step
  // Without quitAtEnd the last step ends the run itself.
  Driver(UApplication* app, std::vector<Step> steps, bool quitAtEnd = true)
      : app_(app), steps_(std::move(steps)), quitAtEnd_(quitAtEnd) {}
  int32 handleMessage(FMessage&) override {
    if (++ticks_ > 400) { // about 8 s: give up and quit
      gaveUp_ = true;
      quit();
      return 1;
    }
    if (next_ < steps_.size() && steps_[next_]()) ++next_;
    if (next_ == steps_.size() && quitAtEnd_) quit();
    return 1;
  }
  bool gaveUp() const { return gaveUp_; }
  void quit() {
    FMessage command(static_cast<int32>(UApplication::kMenuCommand));
    command.setInt("Tag", UApplication::kQuitTag);
    app_->handleMessage(command);
  }
  size_t done() const { return next_; }

private:
  UApplication* app_;
  std::vector<Step> steps_;
  bool quitAtEnd_ = true;
  bool gaveUp_ = false;
  size_t next_ = 0;
  int32 ticks_ = 0;
};

class TestApplicationTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    folder = std::string(::testing::TempDir()) + "qxm_testapp";
#ifdef _WIN32
    mkdir(folder.c_str());
#else
    mkdir(folder.c_str(), 0700);
#endif
    std::remove((folder + "/Defaults.xml").c_str());
    std::remove((folder + "/Defaults_old.xml").c_str());
    UController::get().reset();
  }
  void TearDown() override {
    FDefaultPool::get().reset();
    UController::get().reset();
  }
  // One run of the application with the script.
  std::vector<std::string> runApp(TestApplication& app, std::vector<Driver::Step> steps,
                                  size_t* done = nullptr, bool quitAtEnd = true,
                                  bool* gaveUp = nullptr) {
    FDefaultPool::get().reset();
    FDefaultPool::get().setFolder(folder.c_str());
    Driver driver(&app, std::move(steps), quitAtEnd);
    EXPECT_TRUE(UController::get().initPlatform());
    // The timer goes with the loop's platform state at the end of the run.
    UController::get().addTimer(&driver, 0, 20);
    EXPECT_TRUE(app.run());
    EXPECT_EQ(UController::get().countTimers(), 0);
    if (done) *done = driver.done();
    if (gaveUp) *gaveUp = driver.gaveUp();
    return app.getSteps();
  }
  std::string folder;
};

TEST_F(TestApplicationTest, StartsShowsTakesInputQuitsAndKeepsItsPlacement) {
  TestApplication app;
  size_t done = 0;
  bool gaveUp = false;
  UPoint movedTo;
  URect title, quit;
  const std::vector<std::string> steps =
      runApp(app,
             {[&] { return (app.getMainWindow()->getStateFlags() & UWindow::kPainted) != 0; },
              [&] {
                UPoint p(50, 40);
                app.getInputView()->localToScreen(p);
                windowtest::click(p.h, p.v);
                return true;
              },
              [&] { return !app.getInputView()->events.empty(); },
              [&] {
                windowtest::activate(app.getMainWindow());
                windowtest::typeKey('q');
                return true;
              },
              [&] { return app.getInputView()->events.size() >= 2; },
              [&] {
                app.getMainWindow()->setSize(UPoint(360, 240));
                app.getMainWindow()->moveTo(UPoint(200, 150));
                movedTo = app.getMainWindow()->getPosition();
                windowtest::screenshot(app.getMainWindow(), "test_application");
                return true;
              },
              // File > Quit with two real clicks ends the run.
              [&] {
                UMenuBar* bar = app.getMainWindow()->getMenuBar();
                if (!bar || !menutest::titleRect(bar, 0, title)) return false;
                menutest::clickIn(title);
                return true;
              },
              [&] {
                // Quit: native position 8 (New, Open..., Close, -, Save, Save As..., Revert, -).
                if (!menutest::itemRect(app.getFileMenu(), 8, quit)) return false;
                menutest::clickIn(quit);
                return true;
              },
              [&] { return false; }},
             &done, false, &gaveUp);
  EXPECT_EQ(done, 8u);
  EXPECT_FALSE(gaveUp) << "the Quit command did not end the run";
  const std::vector<std::string> order = {"platform",       "defaults",      "initializers",
                                          "menu bar",       "main window",   "loop",
                                          "windows closed", "defaults saved"};
  EXPECT_EQ(steps, order);
  std::ifstream in(folder + "/Defaults.xml", std::ios::binary);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("Test Window"), std::string::npos);

  // The next run opens the window where and as large as the last one left it.
  TestApplication again;
  UPoint size, position;
  runApp(again, {[&] {
           size = again.getMainWindow()->getSize();
           position = again.getMainWindow()->getPosition();
           return true;
         }});
  EXPECT_EQ(size.h, 360);
  EXPECT_EQ(size.v, 240);
  EXPECT_EQ(position.h, movedTo.h);
  EXPECT_EQ(position.v, movedTo.v);
}

#ifndef _WIN32
// Natively only: under Wine the Ctrl+Q sent with SendInput did not reach the shortcut (the
// cause is not found yet; see the notes of the menus).
TEST_F(TestApplicationTest, TheQuitShortcutTypedForRealEndsTheRun) {
  TestApplication app;
  int32 ticks = 0;
  size_t done = 0;
  bool gaveUp = false;
  runApp(app,
         {[&] { return (app.getMainWindow()->getStateFlags() & UWindow::kPainted) != 0; },
          [&] {
            windowtest::activate(app.getMainWindow());
            return true;
          },
          [&] {
            // The input view does not take it: the window's menu bar (File > Quit) does.
            app.getInputView()->events.clear();
            windowtest::typeShortcut('q');
            return true;
          },
          [&] {
            // Typed again now and then: a busy machine may deliver the activation late.
            if (++ticks % 25 == 0) windowtest::typeShortcut('q');
            return false;
          }},
         &done, false, &gaveUp);
  EXPECT_EQ(done, 3u);
  EXPECT_FALSE(gaveUp) << "the shortcut did not end the run";
}
#endif
} // namespace
