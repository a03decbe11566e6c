/*
 * Tests the resource archive from two sides: archives written by FResourceArchive are checked byte
 * by byte or read back, and archives assembled by hand in MrfBuilder are opened through a memory
 * stream. The layout is a 25-byte header, the entry data, a directory of records, and a trailer
 * whose last bytes are the tag, so a reader finds the directory from the end. Corrupt input is
 * made by giving the builder false numbers or names and expecting open() to fail with no root. The
 * engine list, the alert hook and the translator are shared by the whole process, so tests that
 * change them put them back.
 */
#include "FCompressionEngine.h"
#include "FFileType.h"
#include "FLzCompressionEngine.h"
#include "FMemoryStream.h"
#include "FNFileSystem.h"
#include "FResourceArchive.h"
#include "FUID.h"
#include "IProgress.h"
#include "UTranslator.h"
#include "archive_test_support.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace archive_test;

namespace {
// Exactly 25 bytes, counting the carriage return and line feed. The tests below use the literal 25
// for the offset of the first entry's data, so a change of this text breaks them too.
const std::string kHeader = "Marnovask Resource File\r\n";

// Builds archive bytes from the format's tables, independently of the code under test.
class MrfBuilder {
public:
  // The header is put in first, so offsets answered by data() count from the start of the file:
  // the first content lands at 25, and after "abc" the next one would land at 28.
  explicit MrfBuilder(int version = 1) : version_(version) { bytes_ = kHeader; }
  // Appends entry data and answers its offset.
  int64_t data(const std::string& content) {
    const int64_t at = static_cast<int64_t>(bytes_.size());
    bytes_ += content;
    return at;
  }
  // Adds one directory record: kind, offset, size, the unpacked size only when bit 4 is set in the
  // kind, then the name with its NUL. Nothing is checked, so callers can describe data that does
  // not exist. The tree has no explicit nesting; a folder record opens a level and the order of
  // the records does the rest.
  void record(int32_t kind, int64_t offset, int64_t size, const std::string& name,
              int64_t unpacked = -1) {
    put32(directory_, kind);
    putValue(offset);
    putValue(size);
    if (kind & 4) putValue(unpacked);
    directory_ += name;
    directory_ += '\0';
    ++count_;
  }
  // The content goes into the data part and the record into the separate directory string, so
  // files can be added in between other records without disturbing the offsets already given.
  void file(const std::string& name, const std::string& content) {
    record(2, data(content), content.size(), name);
  }
  void folder(const std::string& name) { record(1, 0, 0, name); }
  // A folder record named ".." ends the folder opened last. It counts as a record like the others,
  // so a folder with one file makes three.
  void close() { record(1, 0, 0, ".."); }
  // Joins data, directory and trailer into a new string and leaves the builder as it was, so one
  // builder can give several variants. An override below zero means the true value, so a negative
  // count or size cannot be forced this way. The trailer is 16 bytes (directory size, record
  // count, trailer size, tag), or 48 from version 2 on, where 32 bytes of engine id come first.
  std::string finish(const char* tag = nullptr, int32_t countOverride = -1,
                     int32_t dirSizeOverride = -1, int32_t trailerOverride = -1,
                     const std::string& engineId = std::string(32, '\0')) {
    std::string out = bytes_ + directory_;
    const bool wide = version_ >= 2;
    if (wide) out += engineId;
    put32(out, dirSizeOverride >= 0 ? dirSizeOverride : static_cast<int32_t>(directory_.size()));
    put32(out, countOverride >= 0 ? countOverride : count_);
    put32(out, trailerOverride >= 0 ? trailerOverride : (wide ? 48 : 16));
    out += tag ? tag : (version_ == 1 ? "MRFF" : version_ == 2 ? "MRF2" : "MRF3");
    return out;
  }

private:
  // Lowest byte first, whatever the machine's own order: 48 becomes 30 00 00 00 in hex. The value
  // is made unsigned before shifting, so -1 gives four FF bytes.
  static void put32(std::string& s, int32_t v) {
    for (int i = 0; i < 4; ++i)
      s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  }
  // Offsets and sizes take 8 bytes from version 3 on and 4 bytes before. Below version 3 the value
  // is cut to 32 bits, so a test that needs a larger number must use version 3.
  void putValue(int64_t v) {
    if (version_ >= 3) {
      for (int i = 0; i < 8; ++i)
        directory_ += static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
    } else {
      put32(directory_, static_cast<int32_t>(v));
    }
  }
  int version_;
  std::string bytes_, directory_;
  int32_t count_ = 0;
};

// The reverse of put32. Going through uint8_t keeps a byte of 0x80 or more from spreading its sign
// over the higher bits. There is no range check: at + 4 must not exceed the size of the string.
int32_t get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

// Opens archive bytes held in memory.
struct MemoryArchive {
  explicit MemoryArchive(const std::string& bytes) : copy(bytes) {
    // The stream is handed the address of the member's buffer, so copy must not be changed while
    // the stream is in use. An empty archive is passed as a null pointer with size 0.
    stream = new FMemoryStream(copy.empty() ? nullptr : &copy[0], static_cast<int64>(copy.size()));
    archive = new FResourceArchive(stream);
  }
  // The archive works on the stream, so it is released first. The bytes in copy go last, since
  // members are destroyed after this body has run.
  ~MemoryArchive() {
    archive->release();
    stream->release();
  }
  std::string read(const char* path) { return readAll(*archive, path); }
  std::string copy;
  FMemoryStream* stream;
  FResourceArchive* archive;
};

// Keeps the framework's engine out of the engine list for one test.
struct WithoutEngines {
  // The list is shared by the process, so the destructor must register the engine again or later
  // tests that compress would fail. Declare this after any step that still has to write a
  // compressed archive.
  WithoutEngines() { FCompressionEngine::unregisterEngine(FLzCompressionEngine::classId()); }
  ~WithoutEngines() {
    FCompressionEngine::registerEngine(FLzCompressionEngine::classId(),
                                       FLzCompressionEngine::create);
  }
};
} // namespace

