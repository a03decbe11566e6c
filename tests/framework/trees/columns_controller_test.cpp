// The column chooser's controller and its list: OK and Cancel with and without apply mode,
// the moves and their enabled states, showing and hiding (never a column that may not be
// hidden), the width field, the rows' check boxes in pixels and the dialog's template.
#include "UColumnList.h"
#include "UColumnsController.h"
#include "UDialogController.h"
#include "UMatrixClient.h"
#include "UMatrixView.h"
#include "UScheme.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <string>

namespace {
uint32 chooserRgb(const char* name) {
  const int32 index = UScheme::colorIndexOf(name);
  return static_cast<uint32>(UScheme::getCurrent()->getColor(index).getRGB()) & 0xFFFFFF;
}

// Columns "a", "b", "c" (hideable), then "fixed" (neither hideable nor movable).
UColumnList* fourColumns() {
  auto* list =
      new UColumnList(UColumnList::kMovable | UColumnList::kInteractive | UColumnList::kHideable);
  (void)list->addColumn(40, "a");
  (void)list->addColumn(50, "b");
  (void)list->addColumn(30, "c", 20);
  (void)list->addColumn(60, "fixed", -1, UColumnList::kFixedPosition | UColumnList::kNotHideable);
  return list;
}

// The titles in order, each with "-" when hidden, and the widths.
std::string shape(const UColumnList* list) {
  std::string s;
  for (int32 i = 0; i < list->getCount(); ++i) {
    const UColumn* c = list->columnAt(i);
    s += std::string(c->getTitle().text()) + (c->isVisible() ? "" : "-") + ":" +
         std::to_string(c->getWidth()) + " ";
  }
  return s;
}

void pressButton(UColumnsController* controller, int32 tag) { controller->changeValueOf(tag, 1); }

class ColumnsControllerTest : public WindowTest {
protected:
  UMatrixView* listOf(UColumnsController* controller) {
    UView* view = controller->createListView(URect(0, 0, 200, 150));
    if (!view) return nullptr;
    view->addReference();
    window->addView(view);
    deliverChanges();
    return controller->getListView();
  }
  void release(UMatrixView* view, UColumnsController* controller, UColumnList* callers) {
    window->removeView(view);
    view->dropReference();
    controller->dropReference();
    callers->dropReference();
  }
};

// The second column goes down, is hidden and takes the width 77; OK and Cancel then keep
// or drop that on the caller's list, in apply mode (changed at once) and without (changed
// only by OK).
TEST_F(ColumnsControllerTest, OkKeepsAndCancelDropsTheChangesInBothModes) {
  const std::string before = "a:40 b:50 c:30 fixed:60 ";
  const std::string after = "a:40 c:30 b-:77 fixed:60 ";
  struct Case {
    const char* name;
    bool apply;
    int32 button;
    std::string whileOpen, closed;
  };
  const Case cases[] = {
      {"apply, OK", true, UColumnsController::kOk, after, after},
      {"apply, Cancel", true, UColumnsController::kCancel, after, before},
      {"copy, OK", false, UColumnsController::kOk, before, after},
      {"copy, Cancel", false, UColumnsController::kCancel, before, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UColumnList* callers = fourColumns();
    auto* controller = new UColumnsController(callers, c.apply);
    UMatrixView* view = listOf(controller);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getRowCount(), 4);
    view->selectRow(1);
    pressButton(controller, UColumnsController::kDown);
    EXPECT_EQ(controller->getSelectedRow(), 2) << "the moved column stays selected";
    pressButton(controller, UColumnsController::kHide);
    controller->changeValueOf(UColumnsController::kWidth, 77);
    EXPECT_EQ(shape(controller->getEditedList()), after);
    EXPECT_EQ(shape(callers), c.whileOpen);
    pressButton(controller, c.button);
    EXPECT_EQ(shape(callers), c.closed);
    release(view, controller, callers);
  }
}

// Up is off on the first row, Down on the last and both on a column that may not move;
// Show and Hide follow the visibility; the width field shows the selected column's width,
// and a width below the column's minimum changes nothing.
TEST_F(ColumnsControllerTest, TheButtonsFollowTheSelectedRow) {
  UColumnList* callers = fourColumns();
  auto* controller = new UColumnsController(callers, true);
  UMatrixView* view = listOf(controller);
  ASSERT_NE(view, nullptr);
  auto enabled = [&](int32 tag) { return controller->findEntry(tag)->isEnabled(); };
  struct Row {
    int32 row;
    bool up, down;
    int32 width;
  };
  const Row rows[] = {{0, false, true, 40}, {1, true, true, 50}, {3, false, false, 60}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    view->selectRow(r.row);
    EXPECT_EQ(enabled(UColumnsController::kUp), r.up);
    EXPECT_EQ(enabled(UColumnsController::kDown), r.down);
    EXPECT_FALSE(enabled(UColumnsController::kShow));
    EXPECT_TRUE(enabled(UColumnsController::kHide));
    EXPECT_EQ(controller->getValueOf(UColumnsController::kWidth), r.width);
  }
  view->selectRow(0);
  pressButton(controller, UColumnsController::kUp);
  EXPECT_EQ(shape(callers), "a:40 b:50 c:30 fixed:60 ") << "nothing above the first row";
  view->selectRow(2);
  pressButton(controller, UColumnsController::kHide);
  EXPECT_TRUE(enabled(UColumnsController::kShow));
  EXPECT_FALSE(enabled(UColumnsController::kHide));
  controller->changeValueOf(UColumnsController::kWidth, 10);
  EXPECT_EQ(callers->columnAt(2)->getWidth(), 30) << "below the minimum of 20";
  pressButton(controller, UColumnsController::kShow);
  EXPECT_TRUE(callers->columnAt(2)->isVisible());
  release(view, controller, callers);
}

// A click on the check box shows or hides the row's column; a single click on the title does
// nothing; a column that may not be hidden stays visible by click and button; a row past
// the end is not taken.
TEST_F(ColumnsControllerTest, ClicksOnTheRowsShowAndHide) {
  UColumnList* callers = fourColumns();
  auto* controller = new UColumnsController(callers, true);
  UMatrixView* view = listOf(controller);
  ASSERT_NE(view, nullptr);
  UMatrixDef* def = view->getMatrixDef();
  const URect cell(0, 0, 20, 16);
  EXPECT_TRUE(def->editCell(cell, 1, 0, false));
  EXPECT_TRUE(callers->columnAt(0)->isVisible()) << "a single click on the title";
  EXPECT_TRUE(def->editCell(cell, 0, 0, false));
  EXPECT_FALSE(callers->columnAt(0)->isVisible());
  EXPECT_TRUE(def->editCell(cell, 0, 0, false));
  EXPECT_TRUE(callers->columnAt(0)->isVisible());
  EXPECT_TRUE(def->editCell(cell, 0, 3, false));
  EXPECT_TRUE(callers->columnAt(3)->isVisible()) << "the column may not be hidden";
  view->selectRow(3);
  pressButton(controller, UColumnsController::kHide);
  EXPECT_TRUE(callers->columnAt(3)->isVisible());
  EXPECT_FALSE(def->editCell(cell, 0, 4, false));
  release(view, controller, callers);
}

// Each row's first cell holds a 13 by 13 data field centred in it; a visible column's cross
// is in 'datafieldfore', that of a column that may not be hidden in 'labelcolorinactive',
// and a hidden column has none.
TEST_F(ColumnsControllerTest, TheCheckBoxesInPixels) {
  const uint32 hideable = chooserRgb("datafieldfore"), fixed = chooserRgb("labelcolorinactive");
  ASSERT_NE(hideable, fixed);
  UColumnList* callers = fourColumns();
  ASSERT_TRUE(callers->setVisible(1, false));
  auto* controller = new UColumnsController(callers, true);
  UMatrixView* view = listOf(controller);
  ASSERT_NE(view, nullptr);
  window->invalidate();
  window->paint();
  canvas->finish();
  const int32 h = view->getRowHeight();
  // Counts of pixels of the colour in the row's cross rectangle, the box inset by 3 (client
  // coordinates), clear of the data field's frame.
  auto count = [&](int32 row, uint32 colour) {
    int32 n = 0;
    const int32 left = (20 - 13) / 2 + 3, top = row * h + (h - 13) / 2 + 3;
    for (int32 y = top; y < top + 7; ++y)
      for (int32 x = left; x < left + 7; ++x) {
        UPoint p(x, y);
        view->getMatrixClient()->localToWindow(p);
        if ((canvas->pixel(p.h, p.v) & 0xFFFFFF) == colour) ++n;
      }
    return n;
  };
  struct Row {
    int32 row;
    bool hideableCross, fixedCross;
  };
  const Row rows[] = {{0, true, false}, {1, false, false}, {3, false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(count(r.row, hideable) > 0, r.hideableCross);
    EXPECT_EQ(count(r.row, fixed) > 0, r.fixedCross);
  }
  EXPECT_EQ(count(1, chooserRgb("datafieldback")), 7 * 7) << "the empty data field";
  release(view, controller, callers);
}

// A template source of the test's: it learns the template's text and builds nothing.
class ChooserTemplates : public IDialogTemplates {
public:
  bool findTemplate(const char* name, UDialogTemplate&) override { return known == name; }
  UView* createViewFromTemplate(const char* name, IController*, int32) override {
    asked = name;
    return nullptr;
  }
  bool addDescriptionText(const char* text) override {
    ++added;
    const std::string t = text;
    if (t.find("name=\"chooseColumnsDlg\"") != std::string::npos) known = "chooseColumnsDlg";
    texts = t;
    return true;
  }
  std::string known, asked, texts;
  int32 added = 0;
};

// The dialog's template is given to the source once, and the dialog is built from it; a
// dialog that cannot be built is answered false, as is one without a source. The list view
// is made once.
TEST_F(ColumnsControllerTest, TheDialogComesFromItsTemplate) {
  UColumnList* callers = fourColumns();
  auto* controller = new UColumnsController(callers, false);
  UDialogController::setTemplateSource(nullptr);
  EXPECT_FALSE(controller->runDialog());
  ChooserTemplates source;
  UDialogController::setTemplateSource(&source);
  EXPECT_FALSE(controller->runDialog());
  EXPECT_FALSE(controller->runDialog());
  UDialogController::setTemplateSource(nullptr);
  EXPECT_EQ(source.added, 1);
  EXPECT_EQ(source.asked, "chooseColumnsDlg");
  for (const char* part :
       {"title=\"Choose Columns\"", "name=\"columns\" size=\"0,0,200,300\"", "title=\"Move Up\"",
        "title=\"Move Down\"", "name=\"width\"", "title=\"Width of selected column (in pixels):\""})
    EXPECT_NE(source.texts.find(part), std::string::npos) << part;
  UView* first = controller->createListView(URect(0, 0, 200, 300));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(controller->createListView(URect(0, 0, 200, 300)), nullptr);
  EXPECT_EQ(first->getFrame(), URect(0, 0, 200, 300));
  controller->dropReference();
  callers->dropReference();
}
} // namespace
