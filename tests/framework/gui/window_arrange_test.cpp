// Tiling and cascading real owned windows over their owner's client area: tiles lie inside
// the area without overlapping and fill most of it, in rows (horizontal) or columns
// (vertical); cascaded windows step down and to the right; excluded windows, empty lists
// and lists of more than 128 windows.
#include "UDesktop.h"
#include "UDocWindow.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// Fixture with a real owner window and three owned windows on the display. SetUp returns once the
// owned windows have painted, so that a test starts from settled frames and not in the middle of
// their being shown.
class WindowArrangeTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    owner = new UDocWindow(URect(100, 100, 700, 550), 0, "owner");
    // Each window is 200 x 150 and lies 30 to the right of and 20 below the one before, so they
    // overlap until something tiles them.
    for (int32 i = 0; i < 3; ++i) {
      auto* w = new UDocWindow(URect(150 + 30 * i, 150 + 20 * i, 350 + 30 * i, 300 + 20 * i),
                               UWindow::kResizable, "owned");
      owner->addChildWindow(w);
      w->show();
      owned.push_back(w);
    }
    for (UWindow* w : owned)
      EXPECT_TRUE(runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
  }
  void TearDown() override {
    // Only the owner is closed here; the raw pointers are just forgotten. The loop then runs
    // briefly so that pending messages are handled before the controller is reset.
    owner->close();
    owned.clear();
    runLoopFor(30);
    UController::get().reset();
  }
  // Built from the client origin and size and not from the frame, so the owner's caption and
  // borders are left out.
  URect ownerArea() const {
    const UPoint o = owner->getClientOrigin();
    const UPoint s = owner->getSize();
    return URect(o.h, o.v, o.h + s.h, o.v + s.v);
  }
  static int64 areaOf(const URect& r) {
    // Both factors are widened first, so the product is not cut to 32 bits.
    return static_cast<int64>(r.getWidth()) * static_cast<int64>(r.getHeight());
  }
  static bool inside(const URect& r, const URect& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
           r.bottom <= area.bottom;
  }
  static bool overlap(const URect& a, const URect& b) {
    // The strict comparisons let neighbours share an edge: a tile ending at 300 and one starting
    // at 300 do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  }

  // Windows: Wine's TileWindows and CascadeWindows move nothing and answer 0.
  static bool arrangesNothingHere(int32 arranged) {
    return windowtest::systemArrangedNothing(arranged);
  }

  UDocWindow* owner = nullptr;
  std::vector<UWindow*> owned;
};

TEST_F(WindowArrangeTest, TilesCoverTheOwnersClientAreaWithoutOverlapping) {
  struct Case {
    const char* name;
    bool horizontal;
  };
  const Case cases[] = {{"horizontal: rows", true}, {"vertical: columns", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const URect area = ownerArea();
    const int32 arranged = owner->tileChildWindows(c.horizontal);
    // The skip leaves the whole test, so the second case is not tried either.
    if (arrangesNothingHere(arranged)) GTEST_SKIP() << "the system's tiling does nothing here";
    EXPECT_EQ(arranged, 3);
    runLoopFor(50);
    int64 covered = 0;
    for (size_t i = 0; i < owned.size(); ++i) {
      const URect r = owned[i]->getFrame();
      EXPECT_TRUE(inside(r, area)) << i;
      covered += areaOf(r);
      for (size_t j = i + 1; j < owned.size(); ++j) EXPECT_FALSE(overlap(r, owned[j]->getFrame()));
      // Rows share the area's width, columns its height.
      if (c.horizontal) {
        EXPECT_EQ(r.getWidth(), area.getWidth()) << i;
      } else {
        EXPECT_EQ(r.getHeight(), area.getHeight()) << i;
      }
    }
    // Nine tenths in whole numbers: an area of 100000 needs at least 90000 covered. The sum counts
    // nothing twice because the pairs were checked for overlap, and the slack allows for sizes
    // that do not divide evenly by three.
    EXPECT_GE(covered * 10, areaOf(area) * 9) << "the tiles fill the area";
  }
}

TEST_F(WindowArrangeTest, CascadedWindowsStepDownAndToTheRightInsideTheArea) {
  const URect area = ownerArea();
  const int32 arranged = owner->cascadeChildWindows();
  if (arrangesNothingHere(arranged)) GTEST_SKIP() << "the system's cascading does nothing here";
  EXPECT_EQ(arranged, 3);
  runLoopFor(50);
  std::vector<URect> frames;
  for (UWindow* w : owned) frames.push_back(w->getFrame());
  // The order in which the system cascades is not assumed, so the frames are sorted by top edge
  // before neighbours are compared. Equal tops still fail the strict check below.
  std::sort(frames.begin(), frames.end(),
            [](const URect& a, const URect& b) { return a.top < b.top; });
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_GE(frames[i].left, area.left) << i;
    EXPECT_GE(frames[i].top, area.top) << i;
    if (i == 0) continue;
    EXPECT_GT(frames[i].left, frames[i - 1].left) << i;
    EXPECT_GT(frames[i].top, frames[i - 1].top) << i;
    EXPECT_TRUE(overlap(frames[i], frames[i - 1])) << "cascaded windows overlap";
  }
}

