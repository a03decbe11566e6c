// Apple events between processes of one user: a local stream socket per checked-in
// application process, in a folder only the user may enter. A message is "QXAE", the
// length of what follows (32 bits) and the event's descriptor tree; the answer is the
// receiver's 16-bit result. Both ends check the other's user with SO_PEERCRED.
#include "CoreServices/AEInternal.h"
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr char kMagic[4] = {'Q', 'X', 'A', 'E'};
constexpr uint32_t kMaxMessage = 1u << 20;
constexpr int kMaxDepth = 8;
constexpr int kReceiveSeconds = 2; // the longest a message may take to arrive whole
constexpr size_t kMaxPending = 16; // messages arriving at once; more are refused
constexpr int kAnswerSeconds = 10; // a receiver that does not answer fails the send
constexpr OSErr kMemFullErr = -108;

int gListener = -1;
pid_t gListenerOwner = 0;
std::string gListenerPath;

// The connections whose message is still arriving. They are read as their bytes come, never
// waited for, so that a sender that stalls holds neither the event loop nor anyone else.
struct Pending {
  int fd;
  std::string data;
  std::chrono::steady_clock::time_point deadline;
};
std::vector<Pending> gPending;
// Readable when the listener or a pending connection is: the event loop waits on it.
int gPoller = -1;

// A folder of this user's own that no one else may enter (not a link).
bool privateFolder(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

bool makePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return privateFolder(path);
}

// The folder of the checked-in applications' sockets; empty when there is no safe one.
std::string eventFolder() {
  std::string base;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    base = runtime;
    if (!privateFolder(base)) return "";
  } else {
    base = "/tmp/qxm-runtime-" + std::to_string(geteuid());
    if (!makePrivateFolder(base)) return "";
  }
  const std::string folder = base + "/qxm-apple-events";
  return makePrivateFolder(folder) ? folder : "";
}

// The application a path names: a bundle, or a program inside a bundle's Contents/MacOS
// (its bundle), or any other program; resolved, so that every way of naming it agrees.
std::string applicationOf(const char* path) {
  char resolved[PATH_MAX];
  if (!path || !realpath(path, resolved)) return "";
  std::string p(resolved);
  const std::string inner = ".app/Contents/MacOS/";
  const size_t at = p.rfind(inner);
  if (at != std::string::npos && p.find('/', at + inner.size()) == std::string::npos)
    return p.substr(0, at + 4);
  return p;
}

std::string ownApplication() { return applicationOf("/proc/self/exe"); }

// The sockets of an application are "<hash>.<pid>", the hash of its resolved path.
std::string applicationKey(const std::string& application) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : application) h = (h ^ c) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

bool socketAddress(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool peerIs(int fd, pid_t pid) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == geteuid() && (pid == 0 || credentials.pid == pid);
}

