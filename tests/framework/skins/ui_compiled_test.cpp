// The compiled form of descriptions: its bytes, the file's name, every node class read back
// as written, the checks that reject a stale, foreign or damaged file, and the load that
// falls back to the skin itself.
#include "CmTime.h"
#include "FMemoryStream.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "UDIBitmap.h"
#include "UIAttributeList.h"
#include "UICompiledDescription.h"
#include "UIDescription.h"
#include "UIParser.h"
#include "UIResourceNodes.h"
#include "UIViewNodes.h"
#include "UScheme.h"
#include "UTranslator.h"
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8>;

// Copies the stream's contents, so the result outlives the stream. A stream without a buffer gives
// an empty vector, and no range is formed from a null pointer.
Bytes bytesOf(FMemoryStream& s) {
  const auto* p = reinterpret_cast<const uint8*>(s.getData());
  return p ? Bytes(p, p + s.getSize()) : Bytes();
}

// The bytes are copied as the machine holds them, so the expected values match the little-endian
// format only on a little-endian machine: there le32(0x100A) is 0A 10 00 00.
Bytes le32(int32 v) {
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Binary mode keeps every byte as stored, since compiled files are compared whole. A file that
// cannot be opened gives an empty string, not an error.
std::string readCompiledFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Takes skin XML, not compiled bytes. The result is null when the text does not parse; otherwise
// the caller must release it.
UIDescription* parseCompiledText(const std::string& text) {
  UIParser parser(text.data(), static_cast<int32>(text.size()));
  if (!parser.parse(nullptr)) return nullptr;
  return parser.takeDescription(true);
}

// A failed write marks the test as failed but still returns what reached the stream, because
// EXPECT_TRUE does not leave the function.
Bytes compiled(UIDescription& d) {
  FMemoryStream s;
  EXPECT_TRUE(uicompiled::writeDescription(d, s));
  return bytesOf(s);
}

// Null means the reader refused the bytes; any other result is the caller's to release. The
// const_cast is there only because the stream's constructor takes a pointer to mutable bytes.
UIDescription* readBytes(const Bytes& bytes, bool headerOnly = false) {
  FMemoryStream s(const_cast<uint8*>(bytes.data()), static_cast<int64>(bytes.size()));
  UIBinaryContext c(&s);
  return uicompiled::readDescription(c, headerOnly);
}

// The node record of one node alone.
Bytes recordOf(const FTagNode& node) {
  // The context is used without writeDescription, so no magic, version, language or chunk tag
  // comes before the record and the expected bytes can start at "NODE".
  FMemoryStream s;
  UIBinaryContext c(&s);
  EXPECT_TRUE(uicompiled::writeNodeRecord(c, node));
  return bytesOf(s);
}

// The tests run with the language "us" and the user's data folder in a folder of their own.
class CompiledTest : public ::testing::Test {
protected:
  // The current language is saved before it is replaced, because the translator is global and
  // TearDown has to give it back. The language matters to each test here: its code is written into
  // the compiled header and checked on reading.
  void SetUp() override {
    UTranslator::global().getLanguageCode(savedLanguage_);
    UTranslator::global().setCurrentLanguage("us");
    temp_ = std::make_unique<testsupport::TempFolder>("compiled");
    std::filesystem::create_directories(temp_->at("data"));
    std::filesystem::create_directories(temp_->at("skin"));
    FNPath::setLocationOverride(FNPath::kUserDataFolder, temp_->text("data").c_str());
  }
  // The folder override is taken back before the temporary folder goes, so the global path setting
  // never names a folder that has been deleted.
  void TearDown() override {
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    UTranslator::global().setCurrentLanguage(savedLanguage_);
    temp_.reset();
  }
  // A source skin file with the text; its path.
  FNPath sourceFile(const std::string& name, const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before a test sets its time or loads it.
    std::ofstream(temp_->at("skin/" + name), std::ios::binary) << text;
    return FNPath(temp_->file("skin/" + name).c_str(), FPath::kFile);
  }
  // The path object is handed over with a reference that must be released here. Its text is copied
  // into the result first, since it may not be used after the release.
  std::filesystem::path compiledFile(const FPath& source) {
    FNPath* p = getCompiledDescriptionPath(&source);
    std::filesystem::path out = p->getNativePath().text();
    p->release();
    return out;
  }
  // This overload of last_write_time throws when the file does not exist, so a test must create a
  // file before it sets its time.
  static void setTime(const std::filesystem::path& p, std::filesystem::file_time_type t) {
    std::filesystem::last_write_time(p, t);
  }
  std::unique_ptr<testsupport::TempFolder> temp_;
  char savedLanguage_[8] = {};
};

const char* const kSkin =
    "<skin><header><info name=\"Skin-Name\" value=\"Blue\"/></header>"
    "<resources><bitmap name=\"b\" path=\"b.png\"/></resources>"
    "<templates><template name=\"Main\" size=\"0,0,200,100\">"
    "<button name=\"ok\" size=\"10,10,80,20\" title=\"OK\"/></template></templates></skin>";

// The expected 31 bytes are the magic "UIDC", the version 0x100A with its low byte first, the
// language as length 3 with "us" and its NUL, and a zero word for each of the four absent chunks.
// The same bytes are then read back, which must give a description with empty groups and no
// scheme, not null.
TEST_F(CompiledTest, AnEmptyDescriptionIsTheHeaderAndFourZeros) {
  UIDescription* d = new UIDescription;
  const Bytes expected = cat({{0x55, 0x49, 0x44, 0x43, 0x0A, 0x10, 0x00, 0x00},
                              {0x03, 0, 0, 0, 'u', 's', 0},
                              Bytes(16, 0)});
  EXPECT_EQ(compiled(*d), expected);
  d->release();
  UIDescription* back = readBytes(expected);
  ASSERT_NE(back, nullptr);
  FSkinNode* root = back->getRoot();
  EXPECT_EQ(root->getHeader()->countChildren(), 0);
  EXPECT_EQ(root->getResources()->countChildren(), 0);
  EXPECT_EQ(root->getTemplates()->countChildren(), 0);
  EXPECT_FALSE(back->hasScheme());
  back->release();
}

// The 28 bytes are the tag "NODE", the type 0x17, the name as length 4 with "gap" and its NUL, a
// zero length for the absent data text, the size 4, and a child count of 0.
TEST_F(CompiledTest, ASizeNodeRecordHasTheBytesOfTheFormat) {
  FSizeNode gap("gap", 4);
  const Bytes expected = {0x4E, 0x4F, 0x44, 0x45, 0x17, 0, 0,    0, 0x04, 0, 0, 0, 'g', 'a',
                          'p',  0,    0,    0,    0,    0, 0x04, 0, 0,    0, 0, 0, 0,   0};
  EXPECT_EQ(recordOf(gap), expected);
}

// Each step computes the signed character plus 4 times the hash so far plus 5000. For "ab" that is
// 97 + 5000 = 5097, then 98 + 20388 + 5000 = 25486, or 0x638E. The byte E9 counts as -23 and gives
// 4977, or 0x1371; read as unsigned it would give another file name.
TEST_F(CompiledTest, FolderHashes) {
  const struct {
    const char* folder;
    uint32 hash;
  } cases[] = {{"", 0x00000000u}, {"ab", 0x0000638Eu}, {"\xE9", 0x00001371u}};
  for (const auto& c : cases) EXPECT_EQ(uicompiled::folderHash(c.folder), c.hash) << c.folder;
  // Long folders wrap in 32 bits without sign trouble.
  const std::string longFolder(300, '\xFF');
  const uint32 h = uicompiled::folderHash(longFolder.c_str());
  uint32 expected = 0;
  // The byte FF counts as -1. The sum is kept in uint32, where wrapping is defined; a signed sum
  // would overflow within these 300 steps.
  for (int i = 0; i < 300; ++i) expected = static_cast<uint32>(-1) + 4u * expected + 5000u;
  EXPECT_EQ(h, expected);
}

TEST_F(CompiledTest, TheFileNameIsTheHashTheNameAndCompiled) {
  // Both paths end in the same file name, so only the hash of the folder can keep their compiled
  // files apart in the one folder they share.
  FNPath a(temp_->file("skin/skin.xml").c_str(), FPath::kFile);
  FNPath b(temp_->file("data/skin.xml").c_str(), FPath::kFile);
  const std::string nameA = compiledFile(a).filename().string();
  const std::string nameB = compiledFile(b).filename().string();
  // Eight hex digits, the underscore, the 8 characters of "skin.xml" and the 9 of ".compiled" make
  // 26.
  ASSERT_EQ(nameA.size(), 8u + 1u + 8u + 9u);
  EXPECT_EQ(nameA.substr(8), "_skin.xml.compiled");
  FString folder;
  a.getFolder(folder);
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%08X", uicompiled::folderHash(folder.text()));
  EXPECT_EQ(nameA.substr(0, 8), prefix);
  EXPECT_NE(nameA, nameB);
  EXPECT_EQ(compiledFile(a).parent_path().filename().string(), "Compiled Skins");
}

// The stream form of a text: the length with the terminating NUL, then the bytes and NUL;
// a text that is not there is the length 0 alone.
Bytes text(const char* t) {
  // Null and "" differ here: null gives the single word 0, while "" gives the length 1 and a NUL.
  if (!t) return le32(0);
  const std::string s(t);
  Bytes b = le32(static_cast<int32>(s.size() + 1));
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
  return b;
}

// A node read from its attributes.
template <typename Node>
void readNode(Node& node, std::initializer_list<std::pair<const char*, const char*>> attributes) {
  // ASSERT_TRUE needs a function that returns void and leaves only this one: after a failure the
  // calling test goes on with the node as it is.
  UIAttributeList list;
  for (const auto& a : attributes) list.setAttribute(a.first, a.second);
  ASSERT_TRUE(node.readAttributes(list));
}

// The view part of a record: name, no data, the frame (0, 0, 5, 5), no attachment, title,
// no tip or cursor.
Bytes viewPart(int32 type, const char* name, const char* title) {
  // The frame is fixed, so a node compared with this part must be read with the size "0,0,5,5".
  // Type and name are parameters because they differ with each class.
  return cat({{'N', 'O', 'D', 'E'},
              le32(type),
              text(name),
              text(nullptr),
              le32(0),
              le32(0),
              le32(5),
              le32(5),
              le32(0),
              text(title),
              text(nullptr),
              text(nullptr)});
}

// Records of view classes field for field: the view part, then the class's own fields in
// their order, then the child count.
TEST_F(CompiledTest, ViewRecordsHoldTheirFieldsInTheirOrder) {
  FTemplateNode t;
  readNode(t, {{"name", "t"},
               {"size", "0,0,5,5"},
               {"title", "T"},
               {"background", "bg"},
               {"shape", "sh"},
               {"style", "dialogstyle"},
               {"help", "h"}});
  // The zero between the shape and the style is a single byte, not a word. Written as le32(0) it
  // would shift the style, the help text and the child count by three bytes.
  EXPECT_EQ(recordOf(t), cat({viewPart(46, "t", "T"),
                              text("bg"),
                              text("sh"),
                              {0},
                              le32(0x400F2),
                              text("h"),
                              le32(0)}));
  FLabelNode label;
  readNode(label, {{"name", "l"}, {"size", "0,0,5,5"}, {"just", "center"}});
  // Of the three zero words the first two are the label's own fields and the last is the child
  // count, so "center" leaves no bit set in the record.
  EXPECT_EQ(recordOf(label), cat({viewPart(68, "l", nullptr), le32(0), le32(0), le32(0)}));
  FKnobNode knob;
  readNode(knob, {{"name", "k"},
                  {"size", "0,0,5,5"},
                  {"style", "popup-slider"},
                  {"handle", "hd"},
                  {"background", "bk"},
                  {"offset", "1,2"}});
  // The absent text between the background and the offset still takes its zero length. The offset
  // "1,2" follows as two words, and the last word is the child count.
  EXPECT_EQ(recordOf(knob), cat({viewPart(58, "k", nullptr), le32(0x200), text("hd"), text("bk"),
                                 text(nullptr), le32(1), le32(2), le32(0)}));
  FSeparatorViewNode separated;
  readNode(separated, {{"name", "s"},
                       {"size", "0,0,5,5"},
                       {"bitmap", "bar"},
                       {"min-topleft", "10"},
                       {"min-bottomright", "20"}});
  // The two minimum sizes come before the bitmap's name although the attributes give the bitmap
  // first: the record's order is that of the format, not that of the skin.
  EXPECT_EQ(recordOf(separated),
            cat({viewPart(41, "s", nullptr), le32(0), le32(10), le32(20), text("bar"), le32(0)}));
}

// Every node class of a skin of every tag reads back to the bytes it was written from, so
// reading mirrors writing field for field.
TEST_F(CompiledTest, EveryNodeClassReadsBackAsWritten) {
  // The skin is compiled, read and compiled again, and the two results must be equal. A field read
  // with the wrong width or in the wrong place changes the second result. A field that neither
  // side handles would go unnoticed, which is why the record tests above spell out their bytes.
  UIDescription* d =
      parseCompiledText(readCompiledFile(std::string(QXM_SKIN_FILES) + "/every_tag.xml"));
  ASSERT_NE(d, nullptr);
  const Bytes once = compiled(*d);
  d->release();
  UIDescription* back = readBytes(once);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(compiled(*back), once);
  EXPECT_NE(back->findTemplate("Main"), nullptr);
  back->release();
}

TEST_F(CompiledTest, FieldsSurviveAndHeaderOnlyStopsAfterTheHeader) {
  UIDescription* d = parseCompiledText(kSkin);
  ASSERT_NE(d, nullptr);
  const Bytes bytes = compiled(*d);
  d->release();
  UIDescription* back = readBytes(bytes);
  ASSERT_NE(back, nullptr);
  FString name;
  EXPECT_TRUE(back->getNodeText("Skin-Name", name));
  EXPECT_STREQ(name.text(), "Blue");
  FTemplateNode* main = back->findTemplate("Main");
  ASSERT_NE(main, nullptr);
  // The template and the button belong to the description, so they are examined before it is
  // released.
  auto* ok = static_cast<FViewNode*>(main->findChild("ok", 0, true));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->getType(), FButtonNode::kType);
  // The skin gives left, top, width and height, while URect takes edges: 10 + 80 = 90 and 10 + 20
  // = 30.
  EXPECT_EQ(ok->getRect(), URect(10, 10, 90, 30));
  EXPECT_STREQ(ok->getTitle().text(), "OK");
  back->release();
  // The same bytes serve again, so the empty templates and resources below come from the early
  // stop and not from a file without them.
  UIDescription* header = readBytes(bytes, true);
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->getNodeText("Skin-Name", name));
  EXPECT_EQ(header->getRoot()->getTemplates()->countChildren(), 0);
  EXPECT_EQ(header->getRoot()->getResources()->countChildren(), 0);
  header->release();
}

