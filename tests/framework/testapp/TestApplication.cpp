#include "TestApplication.h"
#include "FArchive.h"
#include "FClass.h"
#include "FFileType.h"
#include "FStream.h"
#include "GActionProcessorBase.h"
#include "GExecutor.h"
#include "GPreference.h"
#include "GPreferenceManager.h"
#include "UAboutDialog.h"
#include "UAlert.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UMenu.h"
#include "FAttributes.h"
#include "FXmlFile.h"
#include "UValue.h"
#include "UWindowFactory.h"
#include "UWindowLayout.h"
#include "UWindowManager.h"
#include <cstring>
#include <new>

namespace {
CmObject* newNote() { return new (std::nothrow) TestNote; }

// A frame with a multiple-document client area holds the windows and the menu bar.
bool barStaysOnFrame() {
  const UController& c = UController::get();
  return c.isMDIMode() && c.getMDIClientWindow() != nullptr;
}

// The note's text, drawn; typed characters are appended to it.
class NoteView : public UView {
public:
  NoteView(const URect& frame, TestNote* note) : UView(frame, "note"), note_(note) {
    setWantsFocus(true);
    setAttachment(kAttachAll);
  }
  bool drawSubviews(const URect& update) override {
    UDrawPort port(this);
    port.setBrush(UBrush(UColor(0xFFFFF0)));
    port.fillRect(getSizeRect());
    port.drawStringInRect(note_->text.text(), URect(10, 10, getWidth() - 10, 30), 1, 0);
    return UView::drawSubviews(update);
  }
  bool onKeyDown(int32 event) override {
    if ((event >> 16) & 0x4) return false; // shortcuts go to the menus
    const char c = static_cast<char>(event & 0xFF);
    if (c < ' ' || c > '~') return false;
    GApplication* app = GApplication::getDocumentApplication();
    auto* typing = new (std::nothrow) TypingExecutor(note_, c);
    if (!typing) return true;
    // Done as an action, so that Edit > Undo takes it back.
    if (app && app->getActionProcessor())
      typing->perform("Type", app->getActionProcessor());
    else
      typing->execute();
    typing->dropReference();
    return true;
  }

private:
  // One typed character appended to the note: undone by taking it off again.
  class TypingExecutor : public GExecutor {
  public:
    TypingExecutor(TestNote* note, char c) : note_(note) {
      note_->addReference();
      text_[0] = c;
    }
    ~TypingExecutor() override { note_->dropReference(); }
    void execute() override {
      note_->text += text_;
      changed();
    }
    void undo() override {
      const int32 length = note_->text.length();
      if (length > 0) note_->text.remove(length - 1, 1);
      changed();
    }

  private:
    // The note's window shows the change while it is open.
    void changed() {
      note_->setModified(true);
      auto* app = dynamic_cast<TestApplication*>(GApplication::getDocumentApplication());
      TestNoteWindow* window = app ? app->getNoteWindow() : nullptr;
      if (window && window->getNote() == note_) window->invalidate();
    }
    TestNote* note_;
    char text_[2] = {0, 0};
  };
  TestNote* note_;
};
} // namespace

namespace {
// The application's windows in the window layouts: the main window, which the layouts place
// but never make, and the note window, made by opening a note.
class AppWindowFactory : public UWindowFactory {
public:
  AppWindowFactory(TestApplication* app, bool note) : app_(app), note_(note) {}
  const char* getFactoryId() const override { return note_ ? "Note" : "Test Window"; }
  bool ownsWindow(UWindow* window) override { return window && window == own(); }
  bool isManaged(UWindow*, int32) override { return true; }
  UWindow* newWindow(int32) override {
    if (!note_) return app_->getMainWindow();
    app_->newDocument(nullptr);
    return app_->getNoteWindow();
  }

private:
  UWindow* own() const {
    return note_ ? static_cast<UWindow*>(app_->getNoteWindow()) : app_->getMainWindow();
  }
  TestApplication* app_;
  bool note_;
};
} // namespace

CM_DEFINE_CLASS(TestNote, GDocument, newNote, 0)

