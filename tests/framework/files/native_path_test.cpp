/*
 * Tests the native path under both separator conventions. Most cases are written with '/', turned
 * into the platform's form and checked by the folder and name they split into; kWindowsSeparators
 * chooses the expected values or skips what exists on one side only. Later tests carry these parts
 * through relative and absolute forms, the archive and attribute records and the encoding of the
 * native text. Calls that make a new path object return it to the caller, who has to release it,
 * and several refusals are checked to leave the old path in place.
 */
#include "FArchive.h"
#include "FAttributes.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// Asked of the class and not of the preprocessor, so the cases for both conventions are compiled
// everywhere and chosen when the tests run.
const bool kWindowsSeparators = FNPath::nativeSeparator() == '\\';
// Turns a '/'-written text into this platform's form.
std::string nat(std::string text) {
  for (char& c : text)
    if (c == '/') c = FNPath::nativeSeparator();
  return text;
}
// Returns a copy, so the text does not depend on the lifetime of what getNativePath() returned.
std::string nativeOf(const FNPath& p) { return p.getNativePath().text(); }
} // namespace

// The folder part keeps its trailing separator and the name has none: "/d/Data/Sub/" splits into
// "/d/Data/" and "Sub". A bare name has an empty folder.
TEST(FNPath, SetNativePathSplits) {
  struct Case {
    const char* name;
    const char* text;
    const char* folder;
    const char* file;
  };
  const Case cases[] = {
      {"file", "/d/Data/f.txt", "/d/Data/", "f.txt"},
      {"folder with trailing separator", "/d/Data/Sub/", "/d/Data/", "Sub"},
      {"name only", "f.txt", "", "f.txt"},
      {"forward slashes relative", "a/b/", "a/", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FNPath p(nat(c.text).c_str(), FPath::kFile);
    EXPECT_STREQ(p.folder().text(), nat(c.folder).c_str());
    EXPECT_STREQ(p.name().text(), c.file);
  }
}

TEST(FNPath, WindowsTextForms) {
  if (!kWindowsSeparators) GTEST_SKIP() << "drive and network roots are Windows texts";
  struct Case {
    const char* name;
    const char* text;
    const char* folder;
    const char* file;
    // The path is constructed as a file in each row, so kFolder here means that the root text
    // itself changed the kind. A trailing backslash alone does not, as the "Sub" row shows. A root
    // has an empty name and is stored without a trailing backslash.
    int32 kind;
  };
  const Case cases[] = {
      {"drive root", "X:\\", "X:", "", FPath::kFolder},
      {"folder", "X:\\Data\\Sub\\", "X:\\Data\\", "Sub", FPath::kFile},
      {"dot prefix and slashes", ".\\a/b/", "a\\", "b", FPath::kFile},
      {"network root", "\\\\server\\share", "\\\\server\\share", "", FPath::kFolder},
      {"network file", "\\\\server\\share\\f", "\\\\server\\share\\", "f", FPath::kFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FNPath p(c.text, FPath::kFile);
    EXPECT_STREQ(p.folder().text(), c.folder);
    EXPECT_STREQ(p.name().text(), c.file);
    EXPECT_EQ(p.getKind(), c.kind);
  }
}

TEST(FNPath, WindowsRootTexts) {
  if (!kWindowsSeparators) GTEST_SKIP() << "drive and network roots are Windows texts";
  struct Case {
    const char* name;
    const char* text;
    bool root;
  };
  // Texts of fewer than two characters count as roots, while two plain characters do not. For a
  // network path the server and share together form the root, so the first folder below the share
  // is no longer one.
  const Case cases[] = {
      {"empty", "", true},
      {"one character", "a", true},
      {"drive", "X:", true},
      {"drive and backslash", "X:\\", true},
      {"drive folder", "X:\\A", false},
      {"network root", "\\\\srv\\share", true},
      {"network root and backslash", "\\\\srv\\share\\", true},
      {"network folder", "\\\\srv\\share\\a", false},
      {"two plain characters", "ab", false},
  };
  FNPath p;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.isRootText(c.text), c.root);
  }
  // Null is not treated like the empty text, which is a root.
  EXPECT_FALSE(p.isRootText(nullptr));
}

