/*
 * Exercises sockets, servers, streams and broadcast streams over the loopback address, and the
 * listing of the machine's own addresses. Most stream tests start from a connected pair, where
 * what one end writes the other reads. Servers listen on port 0, which lets the system pick a free
 * port, and the port is asked for afterwards. Calls that block are ended by a helper thread that
 * sleeps briefly and then writes, closes or aborts; it uses the test's local objects, so it is
 * joined before they go.
 */
#include "CmLinkedList.h"
#include "CmString.h"
#include "FMemoryStream.h"
#include "NAddressLookup.h"
#include "NServer.h"
#include "NSocket.h"
#include "NStream.h"
#include "NetTestSupport.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {
using nettest::LocalServer;

// A connected pair on loopback: the test's end and the server's end.
struct Pair {
  NServer server{0, NSocket::kProtocolTcp};
  NStream client;
  NStream* accepted = nullptr;
  // Connecting before accepting works on a single thread, because the system completes the
  // connection in the listening socket's queue and `accept` then picks it up.
  Pair() {
    server.setBindAddress(NSocket::loopbackAddress());
    EXPECT_TRUE(server.listen(1));
    EXPECT_TRUE(client.connect("127.0.0.1", server.getPort(), NSocket::kProtocolTcp));
    accepted = server.accept();
    EXPECT_NE(accepted, nullptr);
  }
  // The accepted stream belongs to the pair and is dropped here; it is null when the setup failed.
  // The client and the server are members and go after this, in reverse order of their
  // declaration.
  ~Pair() {
    if (accepted) accepted->dropReference();
  }
  // Sends from the server's end, so the bytes are read from `client`. A short write counts as a
  // failure.
  void send(const std::string& bytes) {
    ASSERT_EQ(accepted->write(bytes.data(), static_cast<int64>(bytes.size())),
              static_cast<int64>(bytes.size()));
  }
};

TEST(Socket, ClosesOnce) {
  NSocket socket;
  ASSERT_EQ(socket.create(NSocket::kFamilyInternet, NSocket::kTypeStream, NSocket::kProtocolTcp),
            0);
  EXPECT_TRUE(socket.isValid());
  EXPECT_EQ(socket.close(), 0);
  EXPECT_FALSE(socket.isValid());
  // Closing a socket that is already closed is no error and answers 0 again.
  EXPECT_EQ(socket.close(), 0);
  uint32 address = 0;
  // The port starts at a value other than 0, so the check below proves that the failing call
  // cleared it.
  uint16 port = 7;
  EXPECT_EQ(socket.getLocalAddress(address, port), NSocket::kAddressFailed);
  EXPECT_EQ(port, 0);
  char buffer[4];
  EXPECT_LT(socket.receive(buffer, 4), 0);
}

TEST(Socket, WaitPollsOrWaitsForData) {
  Pair pair;
  NSocket* socket = pair.client.getSocket();
  // The time argument has three meanings: a negative one polls, a positive one waits that many
  // milliseconds, and 0 waits without limit. Passing 0 in the hope of a poll would block.
  EXPECT_FALSE(socket->wait(NSocket::kReadable, -1)); // nothing there: answers at once
  EXPECT_TRUE(socket->wait(NSocket::kWritable, -1));
  EXPECT_FALSE(socket->wait(NSocket::kReadable, 50));
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pair.send("x");
  });
  EXPECT_TRUE(socket->wait(NSocket::kReadable, 0)); // without limit, until the byte comes
  writer.join();
  // Another thread's close ends a wait without limit (the byte is taken first, so that only
  // the close can end the wait, however late either thread runs).
  char c;
  ASSERT_EQ(pair.client.read(&c, 1), 1);
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pair.client.abort();
  });
  // The ended wait answers false, so a caller cannot take the abort for data that is ready to
  // read.
  EXPECT_FALSE(socket->wait(NSocket::kReadable, 0));
  closer.join();
}

