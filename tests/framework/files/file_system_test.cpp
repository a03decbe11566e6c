/*
 * Runs FNFileSystem and the paths, iterators, walkers and stream holders around it against real
 * files in temporary folders, and then reaches the same services through their component
 * interfaces. Many tests lay out files with the standard library, act through the global file
 * system and look at the disk with the standard library again, so the two sides check each other.
 * Path objects carry names in and some calls change them, while their reference counts show
 * whether a stream still holds them. The location override and the environment variable are
 * process-wide and are put back before their tests end.
 */
#include "CmLinkedList.h"
#include "CmTime.h"
#include "Environment.h"
#include "FHostClassEntry.h"
#include "FFileStream.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNFolderWalker.h"
#include "FNPath.h"
#include "FStreamPtr.h"
#include "IProgress.h"
#include "TranslationScope.h"
#include "archive_test_support.h"
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Chosen at run time from the path separator, so both sets of expectations compile on every build.
const bool kWindowsFileSystem = FNPath::nativeSeparator() == '\\';

void setVariable(const char* name, const char* value) { testsupport::setEnvironment(name, value); }

bool runningAsRoot() { return testsupport::runsAsSuperuser(); }

using archive_test::readFile;
using archive_test::TempFolder;
using archive_test::writeFile;

FNFileSystem& fileSystem() { return FNFileSystem::global(); }

// Collects into a set because the order of a listing is not fixed. The name text is copied at each
// step, since the iterator hands out the same path object again and again.
std::set<std::string> names(FNPath& folder) {
  std::set<std::string> out;
  FNFileIterator it(&folder);
  while (FNPath* e = it.next()) out.insert(e->name().text());
  return out;
}

// Records what a copy reports and can cancel it. The copy lends a pointer to its flag through
// setCancelFlag, and setValue raises that flag once the value reaches cancelAt; a negative
// cancelAt lets the copy run to its end.
class CountingProgress : public IProgress {
public:
  void begin() override { ++begins; }
  void end() override { ++ends; }
  void setText(const char* t) override { text = t; }
  void setCancelFlag(bool* flag) override { cancel = flag; }
  void setMinimum(int32) override {}
  void setMaximum(int32 v) override { maximum = v; }
  void setValue(int32 v) override {
    value = v;
    if (cancelAt >= 0 && v >= cancelAt && cancel) *cancel = true;
  }
  void advance(int32) override {}
  int begins = 0, ends = 0;
  int32 maximum = -1, value = -1, cancelAt = -1;
  bool* cancel = nullptr;
  std::string text;
};
} // namespace

TEST(FNFileSystem, GlobalInstance) {
  EXPECT_EQ(gFileSystem, &fileSystem());
  // The global object is not counted: addRef and release both answer 1, so a stray release cannot
  // destroy it.
  EXPECT_EQ(fileSystem().addRef(), 1);
  EXPECT_EQ(fileSystem().release(), 1);
  EXPECT_TRUE(fileSystem().isTypeOf("FFileSystem"));
}

TEST(FNFileSystem, CreateWriteReadDelete) {
  TempFolder t;
  // Neither deep nor er exists yet; createStream has to make both folders before it can create the
  // file.
  FNPath path(t.text("deep/er/file.bin").c_str(), FPath::kFile);
  int32 error = -1;
  FStream* out = fileSystem().createStream(&path, FFileSystem::kWrite, &error);
  ASSERT_NE(out, nullptr) << error;
  EXPECT_TRUE(out->isTypeOf("FFileStream"));
  EXPECT_EQ(path.getRefCount(), 2); // the stream holds the path
  EXPECT_EQ(out->write("hello", 5), 5);
  // Closing gives up the stream and with it the stream's reference to the path, which is why the
  // count falls back to 1.
  EXPECT_TRUE(fileSystem().closeStream(out));
  EXPECT_EQ(path.getRefCount(), 1);
  EXPECT_EQ(readFile(t.path() / "deep" / "er" / "file.bin"), "hello");
  EXPECT_EQ(fileSystem().getFileSize(&path), 5);
  EXPECT_TRUE(fileSystem().exists(&path));

  FStreamPtr in(
      fileSystem().openStream(&path, FFileSystem::kRead | FFileSystem::kShareRead, nullptr));
  ASSERT_TRUE(in);
  EXPECT_EQ(fileSystem().getStreamSize(in), 5);
  char buffer[8] = {};
  EXPECT_EQ(in->read(buffer, 8), 5);
  EXPECT_STREQ(buffer, "hello");
  in.close();
  EXPECT_EQ(path.getRefCount(), 1);

  EXPECT_TRUE(fileSystem().deleteFile(&path));
  EXPECT_FALSE(fs::exists(t.path() / "deep" / "er" / "file.bin"));
  EXPECT_FALSE(fileSystem().exists(&path));
}

TEST(FNFileSystem, StreamCarriesThePathsFileType) {
  TempFolder t;
  FNPath path(t.text("doc.txt").c_str(), FPath::kFile);
  // The type is set before the stream is created, as the stream gets it from the path.
  path.setFileType(gFileTypeText);
  FStreamPtr s(fileSystem().createStream(&path, FFileSystem::kWrite, nullptr));
  ASSERT_TRUE(s);
  EXPECT_STREQ(s->getFileType().getName().text(), "Text File");
}

