/*
 * Opens an http or https URL and leaves the stream at the first byte of the body. Each round of
 * the loop in open reads the proxy settings, connects, tunnels and starts TLS where needed, sends
 * one GET and reads the response header. A redirect or a login challenge changes the URL or the
 * authorization flags, drops the stream and starts another round on a new connection. The opening
 * thread shares the stream, the abort flag and the login answer with the thread that aborts and
 * the one that delivers messages, so the order of their writes matters. The Base64 functions serve
 * the Basic credentials.
 */
#include "FUrlHttpHandler.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "NHttpResponse.h"
#include "NProxyPassword.h"
#include "NSocket.h"
#include "NStream.h"
#include "UController.h"
#include "UTranslatedFormat.h"
#include <new>

namespace {
// A handler made through the class system starts without a URL, and open answers false until it
// has one.
CmObject* newHttpHandler() { return new (std::nothrow) FUrlHttpHandler; }
CmObject* newHttpsHandler() { return new (std::nothrow) FUrlHttpsHandler; }

FUrlHandler* makeHttpHandler(FUrl& url) { return new (std::nothrow) FUrlHttpHandler(&url); }
FUrlHandler* makeHttpsHandler(FUrl& url) { return new (std::nothrow) FUrlHttpsHandler(&url); }

bool registerHttp() {
  FUrl::registerHandler("http", 80, makeHttpHandler);
  return true;
}
bool registerHttps() {
  FUrl::registerHandler("https", 443, makeHttpsHandler);
  return true;
}
FInitializer gHttpInitializer(registerHttp, "FUrlHttpHandler", nullptr);
FInitializer gHttpsInitializer(registerHttps, "FUrlHttpsHandler", nullptr);

// Atomic because the prompt may be set on one thread while an opening or message-delivering thread
// reads it.
std::atomic<FUrlHttpHandler::LoginPrompt> gLoginPrompt{nullptr};

constexpr const char* kGroup = "HttpHandlerDefaults";
constexpr const char* kAuthenticateMessage = "authenticate WWW";

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Stops after 64 entries, so the zero that ends kAlphabet never matches a zero byte. "=" is not in
// the alphabet and gives -1: the decoder must handle it before calling this.
int32 alphabetIndex(char c) {
  for (int32 i = 0; i < 64; ++i)
    if (kAlphabet[i] == c) return i;
  return -1;
}

bool isHttpProtocol(const FString& protocol) {
  return protocol.compare("http", 2) == 0 || protocol.compare("https", 2) == 0;
}

// A header value must not hold a line end: it would start another header.
bool isHeaderSafe(const FString& text) {
  for (int32 i = 0; i < text.length(); ++i)
    if (text.text()[i] == '\r' || text.text()[i] == '\n') return false;
  return true;
}

// User "a" and password "b" are joined to "a:b" and give "YTpi". Base64Encode refuses bytes of 128
// and above; the result is then empty, and the callers leave the whole header line out.
FString basicCredentials(const FString& user, const FString& password) {
  FString text = user;
  text += ":";
  text += password;
  return Base64Encode(text) ? text : FString();
}

enum class Connected { kYes, kNo, kRetry };
} // namespace

CM_DEFINE_CLASS(FUrlHttpHandler, FUrlHandler, newHttpHandler, 0)
CM_DEFINE_CLASS(FUrlHttpsHandler, FUrlHttpHandler, newHttpsHandler, 0)

