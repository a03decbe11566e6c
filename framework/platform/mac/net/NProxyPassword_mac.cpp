// Mac body of the proxy password store: the password lies in the file "Proxy Password"
// beside the defaults file, readable and writable by the user alone (mode 0600), as the
// keychain would keep it; the defaults hold only the marker "keychain".
#include "FDefaultPool.h"
#include "NProxyPassword.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kMarker = "keychain";

std::string passwordFile() {
  std::string path = FDefaultPool::get().getPath("").text();
  const size_t slash = path.find_last_of('/');
  path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return path + "Proxy Password";
}
} // namespace

bool ProtectProxyPassword(const char* password, FString& stored) {
  const std::string path = passwordFile();
  const std::string temporary = path + ".new";
  ::unlink(temporary.c_str());
  // Made with the user's bits alone from the start: no moment when others could read it.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string text(password ? password : "");
  bool ok = ::fchmod(fd, 0600) == 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  stored = kMarker;
  return true;
}

bool UnprotectProxyPassword(const char* stored, FString& password) {
  if (!stored || std::string(stored) != kMarker) return false;
  const int fd = ::open(passwordFile().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  // A file that others may read is not trusted to hold a secret any more.
  if (::fstat(fd, &info) != 0 || (info.st_mode & 077) != 0 || info.st_size > 4096) {
    ::close(fd);
    return false;
  }
  std::string text(static_cast<size_t>(info.st_size), '\0');
  const ssize_t n = text.empty() ? 0 : ::read(fd, &text[0], text.size());
  ::close(fd);
  if (n != static_cast<ssize_t>(text.size())) return false;
  password = FString(text.c_str(), static_cast<int32>(text.size()));
  return true;
}

void ForgetProxyPassword() { ::unlink(passwordFile().c_str()); }
