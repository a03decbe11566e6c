#include "CmArray.h"
#include "CmBitSet.h"
#include "CmDelegatingUnknown.h"
#include "CmLinkedList.h"
#include "CmString.h"
#include "CmUID.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FIntIDAttribute.h"
#include "FMemoryStream.h"
#include "FNewArchive.h"
#include "FStringIDAttribute.h"
#include "IPersistentObject.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {
// Writes the set with its archive form and reads it into a new set (one reference).
FAttributes* throughArchiveForm(const FAttributes& set) {
  FMemoryStream stream;
  {
    FArchive out(&stream, true);
    EXPECT_TRUE(set.write(out));
  }
  stream.rewind();
  FAttributes* back = new FAttributes;
  FArchive in(&stream, false);
  EXPECT_TRUE(back->read(in));
  return back;
}

// Counts the live strings made by the tests below.
class CountedString : public CmString {
public:
  explicit CountedString(const char* text = nullptr) : CmString(text) { ++live(); }
  CountedString(const CountedString& other) : CmString(other) { ++live(); }
  ~CountedString() override { --live(); }
  CmObject* clone() const override { return new CountedString(*this); }
  static int& live() {
    static int n = 0;
    return n;
  }
};
} // namespace

TEST(ContainerAttributeForm, EveryModeRoundTripsWithExactReferences) {
  struct Case {
    const char* name;
    int16 mode;
  };
  const Case cases[] = {{"list only", CmContainer::kListOnly},
                        {"owning", CmContainer::kOwning},
                        {"sharing", CmContainer::kSharing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmString* a = new CmString("a");
    CmString* b = new CmString("b");
    {
      CmArray source(0, 10);
      source.setOwnership(c.mode);
      source.add(a);
      source.add(b);
      FAttributes set;
      ASSERT_TRUE(source.storeAttributes(set));
      int64 stored = -1;
      EXPECT_EQ(set.getInt64("ownership", stored), c.mode != CmContainer::kListOnly);
      if (c.mode != CmContainer::kListOnly) {
        EXPECT_EQ(stored, c.mode);
      }
      EXPECT_EQ(set.getListCount("obj"), 2);
      // The stored list holds a reference of its own to every element.
      EXPECT_EQ(a->getRefCount(), c.mode == CmContainer::kSharing ? 3 : 2);

      CmLinkedList loaded;
      ASSERT_TRUE(loaded.loadAttributes(set));
      EXPECT_EQ(loaded.getOwnership(), c.mode);
      ASSERT_EQ(loaded.count(), 2);
      EXPECT_EQ(loaded.at(0), a);
      EXPECT_EQ(loaded.at(1), b);
      // In every mode the loaded list owns the reference the load handed out.
      EXPECT_EQ(a->getRefCount(), c.mode == CmContainer::kSharing ? 4 : 3);
      if (c.mode == CmContainer::kOwning) {
        // The owning source took the creation references; the loaded list owns one more each.
      } else if (c.mode == CmContainer::kSharing) {
        source.removeAll();
        a->dropReference();
        b->dropReference();
      }
    }
    if (c.mode == CmContainer::kListOnly) {
      EXPECT_EQ(a->getRefCount(), 1);
      a->dropReference();
      b->dropReference();
    }
  }
}

TEST(ContainerAttributeForm, OwnedElementsSurviveTheBinaryFormAsCopies) {
  const int before = CountedString::live();
  {
    CmArray source(0, 10);
    source.setOwnership(CmContainer::kOwning);
    source.add(new CountedString("x"));
    source.add(new CountedString("y"));
    FAttributes set;
    ASSERT_TRUE(source.storeAttributes(set));
    FAttributes* back = throughArchiveForm(set);
    CmArray loaded(0, 10);
    ASSERT_TRUE(loaded.loadAttributes(*back));
    back->dropReference();
    EXPECT_EQ(loaded.getOwnership(), CmContainer::kOwning);
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_STREQ(static_cast<CmString*>(loaded.at(1))->text(), "y");
    EXPECT_NE(loaded.at(0), source.at(0));
  }
  EXPECT_EQ(CountedString::live(), before);
}

TEST(ContainerAttributeForm, FailsOnAnOwningObjList) {
  FAttributes set;
  set.appendToObjectList("obj", new CmString("owned"), true);
  CmArray source(0, 10);
  source.add(new CmString("e"));
  source.setOwnership(CmContainer::kOwning);
  EXPECT_FALSE(source.storeAttributes(set));
  FAttributes bad;
  bad.setInt("ownership", 7);
  CmArray target(0, 10);
  EXPECT_FALSE(target.loadAttributes(bad));
}

TEST(StringAttributeForm, TextAsS) {
  CmString s("hello");
  FAttributes set;
  ASSERT_TRUE(s.storeAttributes(set));
  EXPECT_STREQ(set.getCString("s"), "hello");
  CmString back;
  EXPECT_TRUE(back.loadAttributes(set));
  EXPECT_STREQ(back.text(), "hello");
  FAttributes empty;
  EXPECT_FALSE(back.loadAttributes(empty));
  EXPECT_STREQ(back.text(), "hello");
  // A set sharing the string's own text.
  FAttributes self;
  self.setString("s", back.text(), false);
  EXPECT_TRUE(back.loadAttributes(self));
  EXPECT_STREQ(back.text(), "hello");
}

TEST(BitSetAttributeForm, SizeAndWordsLowestByteFirst) {
  CmBitSet bits(40);
  for (int i : {0, 9, 31, 32, 39}) bits.set(i);
  FAttributes set;
  ASSERT_TRUE(bits.storeAttributes(set));
  EXPECT_EQ(set.getInt64Value("Bitsize"), 40);
  ASSERT_EQ(set.getBinarySize("Bits"), 8);
  uint8 raw[8] = {};
  ASSERT_TRUE(set.getBinary("Bits", raw, 8));
  const uint8 expected[8] = {0x01, 0x02, 0x00, 0x80, 0x81, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(raw, expected, 8), 0);

  FAttributes* back = throughArchiveForm(set);
  CmBitSet loaded(3);
  loaded.set(1);
  ASSERT_TRUE(loaded.loadAttributes(*back));
  back->dropReference();
  EXPECT_EQ(loaded.size(), 40);
  EXPECT_EQ(loaded.countSet(), 5);
  EXPECT_FALSE(loaded.test(1));
  EXPECT_TRUE(loaded.test(39));

  struct Case {
    const char* name;
    int64 size;
    int bytes;
    bool ok;
    int32 sizeAfter;
  };
  const Case cases[] = {{"nothing stored", -1, -1, true, 0},
                        {"size without bits", 70, -1, true, 70},
                        {"negative size", -5, -1, false, 0},
                        {"size beyond the stored words", 1000, 4, true, 1000},
                        {"fewer bytes than words", 64, 4, true, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FAttributes s;
    if (c.size != -1) s.setInt("Bitsize", c.size);
    const uint8 ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (c.bytes > 0) s.setBinary("Bits", ones, c.bytes, true);
    CmBitSet target;
    EXPECT_EQ(target.loadAttributes(s), c.ok);
    if (c.ok) {
      EXPECT_EQ(target.size(), c.sizeAfter);
    }
    if (c.ok && c.bytes > 0) {
      EXPECT_EQ(target.countSet(), 32);
    }
  }
  CmBitSet none;
  FAttributes untouched;
  EXPECT_TRUE(none.storeAttributes(untouched));
  EXPECT_EQ(untouched.countEntries(), 0);
}

TEST(UIDAttributeForm, TextFormAsGUID) {
  CmUID id(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210);
  FAttributes set;
  ASSERT_TRUE(id.storeAttributes(set));
  ASSERT_NE(set.getCString("GUID"), nullptr);
  EXPECT_EQ(std::strlen(set.getCString("GUID")), 32u);
  CmUID back;
  EXPECT_TRUE(back.loadAttributes(set));
  EXPECT_TRUE(back.isEqual(&id));
  FAttributes bad;
  bad.setString("GUID", "not an id", true);
  EXPECT_FALSE(back.loadAttributes(bad));
  FAttributes none;
  EXPECT_FALSE(back.loadAttributes(none));
}

TEST(MemoryStreamAttributeForm, DataRoundTripsAndTakesOverStoredStreams) {
  FMemoryStream source;
  source.write("payload", 7);
  FAttributes set;
  ASSERT_TRUE(source.storeAttributes(set));
  EXPECT_EQ(set.getBinarySize("Data"), 7);
  FMemoryStream copy;
  ASSERT_TRUE(copy.loadAttributes(set)); // from a CmBuffer: copied
  ASSERT_EQ(copy.getSize(), 7);
  EXPECT_EQ(std::memcmp(copy.getData(), "payload", 7), 0);
  EXPECT_EQ(copy.tell(), 0);

  FAttributes* back = throughArchiveForm(set); // "Data" is now a memory stream
  CmObject* stored = back->getObject("Data", "FMemoryStream");
  ASSERT_NE(stored, nullptr);
  const char* block = static_cast<FMemoryStream*>(stored)->getData();
  stored->dropReference();
  FMemoryStream taken;
  ASSERT_TRUE(taken.loadAttributes(*back));
  EXPECT_EQ(taken.getData(), block); // the block itself moved
  EXPECT_EQ(taken.getSize(), 7);
  EXPECT_EQ(back->getBinarySize("Data"), 0);
  back->dropReference();

  FAttributes empty;
  EXPECT_FALSE(taken.loadAttributes(empty));
}

TEST(AttributeValueArchiveForm, CellsRoundTripThroughTheBinaryArchive) {
  struct Case {
    const char* name;
    void (*fill)(FStringIDAttribute&);
    bool writes;
  };
  const Case cases[] = {
      {"integer with markers", [](FStringIDAttribute& v) { v.setInt(-42); }, true},
      {"double", [](FStringIDAttribute& v) { v.setFloat(2.75); }, true},
      {"owned text", [](FStringIDAttribute& v) { v.setString("txt", false); }, true},
      {"owned object",
       [](FStringIDAttribute& v) { v.setObject(new CmString("obj"), FAttributeValue::kOwned); },
       true},
      {"borrowed text", [](FStringIDAttribute& v) { v.setString("b", true); }, false},
      {"plain pointer", [](FStringIDAttribute& v) { v.setPointer(&v); }, false},
      {"empty cell", [](FStringIDAttribute&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FStringIDAttribute cell("key", 3);
    c.fill(cell);
    FMemoryStream stream;
    {
      FNewArchive out(&stream, true);
      EXPECT_EQ(cell.writeTo(out), c.writes);
    }
    // The name comes first, then the flags word.
    ASSERT_GE(stream.getSize(), 10);
    const uint8* p = reinterpret_cast<const uint8*>(stream.getData());
    EXPECT_EQ(p[0], 4);
    EXPECT_EQ(std::memcmp(p + 4, "key", 4), 0);
    EXPECT_EQ(p[8] | (p[9] << 8), cell.getFlags());
    if (!c.writes) continue;
    stream.rewind();
    FStringIDAttribute back;
    FNewArchive in(&stream, false);
    ASSERT_TRUE(back.readFrom(in));
    EXPECT_STREQ(back.getNameText(), "key");
    EXPECT_EQ(back.getFlags(), cell.getFlags());
    EXPECT_EQ(back.getInt(), cell.getInt());
    EXPECT_EQ(back.getFloat(), cell.getFloat());
    if (cell.getString()) {
      EXPECT_STREQ(back.getString(), cell.getString());
    }
  }
}

TEST(AttributeValueArchiveForm, IdCellAndBadInput) {
  FIntIDAttribute cell(0xA1B2C3D4u);
  cell.setInt(7);
  FMemoryStream stream;
  {
    FNewArchive out(&stream, true);
    ASSERT_TRUE(cell.writeTo(out));
  }
  const uint8* p = reinterpret_cast<const uint8*>(stream.getData());
  const uint8 head[6] = {0xD4, 0xC3, 0xB2, 0xA1, 0x01, 0x00};
  EXPECT_EQ(std::memcmp(p, head, 6), 0);
  EXPECT_EQ(stream.getSize(), 14);
  for (int64 n = 0; n < stream.getSize(); ++n) {
    FMemoryStream part(const_cast<char*>(stream.getData()), n);
    FNewArchive in(&part, false);
    FIntIDAttribute back;
    EXPECT_FALSE(back.readFrom(in)) << "prefix " << n; // a short read never succeeds
  }
  // Flags with two kinds or none are refused.
  for (uint16 flags : {uint16(0x0003), uint16(0x0000), uint16(0x0040), uint16(0x0108)}) {
    SCOPED_TRACE(flags);
    uint8 bytes[10] = {uint8(flags), uint8(flags >> 8)};
    FMemoryStream in(bytes, 10);
    FNewArchive archive(&in, false);
    FAttributeValue v;
    EXPECT_FALSE(v.readFrom(archive));
    EXPECT_EQ(v.getKind(), 0);
  }
}

namespace {
// A hosted component's object with the persistent interface.
class PersistentComponent : public IPersistentObject {
public:
  tresult queryInterface(const TUID iid, void** obj) override {
    if (IID_IPersistentObject.equals(iid) || IID_FUnknown.equals(iid)) {
      addRef();
      *obj = static_cast<IPersistentObject*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return ++refs; }
  int32 release() override { return --refs; }
  tresult getClassID(TUID classId) override {
    FUID(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00).toTUID(classId);
    return kResultOk;
  }
  tresult storeAttributes(IAttributes* attributes) override {
    if (fail) return kResultFalse;
    FTaggedValue v;
    v.setInt(99);
    return attributes->set("state", &v);
  }
  tresult loadAttributes(IAttributes*) override { return kResultFalse; }
  int32 refs = 1;
  bool fail = false;
};
} // namespace

TEST(DelegatingAttributeForm, StoresTheClassIdAndTheInnerState) {
  PersistentComponent component;
  component.addRef(); // the wrapper takes over this one
  CmDelegatingUnknown* wrapper = new CmDelegatingUnknown(&component, nullptr);
  FAttributes set;
  ASSERT_TRUE(wrapper->storeAttributes(set));
  char expected[40] = {};
  FUID(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00).toString(expected);
  EXPECT_STREQ(set.getCString("GUID"), expected);
  ASSERT_NE(set.getAttributes("ObjData"), nullptr);
  EXPECT_EQ(set.getAttributes("ObjData")->getInt64Value("state"), 99);
  component.fail = true;
  FAttributes failed;
  EXPECT_FALSE(wrapper->storeAttributes(failed));
  EXPECT_FALSE(failed.contains("ObjData"));
  EXPECT_EQ(component.refs, 2); // every question's reference was given back
  wrapper->dropReference();
  EXPECT_EQ(component.refs, 1);
  CmDelegatingUnknown empty;
  EXPECT_FALSE(empty.storeAttributes(set));
}
