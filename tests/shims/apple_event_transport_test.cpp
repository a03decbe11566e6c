// Apple events between processes: a checked-in process takes the events a child process of
// the same program sends it, refuses what cannot be read, and checks in only where no other
// user may reach its socket.
#include "CoreServices/LaunchServices.h"
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
struct Received {
  int count = 0;
  AEEventClass eventClass = 0;
  AEEventID eventID = 0;
  std::vector<std::string> paths;
};
Received gReceived;

OSErr receive(const AppleEvent* event) {
  ++gReceived.count;
  AEGetAttributePtr(event, keyEventClassAttr, typeType, nullptr, &gReceived.eventClass,
                    sizeof gReceived.eventClass, nullptr);
  AEGetAttributePtr(event, keyEventIDAttr, typeType, nullptr, &gReceived.eventID,
                    sizeof gReceived.eventID, nullptr);
  AEDescList list{typeNull, nullptr};
  if (AEGetParamDesc(event, keyDirectObject, typeAEList, &list) == noErr) {
    long n = 0;
    AECountItems(&list, &n);
    for (long i = 1; i <= n; ++i) {
      char path[1024] = {};
      Size size = 0;
      if (AEGetNthPtr(&list, i, typeAlias, nullptr, nullptr, path, sizeof path - 1, &size) == noErr)
        gReceived.paths.emplace_back(path);
    }
    AEDisposeDesc(&list);
  }
  return noErr;
}

