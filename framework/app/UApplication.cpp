#include "UApplication.h"
#include "IWindowMover.h"
#include "FMessenger.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FHostClassEntry.h"
#include "FInitializer.h"
#include "FPreInitializer.h"
#include "FTerminator.h"
#include "FNFileSystem.h"
#include "FSkinManager.h"
#include "UAlert.h"
#include "UColorTheme.h"
#include "UIDescription.h"
#include "UIWizard.h"
#include "FThread.h"
#include "FMessage.h"
#include "FNPath.h"
#include "IMessageLoop.h"
#include "IViewServices.h"
#include "UController.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UTranslator.h"
#include "UWindow.h"
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <new>
#include "GCommandManager.h"

namespace {
CmObject* newApplication() { return nullptr; }

// The background skin load of the start-up.
class SkinLoadThread : public FThread {
public:
  SkinLoadThread(UApplication* application, std::atomic<int32>* state)
      : application_(application), state_(state) {}
  int32 run() override {
    state_->store(UApplication::kSkinLoading);
    const bool loaded = application_->loadLastSkin(false);
    state_->store(loaded ? UApplication::kSkinLoaded : UApplication::kSkinFailed);
    return 0;
  }
  const char* getName() const override { return "FThread"; }

private:
  UApplication* application_;
  std::atomic<int32>* state_;
};

// The skin manager's "loadSkin" goes to the application.
bool loadSkinOfApplication(FPath* path, bool showMessages) {
  UApplication* application = UApplication::getApplication();
  auto* native = static_cast<FNPath*>(CmObjectCast("FNPath", path));
  return application && native && application->loadSkinFile(native, showMessages);
}

void alertWithName(const char* format, const char* name) {
  char text[1024];
  std::snprintf(text, sizeof text, UTranslator::global().translate(format), name ? name : "");
  UAlert::show(text, nullptr, nullptr, nullptr);
}
// A start-up that stops before its initializers ran, or whose initializers failed, lets every
// hook go unrun.
void releaseHookLists() {
  FPreInitializer::releaseAll();
  FInitializer::releaseAll();
  FTerminator::releaseAll();
}

// The application that ran the initializers: its end runs the terminators.
const UApplication* gInitializedBy = nullptr;

std::string gVersion = "1.0";
std::string gBuild;
int64 gLastUniqueTime = 0;
int32 gSplashWait = 8000;
int32 gSlotValue = -1;
} // namespace

void UApplication::setSlotValue(int32 value) { gSlotValue = value; }
int32 UApplication::getSlotValue() { return gSlotValue; }

const char* UApplication::getVersion() { return gVersion.c_str(); }
void UApplication::setVersion(const char* version) { gVersion = version ? version : ""; }
const char* UApplication::getBuild() { return gBuild.c_str(); }
void UApplication::setBuild(const char* build) { gBuild = build ? build : ""; }

int64 UApplication::nextUniqueTime() {
  const int64 seconds = static_cast<int64>(std::time(nullptr));
  int64 t = seconds * 1000 + static_cast<int64>(IViewServices::getMilliseconds() % 1000);
  if (t <= gLastUniqueTime) t = gLastUniqueTime + 1;
  gLastUniqueTime = t;
  return t;
}

CM_DEFINE_CLASS(UApplication, CmObject, newApplication, 0)

UApplication* UApplication::current_ = nullptr;

UApplication::UApplication(const char* name) : name_(name ? name : "Application") {
  current_ = this;
  FSkinManager::setSkinLoader(loadSkinOfApplication);
  // The host classes that static registrations queued (the controller's platform
  // interfaces among them).
  FHostClassInit::runPending();
  UController::installLibraryFolders();
}

UApplication::UApplication(int32 mode, const char* name, bool showFrameLater) : UApplication(name) {
  IMessageLoop& c = IMessageLoop::get();
  c.setMode(mode);
  c.setShowFrameLater(showFrameLater);
}

