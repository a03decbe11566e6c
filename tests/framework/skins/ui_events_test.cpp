// Skin events on the test display under real input: the mouse moving over views sends
// "over" and "out", presses and releases reach the handlers of the view under them,
// switches fire "on" and "off", a destroyed view is forgotten, and an animation executor
// plays its animation in the animated bitmap until the animation ends.
#include "FNPath.h"
#include "IController.h"
#include "SolidBmp.h"
#include "TempFolder.h"
#include "UAnimation.h"
#include "UBitmap.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UIEventCollection.h"
#include "UIWizard.h"
#include "UOffscreen.h"
#include "USwitch.h"
#include "UValue.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
using Log = std::vector<std::string>;

// Writes "name start", "name stop!" (interrupted) and "name stop" into a shared log.
class RecordingHandler : public UIEventHandler {
public:
  RecordingHandler(const char* name, Log* log, int32* destroyed = nullptr)
      : name_(name), log_(log), destroyed_(destroyed) {}
  ~RecordingHandler() override {
    if (destroyed_) ++*destroyed_;
  }
  void start() override { log_->push_back(name_ + " start"); }
  void stop(bool interrupted) override {
    log_->push_back(name_ + (interrupted ? " stop!" : " stop"));
  }

private:
  std::string name_;
  Log* log_;
  int32* destroyed_;
};

// An animation of a number of steps on a short timer; a requested stop ends it at the next.
class CountingAnimation : public UAnimation {
public:
  CountingAnimation(UView* view, int32 limit) : UAnimation(view, 15), limit_(limit) {}
  bool step() override {
    ++steps;
    return !stopRequested() && steps < limit_;
  }
  int32 steps = 0;

private:
  int32 limit_;
};

class UIEventsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    ASSERT_EQ(events().countEntries(), 0);
    // The mouse starts outside the window, so that the first move into a view is a move.
    windowtest::moveMouse(40, 40);
    window = new UDocWindow(URect(120, 120, 480, 360), UWindow::kResizable, "skin events");
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    runLoopFor(30);
    UController::get().reset();
    EXPECT_EQ(events().countEntries(), 0) << "a destroyed view keeps no entry";
  }
  static UIEventCollection& events() { return UIEventCollection::get(); }

  ProbeView* pad(const URect& frame, const char* name, int32 colour) {
    auto* v = new ProbeView(frame, name, nullptr, colour);
    window->addView(v);
    return v;
  }
  void handle(UView* view, int32 index, const char* name) {
    ASSERT_TRUE(events().setHandler(view, index, new RecordingHandler(name, &log)));
  }
  void show() {
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(50);
  }
  UPoint screenOf(UView* view, int32 x, int32 y) {
    UPoint p(x, y);
    view->localToScreen(p);
    return p;
  }
  // Moves the system's mouse into the view and waits until the collection follows.
  void hover(UView* view, int32 x = 10, int32 y = 10) {
    const UPoint p = screenOf(view, x, y);
    windowtest::moveMouse(p.h, p.v);
    ASSERT_TRUE(runLoopUntil([&] { return events().getHoveredView() == view; }))
        << "the mouse reached the view";
  }
  bool logReaches(size_t n) {
    return runLoopUntil([&] { return log.size() >= n; });
  }

  UWindow* window = nullptr;
  Log log;
};

