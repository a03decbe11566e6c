/*
 * Carries framework streams over sockets: TCP with optional TLS, connected UDP, and broadcast
 * datagrams. A TCP read or write loops over the TLS session when there is one and over receiveSome
 * or sendAll when not; the session moves its encrypted bytes through those same two methods.
 * startTls has to follow connect, since openSocket drops the old session and socket before it
 * makes a new one.
 */
#include "NStream.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "FInitializer.h"
#include "FTerminator.h"
#include "NSocket.h"
#include "NTlsSession.h"
#include <chrono>
#include <new>

namespace {
CmObject* newStream() { return new (std::nothrow) NStream; }
CmObject* newUrlStream() { return new (std::nothrow) FUrlStream; }
CmObject* newUdpStream() { return new (std::nothrow) NUDPStream; }
CmObject* newBroadcastStream() { return new (std::nothrow) NBroadcastStream; }

// The host class of the stream's class id: a new stream as its stream interface.
FUnknown* newStreamInterface() {
  auto* stream = static_cast<NStream*>(newStream());
  return stream ? static_cast<IBStream*>(stream) : nullptr;
}
void registerStreamHostClass() { FHostClasses::registerHostClass(CID_NStream, newStreamInterface); }
FHostClassInit gStreamHostClass(registerStreamHostClass);

bool startLayer() { return NSocket::startLayer(); }
bool stopLayer() {
  NSocket::stopLayer();
  return true;
}
FInitializer gStreamInitializer(startLayer, "NStream", nullptr);
FTerminator gStreamTerminator(stopLayer, "NStream");

// Lengths are 64-bit here but 32-bit in the socket and TLS calls, so a write of 2.5 GiB is passed
// on as 1, 1 and 0.5.
constexpr int32 kChunk = 1 << 30;
} // namespace

const FUID CID_NStream(0xC43DB558, 0x6A6A11D6, 0x8E300003, 0x930B0DAE);

CM_DEFINE_CLASS(NStream, FStream, newStream, 0)
CM_DEFINE_CLASS(FUrlStream, NStream, newUrlStream, 0)
CM_DEFINE_CLASS(NUDPStream, NStream, newUdpStream, 0)
CM_DEFINE_CLASS(NBroadcastStream, NStream, newBroadcastStream, 0)

CmObject* NStream::create() { return newStream(); }
CmObject* FUrlStream::create() { return newUrlStream(); }
CmObject* NUDPStream::create() { return newUdpStream(); }
CmObject* NBroadcastStream::create() { return newBroadcastStream(); }

// Looks at the first byte in memory of a 16-bit 1: it is 1 on a little-endian machine and 0 on a
// big-endian one.
int16 NStream::networkByteOrder() {
  const uint16 probe = 1;
  return *reinterpret_cast<const uint8*>(&probe) == 1 ? 1 : 0;
}

NStream::NStream() { setByteOrder(networkByteOrder()); }

NStream::NStream(NSocket* accepted) : NStream() {
  socket_ = accepted;
  if (socket_) {
    connected_ = true;
    readPeer();
  }
}

// Abort flag, byte count, deadline, expected end and mirror start afresh in the copy, but closing
// either stream ends the shared connection for both.
NStream::NStream(const NStream& other)
    : FStream(other),
      socket_(other.socket_),
      connected_(other.connected_),
      peerAddress_(other.peerAddress_),
      peerPort_(other.peerPort_),
      localAddress_(other.localAddress_),
      localPort_(other.localPort_),
      timeout_(other.timeout_),
      connectTimeout_(other.connectTimeout_) {
  // A clone shares the socket (not a TLS session, which is one stream's own).
  if (socket_) socket_->addReference();
  setByteOrder(networkByteOrder());
}

NStream::~NStream() {
  delete tls_;
  tls_ = nullptr;
  setSocket(nullptr);
  setMirror(nullptr);
}