UApplication::~UApplication() {
  if (skinThread_) {
    (void)skinThread_->waitForEnd(-1);
    delete skinThread_;
  }
  closeSplash();
  setSkinManager(nullptr);
  if (current_ == this) current_ = nullptr;
  // What was posted to the application ("UpdateEditMenus" and the like) dies with it.
  if (gMessenger) gMessenger->cancelMessages(this);
  // The end of the run: the terminators undo what the start-up made (libraries, window
  // classes, shared bitmaps, cursors, the messenger...), then the hook lists go. An
  // application that did not run the start-up leaves the hooks to the one that will.
  if (gInitializedBy == this) {
    gInitializedBy = nullptr;
    (void)FTerminator::runAll();
    FPreInitializer::releaseAll();
    FInitializer::releaseAll();
  }
}

bool UApplication::run() {
  IMessageLoop& c = IMessageLoop::get();
  if (!c.initPlatform()) {
    quit_ = true;
    return false;
  }
  onStep("platform");
  // The dictionary of the stored (or the system's) language, before any text is shown.
  (void)UTranslator::global().loadDictionary();
  if (createDefaultScheme()) {
    // The system colours and the font table, once for each distinct scheme: a scheme's
    // fonts have no face until then, and a draw device without a face keeps the system's
    // font (on Windows the bold "System").
    UScheme* def = UScheme::getDefault();
    UScheme* current = UScheme::getCurrent();
    UScheme* active = UScheme::getActive();
    auto finish = [](UScheme* scheme) {
      scheme->initDefaultColors();
      scheme->initDefaultFonts();
    };
    finish(def);
    if (current != def) finish(current);
    if (active != def && active != current) finish(active);
  }
  const uint32 start = IViewServices::getMilliseconds();
  showAbout(true);
  if (splash_) {
    IViewServices::get().pumpMessages();
    onStep("splash");
  }
  // Settings first, so that the initializers' first-run values never overwrite them.
  FDefaultPool& defaults = FDefaultPool::get();
  defaults.load();
  onStep("defaults");
  runPreInitializers();
  // A start-up that ends here lets the settings go unsaved.
  if (quit_) {
    closeSplash();
    releaseHookLists();
    defaults.close();
    return false;
  }
  if (!FInitializer::runAll()) {
    closeSplash();
    releaseHookLists();
    defaults.close();
    quit_ = true;
    return false;
  }
  gInitializedBy = this;
  onStep("initializers");
  defaults.finishLoad();
  if (UMenuBar* bar = createMenuBar()) {
    c.setMenuBar(bar);
    bar->dropReference();
    onStep("menu bar");
  }
  waitWithSplash(start);
  // The one window mover of the run.
  IWindowMover* mover = IWindowMover::get() ? nullptr : IWindowMover::create();
  if (mover) IWindowMover::set(mover);
  if (!finishStartup()) {
    if (mover) {
      IWindowMover::set(nullptr);
      delete mover;
    }
    quit_ = true;
    closeAllWindows();
    defaults.close();
    c.exitPlatform();
    return false;
  }
  onStep("loop");
  c.clearQuit();
  for (;;) {
    c.runMessageLoop();
    // The quit protocol: the application and every window may refuse.
    // At the end of the session the windows are closed already and nobody is asked.
    if (c.isEndingSession() || (canQuit() && closeAllWindows())) break;
    c.clearQuit();
  }
  // The loop is over: the bar leaves the screen and the controller lets it go.
  c.setMenuBar(nullptr);
  onStep("windows closed");
  if (mover) {
    IWindowMover::set(nullptr);
    delete mover;
  }
  defaults.save(true);
  onStep("defaults saved");
  defaults.close();
  c.exitPlatform();
  quit_ = true;
  return true;
}

bool UApplication::runPreInitializers() { return FPreInitializer::runAll(); }

bool UApplication::createDefaultScheme() {
  auto* scheme = new (std::nothrow) UScheme;
  if (!scheme) return false;
  UScheme::setDefault(scheme);
  UScheme::setCurrent(scheme);
  UScheme::setActive(scheme);
  scheme->dropReference();
  return true;
}

void UApplication::waitWithSplash(uint32 start) {
  // No messages are handled meanwhile: the splash shows what it painted.
  IViewServices& services = IViewServices::get();
  while (splash_ && services.getMouseButtons() == 0 && services.getModifierFlags() == 0 &&
         IViewServices::getMilliseconds() - start <= static_cast<uint32>(gSplashWait))
    FThread::sleep(20);
  if (splash_) onStep("splash wait");
}

