// The Mac file dialogs of the file selector on Navigation Services: open one or several
// files, save and choose a folder. The type list becomes the type popup ("All Readable
// Documents" first in the open dialog when there are several types) and the object filter
// hides the files that do not match the chosen type. A dialog with a parent window that
// has a native window runs as its sheet; the others are application-modal. The added view
// lies in the dialog's custom area (the added window's native window is the dialog's), is
// drawn on the dialog's updates, takes its clicks and hears about location, selection and
// type changes and about the outcome.
#include "CoreServices/LaunchServices.h"
#include "UAddedWindow.h"
#include "FNFileSystem.h"
#include "HIToolbox/Navigation.h"
#include "UAlert.h"
#include "UCarbonEventHandler.h"
#include "IViewServices.h"
#include "UFileSelector.h"
#include "UTranslator.h"
#include "UWindow.h"
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>

namespace {
UTranslatableString kAllReadable = {"All Readable Documents", 0};
UTranslatableString kReplaceQuestion = {"Do you want to replace ", 0};
UTranslatableString kReplace = {"Replace", 0};
UTranslatableString kCancel = {"Cancel", 0};

constexpr OptionBits kPackageFlags = kNavSupportPackages | kNavAllowOpenPackages;
constexpr OptionBits kPopupFlagsCleared =
    kNavNoTypePopup | kNavAllFilesInPopup | kNavSelectAllReadableItem;
constexpr uint32 kAllListedTypes = 1;
constexpr uint32 kAnyTypeCode = 0x2A2A2A2A; // '****'
// A parent window with this style flag never gets a sheet.
constexpr uint32 kNoSheetStyle = 0x10000000;
// The view's attachment flags that stretch it to the custom area's right and bottom edges.
constexpr uint32 kStretchRight = 0x400;
constexpr uint32 kStretchBottom = 0x800;

// Runs the panel's handling of a change with the added window's drawing suspended, and
// puts the drawing state back afterwards.
template <typename F>
void withDrawingSuspended(UFileSelector* selector, F tell) {
  UAddedWindow* added = selector->getAddedWindow();
  UWindow* window = added ? added->getWindow() : nullptr;
  const bool was = window ? window->isDrawingSuspended() : false;
  if (window) window->setDrawingSuspended(true);
  tell();
  if (window) window->setDrawingSuspended(was);
}

Boolean filterProc(AEDesc* item, void* info, void* selector, NavFilterModes mode) {
  return UFileSelector::filterItem(item, info, selector, mode) ? 1 : 0;
}

void eventProc(NavEventCallbackMessage selector, NavCBRecPtr record, void* fileSelector) {
  UFileSelector::handleNavEvent(selector, record, fileSelector);
}

// The POSIX path of an 'fsrf' descriptor (or of the one item of a list); empty when the
// descriptor names no item.
std::string refPath(const AEDesc* desc) {
  AEDesc coerced = {typeNull, nullptr};
  if (!desc || AECoerceDesc(desc, typeFSRef, &coerced) != noErr) return std::string();
  FSRef ref;
  std::memset(&ref, 0, sizeof ref);
  const bool read = AEGetDescDataSize(&coerced) == sizeof ref &&
                    AEGetDescData(&coerced, &ref, sizeof ref) == noErr;
  AEDisposeDesc(&coerced);
  if (!read) return std::string();
  ref.path[sizeof ref.path - 1] = 0;
  return ref.path;
}

// The reply's n-th item (from 1) as a path of the kind; null when it cannot be read.
FNPath* replyItem(const NavReplyRecord& reply, long index, int32 kind) {
  FSRef ref;
  std::memset(&ref, 0, sizeof ref);
  AEKeyword keyword = 0;
  DescType type = 0;
  Size size = 0;
  if (AEGetNthPtr(&reply.selection, index, typeFSRef, &keyword, &type, &ref, sizeof ref, &size) !=
          noErr ||
      size != static_cast<Size>(sizeof ref))
    return nullptr;
  ref.path[sizeof ref.path - 1] = 0;
  FNPath* path = new (std::nothrow) FNPath(ref.path, kind);
  if (path && path->getNativePath().isEmpty()) {
    // A path the framework cannot hold is refused rather than shortened.
    path->dropReference();
    return nullptr;
  }
  return path;
}

// Sets the dialog's start location to the item (the dialog opens in a file's folder); with
// folderOfFile, a file path stands for the folder that holds it (the file need not exist).
// A path that names no existing item gives no location.
void setStartLocation(NavDialogRef dialog, const FNPath& start, bool folderOfFile) {
  FNPath item(start);
  if (folderOfFile && !item.isFolder()) {
    item.ascend();
    item.setKind(FPath::kFolder);
  }
  FSRef ref;
  const FString native = item.getNativePath();
  if (native.isEmpty() ||
      FSPathMakeRef(reinterpret_cast<const UInt8*>(native.text()), &ref, nullptr) != noErr)
    return;
  AEDesc location = {typeNull, nullptr};
  if (AECreateDesc(typeFSRef, &ref, sizeof ref, &location) != noErr) return;
  NavCustomControl(dialog, kNavCtlSetLocation, &location);
  AEDisposeDesc(&location);
}

// A CFArray of CFStrings (the array holds its own references), null without memory.
CFArrayRef makeArray(std::vector<CFStringRef>& texts) {
  CFArrayRef array = CFArrayCreate(nullptr, reinterpret_cast<const void**>(texts.data()),
                                   static_cast<CFIndex>(texts.size()), nullptr);
  for (CFStringRef s : texts)
    if (s) CFRelease(s);
  texts.clear();
  return array;
}

// What every dialog shares: the creation options, the parent's sheet, the run and the reply.
class NavSession {
public:
  NavSession(UWindow*& parent, const FString& title, bool packages) : parent_(parent) {
    NavGetDefaultDialogCreationOptions(&options_);
    title_ = title.toCFString(FString::kDefaultEncoding);
    options_.windowTitle = title_;
    if (packages) options_.optionFlags |= kPackageFlags;
    if (parent_ && (parent_->getStyleFlags() & kNoSheetStyle)) parent_ = nullptr;
    if (parent_ && parent_->getNativeHandle()) {
      options_.parentWindow = static_cast<WindowRef>(parent_->getNativeHandle());
      options_.modality = kWindowModalityWindowModal;
    } else {
      options_.modality = kWindowModalityAppModal;
    }
  }
  NavSession(const NavSession&) = delete;
  NavSession& operator=(const NavSession&) = delete;
  ~NavSession() {
    if (dialog_) NavDialogDispose(dialog_);
    if (popup_) CFRelease(popup_);
    if (saveName_) CFRelease(saveName_);
    if (title_) CFRelease(title_);
  }
  NavDialogCreationOptions& options() { return options_; }
  void setPopup(CFArrayRef popup) {
    popup_ = popup;
    options_.popupExtension = popup;
  }
  void setSaveName(CFStringRef name) {
    saveName_ = name;
    options_.saveFileName = name;
  }
  NavDialogRef& dialog() { return dialog_; }