CmObject* FUrlHttpHandler::create() { return newHttpHandler(); }
CmObject* FUrlHttpsHandler::create() { return newHttpsHandler(); }

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes. "Ma" (77, 97) gives v =
// 0x4D6100, the indexes 19, 22, 4, and so "TWE="; missing bytes count as zero in v and show as
// "=". Any byte value is accepted, and a size of 0 gives an empty text.
FString Base64EncodeBytes(const void* data, int32 size) {
  const auto* in = static_cast<const unsigned char*>(data);
  FString out;
  for (int32 i = 0; i < size; i += 3) {
    const uint32 b0 = in[i], b1 = i + 1 < size ? in[i + 1] : 0, b2 = i + 2 < size ? in[i + 2] : 0;
    const uint32 v = (b0 << 16) | (b1 << 8) | b2;
    const char group[5] = {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63],
                           i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=',
                           i + 2 < size ? kAlphabet[v & 63] : '=', 0};
    out += group;
  }
  return out;
}

// Reverses Base64EncodeBytes, and sets bytes only when the whole text was valid. The length must
// be a multiple of 4, so line breaks or missing "=" are refused. Null or empty text succeeds with
// an empty result.
bool Base64DecodeBytes(const char* text, FString& bytes) {
  const FString in(text ? text : "");
  const int32 n = in.length();
  if (n % 4 != 0) return false;
  FString out;
  for (int32 i = 0; i < n; i += 4) {
    int32 v[4];
    int32 count = 4;
    for (int32 k = 0; k < 4; ++k) {
      const char c = in.text()[i + k];
      if (c == '=') {
        // "=" only among the last two characters; the decoding stops at the first.
        if (i + k < n - 2) return false;
        count = k;
        break;
      }
      v[k] = alphabetIndex(c);
      if (v[k] < 0) return false;
    }
    if (count < 2 && count != 0) return false;
    if (count == 0) break;
    const uint32 all = (static_cast<uint32>(v[0]) << 18) | (static_cast<uint32>(v[1]) << 12) |
                       (count > 2 ? static_cast<uint32>(v[2]) << 6 : 0) |
                       (count > 3 ? static_cast<uint32>(v[3]) : 0);
    const char decoded[3] = {static_cast<char>(all >> 16), static_cast<char>((all >> 8) & 255),
                             static_cast<char>(all & 255)};
    // A group of count characters holds count - 1 bytes: "TWE=" stops at count 3 and yields the
    // two bytes 77 and 97.
    out.append(decoded, count - 1);
    if (count < 4) break;
  }
  bytes = out;
  return true;
}

// Empty text is refused here, although Base64Decode accepts it and gives empty text back.
bool Base64Encode(FString& text) {
  if (text.isEmpty()) return false;
  for (int32 i = 0; i < text.length(); ++i)
    if (static_cast<unsigned char>(text.text()[i]) >= 128) return false;
  text = Base64EncodeBytes(text.text(), text.length());
  return true;
}

bool Base64Decode(FString& text) {
  FString bytes;
  if (!Base64DecodeBytes(text.text(), bytes)) return false;
  for (int32 i = 0; i < bytes.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes.text()[i]);
    // Only plain text may come back: a zero byte would end the text early for code that reads it
    // as a C string. Use Base64DecodeBytes for binary data.
    if (c >= 128 || c == 0) return false;
  }
  text = bytes;
  return true;
}

void FUrlHttpHandler::setLoginPrompt(LoginPrompt prompt) { gLoginPrompt = prompt; }

// Copies the login state and the time limits, but not the round's own state: the status, the abort
// flag, the signal and the lock start afresh in the copy.
FUrlHttpHandler::FUrlHttpHandler(const FUrlHttpHandler& other)
    : FUrlHandler(other),
      contentLength_(other.contentLength_),
      proxyAuthorization_(other.proxyAuthorization_),
      serverAuthorization_(other.serverAuthorization_),
      user_(other.user_),
      password_(other.password_),
      timeout_(other.timeout_),
      openTimeout_(other.openTimeout_) {}

FUrlHttpHandler::~FUrlHttpHandler() {
  // A login request still queued must not reach a handler that is gone.
  if (gMessenger) gMessenger->cancelMessages(this);
  // Named with its class because virtual dispatch no longer reaches derived classes in a
  // destructor.
  FUrlHttpHandler::close();
}