void setTimeouts(int fd, int seconds) {
  timeval t{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void put32(std::string& out, uint32_t value) {
  char b[4];
  std::memcpy(b, &value, 4);
  out.append(b, 4);
}

bool encode(const AEDesc& desc, std::string& out, int depth) {
  if (depth > kMaxDepth) return false;
  put32(out, desc.descriptorType);
  if (!desc.dataHandle) {
    out += '\0';
    return true;
  }
  const QxmAEData& d = *desc.dataHandle;
  out += '\1';
  put32(out, d.eventClass);
  put32(out, d.eventID);
  put32(out, static_cast<uint32_t>(d.bytes.size()));
  out += d.bytes;
  put32(out, static_cast<uint32_t>(d.items.size()));
  for (const AEDesc& item : d.items)
    if (!encode(item, out, depth + 1)) return false;
  put32(out, static_cast<uint32_t>(d.parameters.size()));
  for (const auto& [key, parameter] : d.parameters) {
    put32(out, key);
    if (!encode(parameter, out, depth + 1)) return false;
  }
  return out.size() <= kMaxMessage;
}

struct Reader {
  const char* at;
  const char* end;
  bool take32(uint32_t& value) {
    if (end - at < 4) return false;
    std::memcpy(&value, at, 4);
    at += 4;
    return true;
  }
};

// Reads one descriptor; on failure nothing is left allocated.
bool decode(Reader& r, AEDesc& desc, int depth) {
  desc = AEDesc{typeNull, nullptr};
  uint32_t type = 0;
  if (depth > kMaxDepth || !r.take32(type) || r.at == r.end) return false;
  const char hasData = *r.at++;
  if (hasData == 0) {
    desc.descriptorType = type;
    return true;
  }
  if (hasData != 1) return false;
  QxmAEData* d = new (std::nothrow) QxmAEData;
  if (!d) return false;
  desc = AEDesc{type, d};
  uint32_t size = 0;
  bool ok = r.take32(d->eventClass) && r.take32(d->eventID) && r.take32(size) &&
            size <= static_cast<uint32_t>(r.end - r.at);
  if (ok) {
    d->bytes.assign(r.at, size);
    r.at += size;
  }
  uint32_t count = 0;
  // Each descriptor takes at least five bytes: a count beyond what is left is refused.
  ok = ok && r.take32(count) && count <= static_cast<uint32_t>(r.end - r.at) / 5;
  for (uint32_t i = 0; ok && i < count; ++i) {
    AEDesc item;
    ok = decode(r, item, depth + 1);
    if (ok) d->items.push_back(item);
  }
  ok = ok && r.take32(count) && count <= static_cast<uint32_t>(r.end - r.at) / 9;
  for (uint32_t i = 0; ok && i < count; ++i) {
    uint32_t key = 0;
    AEDesc parameter;
    ok = r.take32(key) && decode(r, parameter, depth + 1);
    if (ok && d->parameters.count(key)) {
      AEDisposeDesc(&parameter);
      ok = false;
    }
    if (ok) d->parameters[key] = parameter;
  }
  if (!ok) AEDisposeDesc(&desc);
  return ok;
}

// The answer to a whole message (header and body).
OSErr answerTo(const std::string& message) {
  OSErr answer = paramErr;
  AppleEvent event{typeNull, nullptr};
  try {
    uint32_t length = 0;
    std::memcpy(&length, message.data() + 4, 4);
    Reader r{message.data() + 8, message.data() + message.size()};
    if (decode(r, event, 0) && r.at == r.end && event.descriptorType == typeAppleEvent &&
        event.dataHandle) {
      const QxmAELocalReceiver receiver = qxmae::localReceiver();
      answer = receiver ? receiver(&event) : static_cast<OSErr>(procNotFound);
    }
  } catch (const std::bad_alloc&) {
    answer = kMemFullErr;
  }
  AEDisposeDesc(&event);
  return answer;
}

void forget(Pending& p) {
  if (gPoller >= 0) epoll_ctl(gPoller, EPOLL_CTL_DEL, p.fd, nullptr);
  close(p.fd);
}

// Reads what has arrived; true when the connection is done with (answered, ended, broken
// or late), and then its message, when whole, in out.
bool readArrived(Pending& p, bool& whole) {
  whole = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(p.fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) return true; // ended before the message was whole, or broken
    try {
      p.data.append(buffer, static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
      return true;
    }
    if (p.data.size() >= 8) {
      uint32_t length = 0;
      std::memcpy(&length, p.data.data() + 4, 4);
      if (std::memcmp(p.data.data(), kMagic, 4) != 0 || length > kMaxMessage) {
        p.data.resize(8);
        whole = true; // answered with a refusal
        return true;
      }
      if (p.data.size() >= 8 + static_cast<size_t>(length)) {
        whole = true; // what comes after the message is not read
        p.data.resize(8 + static_cast<size_t>(length));
        return true;
      }
    }
  }
  return std::chrono::steady_clock::now() >= p.deadline;
}

void answerPending(Pending& p) {
  uint32_t length = 0;
  std::memcpy(&length, p.data.data() + 4, 4);
  const bool valid = std::memcmp(p.data.data(), kMagic, 4) == 0 && length <= kMaxMessage;
  const OSErr answer = valid ? answerTo(p.data) : static_cast<OSErr>(paramErr);
  writeAll(p.fd, reinterpret_cast<const char*>(&answer), sizeof answer);
}

void checkOutAtExit() { QxmAECheckOut(); }

// Sends the message to the socket of the process; procNotFound when it is not there.
OSStatus sendTo(const std::string& path, pid_t pid, const std::string& message) {
  sockaddr_un address;
  if (!socketAddress(path, address)) return procNotFound;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return connectionInvalid;
  OSStatus status = procNotFound;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Left behind by an instance that ended.
    if (errno == ECONNREFUSED && kill(pid, 0) != 0 && errno == ESRCH) unlink(path.c_str());
  } else if (peerIs(fd, pid)) {
    setTimeouts(fd, kAnswerSeconds);
    OSErr answer = 0;
    status = writeAll(fd, message.data(), message.size()) &&
                     readAll(fd, reinterpret_cast<char*>(&answer), sizeof answer)
                 ? static_cast<OSStatus>(answer)
                 : static_cast<OSStatus>(connectionInvalid);
  }
  close(fd);
  return status;
}
} // namespace

