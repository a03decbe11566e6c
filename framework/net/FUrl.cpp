/*
 * Splits URL text into protocol, host, port, file, user and password, and joins it again from
 * those fields. The fields are the master copy: updatePath derives the base class's kind, folder
 * and name from them, so it has to run after they change. Opening goes from openStream to
 * findHandler, which searches a process-wide registry filled by registerHandler, and then to the
 * handler's open and getStream. The component interface is a member object that forwards to its
 * owning URL and shares its reference count.
 */
#include "FUrl.h"
#include "CmLinkedList.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "FStream.h"
#include "FUrlHandler.h"
#include <cstring>
#include <new>

const FUID IID_IUrl(0xE81976E8, 0xEFDC46B4, 0x8201FD4B, 0xF66433AD);

namespace {
CmObject* newUrl() { return new (std::nothrow) FUrl; }

// The host class of the URL interface: a new URL, its one reference the caller's.
FUnknown* newUrlInterface() {
  // The new URL starts with one reference and the query adds a second. The release drops the
  // first, so one is left for the caller, or the URL is destroyed when the query failed.
  FUrl* url = new (std::nothrow) FUrl;
  if (!url) return nullptr;
  void* face = nullptr;
  const tresult asked = url->queryInterface(IID_IUrl.data(), &face);
  url->release();
  return asked == kResultOk ? static_cast<IUrl*>(face) : nullptr;
}
// Runs during static initialization. The id is defined higher up in the same file, so it is ready
// by then.
FHostClassInit gUrlHostClass([] { FHostClasses::registerHostClass(IID_IUrl, &newUrlInterface); });

// The handler registry: one owning list of meta handlers in registration order, filled by
// the start-up initializers before any URL is opened.
CmLinkedList& registry() {
  // Made on the first call, so initializers in any order can register handlers. The list is never
  // deleted and stays usable while other statics are destroyed.
  static CmLinkedList* list = [] {
    auto* l = new CmLinkedList;
    l->setOwnership(CmContainer::kOwning);
    return l;
  }();
  return *list;
}

const UrlMetaHandler* metaAt(int32 index) {
  return static_cast<const UrlMetaHandler*>(registry().at(index));
}

// strchr also finds the terminating zero, so a zero byte would count as unreserved here; UrlEncode
// tests for it first.
bool isUnreserved(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         std::strchr("&+-./=?_~", c) != nullptr;
}

int32 hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

FString trimmed(const char* text) {
  FString s(text ? text : "");
  s.trim();
  return s;
}
} // namespace

CM_DEFINE_CLASS(FUrl, FPath, newUrl, 1)

void UrlEncode(FString& text) {
  // A space (0x20) becomes "%20" and the byte 0xE4 becomes "%e4". "%" is itself escaped, so
  // encoding twice turns "%20" into "%2520".
  static const char digits[] = "0123456789abcdef";
  FString out;
  for (int32 i = 0; i < text.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text.text()[i]);
    if (c && isUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      const char escape[4] = {'%', digits[c >> 4], digits[c & 15], 0};
      out += escape;
    }
  }
  text = out;
}

bool UrlParsePort(const FString& text, uint16& port) {
  const char* s = text.text();
  const int32 n = text.length();
  // Five digits at most keep the sum below 100000, so it can't overflow. Leading zeros pass:
  // "00080" is 80. On failure the caller's port is left untouched.
  if (n < 1 || n > 5) return false;
  uint32 value = 0;
  for (int32 i = 0; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + static_cast<uint32>(s[i] - '0');
  }
  if (value < 1 || value > 0xFFFF) return false;
  port = static_cast<uint16>(value);
  return true;
}

void UrlDecode(FString& text) {
  FString out;
  const char* s = text.text();
  const int32 n = text.length();
  for (int32 i = 0; i < n; ++i) {
    // Both digits must lie inside the text, so a final "%4" is copied as it is. For "%2f" the
    // values 2 and 15 give 47, a "/"; the index skips the two digits and the loop steps past the
    // "%".
    if (s[i] == '%' && i + 2 < n) {
      const int32 hi = hexValue(s[i + 1]);
      const int32 lo = hexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        const char byte = static_cast<char>(hi * 16 + lo);
        // A decoded zero byte would cut the text: it is kept escaped.
        if (byte != 0) {
          out.append(&byte, 1);
          i += 2;
          continue;
        }
      }
    }
    out.append(s + i, 1);
  }
  text = out;
}