// A scheme read back is applied to the application's scheme.
TEST_F(CompiledTest, TheSchemeChunkRecoloursTheApplicationScheme) {
  UIDescription* d = parseCompiledText(
      "<skin><scheme><color name=\"buttonface\" value=\"#FF0000\"/>"
      "</scheme></skin>");
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->hasScheme());
  const Bytes bytes = compiled(*d);
  d->release();
  UScheme* scheme = UScheme::getDefault();
  // Parsing the skin may already have changed the application's scheme. The reset makes sure that
  // the red checked below can come only from reading the bytes.
  scheme->resetToDefaults();
  UIDescription* back = readBytes(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->hasScheme());
  EXPECT_EQ(scheme->getColor(UScheme::colorIndexOf("buttonface")).getRGB(), 0xFF0000);
  EXPECT_TRUE(scheme->isCustomised());
  back->release();
  // The default scheme is shared by the whole process, so the colour is taken out again for the
  // tests that follow.
  scheme->resetToDefaults();
}

TEST_F(CompiledTest, SwitchEventsAreOneZeroOrAllSix) {
  // The node belongs to the description, so the size of its record is taken before the release.
  // The template's first child is the switch itself, which keeps the template's own fields out of
  // the count.
  auto sizeOf = [](const char* text) {
    UIDescription* d = parseCompiledText(text);
    EXPECT_NE(d, nullptr);
    FTagNode* node = d->findTemplate("T")->childAt(0);
    const size_t size = recordOf(*node).size();
    d->release();
    return size;
  };
  // Both switches have the same name, so everything but the events cancels out in the difference.
  const size_t none = sizeOf(
      "<skin><templates><template name=\"T\"><switch name=\"s\"/>"
      "</template></templates></skin>");
  const size_t one = sizeOf(
      "<skin><templates><template name=\"T\"><switch name=\"s\" "
      "onMousedown=\"x\"/></template></templates></skin>");
  // Five empty strings (4 bytes each) and one of "x" (4 + 2 bytes) after the flag.
  EXPECT_EQ(one - none, 5u * 4u + 6u);
}