TEST(FNFileSystem, OpenFailures) {
  TempFolder t;
  struct Case {
    const char* name;
    FNPath path;
  };
  FNPath folderPath(t.text("sub").c_str(), FPath::kFolder);
  fs::create_directories(t.path() / "sub");
  int32 error = 0;
  FNPath missing(t.text("missing/none.txt").c_str(), FPath::kFile);
  // Opening does not make missing folders, unlike creating, and the system's code comes back
  // through the last argument. Callers that do not want it pass null.
  EXPECT_EQ(fileSystem().openStream(&missing, 5, &error), nullptr);
  EXPECT_NE(error, 0);
  EXPECT_EQ(fileSystem().openStream(&folderPath, 5, nullptr), nullptr);
  // A path without folder text cannot be created.
  FNPath bare("loose.txt", FPath::kFile);
  EXPECT_EQ(fileSystem().createStream(&bare, 2, nullptr), nullptr);
  // Plain paths are refused.
  FPath plain("x", t.text().c_str(), FPath::kFile);
  // This file system works on FNPath only. A base FPath gets a refusal from each operation, not an
  // attempt with its text.
  EXPECT_EQ(fileSystem().createStream(&plain, 2, nullptr), nullptr);
  EXPECT_FALSE(fileSystem().exists(&plain));
  EXPECT_FALSE(fileSystem().deleteFile(&plain));
  EXPECT_FALSE(fileSystem().makeFolder(&plain));
  // A missing file gives size 0, the same as an empty one, so the size cannot tell whether a file
  // exists.
  EXPECT_EQ(fileSystem().getFileSize(&missing), 0);
  EXPECT_FALSE(fileSystem().deleteFile(&missing));
  EXPECT_EQ(fileSystem().newIterator(&plain), nullptr);
}

TEST(FNFileSystem, UnreadablePathGivesTheSystemError) {
  if (kWindowsFileSystem) GTEST_SKIP() << "permissions are tested on the native build";
  // The superuser is not held back by file permissions, so the open would succeed and there would
  // be no error to check.
  if (runningAsRoot()) GTEST_SKIP() << "root reads everything";
  TempFolder t;
  writeFile(t.path() / "locked.txt", "x");
  fs::permissions(t.path() / "locked.txt", fs::perms::none);
  FNPath path(t.text("locked.txt").c_str(), FPath::kFile);
  int32 error = 0;
  EXPECT_EQ(fileSystem().openStream(&path, 5, &error), nullptr);
  // The open reports the system's own code; fileErrorCode turns it into the framework's number.
  EXPECT_EQ(FFileStream::fileErrorCode(error), -2006);
}

TEST(FNFileSystem, MakeFolderChainsAndRoots) {
  TempFolder t;
  FNPath deep(t.text("a/b/c").c_str(), FPath::kFolder);
  // None of the three folders exists, so each missing parent is made on the way down. A second
  // call succeeds too, because an existing folder counts as success.
  EXPECT_TRUE(fileSystem().makeFolder(&deep));
  EXPECT_TRUE(fs::is_directory(t.path() / "a" / "b" / "c"));
  EXPECT_TRUE(fileSystem().makeFolder(&deep)); // exists already
  EXPECT_TRUE(fileSystem().isFolder(&deep));
  FNPath file(t.text("a/x.txt").c_str(), FPath::kFile);
  EXPECT_FALSE(fileSystem().isFolder(&file));
  writeFile(t.path() / "a" / "x.txt", "1");
  // The answer is false before the file exists and also after, so a true answer needs a real
  // folder on the disk.
  EXPECT_FALSE(fileSystem().isFolder(&file));
  EXPECT_TRUE(file.isFile());
  FNPath noFolder("name", FPath::kFolder);
  EXPECT_FALSE(fileSystem().makeFolder(&noFolder));
}

TEST(FNFileSystem, RenameAndMove) {
  TempFolder t;
  writeFile(t.path() / "a.txt", "A");
  writeFile(t.path() / "b.txt", "B");
  FNPath a(t.text("a.txt").c_str(), FPath::kFile);
  // A successful rename also changes the name in the path object, so `a` can be used for the moved
  // file right away. After a failed one the path keeps its old name.
  EXPECT_TRUE(fileSystem().rename(&a, "c.txt"));
  EXPECT_STREQ(a.name().text(), "c.txt");
  EXPECT_EQ(readFile(t.path() / "c.txt"), "A");
  EXPECT_FALSE(fs::exists(t.path() / "a.txt"));

  FNPath gone(t.text("gone.txt").c_str(), FPath::kFile);
  EXPECT_FALSE(fileSystem().rename(&gone, "other.txt"));
  EXPECT_STREQ(gone.name().text(), "gone.txt");

  // move refuses an existing destination and touches neither file.
  FNPath b(t.text("b.txt").c_str(), FPath::kFile);
  EXPECT_FALSE(fileSystem().move(&a, &b, true));
  EXPECT_EQ(readFile(t.path() / "c.txt"), "A");
  EXPECT_EQ(readFile(t.path() / "b.txt"), "B");

  FNPath d(t.text("sub/d.txt").c_str(), FPath::kFile);
  fs::create_directories(t.path() / "sub");
  EXPECT_TRUE(fileSystem().move(&a, &d, true));
  // After the move the source path object equals the destination, folder included.
  EXPECT_TRUE(a.equals(d));
  EXPECT_EQ(readFile(t.path() / "sub" / "d.txt"), "A");
}

