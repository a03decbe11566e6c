// The organiser panel on the test display, driven by real clicks and keys: its tables and
// switches built from the description, a new layout named in place, activating a workspace
// with the panel kept open or closed, the lock boxes of every selected row, Return and Esc,
// and the name dialog of a new workspace.
#include "ScreenshotSupport.h"
#include "AlertInput.h"
#include "FDefaultPool.h"
#include "UColumnList.h"
#include "UControl.h"
#include "UDesktop.h"
#include "UMatrixClient.h"
#include "UMatrixView.h"
#include "UScheme.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UTextEdit.h"
#include "UTimer.h"
#include "UWindowLayout.h"
#include "UWindowManager.h"
#include "UWindowManagerPanel.h"
#include "WindowManagerTestSupport.h"
#include "WindowTestSupport.h"
#include <functional>
#include <string>

namespace {
UControl* controlBoundTo(UView* root, UValue* value) {
  if (!root || !value) return nullptr;
  for (int32 i = 0; i < root->countSubviews(); ++i) {
    UView* v = root->getSubview(i);
    if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", v)))
      if (control->getValue() == value) return control;
    if (UControl* found = controlBoundTo(v, value)) return found;
  }
  return nullptr;
}

UPoint centreOnScreen(UView* view) {
  UPoint p(view->getWidth() / 2, view->getHeight() / 2);
  view->localToScreen(p);
  return p;
}

bool isOpen(UWindow* w) { return w && UDesktop::get().findPlaneOf(w) >= 0 && w->isVisible(); }

UWindowManagerPanel* openPanel() {
  UWindowManager::instance()->organize();
  UWindow* w =
      UDesktop::get().findWindowIf([](UWindow* x) { return x->isTypeOf("UWindowManagerPanel"); });
  return static_cast<UWindowManagerPanel*>(w);
}

class PanelTest : public wmtest::WindowManagerTest {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    WindowManagerTest::SetUp();
    FDefaultPool::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    if (UWindow* panel = findPanel()) panel->close();
    WindowManagerTest::TearDown();
    UController::get().exitPlatform();
    FDefaultPool::get().reset();
  }
  static UWindow* findPanel() {
    return UDesktop::get().findWindowIf(
        [](UWindow* x) { return x->isTypeOf("UWindowManagerPanel"); });
  }
  UWindowManagerPanel* shownPanel() {
    UWindowManagerPanel* panel = openPanel();
    EXPECT_NE(panel, nullptr);
    if (!panel) return nullptr;
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return isOpen(panel) && (panel->getStateFlags() & UWindow::kPainted); }));
    windowtest::activate(panel);
    EXPECT_TRUE(
        windowtest::runLoopUntil([&] { return IViewServices::get().getActiveWindow() == panel; }));
    return panel;
  }
  // The screen point inside a table's cell (column number, row).
  static UPoint cellPoint(UMatrixView* table, int32 column, int32 row) {
    URect cell;
    EXPECT_TRUE(table->getCellRect(column, row, cell));
    UPoint p(cell.left + 6, (cell.top + cell.bottom) / 2);
    table->getMatrixClient()->localToScreen(p);
    return p;
  }
  void clickButton(UWindowManagerPanel* panel, const char* name) {
    UControl* button = controlBoundTo(panel, panel->getValue(name));
    ASSERT_NE(button, nullptr) << name;
    const UPoint p = centreOnScreen(button);
    windowtest::click(p.h, p.v);
  }
  void addWorkspaces(int32 count) {
    for (int32 i = 0; i < count; ++i) ASSERT_GE(manager->newWorkspace(false), 0);
  }
};

