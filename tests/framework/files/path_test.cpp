/*
 * Checks the path class, first directly and then through its reference-counted interface. A path
 * consists of a folder text, a name and a kind; the tests build one from these parts, move it up
 * or down or give it a full text, and compare the parts afterwards. Paths on the stack are simply
 * left to go out of scope, while those made by new, the registry or clone have to be released.
 */
#include "FClassRegistry.h"
#include "FPath.h"
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
std::string full(const FPath& p) { return p.getFullPath().text(); }
} // namespace

TEST(FPath, ExtensionsWithoutFileType) {
  struct Case {
    const char* name;
    const char* file;
    bool has;
    const char* extension;
    const char* base;
  };
  // Without a file type, six characters after the dot still count as an extension and seven do
  // not. The base name loses the dot too, so ".login" leaves an empty base, while "name." has an
  // extension that is present but empty.
  const Case cases[] = {
      {"plain", "Report.qxmxml", true, "qxmxml", "Report"},
      {"no dot", "README", false, "", "README"},
      {"seven after dot", "Notes.version7", false, "", "Notes.version7"},
      {"blank after dot", "Take 1.final mix", false, "", "Take 1.final mix"},
      {"blank before dot only", "Take 1.wav", true, "wav", "Take 1"},
      {"leading dot", ".login", true, "login", ""},
      {"leading dot, seven characters", ".profile", false, "", ".profile"},
      {"two dots", "a.tar.gz", true, "gz", "a.tar"},
      {"trailing dot", "name.", true, "", "name"},
      {"six characters", "x.abcdef", true, "abcdef", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FPath p(c.file, "", FPath::kFile);
    // The preset text shows that a path without an extension leaves the caller's string as it was.
    FString ext("untouched"), base;
    EXPECT_EQ(p.getExtension(ext), c.has);
    EXPECT_STREQ(ext.text(), c.has ? c.extension : "untouched");
    EXPECT_TRUE(p.getNameWithoutExtension(base));
    EXPECT_STREQ(base.text(), c.base);
  }
}

TEST(FPath, ExtensionMatchingTheFileType) {
  struct Case {
    const char* name;
    const char* file;
    const char* typeExtension;
    int32 position;
  };
  // The position is that of the first character after the dot, 6 in "Notes.version7". Its eight
  // characters are accepted because the type names them, while the short "txt" is refused because
  // the type says "xml".
  const Case cases[] = {
      {"long extension named by the type", "Notes.version7", "version7", 6},
      {"case ignored", "A.XML", "xml", 2},
      {"other extension refused", "A.txt", "xml", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FPath p(c.file, "", FPath::kFile);
    p.setFileType(FFileType("T", nullptr, c.typeExtension, nullptr, nullptr));
    EXPECT_EQ(p.findExtension(true), c.position);
  }
}

TEST(FPath, AscendChainAndFailures) {
  FPath p("x", "X:\\A\\B\\", FPath::kFile);
  // Going up cuts the last part off the folder text and makes it the name, so "x" is lost and the
  // path becomes a folder.
  ASSERT_TRUE(p.ascend());
  EXPECT_STREQ(p.folder().text(), "X:\\A\\");
  EXPECT_STREQ(p.name().text(), "B");
  EXPECT_TRUE(p.isFolder());
  ASSERT_TRUE(p.ascend());
  EXPECT_STREQ(p.folder().text(), "X:\\");
  EXPECT_STREQ(p.name().text(), "A");
  // "X:\" is no root to a plain path and "X:" holds no backslash: no parent.
  EXPECT_FALSE(p.ascend());
  EXPECT_STREQ(p.name().text(), "A");

  FPath bare("n", "", FPath::kFile);
  EXPECT_FALSE(bare.ascend());
  EXPECT_STREQ(bare.name().text(), "n");
  // The kind changes to folder even though the step up failed.
  EXPECT_TRUE(bare.isFolder());

  FPath rooted("top", "\\", FPath::kFile);
  // At the root folder one step still succeeds by giving up the name; with the name empty, the
  // next one fails.
  ASSERT_TRUE(rooted.ascend());
  EXPECT_STREQ(rooted.folder().text(), "\\");
  EXPECT_STREQ(rooted.name().text(), "");
  EXPECT_FALSE(rooted.ascend());
}

TEST(FPath, DescendKeepsTheSeparatorInvariant) {
  struct Case {
    const char* name;
    const char* folder;
    const char* start;
    const char* expectFolder;
  };
  // The old name joins the folder text, with a backslash put in where one is missing: "X:\A" and
  // "B" give "X:\A\B\". An empty name adds nothing, which avoids a doubled backslash.
  const Case cases[] = {
      {"folder with name", "X:\\A\\", "B", "X:\\A\\B\\"},
      {"folder without trailing backslash", "X:\\A", "B", "X:\\A\\B\\"},
      {"empty name", "X:\\A\\", "", "X:\\A\\"},
      {"empty folder", "", "B", "B\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FPath p(c.start, c.folder, FPath::kFolder);
    p.descend("n", FPath::kFile);
    EXPECT_STREQ(p.folder().text(), c.expectFolder);
    EXPECT_STREQ(p.name().text(), "n");
    EXPECT_TRUE(p.isFile());
  }
}

TEST(FPath, SetFullPath) {
  struct Case {
    const char* name;
    const char* text;
    const char* folder;
    const char* file;
    int32 kind;
  };
  // The text is split at its last backslash, after one trailing backslash is dropped. The root and
  // a text without a backslash supply no name, so the old one stays, hence the preset "keep". The
  // root also overrides the kind passed in.
  const Case cases[] = {
      {"file", "X:\\A\\b.txt", "X:\\A\\", "b.txt", FPath::kFile},
      {"trailing backslash dropped once", "X:\\A\\B\\", "X:\\A\\", "B", FPath::kFile},
      {"root", "\\", "\\", "keep", FPath::kFolder},
      {"no backslash stays folder text", "plain", "plain", "keep", FPath::kFile},
      {"doubled backslashes stay in the folder", "X:\\A\\\\b", "X:\\A\\\\", "b", FPath::kFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FPath p("keep", "", FPath::kFile);
    EXPECT_TRUE(p.setFullPath(c.text, FPath::kFile));
    EXPECT_STREQ(p.folder().text(), c.folder);
    EXPECT_STREQ(p.name().text(), c.file);
    EXPECT_EQ(p.getKind(), c.kind);
  }
}

TEST(FPath, RootsAndAbsolute) {
  FPath p;
  EXPECT_TRUE(p.isRootText("\\"));
  EXPECT_FALSE(p.isRootText(""));
  EXPECT_FALSE(p.isRootText(nullptr));
  EXPECT_FALSE(p.isRootText("X:"));
  EXPECT_TRUE(FPath("n", "", FPath::kFile).isAbsolute());
  EXPECT_TRUE(FPath("n", "\\a\\", FPath::kFile).isAbsolute());
  EXPECT_FALSE(FPath("n", "a\\", FPath::kFile).isAbsolute());
}

TEST(FPath, IsInside) {
  struct Case {
    const char* name;
    const char* folderName;
    const char* folderFolder;
    int32 folderKind;
    const char* path;
    bool inside;
  };
  // The folder's full text is compared, with case, to the start of the path's: "X:\A" begins
  // "X:\A\x". A folder text longer than the path cannot match, and a path of file kind holds
  // nothing.
  const Case cases[] = {
      {"child", "A", "X:\\", FPath::kFolder, "X:\\A\\x", true},
      {"no separator check", "A", "X:\\", FPath::kFolder, "X:\\AB\\x", true},
      {"case matters", "a", "X:\\", FPath::kFolder, "X:\\A\\x", false},
      {"not a folder", "A", "X:\\", FPath::kFile, "X:\\A\\x", false},
      {"longer than the path", "Abcdef", "X:\\", FPath::kFolder, "X:\\A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FPath folder(c.folderName, c.folderFolder, c.folderKind);
    FPath p(c.path, FPath::kFile);
    EXPECT_EQ(p.isInside(folder), c.inside);
  }
}

// Reference hash written out from the formula: h = (b + 64h) mod n over the folder text,
// then h = (64h + b) mod n over the name, with signed bytes.
TEST(FPath, HashFollowsTheFormula) {
  FPath p("ab", "\\x\\", FPath::kFile);
  // With n = 101 the folder text gives 92, 49, 97 and the name then 43, 22, so the expected hash
  // is 22. A size of 0 is answered with 0, as no remainder can be taken.
  int64 h = 0;
  for (const char* s = "\\x\\"; *s; ++s) h = (static_cast<signed char>(*s) + 64 * h) % 101;
  for (const char* s = "ab"; *s; ++s) h = (64 * h + static_cast<signed char>(*s)) % 101;
  EXPECT_EQ(p.hash(101), static_cast<int32>(h));
  EXPECT_EQ(p.hash(0), 0);
}

TEST(FPath, FileTypeIsCompletedOnRequest) {
  FPath folder("Sub", "\\a\\", FPath::kFolder);
  EXPECT_STREQ(folder.getFileType().getName().text(), "Directory");
  // No type was set, so it is derived from the name, with "WAV" put in lower case for both
  // extension fields.
  FPath file("Song.WAV", "\\a\\", FPath::kFile);
  EXPECT_STREQ(file.getFileType().getExtension().text(), "wav");
  EXPECT_STREQ(file.getFileType().getUnixExtension().text(), "wav");
}

TEST(FPath, ClassRecordAndCopies) {
  CmObject* made = FClassRegistry::instance()->createObject("FPath");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isA("FPath"));
  EXPECT_TRUE(made->isTypeOf("CmObject"));
  made->release();

  FPath p("n.txt", "\\a\\", FPath::kFile);
  p.setFlags(FPath::kNotBrowsable);
  CmObject* copy = p.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isEqual(&p));
  EXPECT_FALSE(static_cast<FPath*>(copy)->isBrowsable());
  copy->release();

  // A folder passed as parent is entered, so its name joins the path; a file passed there only
  // lends its folder.
  FPath inFolder("leaf", FPath("Sub", "\\a\\", FPath::kFolder), FPath::kFile);
  EXPECT_STREQ(full(inFolder).c_str(), "\\a\\Sub\\leaf");
  FPath beside("leaf", FPath("f.txt", "\\a\\", FPath::kFile), FPath::kFile);
  EXPECT_STREQ(full(beside).c_str(), "\\a\\leaf");
}

TEST(IPath2, ComponentFace) {
  FPath* p = new FPath("Report.qxmxml", "\\data\\", FPath::kFile);
  IPath2* face = nullptr;
  // The interface comes with its own reference on the same object, so face is released separately
  // from p.
  ASSERT_EQ(p->queryInterface(IID_IPath2.data(), reinterpret_cast<void**>(&face)), kResultOk);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(p->getRefCount(), 2);

  char buffer[IPath::kPathBufferSize];
  EXPECT_EQ(face->getFullPath(buffer), kResultOk);
  EXPECT_STREQ(buffer, "\\data\\Report.qxmxml");
  char ext[32];
  EXPECT_EQ(face->getExtension(ext), kResultOk);
  EXPECT_STREQ(ext, "qxmxml");
  int32 kind = -1;
  face->getKind(&kind);
  EXPECT_EQ(kind, 0);
  face->descend("x", 7); // unknown kinds become files
  face->getKind(&kind);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(CmObjectFromUnknown(face, "FPath"), p);

  // An extension longer than 31 characters fails and leaves the buffer unwritten.
  std::string longName = "f." + std::string(32, 'e');
  face->setName(longName.c_str());
  // The type has to name these 32 characters, or they would not count as an extension at all. The
  // failure then comes from the length: with the terminator they need 33 bytes and ext has 32.
  FFileType type("T", nullptr, std::string(32, 'e').c_str(), nullptr, nullptr);
  p->setFileType(type);
  std::memset(ext, 'Z', sizeof(ext));
  EXPECT_EQ(face->getExtension(ext), kResultFalse);
  EXPECT_EQ(ext[0], 'Z');

  IPath2* copy = nullptr;
  EXPECT_EQ(face->clone(&copy), kResultOk);
  ASSERT_NE(copy, nullptr);
  copy->release();
  face->release();
  EXPECT_EQ(p->getRefCount(), 1);
  p->release();
}

TEST(IPath2, FileTypeRecordLayout) {
  static_assert(offsetof(FileTypeRecord, macType) == 0, "");
  static_assert(offsetof(FileTypeRecord, extension) == 4, "");
  static_assert(offsetof(FileTypeRecord, name) == 12, "");
  FPath* p = new FPath("a.xml", "\\", FPath::kFile);
  p->setFileType(FFileType(std::string(70, 'N').c_str(), "TEXT", "abcdefghij", "u", "m"));
  FileTypeRecord record;
  // The fill proves that the call writes the terminators itself. extension spans bytes 4 to 11, so
  // "abcdefghij" is cut to seven characters and a zero.
  std::memset(&record, 0x55, sizeof(record));
  ASSERT_EQ(p->getPathInterface()->getFileType(&record), kResultOk);
  EXPECT_EQ(std::memcmp(&record.macType, "TEXT", 4), 0);
  EXPECT_STREQ(record.extension, "abcdefg");
  EXPECT_EQ(std::strlen(record.name), 63u);

  FileTypeRecord in{};
  std::memcpy(&in.macType, "DATA", 4);
  std::strcpy(in.extension, "BIN");
  std::strcpy(in.name, "Binary");
  // The whole type is replaced: the earlier "u" and "m" are gone, and "BIN" is stored in lower
  // case.
  ASSERT_EQ(p->getPathInterface()->setFileType(&in), kResultOk);
  EXPECT_STREQ(p->fileType().getExtension().text(), "bin");
  EXPECT_STREQ(p->fileType().getName().text(), "Binary");
  EXPECT_TRUE(p->fileType().getUnixExtension().isEmpty());
  EXPECT_TRUE(p->fileType().getMimeType().isEmpty());
  p->release();
}

// Long texts are refused, not cut: a cut path could name another file.
TEST(IPath2, LongTextIsRefusedNotCut) {
  FPath* p = new FPath(std::string(300, 'a').c_str(), "\\", FPath::kFile);
  char buffer[IPath::kPathBufferSize];
  // Preset so that the zero found below must come from the call. A refused path gives an empty
  // text, whereas getExtension leaves its buffer alone.
  buffer[0] = 'x';
  EXPECT_EQ(p->getPathInterface()->getFullPath(buffer), kResultFalse);
  EXPECT_EQ(buffer[0], 0);
  p->release();
}
