/*
 * Serves components from the application's own singletons: texts and folders are copied into
 * buffers the component supplies, commands go to the command manager, and createInstance makes
 * further host objects by interface id. Two of those, the menu bar and the comparer, are defined
 * here and registered by a static object at startup. Requests to open a file by name, or from
 * another thread, become a posted message that takes over the path objects, while openFile on the
 * main thread opens directly and reports the outcome. Menu items carry their owner's tag as text,
 * which is how they are found again for removal.
 */
#include "UPluginContext.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "GApplication.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "UApplication.h"
#include "UController.h"
#include "UMenu.h"
#include "UTranslator.h"
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

const FUID IID_IHostApplication(0xCC0B7716, 0x362B4EE5, 0x89EE5F41, 0x5458463F);
const FUID IID_IHostApplicationObsolete(0x14129EE3, 0x811948A8, 0x83C6B4BA, 0x6FBAE976);
const FUID IID_IHostApplication2(0x43B13CC1, 0x1B754432, 0xA09CD952, 0x7C1DD0AC);
const FUID IID_IHostClasses(0xEEC89683, 0x80DB4336, 0x9177273E, 0x138A763B);
const FUID IID_IHostMenuBar(0x231C02C4, 0x81A04725, 0x9C48705D, 0x5EDC66B3);
const FUID IID_IComparer(0x0407EB04, 0x37134E28, 0x9A8234AB, 0x4877B109);

namespace {
CmObject* newHostMenuBar() { return new (std::nothrow) UHostMenuBar; }

// A text copied into a component's buffer of kTextSize characters.
void copyText(char* buffer, const char* text) {
  // strncpy leaves out the terminator when the text fills the space, so the last byte is set
  // separately: a 300-character text keeps its first 255. It also pads short texts with zeros, so
  // the component's buffer must really hold kTextSize bytes.
  std::strncpy(buffer, text ? text : "", UPluginContext::kTextSize - 1);
  buffer[UPluginContext::kTextSize - 1] = 0;
}

// The native text of a folder into the component's buffer (at most 260 characters).
void copyFolder(char** location, const FNPath& folder) {
  if (!location || !*location) return;
  const FString text = folder.getNativePath();
  constexpr int32 kFolderSize = 260;
  // A path that does not fit gives an empty text rather than a cut one that would name another
  // folder: 259 characters are copied, 260 are not. The padding writes the full 260 bytes whatever
  // the length.
  std::strncpy(*location, text.length() < kFolderSize ? text.text() : "", kFolderSize - 1);
  (*location)[kFolderSize - 1] = 0;
}

// The framework object behind an interface (its class is a CmObject), or null; no
// reference is added.
CmObject* frameworkObject(FUnknown* unknown) {
  return unknown ? CmObjectFromUnknown(unknown, "CmObject") : nullptr;
}

FPath* pathOf(FUnknown* unknown) {
  // The type is tested by name before the cast, so null, a foreign object or a framework object of
  // another class gives null.
  CmObject* object = frameworkObject(unknown);
  return object && object->isTypeOf("FPath") ? static_cast<FPath*>(object) : nullptr;
}

// The native path of a path object (a new one, the caller's).
FNPath* nativeCopy(const FPath* path) {
  if (!path) return nullptr;
  // A native path is cloned and another kind of path is rebuilt from its full text; either way the
  // caller must release the result.
  if (path->isTypeOf("FNPath")) return static_cast<FNPath*>(path->clone());
  return new (std::nothrow) FNPath(path->getFullPath().text(), path->getKind());
}

FUnknown* newMenuBar() { return UHostMenuBar::create(); }
FUnknown* comparer() { return &UComparer::get(); }
void registerContextHostClasses() {
  FHostClasses::registerHostClass(IID_IHostMenuBar, newMenuBar);
  FHostClasses::registerHostClass(IID_IComparer, comparer);
}
FHostClassInit gContextHostClasses(registerContextHostClasses);

GApplication* documentApplication() {
  UApplication* application = UApplication::getApplication();
  // Null unless the running application is a GApplication, which the menu bar needs for inserting
  // command items.
  return application && application->isTypeOf("GApplication")
             ? static_cast<GApplication*>(application)
             : nullptr;
}
} // namespace

CM_DEFINE_CLASS(UHostMenuBar, CmObject, newHostMenuBar, 0)

// --- the host context ---

UPluginContext& UPluginContext::get() {
  static UPluginContext context;
  return context;
}

