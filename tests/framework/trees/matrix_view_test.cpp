// The table view on a test canvas: the rows, cells, grid lines and the cell cursor's frame
// in pixels, the row count and the selection rules, the client's size, the keys of row
// selection and of the cell cursor, type-ahead, the context menu of "Select All" and
// "Select None"; the string lists (separator rows, the width rule, the selection value and
// its target, sorted translated rows and their keys), the list box and the string-list
// panel behind its interface.
#include "CmString.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "UColumnList.h"
#include "UContextMenu.h"
#include "UDrawPort.h"
#include "UKeyCode.h"
#include "UListBox.h"
#include "UMatrixClient.h"
#include "UMatrixDef.h"
#include "UMatrixPopupSelector.h"
#include "UMatrixView.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UStringList.h"
#include "UStringValue.h"
#include "UValue.h"
#include "UWindow.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {
uint32 rgbOf(const char* name) {
  const int32 index = UScheme::colorIndexOf(name);
  return static_cast<uint32>(UScheme::getCurrent()->getColor(index).getRGB()) & 0xFFFFFF;
}

int32 rowHeight() {
  return UScheme::getCurrent()->getMetric(UScheme::metricIndexOf("listrowheight"));
}

// A definition that records what the table tells it and draws nothing.
class RecordingDef : public UMatrixDef {
public:
  bool onRowSelected(int32 row) override {
    selected.push_back(row);
    return true;
  }
  bool onRowDeselected(int32 row) override {
    deselected.push_back(row);
    return true;
  }
  bool cellClicked(int32 row, int32 column, bool onCell) override {
    clicks.push_back(std::to_string(row) + "," + std::to_string(column) + (onCell ? "+" : "-"));
    return true;
  }
  const char* getRowText(int32 row) override {
    return row >= 0 && row < static_cast<int32>(texts.size())
               ? texts[static_cast<size_t>(row)].c_str()
               : nullptr;
  }
  bool canMoveCursor(int32 column, int32 row) override {
    return !(column == refusedColumn && row == refusedRow);
  }
  bool updateRows() override {
    ++rowUpdates;
    return true;
  }
  int32 rowUpdates = 0;
  std::vector<int32> selected, deselected;
  std::vector<std::string> clicks;
  std::vector<std::string> texts;
  int32 refusedColumn = -1, refusedRow = -1;
};

UColumnList* threeColumns() {
  auto* list = new UColumnList(UColumnList::kMovable | UColumnList::kInteractive);
  (void)list->addColumn(40, "a");
  (void)list->addColumn(50, "b");
  (void)list->addColumn(30, "c");
  return list;
}

int32 key(int32 code, int32 modifiers = 0) { return code << 8 | modifiers << 16; }

class MatrixViewTest : public WindowTest {
protected:
  UMatrixView* table(uint32 style, UMatrixDef* def, UColumnList* list, int32 rows,
                     const URect& frame = URect(0, 0, 200, 100)) {
    auto* v = new UMatrixView(frame, style, def, list, 16);
    if (list) list->dropReference();
    window->addView(v);
    v->setRowCount(rows);
    deliverChanges();
    return v;
  }
  void paint() {
    window->invalidate();
    window->paint();
    canvas->finish();
  }
  // A pixel of the table's client (client coordinates).
  uint32 at(UMatrixView* v, int32 x, int32 y) const {
    UPoint p(x, y);
    v->getMatrixClient()->localToWindow(p);
    return canvas->pixel(p.h, p.v) & 0xFFFFFF;
  }
};

// Row r spans r x h to (r + 1) x h - 1; with horizontal lines its last pixel row is the grid
// line; a selected row is filled across the client; the vertical lines stand on the last
// pixel of each column (none for a stretched last column), down to the last row.
TEST_F(MatrixViewTest, RowsCellsAndGridLinesInPixels) {
  const int32 h = rowHeight();
  ASSERT_GT(h, 2);
  UMatrixView* v =
      table(UMatrixView::kSelect | UMatrixView::kHorizontalLines | UMatrixView::kVerticalLines,
            new RecordingDef, threeColumns(), 3);
  v->selectRow(1);
  paint();
  const uint32 select = rgbOf("listselect"), back = rgbOf("listback"), grid = rgbOf("framebottom");
  struct Pixel {
    const char* name;
    int32 x, y;
    uint32 colour;
  };
  const Pixel pixels[] = {
      {"row 0 inside", 5, 3, back},
      {"row 0's last line is the grid", 5, h - 1, grid},
      {"row 1 is selected from its top", 5, h, select},
      {"and to the client's right", 190, h + 3, select},
      {"row 1's last line is the grid", 100, 2 * h - 1, grid},
      {"row 2 below it", 5, 2 * h + 2, back},
      {"the first column's line", 39, 3, grid},
      {"the second's", 89, 2 * h + 3, grid},
      {"the third's", 119, 3, grid},
      {"no line after the columns", 150, 3, back},
      {"the vertical line crosses the selection", 39, h + 3, grid},
      {"below the rows no vertical line", 39, 3 * h + 5, back},
  };
  for (const Pixel& p : pixels) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(at(v, p.x, p.y), p.colour);
  }
}

// One visible column reaches the client's right edge and has no vertical line; with the
// three-dimensional grid each line has a second one in 'frametop' beside it.
TEST_F(MatrixViewTest, OneColumnStretchesAndTheThreeDimensionalGridDoublesTheLines) {
  const int32 h = rowHeight();
  UMatrixView* one =
      table(UMatrixView::kVerticalLines | UMatrixView::kSelect, new RecordingDef, nullptr, 2);
  EXPECT_TRUE(one->isLastColumnStretched());
  one->selectRow(0);
  paint();
  EXPECT_EQ(at(one, 99, 3), rgbOf("listselect")) << "no line at the column's 100 pixels";
  EXPECT_EQ(at(one, 190, 3), rgbOf("listselect"));
  int32 column = -1, row = -1;
  UPoint p(180, h + 2);
  one->getMatrixClient()->localToParent(p);
  one->getClient()->localToParent(p);
  EXPECT_TRUE(one->hitTest(p, column, row));
  EXPECT_EQ(row, 1);
  window->removeView(one);
  one->dropReference();
  UMatrixView* threeD = table(UMatrixView::kVerticalLines | UMatrixView::kHorizontalLines |
                                  UMatrixView::kThreeDimensionalGrid,
                              new RecordingDef, threeColumns(), 2);
  paint();
  EXPECT_EQ(at(threeD, 39, 5), rgbOf("framebottom"));
  EXPECT_EQ(at(threeD, 40, 5), rgbOf("frametop"));
  EXPECT_EQ(at(threeD, 0, 5), rgbOf("frametop"));
  EXPECT_EQ(at(threeD, 10, 0), rgbOf("framebottom")) << "the row's top line";
  EXPECT_EQ(at(threeD, 10, h - 1), rgbOf("frametop")) << "and its last line";
}

