// The edit history dialog on the test display, driven with real input: five actions, two of
// them undone, shown as five rows with the marker under the second; Home redoes everything,
// End undoes everything, a drag of the marker from the top to the bottom undoes each action
// in turn, and "Edit"/"History" chosen while the dialog is open closes it.
#include "CommandsDisplaySupport.h"
#include "DialogDriver.h"
#include "FMessage.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "GActionStackDialog.h"
#include "GApplication.h"
#include "GCommandManager.h"
#include "Gesture.h"
#include "IViewServices.h"
#include "UColumnList.h"
#include "UMatrixClient.h"
#include "UTranslator.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using controltest::DialogDriver;
using Step = DialogDriver::Step;

namespace historytest {
// Logs what its action is asked to do ("3:undo").
class Recorder : public CmObject {
public:
  Recorder(std::vector<std::string>* log, int32 id) : log_(log), id_(id) {}
  int32 handleMessage(FMessage& m) override {
    const char* what = m.isMessage(uint32(GAction::kDo))     ? "do"
                       : m.isMessage(uint32(GAction::kUndo)) ? "undo"
                       : m.isMessage(uint32(GAction::kRedo)) ? "redo"
                                                             : nullptr;
    if (!what) return 0;
    log_->push_back(std::to_string(id_) + ":" + what);
    if (m.isMessage(uint32(GAction::kDo)))
      if (auto* a = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action"))))
        a->setDone(true);
    return 1;
  }

private:
  std::vector<std::string>* log_;
  int32 id_;
};

GActionStackDialog* shownHistory() {
  return static_cast<GActionStackDialog*>(
      CmObjectCast("GActionStackDialog", DialogDriver::shownDialog()));
}

class EditHistoryTest : public controltest::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    GCommandManager::get().removeAllCommands();
    GApplication::registerDefaultKeyCommands();
    for (int32 i = 1; i <= 5; ++i) {
      targets.push_back(std::make_unique<Recorder>(&log, i));
      auto* action = new GAction("Edit", ("Step " + std::to_string(i)).c_str());
      action->setTitle(("Step " + std::to_string(i)).c_str());
      action->setTarget(targets.back().get());
      processor.perform(action);
      action->dropReference();
    }
    processor.undo();
    processor.undo();
    log.clear();
  }
  void TearDown() override {
    GCommandManager::get().removeAllCommands();
    DialogTest::TearDown();
  }
  // The log since the last call.
  std::vector<std::string> takeLog() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  std::vector<std::string> log;
  std::vector<std::unique_ptr<Recorder>> targets;
  GActionProcessor processor;
};

