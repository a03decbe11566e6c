// Colour sets: lookups and their out-of-range answers, change notification and its
// suspension, reverting to the defaults, the binary form byte by byte and the attribute
// form, and saturation and lightness steps.
#include "FAttributes.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include "FSimpleArchive.h"
#include "UColorSet.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Counts the change messages of the set it depends on.
class SetWatcher : public CmObject {
public:
  void update(CmObject*, int32 message) override { messages.push_back(message); }
  std::vector<int32> messages;
};

struct Watched {
  Watched() : set(new UColorSet("Palette")) { set->addDependent(&watcher); }
  ~Watched() {
    set->removeDependent(&watcher);
    set->dropReference();
  }
  UColorSet* set;
  SetWatcher watcher;
};

TEST(ColorSet, LookupsAndOutOfRangeAnswers) {
  UColorSet set("Palette");
  set.insertEntry("Red", UColor(0xFF0000));
  set.insertEntry("Green", UColor(0x00FF00));
  set.insertEntry("Red", UColor(0x800000));
  struct Case {
    const char* name;
    int32 index;
    const char* entryName;
    int32 rgb;
  };
  const Case cases[] = {
      {"first", 0, "Red", 0xFF0000},
      {"second", 1, "Green", 0x00FF00},
      {"minus one is white", -1, "Index out of range!", 0xFFFFFF},
      {"past the end is white", 3, "Index out of range!", 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(set.getEntryName(c.index), c.entryName);
    EXPECT_EQ(set.getColor(c.index).getRGB() & 0xFFFFFF, c.rgb);
  }
  int32 index = -2;
  EXPECT_TRUE(set.findEntry("Red", &index));
  EXPECT_EQ(index, 2) << "the last entry of the name";
  EXPECT_FALSE(set.findEntry("red", &index)) << "names are compared with case";
  EXPECT_EQ(index, -1);
  EXPECT_EQ(set.getColorByName("Red").getRGB() & 0xFFFFFF, 0x800000);
  EXPECT_EQ(set.indexOfColor(UColor(0x00FF00)), 1);
  EXPECT_EQ(set.indexOfColor(UColor(0x123456)), -1);
}

TEST(ColorSet, InsertsAtTheIndexOrAppends) {
  UColorSet set;
  struct Case {
    const char* name;
    int32 at;
    const char* expected; // names in order after the insertion
  };
  set.insertEntry("b", UColor(2));
  const Case cases[] = {
      {"minus one appends", -1, "b,x"},
      {"zero inserts in front", 0, "x,b,x"},
      {"past the end appends", 99, "x,b,x,x"},
      {"in the middle", 1, "x,x,b,x,x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(set.insertEntry("x", UColor(1), c.at));
    std::string names;
    for (int32 i = 0; i < set.count(); ++i)
      names += std::string(i ? "," : "") + set.getEntryName(i);
    EXPECT_EQ(names, c.expected);
  }
}

TEST(ColorSet, KeepsLongNamesWhole) {
  UColorSet set;
  const std::string longName(5000, 'n');
  set.insertEntry(longName.c_str(), UColor(1));
  set.setName(longName.c_str());
  EXPECT_EQ(std::string(set.getEntryName(0)), longName);
  EXPECT_EQ(std::string(set.getName().text()), longName);
}

TEST(ColorSet, EveryChangeNotifiesOnceUnlessSuspended) {
  Watched w;
  UColorSet& set = *w.set;
  struct Case {
    const char* name;
    void (*change)(UColorSet&);
    size_t notifications;
  };
  const Case cases[] = {
      {"insert", [](UColorSet& s) { s.insertEntry("a", UColor(1)); }, 1},
      {"set colour", [](UColorSet& s) { s.setColor(0, UColor(2)); }, 1},
      {"set colour out of range", [](UColorSet& s) { s.setColor(5, UColor(2)); }, 0},
      {"rename entry", [](UColorSet& s) { s.setEntryName(0, "b"); }, 1},
      {"rename set", [](UColorSet& s) { s.setName("other"); }, 1},
      {"remove all of three: one notification",
       [](UColorSet& s) {
         s.setSuspended(true);
         s.insertEntry("c", UColor(3));
         s.insertEntry("d", UColor(4));
         s.setSuspended(false); // one for the two insertions
         s.removeAllEntries();  // one more
       },
       2},
      {"resume without pending changes",
       [](UColorSet& s) {
         s.setSuspended(true);
         s.setSuspended(false);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.watcher.messages.clear();
    c.change(set);
    EXPECT_EQ(w.watcher.messages.size(), c.notifications);
    for (int32 m : w.watcher.messages) EXPECT_EQ(m, UColorSet::kChanged);
    EXPECT_EQ(set.getFlags() & UColorSet::kPending, 0);
  }
}

TEST(ColorSet, RevertToDefaultKeepsPositionsWhenTheCountsMatch) {
  Watched w;
  UColorSet& set = *w.set;
  set.insertEntry("A", UColor(0x0000AA));
  set.insertEntry("B", UColor(0x0000BB));
  set.makeDefault();
  set.setColor(0, UColor(0x111111));
  set.setEntryName(1, "renamed");
  w.watcher.messages.clear();
  set.revertToDefault();
  EXPECT_EQ(w.watcher.messages.size(), 1u) << "one notification for the whole revert";
  ASSERT_EQ(set.count(), 2);
  EXPECT_STREQ(set.getEntryName(0), "A");
  EXPECT_EQ(set.getColor(0).getRGB() & 0xFFFFFF, 0x0000AA);
  EXPECT_STREQ(set.getEntryName(1), "B");

  set.insertEntry("C", UColor(0x0000CC));
  w.watcher.messages.clear();
  set.revertToDefault();
  EXPECT_EQ(w.watcher.messages.size(), 1u);
  EXPECT_EQ(set.count(), 2) << "other counts: the defaults replace the entries";
  EXPECT_STREQ(set.getEntryName(1), "B");
}

// Little-endian or big-endian bytes of the stored form.
struct Bytes {
  bool big = false;
  std::vector<uint8> b;
  Bytes& i32(uint32 v) {
    for (int32 i = 0; i < 4; ++i) b.push_back(static_cast<uint8>(v >> (big ? 24 - 8 * i : 8 * i)));
    return *this;
  }
  Bytes& i16(uint16 v) {
    b.push_back(static_cast<uint8>(big ? v >> 8 : v));
    b.push_back(static_cast<uint8>(big ? v : v >> 8));
    return *this;
  }
  Bytes& str(const char* s) {
    const std::string t(s);
    i32(static_cast<uint32>(t.size() + 1));
    for (char c : t) b.push_back(static_cast<uint8>(c));
    b.push_back(0);
    return *this;
  }
};

TEST(ColorSet, WritesTheBinaryForm) {
  for (int16 order : {0, 1}) {
    SCOPED_TRACE(order ? "big-endian stream" : "little-endian stream");
    UColorSet set("Set1");
    set.insertEntry("Red", UColor(0xFF0000));
    set.insertEntry("", UColor(0x0000FF));
    set.makeDefault();
    set.insertEntry("Grey", UColor(0x808080));
    set.setFixedSize(true);
    FMemoryStream stream;
    stream.setByteOrder(order);
    {
      FSimpleArchive archive(&stream, true);
      ASSERT_TRUE(set.writeTo(archive));
    }
    Bytes expected;
    expected.big = order != 0;
    expected.str("Set1").i32(3).str("Red").i32(0xFF0000).str("").i32(0x0000FF);
    expected.str("Grey").i32(0x808080);
    expected.i32(2).str("Red").i32(0xFF0000).str("").i32(0x0000FF).i16(1);
    const uint8* p = reinterpret_cast<const uint8*>(stream.getData());
    EXPECT_EQ(std::vector<uint8>(p, p + stream.getSize()), expected.b);

    stream.rewind();
    UColorSet back;
    FSimpleArchive reader(&stream, false);
    ASSERT_TRUE(back.readFrom(reader));
    EXPECT_STREQ(back.getName().text(), "Set1");
    ASSERT_EQ(back.count(), 3);
    EXPECT_STREQ(back.getEntryName(2), "Grey");
    EXPECT_EQ(back.getColor(2).getRGB() & 0xFFFFFF, 0x808080);
    EXPECT_EQ(back.defaultCount(), 2);
    EXPECT_TRUE(back.isFixedSize());
  }
}

TEST(ColorSet, AShortRecordLeavesTheSetAsItWas) {
  Bytes cut;
  cut.str("New").i32(2).str("One").i32(0x010101); // the second entry is missing
  FMemoryStream stream;
  stream.write(cut.b.data(), static_cast<int64>(cut.b.size()));
  stream.rewind();
  UColorSet set("Old");
  set.insertEntry("Kept", UColor(0x222222));
  FSimpleArchive reader(&stream, false);
  EXPECT_FALSE(set.readFrom(reader));
  EXPECT_STREQ(set.getName().text(), "Old");
  ASSERT_EQ(set.count(), 1);
  EXPECT_STREQ(set.getEntryName(0), "Kept");
}

TEST(ColorSet, StoresAndLoadsTheAttributeForm) {
  UColorSet set("Attr");
  set.insertEntry("Sky", UColor(0x87CEEB));
  set.makeDefault();
  set.insertEntry("Sea", UColor(0x006994));
  FAttributes plain;
  ASSERT_TRUE(set.storeAttributes(plain));
  EXPECT_STREQ(plain.getCString("SetName"), "Attr");
  EXPECT_EQ(plain.getListCount("Set"), 2);
  EXPECT_EQ(plain.getListCount("DefSet"), 1);
  EXPECT_FALSE(plain.contains("FixedSize")) << "written only for a fixed-size set";
  FAttributes* second = nullptr;
  plain.rewindList("Set");
  FAttributes* first = plain.nextSubAttributes("Set");
  ASSERT_NE(first, nullptr);
  second = plain.nextSubAttributes("Set");
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->getCString("Name"), "Sea");
  EXPECT_EQ(second->getInt64Value("Color"), 0x006994);
  first->dropReference();
  second->dropReference();

  set.setFixedSize(true);
  FAttributes fixed;
  set.storeAttributes(fixed);
  EXPECT_EQ(fixed.getInt64Value("FixedSize"), 1);

  UColorSet back;
  ASSERT_TRUE(back.loadAttributes(fixed));
  EXPECT_TRUE(back.isFixedSize());
  ASSERT_EQ(back.count(), 2);
  EXPECT_STREQ(back.getEntryName(1), "Sea");
  EXPECT_EQ(back.getDefaultRGB(0), 0x87CEEB);
  ASSERT_TRUE(back.loadAttributes(plain));
  EXPECT_FALSE(back.isFixedSize()) << "no FixedSize clears the flag";
}

TEST(ColorSet, SaturationAndLightnessStepsStayInRange) {
  struct Case {
    const char* name;
    void (*step)(UColorSet&);
    int32 rgb;       // the entry before
    int32 lightness; // its HLS lightness after
    int32 saturation;
  };
  const Case cases[] = {
      {"lighter grey", [](UColorSet& s) { s.increaseLightness(64); }, 0x808080, 128 + 64, 0},
      {"lightness stops at 255", [](UColorSet& s) { s.increaseLightness(200); }, 0x808080, 255, 0},
      {"lightness stops at 0", [](UColorSet& s) { s.decreaseLightness(300); }, 0x808080, 0, 0},
      {"saturating grey", [](UColorSet& s) { s.increaseSaturation(255); }, 0x808080, 128, 255},
      {"desaturating red", [](UColorSet& s) { s.decreaseSaturation(255); }, 0xFF0000, 128, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UColorSet set;
    set.insertEntry("e", UColor(c.rgb));
    c.step(set);
    int32 h = 0, l = 0, s = 0;
    set.getColor(0).getHLS(h, l, s);
    EXPECT_NEAR(l, c.lightness, 1);
    EXPECT_NEAR(s, c.saturation, 1);
  }
}

TEST(ColorSet, CloneIsAFullCopy) {
  UColorSet set("Orig");
  set.insertEntry("a", UColor(1));
  set.makeDefault();
  set.setFixedSize(true);
  CmObject* copy = set.clone();
  ASSERT_NE(copy, nullptr);
  UColorSet* c = static_cast<UColorSet*>(copy);
  EXPECT_STREQ(c->getName().text(), "Orig");
  EXPECT_EQ(c->count(), 1);
  EXPECT_EQ(c->defaultCount(), 1);
  EXPECT_TRUE(c->isFixedSize());
  copy->dropReference();
}

TEST(ColorSet, ClassRecordsMakeTheNewClassesByName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  struct Case {
    const char* name;
    const char* parent;
  };
  const Case cases[] = {{"UColorSet", "CmObject"},        {"UKeySelector", "CmObject"},
                        {"UColorCell", "UControl"},       {"UColorCellArray", "UControl"},
                        {"UPathSelectorView", "UView"},   {"UScrollDisplay", "UControl"},
                        {"UScrollDisplayDef", "CmObject"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmObject* o = registry->createObject(c.name);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->getClassName(), c.name);
    EXPECT_TRUE(o->isTypeOf(c.parent));
    o->dropReference();
  }
}
} // namespace
