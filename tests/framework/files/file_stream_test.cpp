/*
 * Drives FFileStream over real files in temporary folders: writing and reading back, cutting,
 * cloning, error codes, the position counter and the held path reference. Tests that transfer
 * bytes get a heap stream from openStream and own its one reference. Releasing it closes the file,
 * and that comes before the same path is opened again to check what reached the disk. The error
 * tests need no file and set codes on a stream built with mode 0.
 */
#include "FFileStream.h"
#include "FString.h"
#include "FilesPlatform.h"
#include "TempFolder.h"
#include "TranslationScope.h"
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {
// A fresh folder per test, removed at its end.
struct TempFolder : testsupport::TempFolder {
  TempFolder() : testsupport::TempFolder("fs") {}
};

// Gives a stream with one reference for the caller to release, or null when the open fails. The
// failed stream is released here and its error is lost with it, so the missing-file test builds
// its stream by hand.
FFileStream* openStream(const std::string& path, int32 mode, bool create) {
  FFileStream* s = new FFileStream(mode);
  if (!s->openNative(path.c_str(), create)) {
    s->release();
    return nullptr;
  }
  return s;
}
} // namespace

TEST(FFileStream, WriteThenReadBack) {
  struct Case {
    const char* name;
    int32 mode;
  };
  const Case cases[] = {
      {"buffered", FFileStream::kRead | FFileStream::kWrite},
      {"unbuffered", FFileStream::kRead | FFileStream::kWrite | FFileStream::kUnbuffered}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.file("data.bin");
    FFileStream* w = openStream(path, c.mode, true);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isOpen());
    EXPECT_TRUE(w->writeInt32(0x11223344));
    EXPECT_EQ(w->write("hello", 5), 5);
    // The integer takes 4 bytes and the text 5, so position and size are both 9.
    EXPECT_EQ(w->tell(), 9);
    EXPECT_EQ(w->getSize(), 9);
    EXPECT_EQ(w->tell(), 9); // measuring the size keeps the position
    w->release();

    FFileStream* r = openStream(path, FFileStream::kRead, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getSize(), 9);
    uint8 first[4];
    EXPECT_EQ(r->read(first, 4), 4);
    // 0x11223344 is stored as 44 33 22 11, so the lowest byte comes first.
    EXPECT_EQ(first[0], 0x44); // little-endian on every build here
    char rest[8] = {};
    // Asking for 8 bytes with 5 left gives a short count, not a failure. This read also meets the
    // end, which is what makes isAtEnd true for a buffered stream.
    EXPECT_EQ(r->read(rest, 8), 5);
    EXPECT_STREQ(rest, "hello");
    EXPECT_TRUE(r->isAtEnd());
    r->rewind();
    EXPECT_EQ(r->tell(), 0);
    // Origin 2 counts from the end: 9 - 2 = 7.
    EXPECT_EQ(r->seek(-2, 2), 7);
    r->release();
  }
}

TEST(FFileStream, CreatingReplacesTheOldContentWhole) {
  struct Case {
    const char* name;
    int32 mode;
  };
  const Case cases[] = {
      {"buffered", FFileStream::kRead | FFileStream::kWrite},
      {"buffered, write only", FFileStream::kWrite},
      {"unbuffered", FFileStream::kRead | FFileStream::kWrite | FFileStream::kUnbuffered},
      {"unbuffered, write only", FFileStream::kWrite | FFileStream::kUnbuffered}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.file("data.bin");
    FFileStream* old = openStream(path, FFileStream::kWrite, true);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->write("an older and longer text", 24), 24);
    old->release();

    FFileStream* w = openStream(path, c.mode, true);
    ASSERT_NE(w, nullptr);
    // The old 24 bytes must be gone at the open, before anything is written. Otherwise the 3 new
    // bytes would only cover the start and 21 old ones would remain behind them.
    EXPECT_EQ(w->getSize(), 0);
    EXPECT_EQ(w->write("new", 3), 3);
    w->release();

    FFileStream* r = openStream(path, FFileStream::kRead, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getSize(), 3);
    char text[32] = {};
    // One byte is held back so that the zeroed array still ends the text.
    EXPECT_EQ(r->read(text, sizeof(text) - 1), 3);
    EXPECT_STREQ(text, "new");
    r->release();
  }
}

