/*
 * Checks FAttributes as a store of named values: getters that convert, lists with a read cursor,
 * ownership of objects, copying and sharing, and the byte form that goes through an FArchive. For
 * the byte form, written turns a set into bytes and readBack fills a set from them, while append
 * and appendName build streams by hand, so both directions can be held against fixed bytes.
 * Further tests feed the reader cut, oversized and corrupted streams. Others pass entries between
 * a set and outside lists or id-keyed cells by way of a nested set. Objects handed out with a
 * reference are dropped by the test, and counts are checked where ownership could go wrong.
 */
#include "CmArray.h"
#include "CmBuffer.h"
#include "CmString.h"
#include "FArchive.h"
#include "FAttrBuffer.h"
#include "FAttrList.h"
#include "FAttributes.h"
#include "FClassRegistry.h"
#include "FIntIDAttribute.h"
#include "FMemoryStream.h"
#include "FStringIDAttribute.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {
using ByteVector = std::vector<uint8>;

// Copies the bytes out before the stream goes out of scope, so the result stands on its own. A
// failed write is reported as a test failure, but the bytes written so far are still returned.
ByteVector written(const FAttributes& set) {
  FMemoryStream stream;
  FArchive archive(&stream, true);
  EXPECT_TRUE(set.write(archive));
  const uint8* p = reinterpret_cast<const uint8*>(stream.getData());
  return ByteVector(p, p + stream.getSize());
}

// Offers just the first length bytes to the reader, so a caller can imitate a cut stream without
// changing the vector. The answer is that of read, and set keeps whatever was read before a
// failure.
bool readBack(const ByteVector& bytes, FAttributes& set, size_t length) {
  FMemoryStream stream(const_cast<uint8*>(bytes.data()), static_cast<int64>(length));
  FArchive archive(&stream, false);
  return set.read(archive);
}

void append(ByteVector& b, std::initializer_list<int> values) {
  for (int v : values) b.push_back(static_cast<uint8>(v));
}
// A name is stored as a four-byte length, low byte first, then its characters with the closing
// zero, which the length counts. "a" becomes 02 00 00 00 61 00. Only the two low length bytes are
// filled here, so n must stay below 65536.
void appendName(ByteVector& b, const char* name) {
  const uint32 n = static_cast<uint32>(std::strlen(name) + 1);
  append(b, {int(n & 0xFF), int(n >> 8 & 0xFF), 0, 0});
  for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8>(name[i]));
}
} // namespace

