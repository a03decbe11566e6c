#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "archive_test_support.h"
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using archive_test::TempFolder;
using archive_test::writeFile;

namespace {
FNFileSystem& fsys() { return FNFileSystem::global(); }

bool writable(const fs::path& p) {
  FNPath path(p.string().c_str(), FPath::kFile);
  return fsys().isWritableVolume(&path);
}

// Runs the writable test in a child process that has taken the given identity; -1 when the
// child could not take it.
int writableAs(const fs::path& p, uid_t uid, gid_t gid, gid_t supplementary) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(1, &supplementary) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(3);
    if (access(p.parent_path().c_str(), X_OK) != 0) _exit(3);
    _exit(writable(p) ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 3 ? -1 : WEXITSTATUS(status);
}
} // namespace

// A link whose target is gone is stepped over; the entries after it are still listed.
TEST(FNFileSystemMac, DanglingLinksDoNotEndTheListing) {
  TempFolder t;
  std::set<std::string> expected;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "file" + std::to_string(i) + ".txt";
    writeFile(t.path() / name, "x");
    expected.insert(name);
    fs::create_symlink(t.path() / ("gone" + std::to_string(i)),
                       t.path() / ("link" + std::to_string(i)));
  }
  fs::create_directory(t.path() / "folder");
  expected.insert("folder");
  FNPath folder(t.text().c_str(), FPath::kFolder);
  FNFileIterator it(&folder);
  std::set<std::string> seen;
  while (FNPath* e = it.next()) seen.insert(e->name().text());
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(fsys().countEntries(&folder, true, true), static_cast<int32>(expected.size()));

  TempFolder onlyLinks;
  fs::create_symlink(onlyLinks.path() / "gone", onlyLinks.path() / "link");
  FNPath linksFolder(onlyLinks.text().c_str(), FPath::kFolder);
  FNFileIterator none(&linksFolder);
  EXPECT_EQ(none.next(), nullptr);
}

// A listed entry's type takes what follows its name's last dot as its extension, and as its
// three-letter extension only when that has at most three characters.
TEST(FNFileSystemMac, ListedEntriesGetTheirExtensions) {
  TempFolder t;
  struct Case {
    const char* name;
    const char* extension;
    const char* threeLetter;
  } cases[] = {
      {"notes.mdown", "mdown", ""},    {"data.qzv", "qzv", "qzv"}, {"two.dots.qz", "qz", "qz"},
      {"archive.qz.long", "long", ""}, {"noext", "", ""},
  };
  for (const Case& c : cases) writeFile(t.path() / c.name, "x");
  FNPath folder(t.text().c_str(), FPath::kFolder);
  FNFileIterator it(&folder);
  int found = 0;
  while (FNPath* e = it.next()) {
    for (const Case& c : cases) {
      if (std::string(e->name().text()) != c.name) continue;
      SCOPED_TRACE(c.name);
      ++found;
      EXPECT_STREQ(e->fileType().getUnixExtension().text(), c.extension);
      EXPECT_STREQ(e->fileType().getExtension().text(), c.threeLetter);
    }
  }
  EXPECT_EQ(found, 5);
}

// The answer is the process's own access to the file, as the system grants it.
TEST(FNFileSystemMac, WritableFollowsTheProcesssAccess) {
  TempFolder t;
  const bool root = geteuid() == 0;
  struct Case {
    const char* name;
    fs::perms mode;
    bool expected;
  };
  const Case cases[] = {
      {"owner may write", fs::perms::owner_read | fs::perms::owner_write, true},
      {"read only", fs::perms::owner_read | fs::perms::group_read, root},
      {"no permissions", fs::perms::none, root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = t.path() / "file.txt";
    writeFile(file, "x");
    fs::permissions(file, c.mode);
    EXPECT_EQ(writable(file), c.expected);
    fs::permissions(file, fs::perms::owner_all);
    fs::remove(file);
  }
  EXPECT_FALSE(writable(t.path() / "missing.txt"));
  FNPath folder(t.text().c_str(), FPath::kFolder);
  EXPECT_TRUE(fsys().isWritableVolume(&folder));

  if (root) {
    // A file owned by someone else: the superuser still writes it.
    const fs::path other = t.path() / "other.txt";
    writeFile(other, "x");
    ASSERT_EQ(chown(other.c_str(), 4321, 4321), 0);
    fs::permissions(other, fs::perms::owner_read);
    EXPECT_TRUE(writable(other));
  }
}

// Group write permission counts for a group the process holds beside its primary one.
TEST(FNFileSystemMac, WritableThroughASupplementaryGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "taking another identity needs the superuser";
  TempFolder t;
  fs::permissions(t.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const uid_t user = 4244;
  const gid_t primary = 4243, member = 4242, stranger = 4245;
  struct Case {
    const char* name;
    gid_t fileGroup;
    int expected;
  };
  const Case cases[] = {
      {"group the process holds", member, 1},
      {"primary group", primary, 1},
      {"group the process does not hold", stranger, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = t.path() / "shared.txt";
    writeFile(file, "x");
    ASSERT_EQ(chown(file.c_str(), 0, c.fileGroup), 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write);
    const int answer = writableAs(file, user, primary, member);
    if (answer < 0) GTEST_SKIP() << "the test could not take another identity here";
    EXPECT_EQ(answer, c.expected);
    fs::remove(file);
  }
}
