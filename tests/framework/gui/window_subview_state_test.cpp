// The subview states a window keeps in the defaults store: stored at close, given back at
// the first show to the storable views found breadth first, and only while their number is
// the stored one. The views paint the colour they keep, read back from the screen.
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// A view that keeps a colour, paints it and stores it as its state.
class ColourView : public UView {
public:
  ColourView(const URect& frame, int32 initial, bool storable)
      : UView(frame, "colour"), colour(initial) {
    setFlag(kStorable, storable);
  }
  bool draw(const URect&) override {
    UDrawPort port(this);
    port.setBrush(UBrush(UColor(colour)));
    port.fillRect(getSizeRect());
    return true;
  }
  bool storeAttributes(FAttributes& a) const override { return a.setInt("Colour", colour); }
  bool loadAttributes(FAttributes& a) override { return a.getInt("Colour", colour); }
  int32 colour;
};

constexpr int32 kStateRed = 0xFF0000, kStateGreen = 0x00FF00, kStateBlue = 0x0000FF,
                kStateGrey = 0x808080, kStateBlack = 0x000000;
constexpr uint32 kStyle = UWindow::kResizable | UWindow::kStoreSubviews;

class WindowSubviewStateTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    FDefaultPool::get().reset();
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    runLoopFor(30);
    FDefaultPool::get().reset();
    UController::get().reset();
  }
  // A window whose tree is: a container (not storable) holding the storable views of the
  // inner colours, then a storable view of the outer colour beside it. Breadth first, the
  // outer view comes first and the inner ones after it.
  UWindow* build(int32 outer, const std::vector<int32>& inner, std::vector<ColourView*>& out) {
    auto* w = new UDocWindow(URect(120, 120, 420, 300), kStyle, "stored views");
    w->setStateName("Stored Views");
    auto* container = new UView(URect(0, 0, 200, 40), "container");
    out.clear();
    for (size_t i = 0; i < inner.size(); ++i) {
      auto* v =
          new ColourView(URect(static_cast<int32>(i) * 40, 0, static_cast<int32>(i) * 40 + 40, 40),
                         inner[i], true);
      container->addView(v);
      out.push_back(v);
    }
    w->addView(container);
    auto* o = new ColourView(URect(0, 60, 40, 100), outer, true);
    w->addView(o);
    out.insert(out.begin(), o);
    // A view that is not storable keeps its colour whatever was stored.
    w->addView(new ColourView(URect(60, 60, 100, 100), kStateGrey, false));
    return w;
  }
  void showAndPaint(UWindow* w) {
    w->show();
    ASSERT_TRUE(runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
  }
  UWindow* window = nullptr;
};

TEST_F(WindowSubviewStateTest, StatesAreStoredAtCloseAndRestoredInBreadthFirstOrder) {
  std::vector<ColourView*> views;
  UWindow* first = build(kStateRed, {kStateGreen, kStateBlue}, views);
  showAndPaint(first);
  first->close();
  auto* stored = static_cast<FAttributes*>(
      FDefaultPool::get().getObject("Stored Views", "Subviews", "FAttributes", 0));
  ASSERT_NE(stored, nullptr);
  int32 count = 0;
  EXPECT_TRUE(stored->getInt("NumStorageViews", count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(stored->getListCount("SubViews"), 3);

  window = build(kStateBlack, {kStateBlack, kStateBlack}, views);
  showAndPaint(window);
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0]->colour, kStateRed);
  EXPECT_EQ(views[1]->colour, kStateGreen);
  EXPECT_EQ(views[2]->colour, kStateBlue);
  ASSERT_TRUE(runLoopUntil(
      [&] { return windowtest::clientPixel(window, 20, 80) == static_cast<uint32>(kStateRed); }));
  EXPECT_EQ(windowtest::clientPixel(window, 20, 20), static_cast<uint32>(kStateGreen));
  EXPECT_EQ(windowtest::clientPixel(window, 60, 20), static_cast<uint32>(kStateBlue));
  EXPECT_EQ(windowtest::clientPixel(window, 80, 80), static_cast<uint32>(kStateGrey));
}

TEST_F(WindowSubviewStateTest, AChangedNumberOfStorableViewsKeepsTheirOwnStates) {
  std::vector<ColourView*> views;
  UWindow* first = build(kStateRed, {kStateGreen, kStateBlue}, views);
  showAndPaint(first);
  first->close();
  // One storable view more than was stored: nothing is given back.
  window = build(kStateBlack, {kStateBlack, kStateBlack, kStateBlack}, views);
  showAndPaint(window);
  for (const ColourView* v : views) EXPECT_EQ(v->colour, kStateBlack);
  ASSERT_TRUE(runLoopUntil(
      [&] { return windowtest::clientPixel(window, 20, 80) == static_cast<uint32>(kStateBlack); }));
}

TEST_F(WindowSubviewStateTest, WithoutTheStyleNothingIsStored) {
  auto* w = new UDocWindow(URect(120, 120, 420, 300), UWindow::kResizable, "no store");
  w->setStateName("Stored Views");
  w->addView(new ColourView(URect(0, 0, 40, 40), kStateRed, true));
  showAndPaint(w);
  w->close();
  EXPECT_EQ(FDefaultPool::get().getObject("Stored Views", "Subviews", "FAttributes", 0), nullptr);
}

TEST(WindowSubviewStates, AWindowWithoutSubviewsDoesNothing) {
  UWindow* w = new UWindow(URect(0, 0, 100, 100), "empty");
  FAttributes states;
  EXPECT_FALSE(w->saveSubviewStates(states));
  EXPECT_FALSE(states.contains("NumStorageViews"));
  EXPECT_FALSE(w->restoreSubviewStates(states));
  w->dropReference();
}
} // namespace
