/*
 * Checks the file type value: the table of built-in types, letter case, matching, the program-wide
 * registry with its detectors, and the two stored forms, archive and attributes. The registry is
 * shared state: types added by one test stay for the tests after it, so counts are compared with
 * what was there before. The archive tests write through an FArchive on a memory stream, seek back
 * to 0 and read with a second archive. The last test follows a type through the cloning of a
 * stream.
 */
#include "FArchive.h"
#include "FAttributes.h"
#include "FFileType.h"
#include "FMemoryStream.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Packs the characters in memory order, so the value equals a Mac type built from the same bytes
// in the same order. On a little-endian machine "TEXT" gives 0x54584554. The terminator in text[4]
// is not copied.
uint32 fourBytes(const char (&text)[5]) {
  uint32 value = 0;
  std::memcpy(&value, text, 4);
  return value;
}
} // namespace

TEST(FFileType, GlobalTypesHoldTheirTableValues) {
  struct Case {
    const char* name;
    const FFileType& type;
    const char* display;
    // Five characters leave room for a four-letter literal and its terminator. Three-letter types
    // have a zero as their fourth byte, and that byte takes part in the comparison.
    const char macType[5];
    const char* dos;
    const char* unixExt;
    const char* mime;
  };
  const Case cases[] = {
      {"plug-in", gFileTypeQxmPlugIn, "QXM Plug-In", {'Q', 'X', 'M', 0, 0}, "dll", "", ""},
      {"parameter xml", gFileTypeQxmParameterXml, "QXM Parameter XML", "XML ", "qxmxml", "qxmxml",
       ""},
      {"xml", gFileTypeXml, "XML File", "TEXT", "xml", "xml", "text/xml"},
      {"xml archive", gFileTypeXmlArchive, "Marnovask XML File", "TEXT", "xml", "xml", ""},
      {"help", gFileTypeHelp, "Help File", "chm ", "chm", "chm", "chm"},
      {"pdf", gFileTypePdf, "PDF File", "PDF ", "pdf", "pdf", "pdf"},
      {"binary archive", gFileTypeBinaryArchive, "Marnovask BIN File", "DATA", "bin", "bin", ""},
      {"resource", gFileTypeResourceArchive, "Marnovask Resource File", "MRFF", "mrf", "mrf", ""},
      {"text", gFileTypeText, "Text File", {'T', 'X', 'T', 0, 0}, "txt", "txt", ""},
      {"preset xml", gFileTypePresetXml, "Marnovask Preset File", "TEXT", "xml", "xml", ""},
      {"preset", gFileTypePreset, "Marnovask Preset File", "TEXT", "pxml", "pxml", ""},
      {"importer", gFileTypeMetaBitmapImporter, "Meta Bitmap Importer", "****", "*", "*",
       "image/***"},
      {"plain text", gFileTypePlainText, "Text File", "TEXT", "txt", "txt", "text/plain"},
      {"usage profile", gFileTypeDocumentOptions, "Marnovask XML File", "TEXT", "xml", "xml", ""},
      {"key commands", gFileTypeKeyCommands, "Key Commands File", "TEXT", "key", "key", ""},
      {"macros", gFileTypeMacroCommands, "Macro Commands File", "TEXT", "mac", "mac", ""},
      {"key file", gFileTypeKeyFile, "Key File", {'K', 'E', 'Y', 0, 0}, "key", "key", ""},
      {"bitmap",
       gFileTypeBitmap,
       "Bitmap File",
       {'B', 'M', 'P', 0, 0},
       "bmp",
       "bmp",
       "image/bitmap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.type.getName().text(), c.display);
    EXPECT_EQ(c.type.getMacType(), fourBytes(c.macType));
    EXPECT_STREQ(c.type.getExtension().text(), c.dos);
    EXPECT_STREQ(c.type.getUnixExtension().text(), c.unixExt);
    // A missing MIME type has to come back as an empty text: EXPECT_STREQ treats a null pointer
    // and "" as different.
    EXPECT_STREQ(c.type.getMimeType().text(), c.mime);
  }
}

TEST(FFileType, IdentifiersAreLowerCasedNameIsNot) {
  // The arguments are name, Mac type, DOS extension, Unix extension, MIME type and an optional
  // alternative MIME type.
  FFileType t("My XML", "TEXT", "XML", "Xml", "Text/XML", "APPLICATION/X");
  EXPECT_STREQ(t.getExtension().text(), "xml");
  EXPECT_STREQ(t.getUnixExtension().text(), "xml");
  EXPECT_STREQ(t.getMimeType().text(), "text/xml");
  EXPECT_STREQ(t.getAlternativeMimeType().text(), "application/x");
  EXPECT_STREQ(t.getName().text(), "My XML");
}

// One shared DOS extension or MIME type is enough for a match, but an equal Mac type alone is not.
// A field missing on both sides is no agreement, or any two incomplete types would match. MIME
// types are also compared crosswise: "text/x" finds the other type's alternative "text/x" although
// its main one is "q".
TEST(FFileType, Matching) {
  struct Case {
    const char* name;
    FFileType a;
    FFileType b;
    bool match;
  };
  const Case cases[] = {
      {"only the Mac type", FFileType("a", "TEXT", nullptr, nullptr, nullptr),
       FFileType("b", "TEXT", nullptr, nullptr, nullptr), false},
      {"DOS extension", FFileType("a", nullptr, "xml", nullptr, nullptr),
       FFileType("b", nullptr, "xml", nullptr, nullptr), true},
      {"empty on both sides", FFileType("a", nullptr, nullptr, nullptr, nullptr),
       FFileType("b", nullptr, nullptr, nullptr, nullptr), false},
      {"MIME against alternative", FFileType("a", nullptr, nullptr, nullptr, "text/x"),
       FFileType("b", nullptr, nullptr, nullptr, "q", "text/x"), true},
      {"alternative against alternative", FFileType("a", nullptr, nullptr, nullptr, nullptr, "p"),
       FFileType("b", nullptr, nullptr, nullptr, nullptr, "p"), true},
      {"different extensions", FFileType("a", nullptr, "txt", "txt", nullptr),
       FFileType("b", nullptr, "xml", "xml", nullptr), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.matches(c.b), c.match);
    // isEqual() has to follow matches(), so equality ignores the display name: "a" and "b" are
    // equal once their extensions agree.
    EXPECT_EQ(c.a.isEqual(&c.b), c.match);
  }
  EXPECT_FALSE(FFileType().isValid());
  // An alternative MIME type alone does not make a type valid, while a type built from just a
  // number is valid.
  EXPECT_FALSE(FFileType(nullptr, nullptr, nullptr, nullptr, nullptr, "alt").isValid());
  EXPECT_TRUE(FFileType(1u).isValid());
}

namespace {
// These live at namespace scope because the registry hands back the very addresses it was given. A
// local type would leave a dangling entry behind when its test ends.
const FFileType gTestTypeA("Test A", "TSTA", "tsta", "tsta", nullptr);
const FFileType gTestTypeB("Test B", "TSTB", "tstb", nullptr, "application/tstb");
int gDetectorCalls = 0;
// A detector gets the stream's bytes with their count and answers with a type or null. The length
// is tested before memcmp so that a short buffer is not read past its end, and the counter goes up
// first so that refusals count too.
const FFileType* detectA(const uint8* bytes, int32 length) {
  ++gDetectorCalls;
  return length >= 4 && std::memcmp(bytes, "TSTA", 4) == 0 ? &gTestTypeA : nullptr;
}
} // namespace

TEST(FFileType, RegistryLookupsAndGrowth) {
  // The registry is the program's and keeps every type it was given, so the test types are
  // registered by whichever run of this test comes first.
  static bool registered = false;
  // Taken before anything is registered here. A repeated run skips the two test types, but at
  // least one filler is still added below, so the last check holds then too.
  const int32 before = FFileType::registeredCount();
  if (!registered) {
    EXPECT_EQ(FFileType::fromExtension("tsta"), nullptr); // not registered yet
    ASSERT_TRUE(RegisterFileType(&gTestTypeA));
    ASSERT_TRUE(RegisterFileType(&gTestTypeB));
    registered = true;
  }
  EXPECT_EQ(FFileType::fromExtension("TSTA"), &gTestTypeA);
  // The lookup takes a MIME type as well as an extension. An empty text finds nothing, although
  // gTestTypeB has an empty Unix extension.
  EXPECT_EQ(FFileType::fromExtension("application/tstb"), &gTestTypeB);
  EXPECT_EQ(FFileType::fromExtension("none-such"), nullptr);
  EXPECT_EQ(FFileType::fromExtension(""), nullptr);

  // The array grows in steps of 10 entries. The fillers stay registered for the whole run,
  // like global types.
  auto filler = [] { return new FFileType("filler", nullptr, "fill", nullptr, nullptr); };
  while (FFileType::registeredCount() % 10 != 0) ASSERT_TRUE(RegisterFileType(filler()));
  // The count is now a multiple of 10 and no slot is free. With 30 types the capacity is 30, and
  // the next one makes it 40.
  const int32 full = FFileType::registeredCount();
  EXPECT_EQ(FFileType::registeredCapacity(), full);
  ASSERT_TRUE(RegisterFileType(filler()));
  EXPECT_EQ(FFileType::registeredCapacity(), full + 10);
  EXPECT_GT(FFileType::registeredCount(), before);
}

TEST(FFileType, DetectReadsOnceAndKeepsOrder) {
  ASSERT_TRUE(RegisterFileTypeDetector(&detectA));
  FMemoryStream empty;
  // Reset so that the zero expected below speaks of this call alone: an empty stream is answered
  // before a detector runs.
  gDetectorCalls = 0;
  EXPECT_EQ(FFileType::detect(empty), nullptr);
  EXPECT_EQ(gDetectorCalls, 0);

  FMemoryStream data;
  data.write("TSTA and more", 13);
  // The write left the position at 13, behind the data.
  data.seek(0, 0);
  EXPECT_EQ(FFileType::detect(data), &gTestTypeA);
  EXPECT_EQ(data.tell(), 13); // not repositioned
}

TEST(FFileType, ArchiveFormBytes) {
  // The two extensions differ so that swapped fields would show, and a MIME type is set to prove
  // that it is left out.
  FFileType t("Name", "TEXT", "xml", "xm", "text/xml");
  FMemoryStream stream;
  {
    FArchive archive(&stream, true);
    ASSERT_TRUE(t.writeTo(archive));
  }
  // 4 bytes Mac type, then counted strings with their terminators; no MIME types.
  const uint8 expected[] = {'T', 'E', 'X', 'T', 4, 0, 0, 0, 'x', 'm', 'l', 0,   3,   0,
                            0,   0,   'x', 'm', 0, 5, 0, 0, 0,   'N', 'a', 'm', 'e', 0};
  // The counts include the terminator, so "xml" is stored with 4. The total is 4 + (4 + 4) + (4 +
  // 3) + (4 + 5) = 28 bytes.
  ASSERT_EQ(stream.getSize(), static_cast<int64>(sizeof(expected)));
  std::vector<uint8> bytes(sizeof(expected));
  stream.seek(0, 0);
  ASSERT_EQ(stream.read(bytes.data(), static_cast<int64>(bytes.size())),
            static_cast<int64>(bytes.size()));
  EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof(expected)), 0);

  stream.seek(0, 0);
  FFileType back;
  FArchive reader(&stream, false);
  ASSERT_TRUE(back.readFrom(reader));
  EXPECT_EQ(back.getMacType(), t.getMacType());
  EXPECT_STREQ(back.getExtension().text(), "xml");
  EXPECT_STREQ(back.getUnixExtension().text(), "xm");
  EXPECT_STREQ(back.getName().text(), "Name");
  EXPECT_TRUE(back.getMimeType().isEmpty());
}