TEST_F(CompiledTest, BitmapRecordsRoundTrip) {
  UDIBitmap bitmap(UPoint(3, 2), 24, nullptr);
  ASSERT_NE(bitmap.getBits(), nullptr);
  // The pattern also fills the padding at the end of each row, because the records hold whole rows
  // and the comparison below covers them.
  for (int32 i = 0; i < 2 * bitmap.getRowBytes(); ++i) bitmap.getBits()[i] = uint8(i * 7);
  FMemoryStream s;
  UIBinaryContext w(&s);
  ASSERT_TRUE(writeBitmapRecord(w, bitmap, 0.0f));
  const Bytes b = bytesOf(s);
  // Three pixels of 24 bits take 9 bytes, which are padded to 12 when rows are aligned to 4 bytes
  // and to 64 otherwise.
  const int32 rowBytes = UDIBitmap::kRowAlignment == 4 ? 12 : 64;
  EXPECT_EQ(bitmap.getRowBytes(), rowBytes);
  // The 17 bytes before the pixels are four words (width, height, depth and data size) and one
  // flag byte. The flag is 0 here and the rows follow uncompressed, so the total can be computed
  // exactly.
  ASSERT_EQ(b.size(), 17u + 2u * rowBytes);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 17),
            cat({le32(3), le32(2), le32(24), le32(2 * rowBytes), {0}}));
  // Writing left the position at the end of the stream. The end must also be set by hand, since
  // the record reader is called directly and checks the claimed data size against it.
  s.rewind();
  UIBinaryContext r(&s);
  r.end = s.getSize();
  UDIBitmap* back = readBitmapRecord(r);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getDepth(), 24);
  EXPECT_EQ(std::memcmp(back->getBits(), bitmap.getBits(), 2 * rowBytes), 0);
  back->release();
}

