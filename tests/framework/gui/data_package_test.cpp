// The data package: items by index and class, references, copies, conversion through the
// converter; the converter's text filter.
#include "CmString.h"
#include "FClass.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "UClipboard.h"
#include "UConverter.h"
#include "UDataPackage.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// An object that no filter writes as text and that converts into a string "converted".
class Opaque : public CmObject {};

// Stands in for a real conversion, with results the tests can recognise by their text. It refuses
// all reading and writing, so only convert has an effect.
class OpaqueFilter : public UConverterFilter {
public:
  bool canWrite(const CmObject&, const FFileType&) const override { return false; }
  bool write(const CmObject&, FStream&) const override { return false; }
  CmObject* read(FStream&, const char*) const override { return nullptr; }
  // Returns a new string whose single reference goes to the caller, or null when the pair of
  // object and class is not one of the two handled here.
  CmObject* convert(const CmObject& object, const char* className) const override {
    if (dynamic_cast<const Opaque*>(&object) && CmSameClassName(className, "CmString"))
      return new CmString("converted");
    // Matches derived paths such as FNPath too. The class asked for is CmObject, which is how
    // resolvePaths reaches this branch and gets "resolved".
    if (object.isTypeOf("FPath") && CmSameClassName(className, "CmObject"))
      return new CmString("resolved");
    return nullptr;
  }
};

// Registers the filter with the program-wide converter for one scope, so it is removed even when a
// failed ASSERT returns early. It does not own the filter: declare it after the filter, so that it
// is destroyed first.
struct ScopedFilter {
  explicit ScopedFilter(UConverterFilter* f) : filter(f) { TheConverter().addFilter(f); }
  ~ScopedFilter() { TheConverter().removeFilter(filter); }
  UConverterFilter* filter;
};

TEST(DataPackage, ItemsByIndexAndClass) {
  UDataPackage package;
  auto* text = new CmString("a");
  auto* path = new FNPath("/tmp/x", FPath::kFile);
  ASSERT_TRUE(package.add(text));
  ASSERT_TRUE(package.add(path));
  // Null is refused and takes no place; the count checked below stays 2.
  EXPECT_FALSE(package.add(nullptr));
  struct Case {
    const char* name;
    int32 index;
    const char* className;
    CmObject* expected;
  };
  // A class name matches the item's own class or a base of it, and a mismatch gives null even at a
  // valid index. Valid indexes run from 0 to count - 1, so 2 is already outside.
  const Case cases[] = {
      {"first, any class", 0, nullptr, text},
      {"first as a string", 0, "CmString", text},
      {"first as a base class", 0, "CmObject", text},
      {"first as a path", 0, "FPath", nullptr},
      {"second as a path", 1, "FPath", path},
      {"second as a native path", 1, "FNPath", path},
      {"index equal to the count", 2, nullptr, nullptr},
      {"negative index", -1, nullptr, nullptr},
  };
  // Compares pointers: getItem hands out the stored object itself and adds no reference, so
  // nothing is dropped here.
  for (const Case& c : cases)
    EXPECT_EQ(package.getItem(c.index, c.className), c.expected) << c.name;
  EXPECT_EQ(package.count(), 2);
  text->dropReference();
  path->dropReference();
}

TEST(DataPackage, HoldsOneReferencePerItemAndDropsThemOnRemoval) {
  auto* text = new CmString("held");
  {
    UDataPackage package;
    package.add(text);
    // The test's reference and the package's.
    EXPECT_EQ(text->getRefCount(), 2);
    CmObject* copy = package.clone();
    ASSERT_NE(copy, nullptr);
    // A clone shares the items instead of copying them, which is why the count rises to 3.
    // Dropping the clone brings it back to 2, and removeAll to 1.
    EXPECT_EQ(static_cast<UDataPackage*>(copy)->getItem(0), text);
    EXPECT_EQ(text->getRefCount(), 3);
    copy->dropReference();
    package.removeAll();
    EXPECT_EQ(package.count(), 0);
    EXPECT_EQ(text->getRefCount(), 1);
    package.add(text);
  }
  EXPECT_EQ(text->getRefCount(), 1); // the package's destruction gave its reference back
  text->dropReference();
}

TEST(DataPackage, ConvertsOnlyWhenAskedTo) {
  OpaqueFilter filter;
  ScopedFilter scoped(&filter);
  UDataPackage package;
  auto* opaque = new Opaque;
  auto* text = new CmString("own");
  package.add(opaque);
  package.add(text);

  EXPECT_EQ(package.getItem(0, "CmString"), nullptr); // getItem never converts
  // Unlike getItem, this also counts what the converter could make, so it succeeds where the call
  // above gave null.
  EXPECT_TRUE(package.canGetItem(0, "CmString"));
  EXPECT_FALSE(package.canGetItem(0, "FNPath"));
  EXPECT_FALSE(package.canGetItem(2, nullptr));

  CmObject* converted = package.getConverted(0, "CmString");
  ASSERT_NE(converted, nullptr);
  EXPECT_STREQ(static_cast<CmString*>(converted)->text(), "converted");
  EXPECT_EQ(converted->getRefCount(), 1); // the caller's
  converted->dropReference();

  CmObject* same = package.getConverted(1, "CmString");
  EXPECT_EQ(same, text); // an item of the class comes back itself, with a reference added
  // The test, the package and the returned pointer hold one each. The caller therefore drops the
  // result in the same way whether it was converted or is the stored item.
  EXPECT_EQ(text->getRefCount(), 3);
  same->dropReference();
  EXPECT_EQ(package.getConverted(0, "FNPath"), nullptr);
  opaque->dropReference();
  text->dropReference();
}