extern "C" {

OSStatus QxmAECheckIn(void) {
  if (gListener >= 0 && gListenerOwner == getpid()) return noErr;
  // A copy inherited from the parent of a fork is not this process's.
  if (gListener >= 0) close(gListener);
  if (gPoller >= 0) close(gPoller);
  for (Pending& p : gPending) close(p.fd);
  gPending.clear();
  gListener = -1;
  gPoller = -1;
  try {
    const std::string folder = eventFolder();
    const std::string application = ownApplication();
    if (folder.empty() || application.empty()) return connectionInvalid;
    const std::string path =
        folder + "/" + applicationKey(application) + "." + std::to_string(getpid());
    sockaddr_un address;
    if (!socketAddress(path, address)) return connectionInvalid;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return connectionInvalid;
    unlink(path.c_str()); // a socket of an ended process that had this number
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
      close(fd);
      return connectionInvalid;
    }
    const int poller = epoll_create1(EPOLL_CLOEXEC);
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.fd = fd;
    if (poller < 0 || epoll_ctl(poller, EPOLL_CTL_ADD, fd, &watch) != 0) {
      if (poller >= 0) close(poller);
      close(fd);
      unlink(path.c_str());
      return connectionInvalid;
    }
    static bool registered = false;
    if (!registered) registered = std::atexit(checkOutAtExit) == 0;
    gPoller = poller;
    gListener = fd;
    gListenerOwner = getpid();
    gListenerPath = path;
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
  return noErr;
}

void QxmAECheckOut(void) {
  if (gListener < 0) return;
  for (Pending& p : gPending) close(p.fd);
  gPending.clear();
  if (gPoller >= 0) close(gPoller);
  gPoller = -1;
  close(gListener);
  // Only the process that checked in takes its socket away.
  if (gListenerOwner == getpid()) unlink(gListenerPath.c_str());
  gListener = -1;
}

int QxmAEIncomingDescriptor(void) {
  return gListener >= 0 && gListenerOwner == getpid() ? gPoller : -1;
}

// Takes the new connections and reads what has arrived on each, answering the messages that
// are whole; a message that does not arrive whole in time is dropped. Never waits for a
// sender. A receiver that runs an event loop of its own does not enter it again.
void QxmAEServeIncoming(void) {
  static bool serving = false;
  if (QxmAEIncomingDescriptor() < 0 || serving) return;
  serving = true;
  for (;;) {
    const int fd = accept4(gListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      break;
    }
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.fd = fd;
    // Another user's process is refused unheard, as is one beyond the number at once.
    if (!peerIs(fd, 0) || gPending.size() >= kMaxPending ||
        epoll_ctl(gPoller, EPOLL_CTL_ADD, fd, &watch) != 0) {
      close(fd);
      continue;
    }
    try {
      gPending.push_back(
          Pending{fd, std::string(),
                  std::chrono::steady_clock::now() + std::chrono::seconds(kReceiveSeconds)});
    } catch (const std::bad_alloc&) {
      epoll_ctl(gPoller, EPOLL_CTL_DEL, fd, nullptr);
      close(fd);
    }
  }
  for (size_t i = 0; i < gPending.size();) {
    bool whole = false;
    if (!readArrived(gPending[i], whole)) {
      ++i;
      continue;
    }
    Pending p = std::move(gPending[i]);
    gPending.erase(gPending.begin() + static_cast<long>(i));
    if (whole) answerPending(p);
    forget(p);
  }
  serving = false;
}

OSStatus QxmLSSendToRunningApplication(const FSRef* application, const AppleEvent* event,
                                       ProcessSerialNumber* outPSN) {
  if (!application || !event || event->descriptorType != typeAppleEvent || !event->dataHandle)
    return paramErr;
  try {
    const std::string folder = eventFolder();
    const std::string name = applicationOf(
        std::string(application->path, strnlen(application->path, sizeof application->path))
            .c_str());
    if (folder.empty() || name.empty()) return procNotFound;
    std::string message(kMagic, 4);
    put32(message, 0);
    if (!encode(*event, message, 0)) return paramErr;
    const uint32_t length = static_cast<uint32_t>(message.size() - 8);
    std::memcpy(&message[4], &length, 4);
    const std::string prefix = applicationKey(name) + ".";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return procNotFound;
    OSStatus status = procNotFound;
    while (status == procNotFound) {
      const dirent* entry = readdir(dir);
      if (!entry) break;
      const std::string file = entry->d_name;
      if (file.compare(0, prefix.size(), prefix) != 0) continue;
      char* end = nullptr;
      const long pid = std::strtol(file.c_str() + prefix.size(), &end, 10);
      if (pid <= 0 || *end || pid == getpid()) continue;
      status = sendTo(folder + "/" + file, static_cast<pid_t>(pid), message);
      if (status != procNotFound && outPSN)
        *outPSN = ProcessSerialNumber{0, static_cast<UInt32>(pid)};
    }
    closedir(dir);
    return status;
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
}

OSStatus GetProcessBundleLocation(const ProcessSerialNumber* psn, FSRef* location) {
  if (!psn || !location) return paramErr;
  if (psn->highLongOfPSN != 0 || psn->lowLongOfPSN != kCurrentProcess) return procNotFound;
  try {
    const std::string application = ownApplication();
    if (application.empty() || application.size() >= sizeof location->path) return fnfErr;
    std::memcpy(location->path, application.c_str(), application.size() + 1);
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
  return noErr;
}
}