void UApplication::setSplashWaitTime(int32 milliseconds) {
  gSplashWait = milliseconds < 0 ? 0 : milliseconds;
}

int32 UApplication::getSplashWaitTime() { return gSplashWait; }

void UApplication::setSplash(UWindow* splash) {
  if (splash == splash_) {
    if (splash) splash->dropReference();
    return;
  }
  closeSplash();
  splash_ = splash;
}

void UApplication::closeSplash() {
  UWindow* splash = splash_;
  if (!splash) return;
  splash_ = nullptr;
  if (splash->isTypeOf("UModalDialog")) {
    (void)splash->close();
    splash->dropReference();
  } else {
    // A window's close lets its maker's reference go, the one the splash held.
    (void)splash->close();
  }
}

void UApplication::showAbout(bool splash) {
  if (!splash) UAlert::show(name_.text(), nullptr, nullptr, nullptr);
}

void UApplication::showStartupStatus(const char* text) {
  if (!splash_ || !splash_->isTypeOf("UAboutDialog")) return;
  FString shown(UTranslator::global().translate("Initializing: "));
  shown += text ? text : "";
  FMessage status("Startup Status");
  status.setString("Text", shown.text());
  (void)splash_->handleMessage(status);
  (void)IViewServices::get().yield();
}

void UApplication::setSkinManager(FSkinManager* manager) {
  if (manager) manager->addReference();
  if (skinManager_) skinManager_->dropReference();
  skinManager_ = manager;
}

bool UApplication::loadSkinFile(FNPath* path, bool showErrors) {
  UIWizard* wizard = UIWizard::instance();
  if (!wizard) return false;
  if (!path || !FNFileSystem::global().exists(path)) {
    if (showErrors) alertWithName("Skin file '%s' not found!", path ? path->getName().text() : "");
    return false;
  }
  // The manager tells its own failures: a parse error with its line, or another
  // application's skin.
  if (skinManager_ && !skinManager_->validatePath(path, showErrors)) return false;
  if (!knowsSkin(path)) {
    if (showErrors)
      alertWithName("'%s' is no valid skin file for this application!", path->getName().text());
    return false;
  }
  if (!wizard->loadSkinFile(*path)) {
    if (showErrors) {
      FString text(UTranslator::global().translate("Skin parsing failed"));
      if (!wizard->getErrorMessage().isEmpty()) {
        text += ": ";
        text += wizard->getErrorMessage();
      }
      if (!wizard->getErrorPosition().isEmpty()) {
        text += "\n";
        text += UTranslator::global().translate("Context:");
        text += " ";
        text += wizard->getErrorPosition();
      }
      UAlert::show(text.text(), nullptr, nullptr, nullptr);
    }
    return false;
  }
  UIDescription* description = wizard->peekDescription();
  FString skinName;
  if (description && description->getNodeText("Skin-Name", skinName) && !skinName.isEmpty())
    UColorThemeManager::get().selectTheme(skinName.text());
  if (mayRememberSkin()) {
    if (skinManager_) skinManager_->setCurrentPack(path, description);
    // The defaults take the copy over.
    if (auto* copy = new (std::nothrow) FNPath(*path))
      (void)FDefaultPool::get().setObject("UApplication", "LastSkinfile", copy, 0);
  }
  return true;
}

bool UApplication::knowsSkin(FPath* path) const {
  // A manager that knows no pack yet (nothing scanned, nothing loaded) refuses none.
  return !skinManager_ || skinManager_->countPacks() == 0 || skinManager_->containsSkinPack(path);
}

