#include "CmString.h"
#include "FMemoryStream.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FUrl.h"
#include "NMessageRecord.h"
#include "NMessenger.h"
#include "NSocket.h"
#include "NStream.h"
#include "NetTestProcess.h"
#include "NetTestSupport.h"
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {
using nettest::env;

// Keeps copies of the messages delivered to it.
class Recorder : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  int32 handleMessage(FMessage& message) override {
    messages.push_back(static_cast<FMessage*>(message.clone()));
    return 1;
  }
  ~Recorder() override {
    for (FMessage* m : messages) m->release();
  }
  FMessage* find(const char* name) const {
    for (FMessage* m : messages)
      if (m->isMessage(name)) return m;
    return nullptr;
  }
  int32 count(const char* name) const {
    int32 n = 0;
    for (FMessage* m : messages) n += m->isMessage(name) ? 1 : 0;
    return n;
  }
  std::vector<FMessage*> messages;
};

// Delivers posted messages until the condition holds or the time is up.
bool pumpUntil(const std::function<bool()>& condition, int32 milliseconds = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    gMessenger->flush();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  gMessenger->flush();
  return condition();
}

uint16 freeUdpPort() {
  NBroadcastStream probe(NBroadcastStream::kReceive);
  probe.setBindAddress(NSocket::loopbackAddress());
  return probe.open(0) ? probe.getPort() : 0;
}

NMessenger::Settings loopbackSettings(uint16 presenceTarget) {
  NMessenger::Settings s;
  s.bindAddress = "127.0.0.1";
  s.messagePort = 0;
  s.presencePort = 0;
  s.presenceTargets.push_back({NSocket::loopbackAddress(), presenceTarget});
  s.readTimeout = 5000;
  return s;
}

void sendDatagram(uint16 port, const std::string& bytes) {
  NBroadcastStream sender(NBroadcastStream::kSend);
  sender.setTarget(NSocket::loopbackAddress());
  ASSERT_TRUE(sender.open(port));
  EXPECT_EQ(sender.write(bytes.data(), static_cast<int64>(bytes.size())),
            static_cast<int64>(bytes.size()));
}

TEST(Presence, FormatsAndParsesDatagrams) {
  NPresence p;
  p.program = "My Tool";
  p.version = "1.0 beta";
  p.port = 6991;
  p.host = "PC2";
  p.addresses = {"10.0.0.5", "192.168.1.4"};
  const FString text = p.format();
  EXPECT_STREQ(text.text(),
               "pock...pock...MARNOVASK My_Tool 1.0_beta 6991 PC2 10.0.0.5 192.168.1.4");
  NPresence back;
  ASSERT_TRUE(back.parse(text.text(), text.length() + 1));
  EXPECT_TRUE(back.available);
  EXPECT_STREQ(back.program.text(), "My Tool");
  EXPECT_STREQ(back.version.text(), "1.0 beta");
  EXPECT_EQ(back.port, 6991);
  EXPECT_STREQ(back.host.text(), "PC2");
  ASSERT_EQ(back.addresses.size(), 2u);
  p.available = false;
  p.host = "";
  EXPECT_STREQ(p.format().text(), "bye byeMy_Tool 1.0_beta 6991 unknown 10.0.0.5 192.168.1.4");
  ASSERT_TRUE(back.parse(p.format().text(), p.format().length()));
  EXPECT_FALSE(back.available);

  const std::string refused[] = {
      "pock...pock...MARNOVASK Tool 1.0 0 PC2",          // port 0
      "pock...pock...MARNOVASK Tool 1.0 70000 PC2",      // beyond the port range
      "pock...pock...MARNOVASK Tool 1.0 12x PC2",        // not a number
      "pock...pock...MARNOVASK Tool 1.0 4295032831 PC2", // 65535 once wrapped to 32 bits
      "pock...pock...MARNOVASK Tool 1.0 6991",           // fewer than four fields
      "pock...pock...OTHER Tool 1.0 6991 PC2",           // foreign prefix
      "",
      "pock...pock...MARNOVASK Tool 1.0 6991 PC2" + std::string(2000, ' ') + "x",
      "pock...pock...MARNOVASK Tool 1.0 6991 PC2" +
          [] {
            std::string many;
            for (int i = 0; i < 40; ++i) many += " 10.0.0." + std::to_string(i);
            return many;
          }(),
  };
  for (const std::string& r : refused) {
    NPresence probe;
    EXPECT_FALSE(probe.parse(r.data(), static_cast<int32>(r.size()))) << r.substr(0, 60);
  }
}

