/*
 * Runs the HTTP handler against the servers named by the environment, for files, logins, proxy and
 * TLS, and against small local servers whose lambdas script one exact answer. Most tests go
 * through fetch, which opens the URL on a second thread while the test's own thread delivers
 * messages, then gathers status, size and body in a Download. The prompt's answers and its count
 * are globals, and the proxy settings sit in the shared default pool; SetUp puts both back for
 * each test, so a change made midway lasts until that test ends.
 */
#include "FDefaultPool.h"
#include "FMessenger.h"
#include "FUrl.h"
#include "FUrlHttpHandler.h"
#include "NServer.h"
#include "NSocket.h"
#include "NStream.h"
#include "NetTestSupport.h"
#include "TempFolder.h"
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
using nettest::env;
using nettest::haveServers;
using nettest::LocalServer;
using nettest::port;

std::atomic<int32> gPrompts{0};
std::string gUser, gPassword;
bool gConfirm = true;

// Stands in for the login dialog. It hands out whatever gUser, gPassword and gConfirm hold at the
// time of the call, so a test steers the next fetch by changing them first; a false result means
// the user cancelled.
bool answerLogin(const char* title, FString& user, FString& password) {
  ++gPrompts;
  EXPECT_STREQ(title, "Authentication needed");
  user = gUser.c_str();
  password = gPassword.c_str();
  return gConfirm;
}

// The outcome of one fetch. After a failed open body stays empty and lastRead stays 0, so a
// lastRead of 0 means a clean end only together with opened.
struct Download {
  bool opened = false;
  int32 status = 0;
  int64 size = 0;
  bool timedOut = false;
  int64 lastRead = 0; // the result of the read that ended the body: 0 a clean end, -1 a failure
  std::string body;
  std::string finalUrl;
};

// Opens the URL on another thread, as the handler must be run, while this thread delivers
// the posted messages (the login request); then reads the body in pieces of the sizes given.
Download fetch(const std::string& text, std::vector<int32> pieces = {65536},
               int32 timeout = FUrlHttpHandler::kDefaultTimeout,
               int32 openTimeout = FUrlHttpHandler::kDefaultOpenTimeout) {
  Download d;
  FUrl url(text.c_str());
  if (!url.findHandler()) return d;
  // The cast is unchecked, so the text must be an address served by FUrlHttpHandler, as the http
  // and https ones here are.
  auto* handler = static_cast<FUrlHttpHandler*>(url.getHandler());
  handler->setTimeout(timeout);
  handler->setOpenTimeout(openTimeout);
  std::atomic<bool> done{false};
  std::thread opener([&] {
    d.opened = handler->open();
    done = true;
  });
  // Joining at once would block the thread that has to deliver the login request, and the open
  // would wait for an answer that cannot come. So this loop flushes every 5 ms until the open has
  // returned.
  while (!done.load()) {
    gMessenger->flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  opener.join();
  d.status = handler->getStatus();
  d.size = handler->getSize();
  d.timedOut = handler->timedOut();
  // Read after the open, so it shows where the redirects led: for "r301" it contains "/small.txt".
  d.finalUrl = url.getUrl().text();
  if (!d.opened) return d;
  FStream* stream = handler->getStream();
  std::vector<char> buffer;
  for (size_t k = 0;; ++k) {
    // The sizes are used in turn and start over: {1, 7, 4093, 100000} asks for 1, 7, 4093, 100000
    // and then 1 byte again. The list must not be empty, as its size is the divisor. A read may
    // give less than asked, so n and not piece counts below.
    const int32 piece = pieces[k % pieces.size()];
    buffer.resize(static_cast<size_t>(piece));
    const int64 n = stream->read(buffer.data(), piece);
    if (n <= 0) {
      d.lastRead = n;
      break;
    }
    d.body.append(buffer.data(), static_cast<size_t>(n));
  }
  handler->close();
  return d;
}

std::string http(const char* path) {
  return "http://127.0.0.1:" + env("QXM_TEST_HTTP_PORT") + "/" + path;
}

std::string fileText(const char* relative) {
  const std::vector<char> bytes = nettest::readFile(nettest::wwwFile(relative));
  return std::string(bytes.begin(), bytes.end());
}

class Http : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveServers()) GTEST_SKIP() << "run through net_servers.py";
    // The pool is shared by the whole process, so proxy settings left by an earlier test would
    // send these requests elsewhere. The temporary folder keeps saved defaults away from real
    // ones.
    FDefaultPool::get().reset();
    FDefaultPool::get().setFolder(folder_.text().c_str());
    FUrlHttpHandler::setLoginPrompt(answerLogin);
    gPrompts = 0;
    gConfirm = true;
    gUser = env("QXM_TEST_USER");
    gPassword = env("QXM_TEST_PASSWORD");
  }
  void TearDown() override {
    FUrlHttpHandler::setLoginPrompt(nullptr);
    FDefaultPool::get().reset();
  }
  // Turns on the proxy for the fetches that follow, until the pool is reset. The password goes
  // through storeProxyPassword and not setString, because it must not stand in the defaults as
  // clear text.
  void useProxy(const char* user, const char* password) {
    FDefaults* group = FDefaultPool::get().findDefaults("HttpHandlerDefaults", 0, true);
    group->setInt("Use Proxy", 1);
    group->setString("Proxy Host", "127.0.0.1");
    group->setInt("Proxy Port", port("QXM_TEST_PROXY_PORT"));
    group->setString("Proxy User", user);
    ASSERT_TRUE(FUrlHttpHandler::storeProxyPassword(password));
  }
  testsupport::TempFolder folder_{"http"};
};