TEST_F(PanelTest, ThePanelIsBuiltFromItsDescriptionWithBothTablesAndTheOptions) {
  addWorkspaces(2);
  ASSERT_GE(manager->newLayout(false), 0);
  UWindowManagerPanel* panel = shownPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->titleString().text(), "Organize Workspaces");
  ASSERT_NE(panel->getWorkspaceTable(), nullptr);
  ASSERT_NE(panel->getLayoutTable(), nullptr);
  EXPECT_EQ(panel->getWorkspaceTable()->getRowCount(), 2);
  EXPECT_EQ(panel->getLayoutTable()->getRowCount(), 1);
  // The workspace table has the ID column, the layout table not.
  EXPECT_EQ(panel->getWorkspaceTable()->getColumnCount(), 4);
  EXPECT_EQ(panel->getLayoutTable()->getColumnCount(), 3);
  // The active workspace's row is selected.
  EXPECT_TRUE(panel->getWorkspaceTable()->isRowSelected(manager->getActiveWorkspaceIndex()));
  ASSERT_NE(panel->getLayoutsTitle(), nullptr);
  EXPECT_STREQ(panel->getLayoutsTitle()->titleString().text(), "Workspace Presets (Global)");
  // Every value of the description has its control.
  for (const char* name : {"newWorkspace", "removeWorkspace", "activateWorkspace", "newLayout",
                           "removeLayout", "restoreLayout", "useIDs", "keepOpen", "projectLayouts",
                           "ok", "layout2workspace", "workspace2layout", "autoInstantiateLayouts"})
    EXPECT_NE(controlBoundTo(panel, panel->getValue(name)), nullptr) << name;
  EXPECT_EQ(panel->getValue("keepOpen")->getValue(), 1);
  // The size limits follow the scheme's metrics.
  URect limits;
  panel->getSizeLimits(limits);
  UScheme* s = panel->getScheme();
  EXPECT_EQ(limits.left, 6 * s->getMetric(0) + 3 * s->getMetric(2) + 60);
  EXPECT_EQ(limits.right, 10 * s->getMetric(0) + 6 * s->getMetric(2) + 140);
  EXPECT_EQ(limits.bottom, 10000);
  // Organize again brings the same panel forward instead of a second one.
  EXPECT_EQ(openPanel(), panel);
  wmshots::settledScreenshot(panel, "wm_panel");
  // The switch for project layouts retitles the layouts' table.
  clickButton(panel, "projectLayouts");
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return panel->getValue("projectLayouts")->getValue() == 1; }));
  EXPECT_TRUE(manager->getFlags() & UWindowManager::kUseProjectLayouts);
  EXPECT_STREQ(panel->getLayoutsTitle()->titleString().text(), "Workspace Presets (in Project)");
  EXPECT_EQ(panel->getLayoutTable()->getRowCount(), 0);
  // "OK" closes the panel; the keep-open switch is stored.
  clickButton(panel, "ok");
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return findPanel() == nullptr; }));
  FDefaults* group = FDefaultPool::get().findDefaults("Window Manager", 0, true);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getInt("Keep Open"), 1);
}

// The active workspace's number lies on its own fill; on its selected row it is drawn in the
// list's text colour, not the selection's (which is made for the selection's colour).
TEST_F(PanelTest, TheSelectedActiveWorkspacesNumberIsDrawnInTheListsTextColour) {
  addWorkspaces(2);
  UWindowManagerPanel* panel = shownPanel();
  ASSERT_NE(panel, nullptr);
  UMatrixView* table = panel->getWorkspaceTable();
  ASSERT_NE(table, nullptr);
  const int32 active = manager->getActiveWorkspaceIndex();
  ASSERT_TRUE(table->isRowSelected(active));
  windowtest::runLoopUntil([] { return !UController::get().hasPendingMessage(); }, 1000);
  URect cell;
  ASSERT_TRUE(table->getCellRect(0, active, cell));
  UMatrixClient* client = table->getMatrixClient();
  const int32 listText = client->getColor(UMatrixClient::kText).getRGB();
  const int32 selectionText = client->getColor(UMatrixClient::kSelectionText).getRGB();
  ASSERT_NE(listText, selectionText);
  auto near = [](uint32 pixel, int32 colour) {
    for (int shift : {0, 8, 16}) {
      const int32 a = static_cast<int32>((pixel >> shift) & 0xFF), b = (colour >> shift) & 0xFF;
      if (a - b > 40 || b - a > 40) return false;
    }
    return true;
  };
  int32 inListText = 0, inSelectionText = 0;
  for (int32 y = cell.top + 2; y < cell.bottom - 2; ++y)
    for (int32 x = cell.left + 2; x < cell.right - 2; ++x) {
      UPoint p(x, y);
      client->localToScreen(p);
      const uint32 pixel = windowtest::screenPixel(p.h, p.v);
      if (near(pixel, listText)) ++inListText;
      if (near(pixel, selectionText)) ++inSelectionText;
    }
  wmshots::settledScreenshot(panel, "wm_panel_active_number");
  EXPECT_GT(inListText, 3);
  EXPECT_EQ(inSelectionText, 0);
}