TEST(FNPath, NativeRoot) {
  if (kWindowsSeparators) GTEST_SKIP() << "the '/' root is the native build's";
  // Passed as a file on purpose: the root text has to turn it into a folder.
  FNPath root("/", FPath::kFile);
  EXPECT_STREQ(root.folder().text(), "/");
  EXPECT_TRUE(root.name().isEmpty());
  EXPECT_TRUE(root.isFolder());
  EXPECT_TRUE(root.isRoot());
  EXPECT_FALSE(root.ascend());
  FNPath top("/tmp", FPath::kFolder);
  // "/tmp" is the folder "/" with the name "tmp"; going up drops the name and leaves the root,
  // where ascend() then refuses.
  ASSERT_TRUE(top.ascend());
  EXPECT_TRUE(top.isRoot());
}

TEST(FNPath, Absolute) {
  struct Case {
    const char* name;
    const char* text;
    bool absolute;
    bool windowsOnly;
  };
  const Case cases[] = {
      {"rooted", "/a/b", true, false},          {"relative", "a/b", false, false},
      {"parent steps", "../x/y", false, false}, {"name only", "y", false, false},
      {"drive", "X:\\a\\b", true, true},        {"network", "\\\\s\\h\\f", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.windowsOnly && !kWindowsSeparators) continue;
    std::string text = c.windowsOnly ? c.text : nat(c.text);
    // nat() turns "/a/b" into "\a\b", which names no drive. "X:" goes in front so that the row is
    // a full Windows path; relative rows stay as they are.
    if (kWindowsSeparators && !c.windowsOnly && text[0] == '\\') text = "X:" + text;
    FNPath p(text.c_str(), FPath::kFile);
    EXPECT_EQ(p.isAbsolute(), c.absolute);
  }
}

TEST(FNPath, NativeTextTooLongIsEmpty) {
  // The longest native text in characters, without a terminator.
  const int32 limit = kWindowsSeparators ? 259 : 1023;
  FNPath fits(std::string(static_cast<size_t>(limit - 1), 'a').c_str(), FPath::kFile);
  // The folder adds one character: with a limit of 1023 the name has 1022, and 1022 + 1 just fits.
  // The second path has one letter more and gives an empty text instead of a shortened one.
  fits.setFolder(nat("/").c_str());
  EXPECT_EQ(nativeOf(fits).size(), static_cast<size_t>(limit));
  FNPath longer(std::string(static_cast<size_t>(limit), 'a').c_str(), FPath::kFile);
  longer.setFolder(nat("/").c_str());
  EXPECT_EQ(nativeOf(longer), "");
}

TEST(FNPath, EqualityIgnoresCase) {
  FNPath a(nat("/Data/Sub/").c_str(), FPath::kFolder);
  FNPath b(nat("/DATA/sub").c_str(), FPath::kFolder);
  EXPECT_TRUE(a.equals(b));
  EXPECT_TRUE(a.isEqual(&b));
  // The qualified call bypasses the native comparison. The base class does distinguish case, so
  // the same pair is unequal there.
  EXPECT_FALSE(a.FPath::equals(b));
  EXPECT_EQ(a.compare(&b), 0);
  // A plain FPath can be passed to both comparisons; this one is answered with -1 and as unequal.
  FPath plain("Sub", "x", FPath::kFolder);
  EXPECT_EQ(a.compare(&plain), -1);
  EXPECT_FALSE(a.isEqual(&plain));
}

