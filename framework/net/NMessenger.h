// The network messenger: programs built on the framework find each other (UDP presence
// datagrams) and exchange framework messages (one TCP connection per message). It is off
// until the application calls start, and listens only on the address its settings name
// (the loopback address unless the user chose another); presence datagrams go to the
// settings' targets (255.255.255.255 for the local network). A peer is contacted only at
// the address its datagram or connection came from. Received messages are posted by name
// through the framework messenger, on the thread that delivers posted messages.
#pragma once
#include "CmObject.h"
#include "FLock.h"
#include "FString.h"
#include "FUrlHandler.h"
#include <atomic>
#include <vector>

class CmLinkedList;
class FMessage;
class FWorkerThread;
class NBroadcastRecvThread;
class NMessageRecvThread;
class NStream;

class NMessenger : public CmObject {
public:
  static constexpr uint16 kPresencePort = 6990;
  static constexpr uint16 kMessagePort = 6991;
  static constexpr const char* kName = "kNetMessengerName";

  struct Target {
    uint32 address = 0;
    uint16 port = 0;
  };
  struct Settings {
    // The local address both receivers bind to ("0.0.0.0": every local address).
    FString bindAddress{"127.0.0.1"};
    uint16 presencePort = kPresencePort;
    uint16 messagePort = kMessagePort;
    // Where presence datagrams go; empty: 255.255.255.255 at the presence port.
    std::vector<Target> presenceTargets;
    // The longest time one message may take: for its record to arrive whole at the receiver,
    // and for the receiver to confirm it at the sender; in milliseconds.
    int32 readTimeout = 10000;
    // The most connections read at once; one more is refused at once.
    int32 maxConnections = 16;
  };

  // The process-wide messenger, or null.
  static NMessenger* get();

  NMessenger();
  explicit NMessenger(const Settings& settings);
  NMessenger(const NMessenger&) = delete;
  NMessenger& operator=(const NMessenger&) = delete;
  ~NMessenger() override;
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return nullptr; }

  // Only while stopped.
  void setSettings(const Settings& settings);
  const Settings& getSettings() const { return settings_; }

  bool start();
  void stop();
  bool isRunning() const { return messageReceiver_ != nullptr; }
  // 0 before start, the message port once listening, 0xFFFF when listening failed.
  uint16 getPort();
  // The port the presence receiver listens on, once it does (0 before).
  uint16 getPresencePort() const;

  void joinGroup(CmObject* object);
  void leaveGroup(CmObject* object);
  int32 getGroup() const { return group_; }
  // An object that answers the message "getTicks" with its integer attribute "ticks".
  void setTickSource(CmObject* source);
  const FString& getHostName();
  static bool resolveHostAddress(const char* name, FString& address);
  static bool resolveAddressName(const char* address, FString& name);

  void addPeer(const char* host, uint16 port);
  void removePeer(const char* host, uint16 port);
  int32 countPeers();
  bool hasPeer(const char* host, uint16 port);
  void sendImportantMessage(const char* target, FMessage* message);
  void sendImportantMessageTo(const FUrl& url, const char* target, FMessage* message);
  bool lookupName(const char* address, CmObject* requester);

  int32 handleMessage(FMessage& message) override;
  // A received presence datagram from the sender's address.
  void onBroadcast(const char* bytes, int32 count, const char* sender, uint16 senderPort);
  bool sendAvailable(uint16 port);
  bool sendByeBye(uint16 port);

  // The body of one accepted connection (a reader's part); closes the connection.
  void receiveConnection(NStream& stream);
  // The body of one send (the sending worker's part): true when the receiver took the record.
  bool deliver(const FUrl& url, const char* target, FMessage* message);

private:
  friend class NMessageRecvThread;
  friend class NBroadcastRecvThread;
  void setPort(uint16 port);
  bool sendPresence(bool available, uint16 port);
  int64 readTicks();
  bool isListedPeerAddress(const char* address);
  FWorkerThread* sendWorker();

  Settings settings_;
  CmLinkedList* peers_ = nullptr;
  FWorkerThread* nameServer_ = nullptr;
  FWorkerThread* sender_ = nullptr;
  NMessageRecvThread* messageReceiver_ = nullptr;
  NBroadcastRecvThread* broadcastReceiver_ = nullptr;
  CmObject* tickSource_ = nullptr;
  FString hostName_;
  int32 group_ = 0;
  uint16 port_ = 0;
  FLock portLock_{"FLock"};
  FLock peerLock_{"FLock"};
  FLock workerLock_{"FLock"};
};

// The handler of "stmp" URLs: a TCP connection to a messenger's message port.
class NUrlMsgHandler : public FUrlHandler {
public:
  explicit NUrlMsgHandler(FUrl* url = nullptr);
  ~NUrlMsgHandler() override;
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return new (std::nothrow) NUrlMsgHandler(url_); }
  bool open() override;
  bool close() override;
  void abort() override;
  FStream* getStream() const override;
  void setTimeout(int32 milliseconds);

private:
  NStream* connection_ = nullptr;
};
