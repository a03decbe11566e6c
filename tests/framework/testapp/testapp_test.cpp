// The test application end to end: it starts in order (platform, defaults, initializers,
// main window, loop), takes a real click and a real key, quits through the Quit command
// (1002 with "Tag" 7) and shuts down backwards (windows closed, defaults saved), leaving
// the window's placement in Defaults.xml for the next run.
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FNPath.h"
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
  Driver(UApplication* app, std::vector<Step> steps) : app_(app), steps_(std::move(steps)) {}
  int32 handleMessage(FMessage&) override {
    if (++ticks_ > 400) { // about 8 s: give up and quit
      quit();
      return 1;
    }
    if (next_ < steps_.size() && steps_[next_]()) ++next_;
    if (next_ == steps_.size()) quit();
    return 1;
  }
  void quit() {
    FMessage command(static_cast<int32>(UApplication::kMenuCommand));
    command.setInt("Tag", UApplication::kQuitTag);
    app_->handleMessage(command);
  }
  size_t done() const { return next_; }

private:
  UApplication* app_;
  std::vector<Step> steps_;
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
                                  size_t* done = nullptr) {
    FDefaultPool::get().reset();
    FDefaultPool::get().setFolder(folder.c_str());
    Driver driver(&app, std::move(steps));
    EXPECT_TRUE(UController::get().initPlatform());
    // The timer goes with the loop's platform state at the end of the run.
    UController::get().addTimer(&driver, 0, 20);
    EXPECT_TRUE(app.run());
    EXPECT_EQ(UController::get().countTimers(), 0);
    if (done) *done = driver.done();
    return app.getSteps();
  }
  std::string folder;
};

TEST_F(TestApplicationTest, StartsShowsTakesInputQuitsAndKeepsItsPlacement) {
  TestApplication app;
  size_t done = 0;
  UPoint movedTo;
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
              }},
             &done);
  EXPECT_EQ(done, 6u);
  const std::vector<std::string> order = {"platform",      "defaults", "initializers",
                                          "main window",   "loop",     "windows closed",
                                          "defaults saved"};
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
} // namespace