bool UApplication::loadLastSkin(bool showErrors) {
  // Each path is tried once.
  CmArray tried;
  tried.setOwnership(CmContainer::kOwning);
  auto wasTried = [&tried](FPath* path) {
    for (int32 i = 0; i < tried.count(); ++i)
      if (tried.at(i)->isEqual(path)) return true;
    return false;
  };
  auto attempt = [&](FPath* candidate) {
    auto* path = static_cast<FNPath*>(CmObjectCast("FNPath", candidate));
    if (!path || wasTried(path)) return false;
    if (loadSkinFile(path, showErrors)) return true;
    if (CmObject* copy = path->clone())
      if (!tried.add(copy)) copy->dropReference();
    return false;
  };
  CmObject* last = FDefaultPool::get().getObject("UApplication", "LastSkinfile", "FNPath", 0);
  auto* lastPath = static_cast<FPath*>(CmObjectCast("FPath", last));
  if (lastPath &&
      (!skinManager_ || (skinManager_->isSkinPackCandidate(lastPath) && knowsSkin(lastPath))) &&
      attempt(lastPath))
    return true;
  // The current skin as the manager's last scan found it.
  if (skinManager_) {
    // A name the scan met no pack for has no folder.
    FNPath current(skinManager_->getCurrentPath());
    if (!current.folder().isEmpty() && !current.name().isEmpty() &&
        FNFileSystem::global().exists(&current) && attempt(&current))
      return true;
  }
  if (skinManager_ && skinManager_->countPacks() > 0)
    if (FSkinPack* first = skinManager_->packAt(0))
      if (attempt(first->getPath())) return true;
  return false;
}

void UApplication::startSkinLoading() {
  if (skinThread_) return;
  skinThread_ = new (std::nothrow) SkinLoadThread(this, &skinState_);
  if (!skinThread_) return;
  // Loading from the start: finishStartup waits even when the thread has not run yet.
  skinState_.store(kSkinLoading);
  skinThread_->start(0, "FThread");
}

bool UApplication::finishStartup() {
  IMessageLoop& c = IMessageLoop::get();
  IViewServices& services = IViewServices::get();
  // The skin thread has ended when its wait returns.
  if (skinThread_) {
    (void)skinThread_->waitForEnd(-1);
    if (skinState_.load() == kSkinFailed) c.requestQuit();
  }
  closeSplash();
  if (UMenuBar* bar = services.getMenuBar()) bar->attach(nullptr);
  if (c.getShowFrameLater() && services.getMode() == IViewServices::kModeMDI) c.showFrameWindow();
  UWindow* main = createMainWindow();
  if (!main) return true;
  onStep("main window");
  return main->show();
}

bool UApplication::closeAllWindows() {
  for (;;) {
    const std::vector<UWindow*>& windows = UDesktop::get().getWindows();
    if (windows.empty()) return true;
    UWindow* front = windows.front();
    if (!front->requestClose()) return false;
    // A window that stays on the desktop after closing (held elsewhere) is let go.
    if (!UDesktop::get().getWindows().empty() && UDesktop::get().getWindows().front() == front)
      UDesktop::get().removeWindow(front);
  }
}

int32 UApplication::handleMessage(FMessage& message) {
  const int64 tag = message.getInt("Tag");
  if (message.isMessage(static_cast<uint32>(kMenuCommand))) {
    if (tag == kQuitTag) {
      if (canQuit()) IMessageLoop::get().requestQuit();
      return 1;
    }
    if (tag == kAboutTag) {
      showAbout(false);
      return 1;
    }
    return 0;
  }
  if (message.isMessage(static_cast<uint32>(kCommandLineCommand))) {
    // A quoted path is taken without its quotes (every double quote goes).
    if (const char* text = message.getString("CommandLine")) {
      std::string line;
      for (const char* p = text; *p; ++p)
        if (*p != '"') line += *p;
      openCommandLineFile(line.c_str());
    }
    return 1;
  }
  if (message.isMessage(static_cast<uint32>(UMenuItem::kMenuEnable)))
    return tag == kQuitTag || tag == kAboutTag ? 1 : 0;
  // A hosted component asked to open a file from another thread.
  if (message.isMessage("ServiceAction")) {
    const char* command = message.getString("Command");
    CmObject* path = message.getObject("Path");
    if (!command || std::strcmp(command, "OpenFile") != 0 || !path || !path->isTypeOf("FNPath"))
      return 0;
    openDocumentAt(static_cast<FNPath*>(path));
    return 1;
  }
  return CmObject::handleMessage(message);
}

bool UApplication::openCommandLineFile(const char* text) {
  if (!text || !*text) return false;
  FNPath* path = new (std::nothrow) FNPath(text, FPath::kFile);
  if (!path) return false;
  const bool opened = openDocumentAt(path);
  path->dropReference();
  return opened;
}

