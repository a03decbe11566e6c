/*
 * Runs an AppKit open or save panel and turns its answer into the selector's results. Both entry
 * points meet in runInternal, which builds the type list, sets up the panel and picks a sheet or a
 * modal run. Either way the end goes through openPanelDidEnd: a modal run calls it directly, a
 * sheet reaches it later through the run-time delegate object. Reference counts on the selector
 * cover both cases, one for the length of the call and one held by the sheet's delegate.
 */
#include "CocoaFileSelector.h"

#include "CoreServices/UTType.h"
#include "../../CFrame.h"
#include "MacSupport.h"
#include "NSViewFrame.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qxmgui {

namespace {
Class gDelegateClass = nullptr;
char gDelegateClassName[64] = ""; // outlives the static destructors

// The name is read back from the class that was made. If making it fails, the name stays empty and
// the next call tries again.
void initDelegateClass() {
  if (gDelegateClass) return;
  gDelegateClass = makeRuntimeClass("QXMGUI_FileSelector_Delegate", "NSObject");
  if (gDelegateClass)
    std::snprintf(gDelegateClassName, sizeof gDelegateClassName, "%s",
                  class_getName(gDelegateClass));
}

// Receives the end of a sheet; holds one reference to its selector while it lives.
class QXMGUI_FileSelector_Delegate : public NSObject, public NSSavePanel::SheetDelegate {
public:
  explicit QXMGUI_FileSelector_Delegate(CocoaFileSelector* selector) : _fileSelector(selector) {
    if (_fileSelector) _fileSelector->remember();
  }
  void openPanelDidEnd_returnCode_contextInfo(NSSavePanel* panel, int32_t returnCode,
                                              void*) override {
    // The selector is still alive here because this object's reference is given up only in the
    // destructor.
    if (_fileSelector) _fileSelector->openPanelDidEnd(panel, returnCode);
    // Gives up the reference from new, which no one else releases. Autorelease keeps the object
    // valid until this callback has returned.
    autorelease();
  }

protected:
  ~QXMGUI_FileSelector_Delegate() override {
    if (_fileSelector) _fileSelector->forget();
  }

private:
  CocoaFileSelector* _fileSelector;
};

std::string utf8(CFStringRef s) {
  if (!s) return {};
  // The maximum size leaves out the terminator, hence the extra byte. Three UTF-16 units can need
  // 9 bytes of UTF-8, so the buffer gets 10.
  const CFIndex size =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
  std::vector<char> buffer(static_cast<size_t>(size), 0);
  return CFStringGetCString(s, buffer.data(), size, kCFStringEncodingUTF8) ? buffer.data() : "";
}

// The identifier of one tag, or empty when none results.
std::string identifierFor(CFStringRef tagClass, CFStringRef tag) {
  if (!tag) return {};
  CFStringRef identifier = UTTypeCreatePreferredIdentifierForTag(tagClass, tag, nullptr);
  std::string out = utf8(identifier);
  // The identifier comes from a Create function, so it is released here, and only when present,
  // since CFRelease does not accept null.
  if (identifier) CFRelease(identifier);
  return out;
}

std::string identifierFor(CFStringRef tagClass, const char* tag) {
  if (!tag) return {};
  CFStringRef s = CFStringCreateWithCString(nullptr, tag, kCFStringEncodingUTF8);
  std::string out = identifierFor(tagClass, s);
  if (s) CFRelease(s);
  return out;
}
} // namespace

const char* CocoaFileSelector::delegateClassName() {
  initDelegateClass();
  return gDelegateClassName;
}

// Resets pointer and name together, so a later initDelegateClass makes the class anew.
void CocoaFileSelector::cleanupClass() {
  if (gDelegateClass) objc_disposeClassPair(gDelegateClass);
  gDelegateClass = nullptr;
  gDelegateClassName[0] = 0;
}

CocoaFileSelector::CocoaFileSelector(CFrame* parentFrame, Style s)
    : CNewFileSelector(parentFrame), style(s) {
  initDelegateClass();
}

CocoaFileSelector::~CocoaFileSelector() {
  if (delegate) delegate->forget();
}

// Without a delegate no window is looked up, so the panel runs application-modal and the result is
// known on return.
bool CocoaFileSelector::runModalInternal() { return runInternal(nullptr); }

void CocoaFileSelector::cancelInternal() {
  // savePanel is set only between the start of a run and openPanelDidEnd, so a cancel outside a
  // run does nothing.
  if (savePanel) savePanel->cancel(nullptr);
}