TEST_F(UIEventsTest, HandlersOfASlotAreReplacedAndReleased) {
  UView* view = pad(URect(10, 10, 60, 60), "a", 0x3060C0);
  int32 destroyed = 0;
  ASSERT_TRUE(events().setHandler(view, UIEventEntry::kMouseOver,
                                  new RecordingHandler("first", &log, &destroyed)));
  auto* second = new RecordingHandler("second", &log, &destroyed);
  ASSERT_TRUE(events().setHandler(view, UIEventEntry::kMouseOver, second));
  EXPECT_EQ(destroyed, 1) << "the handler in the slot before is released";
  EXPECT_EQ(events().getHandler(view, UIEventEntry::kMouseOver), second);
  EXPECT_EQ(second->getEntry(), events().getEntry(view));
  EXPECT_TRUE(events().hasHandlers(view));
  ASSERT_TRUE(events().setHandler(view, UIEventEntry::kMouseOver, nullptr));
  EXPECT_EQ(destroyed, 2) << "a null handler clears the slot";
  EXPECT_EQ(events().getHandler(view, UIEventEntry::kMouseOver), nullptr);
  // Outside the six events: refused, and the caller's handler is not leaked.
  EXPECT_FALSE(events().setHandler(view, 6, new RecordingHandler("x", &log, &destroyed)));
  EXPECT_FALSE(events().setHandler(view, -1, new RecordingHandler("y", &log, &destroyed)));
  EXPECT_EQ(destroyed, 4);
  EXPECT_FALSE(events().fire(nullptr, UIEventEntry::kSwitchOn));
  EXPECT_EQ(UIEventEntry::eventIndex("onSwitchoff"), 5);
  EXPECT_EQ(UIEventEntry::eventIndex("onMouseOver"), -1) << "the texts are the skin's own";
}

TEST_F(UIEventsTest, AnEntryStartsOneHandlerAndTellsTheActiveOneWhenItsEventEnds) {
  UView* view = pad(URect(10, 10, 60, 60), "a", 0x3060C0);
  handle(view, UIEventEntry::kMouseOver, "over");
  handle(view, UIEventEntry::kMouseDown, "down");
  struct Case {
    int32 index;
    Log heard;
  };
  const Case cases[] = {
      {UIEventEntry::kMouseOver, {"over start"}},
      {UIEventEntry::kMouseOver, {"over start"}}, // the same handler again: no stop
      {UIEventEntry::kMouseDown, {"over stop!", "down start"}},
      {UIEventEntry::kMouseUp, {"down stop"}}, // an empty slot ends the active one's event
      {UIEventEntry::kNone, {"down stop"}},    // and stays recorded as active
      {UIEventEntry::kMouseOver, {"down stop!", "over start"}},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_TRUE(events().fire(view, c.index));
    EXPECT_EQ(log, c.heard) << "event " << c.index;
  }
  UView* bare = pad(URect(70, 10, 120, 60), "bare", 0x808080);
  EXPECT_FALSE(events().fire(bare, UIEventEntry::kMouseOver)) << "a view without entry";
}

TEST_F(UIEventsTest, TheMouseSendsOverOutPressAndReleaseToTheViewsUnderIt) {
  UView* a = pad(URect(20, 20, 120, 100), "a", 0x3060C0);
  UView* b = pad(URect(160, 20, 260, 100), "b", 0xC06030);
  UView* plain = pad(URect(20, 130, 120, 200), "plain", 0x60A060);
  handle(a, UIEventEntry::kMouseOver, "a.over");
  handle(a, UIEventEntry::kMouseOut, "a.out");
  handle(a, UIEventEntry::kMouseDown, "a.down");
  handle(a, UIEventEntry::kMouseUp, "a.up");
  handle(b, UIEventEntry::kMouseOver, "b.over");
  show();
  windowtest::screenshot(window, "ui_events_pads");

  hover(a);
  ASSERT_TRUE(logReaches(1));
  EXPECT_EQ(log, (Log{"a.over start"}));
  log.clear();
  // From A to B: A's "out" starts (stopping its "over"), then B's "over".
  hover(b);
  ASSERT_TRUE(logReaches(3));
  EXPECT_EQ(log, (Log{"a.over stop!", "a.out start", "b.over start"}));
  log.clear();
  // Moving within the same view sends nothing.
  hover(b, 60, 50);
  runLoopFor(100);
  EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
  // A press on B, which has no "onMousedown": B's active handler hears its event ended.
  UPoint p = screenOf(b, 60, 50);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(logReaches(2));
  EXPECT_EQ(log, (Log{"b.over stop", "b.over stop"})) << "press and release";
  log.clear();
  // A view without handlers: B's "out" slot is empty, so its active handler is told again.
  hover(plain);
  ASSERT_TRUE(logReaches(1));
  EXPECT_EQ(log, (Log{"b.over stop"}));
  log.clear();
  // A press and release on A.
  hover(a, 50, 40);
  ASSERT_TRUE(logReaches(1));
  log.clear();
  p = screenOf(a, 50, 40);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(logReaches(4));
  EXPECT_EQ(log, (Log{"a.over stop!", "a.down start", "a.down stop!", "a.up start"}));
}

