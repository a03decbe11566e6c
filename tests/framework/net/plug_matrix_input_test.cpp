// The component's table under real clicks on the test display: a column whose edits need
// a double click starts none on a single click, and one on a double click; a plain
// editable column starts its edit on a single click.
#include "UColumnList.h"
#include "UDocWindow.h"
#include "UMatrixClient.h"
#include "UMatrixValue.h"
#include "UMatrixView.h"
#include "ShellInput.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>
#include <utility>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// The component's data source: texts by row and column.
class TextSource : public IMatrixSource {
public:
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  tresult getText(int32 row, const char* column, char* text) override {
    auto it = texts.find({row, column});
    if (it == texts.end()) return kResultFalse;
    std::strncpy(text, it->second.c_str(), kMatrixTextSize);
    return kResultOk;
  }
  tresult setText(int32 row, const char* column, const char* text) override {
    texts[{row, column}] = text;
    return kResultOk;
  }
  tresult getValue(int32, const char*, uint8*) override { return kResultFalse; }
  tresult setValue(int32, const char*, uint8) override { return kResultOk; }
  std::map<std::pair<int32, std::string>, std::string> texts;
};

class PlugMatrixInputTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    value = new UMatrixValue;
    value->setSource(&source);
    UPlugMatrixDef* def = value->getDefinition();
    def->addColumn("twice",
                   UPlugColDef::kText | UPlugColDef::kEditable | UPlugColDef::kDoubleClickEdit, 0,
                   nullptr);
    def->addColumn("once", UPlugColDef::kText | UPlugColDef::kEditable, 0, nullptr);
    value->setRowCount(3);
    for (int32 row = 0; row < 3; ++row) {
      source.texts[{row, "twice"}] = "Alpha";
      source.texts[{row, "once"}] = "Beta";
    }
    auto* list = new UColumnList(UColumnList::kMovable | UColumnList::kInteractive);
    (void)list->addColumn(120, "");
    (void)list->addColumn(120, "");
    def->addReference(); // the view adopts a reference of its own
    window = new UDocWindow(URect(120, 120, 420, 320), 0, "plug matrix");
    view = new UMatrixView(URect(10, 10, 260, 110), UMatrixView::kSelect | UMatrixView::kExclusive,
                           def, list, 16);
    list->dropReference();
    window->addView(view);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
  }
  void TearDown() override {
    if (window) window->close();
    runLoopFor(30);
    if (value) value->dropReference();
    UController::get().reset();
  }
  // The middle of a cell, on the screen.
  UPoint cellCentre(int32 column, int32 row) {
    URect r;
    EXPECT_TRUE(view->getCellRect(column, row, r));
    UPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    view->getMatrixClient()->localToScreen(p);
    return p;
  }
  TextSource source;
  UMatrixValue* value = nullptr;
  UDocWindow* window = nullptr;
  UMatrixView* view = nullptr;
};

TEST_F(PlugMatrixInputTest, AColumnThatWantsADoubleClickStartsNoEditOnASingleOne) {
  if (!shelltest::hasRealInput()) GTEST_SKIP() << "no real input here";
  // A single click selects the row and starts no edit in the double-click column.
  UPoint p = cellCentre(0, 1);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return view->isRowSelected(1); }));
  runLoopFor(700); // longer than the double-click time: the click stays single
  EXPECT_EQ(view->getEditView(), nullptr);

  // The plain editable column starts its edit on a single click.
  p = cellCentre(1, 2);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return view->getEditView() != nullptr; }));
  windowtest::pressKey("Escape");
  ASSERT_TRUE(runLoopUntil([&] { return view->getEditView() == nullptr; }));
  runLoopFor(700);

  // A double click starts the edit in the double-click column.
  p = cellCentre(0, 0);
  shelltest::doubleClick(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return view->getEditView() != nullptr; }));
  windowtest::screenshot(window, "plug_matrix_double_click_edit");
}
} // namespace