TEST(FNFileSystem, CopyFile) {
  TempFolder t;
  const std::string big(200000, 'q');
  writeFile(t.path() / "src.bin", big);
  writeFile(t.path() / "taken.bin", "old");
  writeFile(t.path() / "empty.bin", "");
  fs::create_directories(t.path() / "into");
  FNPath src(t.text("src.bin").c_str(), FPath::kFile);

  FNPath taken(t.text("taken.bin").c_str(), FPath::kFile);
  // Without an overwrite the copy answers null for a destination that exists and leaves its
  // content as it was.
  EXPECT_EQ(fileSystem().copyFile(&src, &taken, nullptr, nullptr), nullptr);
  EXPECT_EQ(readFile(t.path() / "taken.bin"), "old");

  CountingProgress progress;
  FNPath dst(t.text("dst.bin").c_str(), FPath::kFile);
  EXPECT_EQ(fileSystem().copyFile(&src, &dst, &progress, nullptr), &dst);
  EXPECT_EQ(readFile(t.path() / "dst.bin"), big);
  // Progress is counted in bytes: the maximum is the file size and the last value reaches it.
  EXPECT_EQ(progress.maximum, 200000);
  EXPECT_EQ(progress.value, 200000);
  EXPECT_EQ(progress.text, "Copying File: src.bin");
  EXPECT_EQ(progress.begins, 1);
  EXPECT_EQ(progress.ends, 1);
  // The flag belongs to the copy, so its pointer has to be taken back before the copy returns;
  // otherwise the progress object would hold a dangling one.
  EXPECT_EQ(progress.cancel, nullptr);

  // The progress text is shown in the user's language.
  {
    TranslationScope german("de");
    german.add("Copying File: ", "Kopiere Datei: ");
    CountingProgress inGerman;
    FNPath dstDe(t.text("dst-de.bin").c_str(), FPath::kFile);
    EXPECT_EQ(fileSystem().copyFile(&src, &dstDe, &inGerman, nullptr), &dstDe);
    EXPECT_EQ(inGerman.text, "Kopiere Datei: src.bin");
  }

  // An empty file copies without using the progress object.
  CountingProgress unused;
  FNPath empty(t.text("empty.bin").c_str(), FPath::kFile);
  FNPath emptyCopy(t.text("empty2.bin").c_str(), FPath::kFile);
  EXPECT_EQ(fileSystem().copyFile(&empty, &emptyCopy, &unused, nullptr), &emptyCopy);
  EXPECT_EQ(unused.begins, 0);
  EXPECT_TRUE(fs::exists(t.path() / "empty2.bin"));
  EXPECT_EQ(fs::file_size(t.path() / "empty2.bin"), 0u);

  // Into a folder: a new path inside it, one reference for the caller.
  FNPath folder(t.text("into").c_str(), FPath::kFolder);
  // For a folder destination the result is a new path, here into/src.bin, and the caller must
  // release it. For a file destination the result is the path passed in.
  FPath* made = fileSystem().copyFile(&src, &folder, nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, &folder);
  EXPECT_EQ(readFile(t.path() / "into" / "src.bin"), big);
  made->release();

  // A cancelled copy leaves nothing behind.
  CountingProgress cancelling;
  // The first reported value of at least 1 raises the flag. The copy then answers null and deletes
  // the part it had written.
  cancelling.cancelAt = 1;
  FNPath partial(t.text("partial.bin").c_str(), FPath::kFile);
  EXPECT_EQ(fileSystem().copyFile(&src, &partial, &cancelling, nullptr), nullptr);
  EXPECT_FALSE(fs::exists(t.path() / "partial.bin"));

  FNPath missingFolder(t.text("nowhere").c_str(), FPath::kFolder);
  // A folder given as destination must exist already. A folder as source is refused as well.
  EXPECT_EQ(fileSystem().copyFile(&src, &missingFolder, nullptr, nullptr), nullptr);
  EXPECT_EQ(fileSystem().copyFile(&folder, &dst, nullptr, nullptr), nullptr);
}

TEST(FNFileSystem, MakeValidName) {
  struct Case {
    const char* name;
    std::string in;
    char replacement;
    std::string out;
    bool changed;
  };
  std::string longName(300, 'n');
  longName[10] = ':';
  // The name is cut to 260 characters and its colon at index 10 is replaced in the same call, so
  // 300 characters become 260 with an underscore.
  std::string longResult(260, 'n');
  longResult[10] = '_';
  // A replacement of 0 stands for the underscore. The result of the call tells whether the name
  // had to change, not whether the call succeeded.
  const Case cases[] = {
      {"clean", "Song.wav", 0, "Song.wav", false},
      {"all nine", "a\\b*c?d/e:f<g>h|i\"j", 0, "a_b_c_d_e_f_g_h_i_j", true},
      {"own replacement", "a:b", '-', "a-b", true},
      {"300 characters with a colon", longName, 0, longResult, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FString text(c.in.c_str());
    EXPECT_EQ(fileSystem().makeValidName(text, c.replacement), c.changed);
    EXPECT_EQ(std::string(text.text()), c.out);
  }
}

TEST(FNFileSystem, MakeValidFolderText) {
  const std::string sep(1, FNPath::nativeSeparator());
  FString text(("X:" + sep + "a:b?c*d\"e" + sep).c_str());
  FNFileSystem::makeValidFolderText(text, 0);
  // The drive's colon and the separators stay. Within a folder name the characters are not all
  // replaced alike: a:b?c*d"e becomes a_bScxd_e, with ? turned into S and * into x.
  EXPECT_EQ(std::string(text.text()), "X:" + sep + "a_bScxd_e" + sep);
}

TEST(FNFileSystem, IterationListsEntriesOnce) {
  TempFolder t;
  writeFile(t.path() / "b.txt", "12345");
  writeFile(t.path() / "a.xml", "<a/>");
  fs::create_directories(t.path() / "Sub");
  FNPath folder(t.text().c_str(), FPath::kFolder);
  FNFileIterator it(&folder);
  std::set<std::string> seen;
  FNPath* first = nullptr;
  while (FNPath* e = it.next()) {
    if (!first) first = e;
    // The iterator refills one path object at each step. A caller that wants to keep an entry must
    // copy it, as `probe` does, because the next call overwrites it.
    EXPECT_EQ(e, first); // the same object every time
    const std::string n = e->name().text();
    EXPECT_TRUE(seen.insert(n).second) << n;
    if (n == "Sub") {
      EXPECT_TRUE(e->isFolder());
    }
    if (n == "b.txt") {
      EXPECT_TRUE(e->isFile());
      EXPECT_EQ(e->getFoundSize(), 5);
      EXPECT_STREQ(e->fileType().getExtension().text(), "txt");
    }
    FNPath probe(*e);
    EXPECT_TRUE(fileSystem().exists(&probe) || fileSystem().isFolder(&probe));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"a.xml", "b.txt", "Sub"}));
  EXPECT_EQ(it.next(), nullptr);
  it.rewind();
  EXPECT_NE(it.current(), nullptr);
  EXPECT_EQ(it.current(), it.next()); // current is what next answers
  // The clone starts at the original's place: one of the three entries has been taken since the
  // rewind, so 2 remain for it.
  CmObject* clone = it.clone();
  ASSERT_NE(clone, nullptr);
  int rest = 0;
  while (static_cast<FNFileIterator*>(clone)->next()) ++rest;
  EXPECT_EQ(rest, 2);
  clone->release();
}