TEST(FAttributes, NumberGettersConvertByKind) {
  FAttributes set;
  set.setDouble("f", 2.9);
  set.setDouble("nf", -2.9);
  set.setString("t", "17");
  set.setInt("three", 3);
  set.setInt("i256", 256);
  set.setInt("minus", -1);
  set.setString("word", "abc");
  struct Case {
    const char* name;
    const char* key;
    bool ok64;
    int64 v64;
  };
  // A text that is no number still counts as converted and gives 0. Of these cases only the
  // missing name makes getInt64 fail.
  const Case cases[] = {
      {"float truncates", "f", true, 2},  {"negative float truncates", "nf", true, -2},
      {"text as decimal", "t", true, 17}, {"integer", "three", true, 3},
      {"missing", "nothing", false, 0},   {"non-number text", "word", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects -555, so a getter that answers true without writing its result is caught.
    int64 v = -555;
    EXPECT_EQ(set.getInt64(c.key, v), c.ok64);
    if (c.ok64) {
      EXPECT_EQ(v, c.v64);
    }
  }
  double d = 0;
  EXPECT_TRUE(set.getDouble("three", d));
  EXPECT_EQ(d, 3.0);
  EXPECT_FALSE(set.getDouble("word", d)); // "%lf" scans nothing
  EXPECT_TRUE(set.getDouble("t", d));
  EXPECT_EQ(d, 17.0);
  bool b = false;
  // 256 is true although its low byte is 0, so the whole value is tested before narrowing; -1 is
  // false, so the sign matters too.
  EXPECT_TRUE(set.getBool("i256", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(set.getBool("minus", b));
  EXPECT_FALSE(b);
  uint8 u8 = 1;
  int8 i8 = 1;
  // The narrow getters keep the low bits and still answer true: 256 is 0x100 and becomes 0, -1
  // becomes 255 when unsigned. A caller gets no sign that the value did not fit.
  EXPECT_TRUE(set.getUInt8("i256", u8));
  EXPECT_EQ(u8, 0);
  EXPECT_TRUE(set.getInt8("minus", i8));
  EXPECT_EQ(i8, -1);
  EXPECT_TRUE(set.getUInt8("minus", u8));
  EXPECT_EQ(u8, 255);
  int16 i16 = 7;
  EXPECT_FALSE(set.getInt16("nothing", i16));
  EXPECT_EQ(i16, 7); // a failed getter leaves the variable
  float f = 0;
  EXPECT_TRUE(set.getFloat("f", f));
  EXPECT_FLOAT_EQ(f, 2.9f);
  EXPECT_EQ(set.getInt64Value("nothing"), 0);
  EXPECT_EQ(set.getDoubleValue("nf"), -2.9);
}

TEST(FAttributes, TextsObjectsAndRemoval) {
  FAttributes set;
  set.setString("a", "1");
  set.setString("b", "2");
  set.setString("a", "3");
  set.setString("A", "4");
  // Three entries, not four: the second store under "a" replaced the first, while "A" is a name of
  // its own because case counts.
  ASSERT_EQ(set.countEntries(), 3);
  EXPECT_STREQ(set.getList().at(0)->getNameText(), "a");
  EXPECT_STREQ(set.getCString("a"), "3");
  static const char borrowed[] = "kept by caller";
  set.setString("borrowed", borrowed, false);
  // Compares the pointers, not the texts. With false the set keeps the caller's buffer, which must
  // then outlive the entry.
  EXPECT_EQ(set.getCString("borrowed"), borrowed);
  FString s;
  EXPECT_TRUE(set.getString("A", s));
  EXPECT_STREQ(s.text(), "4");
  EXPECT_FALSE(set.getString("missing", s));
  set.setFString("fs", FString(), true);
  EXPECT_STREQ(set.getCString("fs"), "");

  CmString* held = new CmString("object");
  set.setObject("o", held, true);
  EXPECT_TRUE(set.getString("o", s)); // the text of a CmString object
  EXPECT_STREQ(s.text(), "object");
  CmObject* got = set.getObject("o", "CmString");
  ASSERT_EQ(got, held);
  EXPECT_EQ(held->getRefCount(), 2); // getObject adds a reference for the caller
  got->dropReference();
  EXPECT_EQ(set.getObject("o", "FAttributes"), nullptr);
  // With null, setOptionalObject leaves the name in the set, while setObject takes the entry out.
  EXPECT_TRUE(set.setOptionalObject("o", nullptr, true));
  EXPECT_TRUE(set.contains("o"));
  set.setObject("o", nullptr, true);
  EXPECT_FALSE(set.contains("o"));
  EXPECT_TRUE(set.removeAll());
  EXPECT_EQ(set.countEntries(), 0);
}

TEST(FAttributes, ListsReadInOrderThenFailOnceAndStartAgain) {
  FAttributes set;
  for (int64 v : {10, 20, 30}) EXPECT_TRUE(set.setIntList("i", v));
  EXPECT_EQ(set.getListCount("i"), 3);
  int64 v = 0;
  for (int64 expected : {10, 20, 30}) {
    ASSERT_TRUE(set.getIntList("i", v));
    EXPECT_EQ(v, expected);
  }
  // This one failure marks the end and moves the cursor back, so a loop that stops on it can run
  // again from 10.
  EXPECT_FALSE(set.getIntList("i", v));
  ASSERT_TRUE(set.getIntList("i", v));
  EXPECT_EQ(v, 10);
  int16 small = 0;
  // The int16 overload uses the same cursor as the int64 one, so it goes on with 20.
  ASSERT_TRUE(set.getIntList("i", small));
  EXPECT_EQ(small, 20);
  // Without the rewind the next read would give 30.
  EXPECT_TRUE(set.rewindList("i"));
  ASSERT_TRUE(set.getIntList("i", v));
  EXPECT_EQ(v, 10);
  set.setInt("plain", 1);
  // A plain integer has no cursor, so there is nothing to rewind and its list count is 0.
  EXPECT_FALSE(set.rewindList("plain"));
  EXPECT_EQ(set.getListCount("plain"), 0);

  set.setFloatList("f", 0.5);
  double d = 0;
  EXPECT_TRUE(set.getFloatList("f", d));
  EXPECT_EQ(d, 0.5);

  EXPECT_TRUE(set.setStringList("s", "one", true));
  // The list has one ownership flag for its texts, set by the first store, so a borrowed text
  // cannot join owned ones.
  EXPECT_FALSE(set.setStringList("s", "two", false)); // another owns-texts flag
  EXPECT_FALSE(set.setStringList("s", nullptr, true));
  FString s;
  EXPECT_TRUE(set.getStringList("s", s));
  EXPECT_STREQ(s.text(), "one");

  FAttributes* sub = new FAttributes;
  sub->setIntList("inner", 1);
  int64 dummy = 0;
  // Moves the inner cursor off 0, so that the 0 checked below proves rewindAll went into the
  // sub-list.
  sub->getIntList("inner", dummy);
  // The sub-list takes over the reference from new; the only one the test drops later is the one
  // nextSubAttributes adds.
  EXPECT_TRUE(set.appendSubAttributes("subs", sub));
  set.rewindAll(); // reaches the lists of every set of a sub-list
  FAttributes* next = set.nextSubAttributes("subs");
  ASSERT_EQ(next, sub);
  // Reads the cursor directly, since a read would move it. An empty sub gives -1, which fails the
  // check as well.
  EXPECT_EQ(sub->getList().at(0)
                ? static_cast<FAttrList*>(sub->getList().at(0)->getObject())->getCursor()
                : -1,
            0);
  next->dropReference();
  EXPECT_EQ(set.nextSubAttributes("subs"), nullptr);
}

TEST(FAttributes, ObjectListsKeepTheirOwnership) {
  FAttributes set;
  CmString* a = new CmString("a");
  EXPECT_TRUE(set.appendToObjectList("shared", a, false));
  EXPECT_EQ(a->getRefCount(), 2); // the sharing list adds its own
  // Passing true gives the object away, so the set must release it even when it refuses: the test
  // keeps no pointer with which to do so.
  EXPECT_FALSE(set.appendToObjectList("shared", new CmString("x"), true)); // refused, released
  CmString* b = new CmString("b");
  EXPECT_TRUE(set.appendToObjectList("owned", b, true));
  // An owning list takes over the caller's reference instead of adding one.
  EXPECT_EQ(b->getRefCount(), 1);
  EXPECT_FALSE(set.appendToObjectList("owned", a, false));
  // Refused with false, so nothing was given away and the count must not move.
  EXPECT_EQ(a->getRefCount(), 2);
  CmObject* got = set.getObjectFromList("shared", "CmString");
  EXPECT_EQ(got, a);
  // Three references: the test's, the list's and the one getObjectFromList added for the caller.
  EXPECT_EQ(a->getRefCount(), 3);
  got->dropReference();
  EXPECT_EQ(set.getObjectFromList("owned", "FAttributes"), nullptr); // wrong class
  a->dropReference();
}

TEST(FAttributes, CopyLeavesOutMarkerBAndCopiesOwnedTexts) {
  FAttributes set;
  set.setInt("kept", 1);
  // The third argument is the marker. An entry with marker 2 is part of the set, but clone leaves
  // it out.
  set.getList().setInt("volatile", 2, 2);
  set.setStringList("s", "text", true);
  FAttributes* copy = static_cast<FAttributes*>(set.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->contains("kept"));
  EXPECT_FALSE(copy->contains("volatile"));
  // getObject of the list adds no reference, unlike getObject of the set, so neither pointer is
  // dropped here.
  auto* mine = static_cast<FStringList*>(set.getList().getObject("s", "FStringList"));
  auto* theirs = static_cast<FStringList*>(copy->getList().getObject("s", "FStringList"));
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(mine, theirs);
  // The lists own their texts, so a shared pointer would mean that both free the same block.
  EXPECT_NE(mine->at(0), theirs->at(0));
  EXPECT_STREQ(theirs->at(0), "text");
  copy->dropReference();
}

TEST(FAttributes, StoreAttributesSharesTheEntries) {
  FAttributes a;
  FAttributes b;
  b.setInt("old", 1);
  // Makes b use the entries of a. What b held before is replaced, not merged, which is why "old"
  // is gone.
  EXPECT_TRUE(a.storeAttributes(b));
  a.setInt("x", 5);
  EXPECT_EQ(b.getInt64Value("x"), 5);
  EXPECT_FALSE(b.contains("old"));
  FAttributes c;
  EXPECT_TRUE(c.loadAttributes(b));
  // By now a, b and c share one list of entries, so a value set through c is seen through a.
  c.setInt("y", 6);
  EXPECT_EQ(a.getInt64Value("y"), 6);
}

TEST(FAttributes, BinaryValuesInEveryForm) {
  const char bytes[] = "0123456789";
  FAttributes set;
  set.setBinary("copy", bytes, 10, true);
  set.setBinary("ref", bytes, 10, false);
  FMemoryStream* stream = new FMemoryStream;
  stream->write(bytes, 4);
  set.setObject("stream", stream, true);
  CmObject* buffer = set.getObject("copy", "CmBuffer");
  ASSERT_NE(buffer, nullptr);
  buffer->dropReference();
  struct Case {
    const char* name;
    int32 size;
  };
  // Three kinds of storage must answer alike: a copied block, the caller's own bytes, and a memory
  // stream, whose size is the 4 bytes written to it.
  for (const Case& c : {Case{"copy", 10}, Case{"ref", 10}, Case{"stream", 4}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(set.getBinarySize(c.name), c.size);
    char out[16] = {};
    EXPECT_TRUE(set.getBinary(c.name, out, c.size));
    EXPECT_EQ(std::memcmp(out, bytes, static_cast<size_t>(c.size)), 0);
    // One byte too many is refused outright. out has 16 places and at most 11 are asked for, so a
    // wrong success would fail the test without overrunning it.
    EXPECT_FALSE(set.getBinary(c.name, out, c.size + 1)); // more than the block holds
  }
  EXPECT_EQ(set.getBinarySize("missing"), 0);

  // Written and read back, every binary value is a memory stream of the same size.
  FAttributes back;
  ByteVector w = written(set);
  ASSERT_TRUE(readBack(w, back, w.size()));
  for (const char* name : {"copy", "ref", "stream"}) {
    SCOPED_TRACE(name);
    CmObject* o = back.getObject(name, "FMemoryStream");
    ASSERT_NE(o, nullptr);
    o->dropReference();
    EXPECT_EQ(back.getBinarySize(name), set.getBinarySize(name));
  }
}

// Pins the stored form byte by byte, because sets stored earlier can be read back only while it
// stays the same. After the count, an entry is its name, a two-byte kind and the value; numbers
// are stored low byte first.
TEST(FAttributes, ArchiveFormByteLayout) {
  FAttributes set;
  set.setInt("a", 1);
  set.setDouble("f", 0.5);
  set.setString("t", "hi");
  set.setBinary("b", "xyz", 3, true);
  set.setIntList("l", 5);
  ByteVector expected;
  // The stream opens with the number of entries in four bytes.
  append(expected, {5, 0, 0, 0});
  appendName(expected, "a");
  // Kind 1, an integer: the value follows in eight bytes.
  append(expected, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  appendName(expected, "f");
  // Kind 4, a float: 0.5 is 0x3FE0000000000000 as a double, so its last two bytes are E0 3F.
  append(expected, {4, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F});
  appendName(expected, "t");
  // Kind 8, a text: a four-byte length and the characters. Unlike a name, it has no closing zero
  // and the length does not count one.
  append(expected, {8, 0, 2, 0, 0, 0, 'h', 'i'});
  appendName(expected, "b");
  // Kind 2, an object, is followed by a two-byte sub-kind. Sub-kind 7 is a binary value: four
  // bytes of size, then the bytes.
  append(expected, {2, 0, 7, 0, 3, 0, 0, 0, 'x', 'y', 'z'});
  appendName(expected, "l");
  // Sub-kind 2 is an integer list: a four-byte count, here 1, then eight bytes for the item.
  append(expected, {2, 0, 2, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0});
  ByteVector w = written(set);
  EXPECT_EQ(w, expected);

  FAttributes back;
  ASSERT_TRUE(readBack(w, back, w.size()));
  EXPECT_EQ(back.getInt64Value("a"), 1);
  EXPECT_EQ(back.getDoubleValue("f"), 0.5);
  EXPECT_STREQ(back.getCString("t"), "hi");
  EXPECT_EQ(back.getListCount("l"), 1);
  // "b" comes back as a memory stream and not as the copied block it was, yet it must be written
  // as the same bytes again.
  EXPECT_EQ(written(back), expected);
}

TEST(FAttributes, ArchiveFormRoundTripsListsAndNestedSets) {
  FAttributes set;
  set.setStringList("names", "x", true);
  set.setStringList("names", "yz", true);
  set.setFloatList("fl", 1.25);
  FAttributes* nested = new FAttributes;
  nested->setInt("deep", 42);
  set.setObject("nested", nested, true);
  FAttributes* item = new FAttributes;
  item->setString("s", "in sub-list");
  set.appendSubAttributes("subs", item);
  set.appendToObjectList("objects", new CmString("listed"), true);
  CmString* twice = new CmString("twice");
  // With false the reference from new stays with the test, which is why twice is dropped at the
  // end.
  set.setObject("one", twice, false);
  set.setObject("two", twice, false);
  set.setString("empty", "", true);

  ByteVector w = written(set);
  FAttributes back;
  ASSERT_TRUE(readBack(w, back, w.size()));
  FString s;
  EXPECT_TRUE(back.getStringList("names", s));
  EXPECT_STREQ(s.text(), "x");
  EXPECT_TRUE(back.getStringList("names", s));
  EXPECT_STREQ(s.text(), "yz");
  ASSERT_NE(back.getAttributes("nested"), nullptr);
  EXPECT_EQ(back.getAttributes("nested")->getInt64Value("deep"), 42);
  FAttributes* sub = back.nextSubAttributes("subs");
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(sub->getCString("s"), "in sub-list");
  sub->dropReference();
  CmObject* listed = back.getObjectFromList("objects", "CmString");
  ASSERT_NE(listed, nullptr);
  EXPECT_STREQ(static_cast<CmString*>(listed)->text(), "listed");
  listed->dropReference();
  // One object under two names comes back as two objects.
  CmObject* one = back.getObject("one", "CmString");
  CmObject* two = back.getObject("two", "CmString");
  ASSERT_TRUE(one && two);
  EXPECT_NE(one, two);
  EXPECT_STREQ(static_cast<CmString*>(two)->text(), "twice");
  one->dropReference();
  two->dropReference();
  EXPECT_FALSE(back.contains("empty")); // an empty text does not come back
  // Both calls must give the same nested set, not a copy of it.
  EXPECT_EQ(back.findAttributes("nested"), back.getAttributes("nested"));
  twice->dropReference();
}

TEST(FAttributes, ReadFailsCleanlyOnBadInput) {
  // Every strict prefix of a valid stream is a short read.
  FAttributes set;
  set.setInt("a", 1);
  set.setString("t", "text");
  set.setIntList("l", 3);
  FAttributes* nested = new FAttributes;
  nested->setDouble("d", 1.0);
  set.setObject("n", nested, true);
  set.setBinary("b", "12345", 5, true);
  const ByteVector w = written(set);
  // Starts at 0, so even an empty stream is a failed read and not an empty set. The other lengths
  // break off inside a count, a name, a kind, a size or a value.
  for (size_t n = 0; n < w.size(); ++n) {
    FAttributes back;
    EXPECT_FALSE(readBack(w, back, n)) << "prefix " << n;
  }

  struct Case {
    const char* name;
    ByteVector bytes;
  };
  std::vector<Case> cases;
  {
    ByteVector b;
    append(b, {1, 0, 0, 0});
    appendName(b, "x");
    // Low byte first, this is the kind 0x100.
    append(b, {0, 1}); // interface kind
    cases.push_back({"interface kind", b});
  }
  {
    ByteVector b;
    append(b, {1, 0, 0, 0});
    appendName(b, "x");
    append(b, {2, 0, 99, 0});
    cases.push_back({"unknown sub-kind", b});
  }
  {
    ByteVector b;
    append(b, {1, 0, 0, 0});
    appendName(b, "x");
    // 0x2711 is 10001. All the bytes do follow, so the read must fail because of the length itself
    // and not because the stream is short.
    append(b, {8, 0, 0x11, 0x27, 0, 0}); // 10001 bytes
    b.resize(b.size() + 10001, 'a');
    cases.push_back({"text of 10001 bytes", b});
  }
  {
    ByteVector b;
    // Announces 0x7FFFFFFF entries and brings none of them.
    append(b, {0xFF, 0xFF, 0xFF, 0x7F});
    cases.push_back({"count beyond the stream", b});
  }
  {
    ByteVector b;
    append(b, {1, 0, 0, 0});
    appendName(b, "x");
    append(b, {2, 0, 7, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2});
    cases.push_back({"binary size beyond the stream", b});
  }
  {
    ByteVector b;
    append(b, {1, 0, 0, 0});
    appendName(b, "x");
    // 0x40000000 items of eight bytes make 0x200000000 bytes. A 32-bit product would wrap to 0 and
    // seem to fit, so the size check has to hold for this count too.
    append(b, {2, 0, 2, 0, 0, 0, 0, 0x40});
    cases.push_back({"list count beyond the stream", b});
  }
  {
    ByteVector b;
    // Each round opens a set whose one entry is again a nested set, sub-kind 6. The count of 0
    // after the loop closes the innermost one, so the stream is well formed at that end and the
    // depth is what makes the read fail.
    for (int i = 0; i < FAttributes::kMaxReadDepth + 10; ++i) {
      append(b, {1, 0, 0, 0});
      appendName(b, "n");
      append(b, {2, 0, 6, 0});
    }
    append(b, {0, 0, 0, 0});
    cases.push_back({"nesting beyond the limit", b});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FAttributes back;
    EXPECT_FALSE(readBack(c.bytes, back, c.bytes.size()));
  }
}

TEST(FAttributes, ObjectsOfUnknownClassesAreSkippedAndTheReadGoesOn) {
  ByteVector b;
  // Four entries are announced but three follow: the read ends inside the third, so a fourth is
  // never looked for.
  append(b, {4, 0, 0, 0});
  appendName(b, "gone"); // a stored object of a class nobody registered
  // Sub-kind 108 carries a class name and then the object's own set, here with a count of 0. Both
  // are read past even though no object can be made.
  append(b, {2, 0, 108, 0});
  appendName(b, "NoSuchClassHere");
  append(b, {0, 0, 0, 0});
  appendName(b, "list"); // an object list whose only item is of such a class
  // Sub-kind 101 is an object list: a count, here 1, then a class name and a set for the item.
  append(b, {2, 0, 101, 0, 1, 0, 0, 0});
  appendName(b, "NoSuchClassHere");
  append(b, {0, 0, 0, 0});
  appendName(b, "refused"); // a stored object whose nested set cannot be read
  append(b, {2, 0, 108, 0});
  appendName(b, "FAttributes");
  append(b, {1, 0, 0, 0});
  appendName(b, "t");
  append(b, {8, 0, 0x11, 0x27, 0, 0}); // a text of 10001 bytes fails the nested read
  b.resize(b.size() + 10001, 'a');
  // The failure ends the read; what was read before it stays.
  FAttributes back;
  EXPECT_FALSE(readBack(b, back, b.size()));
  EXPECT_FALSE(back.contains("gone"));
  EXPECT_EQ(back.getListCount("list"), 0);
  // Only the item is dropped; its list is stored, empty.
  EXPECT_TRUE(back.contains("list"));
  EXPECT_FALSE(back.contains("refused"));

  ByteVector ok;
  // Here the unknown class is the only oddity, so the read succeeds. The reader must take exactly
  // the bytes of the skipped object, or "after" would be read from the wrong place.
  append(ok, {2, 0, 0, 0});
  appendName(ok, "gone");
  append(ok, {2, 0, 108, 0});
  appendName(ok, "NoSuchClassHere");
  append(ok, {0, 0, 0, 0});
  appendName(ok, "after");
  append(ok, {1, 0, 5, 0, 0, 0, 0, 0, 0, 0});
  FAttributes again;
  EXPECT_TRUE(readBack(ok, again, ok.size()));
  EXPECT_FALSE(again.contains("gone"));
  EXPECT_EQ(again.getInt64Value("after"), 5);
}

TEST(FAttributes, InterfaceAndPointerCellsAreLeftOutOfTheArchiveForm) {
  // Such a cell used to spoil the whole stored set: its kind cannot be read back.
  FAttributes set;
  set.setInt("before", 1);
  set.getList().setUnknown("iface", static_cast<IAttributes*>(&set), FAttributeList::kPlain);
  // lookup gives a cell for the new name at once, so it can be filled without a separate store.
  set.getList().lookup("ptr", 0)->setPointer(&set);
  set.setInt("after", 2);
  ByteVector w = written(set);
  FAttributes back;
  ASSERT_TRUE(readBack(w, back, w.size()));
  // The count written to the stream has to leave out the two skipped cells as well, or the reader
  // would look for four entries and run short.
  EXPECT_EQ(back.countEntries(), 2);
  EXPECT_EQ(back.getInt64Value("after"), 2);
}

TEST(FAttributes, ObjectsStoredAsNestedSets) {
  FAttributes set;
  CmString text("saved");
  // The object stores itself into a nested set kept under the name, and loadObject fills another
  // object from that set.
  EXPECT_TRUE(set.saveObject("obj", text));
  CmString loaded;
  EXPECT_TRUE(set.loadObject("obj", loaded));
  EXPECT_STREQ(loaded.text(), "saved");
  EXPECT_FALSE(set.loadObject("missing", loaded));
  CmObject plain; // stores nothing: the set is released
  EXPECT_FALSE(set.saveObject("plain", plain));
  EXPECT_FALSE(set.contains("plain"));
  EXPECT_TRUE(set.appendObject("many", CmString("1")));
  EXPECT_TRUE(set.appendObject("many", CmString("2")));
  CmString taken;
  // Items come back in the order in which they were appended, and a third take finds no more.
  EXPECT_TRUE(set.takeObject("many", taken));
  EXPECT_STREQ(taken.text(), "1");
  EXPECT_TRUE(set.takeObject("many", taken));
  EXPECT_STREQ(taken.text(), "2");
  EXPECT_FALSE(set.takeObject("many", taken));
}

TEST(FAttributes, AdditionalAttributesCarryUnmarkedCells) {
  FAttributeList source;
  source.setInt("i", 1);
  source.setFloat("f", 1.5);
  source.setString("t", "text", 0);
  source.setInt("hidden", 9, 1); // marker A stays out
  source.lookup("ptr", 0)->setPointer(&source);
  source.setObject("o", new CmString("obj"), FAttributeList::kOwned);
  FAttributes set;
  EXPECT_TRUE(set.storeAdditional(source));
  FAttributes* nested = set.getAttributes("Additional Attributes");
  ASSERT_NE(nested, nullptr);
  // Four of the six cells: i, f, t and o. The pointer cell and the marked one are left out.
  EXPECT_EQ(nested->countEntries(), 4);
  EXPECT_FALSE(nested->contains("hidden"));
  EXPECT_EQ(nested->getCString("t"), source.find("t")->getString()); // borrowed

  // Written at once (the nested set borrows), then read back and loaded into a new list.
  ByteVector w = written(set);
  FAttributes back;
  ASSERT_TRUE(readBack(w, back, w.size()));
  FAttributeList target;
  EXPECT_TRUE(back.loadAdditional(target));
  // Loading takes the nested set out of back, which is why the second loadAdditional at the end of
  // this part fails.
  EXPECT_FALSE(back.contains("Additional Attributes"));
  EXPECT_EQ(target.find("i")->getInt(), 1);
  EXPECT_EQ(target.find("f")->getFloat(), 1.5);
  EXPECT_STREQ(target.find("t")->getString(), "text");
  CmObject* o = target.getObject("o", "CmString");
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(static_cast<CmString*>(o)->text(), "obj");
  // back no longer holds the object, so the cell in target has to own it.
  EXPECT_EQ(target.find("o")->getFlags() & FAttributeValue::kOwned, FAttributeValue::kOwned);
  EXPECT_FALSE(back.loadAdditional(target));

  // Loading straight from the stored (plain) cells hands each object its own reference.
  FAttributeList direct;
  EXPECT_TRUE(set.loadAdditional(direct, nullptr));
  EXPECT_EQ(direct.getObject("o", nullptr), source.getObject("o", nullptr));
  // One reference belongs to source and one to direct; fetching the pointer through the lists adds
  // none.
  EXPECT_EQ(source.getObject("o", nullptr)->getRefCount(), 2);
}

TEST(FAttributes, ClassRecordAndAlias) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  for (const char* name : {"FAttributes", "Attributes"}) {
    SCOPED_TRACE(name);
    CmObject* made = registry->createObject(name);
    ASSERT_NE(made, nullptr);
    // An object made under the alias reports the class name, not the name it was asked for by.
    EXPECT_STREQ(made->getClassName(), "FAttributes");
    EXPECT_TRUE(made->isTypeOf("CmObject"));
    made->dropReference();
  }
  EXPECT_STREQ(FAttributes::classRecord.getPersistentName(), "Attributes");
  EXPECT_EQ(registry->createObject("FIntList"), nullptr); // the lists are not registered
}

TEST(FAttributes, ReadSurvivesEveryCorruptedByte) {
  FAttributes set;
  set.setInt("a", 1);
  set.setString("t", "text");
  set.setStringList("sl", "s", true);
  set.setFloatList("fl", 2.0);
  FAttributes* item = new FAttributes;
  item->setInt("x", 3);
  set.appendSubAttributes("subs", item);
  set.appendToObjectList("objs", new CmString("o"), true);
  set.setBinary("b", "12345", 5, true);
  const ByteVector w = written(set);
  // One byte at a time is replaced, so counts, lengths, kinds and names are each hit while the
  // rest stays valid. In the top byte of a four-byte size, 0x7F makes it huge and 0xFF makes it
  // negative when read as signed.
  for (size_t i = 0; i < w.size(); ++i) {
    for (uint8 value : {uint8(0x00), uint8(0x7F), uint8(0xFF)}) {
      ByteVector bad = w;
      bad[i] = value;
      FAttributes back;
      readBack(bad, back, bad.size()); // any answer, but no fault and no leak
    }
  }
}

TEST(FAttributes, AdditionalAttributesOfIdKeyedCells) {
  CmArray cells(0, 10);
  // The array owns its cells, so the ones made with new below are not dropped by the test.
  cells.setOwnership(CmContainer::kOwning);
  // The low byte of the id is the first character: 0x61 is "a", and 0x64 at the top is "d".
  FIntIDAttribute* a = new FIntIDAttribute(0x64636261u); // "abcd"
  a->setInt(1);
  FIntIDAttribute* b = new FIntIDAttribute(0x00007A79u); // "yz": a zero byte ends the name
  b->setString("t", false);
  // Marker 1 keeps this cell out, so the nested set has two entries and not three.
  FIntIDAttribute* hidden = new FIntIDAttribute(0x41u, 1);
  hidden->setInt(3);
  cells.add(a);
  cells.add(b);
  cells.add(hidden);
  FAttributes set;
  EXPECT_TRUE(set.storeAdditionalIDs(cells, "ids"));
  FAttributes* nested = set.getAttributes("ids");
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->getInt64Value("abcd"), 1);
  EXPECT_STREQ(nested->getCString("yz"), "t");
  EXPECT_EQ(nested->countEntries(), 2);

  CmArray target(0, 10);
  target.setOwnership(CmContainer::kOwning);
  FAttributes copy;
  // copy gets a clone of its own, because loading takes the nested set out of copy and the one in
  // set should stay.
  copy.setObject("ids", static_cast<FAttributes*>(nested->clone()), true);
  EXPECT_TRUE(copy.loadAdditionalIDs(target, "ids"));
  ASSERT_EQ(target.count(), 2);
  // Serves only as a search key. It is found only if loading turned the name "yz" back into the id
  // 0x00007A79.
  FIntIDAttribute probe(0x00007A79u);
  auto* found = static_cast<FIntIDAttribute*>(target.find(&probe));
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->getString(), "t");
  EXPECT_FALSE(copy.contains("ids"));
}