// A loaded bitmap is stored with its pixels and comes back with the node's alpha and mask;
// a bitmap that is not loaded comes back without one.
TEST_F(CompiledTest, BitmapNodesKeepTheirPixels) {
  UIDescription* d = parseCompiledText(
      "<skin><resources><bitmap name=\"b\" path=\"b.png\" "
      "alpha=\"128\" mask=\"#FF00FF\"/><bitmap name=\"c\" "
      "path=\"c.png\"/></resources></skin>");
  ASSERT_NE(d, nullptr);
  auto* node = static_cast<FBitmapNode*>(d->findBitmapNode("b"));
  ASSERT_NE(node, nullptr);
  UDIBitmap* picture = new UDIBitmap(UPoint(2, 2), 32, nullptr);
  ASSERT_NE(picture->getBits(), nullptr);
  picture->fill(0x336699);
  node->setBitmapObject(picture);
  // Gives up only the reference made by new. The node keeps the bitmap, whose pixels are still
  // needed when the description is compiled on the next line.
  picture->release();
  const Bytes bytes = compiled(*d);
  d->release();
  UIDescription* back = readBytes(bytes);
  ASSERT_NE(back, nullptr);
  auto* b = static_cast<FBitmapNode*>(back->findBitmapNode("b"));
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->getBitmapObject(), nullptr);
  auto* read = static_cast<UDIBitmap*>(b->getBitmapObject());
  EXPECT_EQ(read->getWidth(), 2);
  EXPECT_EQ(read->getDepth(), 32);
  // The picture was made without opacity or a transparent colour; both values come from the node's
  // "alpha" and "mask" attributes when the bitmap is read back.
  EXPECT_EQ(read->getOpacity(), 128);
  EXPECT_TRUE(read->hasTransparentColor());
  // Pixels are stored blue first, so 0x336699 lies in memory as 99, 66, 33.
  EXPECT_EQ(read->rowFromTop(1)[0], 0x99);
  EXPECT_EQ(read->rowFromTop(1)[1], 0x66);
  EXPECT_EQ(read->rowFromTop(1)[2], 0x33);
  auto* c = static_cast<FBitmapNode*>(back->findBitmapNode("c"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getBitmapObject(), nullptr);
  back->release();
}