  // Runs the dialog; true with a reply to read (then disposed by the session).
  bool run() {
    const bool sheet = options_.modality == kWindowModalityWindowModal;
    // The controller's idle pass keeps running while an application-modal dialog runs.
    UCarbonEventHandler& handler = UCarbonEventHandler::get();
    if (!sheet) handler.installIdleTimer();
    UFileSelector::dialogRunning = 1;
    const OSStatus ran = NavDialogRun(dialog_);
    if (sheet && ran == noErr)
      while (NavDialogGetUserAction(dialog_) == kNavUserActionNone)
        if (!IViewServices::get().processNextMessage()) break;
    UFileSelector::dialogRunning = 0;
    if (!sheet) handler.removeIdleTimer();
    if (ran != noErr) return false;
    haveReply_ = NavDialogGetReply(dialog_, &reply_) == noErr && reply_.validRecord;
    return haveReply_;
  }
  const NavReplyRecord& reply() const { return reply_; }
  long countItems() const {
    long n = 0;
    if (!haveReply_ || AECountItems(&reply_.selection, &n) != noErr) return 0;
    return n;
  }
  void endReply() {
    if (haveReply_) NavDisposeReply(&reply_);
    haveReply_ = false;
  }

private:
  UWindow*& parent_;
  NavDialogCreationOptions options_{};
  CFStringRef title_ = nullptr;
  CFArrayRef popup_ = nullptr;
  CFStringRef saveName_ = nullptr;
  NavDialogRef dialog_ = nullptr;
  NavReplyRecord reply_{};
  bool haveReply_ = false;
};

bool askReplace(FNPath* path) {
  const std::string question =
      std::string(UTranslatableString::get(kReplaceQuestion)) + path->getName().text() + "?";
  return UAlert::showWithDontAsk(question.c_str(), UTranslatableString::get(kReplace),
                                 UTranslatableString::get(kCancel), nullptr, nullptr) == 1;
}
} // namespace

