// The framework's thin layer over the platform's sockets (WinSock 2.2 on Windows, BSD
// sockets on the Mac). Addresses are IPv4 addresses as the platform stores them (network
// byte order); ports are in host order. Failures are negative codes or false; nothing is
// shown. A blocked wait, receive or accept returns when another thread closes the socket.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include <atomic>

class NSocket : public CmObject {
public:
  static constexpr int32 kCreateFailed = -3001;
  static constexpr int32 kAddressFailed = -3004;
  static constexpr int32 kFamilyInternet = 2;
  static constexpr int32 kTypeStream = 1;
  static constexpr int32 kTypeDatagram = 2;
  static constexpr int32 kProtocolTcp = 6;
  // Kinds of wait.
  static constexpr int32 kReadable = 0;
  static constexpr int32 kWritable = 1;
  static constexpr int32 kException = 2;
  static constexpr intptr_t kNoHandle = -1;
  // 127.0.0.1, 0.0.0.0 and 255.255.255.255 as the platform stores them.
  static uint32 loopbackAddress();
  static uint32 anyAddress();
  static uint32 broadcastAddress();

  NSocket() = default;
  // Takes over an open descriptor.
  explicit NSocket(intptr_t handle);
  NSocket(const NSocket&) = delete;
  NSocket& operator=(const NSocket&) = delete;
  ~NSocket() override;
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return nullptr; }

  int32 create(int32 family, int32 type, int32 protocol);
  int32 setNonBlocking(bool nonBlocking);
  bool isNonBlocking() const { return nonBlocking_; }
  bool isValid() const { return handle_ != kNoHandle; }
  bool isClosed() const { return closed_.load(); }
  // Readable (0), writable (1) or an exceptional condition (2). 0 ms waits without limit,
  // -1 only polls. False on time-out, error or a closed socket.
  bool wait(int32 kind, int32 milliseconds);
  // Fills the buffer with zeros, then receives once: the platform's count (0 at the end,
  // negative on error).
  int32 receive(void* buffer, int32 size);
  int32 send(const void* data, int32 length);
  // One datagram to or from an address.
  int32 sendTo(const void* data, int32 length, uint32 address, uint16 port);
  int32 receiveFrom(void* buffer, int32 size, uint32* address, uint16* port);
  int32 getLocalAddress(uint32& address, uint16& port) const;
  int32 getPeerAddress(uint32& address, uint16& port) const;
  int32 connect(uint32 address, uint16 port);
  // The same, given up after the milliseconds (0: no limit of its own).
  int32 connect(uint32 address, uint16 port, int32 milliseconds);
  // Ends the sending direction: the peer reads to the end of the data, and can still answer.
  int32 shutdownSend();
  // Makes the close reset the connection instead of ending it cleanly, so that the peer sees
  // an error where a clean end would mean success.
  int32 setResetOnClose();
  int32 bind(uint32 address, uint16 port);
  int32 listen(int32 backlog);
  int32 setBroadcast(bool on);
  int32 setReuseAddress(bool on);
  // The buffer sizes: setters answer 0 or 1, getters the size or 0 (Mac only).
  int32 setReceiveBufferSize(int32 size);
  int32 setSendBufferSize(int32 size);
  int32 getReceiveBufferSize() const;
  int32 getSendBufferSize() const;
  // Once: marks the socket closed, shuts it down both ways and closes it; later calls 0.
  int32 close();
  // A new socket for the next connection, or null (see the .cpp).
  NSocket* accept(uint32* address, int32* addressLength, bool retry);

  // The socket layer of the process (WinSock 2.2; nothing to start on the Mac).
  static bool startLayer();
  static void stopLayer();
  // True once the layer is up; every stream operation fails while it is not.
  static bool isAvailable();

  // Address texts: "a.b.c.d" parsed, formatted, looked up by name (the first IPv4 address)
  // and in reverse (the host name and the first address of its lookup).
  static bool parseAddress(const char* text, uint32& address);
  static FString formatAddress(uint32 address);
  static bool lookupHost(const char* name, uint32& address);
  static bool lookupHostAll(const char* name, uint32* addresses, int32 capacity, int32& count);
  static bool reverseLookup(uint32 address, FString& name);
  // The machine's host name (at most capacity - 1 characters); false on failure.
  static bool getHostName(char* buffer, int32 capacity);

private:
  // Platform bodies.
  static bool startNative();
  static void stopNative();
  intptr_t openNative(int32 family, int32 type, int32 protocol);
  static void prepareNative(intptr_t handle);
  bool applyNonBlocking(bool nonBlocking);
  void shutdownNative();
  void closeNative();
  intptr_t acceptNative(uint32* address, int32* addressLength, bool* wouldBlock);
  // Counts a thread into a blocking call; false (and not counted) once the socket is closed.
  bool enter();
  void leave();

  std::atomic<intptr_t> handle_{kNoHandle};
  bool nonBlocking_ = false;
  bool resetOnClose_ = false; // the shut-down then sends no clean end first
  std::atomic<bool> closed_{false};
  std::atomic<int32> users_{0};
  std::atomic<bool> handleClosed_{false};
};
