// Colour cells and the standard colour array on a test canvas: the look of each style in
// the order the rings are drawn, the array's cell geometry and which colour a point picks,
// the click message a cell sends, and the style keywords.
#include "ControlLooks.h"
#include "FMessage.h"
#include "UColorCell.h"
#include "UColorCellArray.h"
#include "UFrame.h"
#include "UScheme.h"
#include "USecondsValue.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
using ColorCellTest = WindowTest;

// The mask keeps the low 24 bits, so the result compares equal to canvas pixels, where white reads
// 0xFFFFFF, whatever getRGB holds above the colour.
uint32 standard(int32 i) { return static_cast<uint32>(UColor::standard(i).getRGB()) & 0xFFFFFF; }

constexpr uint32 kCellColour = 0x20C040;
constexpr uint32 kDialogBack = 0x336699;
// Marks a ring colour the test table gives by meaning rather than by index.
constexpr int32 kCellValue = -1, kBackValue = -2;

// One row of the look table. The two marker values are negative, so they cannot collide with a
// standard colour index, and colourOf in the test resolves all of them to pixel values.
struct LookCase {
  const char* name;
  int32 style;
  bool selected;
  // From the outside in: the colour of ring 0 (top-left pixel of each ring), 1, 2 and 3,
  // as standard colour indexes or kCellValue / kBackValue; and the bottom-right pixel of ring 0 and 1.
  int32 rings[4];
  int32 bottomRight[2];
};

class ColorCellLookTest : public ColorCellTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ColorCellLookTest, DrawsTheRingsOfTheStyle) {
  const LookCase& k = GetParam();
  // dialogBack() hands out a reference to a setting that other cells read too. It must be changed
  // before the cell paints and put back afterwards, or later tests would draw with 0x336699.
  const UColor saved = UColorCell::dialogBack();
  UColorCell::dialogBack() = UColor(static_cast<int32>(kDialogBack));
  auto* cell =
      new UColorCell(URect(10, 10, 30, 30), UColor(static_cast<int32>(kCellColour)), k.style);
  cell->setSelected(k.selected);
  window->addView(cell);
  window->paint();
  UColorCell::dialogBack() = saved;
  closeWindow();
  canvas->finish();
  // Turns a table entry into a pixel value: the markers become the two test colours, and anything
  // else is looked up as a standard index.
  auto colourOf = [](int32 v) {
    return v == kCellValue ? kCellColour : v == kBackValue ? kDialogBack : standard(v);
  };
  // The cell starts at (10, 10) and each ring is one pixel wide, so ring 2 has its top-left pixel
  // at (12, 12).
  for (int32 ring = 0; ring < 4; ++ring) {
    SCOPED_TRACE(ring);
    EXPECT_EQ(canvas->pixel(10 + ring, 10 + ring), colourOf(k.rings[ring]));
  }
  // The frame's right and bottom edges are exclusive: a cell ending at 30 has its last pixel at
  // 29, and ring 1 ends at 28.
  for (int32 ring = 0; ring < 2; ++ring) {
    SCOPED_TRACE(ring);
    EXPECT_EQ(canvas->pixel(29 - ring, 29 - ring), colourOf(k.bottomRight[ring]));
  }
  EXPECT_EQ(canvas->pixel(20, 20), kCellColour);
  EXPECT_EQ(canvas->pixel(30, 30), 0xFFFFFFu) << "nothing outside the cell";
}

