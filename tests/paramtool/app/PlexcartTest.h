// Running Plexcart in the test: the application's whole run with its message loop on the test
// display, a script of steps played from a timer of the controller while the loop (or a
// dialog's loop) runs, and the steps the tests share: menus chosen with real clicks, alerts
// answered with real clicks, files chosen in the system's file dialog with real input.
// Every test works in fresh folders of its own: the defaults, the user's trash and the
// documents and plug-ins it makes.
#pragma once
#include "AlertInput.h"
#include "CmObject.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "FTerminator.h"
#include "GTree.h"
#include "GTreeEntry.h"
#include "MenuTestSupport.h"
#include "PApplication.h"
#include "PController.h"
#include "PInformer.h"
#include "PlexcartInput.h"
#include "QxmTestHost.h"
#include "TempFolder.h"
#include "UController.h"
#include "UTimer.h"
#include "WindowTestSupport.h"
#include "AppWindow.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace plexcarttest {

using Step = std::function<bool()>;
using Steps = std::vector<Step>;

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}
inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Plays the steps one per tick; gives up after maxTicks ticks and quits the application.
class Script : public CmObject {
public:
  Script(PApplication* app, Steps steps, int32 maxTicks)
      : app_(app), steps_(std::move(steps)), maxTicks_(maxTicks) {}
  int32 handleMessage(FMessage&) override {
    if (busy_) return 1;
    if (quitting_) {
      if (gaveUp_) unwind();
      return 1;
    }
    busy_ = true;
    if (std::getenv("QXM_PLEXCART_TRACE") && ticks_ % 25 == 0)
      std::fprintf(stderr, "tick %d at step %zu\n", ticks_, next_);
    if (++ticks_ > maxTicks_) {
      gaveUp_ = true;
      quit();
    } else if (next_ < steps_.size() && steps_[next_]()) {
      ++next_;
      if (std::getenv("QXM_PLEXCART_TRACE")) std::fprintf(stderr, "step %zu done\n", next_);
    }
    if (next_ == steps_.size()) quit();
    busy_ = false;
    return 1;
  }
  void quit() {
    if (quitting_) return;
    quitting_ = true;
    IMessageLoop::get().requestQuit();
  }
  // After a give-up, the loops of an open menu or dialog are ended one a tick (neither ends
  // at the quit), and the quit is asked again (a dialog of the start-up returns into the
  // start of the main loop, which clears it), so that a failing run ends rather than hangs.
  static void unwind() {
    URect item;
    if (menutest::openItemRect(0, item))
      windowtest::pressKey("Escape");
    else if (UWindow* modal = UController::get().getFrontModalWindow())
      UController::get().endModal(modal);
    else
      IMessageLoop::get().requestQuit();
  }
  size_t done() const { return next_; }
  bool gaveUp() const { return gaveUp_; }

private:
  PApplication* app_;
  Steps steps_;
  int32 maxTicks_;
  int32 ticks_ = 0;
  size_t next_ = 0;
  bool busy_ = false;
  bool quitting_ = false;
  bool gaveUp_ = false;
};

class PlexcartTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    // The terminators undo the start-up at an application's end, and the initializers run
    // once a process: an application after them would have neither. Only the exit test, in a
    // process of its own, lets them run.
    if (!runsTerminators()) FTerminator::releaseAll();
    UController::get().reset();
    FDefaultPool::get().reset();
    FDefaultPool::get().setFolder(folder_.text("defaults").c_str());
    std::filesystem::create_directories(folder_.at("defaults"));
    plexcarttest::useTrash(folder_.text("trash"));
    plexcarttest::startWith("");
  }
  void TearDown() override {
    FDefaultPool::get().reset();
    UController::get().reset();
  }
  virtual bool runsTerminators() const { return false; }
  // The application's whole run with the script; the number of steps played.
  size_t run(PApplication& app, Steps steps, int32 maxTicks = 1500) {
    useProbeProgram(app);
    Script script(&app, std::move(steps), maxTicks);
    EXPECT_TRUE(UController::get().initPlatform());
    // The timer goes with the loop's platform state at the end of the run.
    UController::get().addTimer(&script, 0, 40);
    EXPECT_TRUE(app.run());
    EXPECT_FALSE(script.gaveUp()) << "the script gave up at step " << script.done();
    return script.done();
  }
  static void useProbeProgram(PApplication& app) {
#ifdef QXM_PROBE_PROGRAM
    app.getProbe().setProgram(QXM_PROBE_PROGRAM);
#else
    (void)app;
#endif
  }
  // A copy of a file of the test program's folder in the folder (by the file's name).
  std::string copyIn(const std::string& fromProgramFolder, const std::string& name) {
    const std::string to = folder_.file(name);
    std::filesystem::copy_file(qxmtest::programFolder() + fromProgramFolder, to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
  }
  testsupport::TempFolder folder_{"plexcart"};
};

// The process's current folder for the scope (restored at its end).
class CurrentFolder {
public:
  explicit CurrentFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
  std::filesystem::path previous_;
};

// -- Steps ---------------------------------------------------------------------------------