TEST(FFileStream, ReadLinesFromAFile) {
  TempFolder folder;
  const std::string path = folder.file("lines.txt");
  FFileStream* w = openStream(path, FFileStream::kWrite, true);
  ASSERT_NE(w, nullptr);
  w->writeString("first\r\nsecond\nlast", false);
  w->release();
  FFileStream* r = openStream(path, FFileStream::kRead, false);
  ASSERT_NE(r, nullptr);
  char line[32];
  // The pair \r\n ends a line and is neither counted nor stored, while a lone \n stays in the
  // text: "second\n" counts 6 + 1 = 7.
  EXPECT_EQ(r->readLine(line, sizeof(line)), 5);
  EXPECT_STREQ(line, "first");
  EXPECT_EQ(r->readLine(line, sizeof(line)), 7);
  EXPECT_STREQ(line, "second\n");
  EXPECT_EQ(r->readLine(line, sizeof(line)), 4);
  EXPECT_STREQ(line, "last");
  // With nothing left the count is 0, which ends a reading loop; a lone \n would still count 1.
  EXPECT_EQ(r->readLine(line, sizeof(line)), 0);
  r->release();
}

TEST(FFileStream, MissingFileFailsWithTheNotFoundCode) {
  TempFolder folder;
  FFileStream* s = new FFileStream(FFileStream::kRead);
  EXPECT_FALSE(s->openNative(folder.file("missing.bin").c_str(), false));
  // A failed open leaves the object usable but closed: reads give 0, tell gives -1, and the error
  // stays until clearError.
  EXPECT_FALSE(s->isOpen());
  EXPECT_TRUE(s->hasError());
  EXPECT_EQ(s->getError(false), -2002);
  EXPECT_EQ(s->read(nullptr, 0), 0);
  EXPECT_EQ(s->tell(), -1);
  s->clearError();
  EXPECT_FALSE(s->hasError());
  FString text;
  s->getErrorText(text);
  EXPECT_STREQ(text.text(), "No error occurred.");
  s->release();
}

// The text for "no error" is shown in the user's language.
TEST(FFileStream, NoErrorTextIsTranslated) {
  TranslationScope german("de");
  german.add("No error occurred.", "Kein Fehler.");
  FFileStream s(0);
  FString text;
  s.getErrorText(text);
  EXPECT_STREQ(text.text(), "Kein Fehler.");
}

#ifdef _WIN32
// Reading unbuffered takes the bytes per sector of the file's root volume; writing
// unbuffered is write-through and keeps no sector size.
TEST(FFileStream, UnbufferedReadingKeepsTheVolumesSectorSize) {
  TempFolder folder;
  const std::string path = folder.file("sectors.bin");
  FFileStream* w = openStream(path, FFileStream::kWrite | FFileStream::kUnbuffered, true);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getSectorSize(), 0);
  w->release();
  w = openStream(path, FFileStream::kWrite | FFileStream::kUnbuffered, false);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getSectorSize(), 0);
  w->release();
  // The Windows call wants the root with its closing backslash, so it is built from the drive
  // letter of the temporary path.
  char root[4] = {path[0], ':', '\\', 0};
  DWORD perCluster = 0, perSector = 0, free = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA(root, &perCluster, &perSector, &free, &total));
  FFileStream* r = openStream(path, FFileStream::kRead | FFileStream::kUnbuffered, false);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->getSectorSize(), static_cast<int32>(perSector));
  EXPECT_GT(r->getSectorSize(), 0);
  r->release();
  FFileStream* buffered = openStream(path, FFileStream::kRead, false);
  ASSERT_NE(buffered, nullptr);
  EXPECT_EQ(buffered->getSectorSize(), 0);
  buffered->release();
}
#endif

// Setting 0 records nothing, and a later code does not replace an earlier one, so the cause
// survives the failures that follow from it: 5 stays when 2 arrives.
TEST(FFileStream, FirstErrorIsKept) {
  FFileStream s(0);
  s.setError(0);
  EXPECT_FALSE(s.hasError());
  s.setError(5);
  s.setError(2);
  EXPECT_EQ(s.getError(true), 5);
}