TEST_F(UIEventsTest, ANestedViewsEntryIsFoundBeforeItsParents) {
  ProbeView* outer = pad(URect(20, 20, 220, 180), "outer", 0xB0B0D0);
  auto* inner = new ProbeView(URect(40, 40, 120, 120), "inner", nullptr, 0x404080);
  outer->addView(inner);
  handle(outer, UIEventEntry::kMouseDown, "outer.down");
  handle(inner, UIEventEntry::kMouseDown, "inner.down");
  show();
  // The starts alone: the entries' other slots are empty, so moves and releases only tell
  // the active handler that its event ended.
  Log started;
  auto startsReach = [&](size_t n) {
    return runLoopUntil([&] {
      started.clear();
      for (const std::string& line : log)
        if (line.size() > 6 && line.compare(line.size() - 6, 6, " start") == 0)
          started.push_back(line);
      return started.size() >= n;
    });
  };
  UPoint p = screenOf(inner, 20, 20);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(startsReach(1));
  EXPECT_EQ(started, (Log{"inner.down start"}));
  // Beside the inner view the outer view's own entry takes the press.
  p = screenOf(outer, 150, 20);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(startsReach(2));
  EXPECT_EQ(started, (Log{"inner.down start", "outer.down start"}));
  // A hidden inner view no longer counts.
  inner->hide();
  p = screenOf(outer, 60, 60);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(startsReach(3));
  EXPECT_EQ(started, (Log{"inner.down start", "outer.down start", "outer.down start"}));
}

TEST_F(UIEventsTest, ClicksOnASwitchFireOnAndOff) {
  UIntValue* value = new UIntValue(0, 1);
  // Its face: a strip of four frames (off, off pressed, on, on pressed), the off ones
  // blue, the on ones orange.
  UBitmap* strip = new UBitmap(100, 60);
  auto* painter = new UOffscreen(strip);
  painter->setBrush(UBrush(UColor(0x3060C0)));
  painter->fillRect(URect(0, 0, 100, 30));
  painter->setBrush(UBrush(UColor(0xE08020)));
  painter->fillRect(URect(0, 30, 100, 60));
  painter->dropReference();
  auto* toggle = new USwitch(URect(30, 30, 130, 60), value, strip, USwitchBase::kOnOff);
  strip->dropReference();
  window->addView(toggle);
  handle(toggle, UIEventEntry::kSwitchOn, "on");
  handle(toggle, UIEventEntry::kSwitchOff, "off");
  show();
  windowtest::screenshot(window, "ui_events_switch");
  ASSERT_EQ(toggle->getFrame().getHeight(), 15) << "one frame of the four";
  const UPoint p = screenOf(toggle, 20, 7);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 1; }));
  ASSERT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(window, 80, 37) == 0xE08020; }))
      << "the switch shows its on frame";
  windowtest::screenshot(window, "ui_events_switch_on");
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 0; }));
  ASSERT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(window, 80, 37) == 0x3060C0; }));
  // The press and release find no handlers of their own: the active one hears its end.
  Log switched;
  for (const std::string& line : log)
    if (line == "on start" || line == "off start" || line == "on stop!") switched.push_back(line);
  EXPECT_EQ(switched, (Log{"on start", "on stop!", "off start"})) << ::testing::PrintToString(log);
  value->dropReference();
}