TEST_F(WindowArrangeTest, ExcludedWindowsEmptyListsAndTooManyWindowsStayPut) {
  std::vector<URect> before;
  for (UWindow* w : owned) before.push_back(w->getFrame());
  const std::vector<UWindow*> none;
  // An empty list is not the same as a null one: it arranges nothing and answers 0, while the null
  // passed further down stands for the owned windows.
  EXPECT_EQ(owner->tileChildWindows(true, &none), 0);
  std::vector<UWindow*> many;
  // One more than 128, made by repeating the three windows. The answer is then the length of the
  // list, 129, although no window moves, so the count alone does not prove an arrangement.
  for (int32 i = 0; i < 129; ++i) many.push_back(owned[static_cast<size_t>(i) % 3]);
  EXPECT_EQ(owner->tileChildWindows(true, &many), 129);
  EXPECT_EQ(owner->cascadeChildWindows(&many), 129);
  runLoopFor(50);
  for (size_t i = 0; i < owned.size(); ++i) EXPECT_EQ(owned[i]->getFrame(), before[i]) << i;

  const std::vector<UWindow*> excluded{owned[1]};
  const int32 arranged = owner->tileChildWindows(false, nullptr, &excluded);
  if (arrangesNothingHere(arranged)) GTEST_SKIP() << "the system's tiling does nothing here";
  EXPECT_EQ(arranged, 2);
  runLoopFor(50);
  EXPECT_EQ(owned[1]->getFrame(), before[1]);
  EXPECT_NE(owned[0]->getFrame(), before[0]);
}

TEST_F(WindowArrangeTest, TheDesktopTilesItsDocumentWindowsInsideTheDesktop) {
  URect desktop;
  UDesktop::getDesktopRect(desktop);
  // The windows are the same three, but the area is now the desktop's and no longer the owner's,
  // so the tiles may lie outside the owner.
  const int32 arranged = UDesktop::get().tileChildWindows(false, &owned);
  if (arrangesNothingHere(arranged)) GTEST_SKIP() << "the system's tiling does nothing here";
  EXPECT_EQ(arranged, 3);
  runLoopFor(50);
  for (UWindow* w : owned) {
    const URect r = w->getFrame();
    EXPECT_TRUE(inside(r, desktop));
  }
}
} // namespace

#include "FMessage.h"
#include "UMenu.h"
#include "UWindowsMenu.h"

namespace {
// The window menu's "Cascade" cascades the desktop's document windows: two windows in one
// place come apart.
TEST_F(WindowArrangeTest, TheWindowMenuCascadesTheDesktopsDocumentWindows) {
  auto* second = new UDocWindow(owner->getFrame(), 0, "second");
  second->show();
  ASSERT_TRUE(runLoopUntil([&] { return (second->getStateFlags() & UWindow::kPainted) != 0; }));
  // Whether the system cascades here at all, asked of the second window alone; then it goes
  // back onto the first.
  const std::vector<UWindow*> probe{second};
  if (arrangesNothingHere(UDesktop::get().cascadeChildWindows(&probe))) {
    // The fixture does not know this window, so the test has to close it itself, and before the
    // skip, which returns at once.
    second->close();
    GTEST_SKIP() << "the system's cascading does nothing here";
  }
  runLoopFor(30);
  // The probe call has moved the window. Left there, it would satisfy the final check before the
  // menu had done anything.
  second->setFrame(owner->getFrame(), false);
  runLoopFor(30);
  ASSERT_EQ(second->getFrame().getTopLeft(), owner->getFrame().getTopLeft());
  UMenuBar bar;
  ASSERT_TRUE(bar.createWindowMenu());
  FMessage cascade(static_cast<int32>(UMenuItem::kMenuCommand));
  // The tag tells the menu bar which window command is meant; the answer 1 below shows that the
  // message was handled.
  cascade.setInt("Tag", UWindowsMenu::kCascade);
  EXPECT_EQ(bar.handleMessage(cascade), 1);
  runLoopFor(50);
  EXPECT_NE(second->getFrame().getTopLeft(), owner->getFrame().getTopLeft());
  second->close();
  runLoopFor(30);
}
} // namespace