TEST(FNFileSystem, IterationOfEmptyAndMissingFolders) {
  TempFolder t;
  FNPath empty(t.text().c_str(), FPath::kFolder);
  FNFileIterator it(&empty);
  EXPECT_EQ(it.next(), nullptr);
  EXPECT_TRUE(fileSystem().isEmptyFolder(&empty));
  FNPath missing(t.text("missing").c_str(), FPath::kFolder);
  FNFileIterator none(&missing);
  // A missing folder looks like an empty one to the iterator, and countEntries gives 0 for it
  // without an error.
  EXPECT_EQ(none.next(), nullptr);
  EXPECT_EQ(fileSystem().countEntries(&missing, true, true), 0);
}

TEST(FNFileSystem, AllCapitalNamesShowInLowerCase) {
  if (!kWindowsFileSystem)
    GTEST_SKIP() << "the lower-casing of capital names is the Windows listing's";
  TempFolder t;
  writeFile(t.path() / "README", "");
  writeFile(t.path() / "Readme.TXT", "");
  writeFile(t.path() / "README1", "");
  FNPath folder(t.text().c_str(), FPath::kFolder);
  // Only README is written wholly in capital letters, so it alone changes; Readme.TXT and README1
  // are listed as they stand on the disk.
  EXPECT_EQ(names(folder), (std::set<std::string>{"readme", "Readme.TXT", "README1"}));
}

TEST(FNFileSystem, CountEntries) {
  TempFolder t;
  writeFile(t.path() / "one", "1");
  writeFile(t.path() / "two", "2");
  fs::create_directories(t.path() / "empty");
  FNPath folder(t.text().c_str(), FPath::kFolder);
  EXPECT_EQ(fileSystem().countEntries(&folder, false, false), 2);
  EXPECT_EQ(fileSystem().countEntries(&folder, true, false), 3);
  // Recursion into the empty folder adds nothing, so the count stays at 3.
  EXPECT_EQ(fileSystem().countEntries(&folder, true, true), 3);
  writeFile(t.path() / "empty" / "three", "3");
  // Folders are left out this time: one, two and the new file inside the sub-folder make 3.
  EXPECT_EQ(fileSystem().countEntries(&folder, false, true), 3);
}

TEST(FNFileSystem, DeleteFolderRecursively) {
  TempFolder t;
  writeFile(t.path() / "tree" / "a" / "b" / "f1", "1");
  writeFile(t.path() / "tree" / "f2", "2");
  FNPath tree(t.text("tree").c_str(), FPath::kFolder);
  // Without the recursive flag a folder that still has entries is refused, and the whole tree
  // stays for the next call.
  EXPECT_FALSE(fileSystem().deleteFolder(&tree, false)); // not empty
  EXPECT_TRUE(fileSystem().deleteFolder(&tree, true));
  EXPECT_FALSE(fs::exists(t.path() / "tree"));
}

TEST(FNFileSystem, RecursiveDeleteDoesNotFollowFolderLinks) {
  if (kWindowsFileSystem) GTEST_SKIP() << "symbolic links are a native-build matter";
  TempFolder t;
  writeFile(t.path() / "keep" / "precious", "data");
  writeFile(t.path() / "tree" / "f", "x");
  fs::create_directory_symlink(t.path() / "keep", t.path() / "tree" / "link");
  FNPath tree(t.text("tree").c_str(), FPath::kFolder);
  FNFileIterator it(&tree);
  bool sawLink = false;
  while (FNPath* e = it.next())
    if (std::string(e->name().text()) == "link") sawLink = e->isLink();
  EXPECT_TRUE(sawLink);
  // Only the link itself may be removed. Descending through it would delete files outside the
  // tree, which is why the iterator marks links and the file in keep must survive.
  EXPECT_TRUE(fileSystem().deleteFolder(&tree, true));
  EXPECT_EQ(readFile(t.path() / "keep" / "precious"), "data");
}

TEST(FNFileSystem, FolderTreeOperations) {
  TempFolder t;
  writeFile(t.path() / "src" / "top.txt", "t");
  writeFile(t.path() / "src" / "a" / "mid.txt", "m");
  writeFile(t.path() / "src" / "a" / "b" / "low.txt", "l");
  FNPath src(t.text("src").c_str(), FPath::kFolder);

  FNPath shallow(t.text("shallow").c_str(), FPath::kFolder);
  fileSystem().makeFolder(&shallow);
  // Depth 0 copies the files at the top and no sub-folder; -1 sets no limit and reaches
  // a/b/low.txt.
  fileSystem().copyFolderContents(&src, &shallow, 0);
  EXPECT_TRUE(fs::exists(t.path() / "shallow" / "top.txt"));
  EXPECT_FALSE(fs::exists(t.path() / "shallow" / "a"));

  FNPath whole(t.text("whole").c_str(), FPath::kFolder);
  fileSystem().makeFolder(&whole);
  fileSystem().copyFolderContents(&src, &whole, -1);
  EXPECT_EQ(readFile(t.path() / "whole" / "a" / "b" / "low.txt"), "l");

  // Structure into a folder inside the source: the copies are not walked again.
  FNPath inside(t.text("src/copy").c_str(), FPath::kFolder);
  fileSystem().makeFolder(&inside);
  // The destination lies in the tree being walked. It must be left out of the walk, or copy would
  // receive a copy of itself, and again at each further level. Only folders are made, so mid.txt
  // does not appear.
  EXPECT_TRUE(fileSystem().copyFolderStructure(&src, &inside));
  EXPECT_TRUE(fs::is_directory(t.path() / "src" / "copy" / "a" / "b"));
  EXPECT_FALSE(fs::exists(t.path() / "src" / "copy" / "a" / "mid.txt"));
  EXPECT_FALSE(fs::exists(t.path() / "src" / "copy" / "copy"));

  // Removing empty folders keeps the ones with files.
  FNPath copy(t.text("src/copy").c_str(), FPath::kFolder);
  // Removing works from the inside out: b goes first, which leaves a empty and removable. The
  // folder passed in stays, even when it ends up empty.
  EXPECT_TRUE(fileSystem().removeEmptyFolders(&copy));
  EXPECT_TRUE(fs::exists(t.path() / "src" / "copy"));
  EXPECT_FALSE(fs::exists(t.path() / "src" / "copy" / "a"));
  // The answer is false because files remain below src, and the folders leading to them are kept.
  EXPECT_FALSE(fileSystem().removeEmptyFolders(&src));
  EXPECT_TRUE(fs::exists(t.path() / "src" / "a" / "b" / "low.txt"));
}

