/*
 * Exercises resource archives, the virtual file system laid over folders or archives, and
 * encryption keys with their lists, using real files in temporary folders. Archive tests start
 * from a fixture that packs a small folder and holds one reference to the archive; they change
 * entries through streams or nodes and read them back through the same archive. Virtual file
 * system tests map paths onto a root and look at the disk itself to confirm what a call did or
 * refused. Location overrides and registered handlers are shared by the whole process, so
 * overrides are reset at the end of a test and handlers are tied to particular file types.
 */
#include "Environment.h"
#include "FConsole.h"
#include "CmString.h"
#include "FEncryptionKey.h"
#include "FFileArchive.h"
#include "FFileStream.h"
#include "FNFileSystem.h"
#include "FRegistry.h"
#include "FResourceArchive.h"
#include "FVFileSystem.h"
#include "archive_test_support.h"
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace archive_test;

namespace {
// Creates or opens the entry, writes the text in one call and reports whether the full length was
// accepted. The stream goes back through the system that issued it, even after a short write,
// because the result is taken before closing.
bool writeAll(FFileSystem& system, FPath* path, const std::string& text, bool create) {
  FStream* s = create ? system.createStream(path, FFileSystem::kWrite, nullptr)
                      : system.openStream(path, FFileSystem::kRead | FFileSystem::kWrite, nullptr);
  if (!s) return false;
  const bool ok =
      s->write(text.data(), static_cast<int64>(text.size())) == static_cast<int64>(text.size());
  system.closeStream(s);
  return ok;
}

// An archive of a small folder: a.txt, "Sub/b.txt", "Sub/c.txt".
class ArchiveFixture : public ::testing::Test {
protected:
  // Builds x.mrf from the "in" folder for each test, as googletest makes a new fixture object
  // every time. The result is checked with EXPECT because ASSERT returns from the function, which
  // a constructor does not allow.
  ArchiveFixture() : tmp_("farc") {
    writeFile(tmp_.at("in/a.txt"), "alpha");
    writeFile(tmp_.at("in/Sub/b.txt"), "bravo");
    writeFile(tmp_.at("in/Sub/c.txt"), "charlie");
    FNPath target = tmp_.file("x.mrf");
    FNPath source = tmp_.folder("in");
    archive_ = new FResourceArchive(&target);
    EXPECT_TRUE(archive_->createFromFolder(&source, FResourceArchive::kRecursive, nullptr));
  }
  // Drops the fixture's reference while tmp_ still exists, since members are destroyed after this
  // body. A test that releases archive_ itself must therefore put another archive in its place.
  ~ArchiveFixture() override { archive_->release(); }
  TempFolder tmp_;
  FResourceArchive* archive_;
};
} // namespace

TEST_F(ArchiveFixture, LookupIgnoresCaseAndBlanks) {
  FPath upper("\\SUB\\B.TXT", FPath::kFile);
  EXPECT_EQ(readAll(*archive_, &upper), "bravo");
  // Blanks around each path part are ignored, not just those at the ends of the whole path: " Sub
  // " and "  b.txt " still lead to the entry \Sub\b.txt.
  FPath blanks("\\ Sub \\  b.txt ", FPath::kFile);
  EXPECT_NE(archive_->findNode(&blanks), nullptr);
  FPath made("\\ New \\  d.txt  ", FPath::kFile);
  // makeNode also supplies the missing parent folder, and both names are stored trimmed. " New "
  // and "  d.txt  " therefore come back as \New\d.txt.
  FFileArchiveNode* node = archive_->makeNode(&made);
  ASSERT_NE(node, nullptr);
  FString name;
  node->getName(name);
  EXPECT_STREQ(name.text(), "d.txt");
  FPath path;
  node->getPath(path);
  EXPECT_STREQ(path.getFullPath().text(), "\\New\\d.txt");
}

