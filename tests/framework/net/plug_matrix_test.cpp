// The table a component asks the host for: the matrix value made by its host class, its
// IMatrix operations with and without a table view, the cells its definition draws from the
// component's data source (read back in pixels against the same text drawn alone), and the
// clicks and in-place edits that go back to the source.
#include "FHostClassEntry.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include "UMatrixClient.h"
#include "UMatrixValue.h"
#include "UMatrixView.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {
// A component's data source over maps, counting its references and calls.
class TestSource : public IMatrixSource {
public:
  // Answers no interface and leaves the out pointer untouched, so a caller can only work through
  // the IMatrixSource pointer it already has.
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  int32 addRef() override { return ++references; }
  // Only counts and never deletes, because the sources in these tests are stack objects or fixture
  // members. A count of zero therefore frees nothing.
  int32 release() override { return --references; }
  // A cell without an entry and a source set to failing look the same to the caller: kResultFalse,
  // with the text buffer not written.
  tresult getText(int32 row, const char* column, char* text) override {
    auto it = texts.find({row, column});
    if (failing || it == texts.end()) return kResultFalse;
    std::strncpy(text, it->second.c_str(), kMatrixTextSize);
    return kResultOk;
  }
  // Creates the entry when the cell has none. It ignores the failing flag, and textsSet counts
  // calls rather than distinct cells, so writing the same text twice counts 2.
  tresult setText(int32 row, const char* column, const char* text) override {
    texts[{row, column}] = text;
    ++textsSet;
    return kResultOk;
  }
  tresult getValue(int32 row, const char* column, uint8* value) override {
    auto it = values.find({row, column});
    if (failing || it == values.end()) return kResultFalse;
    *value = it->second;
    return kResultOk;
  }
  tresult setValue(int32 row, const char* column, uint8 value) override {
    // Stores the value as given, so an inversion seen in the map was worked out by the caller and
    // not here.
    values[{row, column}] = value;
    ++valuesSet;
    return kResultOk;
  }
  std::map<std::pair<int32, std::string>, std::string> texts;
  std::map<std::pair<int32, std::string>, uint8> values;
  // The count starts at 1 for the test's own hold, so one holder shows as 2 and drops back to 1
  // when it lets go.
  int32 references = 1, textsSet = 0, valuesSet = 0;
  bool failing = false;
};

// Counts the command's updates (a selected row performs the value's command).
class CommandCounter : public CmObject {
public:
  void update(CmObject*, int32) override { ++count; }
  int32 count = 0;
};

// Takes over the caller's creation reference: the query adds one for the interface and the first
// is dropped, so releasing the returned IMatrix is what ends the value. The UMatrixValue pointer
// passed in stays usable until then.
IMatrix* matrixOf(UMatrixValue* value) {
  void* answer = nullptr;
  EXPECT_EQ(value->queryInterface(IID_IMatrix.data(), &answer), kResultOk);
  value->dropReference();
  return static_cast<IMatrix*>(answer);
}

TEST(PlugMatrix, TheHostClassMakesAValueThatAnswersTheMatrixAndValueInterfaces) {
  // The pending host class entries have to run before createObject can find the class by its id.
  FHostClassInit::runPending();
  FUnknown* made = FHostClasses::createObject(CID_UMatrixValue);
  ASSERT_NE(made, nullptr);
  void* matrix = nullptr;
  ASSERT_EQ(made->queryInterface(IID_IMatrix.data(), &matrix), kResultOk);
  void* value = nullptr;
  ASSERT_EQ(made->queryInterface(IID_IValue.data(), &value), kResultOk);
  // The void pointer holds the address of the IMatrix part, so it must go back through IMatrix
  // before the cast to the class. A direct cast from void* would skip the base offset adjustment
  // and could give a wrong address.
  auto* object = static_cast<UMatrixValue*>(static_cast<IMatrix*>(matrix));
  EXPECT_STREQ(object->getClassName(), "UMatrixValue");
  EXPECT_TRUE(object->isTypeOf("UValue"));
  EXPECT_TRUE(object->isTypeOf("CmObject"));
  EXPECT_TRUE(object->getDefinition()->isTypeOf("UMatrixDef"));
  EXPECT_STREQ(object->getDefinition()->getClassName(), "UPlugMatrixDef");
  // Three references are out by now, one from createObject and one from each successful query, and
  // each is given back through the pointer it came with.
  static_cast<IValue*>(value)->release();
  static_cast<IMatrix*>(matrix)->release();
  made->release();
}