CmObject* FUrlHttpHandler::clone() const { return new (std::nothrow) FUrlHttpHandler(*this); }
CmObject* FUrlHttpsHandler::clone() const { return new (std::nothrow) FUrlHttpsHandler(*this); }

void FUrlHttpHandler::setCredentials(const char* user, const char* password) {
  user_ = user ? user : "";
  password_ = password ? password : "";
}

// Without the defaults group the result is a default Proxy, meaning a direct connection. A port
// outside 1 to 65535 is ignored and stays 0. The callers use the proxy only when it is switched on
// and its host is not empty.
FUrlHttpHandler::Proxy FUrlHttpHandler::readProxySettings() {
  Proxy proxy;
  FDefaults* group = FDefaultPool::get().findDefaults(kGroup, 0, false);
  if (!group) return proxy;
  int32 use = 0, port = 0;
  proxy.use = group->getInt("Use Proxy", use) && use != 0;
  proxy.host = group->getString("Proxy Host") ? group->getString("Proxy Host") : "";
  if (group->getInt("Proxy Port", port) && port > 0 && port <= 0xFFFF)
    proxy.port = static_cast<uint16>(port);
  proxy.user = group->getString("Proxy User") ? group->getString("Proxy User") : "";
  proxy.password = loadProxyPassword();
  return proxy;
}

// Null or empty text removes both the protected secret and the stored entry. Otherwise the entry
// is written only after the protection succeeded, so a failure never puts the clear password into
// the defaults.
bool FUrlHttpHandler::storeProxyPassword(const char* password) {
  FDefaults* group = FDefaultPool::get().findDefaults(kGroup, 0, true);
  if (!group) return false;
  if (!password || !*password) {
    ForgetProxyPassword();
    group->remove("Proxy Passwd");
    return true;
  }
  FString stored;
  return ProtectProxyPassword(password, stored) && group->setString("Proxy Passwd", stored.text());
}

FString FUrlHttpHandler::loadProxyPassword() {
  FDefaults* group = FDefaultPool::get().findDefaults(kGroup, 0, false);
  const char* stored = group ? group->getString("Proxy Passwd") : nullptr;
  FString password;
  if (!stored || !*stored) return password;
  if (UnprotectProxyPassword(stored, password)) return password;
  // A fresh empty text, so nothing a failed call may have left in password gets out.
  return FString();
}

void FUrlHttpHandler::replaceStream(FStream* stream) {
  std::lock_guard<std::mutex> hold(streamLock_);
  setStream(stream);
}

// Ends a failed or finished round inside open. The stream is closed while stream_ still names it,
// then let go under the lock, so abort finds either this stream or none.
void FUrlHttpHandler::dropStream() {
  if (!stream_) return;
  static_cast<NStream*>(stream_)->close();
  replaceStream(nullptr);
}

bool FUrlHttpHandler::close() {
  if (!stream_) return false;
  const bool closed = static_cast<NStream*>(stream_)->close();
  replaceStream(nullptr);
  return closed;
}

void FUrlHttpHandler::abort() {
  // Set before the lock is taken: connect publishes its new stream first and reads this flag
  // afterwards. Whichever side comes second therefore sees the other, and no abort slips between
  // the two.
  aborted_ = true;
  // Wakes askLogin at once instead of at its next 100 ms check.
  if (waitingForLogin_.load()) loginSignal_.signal();
  // Under the lock the opening thread cannot let the stream go while it is aborted.
  std::lock_guard<std::mutex> hold(streamLock_);
  if (FStream* s = stream_) static_cast<NStream*>(s)->abort();
}