TEST(DataPackage, ResolvePathsReplacesPathsByTheirConversion) {
  OpaqueFilter filter;
  ScopedFilter scoped(&filter);
  UDataPackage package;
  auto* path = new FNPath("/tmp/some file.txt", FPath::kFile);
  auto* text = new CmString("stays");
  package.add(path);
  package.add(text);
  package.resolvePaths();
  // Replacement happens in place: the count and the order stay, and the string stands at the index
  // the path had.
  ASSERT_EQ(package.count(), 2);
  ASSERT_NE(package.getItem(0, "CmString"), nullptr);
  EXPECT_STREQ(static_cast<CmString*>(package.getItem(0))->text(), "resolved");
  EXPECT_EQ(package.getItem(0)->getRefCount(), 1); // the creation reference was given back
  EXPECT_EQ(package.getItem(1), text);
  // The package gave up its reference to the path when it put the string in its place.
  EXPECT_EQ(path->getRefCount(), 1);
  path->dropReference();
  text->dropReference();
}

TEST(DataPackage, ClassRecords) {
  struct Case {
    const char* name;
    const char* parent;
    bool factory;
  };
  const Case cases[] = {{"UDataPackage", "CmObject", true}, {"UClipboard", "UDataPackage", false}};
  for (const Case& c : cases) {
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address.
    FClass* record = c.name == std::string("UDataPackage") ? &UDataPackage::classRecord
                                                           : &UClipboard::classRecord;
    EXPECT_STREQ(record->getName(), c.name);
    ASSERT_NE(record->getParent(), nullptr) << c.name;
    EXPECT_STREQ(record->getParent()->getName(), c.parent) << c.name;
    // Null for a class whose record has no factory, as with UClipboard, although such an object
    // can still be constructed directly below.
    CmObject* made = record->createInstance();
    EXPECT_EQ(made != nullptr, c.factory) << c.name;
    if (made) {
      EXPECT_TRUE(made->isTypeOf("UDataPackage"));
      made->dropReference();
    }
  }
  UClipboard clipboard;
  EXPECT_TRUE(clipboard.isTypeOf("UDataPackage"));
  EXPECT_TRUE(clipboard.isTypeOf("UClipboard"));
  EXPECT_FALSE(UDataPackage().isTypeOf("UClipboard"));
  // The copy has to keep the derived class; a clone inherited unchanged from the data package
  // would report UDataPackage.
  CmObject* copy = clipboard.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->getClassName(), "UClipboard");
  copy->dropReference();
}

TEST(Converter, TextFilterWritesAndReadsStringsByLength) {
  // The length is given because of the zero byte at index 3: 3 + 1 + 3 + 2 + 5 = 14 bytes. Built
  // without it, the string would end after "one".
  const std::string bytes("one\0two\r\nthree", 14);
  CmString text(bytes.data(), static_cast<int32>(bytes.size()));
  Opaque opaque;
  UConverter& converter = TheConverter();
  // Both the object's class and the file type decide: the string is accepted as text but not as
  // XML, and the opaque object not even as text.
  EXPECT_TRUE(converter.canConvertFile(&text, TextFileType()));
  EXPECT_FALSE(converter.canConvertFile(&opaque, TextFileType()));
  EXPECT_FALSE(converter.canConvertFile(&text, gFileTypeXml));

  // The text's bytes and one closing zero byte.
  FMemoryStream stream;
  // Set before writing, since the converter goes by the stream's type; the XML stream at the end
  // is refused for the same string.
  stream.setFileType(TextFileType());
  ASSERT_TRUE(converter.writeObject(&text, stream));
  ASSERT_EQ(stream.getSize(), 15);
  EXPECT_EQ(std::string(stream.getData(), 15), bytes + std::string(1, '\0'));
  // Leaves out the closing zero but does not stop at the one inside the text, which would give 3.
  EXPECT_EQ(WrittenTextLength(stream.getData(), stream.getSize()), 14);

  // Writing left the position at the end, so reading has to start over from the first byte.
  stream.seek(0, 0);
  CmObject* read = converter.readObject(stream, "CmString");
  ASSERT_NE(read, nullptr);
  // The closing zero is not part of the string read back, while the inner zero and the CR LF pair
  // survive unchanged.
  EXPECT_EQ(static_cast<CmString*>(read)->length(), 14);
  EXPECT_EQ(std::string(static_cast<CmString*>(read)->text(), 14), bytes);
  read->dropReference();

  FMemoryStream xml;
  xml.setFileType(gFileTypeXml);
  EXPECT_FALSE(converter.writeObject(&text, xml));
  EXPECT_EQ(converter.readObject(xml, "CmString"), nullptr);
}
} // namespace
