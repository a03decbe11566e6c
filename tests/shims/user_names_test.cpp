// The stand-in's user and machine names: the full name is the first field of the password
// entry's comment, else the login name; the short name is the login name.
#include "CoreServices/UserNames.h"
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {
// Consumes the caller's reference, so pass only strings the caller owns, and each just once. A
// null string becomes "(none)", which lets a missing name be compared like any other text.
std::string taken(CFStringRef text) {
  if (!text) return "(none)";
  char buffer[512] = {};
  const bool ok = CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(text);
  return ok ? buffer : "(unreadable)";
}

// A null comment stands for an entry without that field, unlike an empty one; "(none)" as full or
// shortName expects a null string.
struct EntryCase {
  const char* name;
  const char* login;
  const char* comment;
  const char* full;
  const char* shortName;
};

TEST(UserNames, TheFullNameIsTheCommentsFirstField) {
  const EntryCase cases[] = {
      {"plain", "ada", "Ada Byron", "Ada Byron", "ada"},
      {"with office and phones", "ada", "Ada Byron,Room 1,555,", "Ada Byron", "ada"},
      {"empty comment", "svc", "", "svc", "svc"},
      {"comment of commas", "svc", ",,,", "svc", "svc"},
      {"no comment", "svc", nullptr, "svc", "svc"},
      {"non-ASCII", "jose", "Jos\xc3\xa9 Mu\xc3\xb1oz,,", "Jos\xc3\xa9 Mu\xc3\xb1oz", "jose"},
      {"no login name", "", "Nobody", "(none)", "(none)"},
  };
  for (const EntryCase& k : cases) {
    SCOPED_TRACE(k.name);
    struct passwd entry {};
    // The passwd fields point to mutable char, so the literals are copied into strings that
    // outlive both calls. A std::string must not be built from null, hence the "" here.
    std::string login = k.login, comment = k.comment ? k.comment : "";
    entry.pw_name = &login[0];
    entry.pw_gecos = k.comment ? &comment[0] : nullptr;
    EXPECT_EQ(taken(QxmCSUserNameOfEntry(&entry, false)), k.full);
    EXPECT_EQ(taken(QxmCSUserNameOfEntry(&entry, true)), k.shortName);
  }
  EXPECT_EQ(taken(QxmCSUserNameOfEntry(nullptr, false)), "(none)");
}

TEST(UserNames, TheProcessUserAndTheHostAreNamed) {
  const struct passwd* self = getpwuid(getuid());
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(taken(CSCopyUserName(true)), self->pw_name);
  // The expected name comes from the same entry, so the test holds whatever the account's comment
  // says.
  EXPECT_EQ(taken(CSCopyUserName(false)), taken(QxmCSUserNameOfEntry(self, false)));
  char host[256] = {};
  // The last byte stays zero, so a name cut short is still terminated.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(taken(CSCopyMachineName()), host);
}
} // namespace
