// Stand-in for the user's and the machine's names: the password database's entry of the
// process's real user and the host name. Each answer is a new CFString (CFRelease), or null
// when the system does not tell.
#pragma once
#include "CoreFoundation/CoreFoundation.h"

struct passwd;

extern "C" {
// The short name is the login name; the full name is the first field of the entry's
// comment (the part before its first comma), or the login name when that is empty.
CFStringRef CSCopyUserName(Boolean useShortName);
CFStringRef CSCopyMachineName(void);
}

// The name CSCopyUserName answers for a password entry (null without an entry or a login
// name).
CFStringRef QxmCSUserNameOfEntry(const struct passwd* entry, Boolean useShortName);