TEST(FNPath, CompareTakesTheFolderFirstThenTheNameIgnoringCase) {
  struct Case {
    const char* name;
    const char* left;
    const char* right;
    int32 sign;
  };
  // In the first row the name "z.txt" sorts after "a.txt", yet folder "a" comes before "B" and
  // decides. Comparing raw character codes would reverse it, since 'B' is 66 and 'a' is 97.
  const Case cases[] = {
      {"the folder decides before the name", "/a/z.txt", "/B/a.txt", -1},
      {"the folder decides the other way", "/b/a.txt", "/A/z.txt", 1},
      {"same folder: the name", "/a/B.txt", "/A/c.txt", -1},
      {"equal ignoring case", "/a/X.txt", "/A/x.TXT", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FNPath left(nat(c.left).c_str(), FPath::kFile), right(nat(c.right).c_str(), FPath::kFile);
    const int32 got = left.compare(&right);
    // Reduces the result to its sign, because only the sign is promised: -7 gives 0 - 1 = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.sign);
  }
}

TEST(FNPath, AnEntryInsideAFolderAndItsFoundSize) {
  FNPath folder(nat("/Data/Sub/").c_str(), FPath::kFolder);
  // The folder's own name moves into the entry's folder part: "/Data/" and "Sub" become
  // "/Data/Sub/" in front of "x.txt".
  FNPath inside("x.txt", folder, FPath::kFile);
  EXPECT_EQ(nativeOf(inside), nat("/Data/Sub/x.txt"));
  EXPECT_TRUE(inside.isFile());
  // No size was found for a path that no folder listing made.
  EXPECT_EQ(inside.getFoundSize(), 0);
}

TEST(FNPath, MakeRelativeAndResolve) {
  struct Case {
    const char* name;
    const char* base;
    const char* target;
    const char* folder;
    const char* file;
  };
  // From "/r/A/B/" to "/r/A/E/f.txt" the common part is "/r/A/", so one step goes up and "E/" goes
  // down. In the ancestor row three steps climb from "/r/A/B/C/" to "/r/" and "A/" comes down
  // again, although two steps would reach the same folder.
  const Case cases[] = {
      {"sibling folder", "/r/A/B/", "/r/A/E/f.txt", "../E/", "f.txt"},
      {"inside", "/r/A/", "/r/A/B/f.txt", "B/", "f.txt"},
      {"directly inside", "/r/A/", "/r/A/f.txt", "", "f.txt"},
      // The parent's name is taken before the base's ancestors are compared.
      {"into an ancestor", "/r/A/B/C/", "/r/A/g", "../../../A/", "g"},
      {"same path", "/r/A/", "/r/A", "", "."},
  };
  // Both paths have to be absolute, which on Windows takes a drive.
  const std::string drive = kWindowsSeparators ? "X:" : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FNPath base((drive + nat(c.base)).c_str(), FPath::kFolder);
    FNPath target((drive + nat(c.target)).c_str(), FPath::kFile);
    FNPath relative(&base, &target);
    EXPECT_STREQ(relative.folder().text(), nat(c.folder).c_str());
    EXPECT_STREQ(relative.name().text(), c.file);
    EXPECT_FALSE(relative.isAbsolute());
    FNPath* back = relative.resolveRelative(&base);
    ASSERT_NE(back, nullptr);
    // The name "." stands for the base itself, so this row resolves to the base folder.
    if (std::strcmp(c.file, ".") == 0)
      EXPECT_TRUE(back->equals(base));
    else
      EXPECT_TRUE(back->equals(target)) << back->getFullPath().text();
    back->release();
  }
}

TEST(FNPath, MakeRelativeRefusals) {
  const std::string drive = kWindowsSeparators ? "X:" : "";
  FNPath base((drive + nat("/r/A/")).c_str(), FPath::kFolder);
  // It has the same text as the base but is marked as a file, and a file cannot serve as the base.
  FNPath fileBase((drive + nat("/r/A")).c_str(), FPath::kFile);
  FNPath relativeTarget(nat("a/b").c_str(), FPath::kFile);
  FNPath p(nat("keep").c_str(), FPath::kFile);
  EXPECT_FALSE(p.makeRelative(&fileBase, &base));
  EXPECT_FALSE(p.makeRelative(&base, &relativeTarget));
  EXPECT_FALSE(p.makeRelative(nullptr, &base));
  // Checked after all three refusals: none of them may have touched p.
  EXPECT_STREQ(p.name().text(), "keep");
  EXPECT_EQ(relativeTarget.resolveRelative(nullptr), nullptr);
  EXPECT_EQ(base.resolveRelative(&base), nullptr); // absolute
  // A path that is already absolute is refused, just as resolveRelative() gives null for it.
  EXPECT_FALSE(base.makeAbsolute(&base));
}