void UFileSelector::runOpenDialog() {
  save_ = 0;
  currentType_ = typeAt(selectedType_);
  if (!currentType_) currentType_ = typeAt(0);
  NavSession session(parentWindow_, title_, packages_ != 0);
  NavDialogCreationOptions& options = session.options();
  const int32 count = countFileTypes();
  if (count > 1) {
    std::vector<CFStringRef> names;
    names.push_back(
        FString(UTranslatableString::get(kAllReadable)).toCFString(FString::kDefaultEncoding));
    for (int32 i = 0; i < count; ++i)
      names.push_back(getFileType(i)->getName().toCFString(FString::kDefaultEncoding));
    session.setPopup(makeArray(names));
    options.optionFlags &= ~kPopupFlagsCleared;
    options.optionFlags |= kNavDontConfirmReplacement;
  } else {
    options.optionFlags |= kNavNoTypePopup | kNavSupportPackages;
  }
  if (mode_ == kOpenFiles)
    options.optionFlags |= kNavAllowMultipleFiles;
  else
    options.optionFlags &= ~static_cast<OptionBits>(kNavAllowMultipleFiles);
  if (packages_) options.optionFlags |= kPackageFlags;
  options.optionFlags &= ~static_cast<OptionBits>(kNavAllowPreviews);
  NavEventUPP events = NewNavEventUPP(eventProc);
  NavObjectFilterUPP filter = NewNavObjectFilterUPP(filterProc);
  // A dialog that cannot be made shows nothing and tells nobody.
  if (NavCreateGetFileDialog(&options, nullptr, events, nullptr, filter, this, &session.dialog()) !=
      noErr) {
    DisposeNavEventUPP(events);
    DisposeNavObjectFilterUPP(filter);
    return;
  }
  if (startPath_) setStartLocation(session.dialog(), *startPath_, false);
  if (session.run()) {
    for (long i = 1; i <= session.countItems(); ++i)
      if (FNPath* path = replyItem(session.reply(), i, FPath::kFile)) results_.insertSorted(path);
    session.endReply();
  }
  if (results_.count() == 0)
    notify(kCancelClicked, nullptr);
  else
    notify(kOkClicked, results_.count() == 1 ? getSelectedPath(0) : nullptr);
  // The panel goes before the dialog that holds it.
  closeAddedWindow();
  DisposeNavEventUPP(events);
  DisposeNavObjectFilterUPP(filter);
}

void UFileSelector::runSaveDialog() {
  save_ = 1;
  currentType_ = typeAt(selectedType_);
  if (!currentType_) currentType_ = typeAt(0);
  NavSession session(parentWindow_, title_, packages_ != 0);
  NavDialogCreationOptions& options = session.options();
  std::vector<CFStringRef> names;
  for (int32 i = 0; i < countFileTypes(); ++i)
    names.push_back(getFileType(i)->getName().toCFString(FString::kDefaultEncoding));
  session.setPopup(makeArray(names));
  options.optionFlags &= ~kPopupFlagsCleared;
  // The selector asks before it replaces a file; the dialog never does.
  options.optionFlags |= kNavDontConfirmReplacement;
  if (startPath_ && !startPath_->isFolder()) {
    FString name = startPath_->getName();
    if (hideExtensions != 0) startPath_->getNameWithoutExtension(name);
    session.setSaveName(name.toCFString(FString::kDefaultEncoding));
  }
  NavEventUPP events = NewNavEventUPP(eventProc);
  const OSType type = currentType_ ? currentType_->getMacType() : 0;
  if (NavCreatePutFileDialog(&options, type, kAnyTypeCode, events, this, &session.dialog()) !=
      noErr) {
    DisposeNavEventUPP(events);
    return;
  }
  NavDialogSetSaveFileExtensionHidden(session.dialog(),
                                      static_cast<Boolean>(hideExtensions & 0xFF));
  if (startPath_) setStartLocation(session.dialog(), *startPath_, true);
  if (session.run()) {
    FNPath* path = replyItem(session.reply(), 1, FPath::kFolder);
    FString name;
    if (session.reply().saveFileName &&
        !name.fromCFString(session.reply().saveFileName, FString::kDefaultEncoding))
      name = "";
    session.endReply();
    if (path && !name.isEmpty()) {
      FNPath* file = new (std::nothrow) FNPath(name.text(), *path, FPath::kFile);
      path->dropReference();
      path = file;
    } else if (path) {
      path->dropReference();
      path = nullptr;
    }
    if (path && path->getNativePath().isEmpty()) {
      path->dropReference();
      path = nullptr;
    }
    if (path) {
      if (currentType_) path->setFileType(*currentType_);
      if (hideExtensions != 0 && currentType_ && path->findExtension(true) < 0)
        path->adjustExtension(true);
      // Replacing a file is always confirmed: without it the old file would be lost unasked.
      const bool accepted = !FNFileSystem::global().exists(path) || askReplace(path);
      if (accepted) {
        path->addReference();
        results_.append(path);
        notify(kOkClicked, path);
      }
      path->dropReference();
    }
  }
  if (results_.count() == 0) notify(kCancelClicked, nullptr);
  closeAddedWindow();
  DisposeNavEventUPP(events);
}

