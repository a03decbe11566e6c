/*
 * Wraps a native socket handle so that one thread can close it while another is blocked in accept.
 * Threads inside a native call are counted by enter and leave; close marks the socket closed and
 * wakes them, and the handle is freed once the count is zero. The socket layer's starts are
 * counted separately, and IPv4 addresses are kept as four bytes in written order.
 */
#include "NSocket.h"
#include "FClass.h"
#include "FInitializer.h"
#include "FTerminator.h"
#include "FThread.h"
#include <cstring>
#include <new>

namespace {
CmObject* newSocket() { return new (std::nothrow) NSocket; }

std::atomic<int32> gLayerStarts{0};

bool startAtLaunch() { return NSocket::startLayer(); }
bool stopAtExit() {
  NSocket::stopLayer();
  return true;
}
FInitializer gSocketInitializer(startAtLaunch, "NSocket", nullptr);
FTerminator gSocketTerminator(stopAtExit, "NSocket");
} // namespace

CM_DEFINE_CLASS(NSocket, CmObject, newSocket, 0)

CmObject* NSocket::create() { return newSocket(); }

NSocket::NSocket(intptr_t handle) : handle_(handle) {
  if (handle != kNoHandle) prepareNative(handle);
}

NSocket::~NSocket() { close(); }

int32 NSocket::create(int32 family, int32 type, int32 protocol) {
  const intptr_t h = openNative(family, type, protocol);
  if (h == kNoHandle) return kCreateFailed;
  prepareNative(h);
  handle_ = h;
  closed_ = false;
  handleClosed_ = false;
  // A mode chosen before the handle existed was only remembered in nonBlocking_, so it is applied
  // now.
  if (nonBlocking_) applyNonBlocking(true);
  return 0;
}

int32 NSocket::setNonBlocking(bool nonBlocking) {
  if (isValid() && !applyNonBlocking(nonBlocking)) return -1;
  nonBlocking_ = nonBlocking;
  return 0;
}

bool NSocket::enter() {
  // Counting comes before the closed_ test: a close arriving after the test then sees a user and
  // leaves the handle to leave. The other order would let it free the handle in between.
  users_.fetch_add(1);
  if (closed_.load() || !isValid()) {
    leave();
    return false;
  }
  return true;
}

void NSocket::leave() {
  // fetch_sub returns the old count, so 1 means the last thread out. The exchange lets just one of
  // leave and close free the handle.
  if (users_.fetch_sub(1) == 1 && closed_.load() && !handleClosed_.exchange(true)) closeNative();
}

int32 NSocket::close() {
  if (!isValid() || closed_.exchange(true)) return 0;
  // The shutdown wakes a thread blocked on the socket; the handle itself is closed once no
  // thread is inside a call on it any more (where the platform needs that), so its number
  // cannot be reused under a waiting call.
  shutdownNative();
  if (users_.load() == 0 && !handleClosed_.exchange(true)) closeNative();
  return 0;
}

NSocket* NSocket::accept(uint32* address, int32* addressLength, bool retry) {
  for (;;) {
    if (!enter()) return nullptr;
    bool wouldBlock = false;
    const intptr_t h = acceptNative(address, addressLength, &wouldBlock);
    leave();
    if (h != kNoHandle) {
      // The socket was closed while a connection was coming in; the temporary's destructor closes
      // the new handle.
      if (closed_.load()) {
        NSocket dropped(h);
        return nullptr;
      }
      auto* accepted = new (std::nothrow) NSocket(h);
      if (!accepted) {
        NSocket dropped(h);
        return nullptr;
      }
      if (nonBlocking_) accepted->nonBlocking_ = accepted->applyNonBlocking(true);
      return accepted;
    }
    if (!nonBlocking_ || !wouldBlock || !retry) return nullptr;
    // Each turn passes through enter again, so a close ends the polling after at most one sleep.
    FThread::sleep(20);
  }
}

bool NSocket::isAvailable() { return gLayerStarts.load() > 0; }

bool NSocket::startLayer() {
  if (!startNative()) return false;
  gLayerStarts.fetch_add(1);
  return true;
}

void NSocket::stopLayer() {
  if (gLayerStarts.load() <= 0) return;
  gLayerStarts.fetch_sub(1);
  stopNative();
}

FString NSocket::formatAddress(uint32 address) {
  const auto* b = reinterpret_cast<const unsigned char*>(&address);
  FString text;
  text.printf("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

bool NSocket::parseAddress(const char* text, uint32& address) {
  if (!text) return false;
  unsigned char bytes[4] = {};
  const char* p = text;
  for (int32 part = 0; part < 4; ++part) {
    if (*p < '0' || *p > '9') return false;
    int32 value = 0, digits = 0;
    while (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p++ - '0');
      if (++digits > 3 || value > 255) return false;
    }
    bytes[part] = static_cast<unsigned char>(value);
    if (part < 3 && *p++ != '.') return false;
  }
  if (*p) return false;
  std::memcpy(&address, bytes, 4);
  return true;
}

uint32 NSocket::loopbackAddress() {
  uint32 a = 0;
  parseAddress("127.0.0.1", a);
  return a;
}

uint32 NSocket::anyAddress() { return 0; }

uint32 NSocket::broadcastAddress() { return 0xFFFFFFFFu; }

bool NSocket::lookupHost(const char* name, uint32& address) {
  int32 count = 0;
  return lookupHostAll(name, &address, 1, count) && count > 0;
}
