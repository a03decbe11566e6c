/*
 * Brings the framework up and down around the whole test run and supplies the helpers that network
 * tests share. Environment variables tell the tests where the launcher's servers and files are.
 * LocalServer accepts connections one at a time on its own thread, and stop ends that thread from
 * outside. HandOverTest points handler variables at a recording program and reads back what it
 * recorded.
 */
#include "NetTestSupport.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "ShellServicesTestSupport.h"
#include "FInitializer.h"
#include "FTerminator.h"
#include "FNPath.h"
#include "NServer.h"
#include "NSocket.h"
#include "NStream.h"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace nettest {
namespace {
// The program's start-up: the registrations the framework's initializers make (the URL
// handlers, the socket layer).
class NetEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_TRUE(FInitializer::runAll());
    // The other process of a two-process test leaves the trust to the first.
    if (haveServers() && env("QXM_MESSENGER_CHILD").empty()) trustTestAuthority(true);
  }
  // The program's end: the terminators, and the defaults the start-up registered.
  void TearDown() override {
    // Also called when SetUp did not ask for trust; with nothing added by this process there is
    // nothing to remove.
    trustTestAuthority(false);
    FTerminator::runAll();
    FDefaultPool::get().reset();
  }
};
// Registered during static initialization, before the tests run; GoogleTest takes ownership of the
// object and deletes it.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new NetEnvironment);
} // namespace

std::string env(const char* name) {
  // A std::string must not be built from a null pointer, so an absent variable becomes an empty
  // text.
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An absent or non-numeric variable gives 0, which haveServers takes as no servers.
int32 port(const char* name) { return std::atoi(env(name).c_str()); }

bool haveServers() { return port("QXM_TEST_HTTP_PORT") > 0; }

std::string wwwFile(const char* relative) {
  std::string path = env("QXM_TEST_WWW") + "/" + relative;
  // Under Wine the launcher's Unix folders are reached through the Z: drive.
  if (FNPath(FPath::kFile).getSeparator() == '\\') {
    // With a web folder of /srv/www, "a/b.txt" becomes Z:\srv\www\a\b.txt.
    for (char& c : path)
      if (c == '/') c = '\\';
    path = "Z:" + path;
  }
  return path;
}

std::vector<char> readFile(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint64 hashBytes(const void* data, size_t size) {
  // Each byte is mixed in before the multiplication, so the order of the bytes counts; the product
  // wraps at 64 bits, and empty data gives this start value.
  uint64 h = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) {
    h ^= static_cast<const unsigned char*>(data)[i];
    h *= 1099511628211ull;
  }
  return h;
}

LocalServer::LocalServer(Handler handler) {
  // Port 0 lets the system choose a free port, so the real number is known only after listen. If
  // listen fails, no thread starts and port() stays 0.
  server_ = new NServer(0, NSocket::kProtocolTcp);
  server_->setBindAddress(NSocket::loopbackAddress());
  if (!server_->listen(8)) return;
  port_ = server_->getPort();
  thread_ = std::thread([this, handler] {
    while (!stopping_.load()) {
      NStream* connection = server_->accept();
      if (!connection) continue;
      {
        std::lock_guard<std::mutex> guard(lock_);
        current_ = connection;
      }
      // stop may have run before current_ was set and so found nothing to abort; this second check
      // keeps the handler from starting then.
      if (!stopping_.load()) handler(*connection);
      {
        std::lock_guard<std::mutex> guard(lock_);
        // Cleared under the lock before the reference is dropped, so stop cannot abort a
        // connection that is already released.
        current_ = nullptr;
      }
      connection->close();
      connection->dropReference();
    }
  });
}

void LocalServer::stop() {
  // The flag is set before anything is closed, so the loop sees it at its next check; a second
  // call returns here.
  if (stopping_.exchange(true)) return;
  server_->close();
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (NStream* c = current_.load()) c->abort();
  }
  if (thread_.joinable()) thread_.join();
}

LocalServer::~LocalServer() {
  stop();
  server_->dropReference();
}

int32 AddressHook::handleMessage(FMessage& message) {
  if (!message.isMessage("openURL")) return 0;
  addresses.emplace_back(message.getString("address"));
  return 1;
}

HandOverTest::HandOverTest(const char* tag, std::vector<const char*> handlers)
    : folder_(tag), handlers_(std::move(handlers)) {}

void HandOverTest::SetUp() {
  record_ = folder_.file("record");
  shelltest::setEnvironment("QXM_RECORD_ARGUMENTS", record_.c_str());
  for (const char* handler : handlers_)
    shelltest::setEnvironment(handler, shelltest::recorderPath().c_str());
}

void HandOverTest::TearDown() {
  for (const char* handler : handlers_) shelltest::setEnvironment(handler, nullptr);
  shelltest::setEnvironment("QXM_RECORD_ARGUMENTS", nullptr);
}

std::vector<std::string> HandOverTest::handedOver() {
  EXPECT_TRUE(shelltest::waitForFile(record_));
  std::vector<std::string> arguments = shelltest::readRecord(record_);
  // The record is removed so that the next call waits for a new hand-off and does not read this
  // one again.
  std::remove(record_.c_str());
  return arguments;
}

} // namespace nettest