TEST(FNFileSystem, WalkerIsDepthFirst) {
  TempFolder t;
  writeFile(t.path() / "r" / "x" / "x1", "");
  writeFile(t.path() / "r" / "y" / "y1", "");
  writeFile(t.path() / "r" / "f", "");
  FNPath root(t.text("r").c_str(), FPath::kFolder);
  FNFolderWalker walker(&root);
  std::vector<std::string> order;
  while (FNPath* e = walker.next()) order.push_back(e->name().text());
  ASSERT_EQ(order.size(), 5u);
  // Top entries first, then each sub-folder's entries right after one another.
  std::set<std::string> top(order.begin(), order.begin() + 3);
  // The order within one folder depends on the system, so each group is compared as a set: three
  // entries at the top, then the one file from each sub-folder.
  EXPECT_EQ(top, (std::set<std::string>{"x", "y", "f"}));
  EXPECT_EQ(std::set<std::string>(order.begin() + 3, order.end()),
            (std::set<std::string>{"x1", "y1"}));
  walker.restart();
  int again = 0;
  while (walker.next()) ++again;
  EXPECT_EQ(again, 5);
}

TEST(FNFileSystem, FindFiles) {
  TempFolder t;
  writeFile(t.path() / "a" / "target.txt", "");
  writeFile(t.path() / "b" / "c" / "target.txt", "");
  writeFile(t.path() / "b" / "other.txt", "");
  FNPath root(t.text().c_str(), FPath::kFolder);
  CmLinkedList found;
  // The list owns the paths put into it and releases them when it goes out of scope.
  found.setOwnership(CmContainer::kOwning);
  // The answer is false here although both matches are in the list, so read the list's count to
  // learn what was found.
  EXPECT_FALSE(fileSystem().findFiles("target.txt", &root, found));
  EXPECT_EQ(found.count(), 2);
}

TEST(FNFileSystem, MakeUnique) {
  TempFolder t;
  FNPath fresh(t.text("free.qxmxml").c_str(), FPath::kFile);
  // The name is free on the disk, so makeUnique succeeds and leaves it alone.
  EXPECT_TRUE(fresh.makeUnique());
  EXPECT_STREQ(fresh.name().text(), "free.qxmxml");

  FNPath untitled(FPath::kFile);
  // The folder text is set with its closing separator and no name, which makes makeUnique supply
  // one.
  untitled.setFolder((t.text() + FNPath::nativeSeparator()).c_str());
  EXPECT_TRUE(untitled.makeUnique());
  EXPECT_STREQ(untitled.name().text(), "Untitled");

  // The name given to a path without one is shown in the user's language.
  {
    TranslationScope german("de");
    german.add("Untitled", "Unbenannt");
    FNPath unbenannt(FPath::kFile);
    unbenannt.setFolder((t.text() + FNPath::nativeSeparator()).c_str());
    EXPECT_TRUE(unbenannt.makeUnique());
    EXPECT_STREQ(unbenannt.name().text(), "Unbenannt");
  }

  writeFile(t.path() / "Untitled.qxmxml", "");
  FNPath taken(t.text("Untitled.qxmxml").c_str(), FPath::kFile);
  EXPECT_TRUE(taken.makeUnique());
  // The number goes between the base and the extension and is padded to two digits.
  EXPECT_STREQ(taken.name().text(), "Untitled-01.qxmxml");

  writeFile(t.path() / "Take-07.wav", "");
  FNPath take(t.text("Take-07.wav").c_str(), FPath::kFile);
  EXPECT_TRUE(take.makeUnique());
  // A name that already ends in a number counts on from it, 07 to 08, and does not get a second
  // suffix.
  EXPECT_STREQ(take.name().text(), "Take-08.wav");

  // A taken candidate makes it look for the highest number already used by names that
  // begin with the base (the base's last three characters may differ).
  writeFile(t.path() / "m" / "Mixdown.wav", "");
  writeFile(t.path() / "m" / "Mixdown-01.wav", "");
  writeFile(t.path() / "m" / "Mixdoxx-05.wav", "");
  writeFile(t.path() / "m" / "Other-09.wav", "");
  FNPath mix(t.text("m/Mixdown.wav").c_str(), FPath::kFile);
  EXPECT_TRUE(mix.makeUnique());
  // "Mixdown" without its last three characters is "Mixd", which also begins "Mixdoxx-05". The
  // highest number is therefore 5 and the next is 06; Other-09 does not begin that way and is
  // ignored.
  EXPECT_STREQ(mix.name().text(), "Mixdown-06.wav");
}

// Regression: opening the file to detect its type asked for the type again, without end.
TEST(FNFileSystem, DetermineFileTypeFromContent) {
  TempFolder t;
  writeFile(t.path() / "noext", "TSTC content");
  // Static because the detector hands out its address and may be called after this test has ended.
  // That also lets the lambda work without a capture, as a plain function pointer needs.
  static const FFileType detected("Detected", "TSTC", "tstc", nullptr, nullptr);
  RegisterFileTypeDetector([](const uint8* bytes, int32 length) -> const FFileType* {
    return length >= 4 && std::string(reinterpret_cast<const char*>(bytes), 4) == "TSTC" ? &detected
                                                                                         : nullptr;
  });
  FNPath p(t.text("noext").c_str(), FPath::kFile);
  // With true the content is read and the detector sees the first bytes. With false, as for `q`,
  // the name alone decides, and without an extension the type stays invalid.
  p.determineFileType(true);
  EXPECT_STREQ(p.fileType().getName().text(), "Detected");
  FNPath q(t.text("noext").c_str(), FPath::kFile);
  q.determineFileType(false);
  EXPECT_FALSE(q.fileType().isValid());
}