using C = UColorCell;
// The rows show how styles stack from the outside in. A border takes two rings (9 and 11 top-left,
// 1 and 5 bottom-right), which pushes an outline to ring 2. The selection style puts one ring
// outside everything, 0 when selected and the dialog background when not, with a ring of 6 inside
// it; a border replaces that ring of 6. Without the selection style, being selected changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorCellLookTest,
    ::testing::Values(
        LookCase{"Plain",
                 0,
                 false,
                 {kCellValue, kCellValue, kCellValue, kCellValue},
                 {kCellValue, kCellValue}},
        LookCase{"Border", C::kBorder, false, {9, 11, kCellValue, kCellValue}, {1, 5}},
        LookCase{"Outline",
                 C::kOutline,
                 false,
                 {0, kCellValue, kCellValue, kCellValue},
                 {0, kCellValue}},
        LookCase{
            "BorderAndOutline", C::kBorder | C::kOutline, false, {9, 11, 0, kCellValue}, {1, 5}},
        LookCase{"SelectionStyleNotSelected",
                 C::kSelection,
                 false,
                 {kBackValue, 6, kCellValue, kCellValue},
                 {kBackValue, 6}},
        LookCase{
            "SelectionStyleSelected", C::kSelection, true, {0, 6, kCellValue, kCellValue}, {0, 6}},
        LookCase{
            "SelectedWithBorder", C::kSelection | C::kBorder, true, {0, 9, 11, kCellValue}, {0, 1}},
        LookCase{"SelectedWithoutSelectionStyle",
                 0,
                 true,
                 {kCellValue, kCellValue, kCellValue, kCellValue},
                 {kCellValue, kCellValue}},
        LookCase{"OffscreenLooksTheSame",
                 C::kOffscreen | C::kBorder,
                 false,
                 {9, 11, kCellValue, kCellValue},
                 {1, 5}}),
    [](const ::testing::TestParamInfo<LookCase>& p) { return std::string(p.param.name); });

TEST_F(ColorCellTest, StyleKeywordsAreFoundAnywhereInTheText) {
  struct Case {
    const char* name;
    const char* text;
    int32 style;
  };
  // Keywords are matched as case-sensitive substrings, and each match adds its bit. "dblclick"
  // also contains "click" and so gives 0x20 | 0x10 = 0x30; null and empty text both give 0.
  const Case cases[] = {
      {"none", "", 0},
      {"null", nullptr, 0},
      {"one", "border", C::kBorder},
      {"several in any order", "outline, offscreen selection", 0x1 | 0x4 | 0x8},
      {"dblclick holds click as well", "dblclick", 0x20 | 0x10},
      {"inside other words", "noborderless", C::kBorder},
      {"case matters", "Border", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UColorCell::styleFromText(c.text), c.style);
  }
}

// The colour goes both ways: the cell reads the RGB of the value it was given, and setColor on the
// cell writes through to that value.
TEST_F(ColorCellTest, ColourFollowsTheSharedValue) {
  auto* value = new UColorValue;
  value->setRGB(0x102030);
  UColorCell cell(URect(0, 0, 10, 10), value, 0);
  EXPECT_EQ(cell.getColor().getRGB() & 0xFFFFFF, 0x102030);
  cell.setColor(UColor(0xABCDEF));
  EXPECT_EQ(value->getRGB(), 0xABCDEFu);
  FMessage wheel("Wheel");
  EXPECT_EQ(cell.handleMessage(wheel), -1) << "the wheel is left alone";
  value->dropReference();
}

// Records the click messages a cell sends.
class ClickRecorder : public CmObject {
public:
  // Each message overwrites what the previous one left, except for the count. The type is checked
  // before the cast because getObject returns a plain CmObject, and the point is copied so that
  // the test can compare it after the send.
  int32 handleMessage(FMessage& m) override {
    ++messages;
    selected = m.isMessage("ColorCell Selected");
    cell = m.getObject("ColorCell");
    CmObject* w = m.getObject("where");
    hasWhere = w && w->isTypeOf("UPoint");
    if (hasWhere) where = *static_cast<UPoint*>(w);
    return 1;
  }
  // Counts messages of any kind, so expecting exactly 1 also shows that nothing else was sent with
  // the click.
  int32 messages = 0;
  bool selected = false;
  CmObject* cell = nullptr;
  bool hasWhere = false;
  UPoint where;
};

