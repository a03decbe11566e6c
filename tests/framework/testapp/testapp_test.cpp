// The test application end to end: it starts in order (platform, defaults, initializers,
// menu bar, main window, loop), takes a real click and a real key, quits through File >
// Quit chosen with real clicks (the command 1002 with "Tag" 7) and shuts down backwards
// (windows closed, defaults saved), leaving the window's placement in Defaults.xml for the
// next run.
#include "AlertInput.h"
#include "FSkinManager.h"
#include "UAboutDialog.h"
#include "UIWizard.h"
#include "ControllerPlatform.h"
#include "DialogDriver.h"
#include "Environment.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FFileType.h"
#include "FNPath.h"
#include "GCommandManager.h"
#include "GPreference.h"
#include "GPreferenceEditor.h"
#include "GTreeInformer.h"
#include "GTreeSelection.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "MenuTestSupport.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "UControl.h"
#include "UController.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UTimer.h"
#include "UDesktop.h"
#include "UWindowLayout.h"
#include "UWindowManager.h"
#include "UWindowsMenu.h"
#include "UsageProfile.h"
#include "WindowTestSupport.h"
#include "FTerminator.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace {
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The bar a window shows: its own, else the frame's (a frame with a multiple-document
// client area keeps the bar).
UMenuBar* shownBar(UWindow* w) {
  return w->getMenuBar() ? w->getMenuBar() : UController::get().getMenuBar();
}
// A step that types the shortcut with the modifier held, as a hand holds it until the
// program has reacted (the loop reads the modifier keys as they are when it takes the key's
// message: with the modifier already up the key would be a plain letter), and succeeds once
// `done` says so, releasing the modifier. The key is typed again now and then: a busy
// machine may deliver the window's activation late.
std::function<bool()> typeShortcutUntil(char key, std::function<UWindow*()> window,
                                        std::function<bool()> done) {
  auto ticks = std::make_shared<int32>(-1);
  return [=] {
    if (*ticks < 0) {
      windowtest::typeShortcutHeld(key);
      *ticks = 0;
      return false;
    }
    if (done()) {
      windowtest::releaseShortcutModifier();
      return true;
    }
    if (++*ticks % 25 == 0) {
      windowtest::releaseShortcutModifier();
      windowtest::activate(window());
      windowtest::typeShortcutHeld(key);
    }
    return false;
  };
}
// The first view of the tree under `root` (itself included) that `wanted` takes.
UView* findView(UView* root, const std::function<bool(UView*)>& wanted) {
  if (!root) return nullptr;
  if (wanted(root)) return root;
  for (int32 i = 0; i < root->countSubviews(); ++i)
    if (UView* found = findView(root->getSubview(i), wanted)) return found;
  return nullptr;
}
bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Runs a script step by step from a timer while the application's loop runs.
class Driver : public CmObject {
public:
  using Step = std::function<bool()>; // true: go on to the next step
  // Without quitAtEnd the last step ends the run itself.
  Driver(UApplication* app, std::vector<Step> steps, bool quitAtEnd = true, int32 maxTicks = 400)
      : app_(app), steps_(std::move(steps)), quitAtEnd_(quitAtEnd), maxTicks_(maxTicks) {}
  int32 handleMessage(FMessage&) override {
    if (busy_) return 1;        // a step's own modal loop runs the timer too
    if (++ticks_ > maxTicks_) { // give up and quit
      if (!gaveUp_) {
        gaveUp_ = true;
        busy_ = true;
        if (onGiveUp_) onGiveUp_();
        busy_ = false;
      }
      // Once: the quit may ask questions of its own (and run their loops).
      if (quitSent_) return 1;
      // A dialog the script left open ends first: the application does not quit under it.
      if (UWindow* modal = UController::get().getFrontModalWindow()) {
        UController::get().endModal(modal);
        return 1;
      }
      quitSent_ = true;
      busy_ = true;
      quit();
      busy_ = false;
      return 1;
    }
    busy_ = true;
    if (next_ < steps_.size() && steps_[next_]()) ++next_;
    busy_ = false;
    if (next_ == steps_.size() && quitAtEnd_) quit();
    return 1;
  }
  bool gaveUp() const { return gaveUp_; }
  // Run before quitting when the script gave up (for example to drop unsaved changes, so
  // that the quit asks nothing).
  void setOnGiveUp(std::function<void()> f) { onGiveUp_ = std::move(f); }
  void quit() {
    FMessage command(static_cast<int32>(UApplication::kMenuCommand));
    command.setInt("Tag", UApplication::kQuitTag);
    app_->handleMessage(command);
  }
  size_t done() const { return next_; }

private:
  UApplication* app_;
  std::vector<Step> steps_;
  bool quitAtEnd_ = true;
  int32 maxTicks_ = 400;
  bool busy_ = false;
  bool gaveUp_ = false;
  bool quitSent_ = false;
  size_t next_ = 0;
  int32 ticks_ = 0;
  std::function<void()> onGiveUp_;
};

class TestApplicationTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    temp = std::make_unique<testsupport::TempFolder>("testapp");
    folder = temp->text();
    // The key commands are saved with the defaults, into the user's data folder: this one.
    FNPath::setLocationOverride(FNPath::kUserDataFolder, folder.c_str());
    UController::get().reset();
    // The terminators would undo the start-up at the first run's end for every later run.
    FTerminator::releaseAll();
  }
  void TearDown() override {
    FDefaultPool::get().reset();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    UController::get().reset();
    temp.reset();
  }
  // One run of the application with the script.
  std::vector<std::string> runApp(TestApplication& app, std::vector<Driver::Step> steps,
                                  size_t* done = nullptr, bool quitAtEnd = true,
                                  bool* gaveUp = nullptr, int32 maxTicks = 400,
                                  std::function<void()> onGiveUp = nullptr) {
    FDefaultPool::get().reset();
    FDefaultPool::get().setFolder(folder.c_str());
    Driver driver(&app, std::move(steps), quitAtEnd, maxTicks);
    driver.setOnGiveUp(std::move(onGiveUp));
    EXPECT_TRUE(UController::get().initPlatform());
    // The timer goes with the loop's platform state at the end of the run.
    UController::get().addTimer(&driver, 0, 20);
    EXPECT_TRUE(app.run());
    EXPECT_EQ(UController::get().countTimers(), 0);
    if (done) *done = driver.done();
    if (gaveUp) *gaveUp = driver.gaveUp();
    return app.getSteps();
  }
  std::unique_ptr<testsupport::TempFolder> temp;
  std::string folder;
};