TEST_F(Http, DownloadsWholeAndInPieces) {
  const std::string expected = fileText("large.bin");
  // Above 3 MiB even the reading in pieces of 1 << 20 needs at least four reads.
  ASSERT_GT(expected.size(), 3u * 1024 * 1024);
  const uint64 hash = nettest::hashBytes(expected.data(), expected.size());
  // The first list asks for ten bytes more than the body holds, the third mixes tiny and large
  // reads so that their ends fall at uneven places.
  const std::vector<int32> readings[] = {
      {static_cast<int32>(expected.size()) + 10}, {65536}, {1, 7, 4093, 100000}, {1 << 20}};
  for (const auto& pieces : readings) {
    const Download d = fetch(http("large.bin"), pieces);
    ASSERT_TRUE(d.opened);
    EXPECT_EQ(d.status, 200);
    EXPECT_EQ(d.size, static_cast<int64>(expected.size()));
    EXPECT_EQ(d.body.size(), expected.size());
    EXPECT_EQ(nettest::hashBytes(d.body.data(), d.body.size()), hash);
  }
  // The file part is encoded in the request.
  const Download spaced = fetch(http("with space.txt"));
  ASSERT_TRUE(spaced.opened);
  EXPECT_EQ(spaced.body, "spaced\n");
}