TEST_F(UIEventsTest, ADestroyedHoveredViewIsForgotten) {
  UView* a = pad(URect(20, 20, 120, 100), "a", 0x3060C0);
  UView* gone = pad(URect(160, 20, 260, 100), "gone", 0xC06030);
  handle(a, UIEventEntry::kMouseOver, "a.over");
  handle(gone, UIEventEntry::kMouseOver, "gone.over");
  handle(gone, UIEventEntry::kMouseOut, "gone.out");
  show();
  hover(gone);
  ASSERT_TRUE(logReaches(1));
  ASSERT_EQ(events().countEntries(), 2);
  window->removeView(gone);
  gone->dropReference();
  EXPECT_EQ(events().getHoveredView(), nullptr);
  EXPECT_EQ(events().getHoveredEntry(), nullptr);
  EXPECT_EQ(events().countEntries(), 1);
  log.clear();
  hover(a);
  ASSERT_TRUE(logReaches(1));
  EXPECT_EQ(log, (Log{"a.over start"})) << "no out of the destroyed view";
}

TEST_F(UIEventsTest, AnAnimationExecutorPlaysInTheBitmapUntilTheAnimationEnds) {
  UView* a = pad(URect(20, 20, 120, 100), "a", 0x3060C0);
  UView* b = pad(URect(160, 20, 260, 100), "b", 0xC06030);
  UBitmap* picture = new UBitmap(40, 40);
  auto* bitmap = new UAnimatedBitmap(picture);
  auto* shortRun = new CountingAnimation(a, 3);
  auto* longRun = new CountingAnimation(b, 100000);
  auto* playShort = new UAnimationExecutor(shortRun, bitmap);
  ASSERT_TRUE(events().setHandler(a, UIEventEntry::kMouseOver, playShort));
  ASSERT_TRUE(
      events().setHandler(b, UIEventEntry::kMouseOver, new UAnimationExecutor(longRun, bitmap)));
  show();

  hover(a);
  EXPECT_EQ(bitmap->getAnimation(), shortRun) << "started in the bitmap";
  EXPECT_EQ(events().getEntry(a)->getActive(), playShort);
  ASSERT_TRUE(runLoopUntil([&] { return shortRun->steps >= 3 && !shortRun->isRunning(); }));
  EXPECT_EQ(bitmap->getAnimation(), nullptr) << "the bitmap shows its picture again";
  EXPECT_EQ(events().getEntry(a)->getActive(), nullptr) << "the executor detached";

  // A long animation ends after its current step once its event is over (the mouse leaves
  // for a view whose entry has no "out"): it is marked to end, not stopped at once.
  hover(b);
  EXPECT_TRUE(longRun->isRunning());
  EXPECT_EQ(bitmap->getAnimation(), longRun);
  const int32 before = longRun->steps;
  events().fire(b, UIEventEntry::kMouseOut);
  EXPECT_NE(longRun->getFlags() & UAnimation::kStopRequested, 0);
  ASSERT_TRUE(runLoopUntil([&] { return !longRun->isRunning(); }));
  EXPECT_EQ(longRun->steps, before + 1) << "one more step, then the end";
  EXPECT_EQ(bitmap->getAnimation(), nullptr);

  // Started again and interrupted by another handler of its entry: stopped at once.
  events().fire(b, UIEventEntry::kMouseOver);
  ASSERT_TRUE(longRun->isRunning());
  handle(b, UIEventEntry::kMouseDown, "b.down");
  events().fire(b, UIEventEntry::kMouseDown);
  EXPECT_FALSE(longRun->isRunning());
  EXPECT_EQ(log, (Log{"b.down start"}));

  // The views, their entries and the executors go first, as a skin's views do.
  window->close();
  window = nullptr;
  EXPECT_EQ(events().countEntries(), 0);
  shortRun->dropReference();
  longRun->dropReference();
  bitmap->dropReference();
  picture->dropReference();
}

