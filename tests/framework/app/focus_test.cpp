// The focus navigation of the controller on a window drawn into an offscreen canvas: Tab
// and Shift+Tab through the window in tree order with wrap-around, the arrows among
// controls, keys with Alt, Ctrl or Meta never taken, window activation and the
// application's deactivation; the modifier texts.
#include "UController.h"
#include "IFocusNavigator.h"
#include "UDesktop.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
constexpr int32 kTab = 2 << 8;
constexpr int32 kLeft = 11 << 8;
constexpr int32 kRight = 13 << 8;
constexpr int32 kShift = 1 << 16;

class FocusProbe : public ProbeView {
public:
  FocusProbe(const URect& frame, const char* name, EventLog* log, bool control = false)
      : ProbeView(frame, name, log), control_(control) {
    setWantsFocus(true);
  }
  bool isTypeOf(const char* className) const override {
    return (control_ && std::string(className) == "UControl") || ProbeView::isTypeOf(className);
  }
  bool onKeyDown(int32) override { return false; }

private:
  bool control_;
};

class FocusTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // a, then a group holding b and c, then d; e does not want the focus.
    a = new FocusProbe(URect(10, 10, 50, 30), "a", &log);
    group = new ProbeView(URect(10, 40, 200, 100), "group", &log);
    b = new FocusProbe(URect(0, 0, 40, 20), "b", &log, true);
    c = new FocusProbe(URect(50, 0, 90, 20), "c", &log, true);
    d = new FocusProbe(URect(10, 120, 50, 140), "d", &log);
    auto* e = new ProbeView(URect(60, 120, 90, 140), "e", &log);
    window->addView(a);
    window->addView(group);
    group->addView(b);
    group->addView(c);
    window->addView(d);
    window->addView(e);
  }
  UView* focus() const { return UController::get().getFocusView(); }
  void focusOn(UView* v) {
    window->setFocusView(v);
    UController::get().setFocusView(v);
  }
  EventLog log;
  UView *a = nullptr, *group = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};
} // namespace

TEST_F(FocusTest, TabWalksTheWindowInTreeOrderAndWraps) {
  UController& ctl = UController::get();
  focusOn(a);
  const UView* forward[] = {b, c, d, a};
  for (const UView* v : forward) {
    EXPECT_TRUE(ctl.dispatchKeyDown(kTab, window));
    EXPECT_EQ(focus(), v) << v->titleString().text();
  }
  const UView* backward[] = {d, c, b, a, d};
  for (const UView* v : backward) {
    EXPECT_TRUE(ctl.dispatchKeyDown(kTab | kShift, window));
    EXPECT_EQ(focus(), v) << v->titleString().text();
  }
}

TEST_F(FocusTest, KeysWithAltCtrlOrMetaAreNotNavigation) {
  UController& ctl = UController::get();
  focusOn(a);
  for (int32 mods : {2, 4, 8, 2 | 1}) {
    EXPECT_FALSE(ctl.handleNavigationKey(kTab | (mods << 16))) << mods;
    EXPECT_EQ(focus(), a) << mods;
  }
}

TEST_F(FocusTest, ArrowsMoveAmongControlsOfTheParentOnly) {
  UController& ctl = UController::get();
  focusOn(b);
  EXPECT_TRUE(ctl.handleNavigationKey(kRight));
  EXPECT_EQ(focus(), c);
  // Past the last control of the group: back to its first.
  EXPECT_TRUE(ctl.handleNavigationKey(kRight));
  EXPECT_EQ(focus(), b);
  EXPECT_TRUE(ctl.handleNavigationKey(kLeft));
  EXPECT_EQ(focus(), c);
  // A view that is not a control does not move with the arrows.
  focusOn(a);
  EXPECT_FALSE(ctl.handleNavigationKey(kRight));
  EXPECT_EQ(focus(), a);
  // moveFocus among controls only wraps inside the parent too.
  focusOn(c);
  EXPECT_TRUE(ctl.moveFocus(true, true));
  EXPECT_EQ(focus(), b);
  focusOn(a);
  EXPECT_FALSE(ctl.moveFocus(true, true));
}