TEST_F(ArchiveFixture, IteratorWalksEveryChildOnce) {
  FPath folder("\\Sub\\", FPath::kFolder);
  FPath b("\\Sub\\b.txt", FPath::kFile);
  ASSERT_TRUE(archive_->deleteFile(&b));
  EXPECT_FALSE(archive_->exists(&b));
  EXPECT_EQ(readAll(*archive_, &b), "<none>");
  // This iterator stands on its first entry as soon as it is made, so the loop reads current()
  // before calling next(). The iterator of the virtual file system, tested further down, starts
  // before its first entry instead.
  FFileIterator* it = archive_->newIterator(&folder);
  ASSERT_NE(it, nullptr);
  std::vector<std::string> seen;
  for (FPath* p = it->current(); p; p = it->next()) {
    EXPECT_STREQ(p->folder().text(), "\\Sub\\");
    // Names are copied into strings, so they can still be compared after the iterator has moved on
    // or been rewound.
    seen.push_back(p->name().text());
  }
  // The deleted file is still listed.
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()),
            (std::set<std::string>{"b.txt", "c.txt"}));
  // The set comparison leaves the order open but would hide a name listed twice; the count of 2
  // rules that out.
  EXPECT_EQ(seen.size(), 2u);
  // After a rewind the same two names must come in the same order as on the first pass.
  it->rewind();
  ASSERT_NE(it->current(), nullptr);
  EXPECT_EQ(seen[0], it->current()->name().text());
  ASSERT_NE(it->next(), nullptr);
  EXPECT_EQ(seen[1], it->current()->name().text());
  it->release();
}

TEST_F(ArchiveFixture, WritingGoesThroughThePrivateCache) {
  FPath a("\\a.txt", FPath::kFile);
  // Opening for writing copies the content into the cache file first.
  FStream* s = archive_->openStream(&a, FFileSystem::kRead | FFileSystem::kWrite, nullptr);
  ASSERT_NE(s, nullptr);
  // Moves to the end of the content, so that "!" lands behind the five bytes of "alpha" and the
  // entry grows to 6 bytes.
  s->seek(0, 2);
  EXPECT_EQ(s->write("!", 1), 1);
  archive_->closeStream(s);
  EXPECT_EQ(readAll(*archive_, &a), "alpha!");
  EXPECT_EQ(archive_->getFileSize(&a), 6);
  FPath fresh("\\Sub\\new.txt", FPath::kFile);
  ASSERT_TRUE(writeAll(*archive_, &fresh, "new", true));
  EXPECT_EQ(readAll(*archive_, &fresh), "new");

  FNPath* cache = archive_->getCacheFolder();
  ASSERT_NE(cache, nullptr);
  // Kept as a separate string because the path is checked once more after the archive that owns
  // the cache has been released.
  const std::string cacheText = cache->getNativePath().text();
  EXPECT_TRUE(fs::is_directory(cacheText));
  // Not a fixed, guessable name, and readable by the user only.
  EXPECT_EQ(cacheText.find("File Archive"), std::string::npos);
  EXPECT_NE(fs::path(cacheText).filename().string().find("x.mrf-"), std::string::npos);
  // Permission bits say something only where the platform has POSIX permissions, so other
  // platforms skip this check.
  if (testsupport::hasPosixPermissions()) {
    std::error_code error;
    const fs::file_status status = fs::status(cacheText, error);
    ASSERT_FALSE(error) << error.message();
    // Masking with perms::all keeps the permission and special mode bits, so the folder must have
    // exactly 0700: full access for the owner, and no bit set for group or others.
    EXPECT_EQ(status.permissions() & fs::perms::all, fs::perms::owner_all);
  }
  // The cache repeats the folder layout of the archive: \Sub\new.txt is found as Sub/new.txt below
  // the cache folder.
  EXPECT_TRUE(fs::exists(fs::path(cacheText) / "Sub" / "new.txt"));
  // The changes survive a save; the cache goes with the archive.
  ASSERT_TRUE(archive_->save(0, nullptr, nullptr));
  EXPECT_EQ(readAll(*archive_, &a), "alpha!");
  EXPECT_EQ(readAll(*archive_, &fresh), "new");
  // Releasing the last reference removes the cache folder. The fixture's destructor will call
  // release() on archive_ again, so a new archive without a path takes its place first.
  archive_->release();
  archive_ = new FResourceArchive(static_cast<FPath*>(nullptr));
  EXPECT_FALSE(fs::exists(cacheText));
}