TEST(Socket, ParsesAndFormatsDottedAddresses) {
  // Valid texts have exactly four numbers of at most 255 and nothing after them. A trailing space
  // is refused, and so is a first number padded to four digits.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {{"127.0.0.1", true},  {"0.0.0.0", true},   {"255.255.255.255", true},
               {"256.0.0.1", false}, {"1.2.3", false},    {"1.2.3.4.5", false},
               {"a.b.c.d", false},   {"1.2.3.4 ", false}, {"", false},
               {"0001.2.3.4", false}};
  for (const auto& c : cases) {
    uint32 address = 0;
    EXPECT_EQ(NSocket::parseAddress(c.text, address), c.valid) << c.text;
    if (c.valid) {
      // Formatting the parsed address must give back the same text, which checks both directions
      // without relying on the byte order of the number.
      EXPECT_STREQ(NSocket::formatAddress(address).text(), c.text);
    }
  }
  // The expected value comes from the parser, so the two are compared in whatever byte order the
  // class uses.
  EXPECT_EQ(NSocket::loopbackAddress(), [] {
    uint32 a = 0;
    NSocket::parseAddress("127.0.0.1", a);
    return a;
  }());
}

TEST(Server, ListensAcceptsAndEndsWhenClosed) {
  NServer server(0, NSocket::kProtocolTcp);
  server.setBindAddress(NSocket::loopbackAddress());
  EXPECT_EQ(server.getState(), NServer::kCreated);
  ASSERT_TRUE(server.listen(5));
  EXPECT_EQ(server.getState(), NServer::kListening);
  EXPECT_NE(server.getPort(), 0);
  // A second server on the same port: the bind fails and leaves it unusable.
  NServer second(server.getPort(), NSocket::kProtocolTcp);
  second.setBindAddress(NSocket::loopbackAddress());
  EXPECT_FALSE(second.listen(5));
  // A failed bind leaves the state at `kBinding`, and `accept` then answers null at once instead
  // of blocking.
  EXPECT_EQ(second.getState(), NServer::kBinding);
  EXPECT_EQ(second.accept(), nullptr);
  // accept blocks until another thread closes the server.
  std::atomic<bool> returned{false};
  // A marker that is never dereferenced: it differs from null, so the null found after the join
  // must have come from `accept`.
  NStream* accepted = reinterpret_cast<NStream*>(1);
  std::thread acceptor([&] {
    accepted = server.accept();
    returned = true;
  });
  // Gives the acceptor time to enter the call; if it had returned by then, it would not have been
  // blocking.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(returned.load());
  server.close();
  acceptor.join();
  EXPECT_EQ(accepted, nullptr);
  EXPECT_EQ(server.getState(), NServer::kClosed);
}