FUrl::FUrl() { updatePath(); }

FUrl::FUrl(const char* protocol, const char* host, uint16 port, const char* file, const char* user,
           const char* password)
    : protocol_(protocol ? protocol : ""),
      host_(trimmed(host)),
      port_(port),
      file_(trimmed(file)),
      user_(user ? user : ""),
      password_(password ? password : "") {
  updatePath();
}

FUrl::FUrl(const char* protocol, const char* host, const char* file)
    : FUrl(protocol, host, 0, file, nullptr, nullptr) {
  // The delegated constructor built the folder with port 0. The folder text contains the port, so
  // it is built again once the default is known.
  setDefaultPort();
  updatePath();
}

FUrl::FUrl(const char* text) { setUrl(text); }

FUrl::FUrl(const FUrl& other)
    : FPath(other),
      protocol_(other.protocol_),
      host_(other.host_),
      port_(other.port_),
      file_(other.file_),
      user_(other.user_),
      password_(other.password_) {
  // A handler serves one URL, so it isn't shared: the copy gets its own from the registry, and the
  // source's open stream is not carried over.
  if (other.handler_) findHandler();
}

FUrl::~FUrl() { releaseHandler(); }

CmObject* FUrl::create() { return newUrl(); }

// Closes while the handler still knows its URL, then clears that pointer, because another holder
// of a reference may keep the handler alive after this URL is gone.
void FUrl::releaseHandler() {
  if (!handler_) return;
  handler_->close();
  handler_->setUrl(nullptr);
  handler_->dropReference();
  handler_ = nullptr;
}

tresult FUrl::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IUrl.equals(iid)) {
    // The interface is a member of this URL, so the reference is counted on the URL and keeps both
    // alive.
    addReference();
    *obj = static_cast<IUrl*>(&urlInterface_);
    return kResultOk;
  }
  return FPath::queryInterface(iid, obj);
}

CmObject* FUrl::clone() const { return new (std::nothrow) FUrl(*this); }

// Compares the six URL fields only; whether a handler exists or a stream is open makes no
// difference.
bool FUrl::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("FUrl")) return false;
  const auto* u = static_cast<const FUrl*>(other);
  return protocol_.compare(u->protocol_) == 0 && host_.compare(u->host_) == 0 &&
         port_ == u->port_ && file_.compare(u->file_) == 0 && user_.compare(u->user_) == 0 &&
         password_.compare(u->password_) == 0;
}

void FUrl::assign(const FUrl& other) {
  // Without this test, assigning a URL to itself would drop its handler. For any other source the
  // old handler goes first, since it was made for the old protocol.
  if (&other == this) return;
  releaseHandler();
  FPath::assign(other);
  protocol_ = other.protocol_;
  host_ = other.host_;
  port_ = other.port_;
  file_ = other.file_;
  user_ = other.user_;
  password_ = other.password_;
  if (other.handler_) findHandler();
}

// Changes the field alone; the folder keeps the old host until updatePath runs.
void FUrl::setHost(const char* text) { host_ = trimmed(text); }

void FUrl::setUrl(const char* text) {
  FString rest = trimmed(text);
  int32 at = rest.find("://");
  if (at >= 0) {
    protocol_ = FString(rest, at);
    rest = rest.substring(at + 3);
  }
  at = rest.findChar('/');
  if (at >= 0) {
    file_ = rest.substring(at + 1);
    rest = FString(rest, at);
  }
  at = rest.findChar('@');
  if (at >= 0) {
    const FString info(rest, at);
    rest = rest.substring(at + 1);
    const int32 colon = info.findChar(':');
    if (colon >= 0) {
      user_ = FString(info, colon);
      password_ = info.substring(colon + 1);
    }
  }
  at = rest.findChar(':');
  if (at >= 0) {
    // Only a whole number of the port range counts; anything else leaves no port.
    uint16 port = 0;
    port_ = UrlParsePort(rest.substring(at + 1), port) ? port : 0;
    rest = FString(rest, at);
  }
  host_ = rest;
  // Here the index is still the result of the search for the port's colon. The default applies
  // only without a colon; an unregistered protocol then leaves the port as it was.
  if (at < 0) setDefaultPort();
  updatePath();
}