// Reads the written file with get32 alone, so a mistake shared by the archive's writer and reader
// would still show.
TEST(FResourceArchive, ArchiveWithoutEngineHasTheVersionOneLayout) {
  WithoutEngines none;
  TempFolder tmp("mrf");
  writeFile(tmp.at("in/a.txt"), "alpha");
  writeFile(tmp.at("in/sub/b.txt"), "bravo!");
  FNPath target = tmp.file("out.mrf");
  FNPath source = tmp.folder("in");
  FResourceArchive archive(&target);
  ASSERT_TRUE(archive.createFromFolder(&source, FResourceArchive::kRecursive, nullptr));
  archive.close();

  const std::string bytes = readFile(tmp.at("out.mrf"));
  // Must stop the test when it fails: the positions below are subtracted from the size and would
  // wrap around on a shorter file.
  ASSERT_GE(bytes.size(), 25u + 16u);
  EXPECT_EQ(bytes.substr(0, 25), kHeader);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "MRFF");
  EXPECT_EQ(get32(bytes, bytes.size() - 8), 16);
  const int32_t count = get32(bytes, bytes.size() - 12);
  const int32_t dirSize = get32(bytes, bytes.size() - 16);
  // a.txt, the folder sub, b.txt and the ".." that closes sub (in either order of a and sub).
  EXPECT_EQ(count, 4);
  // Entry data: the 11 bytes of both files; records: 3 * 12 bytes + names with terminators.
  EXPECT_EQ(dirSize, 4 * 12 + 6 + 4 + 6 + 3);
  // The names with their terminators take 6 + 4 + 6 + 3 = 19 bytes, so the directory is 48 + 19 =
  // 67 and the file 25 + 11 + 67 + 16 = 119 bytes.
  EXPECT_EQ(bytes.size(), 25u + 11u + static_cast<size_t>(dirSize) + 16u);
  // Files are stored as they are, at the offsets their records give.
  const size_t dir = bytes.size() - 16 - static_cast<size_t>(dirSize);
  // Walks the records by their real length, 12 bytes plus the name and its NUL: "a.txt" moves on
  // by 18. Ending exactly at the trailer shows that the count and the directory size agree with
  // the records.
  size_t at = dir;
  int files = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t kind = get32(bytes, at), offset = get32(bytes, at + 4),
                  size = get32(bytes, at + 8);
    const std::string name(bytes.c_str() + at + 12);
    at += 12 + name.size() + 1;
    if (kind == 2) {
      ++files;
      EXPECT_EQ(bytes.substr(offset, size), name == "a.txt" ? "alpha" : "bravo!") << name;
    }
  }
  EXPECT_EQ(files, 2);
  EXPECT_EQ(at, bytes.size() - 16);
}

