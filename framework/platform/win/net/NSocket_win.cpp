// Windows bodies of the sockets: WinSock 2.2. Closing a socket from another thread is what
// ends a blocked accept, receive or select there, so the shut-down closes the handle at once.
#include "NSocket.h"
#include <winsock2.h>
#include <ws2tcpip.h>
#include <cstring>

namespace {
// The address is stored as given and so must already be in network byte order, while the port
// comes in host order and is swapped here: port 80 (0x0050) is stored as the bytes 00 50.
sockaddr_in makeAddress(uint32 address, uint16 port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address;
  a.sin_port = htons(port);
  return a;
}

SOCKET sock(intptr_t handle) { return static_cast<SOCKET>(handle); }

bool setOption(intptr_t handle, int option, int value) {
  return ::setsockopt(sock(handle), SOL_SOCKET, option, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0;
}
} // namespace

// Each successful WSAStartup needs its own WSACleanup, which stopNative makes.
bool NSocket::startNative() {
  WSADATA data;
  return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void NSocket::stopNative() { ::WSACleanup(); }

// A type other than kTypeDatagram gives a stream socket; family and protocol pass through
// unchanged. The new handle is made non-inheritable, so a child process cannot keep the connection
// open.
intptr_t NSocket::openNative(int32 family, int32 type, int32 protocol) {
  const SOCKET h = ::socket(family, type == kTypeDatagram ? SOCK_DGRAM : SOCK_STREAM, protocol);
  if (h == INVALID_SOCKET) return kNoHandle;
  ::SetHandleInformation(reinterpret_cast<HANDLE>(h), HANDLE_FLAG_INHERIT, 0);
  return static_cast<intptr_t>(h);
}

void NSocket::prepareNative(intptr_t) {}

bool NSocket::applyNonBlocking(bool nonBlocking) {
  u_long value = nonBlocking ? 1 : 0;
  return ::ioctlsocket(sock(handle_), FIONBIO, &value) == 0;
}

// A connection to be reset is closed at once (closing wakes a blocked call), as shutting it
// would end it cleanly before the reset.
void NSocket::shutdownNative() {
  if (!resetOnClose_) ::shutdown(sock(handle_), SD_BOTH);
  ::closesocket(sock(handle_));
}

// The handle was closed by the shut-down already.
void NSocket::closeNative() { handle_ = kNoHandle; }

// Zero milliseconds waits without limit, and a negative value only polls. Otherwise the time is
// split, so 1500 becomes 1 second and 500000 microseconds. Time-out, error and a socket closed
// meanwhile all return false.
bool NSocket::wait(int32 kind, int32 milliseconds) {
  if (!enter()) return false;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(sock(handle_), &set);
  timeval limit;
  limit.tv_sec = milliseconds < 0 ? 0 : milliseconds / 1000;
  limit.tv_usec = milliseconds < 0 ? 0 : (milliseconds % 1000) * 1000;
  // Windows ignores the first argument of select, so 0 will do. Just the set for the asked kind is
  // passed.
  const int r = ::select(0, kind == kReadable ? &set : nullptr, kind == kWritable ? &set : nullptr,
                         kind == kException ? &set : nullptr, milliseconds == 0 ? nullptr : &limit);
  leave();
  return r > 0 && !closed_.load();
}

// The buffer is cleared even if the call then fails, so bytes beyond those received read as zero.
// The result is the byte count, 0 once the peer has ended a stream, or -1.
int32 NSocket::receive(void* buffer, int32 size) {
  if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
  if (!enter()) return -1;
  const int r = ::recv(sock(handle_), static_cast<char*>(buffer), size, 0);
  leave();
  return r;
}

// A non-blocking stream socket may take fewer bytes than asked, so the caller must compare the
// result with length.
int32 NSocket::send(const void* data, int32 length) {
  if (!enter()) return -1;
  const int r = ::send(sock(handle_), static_cast<const char*>(data), length, 0);
  leave();
  return r;
}

int32 NSocket::sendTo(const void* data, int32 length, uint32 address, uint16 port) {
  if (!enter()) return -1;
  const sockaddr_in to = makeAddress(address, port);
  const int r = ::sendto(sock(handle_), static_cast<const char*>(data), length, 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to);
  leave();
  return r;
}

// A datagram longer than size returns -1 on Windows, although the buffer then holds its beginning.
int32 NSocket::receiveFrom(void* buffer, int32 size, uint32* address, uint16* port) {
  if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
  if (!enter()) return -1;
  sockaddr_in from;
  int length = sizeof from;
  // Cleared so that the address and port handed back are defined even if recvfrom fills in no
  // sender. If enter() fails, they are not written at all.
  std::memset(&from, 0, sizeof from);
  const int r = ::recvfrom(sock(handle_), static_cast<char*>(buffer), size, 0,
                           reinterpret_cast<sockaddr*>(&from), &length);
  leave();
  if (address) *address = from.sin_addr.s_addr;
  if (port) *port = ntohs(from.sin_port);
  return r;
}

// On failure the port is set to 0 but the address keeps its old value, so the caller must check
// the result first. On success the address is in network order and the port in host order.
int32 NSocket::getLocalAddress(uint32& address, uint16& port) const {
  sockaddr_in a;
  int length = sizeof a;
  if (!isValid() || ::getsockname(sock(handle_), reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    port = 0;
    return kAddressFailed;
  }
  address = a.sin_addr.s_addr;
  port = ntohs(a.sin_port);
  return 0;
}

// Follows the same rules as getLocalAddress, and also fails while the socket has no peer.
int32 NSocket::getPeerAddress(uint32& address, uint16& port) const {
  sockaddr_in a;
  int length = sizeof a;
  if (!isValid() || ::getpeername(sock(handle_), reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    port = 0;
    return kAddressFailed;
  }
  address = a.sin_addr.s_addr;
  port = ntohs(a.sin_port);
  return 0;
}

// On a non-blocking socket a connection still under way also counts as -1. A socket closed during
// the call fails even if the connection itself succeeded.
int32 NSocket::connect(uint32 address, uint16 port) {
  if (!enter()) return -1;
  const sockaddr_in to = makeAddress(address, port);
  const int r = ::connect(sock(handle_), reinterpret_cast<const sockaddr*>(&to), sizeof to);
  leave();
  return r == 0 && !closed_.load() ? 0 : -1;
}

// The limit is kept by making the socket non-blocking, starting the connection and waiting for it
// in select. A limit of zero or less uses the untimed form.
int32 NSocket::connect(uint32 address, uint16 port, int32 milliseconds) {
  if (milliseconds <= 0) return connect(address, port);
  if (!enter()) return -1;
  const SOCKET h = sock(handle_);
  const sockaddr_in to = makeAddress(address, port);
  u_long on = 1;
  ::ioctlsocket(h, FIONBIO, &on);
  int r = ::connect(h, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (r != 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) {
    // Windows reports a failed connection in the exception set, not the writable one; watching
    // both ends the wait at once instead of at the limit.
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(h, &writable);
    FD_SET(h, &failed);
    timeval limit;
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = (milliseconds % 1000) * 1000;
    const int n = ::select(0, nullptr, &writable, &failed, &limit);
    int error = 0;
    int length = sizeof error;
    // Success needs a writable socket with no pending error. A time-out gives n = 0 and so -1; the
    // socket is not closed here.
    r = n == 1 && FD_ISSET(h, &writable) &&
                ::getsockopt(h, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) ==
                    0 &&
                error == 0
            ? 0
            : -1;
  }
  // The mode goes back to what nonBlocking_ records, whether the connection succeeded or not.
  u_long restore = nonBlocking_ ? 1 : 0;
  ::ioctlsocket(h, FIONBIO, &restore);
  leave();
  return r == 0 && !closed_.load() ? 0 : -1;
}

// Ends the sending side only: the peer reads the end of the stream, while this side can still
// receive.
int32 NSocket::shutdownSend() {
  if (!enter()) return -1;
  const int r = ::shutdown(sock(handle_), SD_SEND);
  leave();
  return r == 0 ? 0 : -1;
}

// Lingering for zero seconds makes closesocket drop unsent data and reset the connection. The flag
// is set only once the option holds, as shutdownNative then leaves out its orderly shutdown.
int32 NSocket::setResetOnClose() {
  linger value;
  value.l_onoff = 1;
  value.l_linger = 0;
  if (!isValid() || ::setsockopt(sock(handle_), SOL_SOCKET, SO_LINGER,
                                 reinterpret_cast<const char*>(&value), sizeof value) != 0)
    return -1;
  resetOnClose_ = true;
  return 0;
}

// The exclusive option has to be set before the bind, since it governs how the port is claimed.
int32 NSocket::bind(uint32 address, uint16 port) {
  if (!isValid()) return -1;
  // Another program's socket on the same port is refused, as on the Mac.
  setOption(handle_, SO_EXCLUSIVEADDRUSE, 1);
  const sockaddr_in at = makeAddress(address, port);
  return ::bind(sock(handle_), reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 ? 0 : -1;
}

int32 NSocket::listen(int32 backlog) {
  return isValid() && ::listen(sock(handle_), backlog) == 0 ? 0 : -1;
}

int32 NSocket::setBroadcast(bool on) {
  return isValid() && setOption(handle_, SO_BROADCAST, on ? 1 : 0) ? 0 : -1;
}

int32 NSocket::setReuseAddress(bool on) {
  return isValid() && setOption(handle_, SO_REUSEADDR, on ? 1 : 0) ? 0 : -1;
}

// The buffer sizes are the Mac's alone.
int32 NSocket::setReceiveBufferSize(int32) { return 1; }
// Like the other buffer size calls, this one leaves the socket untouched and returns a fixed
// value.
int32 NSocket::setSendBufferSize(int32) { return 1; }
int32 NSocket::getReceiveBufferSize() const { return 0; }
int32 NSocket::getSendBufferSize() const { return 0; }

// The address pointers may be null, but wouldBlock is always written. It tells a non-blocking
// socket with no caller waiting from a real failure, and is read straight after accept, before
// another socket call can replace the error.
intptr_t NSocket::acceptNative(uint32* address, int32* addressLength, bool* wouldBlock) {
  sockaddr_in from;
  int length = sizeof from;
  std::memset(&from, 0, sizeof from);
  const SOCKET h = ::accept(sock(handle_), reinterpret_cast<sockaddr*>(&from), &length);
  *wouldBlock = h == INVALID_SOCKET && ::WSAGetLastError() == WSAEWOULDBLOCK;
  if (h == INVALID_SOCKET) return kNoHandle;
  ::SetHandleInformation(reinterpret_cast<HANDLE>(h), HANDLE_FLAG_INHERIT, 0);
  if (address) *address = from.sin_addr.s_addr;
  if (addressLength) *addressLength = length;
  return static_cast<intptr_t>(h);
}

// Fills in distinct IPv4 addresses in network order, up to capacity: answers A, B, A give a count
// of 2. Asking for stream sockets alone keeps the resolver from listing an address once per socket
// type.
bool NSocket::lookupHostAll(const char* name, uint32* addresses, int32 capacity, int32& count) {
  count = 0;
  if (!name || !*name) return false;
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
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

// With NI_NAMEREQD an address without a name fails instead of coming back as digits; name is then
// left as it was.
bool NSocket::reverseLookup(uint32 address, FString& name) {
  const sockaddr_in a = makeAddress(address, 0);
  char host[NI_MAXHOST];
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) != 0)
    return false;
  name = host;
  return true;
}

bool NSocket::getHostName(char* buffer, int32 capacity) {
  if (!buffer || capacity <= 0) return false;
  if (::gethostname(buffer, capacity) != 0) return false;
  // Ends the text within the buffer even if the name filled it completely.
  buffer[capacity - 1] = 0;
  return true;
}