TEST_F(TestApplicationTest, StartsShowsTakesInputQuitsAndKeepsItsPlacement) {
  TestApplication app;
  size_t done = 0;
  bool gaveUp = false;
  UPoint movedTo;
  URect title, quit;
  const std::vector<std::string> steps =
      runApp(app,
             {[&] { return (app.getMainWindow()->getStateFlags() & UWindow::kPainted) != 0; },
              [&] {
                UPoint p(50, 40);
                app.getInputView()->localToScreen(p);
                windowtest::click(p.h, p.v);
                return true;
              },
              [&] { return !app.getInputView()->events.empty(); },
              [&] {
                windowtest::activate(app.getMainWindow());
                windowtest::typeKey('q');
                return true;
              },
              [&] { return app.getInputView()->events.size() >= 2; },
              [&] {
                app.getMainWindow()->setSize(UPoint(360, 240));
                app.getMainWindow()->moveTo(UPoint(200, 150));
                movedTo = app.getMainWindow()->getPosition();
                windowtest::screenshot(app.getMainWindow(), "test_application");
                return true;
              },
              // File > Quit with two real clicks ends the run.
              [&] {
                UMenuBar* bar = shownBar(app.getMainWindow());
                if (!bar || !menutest::titleRect(bar, 0, title)) return false;
                menutest::clickIn(title);
                return true;
              },
              [&] {
                // Quit: native position 11 (New, Open..., Close, -, Save, Save As..., Revert,
                // -, Preferences..., Key Commands..., -).
                if (!menutest::itemRect(app.getFileMenu(), 11, quit)) return false;
                menutest::clickIn(quit);
                return true;
              },
              [&] { return false; }},
             &done, false, &gaveUp);
  EXPECT_EQ(done, 8u);
  EXPECT_FALSE(gaveUp) << "the Quit command did not end the run";
  const std::vector<std::string> order = {"platform",       "defaults",      "initializers",
                                          "menu bar",       "main window",   "loop",
                                          "windows closed", "defaults saved"};
  EXPECT_EQ(steps, order);
  std::ifstream in(folder + "/Defaults.xml", std::ios::binary);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("Test Window"), std::string::npos);

  // The next run opens the window where and as large as the last one left it.
  TestApplication again;
  UPoint size, position;
  runApp(again, {[&] {
           size = again.getMainWindow()->getSize();
           position = again.getMainWindow()->getPosition();
           return true;
         }});
  EXPECT_EQ(size.h, 360);
  EXPECT_EQ(size.v, 240);
  EXPECT_EQ(position.h, movedTo.h);
  EXPECT_EQ(position.v, movedTo.v);
}

// The run makes the application's scheme, with the system's colours, the default, current
// and active scheme; the controller's shut-down lets it go.
TEST_F(TestApplicationTest, TheApplicationSchemeServesTheRunAndGoesAtItsEnd) {
  TestApplication app;
  UScheme* def = nullptr;
  bool shared = false;
  std::vector<int32> differing;
  runApp(app, {[&] {
           def = UScheme::getDefault();
           def->addReference();
           shared = UScheme::getCurrent() == def && UScheme::getActive() == def &&
                    app.getMainWindow()->getScheme() == def;
           UScheme system;
           system.initDefaultColors();
           for (int32 i = 0; i < UScheme::kColorCount; ++i)
             if (def->getColor(i).getRGB() != system.getColor(i).getRGB()) differing.push_back(i);
           return true;
         }});
  ASSERT_NE(def, nullptr);
  EXPECT_TRUE(shared);
  EXPECT_TRUE(differing.empty()) << "first differing colour " << differing.front();
  EXPECT_EQ(def->getRefCount(), 1);
  def->dropReference();
}

// The document application passes its mode to the controller: mode 0 is a frame whose
// multiple-document client area holds the windows. On Windows the frame is shown with the
// menu bar, and the main window and a note are children of the frame's "MDIClient"
// window; on the Mac the windows stand alone and show the bar themselves.
TEST_F(TestApplicationTest, RunsAsAFrameThatHoldsItsWindows) {
  const std::string notePath = folder + "/framed.note";
  for (const char* s : {"", "_new", "_old"}) std::remove((notePath + s).c_str());
  TestApplication app;
  EXPECT_EQ(UController::get().getMode(), UController::kModeMDI);
  {
    TestNote note("framed");
    FNPath target(notePath.c_str(), FPath::kFile);
    ASSERT_TRUE(app.saveDocument(&note, &target));
  }
  int32 mode = -1;
  bool frameShown = false, mainInClient = false, noteInClient = false, barOnFrame = false;
  bool windowsHaveBars = false;
  size_t done = 0;
  runApp(app,
         {[&] { return (app.getMainWindow()->getStateFlags() & UWindow::kPainted) != 0; },
          [&] {
            FNPath path(notePath.c_str(), FPath::kFile);
            return app.openDocument(&path, false) != nullptr;
          },
          [&] {
            if (!app.getNoteWindow()) return false;
            mode = UController::get().getMode();
            windowsHaveBars = app.getMainWindow()->getMenuBar() != nullptr &&
                              app.getNoteWindow()->getMenuBar() != nullptr;
            frameShown = windowtest::documentFrameShown();
            mainInClient = windowtest::inDocumentClient(app.getMainWindow());
            noteInClient = windowtest::inDocumentClient(app.getNoteWindow());
            // File, Edit and Window.
            barOnFrame = windowtest::documentFrameMenuCount() == 3;
            app.getNoteWindow()->getNote()->setModified(false);
            return true;
          }},
         &done);
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(mode, UController::kModeMDI);
  const bool framed = apptest::controllerHasDocumentClient();
  EXPECT_EQ(frameShown, framed);
  EXPECT_EQ(mainInClient, framed);
  EXPECT_EQ(noteInClient, framed);
  EXPECT_EQ(barOnFrame, framed);
  EXPECT_EQ(windowsHaveBars, !framed);
}