TEST(FResourceArchive, RoundTripsTreeAndContentWithAndWithoutEngine) {
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "through the engine" : "stored");
    TempFolder tmp("mrf");
    const std::string big(70000, 'x');
    writeFile(tmp.at("in/Skin.xml"), "<skin/>");
    writeFile(tmp.at("in/bitmaps/knob.bmp"), big);
    writeFile(tmp.at("in/bitmaps/empty.bmp"), "");
    FNPath target = tmp.file("skin.mrf");
    FNPath source = tmp.folder("in");
    {
      // This archive lives in its own block, so it is gone before the file is opened again and the
      // reads below depend on what was written to disk.
      FResourceArchive archive(&target);
      ASSERT_TRUE(archive.createFromFolder(
          &source, FResourceArchive::kRecursive | (compress ? FResourceArchive::kCompress : 0),
          nullptr));
    }
    FResourceArchive archive(&target);
    ASSERT_TRUE(archive.open());
    EXPECT_EQ(archive.getEngine() != nullptr, compress);
    // The file was added as "Skin.xml" and the folder as "bitmaps", so these reads also show that
    // lookup ignores case.
    EXPECT_EQ(readAll(archive, "\\skin.xml"), "<skin/>");
    // Compared inside EXPECT_TRUE so that a failure does not print 70000 characters.
    EXPECT_TRUE(readAll(archive, "\\BITMAPS\\knob.bmp") == big);
    // Empty files are kept and read back empty.
    FPath empty("\\bitmaps\\empty.bmp", FPath::kFile);
    EXPECT_TRUE(archive.exists(&empty));
    EXPECT_EQ(readAll(archive, "\\bitmaps\\empty.bmp"), "");

    const std::string bytes = readFile(tmp.at("skin.mrf"));
    if (compress) {
      EXPECT_EQ(bytes.substr(bytes.size() - 4), "MRF2");
      EXPECT_EQ(get32(bytes, bytes.size() - 8), 48);
      // Room for the 32 characters of the id and the terminator; the trailer holds the 32
      // characters without it.
      char id[33];
      FLzCompressionEngine::classId().toString(id);
      EXPECT_EQ(bytes.substr(bytes.size() - 48, 32), std::string(id));
      EXPECT_LT(bytes.size(), big.size());
    } else {
      EXPECT_EQ(bytes.substr(bytes.size() - 4), "MRFF");
    }
  }
}

namespace {
// An archive of one compressible file written through the default engine.
bool writeCompressedArchive(TempFolder& tmp, FNPath& target) {
  writeFile(tmp.at("in/a.txt"), std::string(5000, 'a'));
  FNPath source = tmp.folder("in");
  FResourceArchive archive(&target);
  return archive.createFromFolder(&source, FResourceArchive::kCompress, nullptr);
}
} // namespace

TEST(FResourceArchive, ArchiveOfAMissingEngineDoesNotOpen) {
  TempFolder tmp("mrf");
  FNPath target = tmp.file("a.mrf");
  ASSERT_TRUE(writeCompressedArchive(tmp, target));
  // Withdrawn only now, because writing the compressed archive above needs the engine.
  WithoutEngines none;
  FResourceArchive archive(&target);
  EXPECT_FALSE(archive.open());
  EXPECT_EQ(archive.getRoot(), nullptr);
}