TEST(FNPath, WindowsAscendChain) {
  if (!kWindowsSeparators) GTEST_SKIP() << "drive roots are Windows roots";
  FNPath p("X:\\A\\B\\x", FPath::kFile);
  // The rows follow the climb and p changes in place, so their order matters. Each step makes the
  // last folder the new name. The final step goes from "X:\" with the name "A" to the bare root
  // "X:", and from there ascend() returns false.
  const char* steps[][2] = {{"X:\\A\\", "B"}, {"X:\\", "A"}, {"X:", ""}};
  for (const auto& step : steps) {
    ASSERT_TRUE(p.ascend());
    EXPECT_STREQ(p.folder().text(), step[0]);
    EXPECT_STREQ(p.name().text(), step[1]);
  }
  EXPECT_FALSE(p.ascend());
}

TEST(FNPath, DifferentDrivesStayAbsolute) {
  if (!kWindowsSeparators) GTEST_SKIP() << "drives are Windows roots";
  FNPath base("X:\\A\\", FPath::kFolder);
  FNPath target("Y:\\B\\f", FPath::kFile);
  // No chain of parent steps leads from one drive to another, so the target is taken over with its
  // full path.
  FNPath relative(&base, &target);
  EXPECT_STREQ(relative.getFullPath().text(), "Y:\\B\\f");
  EXPECT_TRUE(relative.isAbsolute());
}

TEST(FNPath, ParentSteps) {
  struct Case {
    const char* name;
    const char* text;
    int32 steps;
  };
  const Case cases[] = {{"none", "a/b", 0}, {"one", "../b", 1}, {"three", "../../../b", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FNPath(nat(c.text).c_str(), FPath::kFile).countParentSteps(), c.steps);
  }
}

