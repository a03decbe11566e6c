// The framework's test application: a document application that opens one main window
// ("Test Application", its placement stored under "Test Window") with the application's
// default menu bar (File and Edit; File > Quit ends it) and a view that records the mouse
// and keys it gets, and notes every start-up and shut-down step. Its documents are notes
// (one text each) shown in a document window of their own: typed characters are appended
// as actions of the application's processor (Edit > Undo and Redo take them back and again),
// and closing a changed note asks whether to save it. Its preferences: "Show Ruler" and
// "Server Password" in the group "General", kept in the defaults group "TestApplication".
// It runs in controller mode 0: on Windows a shown frame whose multiple-document client area
// holds its windows, with the menu bar on the frame; on the Mac the windows stand alone and
// show the bar themselves. Its main window and its note window take part in the window
// manager's layouts: the manager is enabled with its workspaces shown (the workspace keys
// switch them), the global layouts are kept in "Window Layouts" with the defaults, and the
// workspaces, the active one captured at the quit, in "Test Workspaces", from which the next
// start puts the windows back (unless it opened the last note). The later screen tests grow their end-to-end tests on it.
#pragma once
#include "FString.h"
#include "GApplication.h"
#include "GDocument.h"
#include "UDocWindow.h"
#include "UView.h"
#include <functional>
#include <string>
#include <vector>

class GPreferenceValue;
class TestApplication;

// A note: one text.
class TestNote : public GDocument {
public:
  TestNote() = default;
  explicit TestNote(const char* initial) : text(initial) {}
  CM_DECLARE_CLASS
  bool writeTo(FArchive& archive) const override;
  bool readFrom(FArchive& archive) override;
  FString text;
};

// The window of one note: shows its text, appends typed characters, and asks before it
// closes with unsaved changes ("Save", "Don't Save", "Cancel").
class TestNoteWindow : public UDocWindow {
public:
  TestNoteWindow(TestApplication* app, TestNote* note);
  ~TestNoteWindow() override;
  bool requestClose() override;
  bool close() override;
  TestNote* getNote() const { return note_; }
  // The answer of the last save-changes question (0 none yet).
  int32 lastAnswer = 0;

private:
  TestApplication* app_;
  TestNote* note_;
};

class TestApplication : public GApplication {
public:
  // A view that fills the window, paints itself and records its input.
  class InputView : public UView {
  public:
    explicit InputView(const URect& frame);
    bool drawSubviews(const URect& update) override;
    bool onMouseDown(const UPoint& p) override;
    bool onKeyDown(int32 event) override;
    std::vector<std::string> events;
  };

  TestApplication();
  ~TestApplication() override;
  bool finishStartup() override;
  // Keeps the workspaces, the active one as the windows are now.
  bool canQuit() override;
  UWindow* createMainWindow() override;
  GDocument* getFrontDocument() override;
  GDocument* newDocument(CmObject* context) override;
  const FFileType& getDocumentFileType() override;
  void documentOpened(GDocument* document) override;
  UWindow* getMainWindow() const { return main_; }
  InputView* getInputView() const { return input_; }
  TestNoteWindow* getNoteWindow() const { return noteWindow_; }
  void forgetNoteWindow(TestNoteWindow* window);
  void noteWindowClosed();
  // The settings file of the workspaces and its document element.
  static constexpr const char* kWorkspacesFile = "Test Workspaces";
  static constexpr const char* kWorkspacesRoot = "Workspaces";
  const std::vector<std::string>& getSteps() const { return steps_; }
  GPreferenceValue* getRulerPreference() const { return ruler_; }
  GPreferenceValue* getPasswordPreference() const { return password_; }
  // With the splash on, the start-up shows an about box with a status line as its splash,
  // and tells it the menus' step; otherwise the application's own about handling.
  bool withSplash = false;
  void showAbout(bool splash) override;
  UMenuBar* createMenuBar() override;
  // Told each start-up step after it is noted (a test looks at the screen there).
  std::function<void(const char*)> stepWatcher;

protected:
  void onStep(const char* step) override {
    steps_.push_back(step);
    if (stepWatcher) stepWatcher(step);
  }

private:
  UWindow* main_ = nullptr;
  InputView* input_ = nullptr;
  TestNoteWindow* noteWindow_ = nullptr;
  GPreferenceValue* ruler_ = nullptr;
  GPreferenceValue* password_ = nullptr;
  std::vector<std::string> steps_;
};