// A note opened, changed by real typing, saved with File > Save, changed again and closed
// with File > Close, the save-changes question answered with a real click on "Save"; then
// the preference editor opened with File > Preferences..., "Show Ruler" switched on and a
// server password typed for real, and OK pressed: the ruler setting is in Defaults.xml, the
// password is live but in no file. The next start opens the note again.
TEST_F(TestApplicationTest, EditsANoteAndThePreferencesWithRealInput) {
  const std::string notePath = folder + "/first.note";
  for (const char* s : {"", "_new", "_old"}) std::remove((notePath + s).c_str());
  TestApplication app;
  {
    TestNote note("hello");
    FNPath target(notePath.c_str(), FPath::kFile);
    ASSERT_TRUE(app.saveDocument(&note, &target));
  }
  size_t done = 0;
  bool gaveUp = false;
  URect r;
  controltest::ShownAlert alert;
  std::string savedOnce, question;
  GPreferenceEditor* editor = nullptr;
  UView* rulerBox = nullptr;
  UView* passwordField = nullptr;
  uint32 selectedRowPixel = 0;
  uint32 selectionColour = 1;
  std::string selectedName;
  auto noteWindow = [&] { return app.getNoteWindow(); };
  auto note = [&] { return app.getNoteWindow() ? app.getNoteWindow()->getNote() : nullptr; };
  // File menu of the window's bar, opened with a real click; then the entry clicked.
  auto openFileMenu = [&](UWindow* w) {
    return [&app, &r, w] {
      windowtest::activate(w);
      UMenuBar* bar = shownBar(w);
      if (!bar || !menutest::titleRect(bar, 0, r)) return false;
      menutest::clickIn(r);
      return true;
    };
  };
  auto chooseEntry = [&](int32 position) {
    return [&app, &r, position] {
      if (!menutest::itemRect(app.getFileMenu(), position, r)) return false;
      menutest::clickIn(r);
      return true;
    };
  };
  std::vector<Driver::Step> steps = {
      [&] { return (app.getMainWindow()->getStateFlags() & UWindow::kPainted) != 0; },
      [&] {
        FNPath path(notePath.c_str(), FPath::kFile);
        return app.openDocument(&path, false) != nullptr;
      },
      [&] { return noteWindow() && (noteWindow()->getStateFlags() & UWindow::kPainted) != 0; },
      [&] {
        windowtest::activate(noteWindow());
        windowtest::typeKey('x');
        return true;
      },
      [&] { return note()->isModified() && std::string(note()->text.text()) == "hellox"; },
      [&] { return openFileMenu(noteWindow())(); },
      chooseEntry(4), // Save
      [&] {
        if (note()->isModified()) return false;
        savedOnce = readText(notePath);
        return true;
      },
      [&] {
        windowtest::activate(noteWindow());
        windowtest::typeKey('y');
        return true;
      },
      [&] { return note()->isModified(); },
      [&] { return openFileMenu(noteWindow())(); },
      chooseEntry(2), // Close
      [&] {
        if (!controltest::shownAlert(&alert)) return false;
        question = alert.text;
        menutest::clickIn(alert.frames[0]); // "Save"
        return true;
      },
      [&] { return noteWindow() == nullptr && app.countDocuments() == 0; },
      [&] { return openFileMenu(app.getMainWindow())(); },
      chooseEntry(8), // Preferences...
      [&] {
        UWindow* w = controltest::DialogDriver::shownDialog();
        editor = static_cast<GPreferenceEditor*>(CmObjectCast("GPreferenceEditor", w));
        if (!editor || !editor->getCurrentPage()) return false;
        // The page's entries by their kind: other preferences of the page ("Language", added
        // at start-up) stand beside them.
        UView* page = editor->getCurrentPage();
        UValue* rulerEdit = app.getRulerPreference()->getEditValue();
        rulerBox = findView(page, [rulerEdit](UView* v) {
          auto* box = static_cast<UControl*>(CmObjectCast("UCheckBox", v));
          return box && rulerEdit && box->getValue() == rulerEdit;
        });
        passwordField =
            findView(page, [](UView* v) { return CmObjectCast("UPasswordDisplay", v) != nullptr; });
        if (!rulerBox || !passwordField) return false;
        windowtest::activate(editor);
        // The first row ("General") is selected and its label drawn so.
        GTreeViewer* viewer = editor->getTreeView()->getViewer();
        GTreeSelection* selection = viewer ? viewer->getTreeSelection() : nullptr;
        if (!selection || !selection->firstEntry()) return false;
        selectedName = viewer->getTree()->getEntryName(selection->firstEntry());
        TreeRowRef row;
        row.entry = selection->firstEntry();
        URect label;
        if (!viewer->findRow(row) || !viewer->getRowRect(row, label)) return false;
        UPoint at;
        viewer->getOffsetInWindow(at);
        selectedRowPixel =
            windowtest::clientPixel(editor, at.h + label.left + 1, at.v + label.top + 1);
        const uint32 ref = viewer->getInformer()->getStyle().selectionColor.getColorRef();
        selectionColour = ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
        windowtest::screenshot(editor, "preference_editor");
        UPoint p(6, rulerBox->getHeight() / 2);
        rulerBox->localToScreen(p);
        windowtest::click(p.h, p.v);
        return true;
      },
      [&] {
        UValue* edit = app.getRulerPreference()->getEditValue();
        return edit && edit->getValue() == 1;
      },
      [&] {
        UPoint p(passwordField->getWidth() - 20, passwordField->getHeight() / 2);
        passwordField->localToScreen(p);
        windowtest::click(p.h, p.v);
        return true;
      },
      [&] {
        auto* field = static_cast<UTextEdit*>(CmObjectCast("UTextEdit", passwordField));
        if (!field || !field->getCell().isEditing()) return false;
        for (char c : std::string("hunter2")) windowtest::typeKey(c);
        return true;
      },
      [&] {
        auto* field = static_cast<UTextEdit*>(CmObjectCast("UTextEdit", passwordField));
        FString shown;
        field->getCell().getText(shown);
        if (std::string(shown.text()) != "hunter2") return false;
        windowtest::pressKey("Tab");
        return true;
      },
      [&] {
        UView* ok = UModalDialog::findControlWithTag(editor, GPreferenceEditor::kTagOk);
        if (!ok) return false;
        UPoint p(ok->getWidth() / 2, ok->getHeight() / 2);
        ok->localToScreen(p);
        windowtest::click(p.h, p.v);
        return true;
      },
      [&] {
        if (UController::get().getFrontModalWindow()) return false;
        // The next start opens the newest recent document.
        app.setStartupAction(GApplication::kOpenLast);
        return true;
      },
  };
  const size_t count = steps.size();
  runApp(app, std::move(steps), &done, true, &gaveUp, 1500);
  EXPECT_EQ(done, count);
  EXPECT_FALSE(gaveUp);
  // Saved by File > Save, then by the answer "Save"; the safe write leaves nothing beside it.
  EXPECT_NE(savedOnce.find("hellox"), std::string::npos);
  EXPECT_EQ(savedOnce.find("helloxy"), std::string::npos);
  EXPECT_NE(readText(notePath).find("helloxy"), std::string::npos);
  EXPECT_FALSE(fileExists(notePath + "_new"));
  EXPECT_EQ(question, "Save the changes to the note?");
  EXPECT_EQ(selectedName, "General");
  // The window system's composition of the dialog may round the scheme's colour by a step.
  for (int shift : {0, 8, 16}) {
    const int drawn = static_cast<int>((selectedRowPixel >> shift) & 0xFF);
    const int wanted = static_cast<int>((selectionColour >> shift) & 0xFF);
    EXPECT_LE(std::abs(drawn - wanted), 3)
        << std::hex << selectedRowPixel << " " << selectionColour;
  }
  // The ruler is stored; the password is live and nowhere in the file.
  ASSERT_NE(app.getRulerPreference(), nullptr);
  EXPECT_EQ(app.getRulerPreference()->getValue()->getValue(), 1);
  auto* secret = static_cast<UStringValue*>(app.getPasswordPreference()->getValue());
  EXPECT_STREQ(secret->getString().text(), "hunter2");
  const std::string xml = readText(folder + "/Defaults.xml");
  EXPECT_NE(xml.find("Show Ruler\" value=\"1\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("hunter2"), std::string::npos);
  EXPECT_NE(xml.find("FocusEntry"), std::string::npos);
  // The note is the newest recent document, kept for the next run, which opens it.
  EXPECT_NE(xml.find("first.note"), std::string::npos);
  TestApplication again;
  std::string reopened;
  runApp(again, {[&] {
           if (!again.getNoteWindow()) return false;
           reopened = again.getNoteWindow()->getNote()->text.text();
           return true;
         }});
  EXPECT_EQ(reopened, "helloxy");
}

// Ctrl+S typed for real on a changed note reaches the "File"/"Save" command of the command
// manager (the firing is counted in the usage profile) and saves the note.
TEST_F(TestApplicationTest, TheSaveKeyTypedForRealSavesTheNoteThroughItsCommand) {
  const std::string notePath = folder + "/keyed.note";
  for (const char* s : {"", "_new", "_old"}) std::remove((notePath + s).c_str());
  TestApplication app;
  {
    TestNote note("key");
    FNPath target(notePath.c_str(), FPath::kFile);
    ASSERT_TRUE(app.saveDocument(&note, &target));
  }
  GApplication::registerDefaultKeyCommands();
  auto note = [&] { return app.getNoteWindow() ? app.getNoteWindow()->getNote() : nullptr; };
  size_t done = 0;
  bool gaveUp = false;
  std::string saved;
  runApp(app,
         {[&] { return (app.getMainWindow()->getStateFlags() & UWindow::kPainted) != 0; },
          [&] {
            // The start-up applied the stored setting (off): profiling is switched on here.
            app.setUsageProfiling(true);
            FNPath path(notePath.c_str(), FPath::kFile);
            return app.openDocument(&path, false) != nullptr;
          },
          [&] {
            return app.getNoteWindow() &&
                   (app.getNoteWindow()->getStateFlags() & UWindow::kPainted) != 0;
          },
          [&] {
            windowtest::activate(app.getNoteWindow());
            windowtest::typeKey('z');
            return true;
          },
          [&] { return note()->isModified(); },
          typeShortcutUntil(
              's', [&] { return app.getNoteWindow(); },
              [&] {
                if (note()->isModified()) return false;
                saved = readText(notePath);
                return true;
              })},
         &done, true, &gaveUp, 400, [&] {
           // Given up: the change is dropped, so that quitting asks nothing.
           if (note()) note()->setModified(false);
         });
  windowtest::releaseShortcutModifier();
  EXPECT_EQ(done, 6u);
  EXPECT_FALSE(gaveUp) << "the save key did not save the note";
  EXPECT_NE(saved.find("keyz"), std::string::npos);
  FString kind, name;
  int32 count = 0;
  bool counted = false;
  for (int32 i = 0; i < app.getUsageProfiles().count(); ++i)
    if (app.getUsageProfiles().recordAt(i, kind, name, count) &&
        std::string(kind.text()) == "GCommandFire-File" && std::string(name.text()) == "Save")
      counted = count >= 1;
  EXPECT_TRUE(counted);
  GCommandManager::get().removeAllCommands();
}

// Characters typed for real into a note are actions of the application's processor: Ctrl+Z
// typed for real reaches "Edit"/"Undo" through the key table and takes the last one back,
// the Edit menu shows the keys and names the actions, and Redo chosen from the menu with real
// clicks does it again.
TEST_F(TestApplicationTest, TypingInANoteIsUndoneByItsKeyAndRedoneFromTheEditMenu) {
  const std::string notePath = folder + "/undone.note";
  for (const char* s : {"", "_new", "_old"}) std::remove((notePath + s).c_str());
  TestApplication app;
  {
    TestNote note("key");
    FNPath target(notePath.c_str(), FPath::kFile);
    ASSERT_TRUE(app.saveDocument(&note, &target));
  }
  GApplication::registerDefaultKeyCommands();
  auto note = [&] { return app.getNoteWindow() ? app.getNoteWindow()->getNote() : nullptr; };
  auto text = [&] { return note() ? std::string(note()->text.text()) : std::string(); };
  UMenuItem* undoItem = nullptr;
  UMenuItem* redoItem = nullptr;
  std::string undoTitle, redoTitle, afterUndo, afterRedo;
  bool undoEnabled = false, redoEnabled = false;
  UKeyCode undoKey, redoKey;
  URect r;
  size_t done = 0;
  bool gaveUp = false;
  runApp(app,
         {[&] { return (app.getMainWindow()->getStateFlags() & UWindow::kPainted) != 0; },
          [&] {
            FNPath path(notePath.c_str(), FPath::kFile);
            return app.openDocument(&path, false) != nullptr;
          },
          [&] {
            return app.getNoteWindow() &&
                   (app.getNoteWindow()->getStateFlags() & UWindow::kPainted) != 0;
          },
          [&] {
            windowtest::activate(app.getNoteWindow());
            windowtest::typeKey('a');
            return true;
          },
          [&] { return text() == "keya"; },
          [&] {
            windowtest::typeKey('b');
            return true;
          },
          [&] { return text() == "keyab"; },
          typeShortcutUntil(
              'z', [&] { return app.getNoteWindow(); },
              [&] {
                if (text() != "keya") return false;
                afterUndo = text();
                return true;
              }),
          [&] {
            // The posted "UpdateEditMenus" has renamed the items.
            undoItem = app.getEditMenu()->findItemById(8);
            redoItem = app.getEditMenu()->findItemById(9);
            if (!undoItem || !redoItem || !redoItem->isEnabled()) return false;
            undoTitle = undoItem->getTitle().text();
            redoTitle = redoItem->getTitle().text();
            undoEnabled = undoItem->isEnabled();
            redoEnabled = redoItem->isEnabled();
            undoItem->getKeyCode(undoKey);
            redoItem->getKeyCode(redoKey);
            return true;
          },
          [&] {
            windowtest::activate(app.getNoteWindow());
            UMenuBar* bar = shownBar(app.getNoteWindow());
            if (!bar) return false;
            const auto& menus = bar->getMenus();
            const auto edit = std::find(menus.begin(), menus.end(), app.getEditMenu());
            if (edit == menus.end() ||
                !menutest::titleRect(bar, static_cast<int32>(edit - menus.begin()), r))
              return false;
            menutest::clickIn(r);
            return true;
          },
          [&] {
            const int32 position = app.getEditMenu()->nativePosition(redoItem);
            if (!menutest::itemRect(app.getEditMenu(), position, r)) return false;
            menutest::clickIn(r);
            return true;
          },
          [&] {
            if (text() != "keyab") return false;
            afterRedo = text();
            // Nothing to ask at the quit.
            note()->setModified(false);
            return true;
          }},
         &done, true, &gaveUp, 400, [&] {
           if (note()) note()->setModified(false);
         });
  windowtest::releaseShortcutModifier();
  EXPECT_EQ(done, 12u);
  EXPECT_FALSE(gaveUp);
  EXPECT_EQ(afterUndo, "keya");
  EXPECT_EQ(afterRedo, "keyab");
  EXPECT_EQ(undoTitle, "Undo Type");
  EXPECT_EQ(redoTitle, "Redo Type");
  EXPECT_TRUE(undoEnabled);
  EXPECT_TRUE(redoEnabled);
  EXPECT_EQ(undoKey.character, 'Z');
  EXPECT_EQ(undoKey.modifiers, 4);
  EXPECT_EQ(redoKey.character, 'Z');
  EXPECT_EQ(redoKey.modifiers, 4 | 1);
  GCommandManager::get().removeAllCommands();
}

TEST_F(TestApplicationTest, TheQuitShortcutTypedForRealEndsTheRun) {
  TestApplication app;
  int32 ticks = 0;
  size_t done = 0;
  bool gaveUp = false;
  runApp(app,
         {[&] { return (app.getMainWindow()->getStateFlags() & UWindow::kPainted) != 0; },
          [&] {
            windowtest::activate(app.getMainWindow());
            return true;
          },
          [&] {
            // The input view does not take it: the window's menu bar (File > Quit) does.
            app.getInputView()->events.clear();
            windowtest::typeShortcutHeld('q');
            return true;
          },
          [&] {
            // Typed again now and then: a busy machine may deliver the activation late.
            if (++ticks % 25 == 0) {
              windowtest::releaseShortcutModifier();
              windowtest::typeShortcutHeld('q');
            }
            return false;
          }},
         &done, false, &gaveUp);
  windowtest::releaseShortcutModifier();
  EXPECT_EQ(done, 3u);
  EXPECT_FALSE(gaveUp) << "the shortcut did not end the run";
}
// The test application with the file selector's answers given by the test (the selector
// itself has tests of its own), noting what it was asked and told.
class AnsweringApplication : public TestApplication {
public:
  std::string answer; // the chosen path; empty: cancelled
  std::vector<std::string> asked, alerts;

protected:
  FNPath* askForPath(bool save, const char*, FNPath*) override {
    asked.push_back(save ? "save" : "open");
    return answer.empty() ? nullptr : new (std::nothrow) FNPath(answer.c_str(), FPath::kFile);
  }
  void showAlert(const char* text) override { alerts.push_back(text); }
};

// File > New, Save, Close and Open chosen with real clicks: a new empty note takes typed text,
// is saved where the user says, closes without a question and opens again with its text; a
// chosen file that is no note is told to the user and opens nothing.
TEST_F(TestApplicationTest, NewSaveCloseAndOpenWorkThroughTheFileMenu) {
  const std::string notePath = folder + "/made.note";
  const std::string badPath = folder + "/bad.note";
  for (const char* s : {"", "_new", "_old"}) std::remove((notePath + s).c_str());
  {
    std::ofstream bad(badPath, std::ios::binary);
    bad << "not a note";
  }
  AnsweringApplication app;
  URect r;
  size_t done = 0;
  bool gaveUp = false;
  auto noteWindow = [&] { return app.getNoteWindow(); };
  auto note = [&] { return app.getNoteWindow() ? app.getNoteWindow()->getNote() : nullptr; };
  auto noteText = [&] { return note() ? std::string(note()->text.text()) : std::string("-"); };
  auto choose = [&](std::function<UWindow*()> window, int32 position) {
    return std::vector<Driver::Step>{[&r, window] {
                                       UWindow* w = window();
                                       if (!w) return false;
                                       windowtest::activate(w);
                                       UMenuBar* bar = shownBar(w);
                                       if (!bar || !menutest::titleRect(bar, 0, r)) return false;
                                       menutest::clickIn(r);
                                       return true;
                                     },
                                     [&app, &r, position] {
                                       if (!menutest::itemRect(app.getFileMenu(), position, r))
                                         return false;
                                       menutest::clickIn(r);
                                       return true;
                                     }};
  };
  auto mainWindow = [&] { return app.getMainWindow(); };
  std::vector<Driver::Step> steps = {
      [&] { return (app.getMainWindow()->getStateFlags() & UWindow::kPainted) != 0; }};
  auto add = [&](std::vector<Driver::Step> more) {
    steps.insert(steps.end(), more.begin(), more.end());
  };
  add(choose(mainWindow, 0)); // New
  add({[&] { return noteWindow() && (noteWindow()->getStateFlags() & UWindow::kPainted) != 0; },
       [&] {
         EXPECT_EQ(noteText(), "");
         EXPECT_EQ(app.countDocuments(), 1);
         windowtest::activate(noteWindow());
         windowtest::typeKey('n');
         return true;
       },
       [&] { return note()->isModified() && noteText() == "n"; },
       [&] {
         app.answer = notePath;
         return true;
       }});
  add(choose(noteWindow, 4)); // Save: the new note asks where
  add({[&] { return !note()->isModified(); }});
  add(choose(noteWindow, 2)); // Close
  add({[&] { return noteWindow() == nullptr && app.countDocuments() == 0; }});
  add(choose(mainWindow, 1)); // Open...
  add({[&] { return noteWindow() && noteText() == "n"; }});
  add(choose(noteWindow, 2)); // Close
  add({[&] {
    if (noteWindow()) return false;
    app.answer = badPath;
    return true;
  }});
  add(choose(mainWindow, 1)); // Open... a file that is no note
  add({[&] { return !app.alerts.empty(); }});
  const size_t count = steps.size();
  runApp(app, steps, &done, true, &gaveUp, 600, [&] {
    if (note()) note()->setModified(false);
  });
  EXPECT_EQ(done, count);
  EXPECT_FALSE(gaveUp);
  EXPECT_EQ(app.asked, (std::vector<std::string>{"save", "open", "open"}));
  EXPECT_EQ(app.alerts, (std::vector<std::string>{"The document could not be opened."}));
  EXPECT_EQ(app.getNoteWindow(), nullptr);
  // The saved file reads back as the note (by the document application alone, which opens
  // no window for it).
  GApplication reader(UController::kModeMDI, "Reader");
  FNPath saved(notePath.c_str(), FPath::kFile);
  GDocument* again = reader.openDocument(&saved, true);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->isTypeOf("TestNote"));
  EXPECT_STREQ(static_cast<TestNote*>(again)->text.text(), "n");
  reader.removeDocument(again);
  std::remove(notePath.c_str());
  std::remove(badPath.c_str());
}

// The application opens notes by their type, and its selectors offer that type.
TEST_F(TestApplicationTest, OpensNotesByTheirType) {
  TestApplication app;
  const struct {
    const char* path;
    bool opens;
  } cases[] = {{"/tmp/a.note", true}, {"/tmp/a.txt", false}, {"/tmp/note", false}};
  for (const auto& c : cases) {
    FNPath path(c.path, FPath::kFile);
    EXPECT_EQ(app.canOpenDocument(&path), c.opens) << c.path;
  }
  CmTArray<const FFileType*> types;
  app.collectDocumentFileTypes(true, types);
  ASSERT_EQ(types.count(), 1);
  EXPECT_STREQ(types.at(0)->getExtension().text(), "note");
}

} // namespace