namespace {
// Collects everything written to it in one string, so a dump can be compared as text. The using
// declaration keeps the other write overloads of the base class visible, which the override would
// otherwise hide.
class TextConsole : public FConsole {
public:
  using FConsole::write;
  int32 write(const FTypes::String& text) override {
    all += text.text();
    return text.length();
  }
  char readChar() override { return 0; }
  CmObject* clone() const override { return nullptr; }
  std::string all;
};
} // namespace

TEST_F(ArchiveFixture, DumpAndOwnHandles) {
  auto* console = new TextConsole;
  FPath b("\\Sub\\b.txt", FPath::kFile);
  // The offset is taken from the node because it depends on how the archive was laid out; the
  // expected dump line is then built from it.
  const int64 offset = archive_->findNode(&b)->getOffset();
  archive_->dump(console);
  // The root must open the dump, and each level below it is indented by one more tab: one for the
  // folder Sub, two for the entry b.txt inside it.
  EXPECT_EQ(console->all.find("<root>\n"), 0u);
  EXPECT_NE(console->all.find("\t<Sub>\n"), std::string::npos);
  EXPECT_NE(
      console->all.find("\t\t\"b.txt\" size = 5 Bytes, offset = " + std::to_string(offset) + "\n"),
      std::string::npos);
  console->release();
  // With a handle per entry stream, each window reads through its own handle.
  archive_->setFlags(FFileArchive::kOwnHandlePerEntry);
  FStream* one = archive_->openStream(&b, FFileSystem::kRead, nullptr);
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(one->isTypeOf("FFileArchiveSubStream"));
  EXPECT_EQ(archive_->getOpenStreams(), 1);
  EXPECT_EQ(archive_->getStreamSize(one), 5);
  char text[8] = {};
  // Eight bytes are requested but the entry has five, so the read must stop at the end of the
  // entry and not run on into the archive. The zeroed rest of the buffer terminates the text for
  // the comparison.
  EXPECT_EQ(one->read(text, 8), 5);
  EXPECT_STREQ(text, "bravo");
  // Closing through the archive is what brings its count of open streams from 1 back to 0.
  EXPECT_TRUE(archive_->closeStream(one));
  EXPECT_EQ(archive_->getOpenStreams(), 0);
}

// Opens the same archive file twice in a row with a persistent cache. Both runs must get the same
// cache folder, and the cached file must outlive the archive object, unlike the private cache,
// which is removed with it.
TEST_F(ArchiveFixture, PersistentCacheKeepsItsName) {
  // Sends the temporary folder into the test's own folder, so that the persistent cache is created
  // there and not in the user's real one.
  FNPath::setLocationOverride(FNPath::kTempFolder, tmp_.text().c_str());
  FNPath target = tmp_.file("x.mrf");
  std::string first;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    auto* archive = new FResourceArchive(&target);
    archive->setFlags(FFileArchive::kPersistentCache);
    ASSERT_TRUE(archive->open());
    FPath a("\\a.txt", FPath::kFile);
    ASSERT_TRUE(writeAll(*archive, &a, "kept", true));
    FNPath* cache = archive->getCacheFolder();
    ASSERT_NE(cache, nullptr);
    const std::string text = cache->getNativePath().text();
    const std::string name = fs::path(text).filename().string();
    // The name is a bracketed group of four capital hex digits followed by the archive's file
    // name, for example (1A2B)x.mrf: 6 characters plus the 5 of x.mrf.
    ASSERT_EQ(name.size(), 6u + 5u);
    EXPECT_EQ(name[0], '(');
    EXPECT_EQ(name.substr(5), ")x.mrf");
    EXPECT_EQ(name.substr(1, 4).find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(fs::path(text).parent_path().filename().string(), "File Archive");
    if (run == 0) first = text;
    // Trivially true in the first run, which has just stored the path; the second run is the one
    // that proves the name is stable.
    EXPECT_EQ(text, first);
    archive->release();
    EXPECT_TRUE(fs::exists(fs::path(text) / "a.txt"));
  }
  // The override is process-wide, so it is cleared for the tests that follow.
  FNPath::setLocationOverride(FNPath::kTempFolder, nullptr);
}