TEST(FNFileSystem, FormatSize) {
  TempFolder t;
  writeFile(t.path() / "k", std::string(2048, 'k'));
  writeFile(t.path() / "b", std::string(100, 'b'));
  FNPath k(t.text("k").c_str(), FPath::kFile);
  FNPath b(t.text("b").c_str(), FPath::kFile);
  FString text;
  // 2048 / 1024 gives 2.000 KB when the last argument is 4, while 1 gives the plain byte count. A
  // file of 100 bytes is shown in bytes even with 4.
  EXPECT_TRUE(fileSystem().formatSize(&k, text, 4));
  EXPECT_STREQ(text.text(), "2.000 KB");
  EXPECT_TRUE(fileSystem().formatSize(&k, text, 1));
  EXPECT_STREQ(text.text(), "2048 Bytes");
  EXPECT_TRUE(fileSystem().formatSize(&b, text, 4));
  EXPECT_STREQ(text.text(), "100 Bytes");
  FNPath missing(t.text("none").c_str(), FPath::kFile);
  EXPECT_FALSE(fileSystem().formatSize(&missing, text, 4));
}

// The size units and the drive kinds' names are shown in the user's language.
TEST(FNFileSystem, SizeUnitsAndDriveKindNamesAreTranslated) {
  TranslationScope german("de");
  // The unit is translated by itself and then joined to the number, so the number's format is the
  // same in each language.
  german.add("KB", "KByte");
  german.add("Bytes", "Byte");
  german.add("Harddisk", "Festplatte");
  german.add("Network Drive", "Netzlaufwerk");
  german.add("Removable Drive", "Wechseldatentr\xe4ger");
  german.add("Compact Disc", "CD");
  TempFolder t;
  writeFile(t.path() / "k", std::string(2048, 'k'));
  FNPath k(t.text("k").c_str(), FPath::kFile);
  FString text;
  EXPECT_TRUE(fileSystem().formatSize(&k, text, 4));
  EXPECT_STREQ(text.text(), "2.000 KByte");
  EXPECT_TRUE(fileSystem().formatSize(&k, text, 1));
  EXPECT_STREQ(text.text(), "2048 Byte");
  EXPECT_STREQ(fileSystem().driveKindName(FNFileSystem::kHarddisk), "Festplatte");
  EXPECT_STREQ(fileSystem().driveKindName(FNFileSystem::kNetwork), "Netzlaufwerk");
  EXPECT_STREQ(fileSystem().driveKindName(FNFileSystem::kRemovable), "Wechseldatentr\xe4ger");
  EXPECT_STREQ(fileSystem().driveKindName(FNFileSystem::kCompactDisc), "CD");
}

TEST(FNFileSystem, UnicodeNamesRoundTripThroughTheDisk) {
  TempFolder t;
  // Both texts spell the same name, in the Windows and in the Mac Roman character set. The literal
  // is split because the "e" after the escape is a hex digit and would be read as part of it.
  const char* name = kWindowsFileSystem ? "Gr\xfc\xdf"
                                          "e.txt"
                                        : "Gr\x9f\xa7"
                                          "e.txt";
  FNPath path(FPath::kFile);
  path.setFolder((t.text() + FNPath::nativeSeparator()).c_str());
  path.setName(name);
  FStreamPtr out(fileSystem().createStream(&path, FFileSystem::kWrite, nullptr));
  ASSERT_TRUE(out);
  out->write("u", 1);
  out.close();
  FNPath folder(t.text().c_str(), FPath::kFolder);
  EXPECT_EQ(names(folder), (std::set<std::string>{name}));
  EXPECT_TRUE(fileSystem().exists(&path));
  if (!kWindowsFileSystem) {
    // On the disk the name must be UTF-8, where the two letters take two bytes each: C3 BC and C3
    // 9F.
    EXPECT_TRUE(fs::exists(t.path() / "Gr\xc3\xbc\xc3\x9f"
                                      "e.txt"));
  }
}

TEST(FNFileSystem, RecycleBinOfMissingFile) {
  TempFolder t;
  FNPath missing(t.text("none.txt").c_str(), FPath::kFile);
  EXPECT_FALSE(fileSystem().moveToRecycleBin(&missing));
}

TEST(FNFileSystem, VolumeQueries) {
  TempFolder t;
  FNPath folder(t.text().c_str(), FPath::kFolder);
  int64 freeBytes = 0, total = -1;
  EXPECT_TRUE(fileSystem().getFreeSpace(&folder, freeBytes, &total));
  EXPECT_GT(freeBytes, 0);
  FNPath* root = fileSystem().getRoot(&folder);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->isRoot());
  // getRoot gives the caller a reference of its own, which has to be released.
  root->release();
  CmLinkedList drives;
  drives.setOwnership(CmContainer::kOwning);
  EXPECT_TRUE(fileSystem().enumerateDrives(drives, FNFileSystem::kAllDrives));
  EXPECT_GE(drives.count(), 1);
  EXPECT_STREQ(fileSystem().driveKindName(FNFileSystem::kHarddisk), "Harddisk");
  EXPECT_STREQ(fileSystem().driveKindName(FNFileSystem::kRamDisk), "");
}