// The window layout across a restart, with the workspaces switched by their keys typed for
// real: workspace 1 holds the main window and a note over it, workspace 2 the main window
// alone elsewhere; Alt+Pad1 and Alt+Pad2 switch between them, and the next start puts the
// windows back as the quit left them.
TEST_F(TestApplicationTest, WorkspacesSwitchByTheirKeysAndTheLayoutComesBackAfterARestart) {
  const UPoint mainAt1(150, 140), noteAt(300, 220), mainAt2(420, 300);
  auto position = [](UWindow* w) {
    w->syncFrameFromNative();
    return w->getPosition();
  };
  // Types the chord until the active workspace is the one wanted: a busy machine may deliver
  // the window's activation late.
  auto switchTo = [](TestApplication& app, const char* chord, int32 index) {
    auto ticks = std::make_shared<int32>(-1);
    return [&app, chord, index, ticks] {
      UWindowManager* manager = UWindowManager::peek();
      if (manager && manager->getActiveWorkspaceIndex() == index && *ticks >= 0) return true;
      if (*ticks < 0 || ++*ticks % 25 == 0) {
        UWindow* front = app.getNoteWindow() ? app.getNoteWindow() : app.getMainWindow();
        windowtest::activate(front);
        windowtest::pressChord(chord);
        if (*ticks < 0) *ticks = 0;
      }
      return false;
    };
  };
  auto painted = [](UWindow* w) { return w && (w->getStateFlags() & UWindow::kPainted) != 0; };
  TestApplication app;
  size_t done = 0;
  bool gaveUp = false;
  UPoint main1, note1, main2;
  bool noteIn2 = true;
  runApp(app,
         {[&] { return painted(app.getMainWindow()); },
          [&] {
            app.getMainWindow()->moveTo(mainAt1);
            app.newDocument(nullptr);
            return app.getNoteWindow() != nullptr;
          },
          [&] { return painted(app.getNoteWindow()); },
          [&] {
            app.getNoteWindow()->moveTo(noteAt);
            // Workspace 2: the windows as they are, then the main window alone, elsewhere.
            return UWindowManager::peek()->newWorkspace(false) == 1;
          },
          [&] {
            app.getNoteWindow()->requestClose();
            app.getMainWindow()->moveTo(mainAt2);
            return app.getNoteWindow() == nullptr;
          },
          switchTo(app, "Alt+Pad1", 0), [&] { return painted(app.getNoteWindow()); },
          [&] {
            main1 = position(app.getMainWindow());
            note1 = position(app.getNoteWindow());
            windowtest::screenshot(app.getNoteWindow(), "testapp_workspace_1_note");
            return true;
          },
          switchTo(app, "Alt+Pad2", 1),
          [&] {
            noteIn2 = app.getNoteWindow() != nullptr;
            main2 = position(app.getMainWindow());
            windowtest::screenshot(app.getMainWindow(), "testapp_workspace_2");
            return true;
          },
          switchTo(app, "Alt+Pad1", 0), [&] { return painted(app.getNoteWindow()); }},
         &done, true, &gaveUp, 600);
  EXPECT_EQ(done, 12u);
  EXPECT_FALSE(gaveUp) << "the workspace keys did not switch the workspaces";
  EXPECT_EQ(main1, mainAt1);
  EXPECT_EQ(note1, noteAt);
  EXPECT_FALSE(noteIn2);
  EXPECT_EQ(main2, mainAt2);
  EXPECT_NE(readText(folder + "/Test Workspaces.xml").find("Workspaces"), std::string::npos);

  // The next start opens the note again over the main window, both where they were.
  TestApplication again;
  UPoint mainBack, noteBack;
  bool noteFront = false;
  int32 active = -1, count = 0;
  runApp(again, {[&] { return painted(again.getMainWindow()) && painted(again.getNoteWindow()); },
                 [&] {
                   mainBack = position(again.getMainWindow());
                   noteBack = position(again.getNoteWindow());
                   noteFront = UDesktop::get().getFrontDocumentWindow() == again.getNoteWindow();
                   active = UWindowManager::peek()->getActiveWorkspaceIndex();
                   count = UWindowManager::peek()->countWorkspaces();
                   windowtest::screenshot(again.getNoteWindow(), "testapp_restarted_note");
                   return true;
                 }});
  EXPECT_EQ(mainBack, mainAt1);
  EXPECT_EQ(noteBack, noteAt);
  EXPECT_TRUE(noteFront);
  EXPECT_EQ(active, 0);
  EXPECT_EQ(count, 2);
  GCommandManager::get().removeAllCommands();
}

