// The monitor's file library: path forms and operations, the buffered stream, typed
// values, lines, copying and the counting allocator.
#include "MonitorTestSupport.h"
#include "QxmFileStream.h"

#include <cstring>

namespace {

using monitortest::readAll;
using monitortest::TempFolder;
using monitortest::writeAll;

#ifdef _WIN32
const char kSep = '\\';
#else
const char kSep = '/';
#endif

// A text written with "|" for the platform's separator.
std::string native(const char* text) {
  std::string s(text);
  // On Windows "C:|a|b" becomes C:\a\b, elsewhere C:/a/b, so one table of cases serves both.
  for (char& c : s)
    if (c == '|') c = kSep;
  return s;
}

std::string textOf(const QxmPath& path) {
  char text[QxmPath::kTextSize];
  path.getText(text, sizeof(text));
  return text;
}

TEST(QxmPath, Kinds) {
  struct Case {
    const char* text;
    int32_t kind;
  };
  // A share, a drive, a scheme or a file extension gives 1, even ".txt" with nothing before the
  // dot. A leading slash gives 3, and a bare name or an empty text 2.
  const Case cases[] = {
      {"\\\\srv\\share", 1}, {"d:x", 1},    {"abc://h/p", 1}, {"file.txt", 1}, {"a.txt", 1},
      {"/usr/x", 3},         {"readme", 2}, {".txt", 1},      {"abc", 2},      {"", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(QxmPath::getKind(c.text), c.kind);
  }
}

TEST(QxmPath, SlashRootedTexts) {
  QxmPath path;
  ASSERT_TRUE(path.assign("/a/b"));
#ifdef _WIN32
  // On Windows a text that starts with a slash is taken to lie on drive C, and its slashes are
  // turned round.
  EXPECT_EQ(textOf(path), "C:\\a\\b");
#else
  EXPECT_EQ(textOf(path), "/a/b"); // already the native form here
#endif
}

TEST(QxmPath, NamesAndUrls) {
  QxmPath path(native("C:|a|b").c_str());
  char name[64];
  ASSERT_TRUE(path.getName(name, sizeof(name)));
  EXPECT_STREQ(name, "b");
  QxmPath url("abc://h/x/y");
  ASSERT_TRUE(url.getName(name, sizeof(name)));
  EXPECT_STREQ(name, "y");
  QxmPath host("abc://h/p");
  ASSERT_TRUE(host.getHost(name, sizeof(name)));
  EXPECT_STREQ(name, "h");
  // Only the host part is exchanged; the scheme and the path behind it stay.
  EXPECT_TRUE(host.setHost("k"));
  EXPECT_EQ(textOf(host), "abc://k/p");
  // With no slash after the host, the host can be neither read nor replaced.
  QxmPath bare("abc://h");
  EXPECT_FALSE(bare.getHost(name, sizeof(name)));
  EXPECT_FALSE(bare.setHost("k"));
  // A destination too small gets an empty text, not a cut one.
  char small[2] = "z";
  // "abc" and its terminator need four bytes and there are two; the "z" put in before shows that
  // the text was really emptied.
  EXPECT_FALSE(url.getScheme(small, sizeof(small)));
  EXPECT_STREQ(small, "");
}

TEST(QxmPath, Ascend) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // One level is dropped and the separator before it stays. A separator at the end does not count
  // as a level of its own, so "C:|a|b|" and "C:|a|b|f.dll" both end at "C:|a|". A text without any
  // separator is left as it is.
  const Case cases[] = {
      {"C:|a|b|", "C:|a|"}, {"C:|a|b|f.dll", "C:|a|"}, {"C:|a|b", "C:|"}, {"ab", "ab"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QxmPath path;
    ASSERT_TRUE(path.setRaw(native(c.text).c_str()));
    path.ascend();
    EXPECT_EQ(textOf(path), native(c.expected));
  }
}

TEST(QxmPath, LongTextsAreRefused) {
  // A path holds 1024 bytes with its terminator, so 1023 characters are the most that fit.
  std::string longText(1024, 'a'), fits(1023, 'a');
  QxmPath path("keep.txt");
  EXPECT_FALSE(path.assign(longText.c_str()));
  // A refused text leaves the earlier one in place.
  EXPECT_EQ(textOf(path), "keep.txt");
  EXPECT_TRUE(path.assign(fits.c_str()));
  EXPECT_FALSE(path.append("x"));
  // This is the room for the text, not its length: an empty path answers 1024 too.
  EXPECT_EQ(path.getTextSize(), 1024);
  QxmPath none;
  EXPECT_EQ(none.getTextSize(), 1024);
  EXPECT_TRUE(none.isEmpty());
}

TEST(QxmPath, MakeUniqueAndFolders) {
  TempFolder folder;
  writeAll(folder.file("a.txt"), {1});
  writeAll(folder.file("a1.txt"), {1});
  QxmPath path(folder.file("a.txt").c_str());
  ASSERT_TRUE(path.makeUnique());
  // The number goes between the name and the extension and counts up until the name is free:
  // a1.txt is taken, so the answer is a2.txt.
  EXPECT_EQ(textOf(path), folder.file("a2.txt"));
  QxmPath sub(folder.path().string().c_str());
  EXPECT_TRUE(sub.createSubfolder("made"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("made")));
  EXPECT_TRUE(IQxmFileSystem::instance().createDirectory(sub)); // exists already
  QxmPath missing(folder.file("missing.txt").c_str()), other(folder.file("other.txt").c_str());
  // A missing file has the time 0. With both files missing the times are equal, and neither is
  // newer.
  EXPECT_EQ(missing.getModificationTime(), 0);
  EXPECT_FALSE(missing.isNewerThan(other));
}

TEST(QxmFileStream, WritingKeepsTheRestOfAnExistingFile) {
  TempFolder folder;
  std::vector<unsigned char> bytes(100, 7);
  writeAll(folder.file("f.bin"), bytes);
  QxmPath path(folder.file("f.bin").c_str());
  QxmFileStream stream(&path);
  ASSERT_TRUE(stream.open(QxmFileStream::kWrite));
  EXPECT_TRUE(stream.writeBytes("0123456789", 10));
  // The stream is closed before the file is read back through another one, so that nothing written
  // is still on its way.
  stream.close();
  std::vector<unsigned char> after = readAll(folder.file("f.bin"));
  ASSERT_EQ(after.size(), 100u);
  EXPECT_EQ(after[0], '0');
  EXPECT_EQ(after[9], '9');
  EXPECT_EQ(after[10], 7);
}

// A read that meets the end of the file answers what it delivered, buffered or not (the
// buffered read used to answer 0 there).
TEST(QxmFileStream, ReadAtTheEndAnswersTheBytesDelivered) {
  for (bool buffered : {false, true}) {
    SCOPED_TRACE(buffered ? "buffered" : "unbuffered");
    TempFolder folder;
    std::vector<unsigned char> bytes(150);
    // Each byte holds its own offset, so the values show where a read began: the second one starts
    // at 100 and ends at 149. It asks for 100 bytes, gets the 50 that are left, and the position
    // moves by those 50 only.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<unsigned char>(i);
    writeAll(folder.file("f.bin"), bytes);
    QxmPath path(folder.file("f.bin").c_str());
    QxmFileStream stream(&path);
    ASSERT_TRUE(stream.open(QxmFileStream::kRead));
    stream.setBuffered(buffered);
    unsigned char head[100];
    ASSERT_EQ(stream.readRaw(head, 100), 100);
    unsigned char rest[100];
    EXPECT_EQ(stream.readRaw(rest, 100), 50);
    EXPECT_EQ(rest[0], 100);
    EXPECT_EQ(rest[49], 149);
    EXPECT_EQ(stream.getPosition(), 150);
  }
}

TEST(QxmFileStream, SeekInsideTheReadAhead) {
  TempFolder folder;
  std::vector<unsigned char> bytes(1000);
  // The pattern repeats every 251 bytes and not every 256, so a read that is off by a whole block
  // of 256 or 512 bytes finds another value.
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<unsigned char>(i % 251);
  writeAll(folder.file("f.bin"), bytes);
  QxmPath path(folder.file("f.bin").c_str());
  QxmFileStream stream(&path);
  ASSERT_TRUE(stream.open(QxmFileStream::kRead));
  stream.setBuffered(true);
  unsigned char b = 0;
  // This first read makes the stream read ahead, so the file's own position is no longer the
  // caller's.
  ASSERT_EQ(stream.readRaw(&b, 1), 1);
  EXPECT_EQ(stream.seek(500, 0), 500);
  ASSERT_EQ(stream.readRaw(&b, 1), 1);
  EXPECT_EQ(b, 500 % 251);
  // Origin 1 counts from the caller's position: the byte at 500 was read, so 501 - 101 = 400.
  // Origin 2 counts from the end, 1000 - 10 = 990.
  EXPECT_EQ(stream.seek(-101, 1), 400);
  ASSERT_EQ(stream.readRaw(&b, 1), 1);
  EXPECT_EQ(b, 400 % 251);
  EXPECT_EQ(stream.seek(-10, 2), 990);
  ASSERT_EQ(stream.readRaw(&b, 1), 1);
  EXPECT_EQ(b, 990 % 251);
}

// A line longer than the destination loses no character (the last one used to be lost).
TEST(QxmFileStream, ReadLine) {
  TempFolder folder;
  const std::string text = "abcdef\nxy\r\n\nlast";
  writeAll(folder.file("t.txt"), std::vector<unsigned char>(text.begin(), text.end()));
  QxmPath path(folder.file("t.txt").c_str());
  QxmFileStream stream(&path);
  ASSERT_TRUE(stream.open(QxmFileStream::kRead));
  stream.setBuffered(true);
  struct Step {
    int32_t length;
    const char* text;
  };
  // The destination takes three characters and the terminator. "abcdef" comes in two pieces, and
  // its line end then gives an empty one. After "xy" the first empty answer is the \n of its \r\n
  // and the second the blank line. The last 0 is the end of the file, which by the length alone
  // looks the same as an empty line.
  const Step steps[] = {{3, "abc"}, {3, "def"}, {0, ""},  {2, "xy"}, {0, ""},
                        {0, ""},    {3, "las"}, {1, "t"}, {0, ""}};
  for (const Step& s : steps) {
    char line[4];
    EXPECT_EQ(stream.readLine(line, sizeof(line)), s.length);
    EXPECT_STREQ(line, s.text);
  }
}

TEST(QxmFileStream, SwappedValues) {
  TempFolder folder;
  QxmPath path(folder.file("v.bin").c_str());
  QxmFileStream stream(&path);
  ASSERT_TRUE(stream.open(QxmFileStream::kRead | QxmFileStream::kWrite));
  // Swapping puts the most significant byte first in the file; without it the bytes lie in the
  // machine's order, here least significant first. A single character is the same either way.
  stream.setSwapBytes(true);
  EXPECT_TRUE(stream.writeInt32(static_cast<int32_t>(0x01020304)));
  stream.setSwapBytes(false);
  EXPECT_TRUE(stream.writeInt32(static_cast<int32_t>(0x01020304)));
  stream.setSwapBytes(true);
  EXPECT_TRUE(stream.writeChar('z'));
  EXPECT_TRUE(stream.writeDouble(1.5));
  ASSERT_TRUE(stream.rewind());
  int32_t a = 0;
  EXPECT_TRUE(stream.readInt32(a));
  // Only the first value is read back, with swapping on as it was when written.
  EXPECT_EQ(a, 0x01020304);
  stream.close();
  std::vector<unsigned char> bytes = readAll(folder.file("v.bin"));
  // Two integers of 4 bytes, one character and a double of 8 make 17, with no padding between
  // them.
  ASSERT_EQ(bytes.size(), 17u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 9),
            (std::vector<unsigned char>{1, 2, 3, 4, 4, 3, 2, 1, 'z'}));
  EXPECT_EQ(bytes[9], 0x3f); // 1.5 is 3FF8000000000000, most significant byte first
  EXPECT_EQ(bytes[10], 0xf8);
}

// Cutting a file that was opened for reading fails and says so (it used to answer true).
TEST(QxmFileStream, TruncateReportsFailure) {
  TempFolder folder;
  writeAll(folder.file("r.bin"), std::vector<unsigned char>(10, 1));
  QxmPath path(folder.file("r.bin").c_str());
  QxmFileStream reading(&path);
  ASSERT_TRUE(reading.open(QxmFileStream::kRead));
  EXPECT_FALSE(reading.truncate(2));
  reading.close();
  // A closed stream has no file to cut and answers false as well.
  EXPECT_FALSE(reading.truncate(2));
  QxmFileStream writing(&path);
  ASSERT_TRUE(writing.open(QxmFileStream::kWrite));
  EXPECT_TRUE(writing.truncate(2));
  writing.close();
  EXPECT_EQ(readAll(folder.file("r.bin")).size(), 2u);
}

// Keeps the latest report, which after a full copy must be the size of the whole source, and never
// asks the copy to stop.
class CountingListener : public IQxmCopyListener {
public:
  void report(int64_t bytesCopied) override { last = bytesCopied; }
  bool cancelled() override { return false; }
  int64_t last = 0;
};

// A copy over a longer file leaves no stale tail of it.
TEST(IQxmFileSystem, CopyWithAListenerReplacesTheWholeFile) {
  TempFolder folder;
  std::vector<unsigned char> source(40000);
  for (size_t i = 0; i < source.size(); i++) source[i] = static_cast<unsigned char>(i * 7);
  writeAll(folder.file("s.bin"), source);
  // The old file is 10000 bytes longer than the source and filled with another value, so anything
  // left of it would show in the comparison.
  writeAll(folder.file("d.bin"), std::vector<unsigned char>(50000, 9));
  QxmPath from(folder.file("s.bin").c_str()), to(folder.file("d.bin").c_str());
  CountingListener listener;
  EXPECT_TRUE(IQxmFileSystem::instance().copy(from, to, &listener));
  EXPECT_EQ(listener.last, 40000);
  EXPECT_EQ(readAll(folder.file("d.bin")), source);
  // Without a listener the system's copy refuses an existing destination.
  EXPECT_FALSE(IQxmFileSystem::instance().copy(from, to, nullptr));
  QxmPath fresh(folder.file("n.bin").c_str());
  EXPECT_TRUE(IQxmFileSystem::instance().copy(from, fresh, nullptr));
  EXPECT_EQ(readAll(folder.file("n.bin")), source);
}

TEST(QxmPlugObject, CountingAllocator) {
  // The counters are shared by all objects of the library, so the test compares differences and
  // not absolute numbers.
  QxmPlugObject::Statistics before = QxmPlugObject::statistics();
  QxmPath* path = new QxmPath("x.txt");
  ASSERT_NE(path, nullptr);
  // Objects from this allocator start at a multiple of 64 bytes.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(path) % 64, 0u);
  QxmPlugObject::Statistics during = QxmPlugObject::statistics();
  EXPECT_EQ(during.liveObjects, before.liveObjects + 1);
  EXPECT_EQ(during.allocations, before.allocations + 2); // the object and its text
  EXPECT_EQ(during.bytesTaken,
            before.bytesTaken + static_cast<int64_t>(sizeof(QxmPath) + 128 + 1024 + 128));
  // A new object starts with one reference. The first release only undoes the retain; the second
  // gives up the last reference and frees the object, so path must not be used after it.
  path->retain();
  path->release();
  EXPECT_EQ(path->getReferenceCount(), 1);
  path->release();
  QxmPlugObject::Statistics after = QxmPlugObject::statistics();
  EXPECT_EQ(after.liveObjects, before.liveObjects);
  // The bytes taken fall again when memory is given back, so they return to the value from before.
  EXPECT_EQ(after.bytesTaken, before.bytesTaken);
}

} // namespace