TEST_F(ArchiveFixture, ReplacedFileReadsItsReplacement) {
  writeFile(tmp_.at("other.txt"), "other");
  FPath c("\\Sub\\c.txt", FPath::kFile);
  FNPath other = tmp_.file("other.txt");
  ASSERT_TRUE(archive_->replaceFile(&c, &other));
  EXPECT_EQ(readAll(*archive_, &c), "other");
  // The replacement is its owner's file: while the archive reads it, others may read it too.
  FStream* reading = archive_->openStream(&c, FFileSystem::kRead, nullptr);
  ASSERT_NE(reading, nullptr);
  // Opened through the native file system, past the archive, to act as another reader of the same
  // file. Sharing works only if the archive's own stream, still open here, permits it.
  FStream* alongside = FNFileSystem::global().openStream(
      &other, FFileSystem::kRead | FFileSystem::kShareRead, nullptr);
  EXPECT_NE(alongside, nullptr) << "the archive keeps others from reading the replacement";
  if (alongside) alongside->release();
  reading->release();
  // Deleting the entry leaves the replacement file to its owner.
  ASSERT_TRUE(archive_->deleteFile(&c));
  EXPECT_TRUE(fs::exists(tmp_.at("other.txt")));
}

// The overlay folder is "x", next to x.mrf and named like it without the extension. With false,
// only entries the archive already has are replaced; with true, files found only in the folder are
// added as well.
TEST_F(ArchiveFixture, OverlayFolderReplacesEntries) {
  writeFile(tmp_.at("x/Sub/b.txt"), "overlaid");
  writeFile(tmp_.at("x/extra.txt"), "extra");
  ASSERT_TRUE(archive_->overlayFolder(false));
  FPath b("\\Sub\\b.txt", FPath::kFile), extra("\\extra.txt", FPath::kFile);
  EXPECT_EQ(readAll(*archive_, &b), "overlaid");
  EXPECT_FALSE(archive_->exists(&extra));
  ASSERT_TRUE(archive_->overlayFolder(true));
  EXPECT_EQ(readAll(*archive_, &extra), "extra");
}

TEST(FVFileSystem, FolderReadOnlyAndWritable) {
  TempFolder tmp("vfs");
  writeFile(tmp.at("root/sub/x.png"), "png");
  writeFile(tmp.at("root/a.txt"), "a");
  FNPath root = tmp.folder("root");
  // With true as the second argument the file system starts read-only, as the refusals below show,
  // until setWritable(true) is called.
  FVFileSystem vfs(&root, true);
  ASSERT_TRUE(vfs.isValid());
  FPath a("\\a.txt", FPath::kFile), made("\\made.txt", FPath::kFile),
      folder("\\newfolder", FPath::kFolder);
  EXPECT_TRUE(vfs.exists(&a));
  EXPECT_EQ(readAll(vfs, &a), "a");
  EXPECT_EQ(vfs.createStream(&made, FFileSystem::kWrite, nullptr), nullptr);
  EXPECT_FALSE(vfs.deleteFile(&a));
  EXPECT_FALSE(vfs.makeFolder(&folder));
  // A refusal has to leave the disk alone too, so the real folder is checked as well as the return
  // values.
  EXPECT_TRUE(fs::exists(tmp.at("root/a.txt")));
  EXPECT_FALSE(fs::exists(tmp.at("root/newfolder")));
  vfs.setWritable(true);
  EXPECT_TRUE(writeAll(vfs, &made, "m", true));
  EXPECT_EQ(readFile(tmp.at("root/made.txt")), "m");
}