// Records that claim what the file cannot hold are refused before memory is taken.
TEST_F(CompiledTest, BadBitmapRecordsAreRefused) {
  // The length of a row of one 32-bit pixel: 4 bytes, or 64 with the wider alignment. The cases
  // build on it so that a record is refused for the reason it names and not for a wrong row size.
  // In the huge picture a single row would already need about 8 GB, and width times height does
  // not fit in 32 bits.
  const int32 row = UDIBitmap::kRowAlignment == 4 ? 4 : 64;
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"zero width", cat({le32(0), le32(1), le32(32), le32(0), {0}})},
      {"negative height", cat({le32(1), le32(-1), le32(32), le32(row), {0}, Bytes(row)})},
      {"depth 12", cat({le32(1), le32(1), le32(12), le32(row), {0}, Bytes(row)})},
      {"size other than the rows",
       cat({le32(1), le32(1), le32(32), le32(row + 4), {0}, Bytes(row + 4)})},
      {"size beyond the file", cat({le32(1), le32(1), le32(32), le32(row), {0}, Bytes(row - 1)})},
      {"huge picture",
       cat({le32(0x7FFFFFFF), le32(0x7FFFFFFF), le32(32), le32(16), {0}, Bytes(16)})},
      {"unknown flag", cat({le32(1), le32(1), le32(32), le32(row), {2}, Bytes(row)})},
      {"compressed garbage", cat({le32(1), le32(1), le32(32), le32(4), {1}, {1, 2, 3, 4}})},
  };
  // The cases use EXPECT, so one record that is wrongly accepted does not hide the results of the
  // others.
  for (const auto& c : cases) {
    FMemoryStream s(const_cast<uint8*>(c.bytes.data()), static_cast<int64>(c.bytes.size()));
    UIBinaryContext r(&s);
    r.end = s.getSize();
    UDIBitmap* b = readBitmapRecord(r);
    EXPECT_EQ(b, nullptr) << c.what;
    if (b) b->release();
  }
}

