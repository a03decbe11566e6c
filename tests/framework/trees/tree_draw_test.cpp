// The tree viewer's drawing read back in pixels: row tops, indentation, the dotted tree
// lines and their even ends, the connectors, icons, the selection fill, columns and grid
// lines, against the viewer's figures. The expander boxes are the platforms' (in the
// _win and _mac files).
#include "TreeDrawSupport.h"
#include "UColumnList.h"
#include "UDIBitmap.h"
#include "UScheme.h"
#include <cstdlib>
#include <string>
#include <vector>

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

namespace {
// A pixel of a 32-bit bitmap as stored: 0xAARRGGBB.
uint32 storedPixel(const UDIBitmap& image, int32 x, int32 y) {
  return reinterpret_cast<const uint32*>(image.rowFromTop(y))[x];
}
// The image as a picture on white (for QXM_SCREENSHOTS).
void saveImage(const UDIBitmap& image, const char* name) {
  const char* dir = std::getenv("QXM_SCREENSHOTS");
  if (!dir) return;
  std::vector<uint32> pixels;
  for (int32 y = 0; y < image.getHeight(); ++y)
    for (int32 x = 0; x < image.getWidth(); ++x) {
      const uint32 p = storedPixel(image, x, y);
      pixels.push_back(p == 0 ? 0xFFFFFF : (p & 0xFFFFFF));
    }
  saveScreenshot(pixels, image.getWidth(), image.getHeight(), std::string(dir) + "/" + name);
}
} // namespace

TEST_F(TreeDraw, TheDragImageHoldsTheSelectedEntriesAtTheirPlacesInTheDragRectangle) {
  SampleTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 240, 140, "tree_drag_image_rows");
  GTreeViewer* v = c.viewer();
  // Alpha (row 1) and Gamma (row 5) selected; a1, a2 and Beta between them are not.
  v->setFocusEntry(t.alpha, false, false);
  TreeRowRef first, last, between;
  first.entry = t.alpha;
  last.entry = t.gamma;
  between.entry = t.beta;
  ASSERT_TRUE(v->findRow(first) && v->findRow(last) && v->findRow(between));
  v->selectRow(last, URect(), false);
  URect alphaLabel, gammaLabel, betaLabel;
  ASSERT_TRUE(v->getRowRect(first, alphaLabel) && v->getRowRect(last, gammaLabel) &&
              v->getRowRect(between, betaLabel));
  URect bounds = alphaLabel;
  bounds.join(gammaLabel);
  const uint32 selection = rgbOf(t.informer->getStyle().selectionColor);

  UDIBitmap* image = v->createDragImage(bounds);
  ASSERT_NE(image, nullptr);
  saveImage(*image, "tree_drag_image");
  EXPECT_EQ(image->getDepth(), 32);
  EXPECT_EQ(image->getWidth(), bounds.getWidth());
  EXPECT_EQ(image->getHeight(), bounds.getHeight());
  // Image coordinates of a viewer point.
  auto at = [&](int32 x, int32 y) { return storedPixel(*image, x - bounds.left, y - bounds.top); };
  const int32 alphaText = alphaLabel.left + v->iconWidth(t.alpha);
  const int32 gammaText = gammaLabel.left + v->iconWidth(t.gamma);
  // The narrower label's fill ends one pixel right of its label, left of the image's edge.
  const URect& narrower = alphaLabel.right < gammaLabel.right ? alphaLabel : gammaLabel;
  ASSERT_GT(bounds.right - 1, narrower.right);
  struct Probe {
    const char* what;
    int32 x, y;
    bool filled; // with the selection colour, else untouched (transparent)
  };
  const Probe probes[] = {
      {"Alpha's fill", alphaText + 1, alphaLabel.top + 1, true},
      {"Alpha's fill at its bottom", alphaText + 1, alphaLabel.bottom - 1, true},
      {"Gamma's fill", gammaText + 1, gammaLabel.top + 1, true},
      {"Beta's row, not selected", betaLabel.right - 2, betaLabel.top + 8, false},
      {"right of the narrower fill", bounds.right - 1, narrower.top + 8, false},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    if (p.filled)
      EXPECT_EQ(at(p.x, p.y) & 0xFFFFFF, selection);
    else
      EXPECT_EQ(at(p.x, p.y), 0u);
  }
  // Alpha's name is drawn in its fill (some pixels darker than the fill).
  int32 text = 0;
  for (int32 x = alphaText; x < alphaLabel.right; ++x)
    for (int32 y = alphaLabel.top; y < alphaLabel.bottom; ++y)
      if ((at(x, y) & 0xFFFFFF) != selection && at(x, y) != 0) ++text;
  EXPECT_GT(text, 5) << "Alpha's name";
  // Nothing of the rows of a1, a2 and Beta, which lie between the two.
  int32 drawn = 0;
  for (int32 y = alphaLabel.bottom; y < gammaLabel.top; ++y)
    for (int32 x = bounds.left; x < bounds.right; ++x)
      if (at(x, y) != 0) ++drawn;
  EXPECT_EQ(drawn, 0);
  image->dropReference();
  // A rectangle holding only Alpha: Gamma is left out, and an empty one gives no image.
  UDIBitmap* part = v->createDragImage(alphaLabel);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getHeight(), 16);
  EXPECT_EQ(storedPixel(*part, alphaText - alphaLabel.left + 1, 1) & 0xFFFFFF, selection);
  part->dropReference();
  EXPECT_EQ(v->createDragImage(URect()), nullptr);
  c.paint();
}
