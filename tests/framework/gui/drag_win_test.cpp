// A drag from one window to another with real input (SendInput): the source view starts
// the drag once the mouse leaves the drag square, the system's drag loop carries it to the
// other window, whose view accepts or refuses the drop.
#include "CmString.h"
#include "Gesture.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UDragPack.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {
// Plays a complete drag between two windows and checks what each side saw. The press reaches
// SourceView::onMouseDown, which waits for the drag to be detected, builds a pack and stays inside
// doDragDrop until the drag ends. Meanwhile TargetView is asked whether it takes the drag and the
// drop. The DragWin fixture owns the setup: a test adds its target view first, then calls gesture,
// which supplies the input while the test's thread runs the message loop. The flags on both views
// are read after that loop returns.
class SourceView : public UView {
public:
  explicit SourceView(const URect& frame) : UView(frame, "source") {}
  bool onMouseDown(const UPoint&) override {
    pressed = true;
    if (!UController::get().detectMouseDrag()) return true;
    started = true;
    auto* text = new CmString("dragged text");
    auto* pack = new UDragPack(text, this, 0);
    text->dropReference();
    // Returns only when the drag is over. The finished flag is set after the pack's reference is
    // dropped, so a test waiting for it can check that no current pack remains.
    result = pack->doDragDrop();
    pack->dropReference();
    finished = true;
    return true;
  }
  bool pressed = false, started = false, finished = false;
  int32 result = -1;
};

class TargetView : public UView {
public:
  TargetView(const URect& frame, bool accepts) : UView(frame, "target"), accepts_(accepts) {}
  bool onDragEnter(const UPoint&, CmObject*) override {
    entered = true;
    return true;
  }
  // Only the drop depends on accepts_; onDragEnter takes the drag either way. A refusing target
  // therefore still reports entered.
  bool canDrop(const UPoint&, CmObject*) override { return accepts_; }
  int32 drop(const UPoint&, CmObject* pack) override {
    auto* p = static_cast<UDragPack*>(pack);
    if (CmObject* item = p->getItem(0, "CmString")) text = static_cast<CmString*>(item)->text();
    dropped = true;
    return UDragPack::kCopied;
  }
  bool entered = false, dropped = false;
  std::string text;

private:
  bool accepts_;
};

class DragWin : public ::testing::Test {
protected:
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    UController::get().setDragDelay(0);
    // The windows are 200 pixels wide with a gap of 100 between them, so the path leaves one
    // completely before it reaches the other.
    from = new UDocWindow(URect(100, 100, 300, 300), 0, "from");
    to = new UDocWindow(URect(400, 100, 600, 300), 0, "to");
    source = new SourceView(URect(0, 0, 200, 200));
    from->addView(source);
    from->show();
    to->show();
  }
  void TearDown() override {
    from->close();
    to->close();
    // Gives messages caused by closing time to be handled before the controller is reset.
    windowtest::runLoopFor(50);
    UController::get().reset();
  }
  // Presses at (150, 150), moves along the path and releases (the shared drag gesture)
  // while the test's thread runs the loop; true when the loop saw the condition.
  bool gesture(const std::vector<POINT>& path, const std::function<bool()>& done) {
    std::vector<UPoint> points;
    for (const POINT& p : path) points.push_back(UPoint(p.x, p.y));
    controltest::Gesture input;
    input.pause(300).drag(UPoint(150, 150), points);
    input.start();
    // Waits for both the input and the condition. In the test that stays inside the square,
    // pressed is already true at the press, and without finished() the checks would run before the
    // moves were played.
    const bool seen = windowtest::runLoopUntil([&] { return input.finished() && done(); }, 10000);
    windowtest::runLoopFor(100);
    return seen;
  }
  // Two short moves leave the press point, then 20 steps of (17, 2) run from (177, 152) to (500,
  // 190). Step 14 is at x = 398, and step 15, at 415, is the first inside the target window.
  std::vector<POINT> toTarget() const {
    std::vector<POINT> path{{151, 151}, {160, 150}};
    for (int i = 1; i <= 20; ++i) path.push_back({160 + i * 17, 150 + i * 2});
    path.push_back({500, 200});
    return path;
  }
  UDocWindow* from = nullptr;
  UDocWindow* to = nullptr;
  SourceView* source = nullptr;
};

TEST_F(DragWin, TextDraggedToAnotherWindowIsDropped) {
  auto* target = new TargetView(URect(0, 0, 200, 200), true);
  to->addView(target);
  ASSERT_TRUE(gesture(toTarget(), [&] { return source->finished; }));
  EXPECT_TRUE(source->started);
  EXPECT_TRUE(target->entered);
  EXPECT_TRUE(target->dropped);
  EXPECT_EQ(target->text, "dragged text");
  EXPECT_EQ(source->result, UDragPack::kCopied);
  EXPECT_EQ(UDragPack::getCurrent(), nullptr);
}

TEST_F(DragWin, RefusedDropDoesNothing) {
  auto* target = new TargetView(URect(0, 0, 200, 200), false);
  to->addView(target);
  ASSERT_TRUE(gesture(toTarget(), [&] { return source->finished; }));
  EXPECT_TRUE(target->entered);
  EXPECT_FALSE(target->dropped);
  EXPECT_EQ(source->result, UDragPack::kNothing);
}

TEST_F(DragWin, StayingInsideTheDragSquareStartsNoDrag) {
  auto* target = new TargetView(URect(0, 0, 200, 200), true);
  to->addView(target);
  // The pointer never gets further than one pixel from the press at (150, 150), so detectMouseDrag
  // returns false and no pack is made.
  ASSERT_TRUE(gesture({{151, 151}, {149, 149}}, [&] { return source->pressed; }));
  EXPECT_TRUE(source->pressed);
  EXPECT_FALSE(source->started);
  EXPECT_FALSE(target->entered);
}
} // namespace