// The cursor cell is framed one pixel beyond the cell's right edge: in green without the
// focus (with the style that shows it then), in the scheme's 'focus' colour with it (red
// where that is the selection's colour).
TEST_F(MatrixViewTest, TheCursorFrameShowsTheFocus) {
  const int32 h = rowHeight();
  UMatrixView* v = table(UMatrixView::kCellCursor | UMatrixView::kCursorWithoutFocus,
                         new RecordingDef, threeColumns(), 3);
  v->setCursorColumn(1);
  v->setCursorRow(1);
  paint();
  const uint32 green = static_cast<uint32>(UColor::standard(4).getRGB()) & 0xFFFFFF;
  struct Pixel {
    const char* name;
    int32 x, y;
    bool framed;
  };
  const Pixel pixels[] = {
      {"its left edge", 40, h + 5, true}, {"its right edge", 89, h + 5, true},
      {"its top", 60, h, true},           {"its bottom", 60, 2 * h - 1, true},
      {"inside", 60, h + 5, false},       {"left of it", 39, h + 5, false},
      {"right of it", 90, h + 5, false},
  };
  for (const Pixel& p : pixels) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(at(v, p.x, p.y) == green, p.framed) << std::hex << at(v, p.x, p.y);
  }
  ASSERT_TRUE(UController::get().setFocusView(v->getMatrixClient()));
  paint();
  const uint32 focus = rgbOf("focus");
  const uint32 expected = focus == rgbOf("listselect")
                              ? static_cast<uint32>(UColor::standard(3).getRGB()) & 0xFFFFFF
                              : focus;
  EXPECT_EQ(at(v, 40, h + 5), expected);
}

// A definition that draws the background of one row itself (pure red) and keeps the text
// colour the table gives each row's cells.
class OwnBackgroundDef : public RecordingDef {
public:
  bool drawRowBackground(UDrawPort* port, const URect& rect, int32 row) override {
    if (row != ownRow) return false;
    port->setBrush(UBrush(UColor(static_cast<int32>(kRed))));
    port->fillRect(rect);
    return true;
  }
  bool drawCell(UDrawPort* port, const URect&, int32, int32 row) override {
    textColours[row] = static_cast<uint32>(port->getFont().getColor().getRGB()) & 0xFFFFFF;
    return true;
  }
  int32 ownRow = -1;
  std::map<int32, uint32> textColours;
};

// A selected row is filled with 'listselect' and its cells get 'listselecttext', unless the
// definition draws the row's background itself: then the client fills nothing and the text
// stays 'listfore', as on an unselected row.
TEST_F(MatrixViewTest, ADefinitionDrawingTheRowBackgroundKeepsTheSelectionFillAndTextColourOff) {
  const int32 h = rowHeight();
  auto* def = new OwnBackgroundDef;
  def->ownRow = 1;
  UMatrixView* v = table(UMatrixView::kSelect, def, threeColumns(), 3);
  v->selectRow(1);
  v->selectRow(2);
  paint();
  const uint32 fore = rgbOf("listfore"), selectText = rgbOf("listselecttext");
  ASSERT_NE(fore, selectText);
  EXPECT_EQ(at(v, 60, h + 5), static_cast<uint32>(kRed)) << "the definition's own background";
  EXPECT_EQ(at(v, 60, 2 * h + 5), rgbOf("listselect"));
  EXPECT_EQ(at(v, 60, 5), rgbOf("listback"));
  EXPECT_EQ(def->textColours[0], fore);
  EXPECT_EQ(def->textColours[1], fore);
  EXPECT_EQ(def->textColours[2], selectText);
}

// With the full-height style the vertical lines run down to the client's bottom, below the
// last row too.
TEST_F(MatrixViewTest, FullHeightVerticalLinesReachTheClientsBottom) {
  const int32 h = rowHeight();
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    UMatrixView* v = table(UMatrixView::kVerticalLines | (full ? UMatrixView::kFullHeightLines : 0),
                           new RecordingDef, threeColumns(), 2);
    paint();
    const int32 bottom = v->getMatrixClient()->getHeight() - 1;
    ASSERT_GT(bottom, 2 * h + 4);
    EXPECT_EQ(at(v, 39, h), rgbOf("framebottom"));
    EXPECT_EQ(at(v, 39, 2 * h + 4) == rgbOf("framebottom"), full);
    EXPECT_EQ(at(v, 89, bottom) == rgbOf("framebottom"), full);
    window->removeView(v);
    v->dropReference();
  }
}

// The cursor frame of a stretched last column ends at the client's right edge; other cells'
// frames reach one pixel past the cell.
TEST_F(MatrixViewTest, TheCursorFrameOfAStretchedColumnEndsAtTheClientsEdge) {
  const int32 h = rowHeight();
  UMatrixView* v = table(
      UMatrixView::kCellCursor | UMatrixView::kCursorWithoutFocus | UMatrixView::kStretchLastColumn,
      new RecordingDef, threeColumns(), 2);
  ASSERT_TRUE(v->isLastColumnStretched());
  v->setCursorColumn(2);
  v->setCursorRow(0);
  paint();
  const uint32 green = static_cast<uint32>(UColor::standard(4).getRGB()) & 0xFFFFFF;
  const int32 width = v->getMatrixClient()->getWidth();
  EXPECT_EQ(at(v, 90, 5), green) << "its left edge";
  EXPECT_EQ(at(v, width - 1, 5), green) << "its right edge, the client's last pixel";
  EXPECT_EQ(at(v, width - 2, 5) == green, false) << "inside";
  EXPECT_EQ(at(v, (90 + width) / 2, h - 1), green) << "its bottom";
}

