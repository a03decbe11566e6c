/*
 * Carries a choice of files from a filter text through a platform dialog to a list of owned paths.
 * A caller constructs a selector and calls run, which picks the start folder, starts the dialog
 * for the mode and afterwards stores the folder used. The filter builders and the accept methods
 * are two ends of one numbering: the position of an entry in the filter comes back as a 1-based
 * index and is mapped to the type list again. The accept methods fill the results and then notify
 * the added window, which must be open at that moment to hear of it. Static objects connect the
 * class to the file system and the defaults pool during start-up.
 */
#include "UFileSelector.h"
#include "CmString.h"
#include "UAddedWindow.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "FNFileSystem.h"
#include "IViewServices.h"
#include "UTranslator.h"
#include "UView.h"
#include <cstring>
#include <new>
#include <vector>

namespace {
UTranslatableString kAllTypes = {"All Types: (", 0};
UTranslatableString kAnyType = {"Any Type (*.*)", 0};
UTranslatableString kInDirectory = {"In directory:", 0};

CmObject* newFileSelector() { return new (std::nothrow) UFileSelector(); }

void fileSelectorDefaultLocationHook() { UFileSelector::addDefaultLocation(); }
bool fileSelectorRegisterDefaultLocation() {
  FDefaultPool::addLoadHook(fileSelectorDefaultLocationHook);
  return true;
}
FInitializer gFileSelectorInitializer(fileSelectorRegisterDefaultLocation, "UFileSelector",
                                      nullptr);

// The file system's selectors run these dialogs: the first chosen path, with a reference
// of its own for the caller.
FNPath* fileSelectorRunSelector(int32 kind, const char* title, const FFileType* type,
                                FNPath* start) {
  // The selector lives on the stack and its results die with it, so the extra reference taken
  // below is what keeps the path alive for the caller. A cancelled run gives 0 and so null.
  UFileSelector selector(kind, title, type, start);
  if (selector.run() < 1) return nullptr;
  FNPath* chosen = selector.getSelectedPath(0);
  if (chosen) chosen->addReference();
  return chosen;
}
struct ConnectFileSystemSelectors {
  ConnectFileSystemSelectors() { FNFileSystem::setSelectorRunner(&fileSelectorRunSelector); }
} gConnectFileSystemSelectors;

// Out-of-range indexes are normal input here: -1 stands for the combined entry and an index past
// the end for the any-type entry, and both must give null.
const FFileType* typeIn(const CmLinkedList* types, int32 index) {
  if (!types || index < 0 || index >= types->count()) return nullptr;
  return static_cast<const FFileType*>(types->at(index));
}

// The extensions the open filter's entries use, each distinct text once, in order.
std::vector<FString> collectExtensions(const CmLinkedList* types) {
  std::vector<FString> seen;
  auto note = [&seen](const FString& e) {
    // The comparison is case-sensitive, so "JPG" and "jpg" count as two extensions.
    for (const FString& s : seen)
      if (std::strcmp(s.text(), e.text()) == 0) return;
    seen.push_back(e);
  };
  for (int32 i = 0; types && i < types->count(); ++i) {
    const FFileType* t = typeIn(types, i);
    note(t->getExtension());
    const FString& other = t->getUnixExtension();
    if (!other.isEmpty() && std::strcmp(other.text(), t->getExtension().text()) != 0) note(other);
  }
  return seen;
}

void appendEntry(std::string& filter, const std::string& text, const std::string& pattern) {
  filter += text;
  filter += '\0';
  filter += pattern;
  filter += '\0';
}
} // namespace

CM_DEFINE_CLASS(UFileSelector, CmObject, newFileSelector, 0)

int32 UFileSelector::dialogRunning = 0;
int16 UFileSelector::hideExtensions = 1;

UFileSelector::UFileSelector() { init(kOpenFile, nullptr, nullptr); }

// Leaves types_ null on entry to init, which then makes an empty list.
UFileSelector::UFileSelector(int32 mode, const char* title, FNPath* startPath) {
  init(mode, title, startPath);
}

UFileSelector::UFileSelector(int32 mode, const char* title, const FFileType* type,
                             FNPath* startPath) {
  init(mode, title, startPath);
  if (type) {
    // The list gets its own copy, so the caller's type may go away while the selector is in use.
    FFileType* copy = new (std::nothrow) FFileType(*type);
    if (copy) types_->append(copy);
  }
}