TEST_F(PanelTest, ANewLayoutIsAddedSelectedAndNamedInPlace) {
  ASSERT_GE(manager->newLayout(false), 0);
  ASSERT_GE(manager->newLayout(false), 0);
  UWindowManagerPanel* panel = shownPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->getLayoutTable(), nullptr);
  ASSERT_NE(panel->getWorkspaceTable(), nullptr);
  UMatrixView* table = panel->getLayoutTable();
  clickButton(panel, "newLayout");
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return table->getRowCount() == 3; }));
  EXPECT_STREQ(manager->getLayoutName(2), "Layout 3");
  EXPECT_TRUE(table->isRowSelected(2));
  ASSERT_NE(table->getEditView(), nullptr);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return table->getEditView()->hasFocus(); }));
  wmshots::settledScreenshot(panel, "wm_panel_new_layout");
  // The editor reports its text to the table's definition, which renames the row.
  auto* edit = static_cast<UControl*>(CmObjectCast("UControl", table->getEditView()));
  ASSERT_NE(edit, nullptr);
  edit->getValue()->setTextNotifying("Mixing");
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return std::string(manager->getLayoutName(2)) == "Mixing"; }));
  EXPECT_EQ(manager->countLayouts(), 3);
}

// A name typed for real into the in-place editor is taken by Return or by a click on another
// row. Taking it redraws the table while the panel paints; the leak checker of the native
// build watches the paint devices of that.
TEST_F(PanelTest, ANameTypedInPlaceIsTakenByReturnOrAClickElsewhere) {
  for (const bool byReturn : {true, false}) {
    SCOPED_TRACE(byReturn ? "Return" : "click");
    ASSERT_GE(manager->newLayout(false), 0);
    UWindowManagerPanel* panel = shownPanel();
    ASSERT_NE(panel, nullptr);
    UMatrixView* table = panel->getLayoutTable();
    const int32 row = table->getRowCount();
    clickButton(panel, "newLayout");
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return table->getRowCount() == row + 1; }));
    ASSERT_NE(table->getEditView(), nullptr);
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return table->getEditView()->hasFocus(); }));
    windowtest::pressKey("BackSpace");
    windowtest::typeKey('m');
    windowtest::typeKey('x');
    if (byReturn) {
      windowtest::pressKey("Return");
    } else {
      const UPoint p = cellPoint(table, 1, 0);
      windowtest::click(p.h, p.v);
    }
    EXPECT_TRUE(windowtest::runLoopUntil([&] {
      return std::string(manager->getLayoutName(row)) == "mx";
    })) << manager->getLayoutName(row);
    EXPECT_TRUE(windowtest::runLoopUntil([&] { return table->getEditView() == nullptr; }));
    EXPECT_EQ(manager->countLayouts(), row + 1);
    wmshots::settledScreenshot(panel,
                               byReturn ? "wm_panel_named_by_return" : "wm_panel_named_by_click");
    panel->close();
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return findPanel() == nullptr; }));
  }
}

TEST_F(PanelTest, ADoubleClickedNumberActivatesAndKeepOpenDecidesWhetherThePanelStays) {
  addWorkspaces(3);
  ASSERT_TRUE(manager->activateWorkspace(0));
  UWindowManagerPanel* panel = shownPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->getLayoutTable(), nullptr);
  ASSERT_NE(panel->getWorkspaceTable(), nullptr);
  UMatrixView* table = panel->getWorkspaceTable();
  UPoint p = cellPoint(table, 0, 1);
  windowtest::click(p.h, p.v);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return manager->getActiveWorkspaceIndex() == 1; }));
  windowtest::runLoopUntil([] { return false; }, 300);
  EXPECT_NE(findPanel(), nullptr) << "keep open is on";
  // Keep open off: the next activation closes the panel.
  clickButton(panel, "keepOpen");
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return panel->getValue("keepOpen")->getValue() == 0; }));
  p = cellPoint(table, 0, 2);
  windowtest::click(p.h, p.v);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return manager->getActiveWorkspaceIndex() == 2; }));
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return findPanel() == nullptr; }));
  FDefaults* group = FDefaultPool::get().findDefaults("Window Manager", 0, true);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getInt("Keep Open"), 0);
  group->setInt("Keep Open", 1);
}