tresult UPluginContext::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // Each of the three interfaces has its own FUnknown base, so a query for FUnknown is answered
  // through IHostApplication every time and a component sees one identity. No reference is added,
  // as addRef and release do nothing here.
  if (IID_FUnknown.equals(iid) || IID_IHostApplication.equals(iid) ||
      IID_IHostApplicationObsolete.equals(iid)) {
    *obj = static_cast<IHostApplication*>(this);
    return kResultOk;
  }
  if (IID_IHostApplication2.equals(iid)) {
    *obj = static_cast<IHostApplication2*>(this);
    return kResultOk;
  }
  if (IID_IHostClasses.equals(iid)) {
    *obj = static_cast<IHostClasses*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult UPluginContext::getApplicationName(char* buffer) {
  if (buffer)
    copyText(buffer, UApplication::getApplication() ? UController::getAppKeyName().text() : "");
  return kResultOk;
}

tresult UPluginContext::getApplicationVersion(char* buffer) {
  if (buffer) copyText(buffer, UApplication::getVersion());
  return kResultOk;
}

tresult UPluginContext::getApplicationBuild(char* buffer) {
  if (buffer) copyText(buffer, UApplication::getBuild());
  return kResultOk;
}

tresult UPluginContext::getApplicationFolder(char** location) {
  FNPath folder;
  // When the folder cannot be found the component's buffer stays as it was, although the answer is
  // still kResultOk.
  if (UController::getApplicationFolder(folder)) copyFolder(location, folder);
  return kResultOk;
}

tresult UPluginContext::getMainWindow(void** window) {
  if (!window) return kResultOk;
  // Outside MDI mode the window is null and the call still succeeds, so a component must test the
  // pointer, not the result.
  UController& controller = UController::get();
  *window = controller.getMode() == IViewServices::kModeMDI ? controller.getFrameWindow() : nullptr;
  return kResultOk;
}

tresult UPluginContext::getLanguage(char* buffer) {
  if (!buffer) return kResultOk;
  if (UTranslator::global().getLanguageCode(buffer) != kResultOk) buffer[0] = 0;
  return kResultOk;
}

tresult UPluginContext::translate(const char* english, char* buffer, int32 size) {
  if (!english || !buffer || size <= 0) return kInvalidArgument;
  const char* translated = UTranslator::global().translate(english);
  // A text without a translation comes back in English.
  if (!translated) translated = english;
  const size_t length = std::strlen(translated);
  // The terminator must fit too: an 8-character text needs a size of 9. A longer text gives an
  // empty buffer, not a cut one, and still kResultOk.
  if (length < static_cast<size_t>(size))
    std::memcpy(buffer, translated, length + 1);
  else
    buffer[0] = 0;
  return kResultOk;
}

tresult UPluginContext::invokeCommand(const char* category, const char* name, bool execute) {
  GCommandManager& commands = GCommandManager::get();
  // With execute false the command is only tested, not run.
  return execute ? commands.performCommand(category, name) : commands.testCommand(category, name);
}

namespace {
// "ServiceAction" ("Command" "OpenFile", "Path", "ProjectDir") posted to the application.
void postOpenFile(FNPath* path, FNPath* projectFolder) {
  // Takes over both paths, either of which may be null: they end up in the message or are released
  // here, so callers must not touch them afterwards.
  UApplication* application = UApplication::getApplication();
  auto* message = application && gMessenger ? new (std::nothrow)
                                                  FMessage(UPluginContext::kServiceAction)
                                            : nullptr;
  if (!message) {
    if (path) path->release();
    if (projectFolder) projectFolder->release();
    return;
  }
  message->setString("Command", "OpenFile");
  // On success the message owns the path; when it cannot take it, the reference is still ours to
  // release.
  if (path && !message->setObject("Path", path, true)) path->release();
  if (projectFolder && !message->setObject("ProjectDir", projectFolder, true))
    projectFolder->release();
  gMessenger->post(application, message);
}
} // namespace

tresult UPluginContext::openFileByName(const char* path, const char* projectFolder) {
  // The request is only posted, so kResultOk does not tell whether the file was opened.
  postOpenFile(path ? new (std::nothrow) FNPath(path, FPath::kFile) : nullptr,
               projectFolder ? new (std::nothrow) FNPath(projectFolder, FPath::kFolder) : nullptr);
  return kResultOk;
}

tresult UPluginContext::getProjectFolder(char** location) {
  UApplication* application = UApplication::getApplication();
  const FPath* folder = application ? application->getProjectFolder() : nullptr;
  if (!folder) return kResultFalse;
  // The project folder may be another kind of path, and copyFolder needs a native one; the copy is
  // released once its text is out.
  FNPath* native = nativeCopy(folder);
  if (!native) return kResultFalse;
  copyFolder(location, *native);
  native->release();
  return kResultOk;
}

tresult UPluginContext::openFile(FUnknown* pathObject, FUnknown* projectObject) {
  FPath* path = pathOf(pathObject);
  if (!path) return kResultFalse;
  FPath* project = pathOf(projectObject);
  // On the main thread the document opens at once and the result tells whether it did. On another
  // thread the request is posted and kResultOk comes back before anything is opened.
  if (UController::isMainThread()) {
    UApplication* application = UApplication::getApplication();
    FNPath* native = nativeCopy(path);
    const bool opened = application && native && application->openDocumentAt(native);
    if (native) native->release();
    return opened ? kResultOk : kResultFalse;
  }
  // The message gets copies, so the component may release its own path objects as soon as the call
  // returns.
  postOpenFile(nativeCopy(path), project ? nativeCopy(project) : nullptr);
  return kResultOk;
}

tresult UPluginContext::createInstance(const TUID interfaceId, void** object) {
  if (!object) return kInvalidArgument;
  *object = FHostClasses::createObject(FUID(reinterpret_cast<const TUID*>(interfaceId)));
  return *object ? kResultOk : kResultFalse;
}

// --- the host menu bar ---

FUnknown* UHostMenuBar::create() {
  auto* bar = new (std::nothrow) UHostMenuBar;
  // The new object's first reference passes to the caller, who ends it with release.
  return bar ? static_cast<IHostMenuBar*>(bar) : nullptr;
}

tresult UHostMenuBar::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IHostMenuBar.equals(iid)) {
    addReference();
    *obj = static_cast<IHostMenuBar*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

void UHostMenuBar::tagText(int32 ownerTag, char* buffer, int32 size) {
  // The tag is widened with its sign before it is printed unsigned: 5 gives "5", while -1 gives
  // "18446744073709551615". Those 20 digits are the longest possible and fit the 32-byte buffers
  // used below.
  std::snprintf(buffer, static_cast<size_t>(size), "%" PRIu64,
                static_cast<uint64>(static_cast<int64>(ownerTag)));
}

tresult UHostMenuBar::addMenuItem(int32 ownerTag, const char* menuTitle, const char* itemTitle,
                                  int32 position, const char* category, const char* name) {
  GApplication* application = documentApplication();
  UMenuBar* bar = UController::get().getMenuBar();
  if (!application || !bar) return kInternalError;
  UMenu* menu = bar->findMenu(menuTitle ? menuTitle : "");
  if (!menu) return kInvalidArgument;
  // Before the separator that ends the position's group; at the end without one.
  int32 index = -1;
  // Position counts groups from 0. With Open, Close, separator, Print, separator, Quit, position 0
  // gives index 2 (after Close), position 1 gives index 4 (after Print), and position 2 finds no
  // separator, so the index stays -1 for the end.
  int32 separators = 0;
  for (int32 i = 0; i < menu->countItems(); ++i) {
    if (menu->getItem(i)->getTitle().compare(UMenu::kSeparator, 1) != 0) continue;
    if (separators++ == position) {
      index = i;
      break;
    }
  }
  // The flag is cleared on the command itself, not on the menu item, and removeMenuItems does not
  // set it again.
  if (GCommand* command = GCommandManager::get().findCommand(category, name))
    command->setFlags(command->getFlags() & ~GCommand::kHideable);
  UMenuItem* item = application->insertCommandItem(menu, category, name, itemTitle, index);
  if (!item) return kInternalError;
  char tag[32];
  tagText(ownerTag, tag, sizeof tag);
  // removeMenuItems finds the item by this text alone, so both must build it with tagText.
  item->setTagText(tag);
  return kResultOk;
}

tresult UHostMenuBar::removeMenuItems(int32 ownerTag) {
  // Once the application is quitting the menus are left alone, and the component's cleanup still
  // counts as done.
  if (UController::get().isQuitRequested()) return kResultOk;
  UMenuBar* bar = UController::get().getMenuBar();
  if (!documentApplication() || !bar) return kInternalError;
  char tag[32];
  tagText(ownerTag, tag, sizeof tag);
  for (int32 m = 0; m < bar->countMenus(); ++m) {
    UMenu* menu = bar->getMenu(m);
    // Runs backwards because a removal moves the later items down: going forwards, removing item 2
    // would put item 3 in its place and skip it. Only the items directly in each menu are looked
    // at.
    for (int32 i = menu->countItems() - 1; i >= 0; --i) {
      UMenuItem* item = menu->getItem(i);
      if (item->getTagText().compare(tag, 0) == 0) menu->removeItem(item);
    }
  }
  return kResultOk;
}

// --- the comparer ---

UComparer& UComparer::get() {
  static UComparer comparer;
  return comparer;
}

tresult UComparer::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // As in the context, no reference is added: the comparer is a static object whose addRef and
  // release do nothing.
  if (IID_FUnknown.equals(iid) || IID_IComparer.equals(iid)) {
    *obj = static_cast<IComparer*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult UComparer::isEqual(FUnknown* a, FUnknown* b) {
  CmObject* first = frameworkObject(a);
  CmObject* second = frameworkObject(b);
  // Equality means the same framework object, not equal contents. Both arguments are resolved to
  // their CmObject first, so two different interface pointers of one object still compare equal.
  if (first && second) return first == second ? kResultOk : kResultFalse;
  // One framework object and one foreign or null argument are simply unequal; only when neither is
  // a framework object is the call invalid.
  if (first || second) return kResultFalse;
  return kInvalidArgument;
}

tresult UComparer::compare(FUnknown* a, FUnknown* b, int32* result) {
  if (!result) return kInvalidArgument;
  CmObject* first = frameworkObject(a);
  CmObject* second = frameworkObject(b);
  // Unlike isEqual, ordering needs two framework objects, since the first one's own compare
  // decides; on failure the result is left unwritten.
  if (!first || !second) return kInvalidArgument;
  *result = first->compare(second);
  return kResultOk;
}