TEST(PlugMatrix, WithoutAViewTheCountIsTheLastSetAndNoRowIsSelected) {
  auto* value = new UMatrixValue;
  IMatrix* matrix = matrixOf(value);
  matrix->setRowCount(7);
  // With no view there is nothing to hold a selection, so this call leaves the selected row at -1,
  // while the plain value below reads 0.
  matrix->selectRow(2);
  EXPECT_EQ(matrix->getRowCount(), 7);
  EXPECT_EQ(matrix->getSelectedRow(), -1);
  EXPECT_FALSE(matrix->isRowSelected(2));
  EXPECT_EQ(value->getValue(), 0);
  // The maximum is the last row index, so 7 rows give 6.
  EXPECT_EQ(value->getMax(), 6);
  matrix->editCell("name", 0); // no view: nothing
  matrix->release();
}

TEST(PlugMatrix, TheSourceIsKeptWithOneReferenceUntilReplacedOrTheValueGoes) {
  TestSource first, second;
  auto* value = new UMatrixValue;
  // The value adds a reference of its own, taking the count from 1 to 2. Replacing the source
  // gives back exactly that one.
  value->setSource(&first);
  EXPECT_EQ(first.references, 2);
  value->setSource(&second);
  EXPECT_EQ(first.references, 1);
  EXPECT_EQ(second.references, 2);
  // The value must go before the two sources leave scope, since it still holds a pointer to the
  // second one.
  value->dropReference();
  EXPECT_EQ(second.references, 1);
}

TEST(PlugMatrix, ColumnsAreFoundByTheirExactName) {
  UPlugMatrixDef def(nullptr);
  def.addColumn("name", UPlugColDef::kText, 1, nullptr);
  def.addColumn("on", UPlugColDef::kCheckMark, 0, nullptr);
  // A second column with a name already in use is accepted and counted, but a lookup stops at the
  // first match, so "name" still gives 0 and not 2.
  def.addColumn("name", UPlugColDef::kRowNumber, 0, nullptr);
  EXPECT_EQ(def.columnIndex("name"), 0);
  EXPECT_EQ(def.columnIndex("on"), 1);
  EXPECT_EQ(def.columnIndex("ON"), -1);
  EXPECT_EQ(def.columnIndex("missing"), -1);
  // The clone is a separate object with its own reference, which the test has to drop. The
  // definition it came from lives on the stack.
  auto* copy = static_cast<UPlugMatrixDef*>(def.clone());
  ASSERT_EQ(copy->countColumns(), 3);
  EXPECT_NE(copy->columnAt(1), def.columnAt(1)) << "the copy has columns of its own";
  EXPECT_EQ(copy->columnAt(1)->getKind(), UPlugColDef::kCheckMark);
  copy->dropReference();
}

// A copy shares the definition; either may go first.
TEST(PlugMatrix, ACopySharesTheDefinitionAndEitherMayGoFirst) {
  auto* value = new UMatrixValue;
  auto* copy = static_cast<UMatrixValue*>(value->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getDefinition(), value->getDefinition());
  value->dropReference();
  // The original is gone here, so this works only if the copy's own hold keeps the shared
  // definition alive.
  copy->setRowCount(3);
  EXPECT_EQ(copy->getRowCount(), 3);
  copy->dropReference();
}

constexpr int32 kRows = 3;