TEST(FVFileSystem, ReadOnlyRefusesEveryChangeWithoutTouchingTheDisk) {
  TempFolder tmp("vfs");
  writeFile(tmp.at("root/a.txt"), "a");
  writeFile(tmp.at("root/full/f.txt"), "f");
  FNPath root = tmp.folder("root");
  FVFileSystem vfs(&root, true);
  FPath a("\\a.txt", FPath::kFile), b("\\b.txt", FPath::kFile), full("\\full", FPath::kFolder);
  // Gives every change the same signature, so one loop can run them all. Lambdas without captures
  // convert to plain function pointers, and each leaves the parameters it does not need unnamed.
  struct Case {
    const char* name;
    bool (*change)(FVFileSystem&, FPath*, FPath*, FPath*);
  };
  const Case cases[] = {
      {"rename", [](FVFileSystem& v, FPath* x, FPath*, FPath*) { return v.rename(x, "b.txt"); }},
      {"move", [](FVFileSystem& v, FPath* x, FPath* y, FPath*) { return v.move(x, y, false); }},
      {"copy", [](FVFileSystem& v, FPath* x, FPath* y,
                  FPath*) { return v.copyFile(x, y, nullptr, nullptr) != nullptr; }},
      {"delete folder",
       [](FVFileSystem& v, FPath*, FPath*, FPath* f) { return v.deleteFolder(f, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.change(vfs, &a, &b, &full));
    // Each case must leave the files exactly as they were, which also means that no case depends
    // on the one before it.
    EXPECT_EQ(readFile(tmp.at("root/a.txt")), "a");
    EXPECT_FALSE(fs::exists(tmp.at("root/b.txt")));
    EXPECT_TRUE(fs::exists(tmp.at("root/full/f.txt")));
  }
  vfs.setWritable(true);
  // copyFile returns the target path on success and null on refusal. The same call with the same
  // paths now succeeds, so the earlier refusal came from the read-only state and not from the
  // arguments.
  EXPECT_EQ(vfs.copyFile(&a, &b, nullptr, nullptr), &b);
  EXPECT_EQ(readFile(tmp.at("root/b.txt")), "a");
}

namespace {
int32 gVfsTestFactoryCalls = 0;
FFileSystem* vfsTestNullFactory(FPath*) {
  ++gVfsTestFactoryCalls;
  return nullptr;
}
// Would supply a usable file system if it were asked, which makes a fallback to the second handler
// visible.
FFileSystem* vfsTestFolderFactory(FPath*) {
  ++gVfsTestFactoryCalls;
  return &FNFileSystem::global();
}
// Has static storage because the handlers are registered with its address and stay registered
// after the test ends.
const FFileType gVfsTestType("Vfs Test Archive", "VFST", "vfst", "vfst", nullptr);
} // namespace

TEST(FVFileSystem, TheFirstHandlerOfTheTypeDecidesEvenWithoutAFileSystem) {
  // Handlers stay registered for the run; the made-up type keeps them to this test.
  static const bool registered = [] {
    // The order matters: the factory returning null has to come first for the test to mean
    // anything. The static initializer runs once, so repeating the test in one process does not
    // register the pair again.
    RegisterVfsHandler(&gVfsTestType, vfsTestNullFactory);
    RegisterVfsHandler(&gVfsTestType, vfsTestFolderFactory);
    return true;
  }();
  (void)registered;
  TempFolder tmp("vfs");
  writeFile(tmp.at("pack.vfst"), "?");
  FNPath pack = tmp.file("pack.vfst");
  gVfsTestFactoryCalls = 0;
  FVFileSystem vfs(&pack, true);
  // One call means that the null from the first factory ended the search. Had the second one been
  // tried, the counter would be 2.
  EXPECT_EQ(gVfsTestFactoryCalls, 1);
  EXPECT_FALSE(vfs.isValid());
}

TEST(FVFileSystem, MappingStaysBelowTheRoot) {
  TempFolder tmp("vfs");
  writeFile(tmp.at("root/sub/x.png"), "png");
  writeFile(tmp.at("rootother/secret.txt"), "secret");
  writeFile(tmp.at("outside.txt"), "outside");
  FNPath root = tmp.folder("root");
  FVFileSystem vfs(&root, false);
  FPath slash("\\", FPath::kFolder);
  FPath* mapped = vfs.mapPath(&slash);
  ASSERT_NE(mapped, nullptr);
  // The virtual root maps to the root path object itself, not to a copy. The caller still releases
  // it, like any other path that mapPath returns.
  EXPECT_EQ(mapped, vfs.getRoot());
  mapped->release();
  // A path without a leading backslash is also taken from the root.
  FPath png("sub\\x.png", FPath::kFile);
  mapped = vfs.mapPath(&png);
  ASSERT_NE(mapped, nullptr);
  EXPECT_TRUE(mapped->isFile());
  EXPECT_EQ(std::string(static_cast<FNPath*>(mapped)->getNativePath().text()),
            tmp.text("root/sub/x.png"));
  mapped->release();

  // These paths climb above the root or name a drive. For example, sub\..\..\outside.txt goes down
  // one level and up two, ending beside the root at a file that does exist, so a false from
  // exists() shows a refusal and not a missing file.
  for (const char* bad :
       {"..\\outside.txt", "sub\\..\\..\\outside.txt", "..", "sub/../../outside.txt", "C:\\x"}) {
    SCOPED_TRACE(bad);
    FPath p(bad, FPath::kFile);
    EXPECT_EQ(vfs.mapPath(&p), nullptr);
    EXPECT_FALSE(vfs.exists(&p));
    EXPECT_EQ(vfs.openStream(&p, FFileSystem::kRead, nullptr), nullptr);
    EXPECT_FALSE(vfs.deleteFile(&p));
  }
  EXPECT_TRUE(fs::exists(tmp.at("outside.txt")));

  // Listing a virtual folder gives virtual paths; a neighbour that only shares the root's
  // text is outside.
  FPath sub("\\sub", FPath::kFolder);
  FFileIterator* it = vfs.newIterator(&sub);
  ASSERT_NE(it, nullptr);
  // Before the first next() there is no current entry.
  EXPECT_EQ(it->current(), nullptr);
  FPath* entry = it->next();
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->folder().text(), "\\sub\\");
  EXPECT_STREQ(entry->name().text(), "x.png");
  it->release();
  // The text of "rootother" begins with that of "root", so comparing bare prefixes would count
  // this file as inside. unmapPath has to return it with its native folder unchanged.
  FNPath neighbour = tmp.file("rootother/secret.txt");
  FPath* unmapped = vfs.unmapPath(&neighbour);
  ASSERT_NE(unmapped, nullptr);
  EXPECT_STREQ(unmapped->folder().text(), neighbour.folder().text());
  unmapped->release();
}

TEST(FVFileSystem, ArchivesOpenThroughTheirHandler) {
  FResourceArchive::registerHandler();
  TempFolder tmp("vfs");
  writeFile(tmp.at("in/skin.xml"), "<skin/>");
  FNPath target = tmp.file("skin.mrf");
  FNPath source = tmp.folder("in");
  {
    // The archive lives only in this block, so it is destroyed before the virtual file system
    // opens the same file.
    FResourceArchive archive(&target);
    ASSERT_TRUE(archive.createFromFolder(&source, 0, nullptr));
  }
  FVFileSystem vfs(&target, true);
  ASSERT_TRUE(vfs.isValid());
  FPath skin("\\skin.xml", FPath::kFile);
  EXPECT_EQ(readAll(vfs, &skin), "<skin/>");
  writeFile(tmp.at("unknown.zzz"), "?");
  FNPath unknown = tmp.file("unknown.zzz");
  // No handler takes this file, so the object stays without a file system behind it. Its calls
  // must still answer with a plain failure.
  FVFileSystem none(&unknown, true);
  EXPECT_FALSE(none.isValid());
  EXPECT_FALSE(none.exists(&skin));
  // Filled beforehand to show that a failed call clears the output and does not leave the old text
  // in it.
  FString volume("x");
  EXPECT_FALSE(none.getVolumeName(&skin, volume));
  EXPECT_TRUE(volume.isEmpty());
}

TEST(FEncryptionKey, HexForms) {
  // Picked to cover a zero byte, a byte with a leading zero digit, a byte of two letters and the
  // highest value; each must give exactly two lower-case digits.
  const uint8 bytes[] = {0x00, 0x0f, 0xab, 0xff};
  FEncryptionKey key(bytes, 4);
  FString text;
  EXPECT_STREQ(key.toHex(text).text(), "000fabff");
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    int32 length;
  };
  const Case cases[] = {
      {"lower case", "000fabff", true, 4},
      {"capitals", "000FABFF", true, 4},
      {"odd length: the last digit is a byte", "000fa", true, 3},
      {"empty", "", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FEncryptionKey read;
    // A length of -1 means the whole text. Five digits give three bytes: 00, 0f and, from the
    // single last digit, 0a.
    EXPECT_EQ(read.fromHex(c.text, -1), c.ok);
    EXPECT_EQ(read.getLength(), c.length);
    if (c.length == 4) {
      EXPECT_TRUE(read.isEqual(&key));
    }
  }
  // A copy holds the same bytes; an object of another class is equal only to itself.
  CmObject* copy = key.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isEqual(&key));
  EXPECT_TRUE(key.isEqual(copy));
  copy->release();
  // Holds the same text as the key's hex form, yet it must not count as equal, because the class
  // differs.
  CmString other("000fabff");
  EXPECT_FALSE(key.isEqual(&other));
  FEncryptionKey odd;
  ASSERT_TRUE(odd.fromHex("000fa", -1));
  EXPECT_EQ(odd.getData()[2], 0x0a);
  // An explicit odd length reads nothing beyond it.
  ASSERT_TRUE(odd.fromHex("abcdef", 3));
  ASSERT_EQ(odd.getLength(), 2);
  EXPECT_EQ(odd.getData()[0], 0xab);
  EXPECT_EQ(odd.getData()[1], 0x0c);
  FEncryptionKey junk;
  // Characters that are not hex digits count as zero and do not make the call fail: "zz" becomes
  // 0x00 and "01" becomes 0x01.
  ASSERT_TRUE(junk.fromHex("zz01", 4));
  EXPECT_EQ(junk.getData()[0], 0);
  EXPECT_EQ(junk.getData()[1], 1);
}