TEST_F(EditHistoryTest, TheMarkerFollowsKeysAndADragAndTheHistoryCommandClosesTheDialog) {
  int32 rows = 0, firstPosition = -2;
  bool open = false;
  std::vector<std::vector<std::string>> logs;
  auto table = [] { return shownHistory()->getStackView()->getTable(); };
  auto position = [] { return shownHistory()->getStackView()->getStackDef()->getPosition(); };
  // The colour in the empty description cell of a row, as the window shows it.
  auto rowColour = [table](int32 row) {
    URect cell;
    if (!table()->getCellRect(1, row, cell)) return 0xFFFFFFFFu;
    UPoint p((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    UPoint offset;
    table()->getMatrixClient()->getOffsetInWindow(offset);
    return windowtest::clientPixel(shownHistory(), p.h + offset.h, p.v + offset.v);
  };
  uint32 undoneColour = 0, doneColour = 0, row2AfterDrag = 0;
  controltest::Gesture drag;
  std::atomic<bool> pressed{false}, atBottom{false};
  auto press = [](const char* key) {
    return [key] {
      windowtest::pressChord(key);
      return true;
    };
  };
  std::vector<Step> steps{
      DialogDriver::waitForDialog(),
      [&] {
        rows = table()->getRowCount();
        firstPosition = position();
        open = GActionStackDialog::isHistoryOpen();
        windowtest::screenshot(shownHistory(), "edit_history");
        undoneColour = rowColour(0);
        doneColour = rowColour(2);
        return table()->hasFocus();
      },
      press("Home"), [&] { return position() == -1; },
      [&] {
        logs.push_back(takeLog());
        return true;
      },
      press("End"), [&] { return position() == 4; },
      [&] {
        logs.push_back(takeLog());
        return true;
      },
      press("Home"), [&] { return position() == -1; },
      [&] {
        takeLog();
        // From the top edge of the first row to the bottom edge of the last. The marker's
        // loop reads the pointer as it is: the moves wait until the loop has seen the press,
        // and the release until the marker is at the bottom, so that no step overtakes the
        // one before it on a busy machine.
        URect top, bottom;
        if (!table()->getCellRect(0, 0, top) || !table()->getCellRect(0, 4, bottom)) return false;
        UPoint from(top.left + 20, top.top + 1), to(top.left + 20, bottom.bottom - 1);
        table()->getMatrixClient()->localToScreen(from);
        table()->getMatrixClient()->localToScreen(to);
        drag.move(from.h, from.v).pause(50).press().waitFor(pressed);
        for (int32 step = 1; step <= 4; ++step)
          drag.move(from.h, from.v + (to.v - from.v) * step / 4);
        drag.waitFor(atBottom).release();
        drag.start();
        return true;
      },
      [&] {
        pressed = (IViewServices::get().getMouseButtons() & IViewServices::kLeftButton) != 0;
        return pressed.load();
      },
      [&] {
        atBottom = position() == 4;
        return atBottom.load();
      },
      [&] { return drag.finished() && position() == 4 && log.size() == 5; },
      // The rows crossed show the undone fill at once.
      [&] {
        row2AfterDrag = rowColour(2);
        return row2AfterDrag == undoneColour;
      },
      [&] {
        logs.push_back(takeLog());
        windowtest::screenshot(shownHistory(), "edit_history_undone");
        // The menu command, through the command chain.
        GCommandManager::get().performCommand("Edit", "History");
        return true;
      }};
  EXPECT_TRUE(commandstest::driveSteps(std::move(steps), [this] { processor.showHistory(); }));
  EXPECT_FALSE(GActionStackDialog::isHistoryOpen());
  EXPECT_TRUE(open);
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(firstPosition, 1);
  EXPECT_NE(undoneColour, doneColour);
  EXPECT_EQ(row2AfterDrag, undoneColour);
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_EQ(logs[0], (std::vector<std::string>{"4:redo", "5:redo"}));
  EXPECT_EQ(logs[1], (std::vector<std::string>{"5:undo", "4:undo", "3:undo", "2:undo", "1:undo"}));
  EXPECT_EQ(logs[2], (std::vector<std::string>{"5:undo", "4:undo", "3:undo", "2:undo", "1:undo"}));
  // The dialog keeps what the marker did: everything undone.
  EXPECT_EQ(processor.getUndoAction(), nullptr);
}

// While the controller blocks all windows, the open history still takes events: its
// History command closes it, and the override ends with it.
TEST_F(EditHistoryTest, TheOpenHistoryTakesEventsWhileAllWindowsAreBlocked) {
  UController& c = UController::get();
  c.setAllWindowsBlocked(true);
  bool overrideWhileOpen = false;
  std::vector<Step> steps{DialogDriver::waitForDialog(), [&] {
                            overrideWhileOpen = c.isBlockOverride();
                            GCommandManager::get().performCommand("Edit", "History");
                            return true;
                          }};
  const bool closed =
      commandstest::driveSteps(std::move(steps), [this] { processor.showHistory(); });
  c.setAllWindowsBlocked(false);
  EXPECT_TRUE(closed) << "the History command closed the dialog";
  EXPECT_TRUE(overrideWhileOpen);
  EXPECT_FALSE(c.isBlockOverride()) << "the override ends with the dialog";
  EXPECT_FALSE(GActionStackDialog::isHistoryOpen());
}
} // namespace historytest

namespace historytest {
// The dialog's title and the first column's title are shown in the current language.
TEST_F(EditHistoryTest, TheTitlesAreShownTranslated) {
  UTranslator& t = UTranslator::global();
  t.reset();
  t.addLanguage("de", "Deutsch");
  t.setCurrentLanguage("de");
  t.addEntry("Edit History", "de", "Bearbeitungsverlauf");
  t.addEntry("Action", "de", "Aktion");
  auto* dialog =
      new GActionStackDialog(&processor, &processor.getUndoStack(), &processor.getRedoStack());
  EXPECT_TRUE(dialog->hasTitleText("Bearbeitungsverlauf"));
  UColumnList* columns = dialog->getStackView()->getTable()->getColumnList();
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(columns->getCount(), 2);
  EXPECT_STREQ(columns->columnAt(0)->getDisplayTitle().text(), "Aktion");
  EXPECT_STREQ(columns->columnAt(1)->getDisplayTitle().text(), "");
  dialog->dropReference();
  t.reset();
}
} // namespace historytest