TEST(FNPathLocations, OverridesAndCreation) {
  TempFolder t;
  const std::string data = t.text("data") + FNPath::nativeSeparator();
  // The override is static and would reach each later test that asks for this folder, so it is
  // removed with null further down.
  FNPath::setLocationOverride(FNPath::kUserDataFolder, data.c_str());
  FString text;
  ASSERT_TRUE(FNPath::getLocationFolder(FNPath::kUserDataFolder, text));
  EXPECT_EQ(std::string(text.text()), data);

  // The last argument decides whether missing folders are made. With false, building the path
  // leaves the disk untouched; with true, data and Sub are both created.
  FNPath without("prefs.bin", FNPath::kUserDataFolder, FPath::kFile, nullptr, false);
  EXPECT_FALSE(fs::exists(t.path() / "data"));
  FNPath with("prefs.bin", FNPath::kUserDataFolder, FPath::kFile, "Sub", true);
  EXPECT_TRUE(fs::is_directory(t.path() / "data" / "Sub"));
  EXPECT_EQ(std::string(with.getNativePath().text()), t.text("data/Sub/prefs.bin"));
  FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);

  FNPath none("x", 0, FPath::kFile, nullptr, false);
  // Location 0 gives a path without folder text and no failure, while getLocationFolder answers
  // false for a number it does not know.
  EXPECT_TRUE(none.folder().isEmpty());
  EXPECT_FALSE(FNPath::getLocationFolder(7, text));
  EXPECT_TRUE(FNPath::getLocationFolder(FNPath::kProgramFolder, text));
  EXPECT_FALSE(text.isEmpty());
  EXPECT_TRUE(FNPath::getLocationFolder(FNPath::kTempFolder, text));
}

TEST(FStreamPtr, ClosesThroughTheFileSystem) {
  TempFolder t;
  FNPath path(t.text("held.txt").c_str(), FPath::kFile);
  {
    FStreamPtr held(fileSystem().createStream(&path, FFileSystem::kWrite, nullptr));
    ASSERT_TRUE(held);
    held->write("abc", 3);
    // The second reference to the path comes from the open stream. It is gone after the block,
    // which shows that the holder closed the stream and the text reached the file.
    EXPECT_EQ(path.getRefCount(), 2);
  }
  EXPECT_EQ(path.getRefCount(), 1);
  EXPECT_EQ(readFile(t.path() / "held.txt"), "abc");
  FStreamPtr moved(fileSystem().openStream(&path, 5, nullptr));
  FStreamPtr target(std::move(moved));
  // Moving empties the source, so the stream is closed once and not by both holders.
  EXPECT_FALSE(moved);
  EXPECT_TRUE(target);
  target = fileSystem().openStream(&path, 5, nullptr); // the first one is closed
  // One reference is the test's and one the new stream's; if the replaced stream were still open
  // the count would be 3.
  EXPECT_EQ(path.getRefCount(), 2);
  // After detach the holder no longer closes the stream, so the caller has to pass it to
  // closeStream.
  FStream* raw = target.detach();
  EXPECT_FALSE(target);
  fileSystem().closeStream(raw);
  EXPECT_EQ(path.getRefCount(), 1);
}

TEST(FNFileSystem, FileTimes) {
  TempFolder t;
  writeFile(t.path() / "timed.txt", "t");
  FNPath path(t.text("timed.txt").c_str(), FPath::kFile);
  CmTime modified, created;
  ASSERT_TRUE(fileSystem().getFileTimes(&path, modified, created));
  CmDate today;
  // Today is taken after the file was written, so the difference cannot be negative; midnight in
  // between makes it 1.
  today.setTodayDate();
  // Written just now: today (or yesterday, across midnight), in local time.
  const int32 days = today.getJulian() - modified.getDate().getJulian();
  EXPECT_TRUE(days == 0 || days == 1) << days;
  FNPath missing(t.text("none").c_str(), FPath::kFile);
  EXPECT_FALSE(fileSystem().getFileTimes(&missing, modified, created));
}

TEST(IFileSystem, ComponentFace) {
  // Class registrations wait until this call, and createObject finds a class only after it has
  // been registered.
  FHostClassInit::runPending();
  FUnknown* unknown = FHostClasses::createObject(IID_IFileSystem);
  ASSERT_NE(unknown, nullptr);
  IFileSystem* face = nullptr;
  ASSERT_EQ(unknown->queryInterface(IID_IFileSystem.data(), reinterpret_cast<void**>(&face)),
            kResultOk);
  // The component is the one global file system, not a new object.
  EXPECT_EQ(face, fileSystem().getInterface());

  TempFolder t;
  FUnknown* madePath = FHostClasses::createObject(IID_IPath2);
  ASSERT_NE(madePath, nullptr);
  IPath2* path = static_cast<IPath2*>(madePath);
  // Gets the FNPath behind the interface to set a native path on it. It is the same object, so the
  // single release of `path` at the end covers both pointers.
  FNPath* native = static_cast<FNPath*>(CmObjectFromUnknown(path, "FNPath"));
  ASSERT_NE(native, nullptr);
  native->setNativePath(t.text("sub/c.txt").c_str());

  IBStream* stream = nullptr;
  ASSERT_EQ(face->createStream(path, 0xF2, &stream), kResultOk);
  ASSERT_NE(stream, nullptr);
  int32 written = 0;
  EXPECT_EQ(stream->write("abc", 3, &written), kResultOk);
  // The stream is closed through the file system, after which `stream` must not be used again. The
  // content can then be read from the disk.
  EXPECT_EQ(face->closeStream(stream), kResultOk);
  bool there = false;
  EXPECT_EQ(face->exists(path, &there), kResultOk);
  EXPECT_TRUE(there);
  EXPECT_EQ(readFile(t.path() / "sub" / "c.txt"), "abc");
  EXPECT_EQ(face->openStream(nullptr, 1, &stream), kInvalidArgument);
  // A refused call still sets the output to null, so the caller is not left with the pointer to
  // the stream closed before.
  EXPECT_EQ(stream, nullptr);

  char name[32] = "a:b?c";
  // The text is changed in place, one character for one, so it cannot outgrow the caller's buffer.
  // kResultOk means that something changed and kResultFalse that the name was already valid.
  EXPECT_EQ(face->makeValidName(name), kResultOk);
  EXPECT_STREQ(name, "a_b_c");
  char clean[32] = "fine.txt";
  EXPECT_EQ(face->makeValidName(clean), kResultFalse);

  CmTime* time = new CmTime;
  EXPECT_EQ(face->getFileTime(path, 1, static_cast<ITime*>(time)), kResultOk);
  // The second argument selects which time is wanted; a number outside the known ones is refused.
  EXPECT_EQ(face->getFileTime(path, 5, static_cast<ITime*>(time)), kInvalidArgument);
  time->release();

  EXPECT_EQ(face->remove(path), kResultOk);
  EXPECT_FALSE(fs::exists(t.path() / "sub" / "c.txt"));
  path->release();

  IPath* fromUrl = nullptr;
  const std::string url = kWindowsFileSystem ? "file:///X:/a%20b/c.txt" : "file:///a%20b/c.txt";
  ASSERT_EQ(face->pathFromUrl(url.c_str(), &fromUrl), kResultOk);
  char full[IPath::kPathBufferSize];
  fromUrl->getFullPath(full);
  // %20 becomes a space. On Windows the slash before the drive letter goes and the others become
  // backslashes.
  EXPECT_STREQ(full, kWindowsFileSystem ? "X:\\a b\\c.txt" : "/a b/c.txt");
  fromUrl->release();
}