TEST_F(CompiledTest, DamagedFilesAreRefused) {
  UIDescription* d = parseCompiledText(kSkin);
  ASSERT_NE(d, nullptr);
  const Bytes good = compiled(*d);
  d->release();
  // Works on a copy, so each case differs from the good file in one place only. The replacement
  // must lie wholly inside the file, because std::copy does not extend the vector.
  auto patched = [&](size_t at, Bytes with) {
    Bytes b = good;
    std::copy(with.begin(), with.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  // The first record starts after magic, version, the language and the "SHDR" tag.
  const size_t record = 8 + 7 + 4;
  // Within the record the type is at 4, the length of the name at 8, that of the data at 12 and
  // the child count at 16. The last offset holds only because the header node has neither name nor
  // data. The language patch at 12 skips the magic, the version and the length word, turning "us"
  // into "de" without changing the length.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"magic", patched(0, {'U', 'I', 'D', 'D'})},
      {"version", patched(4, le32(0x100B))},
      {"language", patched(12, {'d', 'e'})},
      {"record tag", patched(record, {'N', 'O', 'D', 'F'})},
      {"type without a class", patched(record + 4, le32(24))},
      {"type outside the table", patched(record + 4, le32(1000))},
      {"string too long", patched(record + 8, le32(60000))},
      {"negative string", patched(record + 8, le32(-5))},
      {"cut short", Bytes(good.begin(), good.end() - 3)},
      {"child count beyond the file", patched(record + 16, le32(0x10000000))},
      {"negative child count", patched(record + 16, le32(-1))},
  };
  for (const auto& c : cases) {
    UIDescription* back = readBytes(c.bytes);
    EXPECT_EQ(back, nullptr) << c.what;
    if (back) back->release();
  }
}

// Records nested deeper than the reader allows are refused without exhausting the stack.
TEST_F(CompiledTest, DeepNestingIsRefused) {
  // Builds a file whose header chunk is a chain: each record claims one child, which is the next
  // record, and the last claims none. The three zero words after it stand for the other chunks, so
  // the file is complete and only its depth can be the reason for a refusal.
  auto nested = [](int depth) {
    Bytes b =
        cat({{'U', 'I', 'D', 'C'}, le32(0x100A), {3, 0, 0, 0, 'u', 's', 0}, {'S', 'H', 'D', 'R'}});
    for (int i = 0; i < depth; ++i)
      for (const Bytes& part :
           {Bytes{'N', 'O', 'D', 'E'}, le32(3), le32(0), le32(0), le32(i + 1 < depth ? 1 : 0)})
        b.insert(b.end(), part.begin(), part.end());
    for (int i = 0; i < 3; ++i) b.insert(b.end(), 4, 0);
    return b;
  };
  // The chain of 100 must be accepted, which shows that the bytes built here are well formed. The
  // long chain has 100000 records of 20 bytes, about 2 MB, so its size alone is nothing unusual.
  UIDescription* shallow = readBytes(nested(100));
  EXPECT_NE(shallow, nullptr);
  if (shallow) shallow->release();
  EXPECT_EQ(readBytes(nested(100000)), nullptr);
}

TEST_F(CompiledTest, StalenessFollowsTheFileTimes) {
  FNPath source = sourceFile("skin.xml", kSkin);
  UIDescription* d = parseCompiledText(kSkin);
  ASSERT_TRUE(writeCompiledDescription(d, &source));
  d->release();
  const auto file = compiledFile(source);
  ASSERT_TRUE(std::filesystem::exists(file));
  // Both files get the same time in whole seconds, so the first check tests exact equality, which
  // still counts as fresh. One second more on the source is then enough to make the compiled file
  // stale.
  const auto t = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(file));
  setTime(file, t);
  setTime(temp_->at("skin/skin.xml"), t);
  UIDescription* equal = readCompiledDescription(&source, false);
  EXPECT_NE(equal, nullptr);
  if (equal) equal->release();
  setTime(temp_->at("skin/skin.xml"), t + std::chrono::seconds(1));
  EXPECT_EQ(readCompiledDescription(&source, false), nullptr);
  // Without the source the compiled file is not used either.
  std::filesystem::remove(temp_->at("skin/skin.xml"));
  EXPECT_EQ(readCompiledDescription(&source, false), nullptr);
}