// The "Workspaces" submenu at the end of the window menu, chosen with real clicks: an entry
// activates its workspace (the check mark follows), "New Workspace" adds one and activates
// it, and the window menu's title gives the active workspace's number.
TEST_F(TestApplicationTest, TheWorkspacesSubmenuOfTheWindowMenuSwitchesByRealClicks) {
  TestApplication app;
  URect r, parent;
  size_t done = 0;
  bool gaveUp = false;
  auto workspaces = [&]() -> UMenu* {
    UMenuBar* bar = shownBar(app.getMainWindow());
    UWindowsMenu* window = bar ? bar->getWindowMenu() : nullptr;
    if (!window) return nullptr;
    for (int32 i = 0; i < window->countItems(); ++i)
      if (UMenu* sub = window->getItem(i)->getSubMenu()) return sub;
    return nullptr;
  };
  // Opens the window menu, the submenu over its entry, and clicks the submenu's entry.
  auto choose = [&](int32 index) {
    return std::vector<Driver::Step>{
        [&] {
          windowtest::activate(app.getMainWindow());
          UMenuBar* bar = shownBar(app.getMainWindow());
          if (!bar || !bar->getWindowMenu() || !workspaces()) return false;
          const auto& menus = bar->getMenus();
          const auto at = std::find(menus.begin(), menus.end(), bar->getWindowMenu());
          if (at == menus.end() ||
              !menutest::titleRect(bar, static_cast<int32>(at - menus.begin()), r))
            return false;
          menutest::clickIn(r);
          return true;
        },
        [&] {
          UWindowsMenu* window = shownBar(app.getMainWindow())->getWindowMenu();
          if (!menutest::itemRect(window, window->nativePosition(workspaces()), parent))
            return false;
          windowtest::moveMouse((parent.left + parent.right) / 2, (parent.top + parent.bottom) / 2);
          return true;
        },
        [&, index] {
          UMenu* sub = workspaces();
          const int32 position = sub->nativePosition(sub->getItem(index));
          if (!menutest::itemRect(sub, position, r) || r.left == parent.left) return false;
          windowtest::screenshotScreen(URect(0, 0, 1024, 768),
                                       "testapp_workspaces_menu_" + std::to_string(index));
          menutest::clickIn(r);
          return true;
        }};
  };
  auto active = [] {
    UWindowManager* manager = UWindowManager::peek();
    return manager ? manager->getActiveWorkspaceIndex() : -2;
  };
  auto checked = [&](int32 index) {
    UMenu* sub = workspaces();
    return sub && sub->getItem(index) && sub->getItem(index)->isChecked();
  };
  std::vector<Driver::Step> steps = {
      [&] { return (app.getMainWindow()->getStateFlags() & UWindow::kPainted) != 0; },
      [&] { return UWindowManager::peek()->newWorkspace(false) == 1 && active() == 1; }};
  auto add = [&](std::vector<Driver::Step> more) {
    steps.insert(steps.end(), more.begin(), more.end());
  };
  // Lock, New, Organize, a separator, then the workspaces.
  add(choose(4));
  add({[&] { return active() == 0 && checked(4) && !checked(5); }});
  add(choose(5));
  add({[&] { return active() == 1 && checked(5); }});
  add(choose(1));
  // "New Workspace" asks for the name in a dialog of its own; Return takes the one offered.
  add({[&] {
    UWindow* dialog = UController::get().getFrontModalWindow();
    if (!dialog || !(dialog->getStateFlags() & UWindow::kPainted)) return false;
    windowtest::screenshot(dialog, "testapp_workspaces_new_name");
    windowtest::activate(dialog);
    windowtest::pressKey("Return");
    return true;
  }});
  FString title;
  add({[&] {
    if (UWindowManager::peek()->countWorkspaces() != 3 || active() != 2) return false;
    UWindowManager::peek()->getWindowMenuTitle(title);
    return true;
  }});
  const size_t count = steps.size();
  runApp(app, steps, &done, true, &gaveUp, 800);
  EXPECT_EQ(done, count);
  EXPECT_FALSE(gaveUp) << "the submenu's entries did not switch the workspaces";
  EXPECT_STREQ(title.text(), "Window (3)");
  GCommandManager::get().removeAllCommands();
}

