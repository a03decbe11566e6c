// The tree viewer's drawing read back in pixels: row tops, indentation, the dotted tree
// lines and their even ends, the connectors, icons, the selection fill, columns and grid
// lines, against the viewer's figures. The expander boxes are the platforms' (in the
// _win and _mac files).
#include "TreeDrawSupport.h"
#include "UColumnList.h"
#include "UScheme.h"

using treetest::rgbOf;
using treetest::SampleTree;
using treetest::TreeCanvas;
using TreeDraw = treetest::TreeDrawTest;

namespace {
// Built-in "gray70", the style's line colour.
constexpr uint32 kLineColor = 0x787878;
} // namespace

TEST_F(TreeDraw, RowsLinesAndConnectorsFollowTheViewersFigures) {
  SampleTree t;
  TreeCanvas c(t.informer, 0, 240, 140, "tree_rows");
  c.paint();
  // The rows' background: the scheme's "listback".
  const uint32 kWhite = rgbOf(t.informer->getBrush().getColor());
  // Row i's top is 6 + 16 i; depth d is indented to 6 + 25 d. The root's line at
  // x = 6 + 10 runs from its row's bottom (22) down to the middle of the last row (94),
  // dotted on even rows.
  for (int32 y = 36; y <= 70; ++y)
    EXPECT_EQ(c.pixel(16, y), (y % 2 == 0) ? kLineColor : kWhite) << "root line at y " << y;
  // Alpha's line at x = 31 + 10 from 38 to 22 + 16 * 2 + 8 = 62.
  EXPECT_EQ(c.pixel(41, 38), kLineColor);
  EXPECT_EQ(c.pixel(41, 56), kLineColor);
  EXPECT_EQ(c.pixel(41, 57), kWhite);
  EXPECT_EQ(c.pixel(41, 64), kWhite) << "below the middle of Alpha's last row";
  // Connectors: a1's row (top 38) at y 46 from x - 15 = 41 to x - 1 = 55, every second pixel.
  EXPECT_EQ(c.pixel(43, 46), kLineColor);
  EXPECT_EQ(c.pixel(44, 46), kWhite);
  EXPECT_EQ(c.pixel(53, 46), kLineColor);
  // Gamma's connector at y 94 from 16 to 30.
  EXPECT_EQ(c.pixel(18, 94), kLineColor);
  EXPECT_EQ(c.pixel(19, 94), kWhite);
  // Nothing of the tree below the last row.
  for (int32 x = 0; x < 240; ++x) EXPECT_EQ(c.pixel(x, 110), kWhite) << x;
}

TEST_F(TreeDraw, SelectedLabelsAreFilledFromTheIconToFivePastTheText) {
  SampleTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 240, 140, "tree_selection");
  GTreeViewer* v = c.viewer();
  v->setFocusEntry(t.a1, false, false);
  TreeRowRef row;
  row.entry = t.a2;
  ASSERT_TRUE(v->findRow(row));
  v->selectRow(row, URect(), false);
  URect label;
  ASSERT_TRUE(v->getRowRect(row, label));
  c.paint();
  const uint32 selection = rgbOf(t.informer->getStyle().selectionColor);
  // a2 is a leaf: no icon; its label starts at 6 + 2 * 25 = 56 on the row at 6 + 3 * 16.
  EXPECT_EQ(label.left, 56);
  EXPECT_EQ(label.top, 54);
  const int32 textWidth = label.getWidth() - 4;
  EXPECT_EQ(c.pixel(57, 55), selection);
  EXPECT_EQ(c.pixel(56 + textWidth + 4, 55), selection) << "to the text's width plus 5";
  EXPECT_NE(c.pixel(56 + textWidth + 5, 55), selection);
  EXPECT_EQ(c.pixel(57, 39), selection) << "a1, the first selected";
}