bool TestNote::writeTo(FArchive& archive) const {
  return GDocument::writeTo(archive) && archive.getStream() && text.writeTo(*archive.getStream());
}

bool TestNote::readFrom(FArchive& archive) {
  return GDocument::readFrom(archive) && archive.getStream() && text.readFrom(*archive.getStream());
}

TestNoteWindow::TestNoteWindow(TestApplication* app, TestNote* note)
    : UDocWindow(URect(160, 160, 520, 400), UWindow::kResizable | UWindow::kCaptionClip, "Note"),
      app_(app),
      note_(note) {
  note_->addReference();
  auto* view = new NoteView(URect(0, 0, 360, 240), note_);
  addView(view);
  setFocusView(view);
  // Inside the frame's client area the bar stays on the frame (a child window has none).
  if (!barStaysOnFrame()) setMenuBar(UController::get().getMenuBar());
}

TestNoteWindow::~TestNoteWindow() { note_->dropReference(); }

bool TestNoteWindow::requestClose() {
  if (note_->isModified()) {
    lastAnswer = UAlert::show("Save the changes to the note?", "Save", "Don't Save", "Cancel");
    if (lastAnswer == 1 && !app_->saveDocument(note_, nullptr)) return false;
    if (lastAnswer != 1 && lastAnswer != 2) return false;
  }
  return UDocWindow::requestClose();
}

bool TestNoteWindow::close() {
  TestApplication* app = app_;
  TestNote* note = note_;
  note->addReference();
  app->forgetNoteWindow(this);
  // Closing may release the window.
  const bool closed = UDocWindow::close();
  app->removeDocument(note);
  note->dropReference();
  app->noteWindowClosed();
  return closed;
}

TestApplication::InputView::InputView(const URect& frame) : UView(frame, "input") {
  setWantsFocus(true);
  setAttachment(kAttachAll);
}

bool TestApplication::InputView::drawSubviews(const URect& update) {
  UDrawPort port(this);
  port.setBrush(UBrush(UColor(0x3060C0)));
  port.fillRect(URect(10, 10, getWidth() - 10, getHeight() - 10));
  return UView::drawSubviews(update);
}

bool TestApplication::InputView::onMouseDown(const UPoint& p) {
  events.push_back("down@" + std::to_string(p.h) + "," + std::to_string(p.v));
  return true;
}

bool TestApplication::InputView::onKeyDown(int32 event) {
  // Keys with Ctrl (Command on the Mac) are left to the menus' shortcuts.
  if ((event >> 16) & 0x4) return false;
  events.push_back(std::string("key:") + static_cast<char>(event & 0xFF));
  return true;
}

TestApplication::TestApplication() : GApplication(UController::kModeMDI, "TestApplication") {}

// The window manager and its factories go with the application.
TestApplication::~TestApplication() { UWindowManager::releaseInstance(); }

bool TestApplication::finishStartup() {
  if (GPreferenceManager* manager = getPreferenceManager()) {
    const char* general[] = {"General", nullptr};
    ruler_ = new GPreferenceValue(GPreferenceValue::kCheckBox, "Show Ruler", nullptr);
    password_ = new GPreferenceValue(GPreferenceValue::kPassword, "Server Password", nullptr);
    for (GPreferenceValue* p : {ruler_, password_}) {
      const FString key = p->getName();
      p->setDefaultsKey("TestApplication", key.text());
      p->loadFromDefaults();
      if (!manager->addPreference(p, general, nullptr)) {
        if (p == ruler_)
          ruler_ = nullptr;
        else
          password_ = nullptr;
      }
    }
  }
  if (!GApplication::finishStartup()) return false;
  // A manager left by an earlier run in this process goes first: its factories knew that
  // run's windows.
  UWindowManager::releaseInstance();
  UWindowManager* manager = UWindowManager::instance();
  if (!manager) return true;
  new (std::nothrow) AppWindowFactory(this, false);
  new (std::nothrow) AppWindowFactory(this, true);
  UWindowManager::enable();
  // The global layouts were read with the defaults before the manager existed.
  static_cast<void>(manager->loadLayoutsFile());
  manager->showWorkspaces();
  // The window menu, made while the manager is enabled, ends with the "Workspaces" submenu.
  if (UMenuBar* bar = UController::get().getMenuBar()) static_cast<void>(bar->createWindowMenu());
  FAttributes stored;
  if (LoadAttributesFromXmlFile(kWorkspacesFile, kWorkspacesRoot, stored) &&
      manager->restoreWorkspaces(stored)) {
    // A note the start-up opened (the last document) stays: the windows are put back only
    // when it opened none.
    UWindowLayout* active = manager->getActiveWorkspace();
    if (active && !noteWindow_)
      static_cast<void>(manager->applyLayout(manager->getCaptureContext(), active));
  } else {
    manager->resetWorkspaces(nullptr);
  }
  return true;
}