// This cell is built from a plain colour, so there is no shared value whose command could be told;
// the click must still report true.
TEST_F(ColorCellTest, AClickWithoutCommandIsStillTaken) {
  UColorCell cell(URect(0, 0, 10, 10), UColor(1), 0);
  EXPECT_TRUE(cell.onMouseDown(UPoint(2, 2)));
}

TEST_F(ColorCellTest, AClickTellsTheCommandWithTheCell) {
  auto* value = new UColorValue;
  ClickRecorder recorder;
  value->setCommand(&recorder, 0, false);
  auto* cell = new UColorCell(URect(10, 20, 40, 35), value, 0);
  window->addView(cell);
  EXPECT_TRUE(cell->onMouseDown(UPoint(3, 3)));
  EXPECT_EQ(recorder.messages, 1);
  EXPECT_TRUE(recorder.selected);
  EXPECT_EQ(recorder.cell, cell);
  ASSERT_TRUE(recorder.hasWhere);
  // The cell is 35 - 20 = 15 high, so (0, 15) is its bottom-left corner in its own coordinates.
  // The corner is expected although the click was at (3, 3): the message tells where the cell is,
  // not where the mouse was.
  UPoint bottomLeft(0, 15);
  cell->localToScreen(bottomLeft);
  EXPECT_EQ(recorder.where.h, bottomLeft.h);
  EXPECT_EQ(recorder.where.v, bottomLeft.v);
  // The recorder is a local variable, so the value must let go of its address before the test
  // ends.
  value->setCommand(nullptr, 0, false);
  value->dropReference();
}

// The frame is in the array's coordinates and the cell in those of its frame, which is why cells
// in different columns share one rectangle.
struct GeometryCase {
  const char* name;
  int32 width, height;
  int32 cellWidth;
  int32 index; // a frame
  URect frame; // its frame in the array
  URect cell;  // the cell inside the frame
};

TEST_F(ColorCellTest, TheArrayLaysOutTwoRowsOfFrames) {
  // The cell width is 2 x width / 33 in whole numbers and a row is half the height. Indexes 0 to
  // 15 form the top row; from 16 on, the column is index - 16. For 100 x 31 the width is 200 / 33
  // = 6 and the row 31 / 2 = 15, so index 17 sits at (6, 15). The cell is 5 smaller than its frame
  // both ways, here 1 x 10, and never below 0. With 330 the last frame ends at 340, past the
  // array's edge.
  const GeometryCase cases[] = {
      {"330 wide: cells 20", 330, 40, 20, 0, URect(0, 0, 20, 20), URect(0, 0, 15, 15)},
      {"last of the top row", 330, 40, 20, 15, URect(300, 0, 320, 20), URect(0, 0, 15, 15)},
      {"first of the bottom row", 330, 40, 20, 16, URect(0, 20, 20, 40), URect(0, 0, 15, 15)},
      {"last of the bottom row", 330, 40, 20, 32, URect(320, 20, 340, 40), URect(0, 0, 15, 15)},
      {"odd sizes: 2 x 100 / 33 = 6", 100, 31, 6, 17, URect(6, 15, 12, 30), URect(0, 0, 1, 10)},
      {"too small for cells: empty ones", 20, 8, 1, 1, URect(1, 0, 2, 4), URect(0, 0, 0, 0)},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    UColorCellArray array(URect(0, 0, c.width, c.height), nullptr);
    EXPECT_EQ(array.getCellWidth(), c.cellWidth);
    // Stops the test on a wrong count, since the lookups below go up to index 32.
    ASSERT_EQ(array.countSubviews(), 33);
    UView* holder = array.getSubview(c.index);
    EXPECT_EQ(rectText(holder->getFrame()), rectText(c.frame));
    ASSERT_TRUE(holder->isTypeOf("UFrame"));
    EXPECT_EQ(static_cast<UFrame*>(holder)->getKind(), UFrame::kGroupFrame);
    UColorCell* cell = array.getCell(c.index);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(rectText(cell->getFrame()), rectText(c.cell));
    EXPECT_EQ(cell->getColor().getRGB() & 0xFFFFFF, standard(c.index));
  }
}