// A window in front on the plane of the modal pop-ups blocks the events of every other
// window; the front window itself still has them.
TEST_F(UIEventsTest, AWindowInFrontOfThePopupPlaneBlocksTheOthersEvents) {
  UView* a = pad(URect(20, 20, 120, 100), "a", 0x3060C0);
  handle(a, UIEventEntry::kMouseOver, "a.over");
  handle(a, UIEventEntry::kMouseDown, "a.down");
  UWindow* front = new UDocWindow(URect(300, 300, 400, 400), 0, "front");
  auto* b = new ProbeView(URect(0, 0, 50, 50), "b", nullptr, 0xC06030);
  front->addView(b);
  handle(b, UIEventEntry::kMouseDown, "b.down");
  show();
  front->show();
  ASSERT_TRUE(runLoopUntil([&] { return (front->getStateFlags() & UWindow::kPainted) != 0; }));
  UDesktop::get().addWindow(front, 1);
  ASSERT_EQ(UDesktop::get().getFrontWindowOfPlane1(), front);
  EXPECT_FALSE(events().mouseMoved(window, UPoint(30, 30)));
  events().mousePressed(window, UPoint(30, 30));
  events().mouseReleased(window, UPoint(30, 30));
  EXPECT_EQ(events().getHoveredView(), nullptr);
  events().mousePressed(front, UPoint(10, 10));
  EXPECT_EQ(log, (Log{"b.down start"})) << "only the front window's views hear the mouse";
  front->close();
  log.clear();
  EXPECT_TRUE(events().mouseMoved(window, UPoint(30, 30)));
  EXPECT_EQ(log, (Log{"a.over start"}));
}

// A controller with one integer value of each name asked for.
class ValueController : public IController {
public:
  ~ValueController() override {
    for (UValue* v : values) v->dropReference();
  }
  UValue* getValue(const char*) override {
    values.push_back(new UIntValue(0, 1));
    return values.back();
  }
  std::vector<UValue*> values;
};

// A skin's switch with event texts: the texts that name animations (here the built-in
// "blend" and "rotate") become animation executors over an animated bitmap that the switch
// shows; a script text, a missing animation and an empty text register nothing. The mouse
// over the built switch starts its "over" animation in that bitmap.
TEST_F(UIEventsTest, ASkinSwitchPlaysTheAnimationsItsEventsName) {
  testsupport::TempFolder tmp("skinevents");
  selectortest::writeSolidBmp(tmp.at("sw.bmp").string(), 60, 80, 0x40A040);
  std::ofstream(tmp.at("skin.xml"), std::ios::binary)
      << "<resources><bitmap name=\"sw\" path=\"sw.bmp\"/></resources>"
         "<templates><template name=\"main\" size=\"0,0,200,120\">"
         "<switch name=\"v\" bitmap=\"sw\" style=\"onoff\" size=\"20,20,80,40\" "
         "onMouseover=\"blend\" onMouseout=\"rotate\" onMousedown=\"script:none\" "
         "onSwitchon=\"missing\"/></template></templates>";
  UIWizard wizard;
  ASSERT_TRUE(wizard.loadSkinFile(FNPath(tmp.text("").c_str(), FPath::kFolder)))
      << wizard.getErrorMessage().text();
  ValueController controller;
  UView* root = wizard.createViewFromTemplate("main", &controller);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 1);
  auto* built = static_cast<USwitch*>(CmObjectCast("USwitch", root->getSubview(0)));
  ASSERT_NE(built, nullptr);
  auto* animated =
      static_cast<UAnimatedBitmap*>(CmObjectCast("UAnimatedBitmap", built->getBitmap()));
  ASSERT_NE(animated, nullptr) << "the switch shows an animated bitmap over its own";
  struct Slot {
    int32 index;
    bool executor;
  };
  for (const Slot& slot : {Slot{0, true}, Slot{1, true}, Slot{2, false}, Slot{3, false},
                           Slot{4, false}, Slot{5, false}}) {
    UIEventHandler* handler = events().getHandler(built, slot.index);
    EXPECT_EQ(handler != nullptr && handler->isTypeOf("UAnimationExecutor"), slot.executor)
        << UIEventEntry::kEventNames[slot.index];
    if (handler && handler->isTypeOf("UAnimationExecutor")) {
      EXPECT_EQ(static_cast<UAnimationExecutor*>(handler)->getBitmap(), animated);
    }
  }
  window->addView(root); // the window adopts the template's reference
  show();
  windowtest::screenshot(window, "ui_events_skin_switch");
  hover(built, 10, 5);
  auto* over = static_cast<UAnimationExecutor*>(events().getHandler(built, 0));
  EXPECT_EQ(animated->getAnimation(), over->getAnimation());
  EXPECT_TRUE(over->getAnimation()->isRunning());
}
} // namespace