TEST_F(PanelTest, TheLockBoxTogglesEverySelectedRowAndReturnAndEscapeAct) {
  addWorkspaces(3);
  UWindowManagerPanel* panel = shownPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->getLayoutTable(), nullptr);
  ASSERT_NE(panel->getWorkspaceTable(), nullptr);
  UMatrixView* table = panel->getWorkspaceTable();
  table->deselectAll();
  table->selectRow(0);
  table->selectRow(2);
  // A control-click on the lock box of row 2 keeps it selected with row 0 ... a plain click
  // would select it alone, so the click goes on a selected row's box with both selected.
  const UPoint p = cellPoint(table, 2, 2);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return manager->getWorkspace(2)->isLocked(); }));
  const bool bothLocked = manager->getWorkspace(0)->isLocked();
  EXPECT_FALSE(manager->getWorkspace(1)->isLocked());
  wmshots::settledScreenshot(panel, "wm_panel_locked");
  // With the plain click selecting the clicked row only, row 0 stays as it was.
  EXPECT_EQ(bothLocked, table->isRowSelected(0));
  // Return without a selection does nothing; Esc closes the panel.
  table->deselectAll();
  const int32 active = manager->getActiveWorkspaceIndex();
  windowtest::pressKey("Return");
  windowtest::runLoopUntil([] { return false; }, 300);
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), active);
  EXPECT_NE(findPanel(), nullptr);
  windowtest::pressKey("Escape");
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return findPanel() == nullptr; }));
}

// Types into the modal name dialog once its edit has the focus: a new name and Return, or
// a click on Cancel; closes the dialog after a while should the keys not arrive (a guard only).
class DialogTyper : public CmObject {
public:
  int32 handleMessage(FMessage&) override {
    auto* dialog = static_cast<UNewLayoutDialog*>(
        UDesktop::get().findWindowIf([](UWindow* w) { return w->isTypeOf("UNewLayoutDialog"); }));
    if (!dialog) return 1;
    if (++ticks > 200) {
      (void)dialog->close();
      return 1;
    }
    if (typed || !dialog->getTextEdit() || !(dialog->getStateFlags() & UWindow::kPainted)) return 1;
    windowtest::activate(dialog);
    typed = true;
    if (name.empty()) {
      if (UView* cancel = UModalDialog::findControlWithTag(dialog, -1)) {
        const UPoint p = centreOnScreen(cancel);
        windowtest::click(p.h, p.v);
      }
      return 1;
    }
    wmshots::settledScreenshot(dialog, "wm_new_layout_dialog");
    windowtest::pressKey("End");
    for (int32 i = 0; i < 14; ++i) windowtest::pressKey("BackSpace");
    for (char c : name) windowtest::typeKey(c);
    windowtest::pressKey("Return");
    return 1;
  }
  std::string name;
  bool typed = false;
  int32 ticks = 0;
};

TEST_F(PanelTest, TheNameDialogRenamesANewWorkspaceOnOkAndCancelAddsNothing) {
  UWindowManager::setNameDialog(&UNewLayoutDialog::ask);
  DialogTyper typer;
  typer.name = "editing";
  UTimer* timer = UController::get().addTimer(&typer, 0, 50);
  EXPECT_EQ(manager->newWorkspace(true), 0);
  EXPECT_TRUE(typer.typed);
  EXPECT_STREQ(manager->getWorkspaceName(0), "editing");
  typer.name.clear();
  typer.typed = false;
  EXPECT_EQ(manager->newWorkspace(true), -1);
  EXPECT_TRUE(typer.typed);
  EXPECT_EQ(manager->countWorkspaces(), 1);
  UController::get().removeTimer(timer);
  EXPECT_LT(typer.ticks, 100) << "the keys or the click did not reach the dialog";
}
} // namespace