TEST(MessageRecord, CarriesEveryPlainValueKind) {
  FMessage message("hello");
  message.setInt("count", -1234567890123LL);
  message.setFloat("ratio", 0.125);
  message.setString("text", "a text");
  message.setString("empty", "");
  message.attributes().setInt(FMessage::hashName("transient"), 1, 1); // flag 0x40
  FMemoryStream stream;
  stream.setByteOrder(1);
  ASSERT_TRUE(NMessageRecord::write(stream, "target", message));
  // Big-endian on the wire: the counted target name starts with its length 7.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(stream.getData());
  EXPECT_EQ(bytes[3], 7);
  stream.rewind();
  FString target;
  FMessage* back = NMessageRecord::read(stream, target);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(target.text(), "target");
  EXPECT_TRUE(back->isMessage("hello"));
  EXPECT_EQ(back->getInt("count"), -1234567890123LL);
  EXPECT_EQ(back->getFloat("ratio"), 0.125);
  EXPECT_STREQ(back->getString("text"), "a text");
  EXPECT_STREQ(back->getString("empty"), "");
  EXPECT_EQ(back->attributes().find(FMessage::hashName("transient")), nullptr);
  EXPECT_EQ(back->attributes().count(), 4);
  back->release();
}

// A record built by hand: target, id, count, then raw attribute bytes.
std::string record(const std::string& target, int32 count, const std::string& attributes) {
  FMemoryStream s;
  s.setByteOrder(1);
  s.writeCountedString(target.empty() ? nullptr : target.c_str());
  s.writeInt32(42);
  s.writeInt32(count);
  s.write(attributes.data(), static_cast<int64>(attributes.size()));
  return std::string(s.getData(), static_cast<size_t>(s.getSize()));
}

std::string be32(uint32 v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 8), static_cast<char>(v)};
  return std::string(b, 4);
}
std::string be16(uint16 v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; }