// A run with a splash: the about box shows from the start-up's first steps with the status
// the start-up gives it, holds the start-up for the splash wait, and goes before the main
// window opens.
TEST_F(TestApplicationTest, TheSplashShowsTheStartupStatusAndGoesBeforeTheMainWindow) {
  const int32 wait = UApplication::getSplashWaitTime();
  UApplication::setSplashWaitTime(0);
  TestApplication app;
  app.withSplash = true;
  std::string statusAtWait;
  bool shownAtWait = false, goneAtMainWindow = false;
  app.stepWatcher = [&](const char* step) {
    auto* about = static_cast<UAboutDialog*>(CmObjectCast("UAboutDialog", app.getSplash()));
    if (std::string(step) == "splash wait" && about) {
      shownAtWait = about->isVisible() && UDesktop::get().findPlaneOf(about) >= 0;
      if (about->getStatusLabel()) statusAtWait = about->getStatusLabel()->titleString().text();
      windowtest::screenshot(about, "testapp_splash");
    }
    if (std::string(step) == "main window")
      goneAtMainWindow = app.getSplash() == nullptr && UDesktop::get().findWindowIf([](UWindow* w) {
        return w->isTypeOf("UAboutDialog");
      }) == nullptr;
  };
  const std::vector<std::string> steps =
      runApp(app, {[&] {
               // The splash's first paint runs the loop before there is a main window.
               UWindow* main = app.getMainWindow();
               return main && (main->getStateFlags() & UWindow::kPainted) != 0;
             }});
  UApplication::setSplashWaitTime(wait);
  const auto at = [&](const char* step) {
    return std::find(steps.begin(), steps.end(), step) - steps.begin();
  };
  ASSERT_LT(at("splash"), static_cast<std::ptrdiff_t>(steps.size()));
  EXPECT_LT(at("platform"), at("splash"));
  EXPECT_LT(at("splash"), at("defaults"));
  EXPECT_LT(at("menu bar"), at("splash wait"));
  EXPECT_LT(at("splash wait"), at("main window"));
  EXPECT_TRUE(shownAtWait);
  EXPECT_EQ(statusAtWait, "Initializing: Menus");
  EXPECT_TRUE(goneAtMainWindow);
  GCommandManager::get().removeAllCommands();
}