CmObject* NStream::clone() const { return new (std::nothrow) NStream(*this); }
CmObject* FUrlStream::clone() const { return new (std::nothrow) FUrlStream(*this); }
CmObject* NUDPStream::clone() const { return new (std::nothrow) NUDPStream(*this); }
CmObject* NBroadcastStream::clone() const { return new (std::nothrow) NBroadcastStream(*this); }

void NStream::setSocket(NSocket* socket) {
  if (socket_) socket_->dropReference();
  socket_ = socket;
}

// The old session and socket go before anything can fail, so after a false the stream holds no
// socket. The abort flag is left alone, so an aborted TCP stream cannot connect again.
bool NStream::openSocket(int32 type, int32 protocol) {
  delete tls_;
  tls_ = nullptr;
  setSocket(nullptr);
  connected_ = false;
  if (!NSocket::isAvailable()) return false;
  auto* socket = new (std::nothrow) NSocket;
  if (!socket) return false;
  if (socket->create(NSocket::kFamilyInternet, type, protocol) != 0) {
    socket->dropReference();
    return false;
  }
  setSocket(socket);
  return true;
}

bool NStream::connect(const char* host, uint16 port, int32 protocol) {
  if (!openSocket(NSocket::kTypeStream, protocol)) return false;
  uint32 address = 0;
  if (!NSocket::parseAddress(host, address) && !NSocket::lookupHost(host, address)) return false;
  const int32 wait = waitAllowed(connectTimeout_);
  if (wait < 0) timedOut_ = true;
  if (aborted_.load() || wait < 0 || socket_->connect(address, port, wait) != 0) return false;
  readLocal();
  readPeer();
  connected_ = true;
  return true;
}

void NStream::readLocal() {
  uint32 address = 0;
  localAddress_ = "";
  if (socket_->getLocalAddress(address, localPort_) != 0) return;
  // The dotted form of the first address the local address's name resolves to.
  FString name;
  uint32 first = 0;
  if (NSocket::reverseLookup(address, name) && NSocket::lookupHost(name.text(), first))
    localAddress_ = NSocket::formatAddress(first);
}

void NStream::readPeer() {
  uint32 address = 0;
  peerAddress_ = "";
  if (socket_->getPeerAddress(address, peerPort_) == 0)
    peerAddress_ = NSocket::formatAddress(address);
}

bool NStream::close() {
  // The closing alert travels over the socket, so it has to go first. Both objects are kept until
  // the next openSocket or the destructor.
  if (tls_) tls_->shutdown();
  if (socket_) socket_->close();
  connected_ = false;
  return true;
}

bool NStream::finishSending(int32 milliseconds) {
  if (!socket_ || aborted_.load() || tls_ || socket_->shutdownSend() != 0) return false;
  setDeadline(milliseconds);
  char buffer[512];
  bool answered = false;
  for (;;) {
    // Only the deadline counts here, not timeout_, so a peer sending small pieces cannot stretch
    // the total wait.
    const int32 wait = waitAllowed(0);
    if (wait < 0 || !socket_->wait(NSocket::kReadable, wait)) return false;
    const int32 n = socket_->receive(buffer, sizeof buffer);
    // An abort closes the socket, which can look like a clean end, so the flag is checked too.
    if (n == 0) return !answered && !aborted_.load();
    if (n < 0) return false;
    answered = true;
  }
}

void NStream::refuse() {
  if (socket_ && !tls_) {
    const char refusal = 0x15;
    socket_->send(&refusal, 1);
  }
  reset();
}

void NStream::reset() {
  // The option must be set while the socket is still open, as the close carries it out.
  if (socket_) socket_->setResetOnClose();
  close();
}

void NStream::abort() {
  // The flag goes up before the close, so a thread woken by the close finds it set and does not
  // report a time-out.
  if (aborted_.exchange(true)) return;
  if (NSocket* s = socket_) s->close();
}

bool NStream::startTls(const char* host) {
  if (!socket_ || tls_) return tls_ != nullptr;
  tls_ = NTlsSession::start(*this, host);
  if (tls_) return true;
  close();
  return false;
}