// Makes and publishes the stream before connecting, so that abort can reach it while the
// connection is still being made. On failure the stream stays set; open drops it.
bool FUrlHttpHandler::connect(const Proxy& proxy) {
  auto* stream = new (std::nothrow) FUrlStream(url_);
  if (!stream) return false;
  stream->setTimeout(timeout_);
  replaceStream(stream);
  const bool viaProxy = proxy.use && !proxy.host.isEmpty();
  if (aborted_.load()) return false;
  // All rounds share one deadline. With a limit of 90000 ms and 20000 ms already used by earlier
  // rounds, this stream gets 70000 ms; with nothing left, the round fails as timed out without
  // touching the network.
  if (openTimeout_ > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          openDeadline_ - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      timedOut_ = true;
      return false;
    }
    stream->setDeadline(static_cast<int32>(left));
  }
  if (!stream->connect(viaProxy ? proxy.host.text() : url_->getHost().text(),
                       viaProxy ? proxy.port : url_->getPort(), NSocket::kProtocolTcp))
    return false;
  return true;
}

// Through a proxy, a secure request first opens a tunnel to the server (CONNECT), so that
// the proxy sees neither the request nor the server's credentials.
bool FUrlHttpHandler::tunnel(const Proxy& proxy) {
  auto* stream = static_cast<NStream*>(stream_);
  FString request;
  request.printf("CONNECT %s:%u HTTP/1.0\r\nHost: %s:%u\r\n", url_->getHost().text(),
                 static_cast<unsigned>(url_->getPort()), url_->getHost().text(),
                 static_cast<unsigned>(url_->getPort()));
  // Credentials go out only after open has seen a 407 and set the flag. The proxy's login belongs
  // here, and buildRequest leaves it out of the request inside the tunnel.
  if (proxyAuthorization_ == 1) {
    const FString credentials = basicCredentials(proxy.user, proxy.password);
    if (!credentials.isEmpty()) {
      request += "Proxy-Authorization: Basic ";
      request += credentials;
      request += "\r\n";
    }
  }
  request += "User-Agent: Marnovask HTTP URL Handler\r\n\r\n";
  if (stream->write(request.text(), request.length()) != request.length()) return false;
  NHttpResponse response;
  if (!readHeader(response)) return false;
  // Kept in status_ so that open can tell a 407, which is worth another try with credentials, from
  // other refusals.
  status_ = response.getStatus();
  return status_ == 200;
}

FString FUrlHttpHandler::buildRequest(const Proxy& proxy) const {
  const bool secure = url_->getProtocol().compare("https", 2) == 0;
  const bool viaProxy = proxy.use && !proxy.host.isEmpty() && !secure;
  FString file = url_->getFile();
  UrlEncode(file);
  FString request = "GET ";
  if (viaProxy) {
    // The whole URL, its file encoded as in a direct request.
    FString prefix;
    prefix.printf("%s://%s:%u", url_->getProtocol().text(), url_->getHost().text(),
                  static_cast<unsigned>(url_->getPort()));
    request += prefix;
  }
  // The URL keeps its file without the leading slash, so it is added here.
  request += "/";
  request += file;
  request += " HTTP/1.0\r\nHost: ";
  request += url_->getHost();
  request += "\r\n";
  if (viaProxy && proxyAuthorization_ == 1) {
    const FString credentials = basicCredentials(proxy.user, proxy.password);
    if (!credentials.isEmpty()) {
      request += "Proxy-Authorization: Basic ";
      request += credentials;
      request += "\r\n";
    }
  }
  if (serverAuthorization_ == 1) {
    const FString credentials = basicCredentials(user_, password_);
    if (!credentials.isEmpty()) {
      request += "Authorization: Basic ";
      request += credentials;
      request += "\r\n";
    }
  }
  request += "User-Agent: Marnovask HTTP URL Handler\r\n\r\n";
  return request;
}

