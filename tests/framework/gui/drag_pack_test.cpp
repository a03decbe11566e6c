// The drag package's tracking over a view tree: the target view, acceptance, the copy
// decision, the axis constraint, the feedback and the drop. Points are screen points; the
// views stand in no window, so screen and root coordinates agree.
#include "CmString.h"
#include "FClass.h"
#include "FMessage.h"
#include "UController.h"
#include "UDragPack.h"
#include "UView.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A view that takes part in drags when asked to, and records what it was asked.
class DropView : public UView {
public:
  // The three answers are fixed per view: enters decides whether it joins a drag, accepts what
  // canDrop says, and answer what drop returns. They are independent, so a test can pair a willing
  // view with an odd drop result.
  DropView(const URect& frame, bool enters, bool accepts, int32 answer)
      : UView(frame, "drop"), enters_(enters), accepts_(accepts), answer_(answer) {}
  bool onDragEnter(const UPoint&, CmObject*) override {
    ++entered;
    return enters_;
  }
  bool onDragLeave(const UPoint&, CmObject*) override {
    ++left;
    return true;
  }
  // Keeps each point as received, so a test can check both the conversion to view coordinates and
  // the effect of the axis constraint.
  bool canDrop(const UPoint& p, CmObject*) override {
    asked.push_back(p);
    return accepts_;
  }
  // The cast holds because the package passes itself as the CmObject; the item count is read
  // during the call, while the pack is certain to be alive.
  int32 drop(const UPoint& p, CmObject* pack) override {
    dropped = p;
    auto* items = static_cast<UDragPack*>(pack);
    droppedItems = items->count();
    return answer_;
  }
  int entered = 0, left = 0;
  std::vector<UPoint> asked;
  UPoint dropped{-1, -1};
  // Stays at -1 until drop runs, which tells a view that was not asked from one handed an empty
  // pack (0).
  int32 droppedItems = -1;

private:
  bool enters_;
  bool accepts_;
  int32 answer_;
};

// Lives outside the feedback object so that the counts, the deletion included, can still be read
// once that object is gone. It must outlive the feedback that refers to it.
struct Calls {
  int shown = 0, hidden = 0, moved = 0, deleted = 0;
};

class CountingFeedback : public IDragFeedback {
public:
  explicit CountingFeedback(Calls& calls) : calls_(calls) {}
  ~CountingFeedback() override { ++calls_.deleted; }
  void show(UDragPack*, UView*) override { ++calls_.shown; }
  void hide(UDragPack*, UView*) override { ++calls_.hidden; }
  void move(UDragPack*, UView*, const UPoint&) override { ++calls_.moved; }

private:
  Calls& calls_;
};

// Copies on Shift rather than Alt, so its decision can be told apart from the built-in one in the
// same test table. It never asks for an axis constraint.
class CopyCallback : public IDragModifierCallback {
public:
  bool isCopy(int32 modifiers) override { return (modifiers & UDragPack::kShift) != 0; }
  bool constrain(int32) override { return false; }
};

// A root of 300 x 200 with a view at (10, 10, 110, 110) and one at (150, 10, 290, 190).
struct Tree {
  // Only the first view varies. The second always accepts and answers kCopied on a drop, unlike
  // the first view's default of kMoved.
  Tree(bool firstAccepts = true, int32 answer = UDragPack::kMoved) {
    root = new UView(URect(0, 0, 300, 200), "root");
    first = new DropView(URect(10, 10, 110, 110), true, firstAccepts, answer);
    second = new DropView(URect(150, 10, 290, 190), true, true, UDragPack::kCopied);
    root->addView(first);
    root->addView(second);
  }
  // Drops the root alone; the children were handed to it by addView, so their pointers must not be
  // used after this.
  ~Tree() { root->dropReference(); }
  UView* root;
  DropView* first;
  DropView* second;
};

UDragPack* startDrag(const UPoint& mouse, UView* source, int32 options) {
  // Set before the pack is built, since the constructor receives no point and the start of the
  // drag has to come from the controller.
  UController::get().setMousePosition(mouse);
  auto* text = new CmString("dragged");
  auto* pack = new UDragPack(text, source, options);
  // Gives up the creator's reference; the pack keeps the item, as its count of 1 shows. The pack
  // itself is returned with a reference the caller must drop.
  text->dropReference();
  return pack;
}