TEST(Stream, ReadsLinesWithAnyEnding) {
  // One line ending, "\r\n" or "\n", is cut off, while a "\r" within the line stays. A lone "\n"
  // comes back as itself with length 1, so an empty line differs from the end of the stream. The
  // explicit length of 5 keeps the zero byte in the last case, where the text ends after "ab".
  const struct {
    std::string bytes;
    const char* line;
    int32 length;
  } cases[] = {{"abc\r\n", "abc", 3}, {"abc\n", "abc", 3},   {"abc", "abc", 3},
               {"\n", "\n", 1},       {"a\rb\n", "a\rb", 3}, {std::string("ab\0cd", 5), "ab", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Pair pair;
    pair.send(c.bytes);
    // The peer closes after sending, so a line without an ending is completed by the end of the
    // stream instead of waiting for more.
    pair.accepted->close();
    FString line;
    EXPECT_EQ(pair.client.readLine(line), c.length);
    EXPECT_STREQ(line.text(), c.line);
  }
  // The peer gone: -1 from readLine and no bytes from a raw read.
  Pair pair;
  pair.accepted->close();
  FString line;
  EXPECT_EQ(pair.client.readLine(line), -1);
  char buffer[8];
  EXPECT_EQ(pair.client.read(buffer, 8), 0);
}

TEST(Stream, RefusesOverlongLines) {
  Pair pair;
  // With 301 bytes sent and a limit of 100, the line is refused as a whole and not cut to the
  // limit.
  pair.send(std::string(300, 'x') + "\n");
  FString line;
  EXPECT_EQ(pair.client.readLine(line, 100), -1);
}

TEST(Stream, WritesTypedValuesInNetworkOrder) {
  Pair pair;
  FMemoryStream mirror;
  pair.accepted->setMirror(&mirror);
  // The most significant byte goes first: 0x01020304 travels as 1, 2, 3, 4 and 0x0506 as 5, 6,
  // whatever the machine's own order.
  ASSERT_TRUE(pair.client.writeInt32(0x01020304));
  ASSERT_TRUE(pair.client.writeInt16(0x0506));
  unsigned char bytes[6] = {};
  ASSERT_EQ(pair.accepted->read(bytes, 6), 6);
  const unsigned char expected[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(std::memcmp(bytes, expected, 6), 0);
  EXPECT_EQ(pair.accepted->tell(), 6);
  EXPECT_EQ(pair.accepted->seek(0, 0), 0); // no seeking
  // The mirror got a copy of what was read.
  ASSERT_EQ(mirror.getSize(), 6);
  EXPECT_EQ(std::memcmp(mirror.getData(), expected, 6), 0);
  // The mirror is a local declared after the pair and so is destroyed before it; detaching it
  // keeps the stream from holding a dead pointer.
  pair.accepted->clearMirror();
  // Bytes written reach the mirror too; rewinding starts the count of bytes read again.
  FMemoryStream sent;
  pair.client.setMirror(&sent);
  ASSERT_EQ(pair.client.write("ok", 2), 2);
  pair.client.clearMirror();
  ASSERT_EQ(sent.getSize(), 2);
  EXPECT_EQ(std::memcmp(sent.getData(), "ok", 2), 0);
  // Only the count goes back, from 6 to 0. The six bytes are not read again: the next read takes
  // the "ok" sent since, and the count becomes 2.
  pair.accepted->rewind();
  EXPECT_EQ(pair.accepted->tell(), 0);
  ASSERT_EQ(pair.accepted->read(bytes, 2), 2);
  EXPECT_EQ(pair.accepted->tell(), 2);
}

TEST(Stream, KnowsItsEndsClosesReconnectsAndClonesShareTheSocket) {
  Pair pair;
  // Each end knows the other's address and port.
  EXPECT_TRUE(pair.accepted->isConnected());
  EXPECT_STREQ(pair.accepted->getPeerAddress().text(), "127.0.0.1");
  EXPECT_EQ(pair.accepted->getPeerPort(), pair.client.getLocalPort());
  EXPECT_STREQ(pair.client.getPeerAddress().text(), "127.0.0.1");
  EXPECT_EQ(pair.client.getPeerPort(), pair.server.getPort());
  // A clone shares the socket and holds its own reference to it.
  auto* clone = static_cast<NStream*>(pair.accepted->clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->getSocket(), pair.accepted->getSocket());
  // Dropping the clone must leave the socket open for the original, which the send and read that
  // follow prove.
  clone->dropReference();
  pair.send("a");
  char c = 0;
  ASSERT_EQ(pair.client.read(&c, 1), 1);
  EXPECT_EQ(c, 'a');
  // A closed stream connects again.
  EXPECT_TRUE(pair.client.close());
  EXPECT_FALSE(pair.client.isConnected());
  ASSERT_TRUE(pair.client.connect("127.0.0.1", pair.server.getPort(), NSocket::kProtocolTcp));
  // The new connection needs an accept of its own; `pair.accepted` is still the far end of the
  // closed one. The caller owns the stream it gets and drops it below.
  NStream* second = pair.server.accept();
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->write("b", 1), 1);
  ASSERT_EQ(pair.client.read(&c, 1), 1);
  EXPECT_EQ(c, 'b');
  second->dropReference();
}

TEST(Stream, ReadTimesOutAndAbortEndsABlockedRead) {
  Pair pair;
  pair.client.setTimeout(100);
  char c = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pair.client.read(&c, 1), 0);
  EXPECT_TRUE(pair.client.timedOut());
  // The bound is a little under the 100 milliseconds asked for, so that rounding in the system's
  // timers does not fail the test.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  // A timeout of 0 means no limit, so only the abort can end the `readLine` below. The flags at
  // the end tell the two causes apart.
  pair.client.setTimeout(0);
  std::thread aborter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pair.client.abort();
    pair.client.abort(); // a second call does nothing
  });
  FString line;
  EXPECT_EQ(pair.client.readLine(line), -1);
  aborter.join();
  EXPECT_TRUE(pair.client.isAborted());
  EXPECT_FALSE(pair.client.timedOut());
}

TEST(Stream, ConnectFailsForRefusedAndUnknownHosts) {
  uint16 closedPort = 0;
  {
    // The probe finds a port that was free a moment ago. Its listener ends with this block, so a
    // connection to that port is refused.
    NServer probe(0, NSocket::kProtocolTcp);
    probe.setBindAddress(NSocket::loopbackAddress());
    ASSERT_TRUE(probe.listen(1));
    closedPort = probe.getPort();
  }
  NStream stream;
  EXPECT_FALSE(stream.connect("127.0.0.1", closedPort, NSocket::kProtocolTcp));
  // The top-level domain "invalid" is reserved and never resolves, so this fails at the name
  // lookup and not at the connection.
  EXPECT_FALSE(stream.connect("no-such-host.invalid", 80, NSocket::kProtocolTcp));
  EXPECT_FALSE(stream.isConnected());
}