TEST(MessageRecord, RefusesHostileRecords) {
  const std::string objectAttribute =
      be32(7) + be16(0x02) + be32(0xFFFFFFFFu) + be32(7) + std::string("FUrl\0", 5) + be16(1);
  const std::string foreignText =
      be32(7) + be16(0x08) + be32(0xFFFFFFFFu) + be32(8) + std::string("FMemory\0", 8) + be16(0);
  const std::string hugeText = be32(7) + be16(0x08) + be32(0xFFFFFFFFu) + be32(9) +
                               std::string("CmString\0", 9) + be16(0) + be32(0x7FFFFFFF);
  const struct {
    const char* what;
    std::string bytes;
    bool message;
    int32 attributes;
  } cases[] = {
      {"too many attributes", record("t", NMessageRecord::kMaxAttributes + 1, ""), false, 0},
      {"a negative count", record("t", -1, ""), false, 0},
      {"an overlong target", record(std::string(NMessageRecord::kMaxTargetLength + 5, 'x'), 0, ""),
       false, 0},
      {"an object value", record("t", 1, objectAttribute), true, 0},
      {"a text of another class", record("t", 1, foreignText), true, 0},
      // A refused size or a cut anywhere after the count loses the whole record.
      {"an oversized text", record("t", 1, hugeText), false, 0},
      {"an integer, then the end", record("t", 2, be32(1) + be16(0x01) + std::string(8, 1)), false,
       0},
      {"an integer cut in its value", record("t", 1, be32(1) + be16(0x01) + std::string(5, 1)),
       false, 0},
      {"cut in an attribute's id", record("t", 1, be32(1).substr(0, 2)), false, 0},
      {"a text cut in its bytes",
       record("t", 1,
              be32(7) + be16(0x08) + be32(0xFFFFFFFFu) + be32(9) + std::string("CmString\0", 9) +
                  be16(0) + be32(6) + "abc"),
       false, 0},
      {"an integer, then an object",
       record("t", 2, be32(1) + be16(0x01) + std::string(8, 1) + objectAttribute), true, 1},
      {"a cut target",
       std::string("\0\0\0\x09"
                   "abc",
                   7),
       false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FMemoryStream stream(const_cast<char*>(c.bytes.data()), static_cast<int64>(c.bytes.size()));
    stream.setByteOrder(1);
    FString target;
    FMessage* m = NMessageRecord::read(stream, target);
    EXPECT_EQ(m != nullptr, c.message);
    if (m) {
      EXPECT_EQ(m->attributes().count(), c.attributes);
      m->release();
    }
  }
}

class Messenger : public ::testing::Test {
protected:
  void SetUp() override {
    recorder_ = new Recorder;
    ASSERT_TRUE(gMessenger->registerName("recorder", recorder_));
  }
  void TearDown() override {
    gMessenger->unregisterName("recorder");
    gMessenger->cancelMessages(recorder_);
    recorder_->dropReference();
  }
  Recorder* recorder_ = nullptr;
};

TEST_F(Messenger, TurnsPresenceDatagramsIntoMessagesForItsGroup) {
  NMessenger messenger(loopbackSettings(freeUdpPort()));
  ASSERT_TRUE(messenger.start());
  messenger.joinGroup(recorder_);
  // The announced program's message port: a server of the test's, which takes the hallo.
  nettest::LocalServer sink([](NStream& connection) {
    char buffer[256];
    while (connection.read(buffer, sizeof buffer) > 0) {}
  });
  const std::string port = std::to_string(sink.port());
  const std::string datagram = "pock...pock...MARNOVASK Tool 1.0 " + port + " PC2 127.0.0.1";
  messenger.onBroadcast(datagram.c_str(), static_cast<int32>(datagram.size()) + 1, "127.0.0.1",
                        6990);
  ASSERT_TRUE(pumpUntil([&] { return recorder_->count("kNetAvailableMessage") == 1; }));
  FMessage* m = recorder_->find("kNetAvailableMessage");
  EXPECT_STREQ(m->getString("kNetProgramName"), "Tool");
  EXPECT_STREQ(m->getString("kNetProgramVersion"), "1.0");
  EXPECT_EQ(m->getInt("kMsgRemotePort"), sink.port());
  EXPECT_STREQ(m->getString("Sender"), "PC2");
  EXPECT_STREQ(m->getString("kMsgRemoteIPAddr"), "127.0.0.1");
  // The messenger lists the peer where the datagram came from.
  EXPECT_TRUE(messenger.hasPeer("127.0.0.1", sink.port()));

  // Addresses a datagram merely names are never contacted: the sender's address is used.
  const std::string naming = "pock...pock...MARNOVASK Tool 1.0 " + port + " PC3 10.0.0.9 10.0.0.10";
  messenger.onBroadcast(naming.c_str(), static_cast<int32>(naming.size()), "127.0.0.1", 6990);
  ASSERT_TRUE(pumpUntil([&] { return recorder_->count("kNetAvailableMessage") == 2; }));
  EXPECT_STREQ(recorder_->messages.back()->getString("kMsgRemoteIPAddr"), "127.0.0.1");
  EXPECT_FALSE(messenger.hasPeer("10.0.0.9", sink.port()));
  EXPECT_FALSE(messenger.hasPeer("10.0.0.10", sink.port()));
  EXPECT_EQ(messenger.countPeers(), 1);

  // One's own announcement (this host, this messenger's port) is ignored, in any case.
  FString own = messenger.getHostName();
  own.toLower();
  const std::string mine =
      "pock...pock...MARNOVASK Tool 1.0 " + std::to_string(messenger.getPort()) + " " + own.text();
  messenger.onBroadcast(mine.c_str(), static_cast<int32>(mine.size()), "127.0.0.1", 6990);
  const std::string bye = "bye byeTool 1.0 " + port + " PC2";
  messenger.onBroadcast(bye.c_str(), static_cast<int32>(bye.size()), "127.0.0.1", 6990);
  ASSERT_TRUE(pumpUntil([&] { return recorder_->count("kNetByeByeMessage") == 1; }));
  EXPECT_EQ(recorder_->count("kNetAvailableMessage"), 2);
  EXPECT_FALSE(messenger.hasPeer("127.0.0.1", sink.port()));
  messenger.leaveGroup(recorder_);
  messenger.stop();
}

TEST_F(Messenger, TakesMessagesForItselfOrFromPeersAndSurvivesHostileInput) {
  NMessenger messenger(loopbackSettings(freeUdpPort()));
  ASSERT_TRUE(messenger.start());
  uint16 port = messenger.getPort();
  ASSERT_NE(port, 0);
  ASSERT_TRUE(pumpUntil([&] { return messenger.getPresencePort() != 0; }));
  // Hostile datagrams change nothing.
  for (const std::string& junk :
       {std::string(1500, 'A'), std::string("pock...pock...MARNOVASK"), std::string("\0\0\0", 3),
        std::string("pock...pock...MARNOVASK a b 65536 h"), std::string("bye bye")})
    sendDatagram(messenger.getPresencePort(), junk);
  auto deliver = [&](const char* target, const char* name) {
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", port, NSocket::kProtocolTcp));
    FMessage message(name);
    message.setString("text", "value");
    ASSERT_TRUE(NMessageRecord::write(stream, target, message));
    stream.close();
  };
  // From a host that is no listed peer, only messages for the messenger itself pass.
  deliver("recorder", "stranger");
  deliver(NMessenger::kName, "kSendHalloMsg");
  pumpUntil([] { return false; }, 300);
  // The stop ends the receivers (a loaded machine may not have read both connections yet), so
  // that the peer listed below cannot let the stranger's message through late.
  messenger.stop();
  pumpUntil([] { return false; }, 100);
  // The hallo carried no port: nothing is listed.
  EXPECT_EQ(messenger.countPeers(), 0);
  EXPECT_EQ(recorder_->count("stranger"), 0);
  ASSERT_TRUE(messenger.start());
  port = messenger.getPort();
  ASSERT_NE(port, 0);
  // Once the address is a listed peer, its messages reach their targets.
  messenger.addPeer("127.0.0.1", 1);
  deliver("recorder", "friend");
  ASSERT_TRUE(pumpUntil([&] { return recorder_->count("friend") == 1; }));
  FMessage* m = recorder_->find("friend");
  EXPECT_STREQ(m->getString("text"), "value");
  EXPECT_STREQ(m->getString("kMsgRemoteIPAddr"), "127.0.0.1");
  EXPECT_NE(m->getInt("kMsgRemotePort"), 0);
  EXPECT_EQ(recorder_->count("stranger"), 0);
  // Garbage on the message port is dropped and the receiver goes on.
  {
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", port, NSocket::kProtocolTcp));
    const std::string junk(100, '\xFF');
    stream.write(junk.data(), static_cast<int64>(junk.size()));
  }
  deliver("recorder", "after");
  ASSERT_TRUE(pumpUntil([&] { return recorder_->count("after") == 1; }));
  messenger.stop();
  EXPECT_FALSE(messenger.isRunning());
}

TEST_F(Messenger, StopEndsAReadOfAPeerStillSending) {
  NMessenger::Settings settings = loopbackSettings(freeUdpPort());
  settings.readTimeout = 120000; // the stop, not the time-out, must end the read
  NMessenger messenger(settings);
  ASSERT_TRUE(messenger.start());
  NStream stream;
  ASSERT_TRUE(stream.connect("127.0.0.1", messenger.getPort(), NSocket::kProtocolTcp));
  // Half a record: the target name's length and a few of its bytes.
  const std::string half = be32(20) + "recor";
  ASSERT_EQ(stream.write(half.data(), static_cast<int64>(half.size())),
            static_cast<int64>(half.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  messenger.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_FALSE(messenger.isRunning());
}

TEST_F(Messenger, ReadsTimeOutAndTheNextMessageComesThrough) {
  NMessenger::Settings settings = loopbackSettings(freeUdpPort());
  settings.readTimeout = 300;
  NMessenger messenger(settings);
  ASSERT_TRUE(messenger.start());
  messenger.addPeer("127.0.0.1", 1);
  NStream silent;
  ASSERT_TRUE(silent.connect("127.0.0.1", messenger.getPort(), NSocket::kProtocolTcp));
  NStream stream;
  ASSERT_TRUE(stream.connect("127.0.0.1", messenger.getPort(), NSocket::kProtocolTcp));
  FMessage message("late");
  ASSERT_TRUE(NMessageRecord::write(stream, "recorder", message));
  stream.close();
  ASSERT_TRUE(pumpUntil([&] { return recorder_->count("late") == 1; }));
  messenger.stop();
}

// Connections that send nothing, or dribble, hold no other back: each is read on its own,
// and a record must arrive whole within the time for the whole.
TEST_F(Messenger, SlowConnectionsHoldNoOtherBack) {
  NMessenger::Settings settings = loopbackSettings(freeUdpPort());
  settings.readTimeout = 120000; // far beyond the wait below: only serving them apart passes
  NMessenger messenger(settings);
  ASSERT_TRUE(messenger.start());
  messenger.addPeer("127.0.0.1", 1);
  std::vector<std::unique_ptr<NStream>> idle;
  for (int i = 0; i < 3; ++i) {
    idle.push_back(std::make_unique<NStream>());
    ASSERT_TRUE(idle.back()->connect("127.0.0.1", messenger.getPort(), NSocket::kProtocolTcp));
    const std::string start = be32(9);
    idle.back()->write(start.data(), 2);
  }
  FMessage message("through");
  const FUrl url("stmp", "127.0.0.1", messenger.getPort(), "", nullptr, nullptr);
  EXPECT_TRUE(messenger.deliver(url, "recorder", &message));
  EXPECT_TRUE(pumpUntil([&] { return recorder_->count("through") == 1; }, 20000));
  messenger.stop();
}

TEST_F(Messenger, ARecordMustArriveWholeWithinItsTime) {
  NMessenger::Settings settings = loopbackSettings(freeUdpPort());
  settings.readTimeout = 500; // longer than any one pause of the sender below
  NMessenger messenger(settings);
  ASSERT_TRUE(messenger.start());
  messenger.addPeer("127.0.0.1", 1);
  FMemoryStream record;
  record.setByteOrder(1);
  ASSERT_TRUE(NMessageRecord::write(record, "recorder", FMessage("dribbled")));
  NStream stream;
  ASSERT_TRUE(stream.connect("127.0.0.1", messenger.getPort(), NSocket::kProtocolTcp));
  for (int64 i = 0; i < record.getSize(); ++i) {
    if (stream.write(record.getData() + i, 1) != 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(stream.finishSending(5000)); // the receiver refused the record
  pumpUntil([] { return false; }, 300);
  EXPECT_EQ(recorder_->count("dribbled"), 0);
  messenger.stop();
}

// The sender learns whether its record was taken: a receiver that refuses the record or resets the connection, or
// never confirms, fails the delivery; one past the receiver's number of connections is refused.
TEST_F(Messenger, ARecordNotTakenFailsAtItsSender) {
  NMessenger::Settings settings = loopbackSettings(freeUdpPort());
  settings.readTimeout = 2000;
  settings.maxConnections = 2;
  NMessenger messenger(settings);
  ASSERT_TRUE(messenger.start());
  const FUrl url("stmp", "127.0.0.1", messenger.getPort(), "", nullptr, nullptr);
  FMessage message("counted");
  // Not from a listed peer, not for the messenger: not taken.
  EXPECT_FALSE(messenger.deliver(url, "recorder", &message));
  messenger.addPeer("127.0.0.1", 1);
  EXPECT_TRUE(messenger.deliver(url, "recorder", &message));
  ASSERT_TRUE(pumpUntil([&] { return recorder_->count("counted") == 1; }));
  {
    // A receiver of its own whose readers wait long for their silent connections: with the
    // sender's 2 s, a loaded machine could end one of them before the third arrives.
    NMessenger::Settings full = loopbackSettings(freeUdpPort());
    full.readTimeout = 60000;
    full.maxConnections = 2;
    NMessenger receiver(full);
    ASSERT_TRUE(receiver.start());
    receiver.addPeer("127.0.0.1", 1);
    const FUrl fullUrl("stmp", "127.0.0.1", receiver.getPort(), "", nullptr, nullptr);
    NStream first, second;
    ASSERT_TRUE(first.connect("127.0.0.1", receiver.getPort(), NSocket::kProtocolTcp));
    ASSERT_TRUE(second.connect("127.0.0.1", receiver.getPort(), NSocket::kProtocolTcp));
    pumpUntil([] { return false; }, 200); // both are being read
    EXPECT_FALSE(messenger.deliver(fullUrl, "recorder", &message));
    first.close();
    second.close();
    receiver.stop();
  }
  // A server that reads and then keeps silent, one that refuses, and one that resets (under
  // Wine a close with a reset was seen to end the connection cleanly: the refusal counts).
  nettest::LocalServer silent([](NStream& connection) {
    char buffer[256];
    while (connection.read(buffer, sizeof buffer) > 0) {}
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  });
  nettest::LocalServer refusing([](NStream& connection) { connection.refuse(); });
  nettest::LocalServer resetting([](NStream& connection) { connection.reset(); });
  std::vector<uint16> ports{silent.port(), refusing.port()};
#if !defined(_WIN32)
  ports.push_back(resetting.port());
#endif
  for (const uint16 port : ports) {
    SCOPED_TRACE(port);
    EXPECT_FALSE(messenger.deliver(FUrl("stmp", "127.0.0.1", port, "", nullptr, nullptr),
                                   "recorder", &message));
  }
  messenger.stop();
}

TEST_F(Messenger, AFailedDeliveryRemovesThePeer) {
  NMessenger messenger(loopbackSettings(freeUdpPort()));
  uint16 closed = 0;
  {
    nettest::LocalServer probe([](NStream&) {});
    closed = probe.port();
  }
  messenger.addPeer("127.0.0.1", closed);
  ASSERT_EQ(messenger.countPeers(), 1);
  FMessage message("nobody home");
  messenger.sendImportantMessage("recorder", &message);
  ASSERT_TRUE(pumpUntil([&] { return messenger.countPeers() == 0; }));
}

// The other process of the two-process test: answers every "ping" with a "pong" that
// carries the same values, until "quit".
class PeerTarget : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  int32 handleMessage(FMessage& message) override {
    if (message.isMessage("quit")) {
      quit = true;
      return 1;
    }
    if (!message.isMessage("ping")) return 0;
    FMessage* pong = new FMessage("pong");
    pong->setInt("int", message.getInt("int"));
    pong->setFloat("float", message.getFloat("float"));
    pong->setString("text", message.getString("text"));
    NMessenger::get()->sendImportantMessage("parent", pong);
    pong->release();
    return 1;
  }
  bool quit = false;
};

TEST(MessengerPeer, Child) {
  if (env("QXM_MESSENGER_CHILD").empty()) GTEST_SKIP() << "the other process of a messenger test";
  NMessenger::Settings settings =
      loopbackSettings(static_cast<uint16>(nettest::port("QXM_MESSENGER_PARENT_PRESENCE")));
  settings.presencePort = static_cast<uint16>(nettest::port("QXM_MESSENGER_CHILD_PRESENCE"));
  auto* messenger = new NMessenger(settings);
  auto* target = new PeerTarget;
  gMessenger->registerName("child", target);
  ASSERT_EQ(NMessenger::get(), messenger);
  ASSERT_TRUE(messenger->start());
  EXPECT_TRUE(pumpUntil([&] { return target->quit; }, 60000));
  messenger->stop();
  gMessenger->unregisterName("child");
  target->dropReference();
  messenger->dropReference();
}

TEST_F(Messenger, TalksToAnotherProcess) {
  const uint16 childPresence = freeUdpPort();
  auto* messenger = new NMessenger(loopbackSettings(childPresence));
  ASSERT_EQ(NMessenger::get(), messenger);
  ASSERT_TRUE(gMessenger->registerName("parent", recorder_));
  ASSERT_TRUE(messenger->start());
  ASSERT_TRUE(pumpUntil([&] { return messenger->getPresencePort() != 0; }));
  nettest::setEnv("QXM_MESSENGER_CHILD", "1");
  nettest::setEnv("QXM_MESSENGER_PARENT_PRESENCE", std::to_string(messenger->getPresencePort()));
  nettest::setEnv("QXM_MESSENGER_CHILD_PRESENCE", std::to_string(childPresence));
  nettest::ChildProcess child;
  ASSERT_TRUE(child.start("--gtest_filter=MessengerPeer.Child"));
  nettest::setEnv("QXM_MESSENGER_CHILD", "");
  // Presence: the child announces itself; this messenger lists it and says hallo back.
  ASSERT_TRUE(pumpUntil([&] { return messenger->countPeers() == 1; }, 60000));
  FMessage ping("ping");
  ping.setInt("int", 0x123456789ALL);
  ping.setFloat("float", -2.5);
  ping.setString("text", "over the wire");
  // The child lists this process once the hallo arrived; until then its answers would not
  // come back, so ping until one does.
  ASSERT_TRUE(pumpUntil(
      [&] {
        if (recorder_->count("pong") > 0) return true;
        messenger->sendImportantMessage("child", &ping);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return false;
      },
      60000));
  FMessage* pong = recorder_->find("pong");
  EXPECT_EQ(pong->getInt("int"), 0x123456789ALL);
  EXPECT_EQ(pong->getFloat("float"), -2.5);
  EXPECT_STREQ(pong->getString("text"), "over the wire");
  EXPECT_STREQ(pong->getString("kMsgRemoteIPAddr"), "127.0.0.1");
  FMessage quit("quit");
  messenger->sendImportantMessage("child", &quit);
  int32 code = -1;
  ASSERT_TRUE(child.wait(60000, code));
  EXPECT_EQ(code, 0);
  // Its "bye bye" takes it off the list.
  EXPECT_TRUE(pumpUntil([&] { return messenger->countPeers() == 0; }, 20000));
  messenger->stop();
  gMessenger->unregisterName("parent");
  messenger->dropReference();
  EXPECT_EQ(NMessenger::get(), nullptr);
}
} // namespace
