/*
 * Keeps programs on a network in touch: they announce themselves by datagram and exchange messages
 * over one TCP connection each. start() runs two receivers. The broadcast one turns presence
 * datagrams into messages for the messenger's group, from which handleMessage keeps the peer list;
 * the other gives each accepted connection a reader thread that calls receiveConnection. Outgoing
 * messages are cloned and queued on one sending worker, which calls deliver. Separate locks guard
 * the port, the peers and the creation of the workers. stop() joins both receivers; the destructor
 * stops the workers as well.
 */
#include "NMessenger.h"
#include "FClass.h"
#include "CmLinkedList.h"
#include "CmString.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "FMemoryStream.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "FTerminator.h"
#include "FThread.h"
#include "FWorkClass.h"
#include "FWorkerThread.h"
#include "NAddressLookup.h"
#include "NMessageRecord.h"
#include "NServer.h"
#include "NSocket.h"
#include "NStream.h"
#include "UApplication.h"
#include <chrono>
#include <new>
#include <vector>

namespace {
CmObject* newMessenger() { return new (std::nothrow) NMessenger; }
CmObject* newMsgHandler() { return new (std::nothrow) NUrlMsgHandler; }

// The first messenger constructed, until it is destroyed; others leave this pointer and the
// forward hook alone.
std::atomic<NMessenger*> gNetMessenger{nullptr};

FUrlHandler* makeMsgHandler(FUrl& url) { return new (std::nothrow) NUrlMsgHandler(&url); }
bool registerMsgHandler() {
  FUrl::registerHandler("stmp", NMessenger::kMessagePort, makeMsgHandler);
  return true;
}
FInitializer gMsgHandlerInitializer(registerMsgHandler, "NUrlMsgHandler", nullptr);

// Stops before dropping the reference, as the receiver threads hold the messenger by plain
// reference without counting it.
bool releaseMessenger() {
  if (NMessenger* m = gNetMessenger.load()) {
    m->stop();
    m->dropReference();
  }
  return true;
}
FTerminator gMessengerTerminator(releaseMessenger, "NMessenger");

// The message stays the caller's: sendImportantMessage queues clones of it.
void forwardToNetwork(const char* name, FMessage* message) {
  if (NMessenger* m = gNetMessenger.load()) m->sendImportantMessage(name, message);
}

// Milliseconds. For joining threads it is the length of one wait, after which the request is
// repeated, not a limit; for sendAvailable it is the longest wait for the port.
constexpr int32 kStopWait = 10000;

bool setStringObject(FMessage& message, const char* name, const char* text) {
  auto* s = new (std::nothrow) CmString(text ? text : "");
  return s && message.setObject(name, s, true);
}

// A setting that does not parse as an address falls back to the loopback address, where only
// programs on this machine can reach the receivers.
uint32 bindAddressOf(const NMessenger::Settings& settings) {
  uint32 address = 0;
  return NSocket::parseAddress(settings.bindAddress.text(), address) ? address
                                                                     : NSocket::loopbackAddress();
}

// One message for one peer, sent on the messenger's sending worker (which the messenger
// stops before it goes).
class NetMessageWork : public FWorkClass {
public:
  // Takes over the caller's reference to the message; release() gives it back and deletes the
  // work, whether it ran or not.
  NetMessageWork(NMessenger& owner, const FUrl& url, const char* target, FMessage* message)
      : owner_(owner), url_(url), target_(target ? target : ""), message_(message) {}
  void doWork(int32) override {
    if (message_) owner_.deliver(url_, target_.text(), message_);
  }
  void release() override {
    if (message_) message_->release();
    delete this;
  }
  // Does nothing, so a delivery under way runs to its end or its timeout.
  void cancel() override {}

private:
  NMessenger& owner_;
  FUrl url_;
  FString target_;
  FMessage* message_;
};

class NetNameWork : public FWorkClass {
public:
  NetNameWork(const char* address, CmObject* requester)
      : address_(address ? address : ""), requester_(requester) {
    // Keeps the requester alive until the lookup, which may take long, is over.
    if (requester_) requester_->addReference();
  }
  void doWork(int32) override {
    FString name;
    NMessenger::resolveAddressName(address_.text(), name);
    // A count of 1 means that only this work still holds the requester, so nobody is left to want
    // the answer.
    if (requester_ && requester_->getRefCount() > 1 && !cancelled_.load() && gMessenger) {
      FMessage* result = new (std::nothrow) FMessage("IpToNameResult");
      if (result) {
        result->setString("IP", address_.text());
        result->setString("Host", name.text());
        gMessenger->post(requester_, result, false);
      }
    }
  }
  void release() override {
    if (requester_) requester_->dropReference();
    delete this;
  }
  // Looked at only after the name was resolved: the lookup itself is not interrupted, its answer
  // is just not posted.
  void cancel() override { cancelled_ = true; }

private:
  FString address_;
  CmObject* requester_;
  std::atomic<bool> cancelled_{false};
};
} // namespace

