/*
 * Asks the system for the real user's password entry and the host name and turns them into
 * CFStrings. CSCopyUserName fetches the entry and QxmCSUserNameOfEntry chooses the name from it.
 */
#include "CoreServices/UserNames.h"
#include <climits>
#include <new>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

CFStringRef QxmCSUserNameOfEntry(const struct passwd* entry, Boolean useShortName) {
  if (!entry || !entry->pw_name || !*entry->pw_name) return nullptr;
  try {
    std::string name = entry->pw_name;
    if (!useShortName && entry->pw_gecos) {
      std::string full = entry->pw_gecos;
      const size_t comma = full.find(',');
      if (comma != std::string::npos) full.erase(comma);
      // A comment such as ",Room 1" leaves nothing before the comma, so the login name stays.
      if (!full.empty()) name = full;
    }
    return CFStringCreateWithCString(kCFAllocatorDefault, name.c_str(), kCFStringEncodingUTF8);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

CFStringRef CSCopyUserName(Boolean useShortName) {
  long room = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no fixed limit; the floor covers that too.
  if (room < 1024) room = 1024;
  try {
    std::vector<char> work(static_cast<size_t>(room));
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, work.data(), work.size(), &found) != 0 || !found)
      return nullptr;
    // The entry's strings point into work, so the name must be made before work is destroyed.
    return QxmCSUserNameOfEntry(found, useShortName);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

CFStringRef CSCopyMachineName(void) {
  char buffer[HOST_NAME_MAX + 1] = {};
  // The last byte is kept out of the call and stays zero, so the name ends even if it was cut.
  if (gethostname(buffer, sizeof buffer - 1) != 0 || !buffer[0]) return nullptr;
  return CFStringCreateWithCString(kCFAllocatorDefault, buffer, kCFStringEncodingUTF8);
}