TEST_F(CompiledTest, ANewerIncludeRejectsButTranslationsDoNot) {
  const std::string text =
      "<skin><header><include file=\"part.xml\"/>"
      "<translations file=\"de.xml\"/></header></skin>";
  FNPath source = sourceFile("skin.xml", text);
  UIDescription* d = parseCompiledText(text);
  ASSERT_TRUE(writeCompiledDescription(d, &source));
  d->release();
  const auto file = compiledFile(source);
  // The compiled file keeps its own time, which lies at or after t but before t + 1 second. A file
  // set to t is therefore not newer, and one set to t + 1 second is.
  const auto t = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(file));
  setTime(temp_->at("skin/skin.xml"), t);
  // Reads the header only, which is enough here because the includes are listed there. It captures
  // by reference, so each call sees the file times as they are at that moment.
  auto valid = [&]() {
    UIDescription* back = readCompiledDescription(&source, true);
    if (back) back->release();
    return back != nullptr;
  };
  EXPECT_TRUE(valid()) << "a missing include is ignored";
  // The stream closes at the end of the statement, before the time is set; a later write would
  // replace that time with the current one.
  std::ofstream(temp_->at("skin/de.xml")) << "x";
  setTime(temp_->at("skin/de.xml"), t + std::chrono::seconds(5));
  EXPECT_TRUE(valid()) << "translations are not tested";
  std::ofstream(temp_->at("skin/part.xml")) << "x";
  setTime(temp_->at("skin/part.xml"), t);
  EXPECT_TRUE(valid());
  setTime(temp_->at("skin/part.xml"), t + std::chrono::seconds(1));
  EXPECT_FALSE(valid());
}