// Reads the one record of an accepted connection on a thread of its own, so that a slow or
// silent sender holds no other connection back.
class NConnectionReader : public FThread {
public:
  NConnectionReader(NMessenger& owner, NStream* stream) : owner_(owner), stream_(stream) {}
  ~NConnectionReader() override { stream_->dropReference(); }
  const char* getName() const override { return "Network Message Reader"; }
  int32 run() override {
    owner_.receiveConnection(*stream_);
    // Set as the last step, so that a receiver which sees it has to wait only for the thread's
    // end.
    done_ = true;
    return 0;
  }
  void abort() { stream_->abort(); }
  bool isDone() const { return done_.load(); }

private:
  NMessenger& owner_;
  NStream* stream_;
  std::atomic<bool> done_{false};
};

// Accepts one connection after another and hands each to a reader of its own, up to the
// settings' number at once; a connection beyond it is refused, so that its sender sees the
// failure.
class NMessageRecvThread : public FThread {
public:
  NMessageRecvThread(NMessenger& owner, uint16 port) : owner_(owner), port_(port) {}
  const char* getName() const override { return "Network Message Receiver"; }
  int32 run() override {
    NServer* server = nullptr;
    {
      // The port lock is taken before the thread's own, and both are held until port_ is decided.
      // A getPort() meanwhile waits and then sees the result.
      FLockGuard portGuard(owner_.portLock_);
      FLockGuard guard(lock_);
      server = new (std::nothrow) NServer(port_, NSocket::kProtocolTcp);
      if (server) server->setBindAddress(bindAddressOf(owner_.settings_));
      // stop_ is tested under the lock. A stop request that came earlier prevents listening; a
      // later one finds server_ set and closes it.
      if (!server || stop_.load() || !server->listen(5)) {
        if (server) server->dropReference();
        // 0xFFFF says that listening failed, while 0 means not decided yet. Without it start()
        // would wait forever.
        owner_.port_ = 0xFFFF;
        return -1;
      }
      server_ = server;
      owner_.port_ = server->getPort();
    }
    while (!stop_.load()) {
      // Called without the lock, so that requestStop can take it and close the server to end a
      // blocked accept.
      NStream* stream = server->accept();
      if (!stream) {
        // Keeps an accept that fails again and again from using up the processor.
        if (!stop_.load()) FThread::sleep(20);
        continue;
      }
      FLockGuard guard(lock_);
      // The stop may have come between the accept and the lock. requestStop has then already gone
      // through readers_ and would never abort this connection.
      if (stop_.load()) {
        stream->refuse();
        stream->dropReference();
        break;
      }
      // Done before counting, so that finished readers do not take places. They stay in the list
      // until the next connection arrives or the loop ends.
      endFinished();
      NConnectionReader* reader = nullptr;
      // A setting of 0 or less still allows one connection.
      const int32 most = owner_.settings_.maxConnections > 0 ? owner_.settings_.maxConnections : 1;
      if (static_cast<int32>(readers_.size()) < most)
        reader = new (std::nothrow) NConnectionReader(owner_, stream);
      if (!reader) {
        stream->refuse();
        stream->dropReference();
        continue;
      }
      // Listed before it starts and under the lock, so a stop request finds it and can abort its
      // stream.
      readers_.push_back(reader);
      reader->start();
    }
    std::vector<NConnectionReader*> readers;
    {
      FLockGuard guard(lock_);
      // Cleared under the lock before the reference goes, so that requestStop never closes a
      // server already given up.
      server_ = nullptr;
      server->dropReference();
      // Moved out of the member, so that the joins below run without the lock and a repeated
      // requestStop is not held up.
      readers.swap(readers_);
    }
    for (NConnectionReader* reader : readers) {
      reader->abort();
      while (!reader->waitForEnd(kStopWait)) reader->abort();
      delete reader;
    }
    return 4321;
  }
  // Closes the server and the connections being read, so that a blocked accept or read
  // returns.
  void requestStop() {
    FLockGuard guard(lock_);
    // Set before the close and the aborts, so that the threads they wake already see it.
    stop_ = true;
    if (server_) server_->close();
    for (NConnectionReader* reader : readers_) reader->abort();
  }
  bool isStopping() const { return stop_.load(); }

private:
  // Joins and deletes the readers that are done (under the lock).
  void endFinished() {
    for (size_t i = 0; i < readers_.size();) {
      // isDone comes first, so a reader still at work costs no waiting. After an erase the next
      // reader moves into slot i, hence no step forward.
      if (readers_[i]->isDone() && readers_[i]->waitForEnd(kStopWait)) {
        delete readers_[i];
        readers_.erase(readers_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }

  NMessenger& owner_;
  uint16 port_;
  std::atomic<bool> stop_{false};
  FLock lock_{"FLock"};
  NServer* server_ = nullptr;
  std::vector<NConnectionReader*> readers_;
};

// Announces the messenger, then passes every presence datagram to it until stopped.
class NBroadcastRecvThread : public FThread {
public:
  NBroadcastRecvThread(NMessenger& owner, uint16 port) : owner_(owner), port_(port) {}
  const char* getName() const override { return "Network Broadcast Receiver"; }
  int32 run() override {
    // Comes before the socket is opened and may wait until the message port is known, since the
    // announcement names it.
    owner_.sendAvailable(port_);
    NBroadcastStream* stream = nullptr;
    {
      FLockGuard guard(lock_);
      stream = new (std::nothrow) NBroadcastStream(NBroadcastStream::kReceive);
      if (stream) stream->setBindAddress(bindAddressOf(owner_.settings_));
      if (!stream || stop_.load() || !stream->open(port_)) {
        if (stream) stream->dropReference();
        return 0;
      }
      stream_ = stream;
      boundPort_ = stream->getPort();
    }
    char buffer[NPresence::kMaxDatagram];
    while (!stop_.load()) {
      const int64 n = stream->read(buffer, sizeof buffer);
      // An abort ends the blocked read; the flag is tested before its result is used.
      if (stop_.load()) break;
      if (n > 0)
        owner_.onBroadcast(buffer, static_cast<int32>(n), stream->getPeerAddress().text(),
                           stream->getPeerPort());
      else
        FThread::sleep(20);
    }
    // Reached only when the socket was opened. The port stays set while stopping, so the farewell
    // names the same port as the announcement.
    owner_.sendByeBye(port_);
    FLockGuard guard(lock_);
    stream_ = nullptr;
    stream->dropReference();
    return 0;
  }
  void requestStop() {
    FLockGuard guard(lock_);
    stop_ = true;
    if (stream_) stream_->abort();
  }
  uint16 boundPort() const { return boundPort_.load(); }

private:
  NMessenger& owner_;
  uint16 port_;
  std::atomic<bool> stop_{false};
  FLock lock_{"FLock"};
  NBroadcastStream* stream_ = nullptr;
  std::atomic<uint16> boundPort_{0};
};

CM_DEFINE_CLASS(NMessenger, CmObject, newMessenger, 0)
CM_DEFINE_CLASS(NUrlMsgHandler, FUrlHandler, newMsgHandler, 0)

CmObject* NMessenger::create() { return newMessenger(); }
CmObject* NUrlMsgHandler::create() { return newMsgHandler(); }

NMessenger* NMessenger::get() { return gNetMessenger.load(); }

NMessenger::NMessenger() : NMessenger(Settings()) {}

NMessenger::NMessenger(const Settings& settings) : settings_(settings) {
  peers_ = new (std::nothrow) CmLinkedList;
  if (peers_) peers_->setOwnership(CmContainer::kOwning);
  NMessenger* none = nullptr;
  // Only one messenger can win this exchange. It alone takes the well-known name and the messages
  // forwarded from gMessenger.
  if (gNetMessenger.compare_exchange_strong(none, this)) {
    if (gMessenger) gMessenger->registerName(kName, this);
    FMessenger::setForwardHook(forwardToNetwork);
  }
  if (gMessenger) {
    // The messenger joins its own group, which is how the presence messages posted by onBroadcast
    // reach its handleMessage.
    group_ = gMessenger->createGroup();
    gMessenger->addToGroup(group_, this);
  }
}

NMessenger::~NMessenger() {
  stop();
  NMessenger* self = this;
  if (gNetMessenger.compare_exchange_strong(self, nullptr)) FMessenger::setForwardHook(nullptr);
  if (gMessenger) {
    gMessenger->cancelMessages(this);
    if (group_ > 0) {
      gMessenger->removeFromGroup(group_, this);
      gMessenger->deleteGroup(group_);
    }
  }
  if (tickSource_) tickSource_->dropReference();
  {
    FLockGuard guard(peerLock_);
    if (peers_) peers_->dropReference();
    // Nulled under the lock, because a delivery still running on the worker may call removePeer,
    // which tests for null.
    peers_ = nullptr;
  }
  FLockGuard guard(workerLock_);
  if (nameServer_) nameServer_->stop();
  if (sender_) sender_->stop();
}

void NMessenger::setSettings(const Settings& settings) {
  // Ignored while running, as the receiver threads read settings_ without a lock.
  if (!isRunning()) settings_ = settings;
}

void NMessenger::setPort(uint16 port) {
  FLockGuard guard(portLock_);
  port_ = port;
}

uint16 NMessenger::getPort() {
  FLockGuard guard(portLock_);
  return port_;
}

// 0 while no receiver exists or its socket is not open yet.
uint16 NMessenger::getPresencePort() const {
  return broadcastReceiver_ ? broadcastReceiver_->boundPort() : 0;
}

bool NMessenger::start() {
  if (messageReceiver_) return true;
  if (!NSocket::isAvailable()) return false;
  // Repeats the constructor's registration, because stop() takes the name away.
  if (gMessenger && get() == this) gMessenger->registerName(kName, this);
  // Must come before the threads start: the wait below ends when the receiver replaces this 0 by
  // its port or by 0xFFFF.
  setPort(0);
  messageReceiver_ = new (std::nothrow) NMessageRecvThread(*this, settings_.messagePort);
  broadcastReceiver_ = new (std::nothrow) NBroadcastRecvThread(*this, settings_.presencePort);
  if (!messageReceiver_ || !broadcastReceiver_) {
    delete messageReceiver_;
    delete broadcastReceiver_;
    messageReceiver_ = nullptr;
    broadcastReceiver_ = nullptr;
    return false;
  }
  messageReceiver_->setPriority(1, FThread::getProcessPriority());
  broadcastReceiver_->setPriority(1, FThread::getProcessPriority());
  messageReceiver_->start();
  broadcastReceiver_->start();
  while (getPort() == 0) FThread::sleep(20);
  return getPort() != 0xFFFF;
}

void NMessenger::stop() {
  // A receiver is joined, however long it takes: it is never deleted while it runs.
  if (messageReceiver_) {
    messageReceiver_->requestStop();
    while (!messageReceiver_->waitForEnd(kStopWait)) messageReceiver_->requestStop();
    // The receiver joins its readers before it ends, so no reader thread looks at messageReceiver_
    // after this.
    delete messageReceiver_;
    messageReceiver_ = nullptr;
  }
  if (broadcastReceiver_) {
    // Stopped second; its thread sends the farewell on its way out, which is part of what the join
    // waits for.
    broadcastReceiver_->requestStop();
    while (!broadcastReceiver_->waitForEnd(kStopWait)) broadcastReceiver_->requestStop();
    delete broadcastReceiver_;
    broadcastReceiver_ = nullptr;
  }
  if (gMessenger && get() == this) gMessenger->unregisterName(kName);
}

void NMessenger::joinGroup(CmObject* object) {
  if (gMessenger && group_ > 0 && object) gMessenger->addToGroup(group_, object);
}

void NMessenger::leaveGroup(CmObject* object) {
  if (gMessenger && group_ > 0 && object) gMessenger->removeFromGroup(group_, object);
}

void NMessenger::setTickSource(CmObject* source) {
  // Counted before the old one is dropped, so that setting the same source again cannot destroy it
  // in between.
  if (source) source->addReference();
  if (tickSource_) tickSource_->dropReference();
  tickSource_ = source;
}

// Asks the source by a message that it answers in place, by setting "ticks". Without a source the
// result is 0, which receiveConnection treats as no tick.
int64 NMessenger::readTicks() {
  CmObject* source = tickSource_;
  if (!source) return 0;
  FMessage request("getTicks");
  source->handleMessage(request);
  return request.getInt("ticks");
}

const FString& NMessenger::getHostName() {
  // Looked up once and then kept; a failed lookup is tried again at the next call.
  if (hostName_.isEmpty()) {
    char name[1024] = {};
    if (NSocket::getHostName(name, sizeof name)) {
      hostName_ = name;
      hostName_.toUpper();
    }
  }
  return hostName_;
}

bool NMessenger::resolveHostAddress(const char* name, FString& address) {
  uint32 a = 0;
  if (!NSocket::lookupHost(name, a)) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(&a);
  address.printf("%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return true;
}

bool NMessenger::resolveAddressName(const char* address, FString& name) {
  uint32 a = 0;
  if (NSocket::parseAddress(address, a) && NSocket::reverseLookup(a, name)) return true;
  // A failed lookup still leaves the address as the name. NetNameWork relies on this, as it posts
  // the name without looking at the result.
  name = address ? address : "";
  return false;
}

void NMessenger::addPeer(const char* host, uint16 port) {
  if (!host || !*host) return;
  FLockGuard guard(peerLock_);
  if (!peers_) return;
  for (int32 i = 0; i < peers_->count(); ++i) {
    auto* url = static_cast<FUrl*>(peers_->at(i));
    // Host and port together identify a peer: two programs on one machine are two peers, and a
    // repeated announcement adds nothing.
    if (url->getHost().compare(host, 0) == 0 && url->getPort() == port) return;
  }
  auto* url = new (std::nothrow) FUrl("stmp", host, port, "", nullptr, nullptr);
  if (url && !peers_->append(url)) url->dropReference();
}

void NMessenger::removePeer(const char* host, uint16 port) {
  FLockGuard guard(peerLock_);
  if (!peers_ || !host) return;
  for (int32 i = 0; i < peers_->count(); ++i) {
    auto* url = static_cast<FUrl*>(peers_->at(i));
    if (url->getHost().compare(host, 0) == 0 && url->getPort() == port) {
      peers_->removeAt(i);
      return;
    }
  }
}

int32 NMessenger::countPeers() {
  FLockGuard guard(peerLock_);
  return peers_ ? peers_->count() : 0;
}

bool NMessenger::hasPeer(const char* host, uint16 port) {
  FLockGuard guard(peerLock_);
  if (!peers_ || !host) return false;
  for (int32 i = 0; i < peers_->count(); ++i) {
    auto* url = static_cast<FUrl*>(peers_->at(i));
    if (url->getHost().compare(host, 0) == 0 && url->getPort() == port) return true;
  }
  return false;
}

// Compares the host alone, since an incoming connection comes from a port of the system's choosing
// and not from the peer's message port.
bool NMessenger::isListedPeerAddress(const char* address) {
  FLockGuard guard(peerLock_);
  if (!peers_ || !address) return false;
  for (int32 i = 0; i < peers_->count(); ++i)
    if (static_cast<FUrl*>(peers_->at(i))->getHost().compare(address, 0) == 0) return true;
  return false;
}

// Created at the first send. The single worker is shared by the sends to all peers.
FWorkerThread* NMessenger::sendWorker() {
  FLockGuard guard(workerLock_);
  if (!sender_) sender_ = new (std::nothrow) FWorkerThread("Send Message", 1);
  return sender_;
}

void NMessenger::sendImportantMessageTo(const FUrl& url, const char* target, FMessage* message) {
  if (!message) return;
  // A URL without a handler is dropped here, before a copy is made and queued. The search is done
  // on a copy because the caller's URL is const.
  FUrl probe(url);
  if (!probe.findHandler()) return;
  FWorkerThread* worker = sendWorker();
  // Each send gets a copy of its own: the sending thread stamps it with the tick.
  auto* copy = static_cast<FMessage*>(message->clone());
  auto* work = copy ? new (std::nothrow) NetMessageWork(*this, url, target, copy) : nullptr;
  if (!work) {
    if (copy) copy->release();
    return;
  }
  // Work that was not queued is released here, and the message copy goes with it.
  if (!worker || !worker->addJob(work, 0)) work->release();
}

void NMessenger::sendImportantMessage(const char* target, FMessage* message) {
  if (!message) return;
  // The URLs are cloned under the lock and used after it, so the list may change meanwhile and
  // peerLock_ is never held while workerLock_ is taken.
  std::vector<FUrl*> targets;
  {
    FLockGuard guard(peerLock_);
    for (int32 i = 0; peers_ && i < peers_->count(); ++i) {
      auto* url = static_cast<FUrl*>(peers_->at(i)->clone());
      if (url) targets.push_back(url);
    }
  }
  for (FUrl* url : targets) {
    sendImportantMessageTo(*url, target, message);
    url->dropReference();
  }
}

bool NMessenger::deliver(const FUrl& url, const char* target, FMessage* message) {
  // Stamped at delivery and not at queuing, so time spent waiting in the queue does not count.
  if (tickSource_) message->setInt("oTcK", readTicks());
  FUrl peer(url);
  if (!peer.findHandler()) return false;
  // The cast relies on a URL of the "stmp" scheme, whose handler makeMsgHandler creates.
  auto* handler = static_cast<NUrlMsgHandler*>(peer.getHandler());
  handler->setTimeout(settings_.readTimeout);
  if (!handler->open()) {
    // A peer that cannot be reached leaves the list, which spares later sends the attempt; its
    // next announcement or greeting brings it back.
    removePeer(url.getHost().text(), url.getPort());
    return false;
  }
  // Taken only when the receiver, having read the record whole, ends the connection cleanly.
  auto* stream = static_cast<NStream*>(handler->getStream());
  const bool sent = NMessageRecord::write(*stream, target, *message) &&
                    stream->finishSending(settings_.readTimeout);
  handler->close();
  return sent;
}

// The result is false in every case: the name comes later, as an "IpToNameResult" message to the
// requester.
bool NMessenger::lookupName(const char* address, CmObject* requester) {
  FWorkerThread* worker = nullptr;
  {
    FLockGuard guard(workerLock_);
    if (!nameServer_) nameServer_ = new (std::nothrow) FWorkerThread("Name Server", 0);
    worker = nameServer_;
  }
  auto* work = new (std::nothrow) NetNameWork(address, requester);
  if (work && (!worker || !worker->addJob(work, 0))) work->release();
  return false;
}

// Greets newcomers. When A announces itself, B lists A and sends it "kSendHalloMsg" with B's own
// message port; A then lists B. So both know each other although B announced nothing again.
int32 NMessenger::handleMessage(FMessage& message) {
  const char* address = message.getString("kMsgRemoteIPAddr");
  if (message.isMessage("kNetAvailableMessage")) {
    // In a presence message this is the message port the datagram named, not the port it was sent
    // from.
    const uint16 port = static_cast<uint16>(message.getInt("kMsgRemotePort"));
    addPeer(address, port);
    FMessage* hallo = new (std::nothrow) FMessage("kSendHalloMsg");
    if (hallo && address) {
      hallo->setInt("msgPort", getPort());
      sendImportantMessageTo(FUrl("stmp", address, port, "", nullptr, nullptr), kName, hallo);
    }
    // The send queued a clone, so this one is released in either case.
    if (hallo) hallo->release();
    return 1;
  }
  if (message.isMessage("kNetByeByeMessage")) {
    removePeer(address, static_cast<uint16>(message.getInt("kMsgRemotePort")));
    return 1;
  }
  if (message.isMessage("kSendHalloMsg")) {
    const int64 port = message.getInt("msgPort");
    // Checked before narrowing: 70000 would otherwise turn into port 4464.
    if (port > 0 && port <= 0xFFFF) addPeer(address, static_cast<uint16>(port));
    return 1;
  }
  return CmObject::handleMessage(message);
}

void NMessenger::onBroadcast(const char* bytes, int32 count, const char* sender, uint16) {
  NPresence presence;
  if (!sender || !presence.parse(bytes, count)) return;
  // Host and port must both match below, so that a second messenger on this machine is still
  // heard.
  const FString& own = getHostName();
  // One's own announcement: this host and this messenger's port.
  if (!own.isEmpty() && own.compare(presence.host, 2) == 0 && presence.port == getPort()) return;
  // The peer is reached where its datagram came from: addresses a datagram only names
  // are never contacted.
  FMessage* message = new (std::nothrow)
      FMessage(presence.available ? "kNetAvailableMessage" : "kNetByeByeMessage");
  if (!message) return;
  setStringObject(*message, "kNetProgramName", presence.program.text());
  setStringObject(*message, "kNetProgramVersion", presence.version.text());
  message->setInt("kMsgRemotePort", presence.port);
  setStringObject(*message, "Sender", presence.host.text());
  setStringObject(*message, "kMsgRemoteIPAddr", sender);
  // Goes to the whole group, so that objects added by joinGroup hear of arrivals and departures
  // too. Posting hands the message over; only the other branch releases it.
  if (gMessenger && group_ > 0)
    gMessenger->postToGroup(group_, message);
  else
    message->release();
}

bool NMessenger::sendPresence(bool available, uint16 port) {
  NPresence presence;
  presence.available = available;
  UApplication* app = UApplication::getApplication();
  presence.program = app ? app->getName() : FNPath::getApplicationName();
  presence.version = UApplication::getVersion();
  presence.port = getPort();
  char name[128] = {};
  CmLinkedList addresses;
  FString host;
  // On failure the host stays empty and no addresses are listed; format then writes "unknown" for
  // the host.
  if (NSocket::getHostName(name, sizeof name) && NetGetLocalAddresses(addresses, host)) {
    presence.host = name;
    for (int32 i = 0; i < addresses.count(); ++i)
      presence.addresses.emplace_back(*static_cast<CmString*>(addresses.at(i)));
  }
  const FString text = presence.format();
  // A copy, so that adding the broadcast address as the default leaves the settings unchanged.
  std::vector<Target> targets = settings_.presenceTargets;
  if (targets.empty()) targets.push_back({NSocket::broadcastAddress(), port});
  bool sent = false;
  for (const Target& t : targets) {
    auto* stream = new (std::nothrow) NBroadcastStream(NBroadcastStream::kSend);
    if (!stream) continue;
    stream->setTarget(t.address);
    // A target with port 0 uses the port passed in. The length sent includes the closing zero
    // byte, and one target reached is enough for a true result.
    if (stream->open(t.port ? t.port : port))
      sent = stream->write(text.text(), text.length() + 1) == text.length() + 1 || sent;
    stream->close();
    stream->dropReference();
  }
  return sent;
}

bool NMessenger::sendAvailable(uint16 port) {
  // Up to 500 steps of 20 ms: the message receiver starts in parallel and may not have its port
  // yet.
  for (int32 waited = 0; getPort() == 0 && waited < kStopWait; waited += 20) FThread::sleep(20);
  return sendPresence(true, port);
}

bool NMessenger::sendByeBye(uint16 port) { return sendPresence(false, port); }

namespace {
// Reads the connection to its end (the sender's close or the end of its sending) within the
// milliseconds for the whole (0: no limit), and at most the largest record; false otherwise.
bool readWholeConnection(NStream& stream, int32 milliseconds, FMemoryStream& out) {
  stream.setTimeout(0);
  // The deadline covers the whole transfer, so a sender that trickles single bytes cannot stretch
  // it.
  stream.setDeadline(milliseconds);
  char buffer[4096];
  int64 total = 0;
  for (;;) {
    const int32 n = stream.receiveSome(buffer, sizeof buffer);
    // An abort can end the reading with 0 as well, and must not pass for the sender's proper end.
    if (n == 0) return !stream.isAborted();
    if (n < 0) return false;
    total += n;
    // The total is tested before the bytes are stored, so the memory stream never outgrows the
    // largest record.
    if (total > NMessageRecord::kMaxRecordBytes || out.write(buffer, n) != n) return false;
  }
}
} // namespace

// Only a record that arrived whole within the time is delivered. The connection then ends
// cleanly; a record not taken (cut, late, malformed, not for a target that may have it)
// refuses it instead (a byte and a reset), which its sender reports as a failure.
void NMessenger::receiveConnection(NStream& stream) {
  // Read before the record, so the tick marks the start of the reception and not its end.
  const int64 ticks = readTicks();
  FMemoryStream bytes;
  // The record is decoded from memory, so its integers need the byte order of the connection they
  // came by.
  bytes.setByteOrder(stream.getByteOrder());
  FString target;
  FMessage* message = nullptr;
  if (readWholeConnection(stream, settings_.readTimeout, bytes)) {
    bytes.rewind();
    message = NMessageRecord::read(bytes, target);
  }
  bool taken = false;
  // A message for kName is taken from any host, because a greeting comes from a peer not listed
  // yet. Other targets need a sender whose address is in the peer list.
  if (message && !(messageReceiver_ && messageReceiver_->isStopping()) && gMessenger &&
      (target.compare(kName) == 0 || isListedPeerAddress(stream.getPeerAddress().text()))) {
    // Set from the connection and not from the record; handleMessage uses it as the host of the
    // peer it lists.
    setStringObject(*message, "kMsgRemoteIPAddr", stream.getPeerAddress().text());
    message->setInt("kMsgRemotePort", stream.getPeerPort());
    if (ticks != 0) message->setInt("iTcK", ticks);
    gMessenger->postByName(target.text(), message, false);
    taken = true;
  } else if (message) {
    message->release();
  }
  if (taken)
    stream.close();
  else
    stream.refuse();
}

NUrlMsgHandler::NUrlMsgHandler(FUrl* url)
    : FUrlHandler(url), connection_(new (std::nothrow) NStream) {}

NUrlMsgHandler::~NUrlMsgHandler() {
  if (connection_) connection_->dropReference();
}

void NUrlMsgHandler::setTimeout(int32 milliseconds) {
  if (connection_) connection_->setTimeout(milliseconds);
}

bool NUrlMsgHandler::open() {
  if (!url_ || !connection_) return false;
  // Port 0 stands for the scheme's default. The path is updated with it, so that the URL's text
  // and its port agree.
  if (url_->getPort() == 0) {
    url_->setPort(NMessenger::kMessagePort);
    url_->updatePath();
  }
  return connection_->connect(url_->getHost().text(), url_->getPort(), NSocket::kProtocolTcp);
}

bool NUrlMsgHandler::close() { return connection_ && connection_->close(); }

void NUrlMsgHandler::abort() {
  if (connection_) connection_->abort();
}

// Handed out without a reference: the stream is the handler's and goes with it.
FStream* NUrlMsgHandler::getStream() const { return connection_; }
