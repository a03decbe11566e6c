/*
 * Passes web addresses, local files and mails on to the platform's own programs. A request may be
 * made directly through open, openFile and sendMail, or posted as a message that handleMessage
 * later turns into the same calls. Web addresses go to the address hook first and reach the
 * platform only when it declines. The object holds a reference to its hook, and the global pointer
 * holds one to the browser.
 */
#include "GHTMLBrowser.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "UAlert.h"
#include "UTranslatedFormat.h"
#include <cstdio>
#include <cstring>
#include <new>

namespace {
CmObject* newBrowser() { return new (std::nothrow) GHTMLBrowser(0); }
GHTMLBrowser* gBrowser = nullptr;

// Percent-encoding of everything but the unreserved characters of a URL.
FString escaped(const char* text) {
  static const char digits[] = "0123456789ABCDEF";
  FString out;
  for (const char* p = text; p && *p; ++p) {
    // Unsigned, so bytes of 128 and above give valid indexes into digits: 0xC3 becomes "%C3". "a
    // b&" gives "a%20b%26".
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      const char e[4] = {'%', digits[c >> 4], digits[c & 15], 0};
      out += e;
    }
  }
  return out;
}
} // namespace

CM_DEFINE_CLASS(GHTMLBrowser, CmObject, newBrowser, 0)

CmObject* GHTMLBrowser::create() { return newBrowser(); }

GHTMLBrowser::GHTMLBrowser(int32 kind) : kind_(kind) {
  FString folder;
  if (FNPath::getLocationFolder(FNPath::kProgramFolder, folder))
    std::snprintf(applicationFolder_, sizeof applicationFolder_, "%s", folder.text());
  findBrowserCommand();
}

GHTMLBrowser::~GHTMLBrowser() {
  // Posted requests name this object as their receiver, so they must be cancelled before it goes.
  if (gMessenger) gMessenger->cancelMessages(this);
  if (hook_) hook_->dropReference();
  if (gBrowser == this) gBrowser = nullptr;
}

GHTMLBrowser* GHTMLBrowser::getGlobal() { return gBrowser; }

// The new reference is taken before the old one is dropped, so setting the same browser again
// cannot destroy it. The pointer changes before the drop, so the old browser's destructor does not
// clear the new one.
void GHTMLBrowser::setGlobal(GHTMLBrowser* browser) {
  if (browser) browser->addReference();
  GHTMLBrowser* old = gBrowser;
  gBrowser = browser;
  if (old) old->dropReference();
}

void GHTMLBrowser::setAddressHook(CmObject* hook) {
  // Added before the old hook is dropped, in case both are the same object.
  if (hook) hook->addReference();
  if (hook_) hook_->dropReference();
  hook_ = hook;
}

bool GHTMLBrowser::askHook(const char* address) {
  if (!hook_) return false;
  // The message lives only for this call: a hook that needs the address later must copy it.
  FMessage ask("openURL");
  ask.setString("address", address);
  return hook_->handleMessage(ask) != 0;
}

bool GHTMLBrowser::open(const char* address) {
  if (!address || !*address) return false;
  if (askHook(address)) return true;
  return openNative(address);
}

bool GHTMLBrowser::openFile(const FNPath& path, const char* anchor) {
  FNPath probe(path);
  if (!FNFileSystem::global().exists(&probe)) {
    char text[1280];
    std::snprintf(text, sizeof text,
                  translateFormat("The file %s could not be found.\nYou may want to check your "
                                  "installation..."),
                  path.getNativePath().text());
    UAlert::show(text, nullptr, nullptr, nullptr);
    return false;
  }
  // An empty anchor is passed as null, so the platform code has one form of "no anchor".
  return openFileNative(path, anchor && *anchor ? anchor : nullptr);
}

void GHTMLBrowser::postOpenUrl(const char* address) {
  FMessage* message = new (std::nothrow) FMessage("openURL");
  if (!message || !gMessenger) {
    // Without a messenger nobody takes the message over, so it is released here and the request is
    // dropped.
    if (message) message->release();
    return;
  }
  message->setString("address", address ? address : "");
  gMessenger->post(this, message, false);
}

void GHTMLBrowser::postMailTo(const char* address) {
  FMessage* message = new (std::nothrow) FMessage("mailTo");
  if (!message || !gMessenger) {
    if (message) message->release();
    return;
  }
  message->setString("address", address ? address : "");
  gMessenger->post(this, message, false);
}

int32 GHTMLBrowser::handleMessage(FMessage& message) {
  const bool url = message.isMessage("openURL");
  if (!url && !message.isMessage("mailTo")) return CmObject::handleMessage(message);
  const char* address = message.getString("address");
  if (address && *address) {
    if (url)
      open(address);
    else
      sendMail(address, nullptr, nullptr, nullptr);
  }
  // Means that the message was recognised, not that something opened: an empty address or a failed
  // hand-off also answers 1.
  return 1;
}

bool GHTMLBrowser::sendMail(const char* address, const char* subject, const char* text,
                            const CmContainer* attachments) {
  if (!address && !subject && !text && !attachments) return false;
  return sendMailNative(address, subject, text, attachments);
}

FString GHTMLBrowser::mailAddress(const char* address, const char* subject, const char* text) {
  FString out;
  if (!address || !std::strstr(address, "mailto:")) out = "mailto:";
  // The recipient is one address: whatever could start the query is escaped in it.
  if (address) {
    for (const char* p = address; *p; ++p) {
      if (*p == '?' || *p == '&' || *p == '#' || static_cast<unsigned char>(*p) <= ' ') {
        const char one[2] = {*p, 0};
        out += escaped(one);
      } else {
        out += *p;
      }
    }
  }
  const bool hasSubject = subject && *subject, hasText = text && *text;
  if (hasSubject || hasText) out += "?";
  if (hasSubject) {
    out += "subject=";
    out += escaped(subject);
  }
  if (hasSubject && hasText) out += "&";
  if (hasText) {
    out += "body=";
    out += escaped(text);
  }
  return out;
}