UMenuBar* UApplication::createMenuBar() {
  UMenuBar* bar = new (std::nothrow) UMenuBar;
  const UTranslator& translator = UTranslator::global();
  UMenu* file = new (std::nothrow) UMenu(translator.translate("File"));
  UMenu* edit = new (std::nothrow) UMenu(translator.translate("Edit"), UMenuItem::kStaysEnabled);
  if (!bar || !file || !edit) {
    if (bar) bar->dropReference();
    if (file) file->dropReference();
    if (edit) edit->dropReference();
    return nullptr;
  }
  struct Entry {
    UMenu* menu;
    int32 tag;
    const char* text;
    char character;
    uint8 key;
    uint8 modifiers;
  };
  const uint8 ctrl = 4;
  const Entry entries[] = {
      {file, 1, "New", 'N', 0, ctrl},
      {file, 2, "Open...", 'O', 0, ctrl},
      {file, 3, "Close", 'W', 0, ctrl},
      {file, 0, UMenuItem::kSeparator, 0, 0, 0},
      {file, 4, "Save", 'S', 0, ctrl},
      {file, 5, "Save As...", 0, 0, 0},
      {file, 6, "Revert", 0, 0, 0},
      {file, 0, UMenuItem::kSeparator, 0, 0, 0},
      {file, 7, "Quit", 'Q', 0, ctrl},
      {edit, 8, "Undo", 'Z', 0, ctrl},
      {edit, 9, "Redo", 'Y', 0, ctrl},
      {edit, 0, UMenuItem::kSeparator, 0, 0, 0},
      {edit, 10, "Cut", 'X', 0, ctrl},
      {edit, 11, "Copy", 'C', 0, ctrl},
      {edit, 12, "Paste", 'V', 0, ctrl},
      {edit, 13, "Delete", 0, 22, 0},
      {edit, 0, UMenuItem::kSeparator, 0, 0, 0},
      {edit, 14, "Select All", 'A', 0, ctrl},
      {edit, 15, "Select None", 0, 0, 0},
  };
  for (const Entry& e : entries) {
    const bool fixed = e.tag == 8 || e.tag == 9;
    const char* text = e.tag ? translator.translate(e.text) : e.text; // separators stay
    UMenuItem* item = e.menu->addCommandItem(text, e.tag, e.tag ? this : nullptr, nullptr,
                                             fixed ? UMenuItem::kFixedState : 0);
    if (!item) continue;
    if (e.character || e.key) item->setKeyCode(UKeyCode(e.character, e.key, e.modifiers));
    if (fixed) item->setEnabled(false);
  }
  bar->addMenu(file);
  bar->addMenu(edit);
  fileMenu_ = file;
  editMenu_ = edit;
  return bar;
}

UMenuItem* UApplication::getMenuItem(int32 tag) {
  if (tag >= 1 && tag <= 7) return fileMenu_ ? fileMenu_->findItemById(tag) : nullptr;
  if (tag >= 8 && tag <= 15) return editMenu_ ? editMenu_->findItemById(tag) : nullptr;
  if (tag == kAboutTag) {
    UMenuBar* bar = IViewServices::get().getMenuBar();
    UMenu* help = bar ? bar->getHelpMenu() : nullptr;
    return help ? help->findItemById(tag) : nullptr;
  }
  return nullptr;
}

bool UApplication::handleKey(const UKeyCode& key) {
  if (key.character == 0) return false;
  UMenuBar* bar = IViewServices::get().getMenuBar();
  return bar && bar->performShortcut(key);
}

namespace {
UApplication::MenuForgetter gMenuForgetter = nullptr;

// The lists that name menus without holding them: the command manager's macro menus and
// the forgetter's (the window manager's); true when any knew the menu.
bool forgetListedMenu(UMenu* menu) {
  if (!menu) return false;
  GCommandManager* commands = GCommandManager::peek();
  const bool macro = commands && commands->removeMacroMenu(menu);
  const bool other = gMenuForgetter && gMenuForgetter(menu);
  return macro || other;
}
} // namespace

bool UApplication::forgetMenu(UMenu* menu) { return forgetListedMenu(menu); }

void UApplication::menuDestroyed(UMenu* menu) {
  if (UApplication* application = getApplication())
    (void)application->forgetMenu(menu);
  else
    (void)forgetListedMenu(menu);
}

void UApplication::setMenuForgetter(MenuForgetter forgetter) { gMenuForgetter = forgetter; }