// Puts a five-column table over a TestSource into a window. The tests fill the source maps, paint
// or click, then compare pixel strings or read the maps back.
class PlugMatrixViewTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    value = new UMatrixValue;
    // The source is a fixture member and is destroyed only after TearDown has dropped the value,
    // so the reference taken here never outlives it.
    value->setSource(&source);
    def = value->getDefinition();
    def->addColumn("name", UPlugColDef::kText | UPlugColDef::kEditable, 1, nullptr);
    def->addColumn("row", UPlugColDef::kRowNumber, 0, nullptr);
    def->addColumn("option", UPlugColDef::kOptionMark | UPlugColDef::kEditable, 0, nullptr);
    def->addColumn("check", UPlugColDef::kCheckMark | UPlugColDef::kEditable, 0, nullptr);
    def->addColumn("fixed", UPlugColDef::kCheckMark, 0, nullptr);
    // Set while no view exists, so the view has to pick up the kept count when it attaches.
    value->setRowCount(kRows);
    auto* list = new UColumnList(UColumnList::kMovable | UColumnList::kInteractive);
    // One width per column of the definition, in the same order. They add up to 200, which leaves
    // all five columns inside the 220-wide view.
    const int32 widths[] = {80, 30, 30, 30, 30};
    for (int32 w : widths) (void)list->addColumn(w, "");
    def->addReference(); // the view adopts a reference of its own
    view = new UMatrixView(URect(0, 0, 220, 100), UMatrixView::kSelect | UMatrixView::kExclusive,
                           def, list, 16);
    list->dropReference();
    window->addView(view);
    deliverChanges();
  }
  void TearDown() override {
    value->dropReference();
    WindowTest::TearDown();
  }
  // Must run after the source is filled and before marks() is called, because marks() only reads
  // what is already on the canvas.
  void paint() {
    window->invalidate();
    window->paint();
    canvas->finish();
  }
  URect cell(int32 column, int32 row) {
    URect r;
    EXPECT_TRUE(view->getCellRect(column, row, r));
    return r;
  }
  // The cell's pixels (client coordinates) that differ from the list background, as text.
  std::string marks(const URect& r) {
    // Only the low 24 bits are compared, so a difference in the top byte of a colour does not
    // count as a mark.
    const uint32 back =
        static_cast<uint32>(
            view->getMatrixClient()->getColor(UMatrixClient::kBackground).getRGB()) &
        0xFFFFFF;
    std::string out;
    // Right and bottom are exclusive and every pixel row ends in a newline, so two cells match
    // only if their sizes match as well as their marks.
    for (int32 y = r.top; y < r.bottom; ++y) {
      for (int32 x = r.left; x < r.right; ++x) {
        UPoint p(x, y);
        // The canvas is read in window coordinates while the cell is in client ones, so each point
        // is converted first.
        view->getMatrixClient()->localToWindow(p);
        out += (canvas->pixel(p.h, p.v) & 0xFFFFFF) != back ? '#' : '.';
      }
      out += '\n';
    }
    return out;
  }
  // The same cell with nothing drawn in it.
  std::string blank(const URect& r) {
    // Built from marks() so that it has the same line layout, and a plain string comparison tells
    // whether anything was drawn.
    std::string out = marks(r);
    for (char& c : out)
      if (c == '#') c = '.';
    return out;
  }
  // The text drawn alone in a cell of the same size with the list font and the alignment
  // (the table draws a cell without its last pixel column, where the grid line goes).
  std::string reference(const char* text, const URect& r, int32 alignment) {
    // The text is drawn at the origin of its own canvas. The cell string also starts at the cell's
    // top left corner, so the two line up wherever the cell lies in the window.
    TestCanvas alone(r.getWidth(), r.getHeight(), "plug_matrix_reference");
    UFont font = view->getScheme()->getFont(UScheme::fontIndexOf("list"));
    font.setColor(view->getMatrixClient()->getColor(UMatrixClient::kText));
    alone.device().setFont(font);
    alone.device().drawStringInRect(text, URect(0, 0, r.getWidth() - 1, r.getHeight()), alignment,
                                    3);
    alone.finish();
    std::string out;
    for (int32 y = 0; y < r.getHeight(); ++y) {
      // Walks the full width, including the last column left out of the drawing rectangle, to keep
      // the line length equal to that of marks().
      for (int32 x = 0; x < r.getWidth(); ++x) out += alone.isSet(x, y) ? '#' : '.';
      out += '\n';
    }
    return out;
  }
  // A plain click in the middle of a cell.
  void click(int32 column, int32 row) {
    const URect r = cell(column, row);
    // The press is noted with the controller first, since the handlers below are called directly
    // and no real event comes before them.
    UController::get().notePress(0, 0, UController::kLeftButton);
    view->getMatrixClient()->onMouseDown(UPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    view->getMatrixClient()->onMouseUp(UPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  TestSource source;
  UMatrixValue* value = nullptr;
  UPlugMatrixDef* def = nullptr;
  UMatrixView* view = nullptr;
};

TEST_F(PlugMatrixViewTest, TheAttachedViewHasTheKeptCountAndTheSameCountRedrawsWithoutAChange) {
  EXPECT_EQ(view->getRowCount(), kRows);
  value->setRowCount(kRows);
  EXPECT_EQ(view->getRowCount(), kRows);
  value->setRowCount(5);
  EXPECT_EQ(view->getRowCount(), 5);
  EXPECT_EQ(value->getRowCount(), 5);
  EXPECT_EQ(value->getMax(), 4);
}

TEST_F(PlugMatrixViewTest, RowsAreSelectedThroughTheValueAndASelectionPerformsItsCommand) {
  // The counter is on the stack while the value lives until TearDown, so the command is taken off
  // again before the test ends.
  CommandCounter command;
  value->setCommand(&command, 0, false);
  value->setValue(2);
  EXPECT_TRUE(view->isRowSelected(2));
  EXPECT_EQ(value->getValue(), 2);
  EXPECT_EQ(value->getSelectedRow(), 2);
  EXPECT_TRUE(value->isRowSelected(2));
  // The single update comes from setValue(2), which both selected the row and performed the
  // command.
  EXPECT_EQ(command.count, 1);
  value->selectRow(-1); // every row (the view is exclusive: its rule decides)
  value->deselectRow(-1);
  // Holds whatever the exclusive view made of selecting every row, because the deselection came
  // last.
  EXPECT_EQ(value->getSelectedRow(), -1);
  value->setCommand(nullptr, 0, false);
}

TEST_F(PlugMatrixViewTest, CellsShowTheSourcesTextTheRowNumberAndTheMarks) {
  source.texts[{0, "name"}] = "Alpha";
  source.texts[{1, "name"}] = "Beta";
  source.values[{0, "option"}] = 1;
  source.values[{1, "option"}] = 0;
  source.values[{0, "check"}] = 1;
  source.values[{1, "check"}] = 0;
  paint();
  EXPECT_EQ(marks(cell(0, 0)), reference("Alpha", cell(0, 0), 1));
  EXPECT_EQ(marks(cell(0, 1)), reference("Beta", cell(0, 1), 1));
  EXPECT_EQ(marks(cell(1, 0)), reference("1", cell(1, 0), 0)) << "row 0 shows 1";
  EXPECT_EQ(marks(cell(1, 2)), reference("3", cell(1, 2), 0));
  // The option mark: a 13-pixel square centred in the cell, filled inside 3 pixels when on.
  const URect on = cell(2, 0), off = cell(2, 1);
  const uint32 fill = static_cast<uint32>(view->getScheme()->getColor(13).getRGB()) & 0xFFFFFF;
  auto pixel = [&](int32 x, int32 y) {
    UPoint p(x, y);
    view->getMatrixClient()->localToWindow(p);
    return canvas->pixel(p.h, p.v) & 0xFFFFFF;
  };
  // Integer division rounds the inset down: a cell width of 30 gives (30 - 13) / 2 = 8 pixels on
  // the left and 9 on the right.
  const int32 left = on.left + (on.getWidth() - 13) / 2, top = on.top + (on.getHeight() - 13) / 2;
  // Offset 6 is the middle of the 13 pixels 0 to 12, and offset 3 on the next line is the first
  // pixel inside the border.
  EXPECT_EQ(pixel(left + 6, top + 6), fill);
  EXPECT_EQ(pixel(left + 3, top + 3), fill);
  // Both cells are in the same column, so left is used again and only the top has to be worked
  // out.
  const int32 offTop = off.top + (off.getHeight() - 13) / 2;
  EXPECT_NE(pixel(left + 6, offTop + 6), fill) << "off: no fill";
  EXPECT_NE(marks(off), blank(off)) << "off: the frame is drawn";
  // The check mark only when on; a failing cell stays blank.
  EXPECT_NE(marks(cell(3, 0)), blank(cell(3, 0)));
  EXPECT_EQ(marks(cell(3, 1)), blank(cell(3, 1)));
  EXPECT_EQ(marks(cell(0, 2)), blank(cell(0, 2))) << "no text for row 2";
  EXPECT_EQ(marks(cell(4, 0)), blank(cell(4, 0))) << "no value for the fixed column";
}

TEST_F(PlugMatrixViewTest, AFailingSourceLeavesEveryCellButTheRowNumberBlank) {
  source.texts[{0, "name"}] = "Alpha";
  source.values[{0, "check"}] = 1;
  source.values[{0, "option"}] = 1;
  source.failing = true;
  paint();
  // Column 2 is included because a failing source hides even the option frame, which an option
  // that is merely off still shows.
  for (int32 column : {0, 2, 3}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(marks(cell(column, 0)), blank(cell(column, 0)));
  }
  // The row number is made from the row index and never asks the source, so the failure does not
  // reach it.
  EXPECT_EQ(marks(cell(1, 0)), reference("1", cell(1, 0), 0));
}

TEST_F(PlugMatrixViewTest, AClickOnAnEditableMarkInvertsTheSourcesValue) {
  source.values[{1, "check"}] = 0;
  source.values[{1, "option"}] = 1;
  source.values[{1, "fixed"}] = 0;
  click(3, 1);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((source.values[{1, "check"}]), 1);
  click(2, 1);
  EXPECT_EQ((source.values[{1, "option"}]), 0);
  click(4, 1);
  EXPECT_EQ((source.values[{1, "fixed"}]), 0) << "a column without the editable flag";
  // Two writes for three clicks: the click on the fixed column made no call at all, rather than
  // writing the old value back.
  EXPECT_EQ(source.valuesSet, 2);
}

TEST_F(PlugMatrixViewTest, AnEditedTextGoesBackToTheSource) {
  source.texts[{2, "name"}] = "Gamma";
  click(0, 2);
  UView* editor = view->getEditView();
  ASSERT_NE(editor, nullptr) << "the click starts an in-place edit";
  UStringValue edited(nullptr);
  edited.setText("Delta");
  // Hands the new text straight to the definition in place of typing into the editor. The
  // definition remembers which cell is being edited, as the call names neither row nor column.
  def->update(&edited, 1);
  EXPECT_EQ((source.texts[{2, "name"}]), "Delta");
  EXPECT_EQ(source.textsSet, 1);
}

TEST_F(PlugMatrixViewTest, EditCellWithAnUnknownColumnEditsTheFirstColumn) {
  source.texts[{1, "name"}] = "Beta";
  // The name is not found, yet the edit opens in column 0. The row is still honoured, as the text
  // lands in row 1 below.
  value->editCell("no such column", 1);
  ASSERT_NE(view->getEditView(), nullptr);
  UStringValue edited(nullptr);
  edited.setText("Bravo");
  def->update(&edited, 1);
  EXPECT_EQ((source.texts[{1, "name"}]), "Bravo");
}

TEST_F(PlugMatrixViewTest, ATextCellWithoutTextStartsNoEdit) {
  // The name column is editable and the same click starts an edit where text exists, so it is the
  // missing entry for row 0 that prevents one here.
  click(0, 0);
  EXPECT_EQ(view->getEditView(), nullptr);
}
} // namespace