namespace {
// The hook is a plain function that gets only the text, so what it hears has to be kept outside
// the test.
std::vector<std::string> gArchiveAlerts;
void recordArchiveAlert(const char* text) { gArchiveAlerts.push_back(text ? text : ""); }
} // namespace

// With show-errors on, the missing engine is told through the alert hook; off (as at start),
// the archive fails silently.
TEST(FResourceArchive, AMissingEngineIsToldOnlyWhenErrorsAreShown) {
  TempFolder tmp("mrf");
  FNPath target = tmp.file("a.mrf");
  ASSERT_TRUE(writeCompressedArchive(tmp, target));
  const FResourceArchive::AlertHook previous = FResourceArchive::getAlertHook();
  FResourceArchive::setAlertHook(&recordArchiveAlert);
  gArchiveAlerts.clear();
  WithoutEngines none;
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "silent");
    FResourceArchive::setShowErrors(shown);
    FResourceArchive archive(&target);
    // An EXPECT and not an ASSERT, so that a failure here still reaches the lines that turn errors
    // off and restore the hook.
    EXPECT_FALSE(archive.open());
  }
  FResourceArchive::setShowErrors(false);
  FResourceArchive::setAlertHook(previous);
  // The list is not cleared between the two openings, so one entry in total means that only one of
  // them raised an alert.
  ASSERT_EQ(gArchiveAlerts.size(), 1u);
  EXPECT_EQ(gArchiveAlerts[0], "Resource File Error: Compression not supported!");
}

TEST(FResourceArchive, ReadsVersionThreeWithWideOffsets) {
  // The records nest by order: "f" opens a folder, "x.bin" falls inside it, and the closing record
  // returns to the root.
  MrfBuilder b(3);
  b.folder("f");
  b.file("x.bin", "wide offsets");
  b.close();
  MemoryArchive m(b.finish());
  ASSERT_TRUE(m.archive->open());
  EXPECT_EQ(m.read("\\f\\x.bin"), "wide offsets");
}

TEST(FResourceArchive, EmptyTreeAndRegisteredFormats) {
  {
    MrfBuilder b(1);
    const std::string bytes = b.finish();
    EXPECT_EQ(bytes.size(), 25u + 16u);
    MemoryArchive m(bytes);
    ASSERT_TRUE(m.archive->open());
    EXPECT_EQ(m.archive->getRoot()->countFiles(true, true), 0);
  }
  // A registered tag reads with its version's layout.
  FResourceArchive::registerFormat(FFileType::macTypeFromText("QXR4"), 4, 0);
  // The builder writes version 4 with the 8-byte values and 48-byte trailer of version 3. Left to
  // itself it would end with "MRF3", so the registered tag is passed in.
  MrfBuilder b(4);
  b.file("a", "A");
  MemoryArchive m(b.finish("QXR4"));
  ASSERT_TRUE(m.archive->open());
  EXPECT_EQ(m.read("\\a"), "A");
  EXPECT_EQ(FResourceArchive::tagForVersion(1), FFileType::macTypeFromText("MRFF"));
  EXPECT_EQ(FResourceArchive::tagForVersion(2), FFileType::macTypeFromText("MRF2"));
  // Registering "QXR4" for version 4 does not change the tag answered for that version.
  EXPECT_EQ(FResourceArchive::tagForVersion(4), FFileType::macTypeFromText("MRF3"));
}

TEST(FResourceArchive, HeaderAndDetector) {
  const FFileType* type = FResourceArchive::detectFile(
      reinterpret_cast<const uint8*>((kHeader + "\x01\x02").data()), 27);
  EXPECT_EQ(type, &gFileTypeResourceArchive);
  std::string lower = kHeader;
  lower[0] = 'm';
  EXPECT_EQ(FResourceArchive::detectFile(reinterpret_cast<const uint8*>(lower.data()), 25),
            nullptr);
  // One byte short of the whole header is not enough to be recognised.
  EXPECT_EQ(FResourceArchive::detectFile(reinterpret_cast<const uint8*>(kHeader.data()), 24),
            nullptr);
  // Apart from its first byte this archive is well formed, so open() must check the header itself
  // and not only the trailer.
  MrfBuilder b(1);
  std::string bytes = b.finish();
  bytes[0] = 'm';
  MemoryArchive m(bytes);
  EXPECT_FALSE(m.archive->open());
}