// A cursor row past the last row, after the table lost rows, is taken back to the last row
// when the table paints: the frame shows there.
TEST_F(MatrixViewTest, APaintTakesTheCursorRowBackToTheLastRow) {
  const int32 h = rowHeight();
  UMatrixView* v = table(UMatrixView::kCellCursor | UMatrixView::kCursorWithoutFocus,
                         new RecordingDef, threeColumns(), 3);
  v->setCursorColumn(1);
  v->setCursorRow(2);
  v->setRowCount(2);
  deliverChanges();
  paint();
  EXPECT_EQ(v->getMatrixClient()->getCursorRow(), 1);
  const uint32 green = static_cast<uint32>(UColor::standard(4).getRGB()) & 0xFFFFFF;
  EXPECT_EQ(at(v, 40, h + 5), green) << "the last row's cell framed";
}

// A row drawn again at once is painted there and then, unless the editor sits in it: the
// cursor row keeps its area invalid for the next paint, the editor's own drawing intact.
TEST_F(MatrixViewTest, TheCursorRowUnderAnEditorIsLeftToTheNextPaint) {
  const int32 h = rowHeight();
  UMatrixView* v =
      table(UMatrixView::kCellCursor | UMatrixView::kSelect, new RecordingDef, threeColumns(), 3);
  v->setCursorColumn(1);
  v->setCursorRow(1);
  paint();
  UMatrixClient* client = v->getMatrixClient();
  auto* editor = new UView(URect(40, h, 90, 2 * h), "editor");
  client->setEditView(editor, false);
  window->clearUpdate();
  client->redrawRow(2);
  EXPECT_TRUE(window->getUpdateRect().isEmpty()) << "painted at once";
  client->redrawRow(1);
  URect invalid = window->getUpdateRect();
  EXPECT_FALSE(invalid.isEmpty()) << "left invalid";
  UPoint rowTop(0, h);
  client->localToWindow(rowTop);
  EXPECT_EQ(invalid.top, rowTop.v);
  EXPECT_EQ(invalid.getHeight(), h);
  client->setEditView(nullptr, false);
  window->clearUpdate();
}

// A change of the columns redraws the table at once: the grid line of a widened column
// moves without waiting for a paint.
TEST_F(MatrixViewTest, AChangeOfTheColumnsRedrawsTheTableAtOnce) {
  UMatrixView* v = table(UMatrixView::kVerticalLines, new RecordingDef, threeColumns(), 3);
  paint();
  const uint32 back = rgbOf("listback"), grid = rgbOf("framebottom");
  ASSERT_EQ(at(v, 39, 3), grid);
  ASSERT_TRUE(v->getColumnList()->setWidth(0, 60));
  deliverChanges();
  canvas->finish();
  EXPECT_EQ(at(v, 39, 3), back);
  EXPECT_EQ(at(v, 59, 3), grid);
}

// Gaining the focus look redraws the cursor's row at once, without waiting for a paint, so
// that its frame shows in the focus colour.
TEST_F(MatrixViewTest, AChangeOfTheFocusLookRedrawsTheCursorRowAtOnce) {
  const int32 h = rowHeight();
  UMatrixView* v = table(UMatrixView::kCellCursor, new RecordingDef, threeColumns(), 3);
  v->setCursorColumn(1);
  v->setCursorRow(1);
  paint();
  const uint32 unframed = at(v, 40, h + 5);
  const uint32 focus = rgbOf("focus");
  const uint32 framed = focus == rgbOf("listselect")
                            ? static_cast<uint32>(UColor::standard(3).getRGB()) & 0xFFFFFF
                            : focus;
  ASSERT_NE(unframed, framed);
  UMatrixClient* client = v->getMatrixClient();
  ASSERT_TRUE(UController::get().setFocusView(client));
  client->setFocusLook(true);
  canvas->finish();
  EXPECT_EQ(at(v, 40, h + 5), framed) << std::hex << at(v, 40, h + 5);
}