TEST_F(CompiledTest, AnotherLanguageMakesTheFileUnusable) {
  FNPath source = sourceFile("skin.xml", kSkin);
  UIDescription* d = parseCompiledText(kSkin);
  ASSERT_TRUE(writeCompiledDescription(d, &source));
  d->release();
  // The source gets the compiled file's time, rounded down, so age cannot be the reason for the
  // refusal and only the language is left.
  setTime(temp_->at("skin/skin.xml"), std::chrono::floor<std::chrono::seconds>(
                                          std::filesystem::last_write_time(compiledFile(source))));
  UTranslator::global().setCurrentLanguage("de");
  EXPECT_EQ(readCompiledDescription(&source, false), nullptr);
  // With the first language back, the same file is accepted again: a refusal for the language
  // leaves it in place and usable.
  UTranslator::global().setCurrentLanguage("us");
  UIDescription* back = readCompiledDescription(&source, false);
  EXPECT_NE(back, nullptr);
  if (back) back->release();
}

TEST_F(CompiledTest, AFailedWriteLeavesNoFile) {
  FNPath source = sourceFile("skin.xml", kSkin);
  // The compiled file's folder is a file: nothing can be created.
  std::ofstream(temp_->at("data/Compiled Skins")) << "x";
  UIDescription* d = parseCompiledText(kSkin);
  EXPECT_FALSE(writeCompiledDescription(d, &source));
  d->release();
  // The plain file that blocks the name must not have been replaced by a folder.
  EXPECT_FALSE(std::filesystem::is_directory(temp_->at("data/Compiled Skins")));
}

// A damaged compiled file is passed over: the skin is parsed and the file written anew.
TEST_F(CompiledTest, ADamagedCacheFallsBackToTheSkin) {
  FNPath source = sourceFile("skin.xml", kSkin);
  // No compiled file exists yet, so this load parses the skin and writes one, as the check below
  // confirms.
  UIDescription* first = loadDescriptionFile(&source, nullptr);
  ASSERT_NE(first, nullptr);
  first->release();
  const auto file = compiledFile(source);
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string whole = readCompiledFile(file.string());
  const auto t = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(file));
  // Opening the file for writing empties it first, so only the first half of the old bytes is
  // left.
  std::ofstream(file, std::ios::binary) << whole.substr(0, whole.size() / 2);
  // The rewrite gave the file a new time. Both files are set to t, so the compiled one still
  // counts as fresh and is refused for its contents alone.
  setTime(file, t);
  setTime(temp_->at("skin/skin.xml"), t);
  EXPECT_EQ(readCompiledDescription(&source, false), nullptr);
  UIDescription* again = loadDescriptionFile(&source, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->findTemplate("Main"), nullptr);
  again->release();
  // The second load must write the very same bytes, so the compiled form may depend on nothing
  // that changes between two loads, such as the time of writing.
  EXPECT_EQ(readCompiledFile(file.string()), whole);
}
} // namespace