TEST(FResourceArchive, HostileOrCorruptArchivesDoNotOpen) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases;
  // A complete archive with a single one-byte file, so the name is the only thing that can be at
  // fault.
  auto withFile = [](const std::string& name) {
    MrfBuilder b;
    b.file(name, "x");
    return b.finish();
  };
  cases.push_back({"parent name", withFile("..")});
  cases.push_back({"dot name", withFile(".")});
  cases.push_back({"slash in name", withFile("a/b")});
  cases.push_back({"backslash in name", withFile("..\\evil")});
  cases.push_back({"drive name", withFile("C:evil")});
  cases.push_back({"absolute name", withFile("/etc/passwd")});
  cases.push_back({"empty name", withFile("")});
  {
    MrfBuilder b;
    // This yields the same record as close(), so the directory starts by closing a folder when
    // none is open.
    b.folder("..");
    b.file("x", "1");
    b.close();
    cases.push_back({"parent folder", b.finish()});
  }
  {
    MrfBuilder b;
    b.close();
    cases.push_back({"closing the root", b.finish()});
  }
  {
    MrfBuilder b;
    b.data("abc");
    // The data starts at 25 and is 3 bytes long, while the record claims bytes 25 to 125 of a file
    // that is only 60 bytes.
    b.record(2, 25, 100, "big");
    cases.push_back({"size beyond the data", b.finish()});
  }
  {
    MrfBuilder b;
    b.record(2, 2, 1, "head");
    cases.push_back({"offset inside the header", b.finish()});
  }
  {
    MrfBuilder b;
    b.data("abc");
    b.record(2, 25, -1, "neg");
    cases.push_back({"negative size", b.finish()});
  }
  {
    MrfBuilder b(3);
    b.data("abc");
    // 25 + 0x7FFFFFFFFFFFFFF0 passes the largest signed 64-bit value, so a check that simply adds
    // offset and size could wrap to a negative end and let it through. Only the 8-byte values of
    // version 3 can hold such a size.
    b.record(2, 25, 0x7FFFFFFFFFFFFFF0LL, "huge");
    cases.push_back({"size overflowing", b.finish()});
  }
  {
    MrfBuilder b;
    // Bit 4 is not set in 9, so the record keeps its usual length and only the kind is wrong.
    b.record(9, 0, 0, "odd");
    cases.push_back({"unknown kind", b.finish()});
  }
  {
    MrfBuilder b;
    b.file("a", "1");
    cases.push_back({"more records than stored", b.finish(nullptr, 5)});
    cases.push_back({"directory larger than the file", b.finish(nullptr, -1, 100000)});
    cases.push_back({"trailer size wrong", b.finish(nullptr, -1, -1, 48)});
    cases.push_back({"unknown tag", b.finish("ABCD")});
  }
  {
    MrfBuilder b;
    // None of the folders is closed, so each one lies inside the one before it, 200 levels down.
    for (int i = 0; i < 200; ++i) b.folder("d");
    cases.push_back({"folders too deep", b.finish()});
  }
  {
    MrfBuilder b;
    b.record(2, 25, 0, std::string(300, 'n'));
    cases.push_back({"name longer than the format holds", b.finish()});
  }
  {
    MrfBuilder b;
    b.file("a", "1");
    std::string bytes = b.finish();
    // Cut the terminator off the last name: the name runs into the trailer.
    bytes.erase(bytes.size() - 17, 1);
    cases.push_back({"name without terminator", bytes});
  }
  cases.push_back({"too short", kHeader + "MRFF"});
  cases.push_back({"empty", ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryArchive m(c.bytes);
    EXPECT_FALSE(m.archive->open());
    EXPECT_EQ(m.archive->getRoot(), nullptr);
  }
}

