/*
 * Runs a data browser against a small table delegate and checks clicks, keys, geometry, drawing
 * and column resizing. The browser asks the delegate for row count, sizes and lines and reports
 * presses, selections and new widths back to it, so the delegate's fields are both the input and
 * the record of a test. Rows are 20 high and the columns start at 100 and 50 wide, and the
 * expected coordinates follow from these numbers.
 */
#include "CDataBrowser.h"
#include "TestViews.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

struct BrowserDelegate : IDataBrowser {
  int32_t dbGetNumRows(CDataBrowser*) override { return rows; }
  int32_t dbGetNumColumns(CDataBrowser*) override { return 2; }
  // The first column may range from 20 to 200. The second has the same minimum and maximum, which
  // makes it fixed.
  bool dbGetColumnDescription(int32_t c, CCoord& mn, CCoord& mx, CDataBrowser*) override {
    mn = c == 0 ? 20 : 50;
    mx = c == 0 ? 200 : 50;
    return true;
  }
  CCoord dbGetCurrentColumnWidth(int32_t c, CDataBrowser*) override { return widths[c]; }
  // Stored where dbGetCurrentColumnWidth reads it, so a resize takes effect in the next layout.
  void dbSetCurrentColumnWidth(int32_t c, const CCoord& w, CDataBrowser*) override {
    widths[c] = w;
  }
  CCoord dbGetRowHeight(CDataBrowser*) override { return 20; }
  bool dbGetLineWidthAndColor(CCoord& w, CColor& c, CDataBrowser*) override {
    // Returning false leaves the width and colour of the lines to the browser.
    if (!giveLines) {
      return false;
    }
    w = 1;
    c = kRedCColor;
    return true;
  }
  void dbDrawHeader(CDrawContext*, const CRect&, int32_t, int32_t, CDataBrowser*) override {
    headers++;
  }
  void dbDrawCell(CDrawContext*, const CRect&, int32_t row, int32_t, int32_t flags,
                  CDataBrowser*) override {
    // The column is not kept, so a selected row appears once for each of its cells.
    cells.push_back({row, flags});
  }
  CMouseResult dbOnMouseDown(const CPoint&, const CButtonState&, int32_t row, int32_t,
                             CDataBrowser*) override {
    pressedRows.push_back(row);
    return kMouseHandled;
  }
  void dbSelectionChanged(CDataBrowser*) override { selections++; }
  int32_t rows = 5;
  CCoord widths[2] = {100, 50};
  bool giveLines = true;
  int headers = 0;
  int selections = 0;
  std::vector<std::pair<int32_t, int32_t>> cells;
  std::vector<int32_t> pressedRows;
};

struct BrowserTest : ::testing::Test {
  BrowserDelegate delegate; // outlives the frame, which tells it of the removal
  FrameFixture f{CRect(0, 0, 400, 400)};
  // The scroll view's frame is switched off, so cell coordinates start right at the corner of the
  // view.
  CDataBrowser* browser(int32_t style) {
    auto* b = new CDataBrowser(CRect(0, 0, 200, 60), f.frame, &delegate,
                               style | CScrollView::kScrollNoFrame, 16);
    f.frame->addView(b);
    return b;
  }
};

// A click below the last row used to reach the delegate with a row it does not have.
TEST_F(BrowserTest, ClicksBelowTheLastRowAskNoRow) {
  delegate.rows = 2;
  CDataBrowser* b = browser(0);
  // Two rows end at y = 40, so 50 is below them. The click asks for no row but still gives the
  // browser the focus. y = 25 falls into row 1.
  CPoint below(10, 50);
  f.frame->onMouseDown(below, kLButton);
  EXPECT_TRUE(delegate.pressedRows.empty());
  EXPECT_EQ(f.frame->getFocusView(), b->getDataBrowserView());
  CPoint second(10, 25);
  f.frame->onMouseDown(second, kLButton);
  EXPECT_EQ(delegate.pressedRows, std::vector<int32_t>{1});
  EXPECT_EQ(b->getSelectedRow(), 1);
}