// A skin file that cannot be loaded is told in an alert when the caller asks for messages: a
// missing file by its name, a file that does not parse with the reader's message and place,
// and (with a skin manager) another program's skin by its full path. Each alert is answered
// with a real click on its button.
TEST_F(TestApplicationTest, ASkinFileThatCannotBeLoadedIsToldInAnAlert) {
  const FString savedCompany = FNPath::getCompanyName();
  const FString savedApplication = FNPath::getApplicationName();
  FNPath::setApplicationNames("Test Company", "Plexcart");
  auto write = [&](const char* name, const std::string& text) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  const std::string missing = folder + "/missing.xml";
  const std::string broken = write("broken.xml", "<skin><header>");
  const std::string other =
      write("other.xml",
            "<skin><header><info name=\"Skin-Name\" value=\"Other\"/><info name=\"Application\" "
            "value=\"Another Program\"/></header><templates><template name=\"Main\"/>"
            "</templates></skin>");
  TestApplication app;
  auto* manager = new FSkinManager;
  struct Case {
    const std::string* path;
    bool withManager;
  };
  const Case cases[] = {{&missing, false}, {&broken, false}, {&other, true}, {&broken, true}};
  std::vector<std::string> told;
  std::vector<bool> loaded, answered;
  // Each load runs its alert's modal loop inside the step; a driver of its own answers it.
  runApp(app, {[&] {
                 UWindow* main = app.getMainWindow();
                 return main && (main->getStateFlags() & UWindow::kPainted) != 0;
               },
               [&] {
                 for (const Case& k : cases) {
                   app.setSkinManager(k.withManager ? manager : nullptr);
                   FNPath path(k.path->c_str(), FPath::kFile);
                   std::string text;
                   controltest::ShownAlert alert;
                   controltest::DialogDriver driver({[&] {
                     if (!controltest::shownAlert(&alert)) return false;
                     text = alert.text;
                     windowtest::screenshotScreen(
                         URect(0, 0, 1024, 768),
                         "testapp_skin_alert_" + std::to_string(told.size()));
                     menutest::clickIn(alert.frames[0]);
                     return true;
                   }});
                   driver.start();
                   loaded.push_back(app.loadSkinFile(&path, true));
                   driver.stop();
                   answered.push_back(driver.finished());
                   told.push_back(text);
                 }
                 app.setSkinManager(nullptr);
                 return true;
               }});
  manager->dropReference();
  EXPECT_EQ(loaded, std::vector<bool>(4, false));
  EXPECT_EQ(answered, std::vector<bool>(4, true));
  ASSERT_EQ(told.size(), 4u);
  EXPECT_EQ(told[0], "Skin file 'missing.xml' not found!");
  UIWizard* wizard = UIWizard::instance();
  std::string parsing = "Skin parsing failed";
  if (!wizard->getErrorMessage().isEmpty())
    parsing += std::string(": ") + wizard->getErrorMessage().text();
  EXPECT_EQ(told[1].substr(0, parsing.size()), parsing) << told[1];
  EXPECT_NE(parsing, "Skin parsing failed") << "the reader's message is told";
  // With a skin manager: the file's name, and a file that does not parse is told with the
  // reader's message and its line.
  EXPECT_EQ(told[2], "'other.xml' is no valid skin file for this application!");
  const std::string validation = "Skin validation failed: ";
  EXPECT_EQ(told[3].substr(0, validation.size()), validation) << told[3];
  EXPECT_NE(told[3].find("\nLine "), std::string::npos) << told[3];
  FNPath::setApplicationNames(savedCompany.text(), savedApplication.text());
  GCommandManager::get().removeAllCommands();
}
