// The edit-modifier preference's page on the test display: the sets of the working pool in
// the category list, the shown set's entries and their modifiers in the table, the keys held
// now, and "Assign" with real clicks, the question before another entry loses its keys
// answered with real clicks too.
#include "AlertInput.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "GEditModifierPool.h"
#include "GEditModifierPreference.h"
#include "GEditModifierView.h"
#include "Gesture.h"
#include "TimerSteps.h"
#include "ServerKeys.h"
#include "UColumnList.h"
#include "UController.h"
#include "UCursor.h"
#include "UDocWindow.h"
#include "UMatrixClient.h"
#include "UMatrixView.h"
#include "UStringList.h"
#include "UTextDisplay.h"
#include "UTimer.h"
#include "UValue.h"
#include "WindowTestSupport.h"
#include <algorithm>
#include <functional>
#include <string>
#include <gtest/gtest.h>

using controltest::Key;
using controltest::screenOf;

namespace {
constexpr int32 kShift = 1, kAlt = 2, kCtrl = 4;

class EditModifierViewTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    // The page is made through the maker its folder installs at start-up (the start-up hook
    // "GEditModifierView"; the program runs no start-up, so the test installs it).
    installEditModifierPage();
    saved = new GEditModifierPool(GEditModifierPool::get());
    GEditModifierPool& pool = GEditModifierPool::get();
    pool.removeAll();
    registerDragDropModifiers(kAlt, kShift | kAlt, kCtrl);
    setSelectToolModifier("Zoom", 0);
    preference = new GEditModifierPreference;
    const URect narrow(0, 0, 200, 300);
    page = static_cast<GEditModifierView*>(
        CmObjectCast("GEditModifierView", preference->createEditView(&narrow)));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getWidth(), 350) << "widened to the least width";
    // Shown at the width a preference window gives it.
    page->setFrame(URect(0, 0, 480, 300), false);
    // Room for the Windows frame and caption around the page.
    window =
        new UDocWindow(URect(120, 120, 120 + page->getWidth() + 40, 120 + page->getHeight() + 60),
                       UWindow::kResizable, "Edit Modifiers");
    controltest::showInWindow(window, page);
  }
  void TearDown() override {
    if (window) window->close();
    windowtest::runLoopFor(30);
    if (preference) {
      preference->closeEditView();
      preference->dropReference();
    }
    GEditModifierPool& pool = GEditModifierPool::get();
    pool.removeAll();
    for (int32 i = 0; i < saved->countSets(); ++i)
      pool.addSet(static_cast<GEditModifiers*>(saved->getSetAt(i)->clone()));
    saved->dropReference();
    UController::get().reset();
    UCursor::releaseCache();
  }
  GEditModifiers* shown() const { return page->getDefinition()->getSet(); }
  int32 entry(const char* name) const { return getEntry(shown(), name); }
  // The middle of a table row's cell in screen coordinates.
  UPoint cellOnScreen(UMatrixView* table, int32 column, int32 row) {
    int32 left = 0, right = 0;
    EXPECT_TRUE(table->getColumnList()->getColumnBounds(column, left, right));
    const int32 h = table->getRowHeight();
    return screenOf(table->getMatrixClient(), (left + right) / 2, row * h + h / 2);
  }
  // The row of the shown set's entry.
  int32 rowOf(const char* name) const {
    for (int32 i = 0; i < shown()->entryCount(); ++i)
      if (std::string(shown()->entryName(i)) == name) return i;
    return -1;
  }
  void clickButton(const char* caption) {
    UView* button = nullptr;
    for (int32 i = 0; i < page->countSubviews(); ++i)
      if (page->getSubview(i)->titleString().isEqual(FString(caption)))
        button = page->getSubview(i);
    ASSERT_NE(button, nullptr) << caption;
    const UPoint p = screenOf(button, button->getWidth() / 2, button->getHeight() / 2);
    windowtest::click(p.h, p.v);
  }

  GEditModifierPool* saved = nullptr;
  GEditModifierPreference* preference = nullptr;
  GEditModifierView* page = nullptr;
  UDocWindow* window = nullptr;
};

TEST_F(EditModifierViewTest, ThePageListsTheSetsAndShowsTheFirstSetsEntries) {
  UStringList* categories = page->getCategoryList();
  ASSERT_NE(categories, nullptr);
  ASSERT_EQ(categories->getCount(), 2);
  EXPECT_STREQ(categories->getString(0).text(), "Drag & Drop");
  EXPECT_STREQ(categories->getString(1).text(), "Select Tool");
  // 150 wide, less the split bar's half.
  EXPECT_NEAR(categories->getWidth(), 150, 4);
  EXPECT_EQ(categories->getSelectedRow(), 0);
  // The table: "Action" 150 and "Modifiers" 80 pixels, one row per entry of the first set.
  UMatrixView* table = page->getTable();
  ASSERT_NE(table, nullptr);
  UColumnList* columns = table->getColumnList();
  int32 left = 0, right = 0;
  ASSERT_TRUE(columns->getColumnBounds(0, left, right));
  EXPECT_EQ(right - left, 150);
  ASSERT_TRUE(columns->getColumnBounds(1, left, right));
  EXPECT_EQ(right - left, 80);
  ASSERT_NE(shown(), nullptr);
  EXPECT_STREQ(shown()->getName().text(), "Drag & Drop");
  EXPECT_EQ(table->getRowCount(), 3);
  EXPECT_STREQ(GEditModifierView::modifierText(0).text(), "(none)");
  EXPECT_STRNE(GEditModifierView::modifierText(kShift | kAlt).text(),
               GEditModifierView::modifierText(kAlt).text());
  windowtest::screenshot(window, "graphic_edit_modifier_page");

  // A real click on the other category shows its entries.
  const UPoint second = cellOnScreen(categories, 0, 1);
  windowtest::click(second.h, second.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return shown() && table->getRowCount() == 1; }));
  EXPECT_STREQ(shown()->getName().text(), "Select Tool");
  EXPECT_EQ(shown(), preference->getWorkingPool()->findSet("Select Tool")) << "the working copy";
}