TEST(FEncryptionKey, GeneratedKeysHaveTheirSizeAndDiffer) {
  struct Case {
    int32 digits, bytes;
  };
  // The argument counts hex digits, two to a byte and rounded up: 40 gives 20 bytes and 7 gives 4.
  // Zero selects a default of 16 bytes.
  for (const Case& c : {Case{0, 16}, Case{32, 16}, Case{40, 20}, Case{7, 4}}) {
    SCOPED_TRACE(c.digits);
    FEncryptionKey one, two;
    ASSERT_TRUE(one.generate(c.digits));
    ASSERT_TRUE(two.generate(c.digits));
    EXPECT_EQ(one.getLength(), c.bytes);
    EXPECT_FALSE(one.isEqual(&two));
  }
}

TEST(FEncryptionKeyList, LoadsKeyFilesOfTheirSize) {
  TempFolder tmp("keys");
  // A key may have at most 4096 bytes: this file is loaded at its full length, while the one with
  // a single byte more is left out.
  writeFile(tmp.at("whole.key"), std::string(4096, 'w'));
  writeFile(tmp.at("toolarge.key"), std::string(4097, 't'));
  writeFile(tmp.at("empty.key"), "");
  writeFile(tmp.at("other.txt"), "not a key");
  writeFile(tmp.at("Small.KEY"), "abc");
  FEncryptionKeyList list("");
  EXPECT_STREQ(list.getName().text(), "Keys");
  FNPath folder = tmp.folder();
  EXPECT_EQ(list.loadFolder(&folder), 2);
  ASSERT_NE(list.find("whole"), nullptr);
  EXPECT_EQ(list.find("whole")->getLength(), 4096);
  EXPECT_EQ(list.find("toolarge"), nullptr);
  EXPECT_EQ(list.find("other"), nullptr);
  // The later key of a name is kept.
  writeFile(tmp.at("whole.key"), "later");
  // The count covers the keys read by this call, not just new names, so a second load reports 2
  // again although both names were already in the list.
  EXPECT_EQ(list.loadFolder(&folder), 2);
  FEncryptionKey later("later", -1);
  EXPECT_TRUE(list.find("whole")->isEqual(&later));
}