TEST(DragPack, OptionsBecomeFlags) {
  struct Case {
    const char* name;
    int32 options;
    int32 flags;
  };
  // The flags are not the option bits shifted: 4 gives 0x100 but 8 gives 0x80. The last row, 15 =
  // 1 + 2 + 4 + 8, checks that the options combine without disturbing each other.
  const Case cases[] = {{"none", 0, 0},
                        {"axis option 1", 1, 0x2},
                        {"axis option 2", 2, 0x8},
                        {"always constrain", 4, 0x100},
                        {"modifiers decide", 8, 0x80},
                        {"all", 15, 0x2 | 0x8 | 0x100 | 0x80}};
  for (const Case& c : cases) {
    UDragPack* pack = startDrag(UPoint(0, 0), nullptr, c.options);
    EXPECT_EQ(pack->getFlags(), c.flags) << c.name;
    EXPECT_EQ(UDragPack::getCurrent(), pack) << c.name;
    EXPECT_EQ(pack->count(), 1) << c.name;
    EXPECT_EQ(pack->getItemRect(), URect(0, 0, 20, 20)) << c.name;
    // The current pack is global state, so each pass must release its own before the next one
    // starts.
    pack->dropReference();
    EXPECT_EQ(UDragPack::getCurrent(), nullptr) << c.name;
  }
}

TEST(DragPack, ClassRecord) {
  EXPECT_STREQ(UDragPack::classRecord.getName(), "UDragPack");
  ASSERT_NE(UDragPack::classRecord.getParent(), nullptr);
  EXPECT_STREQ(UDragPack::classRecord.getParent()->getName(), "CmObject");
  // An instance made through the class record has no item, unlike one from startDrag. It answers
  // to UDataPackage as well, although the record names CmObject as its parent.
  CmObject* made = UDragPack::classRecord.createInstance();
  ASSERT_NE(made, nullptr);
  for (const char* name : {"UDragPack", "UDataPackage", "CmObject"})
    EXPECT_TRUE(made->isTypeOf(name)) << name;
  EXPECT_EQ(static_cast<UDragPack*>(made)->count(), 0);
  made->dropReference();
}

TEST(DragPack, FindsTheFrontMostViewThatTakesPart) {
  Tree tree;
  // A third view on top of the first's right half takes no part: the first is found below.
  auto* cover = new DropView(URect(60, 10, 110, 110), false, true, 0);
  tree.root->addView(cover);
  UDragPack* pack = startDrag(UPoint(5, 5), nullptr, 0);
  pack->enterWindow(tree.root);
  struct Case {
    const char* name;
    UPoint mouse;
    UView* target;
    int32 effect;
  };
  const Case cases[] = {
      {"root only", UPoint(5, 5), nullptr, UDragPack::kNothing},
      {"under the cover", UPoint(80, 50), tree.first, UDragPack::kMoved},
      {"first view", UPoint(20, 20), tree.first, UDragPack::kMoved},
      {"second view", UPoint(200, 100), tree.second, UDragPack::kMoved},
      {"outside again", UPoint(130, 150), nullptr, UDragPack::kNothing},
  };
  // One pack runs through the rows in order, so each starts with the target left by the row
  // before. The second view yields kMoved although its drop would answer kCopied: tracking takes
  // the effect from options and modifiers, not from the drop answer.
  for (const Case& c : cases) {
    EXPECT_EQ(pack->trackOver(c.mouse, 0), c.effect) << c.name;
    EXPECT_EQ(pack->getTargetView(), c.target) << c.name;
  }
  EXPECT_EQ(cover->entered, 1);   // asked once, on the way down to the first view
  EXPECT_EQ(tree.first->left, 1); // told once when the mouse went on to the second view
  ASSERT_FALSE(tree.first->asked.empty());
  EXPECT_EQ(tree.first->asked.front(), UPoint(70, 40)); // in the view's own coordinates
  pack->leaveWindow();
  EXPECT_EQ(pack->getDragWindow(), nullptr);
  pack->dropReference();
}