TEST_F(EditModifierViewTest, TheHeldKeysAreShownAndAssignWithoutKeysClearsTheSelectedEntry) {
  UTextDisplay* held = page->getHeldDisplay();
  ASSERT_NE(held, nullptr);
  auto heldText = [&] {
    FString text;
    held->getValue()->toString(text);
    return std::string(text.text());
  };
  // Under Wine a key held at the window server has not reliably reached the key state
  // outside a drag: the held display is checked in the other build only.
  const bool keysReach = !controltest::modifiersMayDropDuringDrags();
  const UPoint over = screenOf(page, page->getWidth() / 2, 20);
  if (keysReach) {
    windowtest::moveMouse(over.h, over.v);
    windowtest::runLoopFor(100);
    ASSERT_TRUE(sendServerKey(Key::Alt, true));
    const std::string altText = GEditModifierView::modifierText(kAlt).text();
    EXPECT_TRUE(windowtest::runLoopUntil([&] { return heldText() == altText; })) << heldText();
    windowtest::screenshot(window, "graphic_edit_modifier_held");
    ASSERT_TRUE(sendServerKey(Key::Alt, false));
  }
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return heldText().empty(); }));

  // "Copy" selected by a click, then "Assign" with no key held: it becomes "(none)", no
  // question asked; the global pool keeps its value until the page is applied.
  UMatrixView* table = page->getTable();
  const int32 copy = rowOf("Copy");
  ASSERT_GE(copy, 0);
  const UPoint copyRow = cellOnScreen(table, 0, copy);
  windowtest::click(copyRow.h, copyRow.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return table->getFirstSelected() == copy; }));
  clickButton("Assign");
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return entry("Copy") == 0; })) << entry("Copy");
  EXPECT_EQ(entry("Shared Copy"), kShift | kAlt);
  EXPECT_EQ(getCopyModifiers(), kAlt);
  preference->apply();
  EXPECT_EQ(getCopyModifiers(), 0);
}

TEST_F(EditModifierViewTest, TakingKeysFromAnotherEntryAsksAndOverwriteOrCancelDecides) {
  UMatrixView* table = page->getTable();
  struct Case {
    int32 answer; // the button clicked: 0 "Overwrite", 1 "Cancel"
    int32 copy, sharedCopy;
  };
  for (const Case& c : {Case{1, kAlt, kShift | kAlt}, Case{0, kShift | kAlt, 0}}) {
    table->deselectAll();
    table->selectRow(rowOf("Copy"));
    controltest::ShownAlert alert;
    bool assigned = true;
    TimerSteps steps({[&] {
      assigned = page->assign(kShift | kAlt);
      return true;
    }});
    // The question runs modally inside the first step; the second timer answers it.
    TimerSteps answer({[&] { return controltest::shownAlert(&alert); },
                       [&] {
                         if (c.answer == 0) {
                           const URect& b0 = alert.frames[0];
                           const URect& b1 = alert.frames[1];
                           windowtest::screenshotScreen(
                               URect(std::min(b0.left, b1.left) - 300, b0.top - 140,
                                     std::max(b0.right, b1.right) + 30, b0.bottom + 30),
                               "graphic_edit_modifier_question");
                         }
                         const URect& b = alert.frames[c.answer];
                         windowtest::click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
                         return true;
                       }});
    answer.start();
    steps.start();
    EXPECT_TRUE(
        windowtest::runLoopUntil([&] { return steps.finished() && answer.finished(); }, 30000));
    steps.stop();
    answer.stop();
    EXPECT_NE(alert.text.find("Shared Copy"), std::string::npos) << alert.text;
    EXPECT_EQ(alert.buttons[0], "Overwrite");
    EXPECT_EQ(alert.buttons[1], "Cancel");
    EXPECT_EQ(assigned, c.answer == 0);
    EXPECT_EQ(entry("Copy"), c.copy);
    EXPECT_EQ(entry("Shared Copy"), c.sharedCopy);
  }
  windowtest::runLoopFor(100);
  windowtest::screenshot(window, "graphic_edit_modifier_overwritten");
  // Assigning 0 needs no question; without a selected row nothing is assigned.
  table->selectRow(rowOf("Shared Copy"));
  EXPECT_TRUE(page->assign(0));
  table->deselectAll();
  EXPECT_FALSE(page->assign(kCtrl));
}

TEST_F(EditModifierViewTest, ThePageIsInstalledAtStartUpAndOpensAndClosesManyTimes) {
  bool pending = false;
  for (int32 i = 0; i < FInitializer::countPending(); ++i)
    if (const FInitializer* hook = FInitializer::pendingAt(i))
      pending = pending || (hook->getName() && std::string(hook->getName()) == "GEditModifierView");
  EXPECT_TRUE(pending || FInitializer::isInitialized()) << "the start-up hook is registered";
  // Many opens and closes of the page, each with its own window.
  for (int32 i = 0; i < 10; ++i) {
    window->close();
    window = nullptr;
    preference->closeEditView();
    const URect r(0, 0, 400, 300);
    page = static_cast<GEditModifierView*>(
        CmObjectCast("GEditModifierView", preference->createEditView(&r)));
    ASSERT_NE(page, nullptr) << i;
    window = new UDocWindow(URect(120, 120, 520, 420), UWindow::kResizable, "Edit Modifiers");
    window->addView(page);
    window->show();
    windowtest::runLoopFor(20);
  }
}
} // namespace