UFileSelector::UFileSelector(int32 mode, const char* title, CmLinkedList* types, int32 selectedType,
                             FNPath* startPath) {
  // The shared list must be in place before init runs. Otherwise init would make a new list, and
  // it would also set the ownership of that list; a caller's list keeps the ownership it came
  // with.
  if (types) {
    types->addReference();
    types_ = types;
  }
  init(mode, title, startPath);
  selectedType_ = selectedType;
}

void UFileSelector::init(int32 mode, const char* title, FNPath* startPath) {
  mode_ = mode;
  title_ = title ? title : "";
  // Only the pointer is stored, without a reference, so the caller must keep the start path alive
  // until run has returned.
  startPath_ = startPath;
  if (!types_) {
    types_ = new (std::nothrow) CmLinkedList();
    // The list's elements are the selector's own copies.
    if (types_) types_->setOwnership(CmContainer::kOwning);
  }
  results_.setOwnership(CmContainer::kOwning);
}

UFileSelector::~UFileSelector() {
  // The added window is built around the added view, so it is closed before the view's reference
  // is given up.
  closeAddedWindow();
  results_.removeAll();
  if (types_) types_->dropReference();
  if (addedView_) addedView_->dropReference();
}

void UFileSelector::setAddedWindow(UView* view) {
  // The new reference is taken before the old one is dropped, so setting the same view again
  // cannot destroy it in between.
  if (view) view->addReference();
  if (addedView_) addedView_->dropReference();
  addedView_ = view;
}

UAddedWindow* UFileSelector::openAddedWindow() {
  if (addedWindow_ || !addedView_) return addedWindow_;
  addedWindow_ = new (std::nothrow) UAddedWindow(addedView_);
  return addedWindow_;
}

void UFileSelector::closeAddedWindow() {
  if (!addedWindow_) return;
  UAddedWindow* window = addedWindow_;
  // The member is cleared before the release, so that anything reached while the window goes away
  // finds no added window and notify answers -1.
  addedWindow_ = nullptr;
  window->dropReference();
}

FNPath* UFileSelector::getSelectedPath(int32 n) const {
  if (n < 0 || n >= results_.count()) return nullptr;
  return static_cast<FNPath*>(results_.at(n));
}

FFileType* UFileSelector::getFileType(int32 n) const {
  return const_cast<FFileType*>(typeIn(types_, n));
}

FFileType* UFileSelector::findFileType(uint32 macType) const {
  for (int32 i = 0; i < countFileTypes(); ++i)
    if (getFileType(i)->getMacType() == macType) return getFileType(i);
  return nullptr;
}

int32 UFileSelector::run() {
  results_.removeAll();
  FNPath remembered(FPath::kFolder);
  const FFileType* keyType = nullptr;
  // A remembered folder is looked up only without a start path and only in the file modes. With
  // selectedType_ -1 there is no key type, so no folder is read here or stored after the dialog.
  if (!startPath_ && (mode_ == kOpenFile || mode_ == kOpenFiles || mode_ == kSaveFile)) {
    keyType = typeAt(selectedType_);
    if (keyType && getRememberedFolder(*keyType, remembered)) startPath_ = &remembered;
  }
  // The dialog is a modal run of its own: its panel follows the mouse and takes clicks
  // even when a press opened it.
  IViewServices& controller = IViewServices::get();
  // The previous state is kept and put back after the dialog, so nested suspensions by a caller
  // survive the run.
  const bool wasSuspended = controller.suspendMouseTracking(false);
  if (mode_ == kOpenFile || mode_ == kOpenFiles)
    runOpenDialog();
  else if (mode_ == kSaveFile)
    runSaveDialog();
  else
    runFolderDialog();
  controller.suspendMouseTracking(wasSuspended);
  // The remembered path is a local of this call; leaving its address in startPath_ would dangle,
  // and a later run would skip the lookup.
  if (startPath_ == &remembered) startPath_ = nullptr;
  // Saving remembers the folder of the type as opening does.
  if (keyType && results_.count() > 0) rememberFolder(*keyType, *getSelectedPath(0));
  UWindow* focus = parentWindow_ ? parentWindow_ : controller.getActiveWindow();
  if (focus) controller.activateWindowFocus(focus);
  return results_.count();
}

// Uses the same extension count as buildOpenFilter, because acceptOpenAnswer relies on both
// agreeing about the entry. A single type with "tif" and "tiff" already has two extensions and
// gets one.
bool UFileSelector::hasAllTypesEntry(const CmLinkedList* types) {
  return types && collectExtensions(types).size() > 1;
}