TEST(BroadcastStream, SendsAndReceivesByMode) {
  NBroadcastStream receiver(NBroadcastStream::kReceive);
  receiver.setBindAddress(NSocket::loopbackAddress());
  ASSERT_TRUE(receiver.open(0));
  const uint16 port = receiver.getPort();
  ASSERT_NE(port, 0);
  NBroadcastStream sender(NBroadcastStream::kSend);
  // Aiming at the loopback address instead of a broadcast address keeps the datagram on this
  // machine.
  sender.setTarget(NSocket::loopbackAddress());
  ASSERT_TRUE(sender.open(port));
  // The buffer is zeroed, so the five bytes received are followed by a zero and can be compared as
  // a string.
  char buffer[64] = {};
  EXPECT_EQ(sender.read(buffer, sizeof buffer), 0); // a sending stream reads nothing
  EXPECT_EQ(receiver.write("x", 1), 0);             // a receiving one sends nothing
  EXPECT_EQ(sender.write("hello", 5), 5);
  EXPECT_EQ(receiver.read(buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_STREQ(receiver.getPeerAddress().text(), "127.0.0.1");
  // Another thread's abort ends a read waiting without limit.
  std::thread aborter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    receiver.abort();
  });
  EXPECT_EQ(receiver.read(buffer, sizeof buffer), 0);
  aborter.join();
}

TEST(AddressLookup, ListsTheAddressesAfreshAndKeepsToTheCapacity) {
  auto* lookup = new NAddressLookupImp;
  INetAddressLookup* face = nullptr;
  // The query hands out a reference of its own, so both `face` and `lookup` are let go at the end.
  ASSERT_EQ(lookup->queryInterface(IID_INetAddressLookup.data(), reinterpret_cast<void**>(&face)),
            kResultOk);
  const char* addresses[64];
  const char* host = nullptr;
  ASSERT_EQ(face->lookup(addresses, 64, &host), kResultOk);
  ASSERT_NE(host, nullptr);
  int32 first = 0;
  while (addresses[first]) ++first;
  EXPECT_GT(first, 0);
  // A second lookup lists the same addresses again, not twice over; the texts the first
  // handed out stay readable while the object lives.
  std::string firstHost = host;
  std::vector<std::string> firstTexts(addresses, addresses + first);
  const char* earlier[64];
  // One more than the count is copied, to take the closing null along. These are the first call's
  // pointers, while `firstTexts` holds copies of the texts, so comparing them after the second
  // call shows whether the old texts survived.
  std::copy(addresses, addresses + first + 1, earlier);
  const char* earlierHost = host;
  const char* again[64];
  ASSERT_EQ(face->lookup(again, 64, &host), kResultOk);
  int32 second = 0;
  while (again[second]) ++second;
  EXPECT_EQ(second, first);
  EXPECT_EQ(std::string(earlierHost), firstHost);
  for (int32 i = 0; i < first; ++i) EXPECT_EQ(std::string(earlier[i]), firstTexts[i]);
  // A capacity of one holds only the closing null; nothing is written past it.
  const char* one[2] = {"untouched", "untouched"};
  // The capacity includes the closing null, so an array of 64 takes at most 63 addresses.
  ASSERT_EQ(face->lookup(one, 1, &host), kResultOk);
  EXPECT_EQ(one[0], nullptr);
  EXPECT_STREQ(one[1], "untouched");
  EXPECT_EQ(face->lookup(nullptr, 4, &host), kInvalidArgument);
  face->release();
  lookup->dropReference();

  CmLinkedList list;
  FString name;
  // The function that fills a list must agree with the interface on the number of addresses, and
  // each entry must be a dotted address the parser accepts.
  ASSERT_TRUE(NetGetLocalAddresses(list, name));
  EXPECT_EQ(list.count(), first);
  uint32 parsed = 0;
  for (int32 i = 0; i < list.count(); ++i)
    EXPECT_TRUE(NSocket::parseAddress(static_cast<CmString*>(list.at(i))->text(), parsed));
}
} // namespace
