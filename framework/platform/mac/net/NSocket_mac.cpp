// Mac bodies of the sockets: BSD sockets. Every socket gets the two socket-level options
// 0x1022 (a write to a closed peer fails instead of raising a signal) and 0x40 (loopback
// use) before anything else; where the system lacks them (the Linux form of the build) the
// calls fail and are ignored, and sends pass MSG_NOSIGNAL for the same behaviour.
#include "NSocket.h"
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
#ifdef MSG_NOSIGNAL
// Maps the socket operations onto a BSD descriptor kept in handle_, for IPv4 addresses. Waiting,
// connecting and transferring run between enter() and leave(), and fail before the system call
// when enter() refuses. The int32 calls for options, binding, listening and address queries test
// isValid() instead. Addresses pass through in network byte order, while ports are in host order
// outside and are swapped here. closed_ is read again after a wait or a connect, so one that was
// closed meanwhile is not reported as a success.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

// Only the port is converted: on a little-endian Mac port 80 (0x0050) is stored as 0x5000. The
// address must already be in network order.
sockaddr_in makeAddress(uint32 address, uint16 port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address;
  a.sin_port = htons(port);
  return a;
}

int fd(intptr_t handle) { return static_cast<int>(handle); }
} // namespace

bool NSocket::startNative() { return true; }
void NSocket::stopNative() {}

intptr_t NSocket::openNative(int32 family, int32 type, int32 protocol) {
  // Any type other than kTypeDatagram opens a stream socket.
  const int h = ::socket(family, type == kTypeDatagram ? SOCK_DGRAM : SOCK_STREAM, protocol);
  if (h < 0) return kNoHandle;
  ::fcntl(h, F_SETFD, FD_CLOEXEC);
  // The descriptor is marked close-on-exec above, so programs started by this process do not
  // inherit it and cannot keep the connection open.
  return h;
}

void NSocket::prepareNative(intptr_t handle) {
  int one = 1;
  ::setsockopt(fd(handle), SOL_SOCKET, 0x1022, &one, sizeof one);
  ::setsockopt(fd(handle), SOL_SOCKET, 0x40, &one, sizeof one);
}

bool NSocket::applyNonBlocking(bool nonBlocking) {
  int value = nonBlocking ? 1 : 0;
  return ::ioctl(fd(handle_), FIONBIO, &value) == 0;
}

// A connection to be reset is only shut for reading (which wakes a blocked call), as shutting
// the sending side would end it cleanly before the reset.
void NSocket::shutdownNative() { ::shutdown(fd(handle_), resetOnClose_ ? SHUT_RD : SHUT_RDWR); }

// The handle is swapped out before the close, because the system may give the same descriptor
// number to the next file or socket opened; a later reader of handle_ must not find it.
void NSocket::closeNative() { ::close(fd(handle_.exchange(kNoHandle))); }

bool NSocket::wait(int32 kind, int32 milliseconds) {
  if (!enter()) return false;
  pollfd p;
  p.fd = fd(handle_);
  // Any kind other than readable or writable waits for urgent data.
  p.events = kind == kReadable ? POLLIN : kind == kWritable ? POLLOUT : POLLPRI;
  p.revents = 0;
  // 0 means wait without limit and a negative time means only look, the reverse of poll's own
  // meaning: 0 becomes -1, -1 becomes 0, and 250 stays 250.
  const int timeout = milliseconds == 0 ? -1 : milliseconds < 0 ? 0 : milliseconds;
  int r;
  do {
    r = ::poll(&p, 1, timeout);
  } while (r < 0 && errno == EINTR);
  leave();
  // A timeout, an error and a socket closed during the wait all give false.
  if (r <= 0 || closed_.load()) return false;
  // A hang-up or error counts as readable: the next receive reports it.
  return (p.revents & (p.events | POLLHUP | POLLERR)) != 0;
}

// Returns the bytes received, 0 when a stream's peer has ended its sending side, or -1 on failure.
int32 NSocket::receive(void* buffer, int32 size) {
  // Cleared before enter(), so the buffer holds no old content even when the call is refused.
  if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
  if (!enter()) return -1;
  ssize_t r;
  do {
    r = ::recv(fd(handle_), buffer, static_cast<size_t>(size), 0);
  } while (r < 0 && errno == EINTR);
  leave();
  return static_cast<int32>(r);
}

// May return less than length, as the system can take part of the data; the caller has to send the
// rest.
int32 NSocket::send(const void* data, int32 length) {
  if (!enter()) return -1;
  ssize_t r;
  do {
    r = ::send(fd(handle_), data, static_cast<size_t>(length), kSendFlags);
  } while (r < 0 && errno == EINTR);
  leave();
  return static_cast<int32>(r);
}