// Feeds lines to the response until it takes no more; isComplete then tells a whole header from a
// rejected one. Used for the proxy's answer to CONNECT as well as for the server's, and it updates
// timedOut_ at every line.
bool FUrlHttpHandler::readHeader(NHttpResponse& response) {
  auto* stream = static_cast<NStream*>(stream_);
  FString line;
  for (;;) {
    const int32 n = stream->readLine(line, NHttpResponse::kMaxLineLength);
    // A header ends at its empty line: one the connection or the time cut off is not whole
    // (a line the time cut is not whole either).
    timedOut_ = stream->timedOut();
    if (n < 0 || timedOut_) return false;
    if (!response.addLine(line)) return response.isComplete();
  }
}

// Resolves the location against the current URL and writes the result into url_, so the handler's
// URL is the final one after open. The protocol may change between http and https, since open
// looks at it again in every round. A refused location leaves url_ as it was.
bool FUrlHttpHandler::followRedirect(const FString& location) {
  FString protocol = url_->getProtocol(), host = url_->getHost(), file;
  uint16 port = url_->getPort();
  if (location.find("://") >= 0) {
    FUrl target(location.text());
    protocol = target.getProtocol();
    host = target.getHost();
    port = target.getPort();
    file = target.getFile();
  } else if (location.text()[0] == '/') {
    // "/x/y.htm" becomes "x/y.htm", matching the form without a leading slash.
    file = location.substring(1);
  } else {
    // Relative to the folder of the current file.
    const FString current = url_->getFile();
    const int32 slash = current.findLastChar('/');
    // Keeps everything up to and including the last slash: with "docs/a/index.htm" the slash is at
    // 6, the first 7 characters remain, and "next.htm" gives "docs/a/next.htm". Without a slash
    // the location stands alone.
    file = slash >= 0 ? FString(current, slash + 1) : FString();
    file += location;
  }
  // Refuses other protocols, a missing host and line ends that would break up the request header.
  if (!isHttpProtocol(protocol) || host.isEmpty() || !isHeaderSafe(host) || !isHeaderSafe(file))
    return false;
  // Resolved before the comparison below, which needs the real port to decide whether the server
  // is the same.
  if (port == 0) port = FUrl::defaultPortOf(protocol.text());
  // Another server never gets the credentials given to this one.
  if (protocol.compare(url_->getProtocol(), 2) != 0 || host.compare(url_->getHost(), 2) != 0 ||
      port != url_->getPort()) {
    serverAuthorization_ = 0;
    user_ = "";
    password_ = "";
  }
  // The location is encoded already: the request encodes the file again.
  UrlDecode(file);
  url_->setProtocol(protocol.text());
  url_->setHost(host.text());
  url_->setPort(port);
  url_->setFile(file.text(), false);
  return true;
}

// Gets a login from the user and answers whether the request may be repeated. On the main thread
// it calls the prompt directly; elsewhere it posts a message to this handler and waits until
// handleMessage answers or the open is aborted.
bool FUrlHttpHandler::askLogin() {
  LoginPrompt prompt = gLoginPrompt.load();
  if (UController::isMainThread() || !gMessenger) {
    // On the thread that would deliver the request, waiting for it would never end.
    return prompt && prompt(translateText("Authentication needed"), user_, password_);
  }
  loginAnswer_ = 0;
  // Reset before posting, so a signal left from an earlier login or abort cannot end this wait,
  // and a quick answer is not lost.
  loginSignal_.reset();
  waitingForLogin_ = true;
  const auto asked = std::chrono::steady_clock::now();
  gMessenger->post(this, new (std::nothrow) FMessage(kAuthenticateMessage), false);
  while (!aborted_.load() && !loginSignal_.waitTimeout(100)) {}
  waitingForLogin_ = false;
  // If the user takes 40 s, the deadline moves back by 40 s and the next round keeps the network
  // time it had.
  openDeadline_ += std::chrono::steady_clock::now() - asked; // the user's time is not counted
  return !aborted_.load() && loginAnswer_ != 0;
}

