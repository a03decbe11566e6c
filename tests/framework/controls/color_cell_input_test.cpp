// Colour cells on the test display: the standard colour array shows each colour in its
// cell and real clicks choose the colour under the mouse (including the half cell right of
// the top row); a single cell tells its command with its bottom-left screen corner.
#include "ControlWindowTest.h"
#include "FMessage.h"
#include "UColorCell.h"
#include "UColorCellArray.h"
#include "UDocWindow.h"
#include "USecondsValue.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
class ColorCellInputTest : public controltest::ControlWindowTest {
protected:
  ColorCellInputTest() : ControlWindowTest(3) {}
  void open(UView* view) {
    window = new UDocWindow(URect(100, 100, 500, 300), UWindow::kResizable, "colours");
    window->addView(view);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(100);
    windowtest::activate(window);
    runLoopFor(50);
  }
  UPoint screenOf(UView* view, int32 x, int32 y) {
    UPoint p(x, y);
    view->localToScreen(p);
    return p;
  }
};

uint32 standard(int32 i) { return static_cast<uint32>(UColor::standard(i).getRGB()) & 0xFFFFFF; }

TEST_F(ColorCellInputTest, ClicksInTheArrayChooseTheColourUnderTheMouse) {
  value->setMax(32);
  // At (20, 20), 330 by 40: cells 20 pixels wide, rows 20 high.
  auto* array = new UColorCellArray(URect(20, 20, 350, 60), value);
  open(array);
  // Each cell shows its standard colour inside its frame (cells start 2 pixels in).
  for (int32 i : {0, 5, 15, 16, 23, 32}) {
    SCOPED_TRACE(i);
    const int32 x = 20 + (i < 16 ? i : i - 16) * 20 + 9;
    const int32 y = 20 + (i < 16 ? 0 : 20) + 9;
    EXPECT_EQ(windowtest::clientPixel(window, x, y), standard(i));
  }
  windowtest::screenshot(window, "color_cell_array");
  struct Case {
    const char* name;
    int32 x, y;
    int32 chosen;
  };
  const Case cases[] = {
      {"sixth of the top row", 5 * 20 + 9, 9, 5},
      {"eighth of the bottom row", 7 * 20 + 9, 29, 23},
      {"the half cell right of the top row", 325, 9, 16},
      {"last of the bottom row", 16 * 20 + 5, 35, 32},
  };
  int32 told = command.told;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UPoint p = screenOf(array, c.x, c.y);
    windowtest::click(p.h, p.v);
    ASSERT_TRUE(runLoopUntil([&] { return command.told > told; }));
    told = command.told;
    EXPECT_EQ(value->getValue(), c.chosen);
    runLoopFor(600); // past the double-click time
  }
}

// Keeps the last click message of a cell.
class CellCommand : public CmObject {
public:
  int32 handleMessage(FMessage& m) override {
    if (!m.isMessage("ColorCell Selected")) return 0;
    ++clicks;
    CmObject* w = m.getObject("where");
    if (w && w->isTypeOf("UPoint")) where = *static_cast<UPoint*>(w);
    cell = m.getObject("ColorCell");
    if (m.attributes().find(FMessage::hashName("Dbl Click")))
      doubles.push_back(static_cast<int32>(m.getInt("Dbl Click")));
    return 1;
  }
  std::vector<int32> doubles; // the "Dbl Click" answers, when the message had one
  int32 clicks = 0;
  UPoint where;
  CmObject* cell = nullptr;
};

TEST_F(ColorCellInputTest, ACellTellsItsCommandWhereItIs) {
  auto* colour = new UColorValue;
  colour->setRGB(0x3060C0);
  CellCommand cellCommand;
  colour->setCommand(&cellCommand, 0, false);
  auto* cell = new UColorCell(URect(40, 30, 90, 60), colour, UColorCell::kBorder);
  open(cell);
  EXPECT_EQ(windowtest::clientPixel(window, 60, 45), 0x3060C0u);
  EXPECT_EQ(windowtest::clientPixel(window, 40, 30), standard(9)) << "the bevel's outer corner";
  const UPoint p = screenOf(cell, 10, 10);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return cellCommand.clicks == 1; }));
  EXPECT_EQ(cellCommand.cell, cell);
  // The click went 10 pixels right of the left edge and 20 above the bottom (30 high).
  EXPECT_EQ(cellCommand.where.h, p.h - 10);
  EXPECT_EQ(cellCommand.where.v, p.v + 20);
  window->close();
  window = nullptr;
  runLoopFor(30);
  colour->setCommand(nullptr, 0, false);
  colour->dropReference();
}
TEST_F(ColorCellInputTest, ADoubleClickCellReportsTheSecondClick) {
  auto* colour = new UColorValue;
  CellCommand cellCommand;
  colour->setCommand(&cellCommand, 0, false);
  auto* cell = new UColorCell(URect(40, 30, 90, 60), colour, UColorCell::kDoubleClick);
  open(cell);
  const UPoint p = screenOf(cell, 10, 10);
  runLoopFor(800); // a click of an earlier test is past the double-click time
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return cellCommand.clicks == 1; }));
  runLoopFor(800); // past the double-click time
  EXPECT_EQ(cellCommand.doubles, std::vector<int32>{0}) << "a single click";
  windowtest::click(p.h, p.v);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] {
    for (int32 d : cellCommand.doubles)
      if (d == 1) return true;
    return false;
  })) << "one of the two clicks reports the double click";
  window->close();
  window = nullptr;
  runLoopFor(30);
  colour->setCommand(nullptr, 0, false);
  colour->dropReference();
}
} // namespace
