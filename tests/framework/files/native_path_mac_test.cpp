#include "FArchive.h"
#include "FFileType.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "FSystemLanguage.h"
#include "archive_test_support.h"
#include <CoreFoundation/CFMore.h>
#include <CoreServices/Files.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using archive_test::TempFolder;
using archive_test::writeFile;

namespace {
std::string native(const FNPath& p) { return p.getNativePath().text(); }

std::string withoutSlash(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}
} // namespace

// The system's reference forms name the same item the native path does, and only an item
// that exists has a reference.
TEST(FNPathMac, ReferencesAndURLsNameTheSameItem) {
  TempFolder t;
  writeFile(t.path() /
                "Mus\xC3\xA9"
                "e" /
                "song.wav",
            "x");
  struct Case {
    const char* relative;
    int32 kind;
    bool exists;
  } cases[] = {
      {"Mus\xC3\xA9"
       "e/song.wav",
       FPath::kFile, true},
      {"Mus\xC3\xA9"
       "e",
       FPath::kFolder, true},
      {"Mus\xC3\xA9"
       "e/missing.wav",
       FPath::kFile, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    FNPath p(t.text(c.relative).c_str(), c.kind);
    FSRef ref;
    ASSERT_EQ(p.toFSRef(ref), c.exists);
    FSSpec spec;
    EXPECT_EQ(p.getCatalogInfo(spec), c.exists);
    CFURLRef url = p.toCFURL();
    EXPECT_EQ(url != nullptr, c.exists);
    if (!c.exists) continue;
    EXPECT_EQ(withoutSlash(spec.path), t.text(c.relative));

    FNPath fromRef;
    ASSERT_TRUE(fromRef.fromFSRef(ref));
    EXPECT_EQ(withoutSlash(native(fromRef)), t.text(c.relative));
    // The framework's text holds the name in its own encoding, not as UTF-8.
    EXPECT_STREQ(fromRef.name().text(), p.name().text());

    FNPath fromURL;
    ASSERT_TRUE(fromURL.fromCFURL(url));
    EXPECT_EQ(withoutSlash(native(fromURL)), t.text(c.relative));
    CFRelease(url);
  }
}

TEST(FNPathMac, AURLOfAnotherSchemeIsNoPath) {
  CFStringRef text =
      CFStringCreateWithCString(nullptr, "http://127.0.0.1/a", kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
  ASSERT_NE(url, nullptr);
  FNPath p("/kept/name", FPath::kFile);
  EXPECT_FALSE(p.fromCFURL(url));
  EXPECT_FALSE(p.fromCFURL(nullptr));
  EXPECT_EQ(native(p), "/kept/name");
  CFRelease(url);
  CFRelease(text);
}

// An FSSpec of an item not made yet is its folder's path with its name; without the
// folder there is no path, and the old one stays.
TEST(FNPathMac, AnFSSpecOfANewItemIsItsFolderAndName) {
  TempFolder t;
  writeFile(t.path() / "here.txt", "x");
  struct Case {
    std::string specPath;
    bool made;
    std::string expected;
  } cases[] = {
      {t.text("here.txt"), true, t.text("here.txt")},
      {t.text("new file.txt"), true, t.text("new file.txt")},
      {t.text("no folder/new.txt"), false, "/kept/name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.specPath);
    FSSpec spec{};
    std::strcpy(spec.path, c.specPath.c_str());
    FNPath p("/kept/name", FPath::kFile);
    EXPECT_EQ(p.fromFSSpec(spec), c.made);
    EXPECT_EQ(native(p), c.expected);
  }
}

// What the system knows of the item joins the type the name gives: invisible items are
// hidden, a bundle is a package; a query that fails changes nothing.
TEST(FNPathMac, TheFileTypeTakesWhatTheSystemKnowsOfTheItem) {
  TempFolder t;
  writeFile(t.path() / ".settings.txt", "x");
  writeFile(t.path() / "plain.txt", "x");
  writeFile(t.path() / "Tool.app" / "Contents" / "Info.plist", "<plist/>");
  struct Case {
    const char* name;
    bool hidden;
    int32 kind;
  } cases[] = {
      {".settings.txt", true, FPath::kFile},
      {"plain.txt", false, FPath::kFile},
      {"Tool.app", false, FPath::kKindThree},
      {"missing.txt", false, FPath::kFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FNPath p(t.text(c.name).c_str(), FPath::kFile);
    p.determineFileType(false);
    EXPECT_EQ(!p.isBrowsable(), c.hidden);
    EXPECT_EQ(p.getKind(), c.kind);
  }
  // The type the extension gave stays.
  FNPath p(t.text("plain.txt").c_str(), FPath::kFile);
  p.determineFileType(false);
  EXPECT_STREQ(p.fileType().getExtension().text(), "txt");
}

namespace {
// The oldest stored form of a path: name, file type, version 0, kind, the volume's number,
// the folder's number, an unused word and the volume's name (a length byte and 31 more).
void writeVolumeRecord(FMemoryStream& stream, const char* name, int16 volume, int32 folder,
                       const char* volumeName) {
  FArchive writer(&stream, true);
  FString(name).store(writer);
  FFileType().writeTo(writer);
  stream.writeInt32(0);
  stream.writeInt16u(FPath::kFile);
  stream.writeInt16(volume);
  stream.writeInt32(folder);
  stream.writeInt16(0);
  uint8 raw[32] = {};
  raw[0] = static_cast<uint8>(std::strlen(volumeName));
  std::memcpy(raw + 1, volumeName, raw[0]);
  stream.write(raw, 32);
  stream.seek(0, 0);
}

class MountTable {
public:
  explicit MountTable(const std::vector<std::string>& points) : file_(folder_.file("mountinfo")) {
    std::ofstream table(file_);
    int id = 20;
    for (const std::string& p : points) {
      table << id << " 1 0:" << id << " / " << p << " rw,relatime shared:1 - ext4 /dev/x rw\n";
      ++id;
    }
    setenv("QXM_MOUNT_TABLE", file_.c_str(), 1);
  }
  ~MountTable() { unsetenv("QXM_MOUNT_TABLE"); }

private:
  testsupport::TempFolder folder_{"mounts"};
  std::string file_;
};
} // namespace

// A volume record is found again through its volume's name; a volume not mounted keeps the
// stored number, and a folder this system cannot name leaves the folder empty.
TEST(FNPathMac, AVolumeRecordIsResolvedThroughItsVolumesName) {
  TempFolder t;
  fs::create_directories(t.path() / "Other");
  fs::create_directories(t.path() / "Sounds");
  writeFile(t.path() / "Sounds" / "song.wav", "x");
  // Volumes in name order: -1 "/", -2 Other, -3 Sounds.
  MountTable mounts({"/", t.text("Sounds"), t.text("Other")});
  struct Case {
    const char* name;
    int16 volume;
    int32 folder;
    const char* volumeName;
    std::string folderText;
  } cases[] = {
      {"song.wav", -9, 2, "Sounds", t.text("Sounds") + "/"},
      {"new.wav", -9, 2, "Sounds", t.text("Sounds") + "/"},
      {"song.wav", -2, 2, "Gone", t.text("Other") + "/"},
      {"song.wav", -9, 2, "Gone", ""},
      {"song.wav", -3, 2, "", t.text("Sounds") + "/"},
      {"song.wav", -9, 57, "Sounds", ""},
      {"..", -9, 2, "Sounds", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " on " + c.volumeName);
    FMemoryStream stream;
    writeVolumeRecord(stream, c.name, c.volume, c.folder, c.volumeName);
    FNPath read;
    FArchive reader(&stream, false);
    EXPECT_TRUE(read.readFrom(reader));
    EXPECT_EQ(reader.getStatus(), FArchive::kNoError);
    EXPECT_STREQ(read.name().text(), c.name);
    EXPECT_EQ(read.folder().text(), c.folderText);
    EXPECT_EQ(read.getKind(), FPath::kFile);
  }
}

// A name the framework's text cannot hold (kanji while the language is not Japanese) gives no
// path from the system's reference forms: the answer is false and the old path stays.
TEST(FNPathMac, ANameTheFrameworkCannotHoldIsNoPath) {
  FSystemLanguage language;
  FSystemLanguage::setOverride(0);
  TempFolder t;
  const std::string file = t.text("\xE6\x97\xA5.txt"); // a kanji, then ".txt"
  writeFile(file, "x");
  FSRef ref;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
  FNPath p("/kept/name", FPath::kFile);
  EXPECT_FALSE(p.fromFSRef(ref));
  EXPECT_EQ(native(p), "/kept/name");
  CFURLRef url = CFURLCreateFromFSRef(nullptr, &ref);
  ASSERT_NE(url, nullptr);
  EXPECT_FALSE(p.fromCFURL(url));
  EXPECT_EQ(native(p), "/kept/name");
  CFRelease(url);
  // The same name is a path while the language is Japanese.
  FSystemLanguage::setOverride(3);
  EXPECT_TRUE(p.fromFSRef(ref));
  FSystemLanguage::setOverride(0);
}