// The main window is on the screen and painted.
inline Step painted(PApplication& app) {
  return [&app] {
    AppWindow* w = app.getMainWindow();
    return w && (w->getStateFlags() & UWindow::kPainted) != 0;
  };
}
// The bar the main window shows.
inline UMenuBar* shownBar(PApplication& app) {
  AppWindow* w = app.getMainWindow();
  if (w && w->getMenuBar()) return w->getMenuBar();
  return UController::get().getMenuBar();
}
// Opens the File menu with a real click and clicks the entries at the native positions in
// turn (a submenu's entry, then an entry of the submenu).
inline void chooseMenu(Steps& steps, PApplication& app, std::vector<int32> positions) {
  steps.push_back([&app] {
    URect r;
    if (app.getMainWindow()) windowtest::activate(app.getMainWindow());
    UMenuBar* bar = shownBar(app);
    if (!bar || !menutest::titleRect(bar, 0, r)) return false;
    menutest::clickIn(r);
    return true;
  });
  // The entries of the menu that is open: the bar shown may be another object than the
  // window's own (under Wine the document frame's bar shows the window's menus).
  for (const int32 position : positions) {
    steps.push_back([position] {
      URect r;
      if (!menutest::openItemRect(position, r)) return false;
      menutest::clickIn(r);
      return true;
    });
  }
}
// Waits for the alert, keeps its text and clicks the button (0 the first).
inline Step answerAlert(std::string* text, int32 button, const char* screenshot = nullptr) {
  return [text, button, screenshot] {
    controltest::ShownAlert a;
    if (!controltest::shownAlert(&a) || a.frames[button].isEmpty()) return false;
    if (text) *text = a.text;
    if (screenshot) screenshotAlert(a, screenshot);
    const URect& f = a.frames[button];
    windowtest::click((f.left + f.right) / 2, (f.top + f.bottom) / 2);
    return true;
  };
}
// No alert is shown (the one answered has gone).
inline Step noAlert() {
  return [] {
    controltest::ShownAlert a;
    return !controltest::shownAlert(&a);
  };
}
// Holds for a while (the loop goes on).
inline Step pause(uint32 ms) {
  auto since = std::make_shared<uint32>(0);
  return [since, ms] {
    if (*since == 0) *since = UController::getMilliseconds() | 1;
    return UController::getMilliseconds() - *since > ms;
  };
}
// The document's entry named so (the first in depth-first order).
inline GTreeEntry* entryNamed(PApplication& app, const char* name) {
  PInformer* informer = app.getController() ? app.getController()->getInformer() : nullptr;
  if (!informer) return nullptr;
  GTree* tree = informer->getTree();
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    const char* n =
        e->getDataObject() ? informer->getName(e->getDataObject()) : e->getName().text();
    if (std::string(n) == name) return e;
  }
  return nullptr;
}
// Clicks the button of the bar (0 "+ All" ... 3 "Edit") with a real click.
inline Step clickButton(PApplication& app, int32 index) {
  return [&app, index] {
    AppWindow* w = app.getMainWindow();
    if (!w || w->countSubviews() < 1 || w->getSubview(0)->countSubviews() <= index) return false;
    UView* button = w->getSubview(0)->getSubview(index);
    UPoint p(button->getWidth() / 2, button->getHeight() / 2);
    button->localToScreen(p);
    windowtest::activate(w);
    windowtest::click(p.h, p.v);
    return true;
  };
}
// Clicks the button of the bar and waits until `arrived` says its effect is there. A click a
// loaded display loses is given again after `retryTicks` ticks, while `mayClickAgain` says a
// second click cannot double the effect (at most three clicks).
inline Step clickButtonUntil(PApplication& app, int32 index, std::function<bool()> arrived,
                             std::function<bool()> mayClickAgain, int32 retryTicks) {
  auto clicks = std::make_shared<int32>(0);
  auto waited = std::make_shared<int32>(0);
  Step click = clickButton(app, index);
  return [=] {
    if (*clicks == 0 || (*waited >= retryTicks && *clicks < 3 && mayClickAgain())) {
      if (!click()) return false;
      if (*clicks > 0) std::fprintf(stderr, "button %d clicked again\n", index);
      ++*clicks;
      *waited = 0;
      return false;
    }
    ++*waited;
    return arrived();
  };
}
// Posts the menu command, as the menu does, for the main loop to deliver: a command that
// runs a dialog runs it outside the script's step.
inline void postCommand(PApplication& app, int64 tag) {
  auto* message = new FMessage(static_cast<int32>(UMenuItem::kMenuCommand));
  message->setInt("Tag", tag);
  gMessenger->post(&app, message);
}
// Posts a named message to the application.
inline void postMessage(PApplication& app, const char* name) {
  gMessenger->post(&app, new FMessage(name));
}
// Sends the menu command as something other than the menu would (the Mac's commands that
// its menu does not offer).
inline bool sendCommand(PApplication& app, int64 tag, bool query = false) {
  FMessage message(static_cast<int32>(query ? UMenuItem::kMenuEnable : UMenuItem::kMenuCommand));
  message.setInt("Tag", tag);
  return app.handleMessage(message) == 1;
}

} // namespace plexcarttest