void UFileSelector::runFolderDialog() {
  NavSession session(parentWindow_, title_, packages_ != 0);
  NavEventUPP events = NewNavEventUPP(eventProc);
  if (NavCreateChooseFolderDialog(&session.options(), events, nullptr, this, &session.dialog()) !=
      noErr) {
    DisposeNavEventUPP(events);
    return;
  }
  if (startPath_) setStartLocation(session.dialog(), *startPath_, false);
  if (session.run()) {
    if (FNPath* path = replyItem(session.reply(), 1, FPath::kFolder)) results_.append(path);
    session.endReply();
  }
  if (results_.count() == 0)
    notify(kCancelClicked, nullptr);
  else
    notify(kOkClicked, getSelectedPath(0));
  closeAddedWindow();
  DisposeNavEventUPP(events);
}

bool UFileSelector::filterItem(AEDesc* item, void* info, void* selector, uint16) {
  UFileSelector* self = static_cast<UFileSelector*>(selector);
  if (!item || !self || item->descriptorType != typeFSRef) return true;
  if (info && static_cast<const NavFileOrFolderInfo*>(info)->isFolder) return true;
  FSRef ref;
  std::memset(&ref, 0, sizeof ref);
  if (AEGetDescDataSize(item) != static_cast<Size>(sizeof ref) ||
      AEGetDescData(item, &ref, sizeof ref) != noErr)
    return true;
  LSItemInfoRecord record;
  if (LSCopyItemInfoForRef(&ref, kLSRequestTypeCreator | kLSRequestExtension, &record) != noErr)
    return true;
  FFileType probe(record.filetype);
  if (record.extension) {
    FString extension;
    if (!extension.fromCFString(record.extension, FString::kDefaultEncoding)) {
      char ascii[256] = {};
      if (CFStringGetCString(record.extension, ascii, sizeof ascii, kCFStringEncodingASCII))
        extension = ascii;
    }
    probe.setExtension(extension.text());
    probe.setUnixExtension(extension.text());
    CFRelease(record.extension);
  }
  if (self->typeChoice_ == kAllListedTypes || self->typeChoice_ == kAnyTypeCode) {
    for (int32 i = 0; i < self->countFileTypes(); ++i)
      if (self->getFileType(i)->matches(probe)) return true;
    return false;
  }
  return !self->currentType_ || self->currentType_->matches(probe);
}