// A runtime folder of the test's own, short enough for socket names, with
// XDG_RUNTIME_DIR pointing at it while the test runs.
class RuntimeFolder {
public:
  RuntimeFolder() {
    char name[] = "/tmp/qxmae.XXXXXX";
    if (mkdtemp(name)) path_ = name;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RuntimeFolder() {
    QxmAECheckOut();
    if (hadOld_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  // The sockets in the folder of checked-in applications.
  std::vector<std::string> sockets() const {
    std::vector<std::string> names;
    std::error_code e;
    for (const auto& entry : std::filesystem::directory_iterator(path_ + "/qxm-apple-events", e))
      names.push_back(entry.path().string());
    return names;
  }

private:
  std::string path_;
  std::string old_;
  bool hadOld_ = false;
};

// An open-documents event with an alias of each path.
AppleEvent openEvent(const std::vector<std::string>& paths) {
  AppleEvent event{typeNull, nullptr};
  AEDescList list{typeNull, nullptr};
  EXPECT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
  for (const std::string& p : paths)
    EXPECT_EQ(AEPutPtr(&list, 0, typeAlias, p.c_str(), static_cast<Size>(p.size() + 1)), noErr);
  EXPECT_EQ(AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, nullptr, kAutoGenerateReturnID,
                               kAnyTransactionID, &event),
            noErr);
  EXPECT_EQ(AEPutParamDesc(&event, keyDirectObject, &list), noErr);
  AEDisposeDesc(&list);
  return event;
}

// Runs the work in a child process while this one serves its incoming events; the child's
// exit code comes back (-1 when it did not end normally). The limit only guards against a
// hang.
template <typename Work>
int inChild(Work work) {
  const pid_t child = fork();
  if (child == 0) _exit(work());
  int status = 0;
  for (int i = 0; i < 60000; ++i) {
    QxmAEServeIncoming();
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(1000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

FSRef ownProgram() {
  FSRef ref{};
  const ProcessSerialNumber self{0, kCurrentProcess};
  EXPECT_EQ(GetProcessBundleLocation(&self, &ref), noErr);
  return ref;
}

// The child's answer as an exit code: 0 for noErr, 1 for procNotFound, else 2.
int code(OSStatus status) { return status == noErr ? 0 : status == procNotFound ? 1 : 2; }
} // namespace

TEST(AppleEventTransport, AnotherProcessOfTheProgramHandsItsDocuments) {
  RuntimeFolder folder;
  gReceived = Received{};
  QxmAESetLocalReceiver(receive);
  ASSERT_EQ(QxmAECheckIn(), noErr);
  ASSERT_EQ(folder.sockets().size(), 1u);
  const FSRef program = ownProgram();
  const int answer = inChild([&] {
    AppleEvent event = openEvent({"/one/a b.qxmxml", "/two/c.qxmxml"});
    ProcessSerialNumber psn{0, 0};
    const OSStatus status = QxmLSSendToRunningApplication(&program, &event, &psn);
    AEDisposeDesc(&event);
    return status == noErr && psn.lowLongOfPSN == static_cast<UInt32>(getppid()) ? 0 : 3;
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(gReceived.count, 1);
  EXPECT_EQ(gReceived.eventClass, static_cast<AEEventClass>(kCoreEventClass));
  EXPECT_EQ(gReceived.eventID, static_cast<AEEventID>(kAEOpenDocuments));
  EXPECT_EQ(gReceived.paths, (std::vector<std::string>{"/one/a b.qxmxml", "/two/c.qxmxml"}));

  // This process is not its own running instance, and after the check-out nobody runs.
  AppleEvent event = openEvent({"/x"});
  EXPECT_EQ(QxmLSSendToRunningApplication(&program, &event, nullptr), procNotFound);
  QxmAECheckOut();
  EXPECT_TRUE(folder.sockets().empty());
  EXPECT_EQ(inChild([&] { return code(QxmLSSendToRunningApplication(&program, &event, nullptr)); }),
            1);
  AEDisposeDesc(&event);
  QxmAESetLocalReceiver(nullptr);
}

TEST(AppleEventTransport, WhatCannotBeReadIsRefusedAndServingGoesOn) {
  RuntimeFolder folder;
  gReceived = Received{};
  QxmAESetLocalReceiver(receive);
  ASSERT_EQ(QxmAECheckIn(), noErr);
  const std::vector<std::string> sockets = folder.sockets();
  ASSERT_EQ(sockets.size(), 1u);
  auto message = [](const std::string& body, uint32_t length) {
    std::string m = "QXAE";
    m.append(reinterpret_cast<const char*>(&length), 4);
    return m + body;
  };
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const std::string event = u32(typeAppleEvent) + '\1';
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"wrong magic", "QXAF" + u32(5) + u32(typeNull) + '\0'},
      {"length beyond the limit", message("", 0x7FFFFFFF)},
      {"not an event", message(u32(typeAEList) + '\0', 5)},
      {"data flag out of range", message(u32(typeAppleEvent) + '\2', 5)},
      {"bytes beyond the end",
       message(event + u32(kCoreEventClass) + u32(kAEOpenDocuments) + u32(1000), 17)},
      {"item count beyond the end",
       message(event + u32(0) + u32(0) + u32(0) + u32(0xFFFFFFFF), 21)},
      {"trailing bytes", message(event + u32(0) + u32(0) + u32(0) + u32(0) + u32(0) + "x", 26)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int answer = inChild([&] {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, sockets[0].c_str(), sizeof address.sun_path - 1);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 4;
      if (send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(c.bytes.size()))
        return 5;
      shutdown(fd, SHUT_WR);
      OSErr result = noErr;
      // Either a refusal comes back or the connection closes unanswered.
      const ssize_t n = recv(fd, &result, sizeof result, MSG_WAITALL);
      close(fd);
      return n == 0 || (n == sizeof result && result == paramErr) ? 0 : 6;
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(gReceived.count, 0);
  }
  // A whole event still arrives after them.
  const FSRef program = ownProgram();
  EXPECT_EQ(inChild([&] {
              AppleEvent e = openEvent({"/after"});
              const OSStatus status = QxmLSSendToRunningApplication(&program, &e, nullptr);
              AEDisposeDesc(&e);
              return code(status);
            }),
            0);
  EXPECT_EQ(gReceived.paths, std::vector<std::string>{"/after"});
  QxmAESetLocalReceiver(nullptr);
}

// A sender that dribbles its message holds no one else: a second start behind it is answered
// while it still sends, and its own message, not whole in time, is dropped.
TEST(AppleEventTransport, ASlowSenderHoldsNoOneElse) {
  RuntimeFolder folder;
  gReceived = Received{};
  QxmAESetLocalReceiver(receive);
  ASSERT_EQ(QxmAECheckIn(), noErr);
  const std::vector<std::string> sockets = folder.sockets();
  ASSERT_EQ(sockets.size(), 1u);
  const int slow = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, sockets[0].c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(connect(slow, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::atomic<bool> stop{false};
  std::thread dribbler([&] {
    uint32_t length = 1000;
    std::string bytes = "QXAE" + std::string(reinterpret_cast<const char*>(&length), 4);
    bytes += std::string(32, 'x'); // far from whole; longer than the time a message may take
    for (char c : bytes) {
      if (stop.load() || send(slow, &c, 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  });
  const FSRef program = ownProgram();
  const int answer = inChild([&] {
    AppleEvent e = openEvent({"/second"});
    const OSStatus status = QxmLSSendToRunningApplication(&program, &e, nullptr);
    AEDisposeDesc(&e);
    return code(status);
  });
  stop = true;
  dribbler.join();
  close(slow);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(gReceived.paths, std::vector<std::string>{"/second"});
  EXPECT_EQ(gReceived.count, 1);
  QxmAESetLocalReceiver(nullptr);
}

TEST(AppleEventTransport, ChecksInOnlyWhereNoOtherUserMayReach) {
  RuntimeFolder folder;
  const std::string shared = folder.path() + "/shared";
  const std::string linked = folder.path() + "/linked";
  const std::string own = folder.path() + "/own";
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
  ASSERT_EQ(symlink(own.c_str(), linked.c_str()), 0);
  struct Case {
    const std::string* runtime;
    OSStatus expected;
  };
  const Case cases[] = {{&shared, connectionInvalid}, {&linked, connectionInvalid}, {&own, noErr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.runtime);
    setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
    EXPECT_EQ(QxmAECheckIn(), c.expected);
    std::error_code e;
    const bool made = std::filesystem::exists(*c.runtime + "/qxm-apple-events", e);
    EXPECT_EQ(made, c.expected == noErr);
    QxmAECheckOut();
  }
  // Where nothing can check in, a send finds no instance.
  setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
  const FSRef program = ownProgram();
  AppleEvent event = openEvent({"/x"});
  EXPECT_EQ(QxmLSSendToRunningApplication(&program, &event, nullptr), procNotFound);
  AEDisposeDesc(&event);
}