namespace {
class Navigator : public IFocusNavigator {
public:
  tresult queryInterface(const TUID, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  UView* getNextFocus(UView* current, bool forward) override {
    asked.push_back({current, forward});
    return next;
  }
  UView* next = nullptr;
  std::vector<std::pair<UView*, bool>> asked;
};

// A group that orders the focus of its views itself.
class NavigatingGroup : public ProbeView {
public:
  NavigatingGroup(const URect& frame, EventLog* log) : ProbeView(frame, "navigating", log) {}
  tresult queryInterface(const TUID iid, void** obj) override {
    if (obj && IID_IFocusNavigator.equals(iid)) {
      *obj = static_cast<IFocusNavigator*>(&navigator);
      return kResultOk;
    }
    return ProbeView::queryInterface(iid, obj);
  }
  Navigator navigator;
};
} // namespace

// An ancestor that answers the focus navigator is asked first, for Tab and the arrows; when
// it hands back no view, Tab searches as usual and the arrows stay.
TEST_F(FocusTest, AnAncestorThatNavigatesIsAskedFirst) {
  UController& ctl = UController::get();
  auto* outer = new NavigatingGroup(URect(10, 150, 200, 190), &log);
  auto* x = new FocusProbe(URect(0, 0, 40, 20), "x", &log, true);
  auto* y = new FocusProbe(URect(50, 0, 90, 20), "y", &log, true);
  window->addView(outer);
  outer->addView(x);
  outer->addView(y);
  outer->navigator.next = d;
  focusOn(x);
  EXPECT_TRUE(ctl.handleNavigationKey(kRight));
  EXPECT_EQ(focus(), d);
  ASSERT_EQ(outer->navigator.asked.size(), 1u);
  EXPECT_EQ(outer->navigator.asked[0].first, x);
  EXPECT_TRUE(outer->navigator.asked[0].second);
  focusOn(x);
  EXPECT_TRUE(ctl.handleNavigationKey(kTab | kShift));
  EXPECT_EQ(focus(), d);
  EXPECT_FALSE(outer->navigator.asked.back().second);
  // No view from it: Tab goes on in tree order, the arrows do not move.
  outer->navigator.next = nullptr;
  focusOn(x);
  EXPECT_TRUE(ctl.handleNavigationKey(kRight));
  EXPECT_EQ(focus(), x);
  EXPECT_TRUE(ctl.handleNavigationKey(kTab));
  EXPECT_EQ(focus(), y);
}

TEST_F(FocusTest, ActivationGivesTheWindowsFocusViewAndDeactivationSavesIt) {
  UController& ctl = UController::get();
  window->setFocusView(c);
  ctl.activateWindowFocus(window);
  EXPECT_EQ(focus(), c);
  log.clear();
  ctl.setApplicationActive(false);
  EXPECT_EQ(focus(), nullptr);
  EXPECT_FALSE(ctl.isAppActive());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "c:focus-");
  ctl.setApplicationActive(true);
  EXPECT_EQ(focus(), c);
  EXPECT_EQ(log.back(), "c:focus+");
  // A window without a focus view of its own takes the focus away.
  window->setFocusView(nullptr);
  ctl.activateWindowFocus(window);
  EXPECT_EQ(focus(), nullptr);
}

TEST_F(FocusTest, TabWithoutFocusFocusesTheFirstViewOfTheFrontWindow) {
  UController& ctl = UController::get();
  ASSERT_EQ(focus(), nullptr);
  const bool listed = UDesktop::get().containsWindow(window);
  if (!listed) UDesktop::get().addWindow(window);
  ASSERT_EQ(UDesktop::get().getFrontDocWindow(), window);
  EXPECT_TRUE(ctl.moveFocus(true, false));
  EXPECT_EQ(focus(), a);
  ctl.clearFocus();
  EXPECT_TRUE(ctl.moveFocus(false, false));
  EXPECT_EQ(focus(), d);
  EXPECT_FALSE(ctl.moveFocus(true, true) && focus() == a);
  if (!listed) UDesktop::get().removeWindow(window);
}

TEST(ModifierTextTest, NamesAndParsing) {
  EXPECT_EQ(std::string(UController::modifiersToString(15).text()), "Shift+Ctrl+Alt+Meta");
  EXPECT_EQ(std::string(UController::modifiersToString(5).text()), "Shift+Ctrl");
  EXPECT_EQ(std::string(UController::modifiersToString(0).text()), "");
  struct Case {
    const char* text;
    int32 flags;
  };
  // "Control" means Meta, "Command" means Ctrl, "Option" means Alt.
  const Case cases[] = {{"Control+Shift", 9}, {"Ctrl+Alt", 6}, {"Command", 4},
                        {"Option+Meta", 10},  {"shift", 0},    {"Shift+Ctrl+Alt+Meta", 15}};
  for (const Case& c : cases) EXPECT_EQ(UController::parseModifiers(c.text), c.flags) << c.text;
  EXPECT_EQ(UController::parseModifiers(nullptr), 0);
}

// The view given the focus becomes its window's focus view, so that the window's next
// activation hands the focus back to it; a view without a window changes nothing.
TEST_F(FocusTest, TheViewGivenTheFocusBecomesItsWindowsFocusView) {
  UController& ctl = UController::get();
  window->setFocusView(a);
  ASSERT_TRUE(ctl.setFocusView(c));
  EXPECT_EQ(window->getFocusView(), c);
  ctl.clearFocus();
  ASSERT_EQ(focus(), nullptr);
  ctl.activateWindowFocus(window);
  EXPECT_EQ(focus(), c);
  ProbeView loose(URect(0, 0, 10, 10), "loose", &log);
  EXPECT_FALSE(ctl.setFocusView(&loose));
  EXPECT_EQ(focus(), c);
  EXPECT_EQ(window->getFocusView(), c);
}