TEST(DragPack, DisabledViewsTakeNoPart) {
  Tree tree;
  tree.first->setEnabled(false);
  UDragPack* pack = startDrag(UPoint(5, 5), nullptr, 0);
  pack->enterWindow(tree.root);
  EXPECT_EQ(pack->trackOver(UPoint(20, 20), 0), UDragPack::kNothing);
  EXPECT_EQ(pack->getTargetView(), nullptr);
  // A disabled view is not even asked, whereas the cover in the previous test is asked and
  // declines.
  EXPECT_EQ(tree.first->entered, 0);
  pack->dropReference();
}

TEST(DragPack, CopyOrMove) {
  struct Case {
    const char* name;
    int32 options;
    bool callback;
    int32 modifiers;
    bool accepts;
    int32 effect;
  };
  // Alt counts only with option 8, and a callback replaces that rule, so Alt then moves. In the
  // last row Alt would copy, but the view's refusal wins.
  const Case cases[] = {
      {"plain drag moves", 0, false, 0, true, UDragPack::kMoved},
      {"Alt without option 8 still moves", 0, false, UDragPack::kAlt, true, UDragPack::kMoved},
      {"option 8, Alt copies", 8, false, UDragPack::kAlt, true, UDragPack::kCopied},
      {"option 8, Ctrl moves", 8, false, UDragPack::kCtrl, true, UDragPack::kMoved},
      {"callback decides: Shift", 8, true, UDragPack::kShift, true, UDragPack::kCopied},
      {"callback decides: Alt", 8, true, UDragPack::kAlt, true, UDragPack::kMoved},
      {"refused", 8, false, UDragPack::kAlt, false, UDragPack::kNothing},
  };
  for (const Case& c : cases) {
    Tree tree(c.accepts);
    UDragPack* pack = startDrag(UPoint(5, 5), nullptr, c.options);
    if (c.callback) pack->setModifierCallback(new CopyCallback);
    pack->enterWindow(tree.root);
    EXPECT_EQ(pack->trackOver(UPoint(50, 50), c.modifiers), c.effect) << c.name;
    EXPECT_EQ(pack->acceptsDrop(), c.accepts) << c.name;
    pack->dropReference();
  }
}

TEST(DragPack, FeedbackFollowsTheModifiersWithoutAMove) {
  Tree tree;
  Calls calls;
  UDragPack* pack = startDrag(UPoint(5, 5), nullptr, UDragPack::kOptionModifiersCopy);
  pack->setFeedback(new CountingFeedback(calls));
  pack->enterWindow(tree.root);
  EXPECT_EQ(pack->trackOver(UPoint(50, 50), 0), UDragPack::kMoved);
  EXPECT_EQ(calls.shown, 1);
  // Later checks count from here, so they don't depend on how many moves the first tracking step
  // reports.
  const int movedBefore = calls.moved;
  EXPECT_EQ(pack->trackOver(UPoint(50, 50), UDragPack::kAlt), UDragPack::kCopied);
  EXPECT_EQ(calls.moved, movedBefore + 1); // Alt pressed, the mouse still
  EXPECT_EQ(pack->trackOver(UPoint(50, 50), 0), UDragPack::kMoved);
  EXPECT_EQ(calls.moved, movedBefore + 2); // and released
  EXPECT_EQ(pack->trackOver(UPoint(50, 50), 0), UDragPack::kMoved);
  EXPECT_EQ(calls.moved, movedBefore + 2); // nothing changed
  // Replacing the feedback deletes the old object; leaving the target deletes the new one.
  Calls second;
  // Replaced while a target is set: the old feedback is hidden and deleted, and the new one shown
  // at once, without another trackOver.
  pack->setFeedback(new CountingFeedback(second));
  EXPECT_EQ(calls.deleted, 1);
  EXPECT_EQ(calls.hidden, 1);
  EXPECT_EQ(second.shown, 1);
  pack->trackOver(UPoint(130, 150), 0);
  EXPECT_EQ(second.hidden, 1);
  EXPECT_EQ(second.deleted, 1);
  pack->dropReference();
}