void NStream::setMirror(FStream* mirror) {
  // Adding before dropping keeps the mirror alive when it is set to the one already held.
  if (mirror) mirror->addReference();
  if (mirror_) mirror_->dropReference();
  mirror_ = mirror;
}

// Reads and writes both land in the one mirror, unencrypted even under TLS; a failing mirror does
// not disturb the transfer.
void NStream::copyToMirror(const void* data, int64 size) {
  if (mirror_ && size > 0) mirror_->write(data, size);
}

void NStream::setDeadline(int32 milliseconds) {
  hasDeadline_ = milliseconds > 0;
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

// With 2000 ms left, a time-out of 5000 gives 2000, one of 1000 stays 1000, and 0 (no limit)
// becomes 2000. Less than a whole millisecond rounds down to 0 and counts as spent, because a
// returned 0 would mean waiting without limit.
int32 NStream::waitAllowed(int32 timeout) {
  if (!hasDeadline_) return timeout;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline_ - std::chrono::steady_clock::now())
                        .count();
  if (left <= 0) return -1;
  return timeout > 0 && timeout < left ? timeout : static_cast<int32>(left);
}

int32 NStream::receiveSome(void* buffer, int32 size) {
  if (!socket_ || aborted_.load()) return -1;
  const int32 wait = waitAllowed(timeout_);
  if (wait < 0) {
    timedOut_ = true;
    return -1;
  }
  // A wait of 0 skips this and leaves the blocking to receive. A failed wait counts as a time-out
  // unless an abort or a close explains it.
  if (wait > 0 && !socket_->wait(NSocket::kReadable, wait)) {
    timedOut_ = !aborted_.load() && !socket_->isClosed();
    return -1;
  }
  return socket_->receive(buffer, size);
}

int32 NStream::sendAll(const void* data, int32 size) {
  if (!socket_ || aborted_.load()) return -1;
  int32 sent = 0;
  while (sent < size) {
    const int32 n = socket_->send(static_cast<const char*>(data) + sent, size - sent);
    if (n <= 0) return sent > 0 ? sent : -1;
    sent += n;
  }
  return sent;
}

int64 NStream::read(void* buffer, int64 size) {
  if (!NSocket::isAvailable() || !socket_ || size <= 0) return 0;
  timedOut_ = false;
  int64 got = 0;
  // Keeps receiving until the size is filled: a request for 10 may take 4, 4 and 2. Each receive
  // gets the time-out anew, within the deadline.
  while (got < size) {
    const int32 want = static_cast<int32>(size - got < kChunk ? size - got : kChunk);
    char* at = static_cast<char*>(buffer) + got;
    const int32 n = tls_ ? tls_->read(at, want) : receiveSome(at, want);
    if (n <= 0) {
      // The end of the connection before the data announced is no clean end.
      if (expectedEnd_ >= 0 && bytesRead_ + got < expectedEnd_) cut_ = true;
      break;
    }
    got += n;
  }
  bytesRead_ += got;
  copyToMirror(buffer, got);
  // After expectEndAfter(100) on a fresh stream, an end at 60 bytes sets cut_ while that read
  // still returns 60; the next one gets nothing and returns -1.
  if (got == 0 && cut_) return -1;
  return got;
}

int64 NStream::write(const void* buffer, int64 size) {
  if (!NSocket::isAvailable() || !socket_ || size <= 0) return size == 0 ? 0 : -1;
  int64 sent = 0;
  while (sent < size) {
    const int32 want = static_cast<int32>(size - sent < kChunk ? size - sent : kChunk);
    const char* at = static_cast<const char*>(buffer) + sent;
    const int32 n = tls_ ? tls_->write(at, want) : sendAll(at, want);
    if (n <= 0) break;
    sent += n;
  }
  if (sent == 0) return -1;
  copyToMirror(buffer, sent);
  return sent;
}