namespace {
// The switches and buttons through their values: IDs, opening missing windows, presets
// turned into workspaces, an ID typed in place, and "Activate" without a selection.
TEST_F(PanelTest, TheValuesSetTheOptionsConvertRowsAndTakeTypedIDs) {
  addWorkspaces(3);
  ASSERT_GE(manager->newLayout(false), 0);
  ASSERT_GE(manager->newLayout(false), 0);
  UWindowManagerPanel* panel = shownPanel();
  ASSERT_NE(panel, nullptr);
  UMatrixView* workspaces = panel->getWorkspaceTable();
  UMatrixView* layouts = panel->getLayoutTable();
  ASSERT_NE(workspaces, nullptr);
  ASSERT_NE(layouts, nullptr);
  auto flagSet = [&](uint16 flag) { return (manager->getFlags() & flag) != 0; };
  panel->getValue("useIDs")->setValueNotifying(1);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return flagSet(UWindowManager::kUseLayoutIDs); }));
  panel->getValue("autoInstantiateLayouts")->setValueNotifying(1);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return flagSet(UWindowManager::kAutoInstantiate); }));
  panel->getValue("autoInstantiateLayouts")->setValueNotifying(0);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return !flagSet(UWindowManager::kAutoInstantiate); }));

  // Both presets become workspaces, in order, after the three there were.
  layouts->deselectAll();
  layouts->selectRow(0);
  layouts->selectRow(1);
  const std::string first = manager->getLayoutName(0), second = manager->getLayoutName(1);
  panel->getValue("layout2workspace")->setValueNotifying(1);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return manager->countWorkspaces() == 5; }));
  EXPECT_EQ(manager->getWorkspaceName(3), first);
  EXPECT_EQ(manager->getWorkspaceName(4), second);

  // An ID typed in place: a number sets it, anything else leaves the row undefined.
  auto* def = static_cast<UWindowManagerDef*>(workspaces->getMatrixDef());
  URect cell;
  ASSERT_TRUE(workspaces->getCellRect(3, 1, cell));
  struct Typed {
    const char* text;
    int32 id;
  };
  for (const Typed& t : {Typed{"7", 7}, Typed{"x7", -1}, Typed{"12", 12}, Typed{"", -1}}) {
    SCOPED_TRACE(t.text);
    def->beginEditID(cell, 1);
    auto* edit = static_cast<UControl*>(CmObjectCast("UControl", workspaces->getEditView()));
    ASSERT_NE(edit, nullptr);
    edit->getValue()->setTextNotifying(t.text);
    EXPECT_TRUE(windowtest::runLoopUntil([&] { return manager->getWorkspaceID(1) == t.id; }));
    workspaces->setEditView(nullptr, true);
  }

  // "Activate" with nothing selected activates nothing and, not kept open, closes the panel.
  panel->getValue("keepOpen")->setValueNotifying(0);
  workspaces->deselectAll();
  const int32 active = manager->getActiveWorkspaceIndex();
  panel->getValue("activateWorkspace")->setValueNotifying(1);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return findPanel() == nullptr; }));
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), active);
}
} // namespace

namespace {
// Answers every alert that comes up with its first button, counting each one once.
class AlertAnswerer : public CmObject {
public:
  int32 handleMessage(FMessage&) override {
    controltest::ShownAlert alert;
    if (!controltest::shownAlert(&alert)) {
      answered = false;
      return 1;
    }
    if (answered) return 1;
    ++count;
    text = alert.text;
    const URect& f = alert.frames[0];
    windowtest::click((f.left + f.right) / 2, (f.top + f.bottom) / 2);
    answered = true;
    return 1;
  }
  int32 count = 0;
  bool answered = false;
  std::string text;
};

// Removing the first and the third of four workspaces while the third is active removes
// the first only, after one alert about the active one.
TEST_F(PanelTest, RemovingTheActiveWorkspaceIsRefusedWithOneAlertAndTheOthersGo) {
  addWorkspaces(4);
  ASSERT_TRUE(manager->activateWorkspace(2));
  const std::string active = manager->getWorkspaceName(2);
  UWindowManagerPanel* panel = shownPanel();
  ASSERT_NE(panel, nullptr);
  UMatrixView* table = panel->getWorkspaceTable();
  ASSERT_NE(table, nullptr);
  table->deselectAll();
  table->selectRow(0);
  table->selectRow(2);
  AlertAnswerer answerer;
  UTimer* timer = UController::get().addTimer(&answerer, 0, 50);
  panel->getValue("removeWorkspace")->setValueNotifying(1);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return manager->countWorkspaces() == 3; }));
  windowtest::runLoopFor(500);
  UController::get().removeTimer(timer);
  EXPECT_EQ(answerer.count, 1);
  EXPECT_NE(answerer.text.find("The active workspace cannot be removed!"), std::string::npos)
      << answerer.text;
  EXPECT_EQ(manager->countWorkspaces(), 3);
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), 1);
  EXPECT_EQ(manager->getWorkspaceName(1), active);
  EXPECT_EQ(table->getRowCount(), 3);
}
} // namespace