TEST_F(Http, FollowsRedirectsAndRefusesLoops) {
  const struct {
    const char* path;
    bool opened;
    const char* body;
    const char* finalFile;
  } cases[] = {
      {"r301", true, "Hello, network!\n", "/small.txt"}, // 301, 302 and 307 in a chain
      {"r302", true, "Hello, network!\n", "/small.txt"},
      {"r307", true, "Hello, network!\n", "/small.txt"},
      {"rel", true, "inner file\n", "/dir/inner.txt"}, // a relative location
      {"tolocalhost", true, "Hello, network!\n", "/small.txt"},
      {"loop", false, "", nullptr},  // at most ten redirects
      {"toftp", false, "", nullptr}, // another protocol
      {"missing.txt", false, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Download d = fetch(http(c.path));
    EXPECT_EQ(d.opened, c.opened);
    EXPECT_EQ(d.body, c.body);
    // Only the path is looked for, since a redirect may change the host. Rows that fail to open
    // give no final file and skip the check.
    if (c.finalFile) {
      EXPECT_NE(d.finalUrl.find(c.finalFile), std::string::npos) << d.finalUrl;
    }
  }
  // A refused open still reports the status that the server sent.
  EXPECT_EQ(fetch(http("missing.txt")).status, 404);
}

TEST_F(Http, AnswersTheServersChallengeWithTheLogin) {
  Download d = fetch(http("auth/secret.txt"));
  ASSERT_TRUE(d.opened);
  EXPECT_EQ(d.body, "the secret\n");
  EXPECT_EQ(gPrompts.load(), 1);

  // A wrong password is asked for again, at most ten times.
  gPrompts = 0;
  gPassword = "wrong";
  d = fetch(http("auth/secret.txt"));
  EXPECT_FALSE(d.opened);
  EXPECT_EQ(d.status, 401);
  EXPECT_EQ(gPrompts.load(), FUrlHttpHandler::kMaxRetries);

  // A cancelled login ends the open.
  gPrompts = 0;
  // The password is still the wrong one, which would be asked for again up to kMaxRetries; the
  // single prompt counted below shows that cancelling stops this.
  gConfirm = false;
  EXPECT_FALSE(fetch(http("auth/secret.txt")).opened);
  EXPECT_EQ(gPrompts.load(), 1);
}

TEST_F(Http, GoesThroughTheProxyWithItsPassword) {
  useProxy(env("QXM_TEST_PROXY_USER").c_str(), env("QXM_TEST_PROXY_PASSWORD").c_str());
  Download d = fetch(http("small.txt"));
  ASSERT_TRUE(d.opened);
  EXPECT_EQ(d.body, "Hello, network!\n");
  // Both challenges in turn: the proxy's, then the server's.
  d = fetch(http("auth/secret.txt"));
  ASSERT_TRUE(d.opened);
  EXPECT_EQ(d.body, "the secret\n");

  // The proxy refuses a wrong password (this proxy with 401 and its own challenge).
  useProxy(env("QXM_TEST_PROXY_USER").c_str(), "wrong");
  // With the prompt cancelled no other login can replace the wrong password, so the open ends with
  // the status of the refusal.
  gConfirm = false;
  d = fetch(http("small.txt"));
  EXPECT_FALSE(d.opened);
  EXPECT_TRUE(d.status == 407 || d.status == 401) << d.status;
}

TEST_F(Http, VerifiesTheServersCertificate) {
  const std::string host = "https://localhost:";
  Download d = fetch(host + env("QXM_TEST_HTTPS_PORT") + "/small.txt");
  ASSERT_TRUE(d.opened);
  EXPECT_EQ(d.body, "Hello, network!\n");
  // Reads of 4093 bytes do not line up with TLS records, which carry up to 16384 bytes, so the
  // body must come out whole although reads and records end at different places.
  d = fetch(host + env("QXM_TEST_HTTPS_PORT") + "/large.bin", {4093});
  ASSERT_TRUE(d.opened);
  const std::string expected = fileText("large.bin");
  EXPECT_EQ(nettest::hashBytes(d.body.data(), d.body.size()),
            nettest::hashBytes(expected.data(), expected.size()));
  // A certificate for another name, and one no trusted authority signed: no open.
  EXPECT_FALSE(fetch(host + env("QXM_TEST_HTTPS_WRONGNAME_PORT") + "/small.txt").opened);
  EXPECT_FALSE(fetch(host + env("QXM_TEST_HTTPS_SELFSIGNED_PORT") + "/small.txt").opened);
  // Plain HTTP to the TLS port is no answer either.
  EXPECT_FALSE(fetch("http://127.0.0.1:" + env("QXM_TEST_HTTPS_PORT") + "/small.txt").opened);
}

TEST_F(Http, TunnelsSecureRequestsThroughTheProxy) {
  useProxy(env("QXM_TEST_PROXY_USER").c_str(), env("QXM_TEST_PROXY_PASSWORD").c_str());
  const Download d = fetch("https://localhost:" + env("QXM_TEST_HTTPS_PORT") + "/small.txt");
  ASSERT_TRUE(d.opened);
  EXPECT_EQ(d.body, "Hello, network!\n");
}

// Reads a request's header lines from a connection.
std::vector<std::string> readRequest(NStream& connection) {
  std::vector<std::string> lines;
  // The loop ends at the empty line that closes the header, or when the connection gives nothing
  // more. The empty line is not stored, so back() is the last header line.
  FString line;
  while (connection.readLine(line) > 0) lines.emplace_back(line.text());
  return lines;
}

void reply(NStream& connection, const std::string& text) {
  connection.write(text.data(), static_cast<int64>(text.size()));
}

TEST_F(Http, SendsCredentialsToTheirServerAlone) {
  // The handler runs apart from the test's thread, so its access to requests is guarded.
  std::mutex lock;
  std::vector<std::vector<std::string>> requests;
  // The redirect must name the server's own port, which is known once the server exists. The
  // pointer is set before the fetch, and so before a connection can need it.
  LocalServer* self = nullptr;
  LocalServer server([&](NStream& connection) {
    const auto lines = readRequest(connection);
    size_t n = 0;
    {
      std::lock_guard<std::mutex> guard(lock);
      requests.push_back(lines);
      n = requests.size();
    }
    // Answers go by order of arrival: the first request gets the challenge, the second, now with
    // the login, a redirect, and the third the body.
    if (n == 1) {
      reply(connection, "HTTP/1.0 401 No\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n");
    } else if (n == 2) {
      reply(connection, "HTTP/1.0 302 Elsewhere\r\nLocation: http://localhost:" +
                            std::to_string(self->port()) + "/next\r\n\r\n");
    } else {
      reply(connection, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
    }
  });
  self = &server;
  const Download d = fetch("http://127.0.0.1:" + std::to_string(server.port()) + "/first");
  // Stopped before the checks, which read requests without the lock.
  server.stop();
  ASSERT_TRUE(d.opened);
  EXPECT_EQ(d.body, "ok");
  ASSERT_EQ(requests.size(), 3u);
  auto hasAuthorization = [](const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      if (l.rfind("Authorization: Basic ", 0) == 0) return true;
    return false;
  };
  EXPECT_FALSE(hasAuthorization(requests[0]));
  EXPECT_TRUE(hasAuthorization(requests[1]));
  EXPECT_FALSE(hasAuthorization(requests[2])); // another host after the redirect
  EXPECT_EQ(requests[2][0], "GET /next HTTP/1.0");
  EXPECT_EQ(requests[2][1], "Host: localhost");
  EXPECT_EQ(requests[0].back(), "User-Agent: Marnovask HTTP URL Handler");
}

TEST_F(Http, ReadsWithoutContentLengthToTheEnd) {
  LocalServer server([](NStream& connection) {
    readRequest(connection);
    reply(connection, "HTTP/1.0 200 OK\r\n\r\nno length given");
  });
  const Download d = fetch("http://127.0.0.1:" + std::to_string(server.port()) + "/x");
  ASSERT_TRUE(d.opened);
  // A size of 0 stands here for a length the server did not give; the body then runs until the
  // connection closes.
  EXPECT_EQ(d.size, 0);
  EXPECT_EQ(d.body, "no length given");
}

// An answer the server's close cut short is no whole answer: a header before its empty line
// fails the open, a body shorter than its length fails the read that meets its end.
TEST_F(Http, AnswersCutShortFail) {
  const struct {
    const char* what;
    const char* answer;
    bool opens;
    const char* body;
    int64 lastRead;
  } cases[] = {
      {"header without its empty line", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n", false, "", 0},
      {"status line alone, unended", "HTTP/1.0 200 OK", false, "", 0},
      {"body shorter than its length", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort", true,
       "short", -1},
      {"body as long as its length", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nwhole", true,
       "whole", 0},
      {"another protocol's status line", "ICY 200 OK\r\n\r\nstream", true, "stream", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LocalServer server([&](NStream& connection) {
      readRequest(connection);
      reply(connection, c.answer);
    });
    const Download d = fetch("http://127.0.0.1:" + std::to_string(server.port()) + "/cut");
    EXPECT_EQ(d.opened, c.opens);
    EXPECT_EQ(d.body, c.body);
    // "short" brings 5 of 100 promised bytes, so the read that meets the end gives -1; "whole"
    // brings 5 of 5 and gives 0.
    EXPECT_EQ(d.lastRead, c.lastRead);
  }
}

// A server that sends its header a byte at a time, each well within the single wait, is
// held to the open's time as a whole.
TEST_F(Http, TheOpenHasATimeOfItsOwn) {
  LocalServer server([](NStream& connection) {
    readRequest(connection);
    // The header has 17 + 8 + 200 + 4 = 229 bytes, so at 50 ms each it would take over 11 seconds.
    // No single gap comes near the wait of 5000 ms, so only the open's 500 ms can end it.
    const std::string header = "HTTP/1.0 200 OK\r\nX-Slow: " + std::string(200, 'x') + "\r\n\r\n";
    for (char c : header) {
      if (connection.isAborted() || connection.write(&c, 1) != 1) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  const Download d =
      fetch("http://127.0.0.1:" + std::to_string(server.port()) + "/slow", {65536}, 5000, 500);
  EXPECT_FALSE(d.opened);
  EXPECT_TRUE(d.timedOut);
}

// A listener whose queue is full takes no more connections; a connect there gives up after
// its own time instead of the system's minutes.
TEST(NetStream, ConnectGivesUpAfterItsTime) {
  // Port 0 lets the system choose a free port, which getPort then tells. Nothing accepts the
  // connections, so they stay in the queue.
  NServer full(0, NSocket::kProtocolTcp);
  full.setBindAddress(NSocket::loopbackAddress());
  ASSERT_TRUE(full.listen(0));
  // Keeps the earlier streams alive; if they were closed, they might give up their places in the
  // queue.
  std::vector<std::unique_ptr<NStream>> queued;
  bool refused = false;
  // How many connections a queue of length 0 really takes is up to the system, so the loop tries
  // up to 64 and stops at the first that fails.
  for (int i = 0; i < 64 && !refused; ++i) {
    queued.push_back(std::make_unique<NStream>());
    queued.back()->setConnectTimeout(300);
    refused = !queued.back()->connect("127.0.0.1", full.getPort(), NSocket::kProtocolTcp);
  }
  EXPECT_TRUE(refused);
}

TEST_F(Http, AStalledServerTimesOutAndAbortEndsTheWait) {
  std::atomic<bool> release{false};
  LocalServer server([&](NStream& connection) {
    readRequest(connection);
    reply(connection, "HTTP/1.0 200 OK\r\n"); // and then nothing
    // The connection has to stay open, or its close would end the client's wait before the
    // time-out could.
    while (!release.load() && !connection.isAborted())
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/stall";
  const auto start = std::chrono::steady_clock::now();
  const Download d = fetch(url, {65536}, 300);
  EXPECT_FALSE(d.opened);
  EXPECT_TRUE(d.timedOut);
  // Shows that the open really waited; 250 instead of 300 leaves room for coarse timers.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));

  // Without a time-out, abort from another thread makes the open return.
  FUrl stalled(url.c_str());
  ASSERT_TRUE(stalled.findHandler());
  auto* handler = static_cast<FUrlHttpHandler*>(stalled.getHandler());
  handler->setTimeout(0);
  std::atomic<bool> done{false};
  bool opened = true;
  std::thread opener([&] {
    opened = handler->open();
    done = true;
  });
  // As long as the time-out that ended the first open, so an open still running now is not held to
  // that time.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done.load());
  handler->abort();
  opener.join();
  EXPECT_FALSE(opened);
  // Lets a handler still in its loop return before the server is destroyed at the end of the test.
  release = true;
}

TEST_F(Http, RefusesEndlessHeaders) {
  LocalServer server([](NStream& connection) {
    readRequest(connection);
    reply(connection, "HTTP/1.0 200 OK\r\n");
    const std::string line = "X-More: " + std::string(100, 'x') + "\r\n";
    // One line is 8 + 100 + 2 = 110 bytes. A shorter write means the client has gone, which ends
    // the loop.
    while (!connection.isAborted() && connection.write(line.data(), 110) == 110) {}
  });
  const Download d = fetch("http://127.0.0.1:" + std::to_string(server.port()) + "/endless");
  EXPECT_FALSE(d.opened);
  // The status line itself was well formed, but a header that never completes leaves no status
  // behind.
  EXPECT_EQ(d.status, 0);
}

TEST_F(Http, FailsForAServerThatIsNotThere) {
  // The probe's port was its own until the block ended, so nothing should be listening there when
  // the fetch connects.
  uint16 closed = 0;
  {
    LocalServer probe([](NStream&) {});
    closed = probe.port();
  }
  EXPECT_FALSE(fetch("http://127.0.0.1:" + std::to_string(closed) + "/x").opened);
}

TEST_F(Http, KeepsTheProxyPasswordOutOfTheDefaults) {
  const char* secret = "Pr0xy-S3cret";
  ASSERT_TRUE(FUrlHttpHandler::storeProxyPassword(secret));
  FDefaults* group = FDefaultPool::get().findDefaults("HttpHandlerDefaults", 0, false);
  ASSERT_NE(group, nullptr);
  const char* stored = group->getString("Proxy Passwd");
  ASSERT_NE(stored, nullptr);
  // Searches for the password anywhere in the stored text, so a clear copy inside a longer value
  // is found too.
  EXPECT_EQ(std::string(stored).find(secret), std::string::npos);
  EXPECT_STREQ(FUrlHttpHandler::loadProxyPassword().text(), secret);
  // The saved defaults file holds no clear password either.
  FDefaultPool::get().finishLoad();
  ASSERT_TRUE(FDefaultPool::get().save(false));
  const std::vector<char> file = nettest::readFile(FDefaultPool::get().getPath("").text());
  // An empty file would pass the search below without proving anything.
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(std::string(file.begin(), file.end()).find(secret), std::string::npos);
  ASSERT_TRUE(FUrlHttpHandler::storeProxyPassword(""));
  EXPECT_STREQ(FUrlHttpHandler::loadProxyPassword().text(), "");
}
} // namespace