std::string UFileSelector::buildOpenFilter(const CmLinkedList* types, int32* selectedType) {
  std::string filter;
  for (int32 i = 0; types && i < types->count(); ++i) {
    const FFileType* t = typeIn(types, i);
    const std::string e1 = t->getExtension().text();
    const FString& other = t->getUnixExtension();
    const bool second =
        !other.isEmpty() && std::strcmp(other.text(), t->getExtension().text()) != 0;
    std::string text = std::string(t->getName().text()) + " (." + e1;
    std::string pattern = "*." + e1;
    // A type named "TIFF" with "tif" and "tiff" gives the text "TIFF (.tif,.tiff)" and the pattern
    // "*.tif;*.tiff".
    if (second) {
      text += std::string(",.") + other.text();
      pattern += std::string(";*.") + other.text();
    }
    appendEntry(filter, text + ")", pattern);
  }
  // Every distinct extension is listed: the combined entry grows with the list.
  const std::vector<FString> extensions = collectExtensions(types);
  if (extensions.size() > 1) {
    std::string list;
    for (const FString& e : extensions) {
      if (!list.empty()) list += ';';
      list += std::string("*.") + e.text();
    }
    appendEntry(filter, std::string(UTranslatableString::get(kAllTypes)) + list + ")", list);
    // The combined entry follows the types directly, so its 0-based index is the type count: with
    // three types -1 becomes 3. Without a combined entry -1 is left unchanged.
    if (selectedType && *selectedType == -1) *selectedType = types->count();
  }
  appendEntry(filter, UTranslatableString::get(kAnyType), "*.*");
  filter += '\0';
  return filter;
}

std::string UFileSelector::buildSaveFilter(const CmLinkedList* types) {
  std::string filter;
  for (int32 i = 0; types && i < types->count(); ++i) {
    const FFileType* t = typeIn(types, i);
    if (t->getExtension().isEmpty()) continue;
    const std::string e = t->getExtension().text();
    appendEntry(filter, std::string(t->getName().text()) + " (." + e + ")", "*." + e);
  }
  filter += '\0';
  return filter;
}

int32 UFileSelector::acceptOpenAnswer(const char* buffer, size_t length, int32 filterIndex) {
  // The buffer's texts, up to the empty one that ends the list.
  std::vector<std::string> texts;
  // The length bounds both loops, so a buffer without a closing empty text still ends the scan.
  for (size_t at = 0; buffer && at < length && buffer[at];) {
    size_t end = at;
    while (end < length && buffer[end]) ++end;
    texts.emplace_back(buffer + at, end - at);
    at = end + 1;
  }
  if (texts.empty()) return 0;
  const int32 count = countFileTypes();
  selectedType_ = filterIndex - 1;
  // With three types and a combined entry, filter index 4 gives 3, which equals the count and
  // becomes -1. Index 5, the any-type entry, stays 4. Without a combined entry index 4 is the
  // any-type entry and stays 3.
  if (selectedType_ == count && hasAllTypesEntry(types_)) selectedType_ = -1;
  if (texts.size() == 1) {
    FNPath* path = new (std::nothrow) FNPath(texts[0].c_str(), FPath::kFile);
    if (!path) return 0;
    if (std::strcmp(path->getFullPath().text(), texts[0].c_str()) != 0) {
      // A path the framework cannot hold is refused rather than shortened.
      path->dropReference();
      return 0;
    }
    // The combined and any-type entries have no type, so the path then keeps its name and type as
    // answered.
    if (mode_ == kOpenFile) {
      currentType_ = typeAt(filterIndex - 1);
      if (currentType_) {
        path->setFileType(*currentType_);
        path->adjustExtension(true);
      }
    }
    results_.append(path);
    notify(kOkClicked, path);
    return 1;
  }
  std::string folder = texts[0];
  // A root such as "C:\" already ends in the separator, while "C:\pics" needs one before "a.png"
  // is joined.
  if (folder.back() != FNPath::nativeSeparator()) folder += FNPath::nativeSeparator();
  int32 added = 0;
  for (size_t i = 1; i < texts.size(); ++i) {
    const std::string full = folder + texts[i];
    FNPath* path = new (std::nothrow) FNPath(full.c_str(), FPath::kFile);
    if (!path) continue;
    // A name that does not survive the conversion is left out alone; the other files are still
    // added.
    if (std::strcmp(path->getFullPath().text(), full.c_str()) != 0) {
      path->dropReference();
      continue;
    }
    results_.insertSorted(path);
    ++added;
  }
  // Several files are announced with one message that carries no path.
  if (added > 0) notify(kOkClicked, nullptr);
  return added;
}