int32 FUrlHttpHandler::handleMessage(FMessage& message) {
  if (!message.isMessage(kAuthenticateMessage)) return FUrlHandler::handleMessage(message);
  loginAnswer_ = 0;
  LoginPrompt prompt = gLoginPrompt.load();
  // The prompt fills local texts, so a cancelled login leaves the earlier credentials as they
  // were.
  FString user, password;
  if (prompt && prompt(translateText("Authentication needed"), user, password)) {
    user_ = user;
    password_ = password;
    loginAnswer_ = 1;
  }
  // Sent last, once the credentials and the answer are written, because the opening thread reads
  // them as soon as it wakes. Also sent on refusal or without a prompt; otherwise that thread
  // would wait until aborted.
  loginSignal_.signal();
  return 1;
}

bool FUrlHttpHandler::open() {
  // An open stream is kept as it is; call close first to request the resource again.
  if (stream_) return true;
  if (!url_ || !NSocket::isAvailable()) return false;
  // Cleared for each open, so an abort made earlier does not stop this one. The authorization
  // flags are not cleared: a later open sends known credentials with its first request.
  aborted_ = false;
  timedOut_ = false;
  status_ = 0;
  contentLength_ = 0;
  int32 redirects = 0, proxyTries = 0, serverTries = 0;
  openDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(openTimeout_);
  for (;;) {
    const Proxy proxy = readProxySettings();
    const bool secure = url_->getProtocol().compare("https", 2) == 0;
    const bool viaProxy = proxy.use && !proxy.host.isEmpty();
    if (!connect(proxy)) {
      dropStream();
      return false;
    }
    auto* stream = static_cast<NStream*>(stream_);
    if (secure && viaProxy && !tunnel(proxy)) {
      // The flag must still be 0, so a proxy that refuses the credentials in the tunnel ends the
      // open instead of being asked again.
      if (status_ == 407 && proxy.use && ++proxyTries <= kMaxRetries && proxyAuthorization_ == 0) {
        proxyAuthorization_ = 1;
        dropStream();
        continue;
      }
      dropStream();
      return false;
    }
    // Comes after the tunnel, so TLS runs with the server itself, and before the request, so the
    // request and its credentials are encrypted.
    if (secure && !stream->startTls(url_->getHost().text())) {
      dropStream();
      return false;
    }
    const bool proxyCredentialsSent = viaProxy && !secure && proxyAuthorization_ == 1;
    const FString request = buildRequest(proxy);
    if (stream->write(request.text(), request.length()) != request.length()) {
      dropStream();
      return false;
    }
    NHttpResponse response;
    if (!readHeader(response)) {
      dropStream();
      return false;
    }
    status_ = response.getStatus();
    if (response.isRedirect() && !response.getLocation().isEmpty()) {
      dropStream();
      // Ten redirects are followed and the eleventh fails, which ends redirect loops.
      if (++redirects > kMaxRetries || !followRedirect(response.getLocation())) return false;
      continue;
    }
    if (status_ == 407 && response.proxyAsksBasic() && viaProxy) {
      dropStream();
      // Credentials the proxy refused are not sent again unchanged.
      if (++proxyTries > kMaxRetries || proxyCredentialsSent) return false;
      proxyAuthorization_ = 1;
      continue;
    }
    if (status_ == 401 && response.serverAsksBasic()) {
      dropStream();
      // Each 401 asks the user again, so a mistyped password can be corrected; after ten
      // challenges the open gives up.
      if (++serverTries > kMaxRetries) return false;
      serverAuthorization_ = 1;
      if (!askLogin()) return false;
      continue;
    }
    // Anything but a success answers false: an error page is not the resource.
    if (status_ < 200 || status_ > 299) {
      dropStream();
      return false;
    }
    contentLength_ = response.getContentLength();
    // The body is read under the single waits alone, and must be as long as announced.
    stream->setDeadline(0);
    if (response.hasContentLength()) stream->expectEndAfter(contentLength_);
    return true;
  }
}
