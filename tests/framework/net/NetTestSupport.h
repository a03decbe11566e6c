// What the network tests share: the start-up of the framework's registrations, the real
// servers that net_servers.py started for the run, a small server of the test's own on
// 127.0.0.1, and a hash of downloaded bytes.
#pragma once
#include "CmObject.h"
#include "CmTypes.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NServer;
class NStream;

namespace nettest {

// The value of a QXM_TEST_* variable of the server launcher ("" when absent).
std::string env(const char* name);
int32 port(const char* name);
// True when the launcher's servers are there; tests that need them skip otherwise.
bool haveServers();
// Makes the platform trust the launcher's test authority (false: no longer).
void trustTestAuthority(bool trust);
// A path of the launcher's web folder, in the platform's native form.
std::string wwwFile(const char* relative);
std::vector<char> readFile(const std::string& nativePath);
uint64 hashBytes(const void* data, size_t size);

// A server of the test's own on 127.0.0.1 (a free port): each accepted connection is given
// to the handler on the server's thread. Stopped (and joined) when it goes.
class LocalServer {
public:
  using Handler = std::function<void(NStream& connection)>;
  explicit LocalServer(Handler handler);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  uint16 port() const { return port_; }
  void stop();

private:
  NServer* server_ = nullptr;
  uint16 port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<NStream*> current_{nullptr};
  std::mutex lock_;
};

// Takes every address a browser asks it about ("openURL" with "address") and answers it
// as handled.
class AddressHook : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  int32 handleMessage(FMessage& message) override;
  std::vector<std::string> addresses;
};

// A test whose system handlers (the programs the environment variables name) are the
// recording program: handedOver answers the arguments of the next hand-off.
class HandOverTest : public ::testing::Test {
protected:
  HandOverTest(const char* tag, std::vector<const char*> handlers);
  void SetUp() override;
  void TearDown() override;
  std::vector<std::string> handedOver();
  testsupport::TempFolder folder_;
  std::string record_;

private:
  std::vector<const char*> handlers_;
};

} // namespace nettest