void UFileSelector::handleNavEvent(uint32 callbackSelector, NavCBRec* record, void* selector) {
  UFileSelector* self = static_cast<UFileSelector*>(selector);
  if (!self || !record) return;
  const int32 count = self->countFileTypes();
  // With several types the open dialog's popup starts with "All Readable Documents".
  const bool allEntry = !self->save_ && count > 1;
  switch (callbackSelector) {
    case kNavCBEvent: {
      const EventRecord* event =
          static_cast<const EventRecord*>(record->eventData.eventDataParms.param);
      if (!event) break;
      if (event->what == nullEvent) IViewServices::get().onIdle(true);
      if (event->what == updateEvt) self->drawAddedWindow(record);
      if (event->what == mouseDown) self->clickAddedWindow(*event);
      break;
    }
    case kNavCBCustomize: {
      if (!self->addedView_) break;
      Rect& area = record->customRect;
      const URect panel = self->addedView_->getFrame();
      // The dialog offers an empty area: it is asked for the panel's size.
      if (area.right < area.left) {
        area.right = static_cast<short>(area.left + panel.getWidth());
        area.bottom = static_cast<short>(area.top + panel.getHeight());
      }
      if (!self->addedWindow_) self->embedAddedWindow(record->window, area.left, area.top);
      break;
    }
    case kNavCBAdjustRect: {
      UAddedWindow* added = self->addedWindow_;
      UView* view = self->addedView_;
      if (!added || !view) break;
      withDrawingSuspended(self, [&] {
        const Rect& area = record->customRect;
        URect f = view->getFrame();
        f.offset(area.left - f.left, area.top - f.top);
        if (view->getFlags() & kStretchRight) f.right = area.right;
        if (view->getFlags() & kStretchBottom) f.bottom = area.bottom;
        view->setFrame(f, true);
        added->syncFrameFromNative();
        added->fitBoundsToFrame();
      });
      break;
    }
    case kNavCBStart: {
      if (self->addedView_ && !self->addedWindow_)
        self->embedAddedWindow(record->window, record->customRect.left, record->customRect.top);
      if (!self->currentType_ || count == 0) break;
      int32 number = -1;
      for (int32 i = 0; i < count && number < 0; ++i)
        if (self->getFileType(i)->getName().compare(self->currentType_->getName().text(), 0) == 0)
          number = i;
      if (number < 0) break;
      NavMenuItemSpec item;
      std::memset(&item, 0, sizeof item);
      item.menuType = static_cast<OSType>(number + (allEntry ? 1 : 0));
      NavCustomControl(record->context, kNavCtlSelectCustomType, &item);
      break;
    }
    case kNavCBNewLocation: {
      if (!refPath(static_cast<const AEDesc*>(record->eventData.eventDataParms.param)).empty())
        withDrawingSuspended(self, [self] { self->notify(kNewSelectedFolder, nullptr); });
      break;
    }
    case kNavCBSelectEntry: {
      const std::string text =
          refPath(static_cast<const AEDesc*>(record->eventData.eventDataParms.param));
      struct stat info;
      // Only a file is told; a folder is told when it is entered.
      if (text.empty() || stat(text.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) break;
      FNPath* path = new (std::nothrow) FNPath(text.c_str(), FPath::kFile);
      if (!path) break;
      withDrawingSuspended(self, [self, path] { self->notify(kNewSelectedPath, path); });
      path->dropReference();
      break;
    }
    case kNavCBPopupMenuSelect: {
      const auto* item =
          static_cast<const NavMenuItemSpec*>(record->eventData.eventDataParms.param);
      if (!item) break;
      int32 n = static_cast<int32>(item->menuType);
      if (allEntry) {
        if (n == 0) {
          self->typeChoice_ = kAllListedTypes;
          withDrawingSuspended(self, [self] {
            self->notify(kNewFileType, const_cast<FFileType*>(self->currentType_));
          });
          break;
        }
        --n;
      }
      if (const FFileType* picked = self->typeAt(n)) {
        self->currentType_ = picked;
        self->typeChoice_ = picked->getMacType();
      }
      withDrawingSuspended(
          self, [self] { self->notify(kNewFileType, const_cast<FFileType*>(self->currentType_)); });
      break;
    }
    case kNavCBCancel: self->notify(kCancelClicked, nullptr); break;
    default: break;
  }
}

void UFileSelector::embedAddedWindow(void* dialogWindow, int32 x, int32 y) {
  if (!addedView_) return;
  panelOrigin_ = UPoint(x, y);
  URect f = addedView_->getFrame();
  f.offset(x, y);
  addedView_->setFrame(f, true);
  UAddedWindow* added = openAddedWindow();
  if (!added) return;
  added->attachNative(dialogWindow);
  added->show();
}

void UFileSelector::drawAddedWindow(NavCBRec* record) {
  UAddedWindow* added = addedWindow_;
  const EventRecord* event =
      static_cast<const EventRecord*>(record->eventData.eventDataParms.param);
  if (!added || !added->getNativeHandle() ||
      reinterpret_cast<void*>(event->message) != added->getNativeHandle())
    return;
  // The dialog may have grown for the custom area after the panel was placed: the added
  // window takes the window's size first, so that no part of the panel is clipped away.
  added->syncFrameFromNative();
  added->fitBoundsToFrame();
  const Rect& area = record->customRect;
  added->drawArea(URect(area.left, area.top, area.right, area.bottom));
}

void UFileSelector::clickAddedWindow(const EventRecord& event) {
  UAddedWindow* added = addedWindow_;
  if (!added || !added->getNativeHandle()) return;
  WindowRef hit = nullptr;
  if (FindWindow(event.where, &hit) != inContent || hit != added->getNativeHandle()) return;
  added->syncFrameFromNative();
  added->fitBoundsToFrame();
  IViewServices& controller = IViewServices::get();
  const UPoint global(event.where.h, event.where.v);
  controller.notePress(event.when, reinterpret_cast<uintptr_t>(hit), 1);
  controller.setMousePosition(global);
  UPoint local = global;
  added->screenToView(local);
  // The dialog has the program look inactive to the mouse tracking; the panel's click is
  // the program's own.
  const bool wasInactive = controller.setInactive(false);
  added->onMouseDown(local);
  controller.setInactive(wasInactive);
}