TEST(FResourceArchive, SaveReplacesTheFileOnlyWhenComplete) {
  TempFolder tmp("mrf");
  writeFile(tmp.at("in/a.txt"), "old a");
  writeFile(tmp.at("in/b.txt"), "old b");
  writeFile(tmp.at("new.txt"), "new a");
  FNPath target = tmp.file("x.mrf");
  FNPath source = tmp.folder("in");
  FResourceArchive archive(&target);
  ASSERT_TRUE(archive.createFromFolder(&source, 0, nullptr));
  FPath a("\\a.txt", FPath::kFile), b("\\b.txt", FPath::kFile);
  FNPath replacement = tmp.file("new.txt");
  // The replacement is only noted here and read during save(), which is why replacing with a file
  // that does not exist also succeeds further down.
  ASSERT_TRUE(archive.replaceFile(&a, &replacement));
  ASSERT_TRUE(archive.deleteFile(&b));
  ASSERT_TRUE(archive.save(0, nullptr, nullptr));
  EXPECT_EQ(readAll(archive, "\\a.txt"), "new a");
  EXPECT_FALSE(archive.exists(&b));
  // The replacement file belongs to its owner and stays.
  EXPECT_EQ(readFile(tmp.at("new.txt")), "new a");

  // A failing save (an entry whose replacement vanished, a name too long for the format)
  // leaves the old file as it was and no temporary file behind.
  const std::string before = readFile(tmp.at("x.mrf"));
  struct Case {
    const char* name;
    bool useLongName;
  };
  // The second case again addresses "\\a.txt" as an ordinary entry, so it relies on the first
  // failed save having dropped its pending change.
  for (const Case& c : {Case{"unreadable entry", false}, Case{"name too long", true}}) {
    SCOPED_TRACE(c.name);
    if (c.useLongName) {
      // The rename itself accepts 256 characters; the length limit shows only when the directory
      // is written.
      ASSERT_TRUE(archive.rename(&a, std::string(256, 'n').c_str()));
    } else {
      FNPath gone = tmp.file("gone.txt");
      ASSERT_TRUE(archive.replaceFile(&a, &gone));
    }
    EXPECT_FALSE(archive.save(0, nullptr, nullptr));
    EXPECT_EQ(readFile(tmp.at("x.mrf")), before);
    int files = 0;
    // Looks at the top level only, so the files under "in" do not count, while a leftover
    // temporary file beside the archive would make three.
    for (const auto& e : fs::directory_iterator(tmp.at(""))) files += e.is_regular_file();
    EXPECT_EQ(files, 2); // x.mrf and new.txt
    // The failed save reopened the old archive.
    EXPECT_EQ(readAll(archive, "\\a.txt"), "new a");
  }
}

namespace {
// Keeps the texts a save shows.
class TextProgress : public IProgress {
public:
  void begin() override {}
  void end() override {}
  void setText(const char* t) override {
    // Null and empty texts are skipped, so a save that clears the display does not add to the
    // count the test checks.
    if (t && *t) texts.push_back(t);
  }
  // The flag is left untouched, so this progress never cancels a save.
  void setCancelFlag(bool*) override {}
  void setMinimum(int32) override {}
  void setMaximum(int32) override {}
  void setValue(int32) override {}
  void advance(int32) override {}
  std::vector<std::string> texts;
};
} // namespace

// The save shows each entry's name in the user's language; the name goes in place of the
// "%s" and the translated text is never used as a format (its "%d" stays as it is).
TEST(FResourceArchive, SaveShowsEachEntryInTheUsersLanguage) {
  UTranslator& translator = UTranslator::global();
  // Copied into a string before the language changes, since the returned pointer may be null or
  // may not outlast the change.
  const std::string language =
      translator.getCurrentLanguage() ? translator.getCurrentLanguage() : "";
  translator.setCurrentLanguage("de");
  translator.addEntry("Adding File: %s...", "de", "%d Datei %s wird abgelegt");
  TempFolder tmp("mrf");
  // The file name holds a "%s" of its own. Only the one in the translated text may be replaced, so
  // the name must come out unaltered as "a%s.txt".
  writeFile(tmp.at("in/a%s.txt"), "a");
  FNPath target = tmp.file("x.mrf");
  FNPath source = tmp.folder("in");
  FResourceArchive archive(&target);
  ASSERT_TRUE(archive.createFromFolder(&source, 0, nullptr));
  TextProgress progress;
  const bool saved = archive.save(0, nullptr, &progress);
  // The shared translator is put back before the result is checked, because a failing ASSERT
  // leaves the test at once.
  translator.reset();
  translator.setCurrentLanguage(language.empty() ? nullptr : language.c_str());
  ASSERT_TRUE(saved);
  ASSERT_EQ(progress.texts.size(), 1u);
  EXPECT_EQ(progress.texts[0], "%d Datei a%s.txt wird abgelegt");
}

