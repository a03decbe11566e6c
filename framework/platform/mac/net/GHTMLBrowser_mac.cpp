// Mac bodies of the browser object: web addresses, documents and mail addresses go to the
// system's default handlers through Launch Services; there is no browser command.
#include "CoreFoundation/CFMore.h"
#include "CoreServices/LaunchServices.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FString.h"
#include "GHTMLBrowser.h"

namespace {
bool openUrl(CFURLRef url) {
  if (!url) return false;
  const bool opened = LSOpenCFURLRef(url, nullptr) == noErr;
  CFRelease(url);
  return opened;
}
} // namespace

void GHTMLBrowser::findBrowserCommand() {}

bool GHTMLBrowser::openNative(const char* address) {
  CFStringRef text = CFStringCreateWithCString(nullptr, address, FString::defaultEncoding());
  if (!text) return false;
  const bool opened = openUrl(CFURLCreateWithString(nullptr, text, nullptr));
  CFRelease(text);
  return opened;
}

bool GHTMLBrowser::openFileNative(const FNPath& path, const char* anchor) {
  FString full = path.getNativePath();
  if (anchor) {
    full += "#";
    full += anchor;
  }
  CFStringRef text = CFStringCreateWithCString(nullptr, full.text(), FString::defaultEncoding());
  if (!text) return false;
  const bool opened =
      openUrl(CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, path.isFolder()));
  CFRelease(text);
  return opened;
}

// The mail program composes a mail from the address; attachments do not travel this way.
bool GHTMLBrowser::sendMailNative(const char* address, const char* subject, const char* text,
                                  const CmContainer*) {
  return open(mailAddress(address, subject, text).text());
}