bool FUrl::getUrl(FString& text) const {
  text = protocol_;
  text += "://";
  text += host_;
  if (port_ > 0) {
    FString port;
    port.printf(":%u", static_cast<unsigned>(port_));
    text += port;
  }
  if (!file_.isEmpty()) {
    text += "/";
    text += file_;
  } else if (!host_.isEmpty()) {
    text += "/";
  }
  return !text.isEmpty();
}

FString FUrl::getUrl() const {
  FString text;
  getUrl(text);
  return text;
}

bool FUrl::getFullPath(FString& text) const { return getUrl(text); }

bool FUrl::setFullPath(const char* text, int32) {
  setUrl(text);
  return true;
}

// A trailing slash marks a folder. File "a/b/c.txt" gives kind file, name "c.txt" and a folder
// ending in "/a/b"; "a/b/" gives kind folder, name "b" and a folder ending in "/a". An empty file
// is a folder without a name.
void FUrl::updatePath() {
  FString folder = protocol_;
  folder += "://";
  folder += host_;
  if (port_ > 0) {
    FString port;
    port.printf(":%u", static_cast<unsigned>(port_));
    folder += port;
  }
  setKind(kFolder);
  FString name;
  if (!file_.isEmpty()) {
    name = file_;
    if (name.text()[name.length() - 1] == '/')
      name.remove(name.length() - 1, 1);
    else
      setKind(kFile);
    const int32 slash = name.findLastChar('/');
    if (slash >= 0) {
      folder += "/";
      folder.append(name, slash);
      name = name.substring(slash + 1);
    }
  }
  folderRef() = folder;
  nameRef() = name;
}

void FUrl::setFile(const char* file, bool encode) {
  file_ = file ? file : "";
  // Slashes are not escaped, so the path structure survives. Text that is already encoded must be
  // passed without this flag, or its "%" signs are escaped again.
  if (encode) UrlEncode(file_);
  updatePath();
}

// Adds the separator only where it is lacking: "a/b" with folder "c" becomes "a/b/c/". The name is
// appended without encoding.
void FUrl::descend(const char* name, int32 kind) {
  if (!file_.isEmpty() && file_.text()[file_.length() - 1] != '/') file_ += "/";
  file_ += name ? name : "";
  if (kind == kFolder) file_ += "/";
  updatePath();
}

// Keeps the parent's trailing slash so that it still reads as a folder: "a/b/c" becomes "a/b/",
// then "a/", then empty. At the root it changes nothing and returns false.
bool FUrl::ascend() {
  if (file_.isEmpty()) return false;
  if (file_.text()[file_.length() - 1] == '/') file_.remove(file_.length() - 1, 1);
  const int32 slash = file_.findLastChar('/');
  if (slash >= 0)
    file_ = FString(file_, slash + 1);
  else
    file_ = "";
  updatePath();
  return true;
}

bool FUrl::isRoot() const { return file_.isEmpty(); }

void FUrl::registerHandler(const char* protocol, uint16 defaultPort, HandlerFactory factory) {
  CmLinkedList& list = registry();
  list.setOwnership(CmContainer::kOwning);
  auto* meta = new (std::nothrow) UrlMetaHandler(protocol, defaultPort, factory);
  // The list owns what it accepts; a rejected entry is dropped here. A protocol may be registered
  // more than once: the first entry sets the default port, and findHandler tries them in order.
  if (meta && !list.append(meta)) meta->dropReference();
}

uint16 FUrl::defaultPortOf(const char* protocol) {
  const int32 n = registry().count();
  for (int32 i = 0; i < n; ++i)
    if (metaAt(i)->getProtocol().compare(protocol ? protocol : "", 0) == 0)
      return metaAt(i)->getPort();
  return 0;
}

void FUrl::setDefaultPort() {
  const int32 n = registry().count();
  for (int32 i = 0; i < n; ++i)
    if (metaAt(i)->getProtocol().compare(protocol_, 0) == 0) {
      port_ = metaAt(i)->getPort();
      return;
    }
}