TEST(FNPath, ForDrive) {
  struct Case {
    const char* name;
    uint32 mask;
    const char* text;
  };
  // Bit 0 stands for A, and the lowest set bit wins: 0x0C is binary 1100, its lowest set bit is 2,
  // hence C. Bit 25 is Z; bit 26 has no letter, so it yields null like an empty mask.
  const Case cases[] = {{"A", 1u, "A:"}, {"lowest of several", 0x0Cu, "C:"}, {"Z", 1u << 25, "Z:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FNPath* p = FNPath::forDrive(c.mask);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->getFullPath().text(), c.text);
    EXPECT_TRUE(p->isFolder());
    p->release();
  }
  EXPECT_EQ(FNPath::forDrive(1u << 26), nullptr);
  EXPECT_EQ(FNPath::forDrive(0), nullptr);
}

TEST(FNPath, AdjustExtension) {
  struct Case {
    const char* name;
    const char* file;
    bool replace;
    const char* result;
  };
  // The extension is compared without regard to case, so "doc.XML" keeps its spelling. When
  // replacing is not allowed, the type's extension goes behind the existing one, as in
  // "doc.txt.xml".
  const Case cases[] = {
      {"matching kept", "doc.XML", true, "doc.XML"},
      {"other replaced", "doc.txt", true, "doc.xml"},
      {"other kept without replace", "doc.txt", false, "doc.txt.xml"},
      {"none added", "doc", true, "doc.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FNPath p(c.file, FPath::kFile);
    p.setFileType(gFileTypeXml);
    p.adjustExtension(c.replace);
    EXPECT_STREQ(p.name().text(), c.result);
  }
  // A type without a DOS extension adds no bare dot.
  FNPath p("doc", FPath::kFile);
  p.setFileType(FFileType(1u));
  p.adjustExtension(true);
  EXPECT_STREQ(p.name().text(), "doc");
}

TEST(FNPath, ArchiveRoundTripAndForeignSeparators) {
  FNPath p(nat("/data/sub/song.wav").c_str(), FPath::kFile);
  p.setFileType(FFileType("Wave", "WAVE", "wav", "wav", nullptr));
  FMemoryStream stream;
  {
    FArchive writer(&stream, true);
    ASSERT_TRUE(p.writeTo(writer));
  }
  // Reader and writer share the stream's position, which stands behind the record after writing.
  stream.seek(0, 0);
  FNPath back;
  {
    FArchive reader(&stream, false);
    ASSERT_TRUE(back.readFrom(reader));
  }
  EXPECT_TRUE(back.equals(p));
  EXPECT_STREQ(back.fileType().getName().text(), "Wave");

  // A record of the other platform's version reads back with this platform's separators.
  const bool fromWindows = !kWindowsSeparators;
  // The record is laid out by hand in the order readFrom() expects: name, file type, version, a
  // 16-bit kind and the folder. Version 1 carries backslashes and version 2 slashes.
  FMemoryStream foreign;
  FArchive writer(&foreign, true);
  FString("f").store(writer);
  FFileType().writeTo(writer);
  foreign.writeInt32(fromWindows ? 1 : 2);
  foreign.writeInt16u(0);
  FString(fromWindows ? "\\a\\b" : "/a/b").store(writer); // no trailing separator either
  foreign.seek(0, 0);
  FNPath read;
  FArchive reader(&foreign, false);
  ASSERT_TRUE(read.readFrom(reader));
  // Reading changes the separators and also adds the missing one at the end: version 1 with "\a\b"
  // becomes "/a/b/" where '/' is native.
  EXPECT_STREQ(read.folder().text(), nat("/a/b/").c_str());
  EXPECT_STREQ(read.name().text(), "f");
}

// A record cut short must not read as a whole path.
TEST(FNPath, ShortArchiveRecordFails) {
  FMemoryStream stream;
  FArchive writer(&stream, true);
  FString("name").store(writer);
  FFileType().writeTo(writer);
  stream.writeInt32(1); // the kind and folder are missing
  stream.seek(0, 0);
  FNPath read;
  FArchive reader(&stream, false);
  EXPECT_FALSE(read.readFrom(reader));
  // The failure is recorded in the archive as well as returned, so it can still be seen there
  // after the call.
  EXPECT_NE(reader.getStatus(), FArchive::kNoError);
}

TEST(FNPath, ClassRecordAndFace) {
  CmObject* made = FClassRegistry::instance()->createObject("FNPath");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isTypeOf("FPath"));
  EXPECT_TRUE(made->isTypeOf("CmObject"));
  EXPECT_EQ(static_cast<FNPath*>(made)->getFoundSize(), 0);
  // The clone is an object of its own with the same class, so both need a release.
  CmObject* copy = made->clone();
  EXPECT_TRUE(copy->isA("FNPath"));
  copy->release();
  made->release();
}

TEST(FNPath, Normalize) {
  FNPath p(FPath::kFile);
  // setName() and setFolder() set the two parts directly, whereas the constructor that takes a
  // text splits it.
  p.setName("a:b*c?.txt");
  p.setFolder(kWindowsSeparators ? "X:\\in<valid>\\" : "/in<valid>/");
  p.normalize(0);
  EXPECT_STREQ(p.name().text(), "a_b_c_.txt");
  // Separators and the drive's colon survive in the folder, while a colon in the name becomes '_'.
  EXPECT_STREQ(p.folder().text(), kWindowsSeparators ? "X:\\in_valid_\\" : "/in_valid_/");
}

TEST(FNPath, UnicodeNameRoundTripsThroughTheNativeForm) {
  // "Gr\xfc\xdfe" in the framework's 8-bit text: Windows-1252 and MacRoman differ.
  const char* name = kWindowsSeparators ? "Gr\xfc\xdf"
                                          "e.txt"
                                        : "Gr\x9f\xa7"
                                          "e.txt";
  FNPath p(FPath::kFile);
  // The folder and name are set as framework text, so the conversion to the native form happens in
  // getNativePath() and the way back in the constructor.
  p.setFolder(nat(kWindowsSeparators ? "X:/a/" : "/a/").c_str());
  p.setName(name);
  const std::string text = nativeOf(p);
  if (!kWindowsSeparators) {
    // MacRoman 0x9F and 0xA7 become the UTF-8 pairs C3 BC and C3 9F. The literals are split before
    // "e.txt" because 'e' is a hexadecimal digit and would be read as part of the escape.
    EXPECT_NE(text.find("Gr\xc3\xbc\xc3\x9f"
                        "e.txt"),
              std::string::npos); // UTF-8
  }
  FNPath back(text.c_str(), FPath::kFile);
  EXPECT_STREQ(back.name().text(), name);
}

TEST(FNPath, UnrepresentableNativeNameChangesNothing) {
  if (kWindowsSeparators) GTEST_SKIP() << "the Windows native form is the framework's own text";
  FNPath p("/keep/me", FPath::kFile);
  p.setNativePath("/a/\xe6\x97\xa5.txt"); // a CJK character MacRoman cannot hold
  // The new text as a whole has to be dropped: the name is neither cut nor filled with
  // substitutes.
  EXPECT_STREQ(p.name().text(), "me");
}

TEST(FNPath, AttributeFormRoundTrip) {
  struct Case {
    const char* name;
    const char* text;
    int32 kind;
    bool withType;
  };
  const Case cases[] = {
      {"file with type", "/d/sub/doc.xml", FPath::kFile, true},
      {"folder", "/d/sub/Folder", FPath::kFolder, false},
      {"name only", "loose.txt", FPath::kFile, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only texts that start with '/' get a drive on Windows; "loose.txt" stays a bare name, which
    // covers the case with an empty folder.
    FNPath p((kWindowsSeparators && c.text[0] == '/' ? "X:" + nat(c.text) : nat(c.text)).c_str(),
             c.kind);
    if (c.withType) p.setFileType(gFileTypeXml);
    FAttributes* a = new FAttributes;
    ASSERT_TRUE(p.storeAttributes(*a));
    // Empty parts are left out instead of being stored as empty entries: no "Path" without a
    // folder, no "Type" for kind 0 and no "FileType" when none was set.
    EXPECT_EQ(a->contains("Path"), !p.folder().isEmpty());
    EXPECT_EQ(a->contains("Type"), c.kind != 0);
    EXPECT_EQ(a->contains("FileType"), c.withType);
    FNPath back;
    ASSERT_TRUE(back.loadAttributes(*a));
    EXPECT_TRUE(back.equals(p));
    // When "Type" was left out, loading has to arrive at kind 0 again.
    EXPECT_EQ(back.getKind(), c.kind);
    EXPECT_EQ(back.fileType().isValid(), c.withType);
    a->release();
  }
}

TEST(FNPath, AttributeFormFromTheOtherPlatform) {
  FAttributes* a = new FAttributes;
  a->setString("Name", "f");
  if (kWindowsSeparators) {
    a->setString("Path", "X:/a/b"); // '/' form, no trailing separator
    // The value 2 marks the '/' form; without this entry the path is taken as written with
    // backslashes.
    a->setInt("PathType", 2);
  } else {
    a->setString("Path", "\\a\\b"); // backslash form: no PathType
  }
  FNPath back;
  ASSERT_TRUE(back.loadAttributes(*a));
  // Loading converts the separators and completes the folder with a trailing one: "X:/a/b" becomes
  // "X:\a\b\".
  EXPECT_STREQ(back.folder().text(), kWindowsSeparators ? "X:\\a\\b\\" : "/a/b/");
  a->release();

  FAttributes* empty = new FAttributes; // without "Name" nothing is read
  FNPath untouched("keep", FPath::kFile);
  // A missing "Name" is not an error: the call answers true and the path keeps its content, so the
  // result alone does not show whether something was loaded.
  EXPECT_TRUE(untouched.loadAttributes(*empty));
  EXPECT_STREQ(untouched.name().text(), "keep");
  empty->release();
}