// The editor in a cell goes when the columns change, when the client moves (unless the style
// keeps it) and when the editor reports a change of its own other than a resize; that last
// removal waits for the posted message.
TEST_F(MatrixViewTest, TheEditorGoesWithTheColumnsAMoveOrItsOwnChange) {
  enum Event { kColumns, kMove, kOwnChange, kOwnResize };
  struct Case {
    const char* name;
    uint32 style;
    Event event;
    bool removed;
  };
  const Case cases[] = {
      {"a change of the column list", 0, kColumns, true},
      {"a move", 0, kMove, true},
      {"a move, the style keeping the editor", UMatrixView::kKeepEditorOnMove, kMove, false},
      {"the editor's own change", 0, kOwnChange, true},
      {"the editor's resize notice", 0, kOwnResize, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UMatrixView* v = table(UMatrixView::kCellCursor | c.style, new RecordingDef, threeColumns(), 3);
    UMatrixClient* client = v->getMatrixClient();
    auto* editor = new UView(URect(40, 0, 90, rowHeight()), "editor");
    client->setEditView(editor, false);
    ASSERT_EQ(client->getEditView(), editor);
    switch (c.event) {
      case kColumns: v->getColumnList()->changed(0); break;
      case kMove: client->onMoved(); break;
      case kOwnChange: editor->changed(3); break;
      case kOwnResize: editor->changed(11); break;
    }
    deliverChanges();
    if (c.event == kOwnChange) {
      EXPECT_EQ(client->getEditView(), editor) << "not yet";
    }
    if (gMessenger) gMessenger->flush();
    EXPECT_EQ(client->getEditView() == nullptr, c.removed);
    client->setEditView(nullptr, false);
    window->removeView(v);
    v->dropReference();
  }
}

// Attached, the client has its definition update the rows and becomes the window's focus
// view when the window has none; a second table leaves the first one the focus.
TEST_F(MatrixViewTest, AnAttachedClientUpdatesTheRowsAndTakesAnEmptyFocus) {
  auto* first = new RecordingDef;
  UMatrixView* v = table(0, first, threeColumns(), 3);
  EXPECT_GE(first->rowUpdates, 1);
  EXPECT_EQ(window->getFocusView(), v->getMatrixClient());
  auto* second = new RecordingDef;
  UMatrixView* w = table(0, second, threeColumns(), 3, URect(0, 120, 200, 220));
  EXPECT_GE(second->rowUpdates, 1);
  EXPECT_EQ(window->getFocusView(), v->getMatrixClient());
  EXPECT_NE(window->getFocusView(), w->getMatrixClient());
}

TEST_F(MatrixViewTest, TheRowCountAndSelectAlways) {
  auto* def = new RecordingDef;
  UMatrixView* v = table(UMatrixView::kSelect | UMatrixView::kSelectAlways, def, nullptr, 0);
  ChangeCounter changes;
  v->addDependent(&changes);
  struct Step {
    const char* name;
    int32 count;
    int32 firstSelected;
    bool notice;
  };
  const Step steps[] = {
      {"growing from none selects row 0", 5, 0, true},
      {"the same count changes nothing", 5, 0, false},
      {"a negative count is ignored", -3, 0, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    changes.messages.clear();
    v->setRowCount(s.count);
    deliverChanges();
    EXPECT_EQ(v->getRowCount(), s.count < 0 ? 5 : s.count);
    EXPECT_EQ(v->getFirstSelected(), s.firstSelected);
    EXPECT_EQ(!changes.messages.empty(), s.notice);
  }
  v->deselectAll();
  v->selectRow(4);
  v->setRowCount(3);
  EXPECT_EQ(v->getFirstSelected(), 2) << "shrinking below the selection selects the last row";
  v->setRowCount(0);
  EXPECT_EQ(v->getFirstSelected(), -1);
  v->removeDependent(&changes);
}

TEST_F(MatrixViewTest, SelectionRules) {
  UMatrixView* exclusive =
      table(UMatrixView::kSelect | UMatrixView::kExclusive, new RecordingDef, nullptr, 5);
  exclusive->selectRow(1);
  exclusive->selectRow(3);
  EXPECT_FALSE(exclusive->isRowSelected(1));
  EXPECT_TRUE(exclusive->isRowSelected(3));
  EXPECT_EQ(exclusive->getSelection().countSet(), 1);
  EXPECT_EQ(exclusive->getEditRow(), 3) << "the first selected row became the cursor row";
  exclusive->deselectRow(3);
  EXPECT_EQ(exclusive->getEditRow(), -1);
  exclusive->selectRow(7);
  exclusive->deselectRow(9);
  EXPECT_EQ(exclusive->getFirstSelected(), -1) << "rows outside the table are ignored";
  // Deselecting ignores only negative rows: a row past the count still reaches the
  // definition and posts a change notice, without growing the selection's bits.
  auto* def = new RecordingDef;
  UMatrixView* v = table(UMatrixView::kSelect, def, nullptr, 5, URect(0, 240, 200, 340));
  ChangeCounter changes;
  v->addDependent(&changes);
  deliverChanges();
  const int32 bits = v->getSelection().size();
  struct Case {
    int32 row;
    bool told;
  } const cases[] = {{9, true}, {0x7FFFFFFF, true}, {5, true}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    def->deselected.clear();
    changes.messages.clear();
    v->deselectRow(c.row);
    deliverChanges();
    EXPECT_EQ(def->deselected, c.told ? std::vector<int32>{c.row} : std::vector<int32>{});
    EXPECT_EQ(!changes.messages.empty(), c.told);
    EXPECT_EQ(v->getSelection().size(), bits);
  }
  v->removeDependent(&changes);
  // The definition's selection: the default definition answers every row as selected.
  UMatrixView* byDef = table(UMatrixView::kSelect | UMatrixView::kDefinitionSelection,
                             new UMatrixDef, nullptr, 4, URect(0, 120, 200, 220));
  EXPECT_TRUE(byDef->isRowSelected(2));
  EXPECT_EQ(byDef->getFirstSelected(), 0);
  EXPECT_FALSE(byDef->isRowSelected(-1));
}

// The client is never narrower than the visible width nor lower than the view less a row.
TEST_F(MatrixViewTest, TheClientCoversTheView) {
  const int32 h = rowHeight();
  UMatrixView* v = table(UMatrixView::kVScroll, new RecordingDef, threeColumns(), 1);
  UMatrixClient* client = v->getMatrixClient();
  EXPECT_EQ(client->getWidth(), v->getVisibleWidth());
  EXPECT_EQ(v->getVisibleWidth(),
            200 - UScheme::getCurrent()->getMetric(UScheme::metricIndexOf("scrollbarwidth")));
  EXPECT_EQ(client->getHeight(), 100 - h);
  v->setRowCount(40);
  EXPECT_EQ(client->getHeight(), 40 * h);
  v->getColumnList()->setWidth(0, 400);
  EXPECT_EQ(client->getWidth(), 400 + 50 + 30);
}

// A title on a table with a header and one column titles that column too (keeping its
// width and number); with more columns only the view's own title changes.
TEST_F(MatrixViewTest, ATitleNamesTheOneColumnUnderTheHeader) {
  auto* one = new UColumnList(UColumnList::kMovable);
  (void)one->addColumn(60, "old");
  UMatrixView* single = table(UMatrixView::kTitle, new RecordingDef, one, 2);
  single->setTitle("Names");
  UColumnList* list = single->getColumnList();
  ASSERT_EQ(list->getCount(), 1);
  EXPECT_STREQ(list->columnAt(0)->getTitle().text(), "Names");
  EXPECT_STREQ(list->columnAt(0)->getDisplayTitle().text(), "Names");
  EXPECT_EQ(list->columnAt(0)->getWidth(), 60);
  EXPECT_EQ(list->columnAt(0)->getNumber(), 0);
  EXPECT_STREQ(single->titleString().text(), "Names");

  UMatrixView* three = table(UMatrixView::kTitle, new RecordingDef, threeColumns(), 2);
  three->setTitle("Table");
  EXPECT_STREQ(three->getColumnList()->columnAt(0)->getTitle().text(), "a");
  EXPECT_STREQ(three->titleString().text(), "Table");
}

// Row selection by keys: Shift and Down from one anchor row adds the next, Shift and Up
// shrinks back; Home on a selected row 0 does nothing and still takes the key.
TEST_F(MatrixViewTest, KeysMoveTheRowSelection) {
  auto* def = new RecordingDef;
  UMatrixView* v = table(UMatrixView::kSelect, def, nullptr, 6);
  UMatrixClient* client = v->getMatrixClient();
  v->selectRow(2);
  struct Step {
    const char* name;
    int32 code, modifiers;
    std::vector<int32> selected;
  };
  const Step steps[] = {
      {"shift down takes the next row", UKeyCode::kKeyDown, 1, {2, 3}},
      {"again", UKeyCode::kKeyDown, 1, {2, 3, 4}},
      {"shift up shrinks back", UKeyCode::kKeyUp, 1, {2, 3}},
      {"down alone moves", UKeyCode::kKeyDown, 0, {4}},
      {"end", UKeyCode::kKeyEnd, 0, {5}},
      {"home", UKeyCode::kKeyHome, 0, {0}},
      {"home again keeps it", UKeyCode::kKeyHome, 0, {0}},
      {"up at the top stays", UKeyCode::kKeyUp, 0, {0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(client->onKeyDown(key(s.code, s.modifiers)));
    std::vector<int32> selected;
    for (int32 r = 0; r < v->getRowCount(); ++r)
      if (v->isRowSelected(r)) selected.push_back(r);
    EXPECT_EQ(selected, s.selected);
  }
  // A key the table does not move by goes on.
  EXPECT_FALSE(client->onKeyDown(key(UKeyCode::kKeyTab)));
}

// The cell cursor: arrows move it and wrap at the row ends, a refused cell is skipped, the
// ends of the table stop it.
TEST_F(MatrixViewTest, KeysMoveTheCellCursor) {
  auto* def = new RecordingDef;
  def->refusedColumn = 2;
  def->refusedRow = 0;
  UMatrixView* v = table(UMatrixView::kCellCursor, def, threeColumns(), 3);
  UMatrixClient* client = v->getMatrixClient();
  EXPECT_EQ(v->getCursorColumn(), 0);
  EXPECT_EQ(v->getEditRow(), 0);
  struct Step {
    const char* name;
    int32 code;
    int32 column, row;
  };
  const Step steps[] = {
      {"right", UKeyCode::kKeyRight, 1, 0},
      {"right skips the refused cell to the next row", UKeyCode::kKeyRight, 0, 1},
      {"left wraps back to the previous row's last usable cell", UKeyCode::kKeyLeft, 1, 0},
      {"down", UKeyCode::kKeyDown, 1, 1},
      {"end keeps the column", UKeyCode::kKeyEnd, 1, 2},
      {"down at the bottom stays", UKeyCode::kKeyDown, 1, 2},
      {"home", UKeyCode::kKeyHome, 1, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(client->onKeyDown(key(s.code)));
    EXPECT_EQ(v->getCursorColumn(), s.column);
    EXPECT_EQ(v->getEditRow(), s.row);
  }
}

// The table's pop-up selector: the cell under a point of the table (none below the rows
// or outside the columns), the highlight as the row's selection and the first selected row
// as the current item.
TEST_F(MatrixViewTest, ThePopupSelectorPointsAtCellsAndSelectsRows) {
  const int32 h = rowHeight();
  UMatrixView* v = table(UMatrixView::kSelect | UMatrixView::kExclusive, new RecordingDef,
                         threeColumns(), 3, URect(0, 0, 200, 100));
  UMatrixPopupSelector selector(v);
  EXPECT_EQ(selector.getContent(), v);
  struct Point {
    const char* name;
    int32 x, y;
    bool found;
    int32 row, column;
  };
  const Point points[] = {
      {"row 0, column a", 5, 3, true, 0, 0},
      {"row 1, column b", 60, h + 3, true, 1, 1},
      {"row 2, column c", 100, 2 * h + 3, true, 2, 2},
      {"below the rows", 5, 3 * h + 3, false, -1, -1},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.name);
    UPoint at(p.x, p.y);
    v->getMatrixClient()->localToWindow(at);
    v->windowToLocal(at);
    int32 row = 7, column = 7;
    EXPECT_EQ(selector.findItemAt(at, row, column), p.found);
    EXPECT_EQ(row, p.row);
    EXPECT_EQ(column, p.column);
  }
  int32 row = 0, column = 0;
  EXPECT_FALSE(selector.getSelected(row, column));
  EXPECT_EQ(row, -1);
  selector.setHighlight(2, 0, true);
  EXPECT_TRUE(selector.getSelected(row, column));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 0);
  selector.setHighlight(2, 0, false);
  EXPECT_FALSE(v->isRowSelected(2));
  selector.setHighlight(-1, 0, true);
  EXPECT_EQ(v->getFirstSelected(), -1) << "no row is no highlight";
}

// Typing the first letters of a row selects it.
TEST_F(MatrixViewTest, TypeAheadSelectsTheTypedRow) {
  auto* def = new RecordingDef;
  def->texts = {"apple", "banana", "cherry", "blueberry"};
  UMatrixView* v = table(UMatrixView::kSelect | UMatrixView::kTypeAhead, def, nullptr, 4);
  UMatrixClient* client = v->getMatrixClient();
  ASSERT_NE(client->getKeySelector(), nullptr);
  auto typed = [](char c) { return static_cast<int32>(static_cast<unsigned char>(c)); };
  EXPECT_TRUE(client->onKeyDown(typed('b')));
  EXPECT_EQ(v->getFirstSelected(), 1);
  EXPECT_TRUE(client->onKeyDown(typed('l')));
  EXPECT_EQ(v->getFirstSelected(), 3) << "the letters gather";
}

TEST_F(MatrixViewTest, SelectAllAndNoneInTheContextMenu) {
  UMatrixView* v = table(UMatrixView::kSelect, new RecordingDef, nullptr, 3);
  USelectAllNoneView overlay(v, nullptr);
  EXPECT_EQ(overlay.getFrame(), v->getFrameSizeRect());
  struct Case {
    const char* name;
    int32 selected;
    bool allEnabled, noneEnabled;
  };
  const Case cases[] = {
      {"none selected", 0, true, false}, {"some", 1, true, true}, {"all", 3, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v->deselectAll();
    for (int32 r = 0; r < c.selected; ++r) v->selectRow(r);
    auto* menu = new UContextMenu("Popup Menu", window);
    FMessage collect(UContextMenu::kCollectMessage);
    collect.setObject("ContextMenu", menu, false);
    UPoint where(5, 5);
    collect.setPointer("Where", &where);
    EXPECT_EQ(overlay.handleMessage(collect), 2);
    ASSERT_EQ(menu->countItems(), 2);
    EXPECT_EQ(menu->getMenu()->getItem(0)->isEnabled(), c.allEnabled);
    EXPECT_EQ(menu->getMenu()->getItem(1)->isEnabled(), c.noneEnabled);
    menu->dropReference();
  }
  FMessage command(UMenu::kMenuCommand);
  command.setInt("Tag", USelectAllNoneView::kSelectNoneTag);
  EXPECT_EQ(overlay.handleMessage(command), 1);
  EXPECT_EQ(v->getFirstSelected(), -1);
  command.setInt("Tag", USelectAllNoneView::kSelectAllTag);
  overlay.handleMessage(command);
  EXPECT_EQ(v->getSelection().countSet(), 3);
  FMessage noMenu(UContextMenu::kCollectMessage);
  EXPECT_EQ(overlay.handleMessage(noMenu), -1);
}

// Which clicks keep a selection of rows 1 and 3: a plain click on a row selects it alone
// unless it is selected and the click came from the right button (or the table keeps
// selections on clicks); a click below the rows empties it only in a table that keeps
// selections on clicks and need not always have one.
TEST_F(MatrixViewTest, ClicksKeepOrReplaceASelectionByButtonAndStyle) {
  const int32 h = rowHeight();
  constexpr uint32 plain = UMatrixView::kSelect | UMatrixView::kPlainClickSelects;
  struct Case {
    const char* name;
    uint32 style;
    int32 buttons;
    int32 y;
    std::vector<int32> selected;
  };
  const Case cases[] = {
      {"left click on a selected row", plain, UController::kLeftButton, h + 2, {1}},
      {"right click on a selected row", plain, UController::kRightButton, h + 2, {1, 3}},
      {"right click on another row", plain, UController::kRightButton, 2 * h + 2, {2}},
      {"left click, selections kept on clicks",
       plain | UMatrixView::kKeepSelectionOnClick,
       UController::kLeftButton,
       h + 2,
       {1, 3}},
      {"below the rows, selections kept on clicks",
       plain | UMatrixView::kKeepSelectionOnClick,
       UController::kLeftButton,
       6 * h,
       {}},
      // Such a table selects row 0 from the start.
      {"below the rows, always a selection",
       plain | UMatrixView::kKeepSelectionOnClick | UMatrixView::kSelectAlways,
       UController::kLeftButton,
       6 * h,
       {0, 1, 3}},
      {"below the rows of another table", plain, UController::kLeftButton, 6 * h, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UMatrixView* v = table(c.style, new RecordingDef, nullptr, 5, URect(0, 0, 200, 200));
    v->selectRow(1);
    v->selectRow(3);
    UController::get().setLastMouseButtons(c.buttons);
    v->getMatrixClient()->onMouseDown(UPoint(20, c.y));
    std::vector<int32> selected;
    for (int32 r = 0; r < v->getRowCount(); ++r)
      if (v->isRowSelected(r)) selected.push_back(r);
    EXPECT_EQ(selected, c.selected);
    window->removeView(v);
    v->dropReference();
  }
  UController::get().setLastMouseButtons(UController::kLeftButton);
}

// A definition that records the drops and context menus the table hands it.
class DropDef : public RecordingDef {
public:
  bool canDrop(UDragPack*, int32 column, int32 row) override {
    log.push_back("can " + std::to_string(column) + "," + std::to_string(row));
    return accept;
  }
  bool drop(UDragPack*, int32 column, int32 row) override {
    log.push_back("drop " + std::to_string(column) + "," + std::to_string(row));
    return true;
  }
  int32 handleMessage(FMessage& message) override {
    auto* point = static_cast<UPoint*>(CmObjectCast("UPoint", message.getObject("CellPoint")));
    auto* rect = static_cast<URect*>(CmObjectCast("URect", message.getObject("CellRect")));
    log.push_back("menu " + std::to_string(message.getInt("Column")) + "," +
                  std::to_string(message.getInt("Row")) + " at " +
                  (point ? std::to_string(point->h) + "," + std::to_string(point->v) : "-") +
                  " in " + (rect ? rectText(*rect) : "-"));
    return 2;
  }
  bool accept = true;
  std::vector<std::string> log;
};

// Drags reach the definition with the cell under the point (-1, -1 off the cells) only in a
// table that accepts drops; a drop answers 2 there and 0 elsewhere.
TEST_F(MatrixViewTest, DropsReachTheDefinitionOnlyWhereTheTableAcceptsThem) {
  const int32 h = rowHeight();
  struct Case {
    const char* name;
    uint32 style;
    bool accept;
    UPoint at;
    bool entered;
    int32 dropped;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"a cell of the second column",
       UMatrixView::kAcceptsDrops,
       true,
       UPoint(45, h + 2),
       true,
       2,
       {"can 1,1", "drop 1,1"}},
      {"below the rows",
       UMatrixView::kAcceptsDrops,
       true,
       UPoint(45, 3 * h + 2),
       true,
       2,
       {"can -1,-1", "drop -1,-1"}},
      {"refused",
       UMatrixView::kAcceptsDrops,
       false,
       UPoint(5, 2),
       false,
       2,
       {"can 0,0", "drop 0,0"}},
      {"a table without drops", 0, true, UPoint(45, h + 2), false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* def = new DropDef;
    def->accept = c.accept;
    UMatrixView* v = table(c.style, def, threeColumns(), 3);
    UMatrixClient* client = v->getMatrixClient();
    EXPECT_EQ(client->onDragEnter(c.at, nullptr), c.entered);
    EXPECT_EQ(client->canDrop(c.at, nullptr), c.entered) << "the answer on entering";
    EXPECT_EQ(client->onDragLeave(c.at, nullptr), c.entered);
    EXPECT_EQ(client->drop(c.at, nullptr), c.dropped);
    EXPECT_EQ(def->log, c.log);
    window->removeView(v);
    v->dropReference();
  }
}

// A context menu over a cell carries the cell's column, row, the point within it and its
// rectangle to the definition; elsewhere the table answers 0.
TEST_F(MatrixViewTest, AContextMenuOverACellTellsTheDefinitionWhichCell) {
  const int32 h = rowHeight();
  auto* def = new DropDef;
  UMatrixView* v = table(UMatrixView::kSelect, def, threeColumns(), 3);
  UMatrixClient* client = v->getMatrixClient();
  FMessage menu(2005);
  UPoint where(47, h + 3);
  menu.setPointer("Where", &where);
  EXPECT_EQ(client->handleMessage(menu), 2);
  const std::string expected = "menu 1,1 at 7,3 in " + rectText(URect(40, h, 90, 2 * h));
  EXPECT_EQ(def->log, std::vector<std::string>{expected});
  FMessage below(2005);
  UPoint off(47, 5 * h);
  below.setPointer("Where", &off);
  EXPECT_EQ(client->handleMessage(below), 0);
  FMessage nowhere(2005);
  EXPECT_EQ(client->handleMessage(nowhere), 0);
  EXPECT_EQ(def->log.size(), 1u);
}

// A window that keeps the tags of the true values it is told of.
class ChoiceWindow : public UWindow {
public:
  ChoiceWindow() : UWindow(URect(0, 0, 200, 100), "choices") {}
  void update(CmObject* changedObject, int32 message) override {
    if (auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject)))
      if (value->getValue() > 0) tags.push_back(value->getTag());
    UWindow::update(changedObject, message);
  }
  std::vector<int32> tags;
};

// Return and Esc of a chooser report the choice (tag 1) and the cancellation (tag -1) to the
// window and are consumed; Esc of another table is the view's, which leaves it.
TEST_F(MatrixViewTest, ReturnAndEscapeBelongToChoosers) {
  auto* choices = new ChoiceWindow;
  auto* chooser =
      new UMatrixView(URect(0, 0, 200, 100), UMatrixView::kSelect | UMatrixView::kChooser,
                      new RecordingDef, nullptr, 16);
  choices->addView(chooser);
  chooser->setRowCount(3);
  EXPECT_TRUE(chooser->getMatrixClient()->onKeyDown(key(UKeyCode::kKeyReturn)));
  EXPECT_TRUE(chooser->getMatrixClient()->onKeyDown(key(UKeyCode::kKeyEscape)));
  EXPECT_EQ(choices->tags, (std::vector<int32>{1, -1}));
  choices->dropReference();
  UMatrixView* plain = table(UMatrixView::kSelect, new RecordingDef, nullptr, 3);
  EXPECT_FALSE(plain->getMatrixClient()->onKeyDown(key(UKeyCode::kKeyEscape)));
  EXPECT_FALSE(plain->getMatrixClient()->onKeyDown(key(UKeyCode::kKeyReturn)));
}

// ---- String lists ----

class StringListTest : public MatrixViewTest {
protected:
  UStringList* list(uint32 flags, int32 style = 0, const char* title = nullptr) {
    auto* l = new UStringList(URect(0, 0, 150, 100), flags, style, title);
    window->addView(l);
    return l;
  }
};

TEST_F(StringListTest, ASeparatorRowDrawsALineAndNoText) {
  const int32 h = rowHeight();
  UStringList* l = list(UMatrixView::kSelect);
  EXPECT_EQ(l->getHeight() % h, 0) << "the list shows whole rows";
  ASSERT_TRUE(l->addString("text"));
  ASSERT_TRUE(l->addString(UStringList::kSeparator));
  ASSERT_TRUE(l->addString("more"));
  EXPECT_STREQ(l->getString(1).text(), "~-~");
  paint();
  int32 dark = 0, separatorRow = -1;
  for (int32 y = h; y < 2 * h; ++y) {
    int32 n = 0;
    for (int32 x = 0; x < 140; ++x)
      if (at(l, x, y) != rgbOf("listback")) ++n;
    if (n > 120) separatorRow = y;
    dark += n;
  }
  EXPECT_EQ(separatorRow, h + h / 2) << "one line across the middle of the row";
  EXPECT_LE(dark, 150) << "nothing but the line";
  int32 text = 0;
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < 60; ++x) text += at(l, x, y) != rgbOf("listback") ? 1 : 0;
  EXPECT_GT(text, 10) << "the first row's text";
}

TEST_F(StringListTest, TheWidthRuleWidensColumnZeroOnlyWithAHorizontalBar) {
  UStringList* wide = list(UMatrixView::kHScroll | UMatrixView::kSelect);
  const std::string longText(60, 'W');
  ASSERT_TRUE(wide->addString(longText.c_str()));
  const int32 w = UFont::getStringWidth(wide->getFont(), longText.c_str()) + 6;
  EXPECT_EQ(wide->getColumnList()->columnAt(0)->getWidth(), w);
  EXPECT_TRUE(wide->removeString(0));
  EXPECT_EQ(wide->getColumnList()->columnAt(0)->getWidth(), w) << "columns never shrink";
  window->removeView(wide);
  wide->dropReference();
  UStringList* plain = list(UMatrixView::kSelect);
  ASSERT_TRUE(plain->addString(longText.c_str()));
  EXPECT_EQ(plain->getColumnList()->columnAt(0)->getWidth(), 100);
}

TEST_F(StringListTest, TheSelectionValueTellsItsTarget) {
  UStringList* l = list(UMatrixView::kSelect);
  for (const char* t : {"zero", "one", "two", "three"}) ASSERT_TRUE(l->addString(t));
  ChangeCounter target;
  l->setSelectionTarget(&target, 1000);
  EXPECT_EQ(l->getSelectionValue()->getTag(), 1000);
  struct Step {
    const char* name;
    void (*act)(UStringList*);
    int32 selected;
    int32 notices; // told so far
  };
  const Step steps[] = {
      {"selecting", [](UStringList* s) { s->selectRow(2); }, 2, 1},
      {"the same row again", [](UStringList* s) { s->selectRow(2); }, 2, 2},
      {"a row before it goes", [](UStringList* s) { EXPECT_TRUE(s->removeString(0)); }, 2, 2},
      {"a missing row", [](UStringList* s) { EXPECT_FALSE(s->removeString(9)); }, 2, 2},
      {"deselecting a row outside", [](UStringList* s) { s->deselectRow(7); }, 2, 2},
      {"the selected row goes", [](UStringList* s) { EXPECT_TRUE(s->removeString(2)); }, -1, 3},
      {"removing all", [](UStringList* s) { EXPECT_TRUE(s->removeAll()); }, -1, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act(l);
    EXPECT_EQ(l->getSelectedRow(), s.selected);
    EXPECT_EQ(static_cast<int32>(target.messages.size()), s.notices);
  }
  EXPECT_STREQ(l->getString(5).text(), "") << "a missing row's text is empty";
  l->setSelectionTarget(nullptr, 0);
}

// In-place editing by the style: a single click edits with 0x2 alone; with 0x1 a key (or a
// double click, which a lone click is not) does; without either nothing does.
TEST_F(StringListTest, EditingInPlaceFollowsTheStyle) {
  struct Case {
    const char* name;
    int32 style;
    bool byKey;
    bool edits;
  };
  const Case cases[] = {
      {"single click, click style", UStringList::kEditOnClick, false, true},
      {"single click, double-click style", UStringList::kEditOnDoubleClick, false, false},
      {"key, double-click style", UStringList::kEditOnDoubleClick, true, true},
      {"single click, both", UStringList::kEditOnClick | UStringList::kEditOnDoubleClick, false,
       false},
      {"key, both", UStringList::kEditOnClick | UStringList::kEditOnDoubleClick, true, true},
      {"key, neither", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UStringList* l = list(UMatrixView::kSelect, c.style);
    ASSERT_TRUE(l->addString("text"));
    UMatrixDef* def = l->getMatrixDef();
    const URect cell(0, 0, 100, rowHeight());
    EXPECT_EQ(def->editCell(cell, 0, 0, c.byKey), c.edits);
    EXPECT_EQ(l->getEditView() != nullptr, c.edits);
    EXPECT_FALSE(def->editCell(cell, 0, -1, true)) << "no row";
    l->setEditView(nullptr, false);
    window->removeView(l);
    l->dropReference();
  }
}

TEST_F(StringListTest, TranslatedRowsStaySortedAndKeepTheirKeys) {
  auto* l = new UStringListWithTranslation(URect(0, 0, 150, 100), UMatrixView::kSelect, nullptr);
  window->addView(l);
  struct Add {
    const char* text;
    bool translate;
    const char* key;
  };
  const Add adds[] = {{"pear", false, "k-pear"},
                      {"apple", false, "k-apple"},
                      {"melon", true, nullptr},
                      {"banana", false, "k-banana"}};
  for (const Add& a : adds) ASSERT_TRUE(l->addStringWithId(a.text, a.translate, a.key));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"apple", "k-apple"}, {"banana", "k-banana"}, {"melon", "melon"}, {"pear", "k-pear"}};
  for (int32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(l->getEntry(i, true), nullptr);
    EXPECT_STREQ(l->getEntry(i, true)->text(), expected[static_cast<size_t>(i)].first.c_str());
    EXPECT_STREQ(l->getEntry(i, false)->text(), expected[static_cast<size_t>(i)].second.c_str());
  }
  EXPECT_EQ(l->getEntry(4, true), nullptr);
  EXPECT_TRUE(l->removeString(0));
  EXPECT_STREQ(l->getEntry(0, false)->text(), "k-banana") << "ids stay valid";
  // A row added after a removal names its own key, not the key of a row still shown.
  ASSERT_TRUE(l->addStringWithId("cherry", false, "k-cherry"));
  const char* keys[] = {"k-banana", "k-cherry", "melon", "k-pear"};
  ASSERT_EQ(l->getCount(), 4);
  for (int32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(l->getEntry(i, true)->text());
    EXPECT_STREQ(l->getEntry(i, false)->text(), keys[i]);
  }
  EXPECT_TRUE(l->removeAll());
  EXPECT_EQ(l->getKeys().count(), 0);
}

TEST_F(StringListTest, SortedAddingGoesAfterEqualTexts) {
  UStringList* l = list(UMatrixView::kSelect);
  for (const char* t : {"m", "c", "x", "c", "a"}) ASSERT_TRUE(l->addStringSorted(t));
  std::string order;
  for (int32 i = 0; i < l->getCount(); ++i) order += l->getString(i).text();
  EXPECT_EQ(order, "accmx");
  EXPECT_TRUE(l->insertString(1, "first"));
  EXPECT_STREQ(l->getString(1).text(), "first");
  l->setString(1, "renamed");
  EXPECT_STREQ(l->getString(1).text(), "renamed");
  EXPECT_EQ(l->getRowCount(), 6);
}

TEST_F(StringListTest, TheListBoxShowsTheValuesChoices) {
  const char* texts[] = {"low", "middle", "high", nullptr};
  auto* value = new UStringListValue(texts);
  auto* box = new UListBox(URect(0, 0, 150, 80), UMatrixView::kSelect | UMatrixView::kExclusive,
                           "choices", value);
  window->addView(box);
  UMatrixView* t = box->getTable();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getFrame(), URect(0, 0, 150, 80));
  EXPECT_EQ(t->getRowCount(), 3);
  value->setValueNotifying(2);
  deliverChanges();
  EXPECT_EQ(t->getFirstSelected(), 2);
  // A row the table selects goes into the value.
  t->deselectAll();
  t->selectRow(1);
  EXPECT_EQ(value->getValue(), 1);
  EXPECT_STREQ(static_cast<UListBoxDef*>(t->getMatrixDef())->getRowText(0), "low");
  value->dropReference();
}

} // namespace
