// A TCP server: listens on a port and hands each accepted connection out as an NStream.
// accept blocks; another thread ends it with close. States: 0 created, 1 binding,
// 2 listening, 3 closed.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "NSocket.h"

class NStream;

class NServer : public CmObject {
public:
  static constexpr int32 kCreated = 0;
  static constexpr int32 kBinding = 1;
  static constexpr int32 kListening = 2;
  static constexpr int32 kClosed = 3;

  NServer() : NServer(0, NSocket::kProtocolTcp) {}
  NServer(uint16 port, int32 protocol);
  ~NServer() override;
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return nullptr; }

  // Binds to the port on the bind address (every local address unless set) and listens.
  bool listen(int32 backlog);
  // The next connection (one reference for the caller), or null.
  NStream* accept();
  void close();
  uint16 getPort() const;
  const FString& getHostName();
  const FString& getAddress();
  int32 getState() const { return state_; }
  void setBindAddress(uint32 address) { bindAddress_ = address; }

private:
  void lookupNames();

  FString hostName_;
  FString address_;
  uint16 port_;
  int32 protocol_;
  NSocket socket_;
  std::atomic<int32> state_{kCreated};
  uint32 bindAddress_ = 0;
};