bool FUrl::findHandler() {
  if (handler_) return true;
  const int32 n = registry().count();
  for (int32 i = 0; i < n; ++i) {
    const UrlMetaHandler* meta = metaAt(i);
    if (meta->getProtocol().compare(protocol_, 0) != 0) continue;
    // A factory may decline by returning null; the search then goes on to the next entry of the
    // same protocol.
    if (FUrlHandler* h = meta->make(*this)) {
      handler_ = h;
      return true;
    }
  }
  return false;
}

IBStream* FUrl::openStream() {
  if (!findHandler() || !handler_->open()) return nullptr;
  FStream* stream = handler_->getStream();
  if (!stream) return nullptr;
  // The handler keeps its own reference to the stream, so the caller gets a separate one to
  // release.
  stream->addReference();
  return static_cast<IBStream*>(stream);
}

// The order of the fields is the stored format and must match readFrom. The chain stops at the
// first failure.
bool FUrl::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  // The password is never stored: its place holds an empty string.
  return protocol_.store(archive) && host_.store(archive) && stream->writeInt16u(port_) &&
         file_.store(archive) && user_.store(archive) && FString().store(archive) &&
         archive.getStatus() == FArchive::kNoError;
}

bool FUrl::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  bool whole = protocol_.load(archive) && host_.load(archive) && stream->readInt16u(port_) &&
               file_.load(archive);
  // Version 0 archives end after the file, so user and password keep their present values. The
  // path is then updated even after a partial read, to match whatever was loaded.
  if (whole && archive.getVersion() > 0) whole = user_.load(archive) && password_.load(archive);
  updatePath();
  return whole && archive.getStatus() == FArchive::kNoError;
}

bool FUrl::storeAttributes(FAttributes& a) const {
  bool ok =
      a.setFString("Protocol", protocol_) && a.setFString("Host", host_) && a.setInt("Port", port_);
  // An empty file or user is left out, and the password is not written.
  if (ok && !file_.isEmpty()) ok = a.setFString("File", file_);
  if (ok && !user_.isEmpty()) ok = a.setFString("User", user_);
  return ok;
}

bool FUrl::loadAttributes(FAttributes& a) {
  a.getString("Protocol", protocol_);
  a.getString("Host", host_);
  uint16 port = 0;
  if (a.getUInt16("Port", port)) port_ = port;
  a.getString("File", file_);
  a.getString("User", user_);
  a.getString("Password", password_);
  updatePath();
  return true;
}

tresult FUrl::Interface::queryInterface(const TUID iid, void** obj) {
  if (obj && (IID_FUnknown.equals(iid) || IID_IUrl.equals(iid))) {
    addRef();
    *obj = static_cast<IUrl*>(this);
    return kResultOk;
  }
  return owner_->queryInterface(iid, obj);
}

tresult FUrl::Interface::setUrl(const char* text) {
  owner_->setUrl(text);
  return kResultOk;
}

tresult FUrl::Interface::getUrl(char* buffer) {
  if (!buffer) return kResultFalse;
  const FString text = owner_->getUrl();
  // The buffer's size is not passed in, so the caller must provide 1024 bytes. Longer text is cut
  // to 1023 characters and still counts as success.
  const int32 n = text.length() < kUrlBufferSize - 1 ? text.length() : kUrlBufferSize - 1;
  std::memcpy(buffer, text.text(), static_cast<size_t>(n));
  buffer[n] = 0;
  return text.isEmpty() ? kResultFalse : kResultOk;
}

tresult FUrl::Interface::set(const char* protocol, const char* host, uint16 port,
                             const char* file) {
  // Assigning a fresh URL also empties user and password and drops the present handler. The port
  // is taken as given, so 0 does not select the protocol's default.
  FUrl made(protocol, host, port, file, nullptr, nullptr);
  owner_->assign(made);
  return kResultOk;
}

tresult FUrl::Interface::openStream(IBStream** stream) {
  if (!stream) return kInvalidArgument;
  *stream = owner_->openStream();
  return *stream ? kResultOk : kResultFalse;
}