TEST(FFileType, ShortArchiveRecordFails) {
  FMemoryStream stream;
  // The count promises 4 bytes but 2 follow: 4 + 4 + 2 = 10. The length is passed explicitly
  // because the text contains zeros.
  stream.write("TEXT\x04\x00\x00\x00xm", 10); // the DOS extension is cut short
  stream.seek(0, 0);
  FFileType back("keep", "KEEP", "k", "k", nullptr);
  FArchive reader(&stream, false);
  EXPECT_FALSE(back.readFrom(reader));
  // The name is the last field of a record and the data ends before it, so the old one has to
  // remain.
  EXPECT_STREQ(back.getName().text(), "keep");
  EXPECT_NE(reader.getStatus(), FArchive::kNoError);
}

TEST(FFileType, AttributeFormWritesOnlyWhatIsSet) {
  FAttributes* full = new FAttributes;
  FFileType t("Name", "TEXT", "xml", nullptr, "text/xml");
  ASSERT_TRUE(t.storeAttributes(*full));
  // Attributes hold signed integers, so the Mac type is compared after a cast back to its unsigned
  // form.
  int32 mac = 0;
  EXPECT_TRUE(full->getInt("MacType", mac));
  EXPECT_EQ(static_cast<uint32>(mac), t.getMacType());
  FString text;
  EXPECT_TRUE(full->getString("DosType", text));
  EXPECT_STREQ(text.text(), "xml");
  EXPECT_FALSE(full->contains("UnixType"));
  EXPECT_TRUE(full->getString("Name", text));
  // The three entries are MacType, DosType and Name. The MIME type is set in t but has no entry.
  EXPECT_EQ(full->countEntries(), 3);

  FFileType back;
  ASSERT_TRUE(back.loadAttributes(*full));
  EXPECT_EQ(back.getMacType(), t.getMacType());
  EXPECT_STREQ(back.getExtension().text(), "xml");
  EXPECT_STREQ(back.getName().text(), "Name");
  full->release();

  FAttributes* none = new FAttributes;
  // Having nothing to store counts as success.
  ASSERT_TRUE(FFileType().storeAttributes(*none));
  EXPECT_EQ(none->countEntries(), 0);
  none->release();
}

TEST(FStream, CarriesAFileTypeThroughCopies) {
  FMemoryStream stream;
  EXPECT_FALSE(stream.getFileType().isValid());
  stream.setFileType(gFileTypeXml);
  CmObject* copy = stream.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(static_cast<FStream*>(copy)->getFileType().getName().text(), "XML File");
  // A clone keeps the MIME type, which the archive form drops.
  EXPECT_STREQ(static_cast<FStream*>(copy)->getFileType().getMimeType().text(), "text/xml");
  copy->release();
}