TEST(DragPack, CtrlKeepsAMostlyHorizontalDragOnItsRow) {
  Tree tree;
  // The drag starts at (30, 40) in the first view, whose origin is (10, 10): (20, 30) in it.
  UDragPack* pack = startDrag(UPoint(30, 40), tree.first, UDragPack::kOptionAxis2);
  pack->enterWindow(tree.root);
  pack->trackOver(UPoint(30, 40), UDragPack::kCtrl);
  pack->trackOver(UPoint(60, 45), UDragPack::kCtrl); // 30 across, 5 down: y is fixed
  EXPECT_TRUE(pack->getFlags() & UDragPack::kFixY);
  // Measured from the start this is 35 across and 50 down, yet the axis chosen earlier holds while
  // Ctrl stays down.
  pack->trackOver(UPoint(65, 90), UDragPack::kCtrl); // now mostly down, still on the row
  EXPECT_TRUE(pack->getFlags() & UDragPack::kFixY);
  ASSERT_FALSE(tree.first->asked.empty());
  // x follows the mouse, 65 - 10 = 55; y stays at the starting row, 40 - 10 = 30. The current
  // position below is the same point on the screen.
  EXPECT_EQ(tree.first->asked.back(), UPoint(55, 30));
  EXPECT_EQ(pack->getCurrentPosition(), UPoint(65, 40));
  pack->trackOver(UPoint(65, 90), 0); // Ctrl released: free again
  EXPECT_FALSE(pack->getFlags() & (UDragPack::kFixX | UDragPack::kFixY));
  // The mouse has not moved, but the view is asked again with the free point: 90 - 10 = 80.
  EXPECT_EQ(tree.first->asked.back(), UPoint(55, 80));
  pack->dropReference();
}

TEST(DragPack, DropAsksTheTargetAndKeepsItsAnswer) {
  struct Case {
    const char* name;
    bool accepts;
    int32 answer;
    int32 result;
  };
  // An answer of 7 is none of the known effects and is turned into kNothing rather than passed on.
  const Case cases[] = {{"moved", true, UDragPack::kMoved, UDragPack::kMoved},
                        {"copied", true, UDragPack::kCopied, UDragPack::kCopied},
                        {"nothing done", true, UDragPack::kNothing, UDragPack::kNothing},
                        {"out of range answer", true, 7, UDragPack::kNothing},
                        {"refused", false, UDragPack::kMoved, UDragPack::kNothing}};
  for (const Case& c : cases) {
    Tree tree(c.accepts, c.answer);
    UDragPack* pack = startDrag(UPoint(5, 5), nullptr, 0);
    pack->enterWindow(tree.root);
    // Tracking comes first because it finds the target and its acceptance, which the drop relies
    // on.
    pack->trackOver(UPoint(40, 60), 0);
    EXPECT_EQ(pack->dropAt(UPoint(40, 60)), c.result) << c.name;
    EXPECT_EQ(pack->getResult(), c.result) << c.name;
    // Called after the drop is finished, it returns the stored result.
    EXPECT_EQ(pack->doDragDrop(), c.result) << c.name;
    if (c.accepts) {
      EXPECT_EQ(tree.first->dropped, UPoint(30, 50)) << c.name;
      EXPECT_EQ(tree.first->droppedItems, 1) << c.name;
    } else {
      EXPECT_EQ(tree.first->droppedItems, -1) << c.name; // never asked
    }
    // The target is cleared after a refused drop too.
    EXPECT_EQ(pack->getTargetView(), nullptr) << c.name;
    pack->dropReference();
  }
}

TEST(DragPack, AnswersTheIdleMessage) {
  // Built on the stack without items, so there is no reference to drop. Message 1000 is answered
  // with 1, and its neighbour 1001 is left unhandled with 0.
  UDragPack pack;
  FMessage idle(1000);
  FMessage other(1001);
  EXPECT_EQ(pack.handleMessage(idle), 1);
  EXPECT_EQ(pack.handleMessage(other), 0);
}
} // namespace