bool UFileSelector::acceptSaveAnswer(const char* fullPath, int32 filterIndex,
                                     bool (*replace)(FNPath* path)) {
  if (!fullPath || !*fullPath) return false;
  FNPath* path = new (std::nothrow) FNPath(fullPath, FPath::kFile);
  if (!path) return false;
  if (std::strcmp(path->getFullPath().text(), fullPath) != 0) {
    path->dropReference();
    return false;
  }
  FNFileSystem& files = FNFileSystem::global();
  files.resolveLink(path);
  // The type's extension is applied before the existence test, so the replace question concerns
  // the final name: "report" saved as a "txt" type is tested as "report.txt".
  currentType_ = typeAt(filterIndex - 1);
  if (currentType_) {
    path->setFileType(*currentType_);
    path->adjustExtension(false);
  }
  // Without a replace function an existing file is refused. A refusal adds no result and sends no
  // message.
  if (files.exists(path) && !(replace && replace(path))) {
    path->dropReference();
    return false;
  }
  results_.append(path);
  notify(kOkClicked, path);
  return true;
}

bool UFileSelector::acceptFolderAnswer(const char* fullPath) {
  if (!fullPath || !*fullPath) return false;
  FNPath* path = new (std::nothrow) FNPath(fullPath, FPath::kFolder);
  if (!path) return false;
  results_.append(path);
  notify(kOkClicked, path);
  return true;
}

std::string UFileSelector::createPromptLabel(const std::string& folder) {
  // The label shows a long folder elided; the folder that is made keeps its whole text.
  const std::string shown = folder.size() > 50 ? folder.substr(0, 48) + ".." : folder;
  return std::string(UTranslatableString::get(kInDirectory)) + "\n\n" + shown;
}

bool UFileSelector::getRememberedFolder(const FFileType& type, FNPath& folder) {
  FDefaults* group = FDefaultPool::get().findDefaults(kFolderGroup, 0, false);
  const char* text =
      group ? group->getString(FNFileSystem::selectorFolderKey(type).text()) : nullptr;
  // An empty stored text counts as none, and the caller's folder is left untouched.
  if (!text || !*text) return false;
  folder.setFullPath(text, FPath::kFolder);
  return true;
}

void UFileSelector::rememberFolder(const FFileType& type, const FNPath& file) {
  // Works on a copy because the given path is usually one of the results. "C:\pics\a.png" is
  // stored as "C:\pics", and a path that is already a folder is stored as it is.
  FNPath folder(file);
  if (!folder.isFolder()) folder.ascend();
  FDefaults* group = FDefaultPool::get().findDefaults(kFolderGroup, 0, true);
  if (group)
    group->setString(FNFileSystem::selectorFolderKey(type).text(), folder.getFullPath().text());
}

UPoint UFileSelector::getLocation() {
  CmObject* stored = FDefaultPool::get().getObject(kDefaultsGroup, kLocationKey, "UPoint", 0);
  if (stored) return *static_cast<UPoint*>(stored);
  return UPoint(kDefaultLocationH, kDefaultLocationV);
}

void UFileSelector::setLocation(const UPoint& where) {
  UPoint* point = new (std::nothrow) UPoint(where);
  if (!point) return;
  FDefaultPool::get().setObject(kDefaultsGroup, kLocationKey, point, 0);
}

void UFileSelector::addDefaultLocation() {
  FDefaults* group = FDefaultPool::get().findDefaults(kDefaultsGroup, 0, true);
  // Any entry in the group stops this, so a stored location is not overwritten by the default.
  if (!group || !group->isEmpty()) return;
  setLocation(UPoint(kDefaultLocationH, kDefaultLocationV));
}

int32 UFileSelector::notify(int32 kind, CmObject* object) {
  // Indexed by the notification kind, so the order must follow the Notification enum.
  static const char* const kTypes[] = {"NewSelectedPath", "NewSelectedFolder", "NewFileType",
                                       "OkClicked", "CancelClicked"};
  if (!addedWindow_ || kind < 0 || kind > kCancelClicked) return -1;
  FMessage message("FileSelector");
  CmString* type = new (std::nothrow) CmString(kTypes[kind]);
  if (!type) return -1;
  message.setObject("Type", type, true);
  if (object) message.setObject(kind == kNewFileType ? "FileType" : "SelectedPath", object, false);
  return addedWindow_->handleMessage(message);
}
