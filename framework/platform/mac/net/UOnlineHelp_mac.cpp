// Mac bodies of the online help: the application bundle is the help book, "<application>
// Help", whose pages the Help Viewer shows under "pgs/"; Launch Services opens the manual.
#include "Carbon/AppleHelp.h"
#include "CoreServices/LaunchServices.h"
#include "FNPath.h"
#include "HIToolbox/HIToolbox.h"
#include "UOnlineHelp.h"

namespace {
bool gotoPage(const char* book, const char* path) {
  CFStringRef bookText = CFStringCreateWithCString(nullptr, book, kCFStringEncodingASCII);
  CFStringRef pathText =
      path ? CFStringCreateWithCString(nullptr, path, kCFStringEncodingUTF8) : nullptr;
  const bool shown = bookText && AHGotoPage(bookText, pathText, nullptr) == noErr;
  if (bookText) CFRelease(bookText);
  if (pathText) CFRelease(pathText);
  return shown;
}
} // namespace

void UOnlineHelp::startViewer() {
  FString folder;
  FSRef bundle;
  if (FNPath::getLocationFolder(FNPath::kProgramFolder, folder) &&
      FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.text()), &bundle, nullptr) == noErr)
    AHRegisterHelpBook(&bundle);
}

void UOnlineHelp::stopViewer() {}

// Nothing to close: the pages of every help file are pages of the one help book.
void UOnlineHelp::closeViewerWindows() {}

bool UOnlineHelp::showPage(const Page& page) {
  FString book = FNPath::getApplicationName();
  book += " Help";
  if (page.command == kIndex) return true;
  if (page.command == kContents) return gotoPage(book.text(), nullptr);
  FString path = "pgs/";
  path += page.path;
  return gotoPage(book.text(), path.text());
}

bool UOnlineHelp::allModifiersHeld() {
  const UInt32 held = GetCurrentKeyModifiers();
  return (held & shiftKey) && (held & optionKey) && (held & cmdKey);
}

bool UOnlineHelp::openDocument(const FNPath& file) {
  FSRef ref;
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(file.getNativePath().text()), &ref,
                       nullptr) == noErr &&
         LSOpenFSRef(&ref, nullptr) == noErr;
}
