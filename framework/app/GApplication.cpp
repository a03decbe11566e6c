/*
 * Connects menus, keys and messages with documents, undo and the stored settings. Menu items and
 * key commands arrive in handleMessage, which turns them into a category and a name for
 * performCommand; that method serves both to ask whether a command is enabled and to run it.
 * Settings pass through FDefaultPool: file-level functions supply first values and a save hook,
 * finishStartup copies the stored values into members, and storeSettings copies them back. The
 * lists of documents and recent menus hold counted references, while the current and override
 * processors are plain pointers that forgetActionProcessor must clear before a processor ends.
 */
#include "GApplication.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FFileType.h"
#include "FInitializer.h"
#include "FMemoryStream.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FSafeFile.h"
#include "FSimpleArchive.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "GDocument.h"
#include "GKeyCommand.h"
#include "GPreferenceManager.h"
#include "GRecentDocumentPaths.h"
#include "UAlert.h"
#include "UController.h"
#include "UDesktop.h"
#include "UFileSelector.h"
#include "UMenu.h"
#include "UTranslator.h"
#include "UWindow.h"
#include "UsageProfile.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

namespace {
// Passed to the class definition below; it answers null, so no second application can come from
// it.
CmObject* newDocumentApplication() { return nullptr; }

// Falls back to the English text when the translator answers null or an empty text, so a missing
// translation still shows a readable title.
const char* appText(const char* english) {
  const char* t = UTranslator::global().translate(english);
  return t && *t ? t : english;
}

// The default items of the menu bar and their commands.
struct TagCommand {
  // The id of the menu item. The numbers 6, 8 and 9 are also written out in createMenuBar and
  // updateEditMenus and must change together with this table.
  int32 tag;
  const char* category;
  const char* name;
};
// Searched from the top by commandOfTag, so a tag should stand here once. A menu message with tag
// 5, for example, becomes the command "File", "Save As".
constexpr TagCommand kTagCommands[] = {
    {1, "File", "New"},
    {2, "File", "Open"},
    {3, "File", "Close"},
    {4, "File", "Save"},
    {5, "File", "Save As"},
    {6, "File", "Revert"},
    {7, "File", "Quit"},
    {8, "Edit", "Undo"},
    {9, "Edit", "Redo"},
    {10, "Edit", "Cut"},
    {11, "Edit", "Copy"},
    {12, "Edit", "Paste"},
    {13, "Edit", "Delete"},
    {14, "Edit", "Select All"},
    {15, "Edit", "Select None"},
    {GApplication::kPreferencesTag, "File", "Preferences"},
    {GApplication::kKeyCommandsTag, "File", "Key Commands"},
};

// The default key commands (modifiers 1 Shift, 2 Alt, 4 Ctrl; key codes of UKeyCode).
constexpr uint8 kShiftKey = 1;
constexpr uint8 kAltKey = 2;
// Each modifier is a single bit, so they combine with |: Ctrl with Shift is 4 | 1 = 5, Ctrl with
// Alt is 4 | 2 = 6.
constexpr uint8 kCtrlKey = 4;
// A row whose character, key code and modifiers are all 0 lists a command without a default key. A
// command may have several rows: "Delete" has one for key code 22 and one for key code 1. Category
// and name must match the texts in performCommand exactly, as the comparison there respects case.
constexpr GKeyCommandRecord kDefaultKeyCommands[] = {
    {"File", "New", 'N', 0, kCtrlKey},
    {"File", "Open", 'O', 0, kCtrlKey},
    {"File", "Close", 'W', 0, kCtrlKey},
    {"File", "Save", 'S', 0, kCtrlKey},
    {"File", "Save New Version", 'S', 0, kCtrlKey | kAltKey},
    {"File", "Save As", 'S', 0, kCtrlKey | kShiftKey},
    {"File", "Revert", 0, 0, 0},
    {"File", "Quit", 'Q', 0, kCtrlKey},
    {"File", "Preferences", 0, 0, 0},
    {"File", "Key Commands", 0, 0, 0},
    {"Edit", "Undo", 'Z', 0, kCtrlKey},
    {"Edit", "Redo", 'Z', 0, kCtrlKey | kShiftKey},
    {"Edit", "History", 0, 0, 0},
    {"Edit", "Cut", 'X', 0, kCtrlKey},
    {"Edit", "Copy", 'C', 0, kCtrlKey},
    {"Edit", "Paste", 'V', 0, kCtrlKey},
    {"Edit", "Delete", 0, 22, 0},
    {"Edit", "Delete", 0, 1, 0},
    {"Edit", "Select All", 'A', 0, kCtrlKey},
    {"Edit", "Select None", 'A', 0, kCtrlKey | kShiftKey},
    {"Navigate", "Left", 0, 11, 0},
    {"Navigate", "Right", 0, 13, 0},
    {"Navigate", "Up", 0, 12, 0},
    {"Navigate", "Down", 0, 14, 0},
    {"Navigate", "Add Left", 0, 11, kShiftKey},
    {"Navigate", "Add Right", 0, 13, kShiftKey},
    {"Navigate", "Add Up", 0, 12, kShiftKey},
    {"Navigate", "Add Down", 0, 14, kShiftKey},
    {"Navigate", "Top", 0, 10, 0},
    {"Navigate", "Bottom", 0, 9, 0},
};

// Fired commands are counted in the document application's usage profile (which counts
// only while profiling is on).
void countFiredCommand(const char* kind, const char* name, int32 count) {
  // The counter is a plain function with no object behind it, so the application is looked up at
  // each call, and without one the count is dropped.
  if (GApplication* app = GApplication::getDocumentApplication())
    app->getUsageProfiles().countUsage(kind, name, count);
}

bool sameName(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool sameIgnoringCase(const char* a, const char* b) {
  // The casts keep bytes above 127 from becoming negative, which tolower does not accept.
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // True only when both texts end together: "Open" against "OpenFile" leaves the loop with 0
  // against 'F' and gives false.
  return *a == *b;
}

// The settings registered on the first run.
bool registerApplicationDefaults() {
  GApplication* app = GApplication::getDocumentApplication();
  // The recent list may be added here and again in runPreInitializers; the pool lists an object
  // once, so the order of the two calls does not matter.
  if (app) app->addAutoSavers(FDefaultPool::get());
  FDefaults* g = FDefaultPool::get().findDefaults(GApplication::kDefaultsGroup, 0, true);
  // A closed pool has no group to offer; the initializer still reports success.
  if (!g) return true;
  // A value that is already in the group stays, so the numbers here count only for settings that
  // were not stored yet.
  g->setIntIfAbsent("Auto Save State", 0);
  g->setIntIfAbsent("Auto Save Interval", 600000);
  // Groups as (app && mode is 1) ? 5 : 0, so without an application the value is 0.
  g->setIntIfAbsent("Startup Action", app && app->getMode() == 1 ? 5 : 0);
  g->setIntIfAbsent("Usage Profile", 0);
  return true;
}
FInitializer gDefaultsInitializer(registerApplicationDefaults, "GApplication", nullptr);

// Runs as a save hook, which brings the members' current values into the pool before the file is
// written. A save without hooks writes the group as it stands.
void saveApplicationSettings() {
  if (GApplication* app = GApplication::getDocumentApplication()) app->storeSettings();
}
struct ApplicationHookRegistration {
  ApplicationHookRegistration() { FDefaultPool::addSaveHook(&saveApplicationSettings); }
} gApplicationHooks;

// The native path of a settings file beside the defaults file.
FString settingsFileBesideDefaults(const char* name) {
  FString defaults = FDefaultPool::get().getPath("");
  // The defaults file's folder.
  FString text(defaults);
  // Position of the last separator of either kind. For "C:\a\Defaults.xml" it is 4, and the first
  // 5 characters, "C:\a\", are kept. Without a separator it stays -1, the folder has length 0, and
  // the result is a bare file name.
  int32 cut = -1;
  for (int32 i = 0; i < text.length(); ++i)
    if (text.text()[i] == '/' || text.text()[i] == '\\') cut = i;
  FString folder(text.text(), cut + 1);
  folder += name;
  folder += ".xml";
  return folder;
}

// The whole file, or false.
bool readWholeDocument(const FString& native, std::string& out) {
  // Binary mode keeps the bytes unchanged; a conversion of line ends would damage an archive.
  std::ifstream in(native.text(), std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(), a real read error does. An empty file
  // therefore answers true with no bytes, and openDocument tests for that itself.
  return !in.bad();
}
} // namespace

CM_DEFINE_CLASS(GApplication, UApplication, newDocumentApplication, 0)

FString GApplication::settingsFilePath(const char* name) {
  return settingsFileBesideDefaults(name);
}

// Holds no reference. The constructor sets it, and the destructor clears it only while it still
// names the object that is ending.
GApplication* GApplication::current_ = nullptr;

// The base constructor may already have decided to quit. Then there are no processor and no
// preferences, and this object does not become the current application; the recent list is made in
// either case.
GApplication::GApplication(int32 mode, const char* name, bool showFrameLater)
    : UApplication(mode, name, showFrameLater), mode_(mode) {
  // Without memory for the list the start-up fails (finishStartup answers false).
  recent_ = new (std::nothrow) GRecentDocumentPaths(GRecentDocumentPaths::kDefaultLimit);
  if (recent_) recent_->setTarget(this);
  if (!isQuit()) {
    defaultProcessor_ = new (std::nothrow) GActionProcessor;
    // Both members name the same object, but only the reference in defaultProcessor_ is dropped by
    // the destructor.
    currentProcessor_ = defaultProcessor_;
    // Without memory for them there are no preferences to edit (each use checks).
    preferences_ = new (std::nothrow) GPreferenceManager;
    GPreferenceManager::setGlobal(preferences_);
    current_ = this;
    GCommandManager::setUsageCounter(&countFiredCommand);
  }
}

GApplication::~GApplication() {
  // Done whatever autoSave_ says, so that the controller keeps no pointer to an object that is
  // ending.
  UController::get().removeIdleHandler(this);
  setDocumentTemplate(nullptr);
  // Gives back the list's reference to each document. Nothing is saved or asked here, so that has
  // to happen before the application ends.
  for (int32 i = 0; i < documents_.count(); ++i) documents_.at(i)->dropReference();
  documents_.removeAll();
  // Each menu leaves the list before its reference goes: a menu that ends with it tells
  // this application, which must not find it listed any more.
  while (recentMenus_.count() > 0) {
    UMenu* menu = recentMenus_.at(recentMenus_.count() - 1);
    recentMenus_.removeAt(recentMenus_.count() - 1);
    menu->dropReference();
  }
  // Cleared only if the global manager is still this one, and before the reference goes, so the
  // global pointer does not outlive the object.
  if (GPreferenceManager::global() == preferences_) GPreferenceManager::setGlobal(nullptr);
  if (preferences_) preferences_->dropReference();
  if (recent_) {
    // The defaults pool may still hold the list as an auto-saver, so the list can outlive this
    // application and must not keep it as its target.
    recent_->setTarget(nullptr);
    recent_->dropReference();
  }
  // The default processor's destruction asks this application to forget it.
  currentProcessor_ = nullptr;
  // No reference was taken for the override processor, so it is only forgotten.
  overrideProcessor_ = nullptr;
  if (GActionProcessor* processor = defaultProcessor_) {
    // The member is emptied before the drop: when the ending processor calls
    // forgetActionProcessor, no member matches any more and no menu update is posted for a dying
    // application.
    defaultProcessor_ = nullptr;
    processor->dropReference();
  }
  // If another application object has become the current one meanwhile, its pointer and its usage
  // counter stay.
  if (current_ == this) {
    GCommandManager::setUsageCounter(nullptr);
    current_ = nullptr;
  }
}

void GApplication::setAutoSave(bool on) {
  // Only a change reaches the controller, so switching on twice registers a single idle handler.
  if (on == autoSave_) return;
  autoSave_ = on;
  if (on)
    UController::get().addIdleHandler(this);
  else
    UController::get().removeIdleHandler(this);
}

void GApplication::setDocumentTemplate(CmObject* object) {
  // The new reference is taken before the old one goes. In the other order, setting the same
  // object again could destroy it when the application held the last reference.
  if (object) object->addReference();
  if (documentTemplate_) documentTemplate_->dropReference();
  documentTemplate_ = object;
}

void GApplication::setUsageProfiling(bool on) { usage_.setUsageProfiling(on); }
bool GApplication::isUsageProfiling() const { return usage_.isUsageProfiling(); }

void GApplication::addAutoSavers(FDefaultPool& pool) {
  if (recent_) pool.addAutoSaver(recent_);
}

bool GApplication::runPreInitializers() {
  // The pool hands stored states to its auto-savers in finishLoad, so the recent list has to be
  // registered before that to get its entries back.
  addAutoSavers(FDefaultPool::get());
  return UApplication::runPreInitializers();
}

void GApplication::storeSettings() {
  // Creates the group when it is missing. Null, as from a closed pool, ends the method before the
  // usage profile is written as well.
  FDefaults* g = FDefaultPool::get().findDefaults(kDefaultsGroup, 0, true);
  if (!g) return;
  g->setInt("Auto Save State", autoSave_ ? 1 : 0);
  g->setInt("Auto Save Interval", autoSaveInterval_);
  // This value has no entry in registerApplicationDefaults; until it has been stored once,
  // finishStartup leaves the member at its initial value.
  g->setInt("Auto Save Files", autoSaveFiles_);
  g->setInt("Startup Action", startupAction_);
  g->setInt("Usage Profile", isUsageProfiling() ? 1 : 0);
  const FString usage = settingsFileBesideDefaults("Usage Profile");
  usage_.saveUsageProfile(usage.text(), getName().text(), getVersion());
}

// Reads settings and usage counts first, then lets the base class finish, and only then chooses
// what to open. False means that the start-up failed.
bool GApplication::finishStartup() {
  if (!recent_) return false;
  // Looks without creating the group. Each member changes only when its value is found, so an
  // absent setting keeps the initial one.
  if (FDefaults* g = FDefaultPool::get().findDefaults(kDefaultsGroup, 0, false)) {
    int32 v = 0;
    if (g->getInt("Auto Save State", v)) setAutoSave(v != 0);
    if (g->getInt("Auto Save Interval", v)) autoSaveInterval_ = v;
    if (g->getInt("Auto Save Files", v)) autoSaveFiles_ = v;
    if (g->getInt("Startup Action", v)) startupAction_ = v;
    if (g->getInt("Usage Profile", v)) setUsageProfiling(v != 0);
    // A list an earlier build kept in the group, when the auto-saver got none. Only a
    // recent-document list is ever built from what is stored under the key.
    if (auto* stored =
            static_cast<GRecentDocumentPaths*>(g->getObject(kRecentKey, "GRecentDocumentPaths"))) {
      // Goes from the last entry to the first: a stored list A, B, C is added as C, B, A, which
      // makes A the latest addition, matching at(0) as the document to reopen. A list that already
      // has entries is left alone.
      if (recent_->count() == 0)
        for (int32 i = stored->count() - 1; i >= 0; --i) recent_->add(stored->at(i));
      // Takes the old list out of the group so that it is not imported again after the next save.
      // The pointer came without a reference and must not be used after this line.
      g->setObject(kRecentKey, nullptr);
    }
  }
  const FString usage = settingsFileBesideDefaults("Usage Profile");
  usage_.loadUsageProfile(usage.text());
  if (!UApplication::finishStartup()) return false;
  updateRecentDocumentsMenus(nullptr);
  // With a document already open neither the start-up action nor the dialog is wanted.
  if (documents_.count() > 0) return true;
  // Ctrl held down during start-up replaces the stored action by the dialog, even when that action
  // is to do nothing.
  if (UController::get().getModifierFlags() & UController::kCtrl) {
    showStartupDialog();
    return true;
  }
  // Mode 1 moves the stored number up by one: 0 is handled as 1, and the first-run value 5 as 6. A
  // result without a case of its own shows the start-up dialog.
  const int32 action = startupAction_ + (mode_ == 1 ? 1 : 0);
  switch (action) {
    case kDoNothing: break;
    case kOpenLast:
      if (recent_->count() > 0) {
        // The entry belongs to the recent list, and opening a document changes that list, so a
        // separate copy is handed over.
        FNPath* copy = new (std::nothrow) FNPath(*recent_->at(0));
        if (copy) {
          openDocument(copy, false);
          copy->dropReference();
        }
      }
      break;
    case kOpenDefaultTemplate: openDocument(nullptr, true); break;
    // A null path makes openDocument put up the file selector.
    case kShowOpenDialog: openDocument(nullptr, false); break;
    case kShowTemplateDialog: newDocument(nullptr); break;
    default: showStartupDialog(); break;
  }
  return true;
}

UMenuBar* GApplication::createMenuBar() {
  UMenuBar* bar = UApplication::createMenuBar();
  UMenu* file = getFileMenu();
  // Without a File menu the bar is returned as the base class made it, with nothing bound.
  if (!bar || !file) return bar;
  // Tags 1 to 7 are looked up in the File menu, 8 to 15 in the Edit menu. The items for
  // Preferences and Key Commands are inserted further down.
  for (const TagCommand& c : kTagCommands)
    if (c.tag <= 15) bindMenuItem(c.tag <= 7 ? file : getEditMenu(), c.tag, c.category, c.name);
  UMenuItem* revert = file->findItemById(6);
  // The place right after Revert, or the end of the menu without it. With Revert at index 5, at is
  // 6 and the menu then reads Revert, separator, Preferences, Key Commands.
  const int32 at = revert ? file->indexOfDirectItem(revert) + 1 : file->countItems();
  // Each at the same place: they end up in reverse order.
  insertCommandItem(file, "File", "Key Commands", appText("Key Commands..."), at, kKeyCommandsTag);
  insertCommandItem(file, "File", "Preferences", appText("Preferences..."), at, kPreferencesTag);
  file->insertCommandItem(at, UMenuItem::kSeparator, 0, nullptr);
  return bar;
}

void GApplication::registerDefaultKeyCommands() {
  GCommandManager::get().addKeyCommands(kDefaultKeyCommands,
                                        static_cast<int32>(std::size(kDefaultKeyCommands)));
}

UMenuItem* GApplication::insertCommandItem(UMenu* menu, const char* category, const char* name,
                                           const char* title, int32 index, int32 tag) {
  if (!menu || !category || !name) return nullptr;
  return menu->insertCommand(category, name, title, index, tag, nullptr);
}

UMenuItem* GApplication::bindMenuItem(UMenu* menu, int32 tag, const char* category,
                                      const char* name) {
  // A missing menu or item gives null, which bindItemToCommand ignores, so a bar may lack some of
  // the default items.
  UMenuItem* item = menu ? menu->findItemById(tag) : nullptr;
  bindItemToCommand(item, category, name, nullptr);
  return item;
}

void GApplication::bindItemToCommand(UMenuItem* item, const char* category, const char* name,
                                     const char* description) {
  if (!item || !category || !name) return;
  GCommandManager& manager = GCommandManager::get();
  GCommand* command = manager.findOrAddCommand(category, name, description);
  if (!command) return;
  item->setTarget(command, false);
  // An item of a hideable command disappears while the command is inactive; for other commands the
  // visibility is fixed. Both branches set the flag, because an item may have been bound to
  // another command before.
  if (command->isHideable()) {
    item->setFlags(UMenuItem::kFixedVisibility, false);
    item->setFlags(UMenuItem::kHidden, !command->isActive());
  } else {
    item->setFlags(UMenuItem::kFixedVisibility, true);
  }
  // Without a key command the item keeps the shortcut it was made with.
  if (GKeyCommand* first = manager.findFirstKeyCommand(category, name)) {
    UKeyCode key = first->getKey();
    // Menus show capitals: 'n' - 'a' + 'A' is 'N'. Only the local copy changes, the key command
    // keeps its own key.
    if (key.character >= 'a' && key.character <= 'z')
      key.character = static_cast<uint8>(key.character - 'a' + 'A');
    item->setKeyCode(key);
  }
}

bool GApplication::forgetMenu(UMenu* menu) {
  if (!menu) return false;
  // The list holds a reference, so a listed menu is never one being destroyed.
  const int32 at = recentMenus_.indexOf(menu);
  if (at >= 0) {
    // The menu leaves the list before its reference is dropped. If the drop ends the menu and it
    // calls back here, it is no longer found and no second reference is given up.
    recentMenus_.removeAt(at);
    menu->dropReference();
    return true;
  }
  return UApplication::forgetMenu(menu);
}

bool GApplication::handleKey(const UKeyCode& key) {
  // The base class sees the key first; key commands get only what it did not handle.
  return UApplication::handleKey(key) || GCommandManager::get().processKey(key);
}

// When the tag is unknown, category and name keep the values they had.
bool GApplication::commandOfTag(int32 tag, const char*& category, const char*& name) {
  for (const TagCommand& c : kTagCommands)
    if (c.tag == tag) {
      category = c.category;
      name = c.name;
      return true;
    }
  return false;
}

int32 GApplication::handleMessage(FMessage& message) {
  const bool perform = message.isMessage(static_cast<uint32>(kMenuCommand));
  const bool query = message.isMessage(static_cast<uint32>(UMenuItem::kMenuEnable));
  if (perform || query) {
    const char* category = nullptr;
    const char* name = nullptr;
    if (commandOfTag(static_cast<int32>(message.getInt("Tag")), category, name)) {
      const int32 result = performCommand(category, name, query);
      // performCommand answers 1, -1, or 0 for a command it does not know. Asked, 1 stays 1 and -1
      // becomes 0, a disabled item; performed, both count as handled and give 1. With 0 the
      // message goes on to the base class.
      if (result != 0) return query ? (result > 0 ? 1 : 0) : 1;
    }
    return UApplication::handleMessage(message);
  }
  // The command manager's actions: 2000 performs, 2001 asks whether enabled.
  const bool performAction = message.isMessage(static_cast<uint32>(GAction::kPerform));
  const bool queryAction = message.isMessage(static_cast<uint32>(GAction::kQuery));
  if (performAction || queryAction) {
    // Here a result of -1 is passed on unchanged, unlike in the menu branch above. An object that
    // is not a GAction, or a command answering 0, leaves the message to the base class.
    if (auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action"))))
      if (const int32 result =
              performCommand(action->getCategory().text(), action->getName().text(), queryAction))
        return result;
    return UApplication::handleMessage(message);
  }
  if (message.isMessage(GActionProcessorBase::kUpdateEditMenus)) {
    updateEditMenus();
    return 1;
  }
  if (message.isMessage("StartupAction")) {
    // Type 0 makes a new document and 1 opens the path in the message, or asks with the selector
    // when there is none. Other values reach the last branch, which shows the dialog.
    const int64 type = message.getInt("Type");
    if (type == 0) {
      newDocument(nullptr);
    } else if (type == 1) {
      auto* given = static_cast<FNPath*>(CmObjectCast("FNPath", message.getObject("Path")));
      FNPath* copy = given ? new (std::nothrow) FNPath(*given) : nullptr;
      openDocument(copy, false);
      if (copy) copy->dropReference();
      // Nothing opened (the selector cancelled, a file that cannot be read): in mode 1 the
      // start-up dialog comes back.
      if (gMessenger)
        if (auto* again = new (std::nothrow) FMessage("StartupAction")) {
          // Type 2 lands in the branch below, which checks for mode 1 and an empty document list
          // itself. So the message can be posted after a successful opening too and then does
          // nothing.
          again->setInt("Type", 2);
          gMessenger->post(this, again);
        }
    } else if (mode_ == 1 && documents_.count() == 0) {
      showStartupDialog();
    }
    return 1;
  }
  if (message.isMessage("ServiceAction")) {
    const char* command = message.getString("Command");
    if (!command || !sameIgnoringCase(command, "OpenFile")) return 0;
    auto* path = static_cast<FNPath*>(CmObjectCast("FNPath", message.getObject("Path")));
    // Answers 1 whether or not the file could be opened; a null path or a type that is not
    // accepted is turned down by canOpenDocument.
    openDocumentAt(path);
    return 1;
  }
  return UApplication::handleMessage(message);
}

// With query set nothing is changed: 1 means enabled, -1 disabled. When performing, both say that
// the command is known here. 0 means that it is not, and the caller looks further.
int32 GApplication::performCommand(const char* category, const char* name, bool query) {
  if (!category || !name) return 0;
  GDocument* front = getFrontDocument();
  if (sameName(category, "File")) {
    if (sameName(name, "New")) {
      if (!query) newDocument(nullptr);
      return 1;
    }
    if (sameName(name, "Open")) {
      if (query) return 1;
      UController::get().setWaitCursor(true);
      openDocument(nullptr, false);
      UController::get().setWaitCursor(false);
      return -1;
    }
    if (sameName(name, "Close")) {
      UWindow* window = UDesktop::get().getFrontDocumentWindow();
      if (query) return window ? 1 : -1;
      if (window) window->requestClose();
      return -1;
    }
    if (sameName(name, "Save") || sameName(name, "Save New Version")) {
      // Save is enabled only for a modified front document. Performing without a front document
      // also ends here, with -1.
      if (query || !front) return front && front->isModified() ? 1 : -1;
      if (!front->isModified()) return -1;
      FNPath* target = nullptr;
      FNPath* old = nullptr;
      if (front->getPath()) {
        // Two copies are needed: old serves to go back after a failed save, while makeUnique
        // changes target. If there is no memory for old, target stays null and nothing is saved.
        old = new (std::nothrow) FNPath(*front->getPath());
        target = old ? new (std::nothrow) FNPath(*old) : nullptr;
        // The next version: the first free name after the path's own number (-01, -02, ...).
        // Without a free name nothing is saved, so that no earlier version is overwritten.
        if (target && sameName(name, "Save New Version") && !target->makeUnique()) {
          target->dropReference();
          target = nullptr;
        }
      } else {
        target = askForPath(true, appText("Save As"), front->getSuggestedPath());
      }
      if (!target) {
        if (old) old->dropReference();
        return 1;
      }
      // The path is set before saving because saveDocument without a path writes to the document's
      // own one and lists that as recent. For a document that had no path, old is null and a
      // failed save leaves it without one again.
      front->setPath(target);
      // A failed save leaves the document where it was (and still modified).
      if (!saveDocument(front, nullptr)) front->setPath(old);
      target->dropReference();
      if (old) old->dropReference();
      return 1;
    }
    if (sameName(name, "Save As")) {
      // Unlike Save, this is enabled for an unmodified document too.
      if (query || !front) return front ? 1 : -1;
      FNPath* chosen = askForPath(true, appText("Save As"), front->getPath());
      if (!chosen) return -1;
      FNPath* old = front->getPath() ? new (std::nothrow) FNPath(*front->getPath()) : nullptr;
      front->setPath(chosen);
      if (!saveDocument(front, nullptr)) front->setPath(old);
      chosen->dropReference();
      if (old) old->dropReference();
      return 1;
    }
    if (sameName(name, "Revert")) {
      if (query || !front || !front->getPath()) return front && front->getPath() ? 1 : -1;
      if (UAlert::show(appText("Revert to the previously saved version?"), appText("Revert"),
                       appText("Cancel"), nullptr) != 1)
        return -1;
      // A copy that does not depend on the front document, which is closed and removed further
      // down.
      FNPath path(*front->getPath());
      // Keeps the old document alive through close and removeDocument, which gives back the list's
      // reference.
      front->addReference();
      UController::get().setWaitCursor(true);
      // Asking for a fresh document matters: otherwise openDocument would find the front document
      // under this path and return it without reading the file. The old one is closed only after
      // the new one was read, so a failure loses nothing.
      if (openDocument(&path, true)) {
        front->close();
        removeDocument(front);
      }
      UController::get().setWaitCursor(false);
      front->dropReference();
      return -1;
    }
    if (sameName(name, "Preferences")) {
      if (query) return 1;
      // Asked again while the editor is open: it closes.
      UWindow* modal = UController::get().getFrontModalWindow();
      if (auto* editor = static_cast<UWindow*>(CmObjectCast("GPreferenceEditor", modal)))
        editor->close();
      else
        openPreferences(nullptr);
      return 1;
    }
    if (sameName(name, "Key Commands")) {
      if (!query) GCommandManager::get().openKeyCommandEditor(false);
      return 1;
    }
    if (sameName(name, "Quit")) {
      // canQuit is asked only when the command is performed; a refusal still answers 1.
      if (!query && canQuit()) UController::get().requestQuit();
      return 1;
    }
    return 0;
  }
  if (sameName(category, "Edit")) {
    GActionProcessorBase* processor = currentProcessor_;
    // A missing processor counts as busy, which keeps the Undo and Redo queries below from using a
    // null pointer.
    const bool busy = !processor || processor->isBusy();
    if (sameName(name, "Undo")) {
      if (query) return !busy && processor->getUndoAction() ? 1 : -1;
      if (processor) processor->undo();
      return 1;
    }
    if (sameName(name, "Redo")) {
      if (query) return !busy && processor->getRedoAction() ? 1 : -1;
      if (processor) processor->redo();
      return 1;
    }
    if (sameName(name, "History")) {
      auto* standard = static_cast<GActionProcessor*>(CmObjectCast("GActionProcessor", processor));
      // Only the standard processor has these stacks. With another one, or none, the history is
      // disabled and performing it does nothing.
      const bool any = standard && (standard->getUndoStack().count() > 0 ||
                                    standard->getRedoStack().count() > 0);
      if (query) return any ? 1 : -1;
      if (any) standard->showHistory();
      return 1;
    }
  }
  // Commands such as Cut, Copy and Paste have menu items and keys but no branch here; the 0 lets
  // handleMessage pass them to the base class.
  return 0;
}

GActionProcessorBase* GApplication::getActionProcessor() const {
  return overrideProcessor_ ? overrideProcessor_ : defaultProcessor_;
}

void GApplication::setOverrideProcessor(GActionProcessorBase* processor) {
  GActionProcessorBase* old = overrideProcessor_;
  overrideProcessor_ = processor;
  // A new override becomes current at once. Taking it away changes the current processor only if
  // that was the old override; null then selects the default one. A different processor that is
  // current meanwhile stays.
  if (processor || currentProcessor_ == old) setCurrentProcessor(processor);
}

void GApplication::setCurrentProcessor(GActionProcessorBase* processor) {
  // Null stands for the override processor or, without one, the default. No reference is taken, so
  // a processor has to be forgotten before it ends.
  if (!processor) processor = getActionProcessor();
  if (processor == currentProcessor_) return;
  currentProcessor_ = processor;
  GActionProcessorBase::postUpdateEditMenus();
}

void GApplication::forgetActionProcessor(GActionProcessorBase* processor) {
  if (!processor) return;
  if (overrideProcessor_ == processor) overrideProcessor_ = nullptr;
  if (defaultProcessor_ == processor) defaultProcessor_ = nullptr;
  if (currentProcessor_ == processor) {
    // Comes after the two checks above, so getActionProcessor can no longer answer the processor
    // that is leaving. The result may be null.
    currentProcessor_ = getActionProcessor();
    GActionProcessorBase::postUpdateEditMenus();
  }
}

void GApplication::updateEditMenus() {
  // The windows of controller mode 1 refresh their own bars with their edit controllers'
  // processors; the other modes share the main bar.
  if (mode_ != 1) updateEditMenus(UController::get().getMenuBar(), currentProcessor_);
}

void GApplication::updateEditMenus(UMenuBar* bar, GActionProcessorBase* processor) {
  if (!bar) return;
  struct Item {
    int32 tag;
    const char* english;
  };
  static constexpr Item kItems[] = {{8, "Undo"}, {9, "Redo"}};
  int32 changedItems = 0;
  for (UMenu* menu : bar->getMenus()) {
    for (const Item& it : kItems) {
      UMenuItem* item = menu->findItemById(it.tag);
      const char* word = appText(it.english);
      // Compares only as many characters as the translated word has, so "Undo Move" from an
      // earlier update is still recognised. An item with the right tag but another title is left
      // alone.
      if (!item || std::strncmp(item->getTitle().text(), word, std::strlen(word)) != 0) continue;
      GAction* action = nullptr;
      // While the processor is busy no action is offered: both items fall back to the bare word
      // and are disabled.
      if (processor && !processor->isBusy())
        action = it.tag == 8 ? processor->getUndoAction() : processor->getRedoAction();
      FString title(word);
      if (action) {
        title += " ";
        // An action without a title lends its name: one named "Move" gives "Undo Move".
        title += action->getTitle().isEmpty() ? action->getName() : action->getTitle();
      }
      item->setTitle(title.text());
      item->setEnabled(action != nullptr);
      // Both items have been updated, so the remaining menus need no search.
      if (++changedItems == 2) return;
    }
  }
}

void GApplication::openPreferences(const char* focusPath) {
  if (preferences_) preferences_->openEditor(focusPath);
}

// The caller owns the returned path and must drop its reference. Null means that nothing was
// chosen or that memory ran out.
FNPath* GApplication::askForPath(bool save, const char* title, FNPath* start) {
  CmTArray<const FFileType*> types;
  collectDocumentFileTypes(!save, types);
  FNPath* folder = start;
  FNPath* stored = nullptr;
  if (!folder) {
    // The pool gives the stored folder out without a reference, so it is not dropped here. A start
    // path from the caller takes precedence over it.
    stored = static_cast<FNPath*>(
        FDefaultPool::get().getObject(UFileSelector::kFolderGroup, "Project", "FNPath", 0));
    folder = stored;
  }
  const FFileType* type = types.count() > 0 ? types.at(0) : nullptr;
  UFileSelector selector(save ? UFileSelector::kSaveFile : UFileSelector::kOpenFile, title, type,
                         folder);
  if (selector.run() < 1) return nullptr;
  FNPath* chosen = selector.getSelectedPath(0);
  if (!chosen) return nullptr;
  // The chosen file's folder is where the next selector starts.
  FString folderText;
  if (chosen->getFolder(folderText)) {
    FNPath* where = new (std::nothrow) FNPath(folderText.text(), FPath::kFolder);
    // The pool takes over the reference to the new folder path, so there is no drop here.
    if (where) FDefaultPool::get().setObject(UFileSelector::kFolderGroup, "Project", where, 0);
  }
  // The selected path comes from the local selector, so the caller gets a copy of its own.
  return new (std::nothrow) FNPath(*chosen);
}

const FFileType& GApplication::getDocumentFileType() {
  // A static object, so its address stays valid in the lists that collectDocumentFileTypes fills.
  static FFileType type;
  return type;
}

void GApplication::collectDocumentFileTypes(bool, CmTArray<const FFileType*>& types) {
  types.add(&getDocumentFileType());
}

bool GApplication::canOpenDocument(FNPath* path) {
  if (!path) return false;
  CmTArray<const FFileType*> types;
  collectDocumentFileTypes(true, types);
  const FFileType& type = path->getFileType();
  for (int32 i = 0; i < types.count(); ++i)
    if (types.at(i) && (types.at(i)->isEqual(&type) || types.at(i)->matches(type))) return true;
  return false;
}

bool GApplication::openDocumentAt(FNPath* path) {
  // The check comes first: it rejects a null path, for which openDocument would put up the
  // selector.
  return canOpenDocument(path) && openDocument(path, false) != nullptr;
}

void GApplication::removeDocument(GDocument* document) {
  const int32 at = documents_.indexOf(document);
  if (at < 0) return;
  // Taken out of the list before the drop, so the list does not name a document that ends with
  // this reference. For a document that is not listed nothing is dropped.
  documents_.removeAt(at);
  document->dropReference();
}

// The returned document belongs to the list and carries no reference for the caller. Null means
// cancelled or not opened.
GDocument* GApplication::openDocument(FNPath* path, bool fresh) {
  FNPath* chosen = nullptr;
  if (!path) {
    chosen = askForPath(false, appText("Open"), nullptr);
    if (!chosen) return nullptr;
    path = chosen;
  }
  GDocument* result = nullptr;
  // A document already open under the same path is returned without reading its file again, unless
  // a fresh one is asked for.
  if (!fresh)
    for (int32 i = 0; i < documents_.count(); ++i) {
      FNPath* open = documents_.at(i)->getPath();
      if (open && open->isEqual(path)) result = documents_.at(i);
    }
  if (!result) {
    // The whole file is read first; the archive builds only documents.
    std::string bytes;
    if (readWholeDocument(path->getNativePath(), bytes) && !bytes.empty()) {
      FMemoryStream stream;
      if (stream.write(bytes.data(), static_cast<int64>(bytes.size())) ==
          static_cast<int64>(bytes.size())) {
        stream.rewind();
        FSimpleArchive archive(&stream, false);
        auto* document = static_cast<GDocument*>(archive.readObject("GDocument", false));
        // An object can come back although the archive reports an error; such a document may be
        // incomplete and is given up.
        if (document && archive.getStatus() == FArchive::kNoError) {
          document->setPath(path);
          // The list takes over the reference from readObject, so none is added, unlike in
          // keepDocument. The path is set first, so acceptsItself can already see it.
          if (document->acceptsItself() && documents_.add(document)) {
            // What reading and setPath did to the document does not count as a change by the user.
            document->setModified(false);
            addRecentDocument(document->getPath());
            documentOpened(document);
            result = document;
          } else {
            document->dropReference();
          }
        } else if (document) {
          document->dropReference();
        }
      }
    }
  }
  if (chosen) {
    // The alert appears only when the file was picked in the selector here; a caller that gave a
    // path just gets null.
    if (!result) showAlert(appText("The document could not be opened."));
    chosen->dropReference();
  }
  return result;
}

bool GApplication::keepDocument(GDocument* document) {
  // A listed document answers true without a second reference, so keeping it twice is harmless;
  // null answers false.
  if (!document || documents_.indexOf(document) >= 0) return document != nullptr;
  if (!documents_.add(document)) return false;
  // Taken only after the list accepted the document, so a failure leaves its count unchanged.
  document->addReference();
  return true;
}

bool GApplication::saveDocument(GDocument* document, FNPath* path) {
  if (!document) return false;
  FNPath* target = path ? path : document->getPath();
  if (!target) return false;
  FMemoryStream stream;
  {
    // The archive has its own block and is finished before the stream's data is written out. The
    // document is built completely in memory, so an error here returns before any file is touched.
    FSimpleArchive archive(&stream, true);
    if (!archive.writeObject(document, false) || archive.getStatus() != FArchive::kNoError ||
        !stream.isValid())
      return false;
  }
  // Never a half-written document under its own name: a temporary file replaces it whole.
  const FString native = target->getNativePath();
  if (native.isEmpty() ||
      !FSafeFile::write(native.text(), stream.getData(), static_cast<size_t>(stream.getSize())))
    return false;
  // Saving to a path given by the caller leaves the recent list alone.
  if (!path) addRecentDocument(document->getPath());
  document->markSaved();
  return true;
}

void GApplication::addRecentDocument(const FNPath* path) {
  if (recent_ && recent_->add(path)) updateRecentDocumentsMenus(nullptr);
}

UMenu* GApplication::addRecentDocumentsMenu(const char* title) {
  UMenu* menu = new (std::nothrow) UMenu(title, kRecentMenuFlag);
  if (!menu) return nullptr;
  if (!recentMenus_.add(menu)) {
    menu->dropReference();
    return nullptr;
  }
  UMenu* file = getFileMenu();
  if (mode_ == 0 && file) {
    // The first reference belongs to recentMenus_, this second one to the File menu. In other
    // modes the menu is only listed and returned, and the caller places it.
    menu->addReference();
    if (file->countItems() >= 3) {
      // Puts the menu before the last two items. With 10 items at is 8; the separator inserted at
      // the same index moves the menu to 9, and the old last two follow at 10 and 11.
      const int32 at = file->countItems() - 2;
      file->insertItem(menu, at);
      file->insertCommandItem(at, UMenuItem::kSeparator, 0, nullptr);
    } else {
      file->addItem(menu);
    }
    menu->setFlags(kRecentMenuFlag, true);
  }
  updateRecentDocumentsMenus(menu);
  return menu;
}

void GApplication::updateRecentDocumentsMenus(UMenu* menu) {
  if (!menu) {
    // Null stands for the whole list; the inner calls get listed menus, which are not null, so
    // this goes one level deep.
    for (int32 i = 0; i < recentMenus_.count(); ++i) updateRecentDocumentsMenus(recentMenus_.at(i));
    return;
  }
  // Rebuilt completely because an item's id is its index in the recent list; after a new entry the
  // old ids would name other documents.
  menu->removeAllItems();
  for (int32 i = 0; recent_ && i < recent_->count(); ++i) {
    const FString shown = GRecentDocumentPaths::shownPath(recent_->at(i)->getNativePath().text());
    char number[16];
    std::snprintf(number, sizeof number, "%d ", static_cast<int>(i + 1));
    FString text(number);
    text += shown;
    UMenuItem* item = menu->addCommandItem(text.text(), i, recent_);
    // The first nine entries get '1' to '9'. From the tenth on, with i at 9, '1' + i would no
    // longer be a digit.
    if (item && i < 9) item->setMnemonic(static_cast<uint16>('1' + i));
  }
  menu->setEnabled(menu->countItems() > 0);
}