// The address is in network order and the port in host order, as makeAddress expects.
int32 NSocket::sendTo(const void* data, int32 length, uint32 address, uint16 port) {
  if (!enter()) return -1;
  const sockaddr_in to = makeAddress(address, port);
  const ssize_t r = ::sendto(fd(handle_), data, static_cast<size_t>(length), kSendFlags,
                             reinterpret_cast<const sockaddr*>(&to), sizeof to);
  leave();
  return static_cast<int32>(r);
}

int32 NSocket::receiveFrom(void* buffer, int32 size, uint32* address, uint16* port) {
  if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
  if (!enter()) return -1;
  sockaddr_in from;
  socklen_t length = sizeof from;
  // With the sender zeroed first, a failed receive reports address 0 and port 0 instead of stack
  // content. Either output pointer may be null.
  std::memset(&from, 0, sizeof from);
  ssize_t r;
  do {
    r = ::recvfrom(fd(handle_), buffer, static_cast<size_t>(size), 0,
                   reinterpret_cast<sockaddr*>(&from), &length);
  } while (r < 0 && errno == EINTR);
  leave();
  if (address) *address = from.sin_addr.s_addr;
  if (port) *port = ntohs(from.sin_port);
  return static_cast<int32>(r);
}

// After a bind to port 0 this tells which port the system chose. On failure port is 0 and address
// keeps its old value.
int32 NSocket::getLocalAddress(uint32& address, uint16& port) const {
  sockaddr_in a;
  socklen_t length = sizeof a;
  if (!isValid() || ::getsockname(fd(handle_), reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    port = 0;
    return kAddressFailed;
  }
  address = a.sin_addr.s_addr;
  port = ntohs(a.sin_port);
  return 0;
}

int32 NSocket::getPeerAddress(uint32& address, uint16& port) const {
  sockaddr_in a;
  socklen_t length = sizeof a;
  if (!isValid() || ::getpeername(fd(handle_), reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    port = 0;
    return kAddressFailed;
  }
  address = a.sin_addr.s_addr;
  port = ntohs(a.sin_port);
  return 0;
}

int32 NSocket::connect(uint32 address, uint16 port) {
  if (!enter()) return -1;
  const sockaddr_in to = makeAddress(address, port);
  int r;
  do {
    r = ::connect(fd(handle_), reinterpret_cast<const sockaddr*>(&to), sizeof to);
  } while (r < 0 && errno == EINTR);
  leave();
  // A connection that succeeded while the socket was being closed still counts as failed.
  return r == 0 && !closed_.load() ? 0 : -1;
}

// Connects with a time limit: the socket is made non-blocking, the connect is started, and poll
// waits for its outcome. A limit of 0 or less uses the blocking form above.
int32 NSocket::connect(uint32 address, uint16 port, int32 milliseconds) {
  if (milliseconds <= 0) return connect(address, port);
  if (!enter()) return -1;
  const int h = fd(handle_);
  const sockaddr_in to = makeAddress(address, port);
  // The old flags are kept so that the socket gets its former blocking mode back, whatever the
  // outcome.
  const int flags = ::fcntl(h, F_GETFL);
  ::fcntl(h, F_SETFL, flags | O_NONBLOCK);
  int r = ::connect(h, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  // EINPROGRESS is the normal answer of a non-blocking connect. After EINTR the attempt goes on in
  // the background too, so both cases wait; other errors are final.
  if (r < 0 && (errno == EINPROGRESS || errno == EINTR)) {
    pollfd p{h, POLLOUT, 0};
    int n;
    do {
      n = ::poll(&p, 1, milliseconds);
    } while (n < 0 && errno == EINTR);
    // Being writable does not prove a connection, as a refused one also wakes the poll. SO_ERROR
    // holds the real outcome: 0 for connected, ECONNREFUSED for a refusal. On a timeout n is 0 and
    // the result is -1.
    int error = 0;
    socklen_t length = sizeof error;
    r = n == 1 && ::getsockopt(h, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 ? 0
                                                                                            : -1;
  }
  ::fcntl(h, F_SETFL, flags);
  leave();
  return r == 0 && !closed_.load() ? 0 : -1;
}

// Ends only the sending side: the peer reads the end of the stream, while this side can still
// receive.
int32 NSocket::shutdownSend() {
  if (!enter()) return -1;
  const int r = ::shutdown(fd(handle_), SHUT_WR);
  leave();
  return r == 0 ? 0 : -1;
}

int32 NSocket::setResetOnClose() {
  // Linger switched on with a time of 0 makes close drop unsent data and reset the connection.
  linger value{1, 0};
  if (!isValid() || ::setsockopt(fd(handle_), SOL_SOCKET, SO_LINGER, &value, sizeof value) != 0)
    return -1;
  // Set only once the option has taken effect, since shutdownNative picks its direction by this
  // flag.
  resetOnClose_ = true;
  return 0;
}

// Port 0 lets the system pick a free port.
int32 NSocket::bind(uint32 address, uint16 port) {
  if (!isValid()) return -1;
  const sockaddr_in at = makeAddress(address, port);
  return ::bind(fd(handle_), reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 ? 0 : -1;
}

int32 NSocket::listen(int32 backlog) {
  return isValid() && ::listen(fd(handle_), backlog) == 0 ? 0 : -1;
}

int32 NSocket::setBroadcast(bool on) {
  int value = on ? 1 : 0;
  return isValid() && ::setsockopt(fd(handle_), SOL_SOCKET, SO_BROADCAST, &value, sizeof value) == 0
             ? 0
             : -1;
}

int32 NSocket::setReuseAddress(bool on) {
  int value = on ? 1 : 0;
  return isValid() && ::setsockopt(fd(handle_), SOL_SOCKET, SO_REUSEADDR, &value, sizeof value) == 0
             ? 0
             : -1;
}

// Both buffer setters return 1 on failure, where the other setters return -1.
int32 NSocket::setReceiveBufferSize(int32 size) {
  return isValid() && ::setsockopt(fd(handle_), SOL_SOCKET, SO_RCVBUF, &size, sizeof size) == 0 ? 0
                                                                                                : 1;
}

int32 NSocket::setSendBufferSize(int32 size) {
  return isValid() && ::setsockopt(fd(handle_), SOL_SOCKET, SO_SNDBUF, &size, sizeof size) == 0 ? 0
                                                                                                : 1;
}

// 0 stands for failure, in the send variant too.
int32 NSocket::getReceiveBufferSize() const {
  int value = 0;
  socklen_t length = sizeof value;
  return isValid() && ::getsockopt(fd(handle_), SOL_SOCKET, SO_RCVBUF, &value, &length) == 0 ? value
                                                                                             : 0;
}

int32 NSocket::getSendBufferSize() const {
  int value = 0;
  socklen_t length = sizeof value;
  return isValid() && ::getsockopt(fd(handle_), SOL_SOCKET, SO_SNDBUF, &value, &length) == 0 ? value
                                                                                             : 0;
}

// Returns the new descriptor, or kNoHandle. wouldBlock must not be null; it separates "no
// connection is waiting" on a non-blocking socket from a real error.
intptr_t NSocket::acceptNative(uint32* address, int32* addressLength, bool* wouldBlock) {
  sockaddr_in from;
  socklen_t length = sizeof from;
  std::memset(&from, 0, sizeof from);
  int h;
  do {
    h = ::accept(fd(handle_), reinterpret_cast<sockaddr*>(&from), &length);
  } while (h < 0 && errno == EINTR);
  *wouldBlock = h < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  if (h < 0) return kNoHandle;
  ::fcntl(h, F_SETFD, FD_CLOEXEC);
  if (address) *address = from.sin_addr.s_addr;
  if (addressLength) *addressLength = static_cast<int32>(length);
  return h;
}

// Collects the distinct IPv4 addresses of a name in the resolver's order, up to capacity. Results
// A, B, A give a count of 2. It is false when nothing was stored, also for a null or empty name.
bool NSocket::lookupHostAll(const char* name, uint32* addresses, int32 capacity, int32& count) {
  count = 0;
  if (!name || !*name) return false;
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  // Without a socket type the resolver may list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &list) != 0 || !list) return false;
  for (addrinfo* a = list; a && count < capacity; a = a->ai_next) {
    const uint32 value = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    bool seen = false;
    for (int32 i = 0; i < count; ++i) seen = seen || addresses[i] == value;
    if (!seen) addresses[count++] = value;
  }
  ::freeaddrinfo(list);
  return count > 0;
}

bool NSocket::reverseLookup(uint32 address, FString& name) {
  const sockaddr_in a = makeAddress(address, 0);
  char host[NI_MAXHOST];
  // NI_NAMEREQD makes an address without a name fail; otherwise the numeric form would come back
  // as if it were a name.
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) != 0)
    return false;
  name = host;
  return true;
}

bool NSocket::getHostName(char* buffer, int32 capacity) {
  if (!buffer || capacity <= 0) return false;
  if (::gethostname(buffer, static_cast<size_t>(capacity)) != 0) return false;
  // A name cut to fit may come back without its terminator, so the last byte is always set.
  buffer[capacity - 1] = 0;
  return true;
}