// Reads up to a line feed or a zero byte: "OK\r\n" gives "OK" and 2, while "\r\n" gives an empty
// line and 0, distinct from -1. Final text without an end mark still counts as a line, and the
// call after it gives -1.
int32 NStream::readLine(FString& line, int32 maxLength) {
  line = "";
  bool ended = false;
  bool lastEmpty = false;
  // Bytes come one at a time, so nothing after the line is taken from the connection.
  char buffer[256];
  int32 used = 0;
  while (!aborted_.load()) {
    char c = 0;
    if (read(&c, 1) != 1) {
      lastEmpty = true;
      break;
    }
    buffer[used++] = c;
    if (used == static_cast<int32>(sizeof buffer)) {
      line.append(buffer, used);
      used = 0;
    }
    if (c == '\n' || c == 0) {
      ended = true;
      break;
    }
    // Tested after the end mark, so with a maxLength of 4 a line feed may be the fifth byte, but
    // an ordinary fifth byte gives -1.
    if (line.length() + used > maxLength) {
      line.append(buffer, used);
      return -1;
    }
  }
  line.append(buffer, used);
  if (aborted_.load()) return -1;
  if (ended && line.length() > 1) {
    const bool feed = line.text()[line.length() - 1] == '\n';
    line.remove(line.length() - 1, 1);
    if (feed && line.length() > 0 && line.text()[line.length() - 1] == '\r')
      line.remove(line.length() - 1, 1);
  }
  if (lastEmpty && line.isEmpty()) return -1;
  return line.length();
}

bool NUDPStream::connect(const char* host, uint16 port, int32 protocol) {
  if (!openSocket(NSocket::kTypeDatagram, protocol)) return false;
  uint32 address = 0;
  if (!NSocket::parseAddress(host, address) && !NSocket::lookupHost(host, address)) return false;
  // Connecting a datagram socket only fixes its peer and exchanges nothing, so success does not
  // show that anyone listens.
  if (socket_->connect(address, port) != 0) return false;
  readLocal();
  readPeer();
  connected_ = true;
  return true;
}

bool NBroadcastStream::open(uint16 port) {
  port_ = port;
  if (!openSocket(NSocket::kTypeDatagram, 0)) return false;
  if (mode_ == kSend) return socket_->setBroadcast(true) == 0;
  // Other programs of the machine listen on the same port.
  socket_->setReuseAddress(true);
  // The reuse option has to be set before the bind. With port 0 the system picks one, and
  // getLocalAddress writes it back into port_.
  if (socket_->bind(bindAddress_, port) != 0) return false;
  uint32 address = 0;
  if (socket_->getLocalAddress(address, port_) == 0)
    localAddress_ = NSocket::formatAddress(address);
  localPort_ = port_;
  return true;
}

int64 NBroadcastStream::read(void* buffer, int64 size) {
  if (mode_ != kReceive || !socket_ || size <= 0 || !NSocket::isAvailable()) return 0;
  if (!socket_->wait(NSocket::kReadable, timeout_ > 0 ? timeout_ : 0)) return 0;
  if (socket_->isClosed()) return 0;
  uint32 from = 0;
  uint16 fromPort = 0;
  // One call takes one datagram, and whatever does not fit the buffer is lost to later reads.
  const int32 want = static_cast<int32>(size < 65536 ? size : 65536);
  const int32 n = socket_->receiveFrom(buffer, want, &from, &fromPort);
  if (n <= 0) return 0;
  peerAddress_ = NSocket::formatAddress(from);
  peerPort_ = fromPort;
  bytesRead_ += n;
  return n;
}

int64 NBroadcastStream::write(const void* buffer, int64 size) {
  // 65507 is the 65535 of an IPv4 packet less 20 bytes of IP header and 8 of UDP header.
  if (mode_ != kSend || !socket_ || size <= 0 || size > 65507 || !NSocket::isAvailable()) return 0;
  return socket_->sendTo(buffer, static_cast<int32>(size), target_, port_);
}