TEST(FFileStream, ErrorCodesOfThisPlatform) {
  for (const filestest::ErrorCase& c : filestest::fileErrorCases()) {
    SCOPED_TRACE(c.name);
    FFileStream s(0);
    // A fresh stream for each case is needed because a stream keeps its first error.
    s.setError(c.system);
    EXPECT_EQ(s.getError(false), c.file);
  }
}

TEST(FFileStream, WriteThenReadWithoutSeekContinuesAfterTheWrite) {
  TempFolder folder;
  const std::string path = folder.file("rw.bin");
  FFileStream* s = openStream(path, FFileStream::kRead | FFileStream::kWrite, true);
  ASSERT_NE(s, nullptr);
  s->write("abcdef", 6);
  s->seek(0, 0);
  // "XY" replaces "ab" and leaves the position at 2. The read that follows, with no seek or flush
  // by the caller, must therefore give 'c'.
  s->write("XY", 2);
  char c = 0;
  EXPECT_EQ(s->read(&c, 1), 1);
  EXPECT_EQ(c, 'c');
  s->release();
}

TEST(FFileStream, SetEndOfFileCutsAndKeepsThePosition) {
  TempFolder folder;
  const std::string path = folder.file("cut.bin");
  FFileStream* s = openStream(path, FFileStream::kRead | FFileStream::kWrite, true);
  ASSERT_NE(s, nullptr);
  s->write("0123456789", 10);
  s->seek(2, 0);
  EXPECT_TRUE(s->setEndOfFile(4));
  // The cut at 4 lies behind the position 2, so the position is still valid and must not move to
  // the new end.
  EXPECT_EQ(s->tell(), 2);
  EXPECT_EQ(s->getSize(), 4);
  s->release();
}

TEST(FFileStream, CloneClosesOnlyItsOwnHandle) {
  TempFolder folder;
  const std::string path = folder.file("clone.bin");
  FFileStream* s = openStream(path, FFileStream::kRead | FFileStream::kWrite, true);
  ASSERT_NE(s, nullptr);
  s->write("abc", 3);
  // The three bytes are pushed to the file before the copy exists, so they do not depend on which
  // of the two streams closes first.
  s->flush();
  CmObject* copy = s->clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->getClassName(), "FFileStream");
  EXPECT_TRUE(static_cast<FFileStream*>(copy)->isOpen());
  copy->release();
  EXPECT_TRUE(s->isOpen());
  EXPECT_EQ(s->write("d", 1), 1);
  EXPECT_EQ(s->getSize(), 4);
  s->release();
}

namespace {
// Keeps the last position reported to it. It lives on the test's stack, so the stream has to be
// released before the test returns.
class Counter : public FStreamPositionCounter {
public:
  void setPosition(int32 p) override { position = p; }
  int32 getPosition() const override { return position; }
  int32 position = 0;
};
} // namespace

TEST(FFileStream, ProgressCounterFollowsTheTransfers) {
  TempFolder folder;
  FFileStream* s =
      openStream(folder.file("count.bin"), FFileStream::kRead | FFileStream::kWrite, true);
  ASSERT_NE(s, nullptr);
  Counter counter;
  s->setCounter(&counter);
  s->write("abcdef", 6);
  EXPECT_EQ(counter.position, 6);
  s->seek(2, 0);
  EXPECT_EQ(counter.position, 2);
  // Origin 1 counts from the current position: 2 + 1 = 3, and the counter gets the resulting
  // position, not the offset.
  s->seek(1, 1);
  EXPECT_EQ(counter.position, 3);
  s->read(nullptr, 0);
  EXPECT_EQ(counter.position, 3); // a read of 0 bytes leaves it
  s->rewind();
  EXPECT_EQ(counter.position, 0);
  s->release();
}

TEST(FFileStream, PathReferenceIsHeldAndDropped) {
  CmObject* path = new CmObject;
  FFileStream* s = new FFileStream(0);
  s->setPath(path);
  // One reference belongs to the creator and one to the stream. Releasing the stream brings the
  // count back to 1, so the last release here frees the path.
  EXPECT_EQ(path->getRefCount(), 2);
  s->release();
  EXPECT_EQ(path->getRefCount(), 1);
  path->release();
}