TEST(FResourceArchive, ExtractionStaysInsideTheTarget) {
  TempFolder tmp("mrf");
  writeFile(tmp.at("in/top.txt"), "top");
  writeFile(tmp.at("in/sub/inner.txt"), "inner");
  FNPath target = tmp.file("x.mrf");
  FNPath source = tmp.folder("in");
  FResourceArchive archive(&target);
  ASSERT_TRUE(archive.createFromFolder(&source, FResourceArchive::kRecursive, nullptr));
  fs::create_directories(tmp.at("out"));
  FNPath out = tmp.folder("out");
  ASSERT_TRUE(archive.extractAll(&out, nullptr));
  EXPECT_EQ(readFile(tmp.at("out/top.txt")), "top");
  EXPECT_EQ(readFile(tmp.at("out/sub/inner.txt")), "inner");
  // Names that would climb out are refused wherever they come from.
  FPath inner("\\sub\\inner.txt", FPath::kFile);
  for (const char* bad : {"..", "../x", "..\\x", "a/b", "C:x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(archive.rename(&inner, bad));
    // The same bad names are tried as the last part of a path, so creating an entry has to refuse
    // them as well as renaming one.
    FPath climbing((std::string("\\sub\\") + bad).c_str(), FPath::kFile);
    EXPECT_EQ(archive.makeNode(&climbing), nullptr);
  }
  // The path steps above the root and then names a file that does exist there; it must not be
  // resolved to that file.
  FPath up("\\sub\\..\\..\\top.txt", FPath::kFile);
  EXPECT_EQ(archive.findNode(&up), nullptr);
}

TEST(FResourceArchive, DataThatDoesNotShrinkIsStoredAsItIs) {
  TempFolder tmp("mrf");
  std::string noise(20000, '\0');
  // A fixed seed gives the same bytes on every run. The top 8 bits are taken because the low bits
  // of such a generator repeat after short periods, which could make the data compressible.
  uint32_t seed = 7;
  for (char& c : noise) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  writeFile(tmp.at("in/noise.bin"), noise);
  writeFile(tmp.at("in/text.txt"), std::string(20000, 'a'));
  FNPath target = tmp.file("x.mrf");
  FNPath source = tmp.folder("in");
  FResourceArchive archive(&target);
  ASSERT_TRUE(archive.createFromFolder(&source, FResourceArchive::kCompress, nullptr));
  FPath noisePath("\\noise.bin", FPath::kFile), textPath("\\text.txt", FPath::kFile);
  auto* plain = static_cast<FResourceEntry*>(archive.findNode(&noisePath));
  auto* packed = static_cast<FResourceEntry*>(archive.findNode(&textPath));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(packed, nullptr);
  // The choice is made for each entry: in one compressed archive the noise stays a plain file with
  // equal sizes, while the text carries the encoded flag and its original size of 20000.
  EXPECT_EQ(plain->getKind(), FResourceEntry::kFile);
  EXPECT_EQ(plain->getUnpackedSize(), plain->getSize());
  EXPECT_EQ(packed->getKind(), FResourceEntry::kFile | FResourceEntry::kEncoded);
  EXPECT_EQ(packed->getUnpackedSize(), 20000);
  EXPECT_LT(packed->getSize(), 20000);
  EXPECT_TRUE(readAll(archive, "\\noise.bin") == noise);
  EXPECT_TRUE(readAll(archive, "\\text.txt") == std::string(20000, 'a'));
}