// Any URL gives its path part, decoded, as a file path; a text that is no URL is the path.
TEST(IFileSystem, PathFromUrlTakesAnyUrlsPathPart) {
  IFileSystem* face = fileSystem().getInterface();
  struct Case {
    const char* text;
    const char* windows;
    const char* native;
  } cases[] = {
      {"file:///X:/a%20b/c.txt", "X:\\a b\\c.txt", "/X:/a b/c.txt"},
      {"file:///a%20b/c.txt", "\\a b\\c.txt", "/a b/c.txt"},
      {"http://host:8080/docs/r%7Esum%2B.txt", "\\docs\\r~sum+.txt", "/docs/r~sum+.txt"},
      {"ftp://user@host/pub/x.bin", "\\pub\\x.bin", "/pub/x.bin"},
      {"C:\\plain\\name.txt", "C:\\plain\\name.txt", "C:\\plain\\name.txt"},
      {"/plain/name.txt", "\\plain\\name.txt", "/plain/name.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A text with backslashes is a Windows path, so that case is left out on the other platforms.
    if (!kWindowsFileSystem && std::strchr(c.text, '\\')) continue;
    IPath* made = nullptr;
    ASSERT_EQ(face->pathFromUrl(c.text, &made), kResultOk);
    char full[IPath::kPathBufferSize];
    made->getFullPath(full);
    EXPECT_STREQ(full, kWindowsFileSystem ? c.windows : c.native);
    made->release();
  }
  IPath* none = nullptr;
  EXPECT_EQ(face->pathFromUrl(nullptr, &none), kInvalidArgument);
}

TEST(IFileIterator, ComponentFace) {
  FHostClassInit::runPending();
  TempFolder t;
  writeFile(t.path() / "only.txt", "");
  FUnknown* made = FHostClasses::createObject(IID_IFileIterator);
  ASSERT_NE(made, nullptr);
  IFileIterator* it = static_cast<IFileIterator*>(made);
  FNPath* folder = new FNPath(t.text().c_str(), FPath::kFolder);
  FPath plain("x", "", FPath::kFolder);
  // The iterator needs an FNPath behind the interface. A plain path is refused, and the same
  // iterator can then take a proper folder.
  EXPECT_EQ(it->setFolder(plain.getPathInterface(), 0), kInvalidArgument);
  EXPECT_EQ(it->setFolder(folder->getPathInterface(), 0), kResultOk);
  folder->release(); // the iterator keeps its own reference
  // The entry is not released here: the iterator keeps its ownership, as with the entries of
  // FNFileIterator.
  IPath2* entry = it->next();
  ASSERT_NE(entry, nullptr);
  char name[IPath::kPathBufferSize];
  entry->getName(name);
  EXPECT_STREQ(name, "only.txt");
  EXPECT_EQ(it->next(), nullptr);
  EXPECT_EQ(it->rewind(), kResultOk);
  EXPECT_NE(it->next(), nullptr);
  it->release();
}

TEST(FNFileSystem, RecycleBinTakesTheFile) {
  if (kWindowsFileSystem) GTEST_SKIP() << "the shell's recycle bin is not looked at from tests";
  TempFolder t;
  // The user's Trash lies below the data folder of the environment: point it into the test.
  const char* old = std::getenv("XDG_DATA_HOME");
  // The value is copied because the pointer from getenv may become invalid once the variable is
  // set.
  const std::string saved = old ? old : "";
  setVariable("XDG_DATA_HOME", t.text("xdg").c_str());
  writeFile(t.path() / "doomed.txt", "d");
  FNPath doomed(t.text("doomed.txt").c_str(), FPath::kFile);
  EXPECT_TRUE(fileSystem().moveToRecycleBin(&doomed));
  EXPECT_FALSE(fs::exists(t.path() / "doomed.txt"));
  EXPECT_EQ(readFile(t.path() / "xdg" / "Trash" / "files" / "doomed.txt"), "d");
  // A second item of the same name is refused and stays where it is.
  writeFile(t.path() / "doomed.txt", "e");
  EXPECT_FALSE(fileSystem().moveToRecycleBin(&doomed));
  EXPECT_EQ(readFile(t.path() / "doomed.txt"), "e");
  // Null stands for a variable that did not exist before, which differs from one set to an empty
  // text. The checks above are EXPECT and not ASSERT, so this line is reached even when one of
  // them fails.
  setVariable("XDG_DATA_HOME", old ? saved.c_str() : nullptr);
}

TEST(FNFileSystem, ResolveLink) {
  TempFolder t;
  writeFile(t.path() / "target.txt", "T");
  FNPath plain(t.text("target.txt").c_str(), FPath::kFile);
  // A file that is no link gives false, and the path keeps its name, so a caller can go on with
  // the same path.
  EXPECT_FALSE(fileSystem().resolveLink(&plain));
  EXPECT_STREQ(plain.name().text(), "target.txt");
}
