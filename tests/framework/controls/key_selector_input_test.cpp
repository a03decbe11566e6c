// Type-ahead selection on the test display: a list view with the keyboard focus offers the
// keys it gets from the window system to its key selector; real typed letters select the
// entry, and the list shows it. The selector runs on the test's clock, so the one-second
// limit does not depend on how fast the input arrives.
#include "ControlWindowTest.h"
#include "KeySelectorTestSupport.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UKeySelector.h"
#include "UPen.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// Rows of 20 pixels; the current row is filled in blue, the others in white.
class ListView : public UView, public controltest::EntryList {
public:
  static constexpr int32 kRow = 20;
  static constexpr uint32 kCurrent = 0x2040C0;
  ListView(const URect& frame, std::vector<std::string> entries)
      : UView(frame, "list"), EntryList(std::move(entries), 0), selector(this, 1000) {
    setWantsFocus(true);
  }
  bool drawSubviews(const URect&) override {
    UDrawPort port(this);
    for (int32 i = 0; i < count(); ++i) {
      port.setBrush(UBrush(UColor(static_cast<int32>(i == current ? kCurrent : 0xFFFFFF))));
      port.fillRect(URect(0, i * kRow, getWidth(), (i + 1) * kRow));
    }
    return true;
  }
  bool onKeyDown(int32 event) override {
    ++keys;
    return selector.onKey(UKeyCode::fromEvent(event));
  }

  controltest::ClockedSelector selector;
  int32 keys = 0;

protected:
  void currentChanged() override { invalidate(); }
};

class KeySelectorInputTest : public controltest::ControlWindowTest {
protected:
  KeySelectorInputTest() : ControlWindowTest(3) {}
  void open(std::vector<std::string> entries) {
    window = new UDocWindow(URect(100, 100, 400, 300), UWindow::kResizable, "list");
    list = new ListView(URect(10, 10, 210, 110), std::move(entries));
    window->addView(list);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(100);
    windowtest::activate(window);
    runLoopFor(50);
    UController::get().setFocusView(list);
    runLoopFor(50);
  }
  void type(char c) {
    const int32 before = list->keys;
    windowtest::typeKey(c);
    ASSERT_TRUE(runLoopUntil([&] { return list->keys > before; })) << "the key reached the list";
    runLoopFor(50);
  }
  bool rowShown(int32 row) {
    return windowtest::clientPixel(window, 20, 10 + row * ListView::kRow + 10) ==
           ListView::kCurrent;
  }
  ListView* list = nullptr;
};

TEST_F(KeySelectorInputTest, TypedLettersSelectTheEntry) {
  open({"Alpha", "Beta", "Bravo", "Charlie"});
  ASSERT_TRUE(rowShown(0));
  struct Step {
    const char* name;
    char key;
    uint32 pauseMs; // on the selector's clock, before the key
    int32 current;
  };
  const Step steps[] = {
      {"b selects Beta", 'b', 0, 1},
      {"r within a second selects Bravo", 'r', 400, 2},
      {"after more than a second b starts after Bravo", 'b', 1001, 1},
      {"c selects Charlie", 'c', 1500, 3},
      {"z matches nothing", 'z', 10, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    list->selector.clock += s.pauseMs;
    runLoopFor(30); // an idle pass sees the clock
    type(s.key);
    EXPECT_EQ(list->current, s.current);
    EXPECT_TRUE(runLoopUntil([&] { return rowShown(s.current); })) << "the list shows it";
  }
  windowtest::screenshot(window, "key_selector");
  list->selector.clock += 2000;
  runLoopFor(50);
  EXPECT_FALSE(list->selector.isSearching()) << "the idle pass ended the search";
}
} // namespace