bool CocoaFileSelector::runInternal(CBaseObject* newDelegate) {
  remember(); // kept for the duration of this call
  // Stays null without a delegate, a Mac frame or a native view in a window. The panel then runs
  // modally even if a delegate was given, which is still notified.
  NSWindow* window = nullptr;
  if (newDelegate) {
    if (frame && frame->getPlatformFrame())
      if (auto* macFrame = dynamic_cast<NSViewFrame*>(frame->getPlatformFrame()))
        if (macFrame->getNSView()) window = macFrame->getNSView()->window();
    if (delegate) delegate->forget();
    delegate = newDelegate;
    delegate->remember();
  }
  // The offered types, one per extension: by MIME type, else Mac file type, else extension.
  std::vector<std::string> types;
  const bool haveTypes = !extensions.empty();
  for (const CFileExtension* ext : extensions) {
    std::string identifier;
    if (ext->getMimeType()) identifier = identifierFor(kUTTagClassMIMEType, ext->getMimeType());
    // Each later tag is tried only while the identifier is empty. An entry with an unusable MIME
    // type but a known extension is thus still offered, and one with no identifier at all is left
    // out.
    if (identifier.empty() && ext->getMacType()) {
      CFStringRef code = UTCreateStringForOSType(static_cast<uint32_t>(ext->getMacType()));
      identifier = identifierFor(kUTTagClassOSType, code);
      if (code) CFRelease(code);
    }
    if (identifier.empty() && ext->getExtension())
      identifier = identifierFor(kUTTagClassFilenameExtension, ext->getExtension());
    if (!identifier.empty()) types.push_back(identifier);
  }
  const char* directory = initialPath.empty() ? nullptr : initialPath.c_str();
  bool answer = false;
  if (style == kSelectSaveFile) {
    NSSavePanel* panel = NSSavePanel::savePanel();
    panel->retain(); // the loop of a modal run may drain the autorelease pool
    savePanel = panel;
    if (haveTypes) panel->setAllowedFileTypes(types);
    if (hasTitle) panel->setTitle(title);
    const char* name = defaultSaveName.empty() ? nullptr : defaultSaveName.c_str();
    if (window) {
      panel->beginSheetForDirectory_file_modalForWindow_modalDelegate_didEndSelector_contextInfo(
          directory, name, window, new QXMGUI_FileSelector_Delegate(this), nullptr);
      // For a sheet, true means only that it was started; the files arrive later through
      // openPanelDidEnd.
      answer = true;
    } else {
      const int32_t code = panel->runModalForDirectory_file(directory, name);
      openPanelDidEnd(panel, code);
      answer = code == NSOKButton;
    }
    panel->release();
  } else {
    NSOpenPanel* panel = NSOpenPanel::openPanel();
    panel->retain(); // the loop of a modal run may drain the autorelease pool
    savePanel = panel;
    if (style == kSelectDirectory) panel->setCanChooseDirectories(true);
    if (style == kSelectFile) panel->setAllowsMultipleSelection(allowMultiFileSelection);
    if (hasTitle) panel->setTitle(title);
    const std::vector<std::string>* typeList = haveTypes ? &types : nullptr;
    if (window) {
      panel
          ->beginSheetForDirectory_file_types_modalForWindow_modalDelegate_didEndSelector_contextInfo(
              directory, nullptr, typeList, window, new QXMGUI_FileSelector_Delegate(this),
              nullptr);
      answer = true;
    } else {
      const int32_t code = panel->runModalForDirectory_file_types(directory, nullptr, typeList);
      openPanelDidEnd(panel, code);
      answer = code == NSOKButton;
    }
    panel->release();
  }
  forget();
  return answer;
}

void CocoaFileSelector::openPanelDidEnd(NSSavePanel* panel, int32_t returnCode) {
  // Clears the pointer only for the current panel, so the end of another one leaves a newer run
  // cancellable.
  if (panel == savePanel) savePanel = nullptr;
  if (returnCode == NSOKButton && panel) {
    if (style == kSelectSaveFile) {
      const std::string path = panel->URL();
      if (!path.empty()) addResult(path);
    } else if (auto* openPanel = dynamic_cast<NSOpenPanel*>(panel)) {
      for (const std::string& path : openPanel->URLs())
        if (!path.empty()) addResult(path);
    }
  }
  // Sent after a cancel too, and after the results are stored, so the receiver can read them; an
  // empty result list then means nothing was chosen.
  if (delegate) delegate->notify(this, kSelectEndMessage);
}

} // namespace qxmgui