TEST(FEncryptionKeyList, LoadsBinaryRegistryValues) {
  TempFolder tmp("keys");
  // The native store lives in the user's data folder: a fresh one for this test.
  FNPath::setLocationOverride(FNPath::kUserDataFolder, tmp.text().c_str());
  // The list is later given only this name and looks below Software and the company name by
  // itself, so the key path built here must match that scheme.
  const std::string name =
      "QxmKeyListTest" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  const std::string key = std::string("Software\\") + FNPath::getCompanyName().text() + "\\" + name;
  // Builds the path of one value: the key's path is the folder part and the value's name stands in
  // the place of the file name.
  auto value = [&](const char* valueName) {
    return FPath((key + "\\" + valueName).c_str(), FPath::kFile);
  };
  const std::string big(4097, 'b');
  ASSERT_GT(gRegistry.writeBinary2(FRegistry::kLocalMachine, value("alpha"), "\x01\x02\x03", 3), 0);
  ASSERT_GT(gRegistry.writeBinary2(FRegistry::kLocalMachine, value("whole"),
                                   std::string(4096, 'w').data(), 4096),
            0);
  // The result is left unchecked because it does not matter here whether the store accepts the
  // value; in either case the list must not contain it.
  gRegistry.writeBinary2(FRegistry::kLocalMachine, value("toolarge"), big.data(), 4097);
  ASSERT_TRUE(gRegistry.writeString(FRegistry::kLocalMachine, value("text"), "not binary"));
  FEncryptionKeyList list(name.c_str());
  // Only "alpha" and "whole" count; the string value is passed over because it is not binary.
  EXPECT_EQ(list.loadRegistry(), 2);
  const uint8 alpha[] = {1, 2, 3};
  FEncryptionKey expected(alpha, 3);
  ASSERT_NE(list.find("alpha"), nullptr);
  EXPECT_TRUE(list.find("alpha")->isEqual(&expected));
  ASSERT_NE(list.find("whole"), nullptr);
  EXPECT_EQ(list.find("whole")->getLength(), 4096);
  EXPECT_EQ(list.find("text"), nullptr);
  EXPECT_EQ(list.find("toolarge"), nullptr);
  // Deleted while the override is still in force, so that the call reaches the same store the
  // values were written to.
  gRegistry.deleteKey(FRegistry::kLocalMachine, FPath(key.c_str(), FPath::kFolder));
  FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
}