// Each frame draws its border around its cell (a group frame of the scheme), the cell's
// colour two pixels in. Windows: the dark frame on the outer line, the light one a pixel to
// the right and below it. Mac: the theme's group box, a pixel in from the left and top.
TEST_F(ColorCellTest, TheArrayDrawsAFrameAroundEachCell) {
  const controllook::CellFrame frame = controllook::cellFrame();
  const uint32 dark = frame.dark, light = frame.light;
  const int32 in = frame.in;
  // White is the untouched canvas, so with a white frame colour the checks below could not tell a
  // drawn frame from a missing one.
  ASSERT_NE(dark, 0xFFFFFFu);
  // 264 wide: cells 2 x 264 / 33 = 16 wide, rows 20 high.
  window->addView(new UColorCellArray(URect(0, 0, 264, 40), nullptr));
  window->paint();
  closeWindow();
  canvas->finish();
  struct Case {
    const char* name;
    int32 x, y;
    uint32 colour;
  };
  // A frame's left edge is its column times 16: the fifth is at 4 x 16 = 64, and the last, index
  // 32, is at (32 - 16) x 16 = 256 in the row starting at 20.
  const Case cases[] = {
      {"top-left of the first frame", in, in, dark},
      {"bottom-right of the first frame", 15, 19, light},
      {"inside the first frame", 2, 2, standard(0)},
      {"top-left of the fifth frame", 64 + in, in, dark},
      {"inside the fifth frame", 66, 2, standard(4)},
      {"top-left of the last frame", 256 + in, 20 + in, dark},
      {"inside the last frame", 258, 22, standard(32)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(canvas->pixel(c.x, c.y), c.colour);
  }
}

TEST_F(ColorCellTest, AClickInTheArrayChoosesTheColourUnderIt) {
  struct Case {
    const char* name;
    int32 x, y;
    int32 value;
  };
  // The column is x / 20, and a y of 20 or more adds 16. So (329, 39) gives 16 + 16 = 32, while
  // (325, 5) gives column 16 of a row that has only 0 to 15 and thus lands on index 16, the first
  // colour of the bottom row.
  const Case cases[] = {
      {"first", 5, 5, 0},
      {"sixteenth column", 319, 5, 15},
      {"right of the sixteenth column of the top row", 325, 5, 16},
      {"bottom row starts at half the height", 0, 20, 16},
      {"just above half", 0, 19, 0},
      {"last", 329, 39, 32},
  };
  auto* value = new UIntValue(0, 32);
  auto* array = new UColorCellArray(URect(0, 0, 330, 40), value);
  window->addView(array);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects 7, so a click that leaves the value alone fails instead of passing on the
    // previous result.
    value->setValue(7);
    EXPECT_TRUE(array->onMouseDown(UPoint(c.x, c.y)));
    EXPECT_EQ(value->getValue(), c.value);
  }
  value->dropReference();
}

TEST_F(ColorCellTest, AnArrayWithoutCellWidthIgnoresClicks) {
  // 2 x 16 / 33 = 0: no division by the cell width.
  UColorCellArray array(URect(0, 0, 16, 20), nullptr);
  EXPECT_EQ(array.getCellWidth(), 0);
  // Starts from 3, which is neither 0 nor the -1 of indexAt, so a value written by the click would
  // show. The click itself is still reported as taken.
  array.setControlValue(3);
  EXPECT_TRUE(array.onMouseDown(UPoint(5, 5)));
  EXPECT_EQ(array.getControlValue(), 3);
  EXPECT_EQ(array.indexAt(UPoint(5, 5)), -1);
}
} // namespace