void TestApplication::showAbout(bool splash) {
  if (!splash || !withSplash) {
    GApplication::showAbout(splash);
    return;
  }
  auto* about = new (std::nothrow) UAboutDialog(true, "Test Application", nullptr, false);
  if (!about) return;
  about->setStatusLabel(about->addLabel(URect(12, 164, 288, 190), "", nullptr, 0x1));
  setSplash(about);
  about->present();
}

UMenuBar* TestApplication::createMenuBar() {
  showStartupStatus("Menus");
  return GApplication::createMenuBar();
}

bool TestApplication::canQuit() {
  UWindowManager* manager = UWindowManager::peek();
  if (manager && main_) {
    if (UWindowLayout* active = manager->getActiveWorkspace())
      if (!active->isLocked()) static_cast<void>(active->capture(manager->getCaptureContext()));
    FAttributes set;
    if (manager->storeWorkspaces(set))
      static_cast<void>(SaveAttributesToXmlFile(kWorkspacesFile, kWorkspacesRoot, set, false));
  }
  return GApplication::canQuit();
}

UWindow* TestApplication::createMainWindow() {
  const uint32 style =
      UWindow::kResizable | UWindow::kCaptionClip | UWindow::kStoreSize | UWindow::kStoreLocation;
  main_ = new UDocWindow(URect(120, 120, 520, 420), style, "Test Application");
  main_->setStateName("Test Window");
  input_ = new InputView(URect(0, 0, 400, 300));
  main_->addView(input_);
  main_->setFocusView(input_);
  // The application's menu bar shows in the main window where the windows stand alone;
  // in a frame with a multiple-document client area it stays on the frame.
  if (!barStaysOnFrame()) main_->setMenuBar(UController::get().getMenuBar());
  return main_;
}

GDocument* TestApplication::getFrontDocument() {
  return noteWindow_ ? noteWindow_->getNote() : nullptr;
}

GDocument* TestApplication::newDocument(CmObject*) {
  // One note is shown at a time: the open one comes to the front.
  if (noteWindow_) {
    noteWindow_->bringToFront();
    return noteWindow_->getNote();
  }
  TestNote* note = new (std::nothrow) TestNote;
  if (!note) return nullptr;
  const bool kept = keepDocument(note);
  note->dropReference();
  if (!kept) return nullptr;
  documentOpened(note);
  return note;
}

const FFileType& TestApplication::getDocumentFileType() {
  static const FFileType notes("Test Note", "TNot", "note", "note", "application/x-qxm-note");
  return notes;
}

void TestApplication::documentOpened(GDocument* document) {
  auto* note = static_cast<TestNote*>(CmObjectCast("TestNote", document));
  if (!note || noteWindow_) return;
  noteWindow_ = new TestNoteWindow(this, note);
  noteWindow_->show();
}

void TestApplication::forgetNoteWindow(TestNoteWindow* window) {
  if (noteWindow_ == window) noteWindow_ = nullptr;
}

void TestApplication::noteWindowClosed() {
  // The menu bar the note window showed goes back to the main window.
  if (main_)
    if (UMenuBar* bar = main_->getMenuBar()) bar->attach(main_);
}