TEST_F(BrowserTest, ArrowKeysAndSelectionLimits) {
  CDataBrowser* b = browser(0);
  QxmKeyCode up = key(12), down = key(14);
  // With nothing selected, up is accepted but selects nothing. Down then starts at row 0.
  EXPECT_EQ(b->onKeyDown(up), 1);
  EXPECT_EQ(b->getSelectedRow(), -1);
  EXPECT_EQ(b->onKeyDown(down), 1);
  EXPECT_EQ(b->getSelectedRow(), 0);
  b->setSelectedRow(99);
  // 99 is held at the last of the five rows, 4.
  EXPECT_EQ(b->getSelectedRow(), 4);
  // One report for the down key and one for setSelectedRow. The up key changed nothing and is not
  // reported.
  EXPECT_EQ(delegate.selections, 2);
  QxmKeyCode other = key(20);
  EXPECT_EQ(b->onKeyDown(other), -1);
}

TEST_F(BrowserTest, GeometryWithLines) {
  CDataBrowser* b = browser(CDataBrowser::kDrawRowLines | CDataBrowser::kDrawColumnLines);
  // Lines of width 1 push cell 1, 1 to 100 + 1 and 20 + 1. The bottom includes the row's own line,
  // 21 + 20 + 1 = 42, while the right edge leaves the column line out, 101 + 50 = 151.
  EXPECT_EQ(b->getCellBounds(1, 1), CRect(101, 21, 151, 42));
  delegate.giveLines = false;
  // Makes the browser ask the delegate again, now without lines, so the cells move back to
  // multiples of the plain sizes.
  b->recalculateLayout(true);
  EXPECT_EQ(b->getCellBounds(1, 1), CRect(100, 20, 150, 40));
  b->setSelectedRow(2);
  delegate.cells.clear();
  auto* context = new RecordingDrawContext(CRect(0, 0, 400, 400));
  b->getDataBrowserView()->drawRect(context, CRect(0, 0, 100, 30)); // first column, first two rows
  // The rectangle ends at x = 100, where column 1 begins, and at y = 30, inside row 1. That leaves
  // cell 0 of rows 0 and 1.
  ASSERT_EQ(delegate.cells.size(), 2u);
  EXPECT_EQ(delegate.cells[0], (std::pair<int32_t, int32_t>{0, 0}));
  context->calls.clear();
  delegate.cells.clear();
  b->getDataBrowserView()->draw(context);
  EXPECT_EQ(std::count(delegate.cells.begin(), delegate.cells.end(),
                       std::pair<int32_t, int32_t>{2, IDataBrowser::kCellRowSelected}),
            2);
  for (const DrawCall& c : context->callsOf("lineTo")) {
    EXPECT_EQ(c.frame, CColor(255, 255, 255, 255)); // no line colour given: white, width 0
  }
  context->forget();
}

TEST_F(BrowserTest, HeaderColumnResizing) {
  CDataBrowser* b = browser(CDataBrowser::kDrawHeader);
  CDataBrowserHeader* header = b->getHeader();
  // The header exists because of the style flag. Its pointer is used below, so a null has to stop
  // the test here.
  ASSERT_NE(header, nullptr);
  // The columns end at 100 and 150. 96 is close enough to an edge to grip it and 80 is not. 146
  // grips the fixed column, where the press is swallowed without starting a drag.
  CPoint far(80, 5), near(96, 5), fixed(146, 5);
  EXPECT_EQ(header->getColumnAtPoint(far), -1);
  EXPECT_EQ(header->getColumnAtPoint(near), 0);
  EXPECT_EQ(header->onMouseDown(fixed, kLButton), kMouseHandledNoMoreEvents);
  EXPECT_EQ(header->onMouseDown(near, kLButton), kMouseHandled);
  CPoint dragged(126, 5);
  header->onMouseMoved(dragged, kLButton);
  // The pointer moved by 126 - 96 = 30, so the width becomes 100 + 30, within the limit of 200.
  EXPECT_EQ(delegate.widths[0], 130);
  header->onMouseUp(dragged, kLButton);
  // The release has to put the normal cursor back after the drag.
  EXPECT_EQ(f.platform->cursors.back(), kCursorDefault);
}

} // namespace
} // namespace qxmtest
