// Colour sets: lookups and their out-of-range answers, change notification and its
// suspension, reverting to the defaults, the binary form byte by byte and the attribute
// form, and saturation and lightness steps. The colour-set strip's layout, the cell a point
// picks and its look, and what a colour-set popup draws, on a test canvas.
#include "FAttributes.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include "FSimpleArchive.h"
#include "UColorSet.h"
#include "UColorSetPopup.h"
#include "UColorSetView.h"
#include "UScheme.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Counts the change messages of the set it depends on.
class SetWatcher : public CmObject {
public:
  // The sender is ignored and the messages are kept in order, so a test can check both how many
  // came and what each one was.
  void update(CmObject*, int32 message) override { messages.push_back(message); }
  std::vector<int32> messages;
};

// Ties a set on the heap to a watcher for the length of one test. The watcher is added in the
// constructor's body, when both members exist, and taken off before the reference is dropped, so
// the set is never left pointing at a dead watcher.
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
  // The name is used a second time on purpose: Red is now at index 0 and at index 2 with different
  // colours, which shows which of the two a lookup by name takes.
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
  // Starts at a value that is neither an index nor the answer for a miss, so the 2 and the -1
  // below must both have been written by findEntry().
  int32 index = -2;
  EXPECT_TRUE(set.findEntry("Red", &index));
  EXPECT_EQ(index, 2) << "the last entry of the name";
  EXPECT_FALSE(set.findEntry("red", &index)) << "names are compared with case";
  EXPECT_EQ(index, -1);
  // 0x800000 is the colour of entry 2, so this lookup agrees with findEntry() in taking the last
  // entry of the name and not the first.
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
  // The rows build on each other, because the set is filled once and never emptied. From "b",
  // appending gives b,x; inserting at 0 gives x,b,x; index 99 appends again to x,b,x,x; and index
  // 1 puts an x before the second name, giving x,x,b,x,x. Moving or removing a row changes what
  // the later ones expect.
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
  // Long enough that a fixed-size name buffer of ordinary length on the way in or out would cut it
  // and fail the comparison.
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
    // A plain function pointer is enough because the lambdas capture nothing; the set they change
    // is handed to them.
    void (*change)(UColorSet&);
    size_t notifications;
  };
  // All rows work on the same set, in this order. The first one makes entry 0, which the colour
  // and rename rows then change, while index 5 is out of range because the set has just that one
  // entry.
  const Case cases[] = {
      {"insert", [](UColorSet& s) { s.insertEntry("a", UColor(1)); }, 1},
      {"set colour", [](UColorSet& s) { s.setColor(0, UColor(2)); }, 1},
      {"set colour out of range", [](UColorSet& s) { s.setColor(5, UColor(2)); }, 0},
      {"rename entry", [](UColorSet& s) { s.setEntryName(0, "b"); }, 1},
      {"rename set", [](UColorSet& s) { s.setName("other"); }, 1},
      {"remove all of three: one notification",
       [](UColorSet& s) {
         // Entry 0 is still there from the rows above, so c and d bring the set to the three
         // entries that are removed at the end. The two insertions are held back and come out as a
         // single message on resuming.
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
    // Cleared before each change, so that a row counts just its own messages and not those of the
    // rows before it.
    w.watcher.messages.clear();
    c.change(set);
    EXPECT_EQ(w.watcher.messages.size(), c.notifications);
    for (int32 m : w.watcher.messages) EXPECT_EQ(m, UColorSet::kChanged);
    // No row may end with a change still marked as pending, neither the plain changes nor those
    // made while suspended.
    EXPECT_EQ(set.getFlags() & UColorSet::kPending, 0);
  }
}

TEST(ColorSet, RevertToDefaultKeepsPositionsWhenTheCountsMatch) {
  Watched w;
  UColorSet& set = *w.set;
  set.insertEntry("A", UColor(0x0000AA));
  set.insertEntry("B", UColor(0x0000BB));
  set.makeDefault();
  // Changes one entry's colour and the other's name but leaves two entries, the same count as the
  // defaults. The revert must bring back both kinds of change.
  set.setColor(0, UColor(0x111111));
  set.setEntryName(1, "renamed");
  w.watcher.messages.clear();
  set.revertToDefault();
  EXPECT_EQ(w.watcher.messages.size(), 1u) << "one notification for the whole revert";
  ASSERT_EQ(set.count(), 2);
  EXPECT_STREQ(set.getEntryName(0), "A");
  EXPECT_EQ(set.getColor(0).getRGB() & 0xFFFFFF, 0x0000AA);
  EXPECT_STREQ(set.getEntryName(1), "B");

  // Three entries now stand against two defaults, so the revert can no longer go entry by entry
  // and has to drop the added one as well.
  set.insertEntry("C", UColor(0x0000CC));
  w.watcher.messages.clear();
  set.revertToDefault();
  EXPECT_EQ(w.watcher.messages.size(), 1u);
  EXPECT_EQ(set.count(), 2) << "other counts: the defaults replace the entries";
  EXPECT_STREQ(set.getEntryName(1), "B");
}

// Little-endian or big-endian bytes of the stored form.
struct Bytes {
  // Must be set before the first value is added, since each call turns its value into bytes at
  // once.
  bool big = false;
  std::vector<uint8> b;
  Bytes& i32(uint32 v) {
    // The shift picks which byte goes out next. For 0xFF0000 the big-endian shifts 24, 16, 8, 0
    // give 00 FF 00 00, and the little-endian shifts 0, 8, 16, 24 give 00 00 FF 00.
    for (int32 i = 0; i < 4; ++i) b.push_back(static_cast<uint8>(v >> (big ? 24 - 8 * i : 8 * i)));
    // Returning the object lets a whole record be written as one chain in the order of its fields.
    return *this;
  }
  Bytes& i16(uint16 v) {
    b.push_back(static_cast<uint8>(big ? v >> 8 : v));
    b.push_back(static_cast<uint8>(big ? v : v >> 8));
    return *this;
  }
  Bytes& str(const char* s) {
    const std::string t(s);
    // The length in front counts the terminating zero too: "Red" is stored as the number 4, the
    // three letters and a zero byte.
    i32(static_cast<uint32>(t.size() + 1));
    for (char c : t) b.push_back(static_cast<uint8>(c));
    b.push_back(0);
    return *this;
  }
};

TEST(ColorSet, WritesTheBinaryForm) {
  // The same set is written once in each byte order. Only the numbers differ between the two
  // results; the characters of the names stay in place.
  for (int16 order : {0, 1}) {
    SCOPED_TRACE(order ? "big-endian stream" : "little-endian stream");
    UColorSet set("Set1");
    set.insertEntry("Red", UColor(0xFF0000));
    set.insertEntry("", UColor(0x0000FF));
    // Taken after two of the three entries, so the entry list and the default list differ in
    // length and cannot be mistaken for each other in the bytes.
    set.makeDefault();
    set.insertEntry("Grey", UColor(0x808080));
    set.setFixedSize(true);
    FMemoryStream stream;
    stream.setByteOrder(order);
    {
      // The inner block ends the writing archive before its bytes are compared and before a second
      // archive reads from the same stream.
      FSimpleArchive archive(&stream, true);
      ASSERT_TRUE(set.writeTo(archive));
    }
    Bytes expected;
    expected.big = order != 0;
    // The order of the record is the set's name, the entry count, a name and a colour for each
    // entry, the default count with its pairs in the same shape, and last the fixed-size flag in
    // 16 bits. Stored data depends on this order, so a failure here means that existing records
    // would be read differently.
    expected.str("Set1").i32(3).str("Red").i32(0xFF0000).str("").i32(0x0000FF);
    expected.str("Grey").i32(0x808080);
    expected.i32(2).str("Red").i32(0xFF0000).str("").i32(0x0000FF).i16(1);
    const uint8* p = reinterpret_cast<const uint8*>(stream.getData());
    EXPECT_EQ(std::vector<uint8>(p, p + stream.getSize()), expected.b);

    // Reading has to start at the first byte again; the stream keeps the byte order it was given
    // above, so the reader sees the numbers as they were written.
    stream.rewind();
    UColorSet back;
    FSimpleArchive reader(&stream, false);
    ASSERT_TRUE(back.readFrom(reader));
    EXPECT_STREQ(back.getName().text(), "Set1");
    ASSERT_EQ(back.count(), 3);
    EXPECT_STREQ(back.getEntryName(2), "Grey");
    EXPECT_EQ(back.getColor(2).getRGB() & 0xFFFFFF, 0x808080);
    // Two defaults against three entries shows that the lists were read back separately.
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
  // The name "New" and the entry "One" are complete in the stream, and the data ends only at the
  // second entry. Even so, neither may reach the set: a read has to succeed as a whole before it
  // replaces anything.
  EXPECT_FALSE(set.readFrom(reader));
  EXPECT_STREQ(set.getName().text(), "Old");
  ASSERT_EQ(set.count(), 1);
  EXPECT_STREQ(set.getEntryName(0), "Kept");
}

TEST(ColorSet, StoresAndLoadsTheAttributeForm) {
  UColorSet set("Attr");
  set.insertEntry("Sky", UColor(0x87CEEB));
  // Called between the two insertions, so the defaults hold Sky alone. This is why the lists
  // counted below have two items and one.
  set.makeDefault();
  set.insertEntry("Sea", UColor(0x006994));
  FAttributes plain;
  ASSERT_TRUE(set.storeAttributes(plain));
  EXPECT_STREQ(plain.getCString("SetName"), "Attr");
  EXPECT_EQ(plain.getListCount("Set"), 2);
  EXPECT_EQ(plain.getListCount("DefSet"), 1);
  EXPECT_FALSE(plain.contains("FixedSize")) << "written only for a fixed-size set";
  FAttributes* second = nullptr;
  // nextSubAttributes() walks the list one item per call, so the walk is put back to the start
  // before the first entry is fetched.
  plain.rewindList("Set");
  FAttributes* first = plain.nextSubAttributes("Set");
  ASSERT_NE(first, nullptr);
  second = plain.nextSubAttributes("Set");
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->getCString("Name"), "Sea");
  EXPECT_EQ(second->getInt64Value("Color"), 0x006994);
  // Each item fetched from the list comes with a reference that the test has to give back.
  first->dropReference();
  second->dropReference();

  set.setFixedSize(true);
  FAttributes fixed;
  set.storeAttributes(fixed);
  EXPECT_EQ(fixed.getInt64Value("FixedSize"), 1);

  // The order of the two loads matters. The fixed-size form goes first and sets the flag, so the
  // second load can show that a form without FixedSize takes it away again instead of leaving it
  // alone.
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
  // Lightness and saturation run from 0 to 255. Grey 0x808080 has lightness 128: 64 more gives
  // 192, 200 more would be 328 and stops at 255, and 300 less would be -172 and stops at 0. A step
  // that wrapped around instead would give quite another colour.
  const Case cases[] = {
      {"lighter grey", [](UColorSet& s) { s.increaseLightness(64); }, 0x808080, 128 + 64, 0},
      {"lightness stops at 255", [](UColorSet& s) { s.increaseLightness(200); }, 0x808080, 255, 0},
      {"lightness stops at 0", [](UColorSet& s) { s.decreaseLightness(300); }, 0x808080, 0, 0},
      {"saturating grey", [](UColorSet& s) { s.increaseSaturation(255); }, 0x808080, 128, 255},
      {"desaturating red", [](UColorSet& s) { s.decreaseSaturation(255); }, 0xFF0000, 128, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new set for each row, so that the steps do not add up.
    UColorSet set;
    set.insertEntry("e", UColor(c.rgb));
    c.step(set);
    int32 h = 0, l = 0, s = 0;
    set.getColor(0).getHLS(h, l, s);
    // One unit of tolerance covers rounding on the way through RGB. Pure red, for example, has a
    // lightness of 127.5, which no whole number meets. The hue is not compared, since a grey has
    // none.
    EXPECT_NEAR(l, c.lightness, 1);
    EXPECT_NEAR(s, c.saturation, 1);
  }
}

TEST(ColorSet, CloneIsAFullCopy) {
  UColorSet set("Orig");
  set.insertEntry("a", UColor(1));
  // Defaults and the fixed-size flag are set before copying, because a copy that took only the
  // name and the entries would look right without them.
  set.makeDefault();
  set.setFixedSize(true);
  CmObject* copy = set.clone();
  ASSERT_NE(copy, nullptr);
  UColorSet* c = static_cast<UColorSet*>(copy);
  EXPECT_STREQ(c->getName().text(), "Orig");
  EXPECT_EQ(c->count(), 1);
  EXPECT_EQ(c->defaultCount(), 1);
  EXPECT_TRUE(c->isFixedSize());
  // The clone is an object of its own with its own reference, separate from the set on the stack.
  copy->dropReference();
}

TEST(ColorSet, ClassRecordsMakeTheNewClassesByName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  struct Case {
    const char* name;
    const char* parent;
  };
  const Case cases[] = {
      {"UColorSet", "CmObject"},         {"UKeySelector", "CmObject"},
      {"UColorCell", "UControl"},        {"UColorCellArray", "UControl"},
      {"UPathSelectorView", "UView"},    {"UScrollDisplay", "UControl"},
      {"UScrollDisplayDef", "CmObject"}, {"UColorSelectorDialog", "UModalDialog"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmObject* o = registry->createObject(c.name);
    ASSERT_NE(o, nullptr);
    // The exact name shows that the record made the class itself and not its parent; the parent is
    // then checked through the type test.
    EXPECT_STREQ(o->getClassName(), c.name);
    EXPECT_TRUE(o->isTypeOf(c.parent));
    o->dropReference();
  }
}

// Cuts a colour down to its low 24 bits, the form in which the canvas pixels are compared.
uint32 rgb(const UColor& c) { return static_cast<uint32>(c.getRGB()) & 0xFFFFFF; }

// A set of three entries: dark blue, light yellow, mid grey.
UColorSet* threeColours() {
  // The caller gets the reference made here and has to drop it at the end of its test.
  UColorSet* set = new UColorSet("Three");
  set->insertEntry("Navy", UColor(0x000080));
  set->insertEntry("Cream", UColor(0xFFFFC0));
  set->insertEntry("Grey", UColor(0x808080));
  return set;
}

using ColorSetViewTest = WindowTest;

TEST_F(ColorSetViewTest, TheStripHasOneCellMoreThanTheSetAndAPointPicksItsColumn) {
  UColorSet* set = threeColours();
  // 4 cells of 22 from (2, 2); the frame 4 larger to the right and bottom.
  UColorSetView* view = new UColorSetView(22, 16, set, UColor(0xFF0000), false);
  // Three entries and, in front of them, one cell for the default colour.
  EXPECT_EQ(view->cellCount(), 4);
  // Four cells of 22 are 88 wide, so from 2 they end at 90; a height of 16 from 2 ends at 18. Two
  // more pixels of margin on those sides make the view 92 by 20.
  EXPECT_EQ(rectText(view->getCellsRect()), rectText(URect(2, 2, 90, 18)));
  EXPECT_TRUE(view->getTextRect().isEmpty());
  EXPECT_EQ(view->getWidth(), 92);
  EXPECT_EQ(view->getHeight(), 20);
  struct Case {
    const char* name;
    int32 x, y;
    bool found;
    int32 column;
  };
  // The columns are the drawn cells: 22 wide from x 2; the margins go to the nearest cell.
  const Case cases[] = {
      {"left margin", 0, 5, true, 0},        {"end of the first cell", 23, 5, true, 0},
      {"second cell", 24, 5, true, 1},       {"last cell", 89, 5, true, 3},
      {"right margin", 91, 19, true, 3},     {"right of the view", 92, 5, false, -1},
      {"below the view", 10, 20, false, -1}, {"left of the view", -1, 5, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start at a value no row expects, so a column left unwritten is noticed, also on a miss,
    // where it must become -1.
    int32 row = 7, column = 7;
    // The column is the distance from x 2 divided by 22: x 23 gives 21 / 22 = 0, x 24 gives 22 /
    // 22 = 1 and x 89 gives 87 / 22 = 3. At x 91 the division would give 4, which is past the last
    // cell, so it is held at 3.
    EXPECT_EQ(view->findItemAt(UPoint(c.x, c.y), row, column), c.found);
    EXPECT_EQ(column, c.column);
  }
  // With text the field goes 4 below the cells, as wide as the widest text plus 16.
  // (Cells of 10 here: 40 in all, narrower than the text.)
  UColorSetView* texted = new UColorSetView(10, 16, set, UColor(0xFF0000), true);
  const URect& t = texted->getTextRect();
  EXPECT_EQ(t.left, 2);
  // The cells end at 2 + 16 = 18, and the gap of 4 puts the field at 22.
  EXPECT_EQ(t.top, 22);
  // The text is measured here with the scheme's font, because its width depends on that font and
  // cannot be written down as a fixed number.
  URect widest;
  UFont::measureText(UScheme::getCurrent()->getFont(5), "Default Color", widest);
  EXPECT_EQ(t.getWidth(), widest.getWidth() + 16);
  EXPECT_EQ(texted->getHeight(), t.bottom + 4 - 2) << "from the cells' top to 4 below the text";
  // A text field wider than the cells leaves the columns where the cells are drawn.
  ASSERT_GT(texted->getWidth(), 2 * 4 * 10);
  int32 row = -1, column = -1;
  // The point is at x 37, and 35 / 10 gives column 3. If the columns were spread over the whole
  // view, which is more than 80 wide, each would be over 20 wide and the same point would land in
  // column 1 at most.
  EXPECT_TRUE(texted->findItemAt(UPoint(2 + 3 * 10 + 5, 10), row, column));
  EXPECT_EQ(column, 3);
  view->dropReference();
  texted->dropReference();
  set->dropReference();
}

TEST_F(ColorSetViewTest, TheStripDrawsTheCellsAndMarksTheSelectedOne) {
  UColorSet* set = threeColours();
  UColorSetView* view = new UColorSetView(22, 16, set, UColor(0xFF0000), false);
  // Placed at the window's origin, so the canvas points below are also the view's own coordinates.
  view->setFrame(URect(0, 0, view->getWidth(), view->getHeight()), false);
  window->addView(view);
  // The number counts cells, not entries. Cell 0 is the default colour, so cell 2 shows entry 1,
  // the light yellow.
  view->setSelected(2);
  window->paint();
  closeWindow();
  canvas->finish();
  UScheme* scheme = UScheme::getCurrent();
  struct Case {
    const char* name;
    int32 x, y;
    uint32 colour;
  };
  // Cell n starts at x 2 + 22 * n, so the cells begin at 2, 24, 46 and 68. The points 12, 34, 56
  // and 78 lie near their middles, and 47 lies just inside the left edge of cell 2, where the
  // selection is drawn.
  const Case cases[] = {
      {"the frame around the cells", 1, 1, rgb(scheme->getPen(33).getColor())},
      {"the frame's bottom-right", 90, 18, rgb(scheme->getPen(33).getColor())},
      {"the margin", 0, 0, rgb(scheme->getBrush(32).getColor())},
      {"cell 0: the default colour", 12, 10, 0xFF0000},
      {"cell 1: entry 0", 34, 10, 0x000080},
      {"cell 2 selected: its edge", 47, 10, rgb(scheme->getBrush(0).getColor())},
      {"cell 2 selected: inside", 56, 10, 0xFFFFC0},
      {"cell 3: entry 2", 78, 10, 0x808080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(canvas->pixel(c.x, c.y), c.colour);
  }
  set->dropReference();
}

TEST_F(ColorSetViewTest, APopupDrawsTheColourItsValueSelects) {
  struct Case {
    const char* name;
    int32 style;
    int32 value;
    bool enabled;
    uint32 middle; // the pixel in the middle (kBack: nothing drawn on the window's back)
    uint32 corner;
  };
  using P = UColorSetPopup;
  // One more than the largest 24-bit colour, so it can never equal a real one. It stands in the
  // table for the window's back, which is known only once a row's window exists.
  constexpr uint32 kBack = 0x1000000;
  const Case cases[] = {
      {"-1: the own colour (standard 7)", 0, -1, true, rgb(UColor::standard(7)),
       rgb(UColor::standard(7))},
      {"an entry", 0, 1, true, 0xFFFFC0, 0xFFFFC0},
      {"-1 hidden", P::kHideOwnColor, -1, true, kBack, kBack},
      {"an entry is not hidden", P::kHideOwnColor, 2, true, 0x808080, 0x808080},
      {"disabled and hidden", P::kHideDisabled, 1, false, kBack, kBack},
      {"disabled but shown", 0, 1, false, 0xFFFFC0, 0xFFFFC0},
      {"a white arrow on dark", P::kArrow, 0, true, 0xFFFFFF, 0x000080},
      {"a black arrow on light", P::kArrow, 1, true, 0x000000, 0xFFFFC0},
  };
  // The fixture has already set up a window, but each row needs a fresh one with its own canvas.
  // This one is taken down first, and the loop then sets up and tears down for itself.
  TearDown();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    UColorSet* set = threeColours();
    // The range runs from -1, the popup's own colour, to 2, the last of the three entries.
    UIntValue* value = new UIntValue(-1, 2);
    value->setValue(c.value);
    // The enabled state is set on the value and not on the popup; the hiding of a disabled popup
    // follows from it.
    value->setEnabled(c.enabled);
    // 20 x 20 at (10, 10): the arrow spans x 18 to 22 and y 16 to 24, widest at y 20.
    window->addView(new UColorSetPopup(set, URect(10, 10, 30, 30), c.style, value));
    window->paint();
    // Read while the window is still open, since it is closed before the pixels are compared.
    const uint32 back = rgb(window->getBackgroundBrush().getColor());
    closeWindow();
    canvas->finish();
    // (19, 20) lies in the widest row of the arrow and (11, 11) lies outside it. A row with an
    // arrow therefore shows two colours, and a row without one shows the same colour at both
    // points.
    EXPECT_EQ(canvas->pixel(19, 20), c.middle == kBack ? back : c.middle);
    EXPECT_EQ(canvas->pixel(11, 11), c.corner == kBack ? back : c.corner);
    // The right and bottom edges do not belong to the rectangle, so (30, 30) is the first point
    // past its corner.
    EXPECT_EQ(canvas->pixel(30, 30), 0xFFFFFFu) << "nothing outside";
    value->dropReference();
    set->dropReference();
    TearDown();
  }
  // The last row took its window down, so the fixture gets a new one for its own tear-down.
  SetUp();
}

TEST_F(ColorSetViewTest, APopupsShownColourIsItsOwnOrTheSetsEntry) {
  UColorSet* set = threeColours();
  UColorSetPopup* popup = new UColorSetPopup(set, URect(0, 0, 20, 20), 0, new UIntValue(-1, 2));
  // The value was made inside the call and has no other name here, so its maker's reference is
  // dropped through the popup, which goes on using the value.
  popup->getValue()->dropReference();
  // The popup was made with style 0, so both bits must have been added by its constructor.
  EXPECT_EQ(popup->getStyle() & 0xA00, 0xA00) << "no arrow box, transparent";
  EXPECT_EQ(popup->getSelectedIndex(), -1);
  EXPECT_EQ(rgb(popup->getColor()), rgb(UColor::standard(7)));
  // While the index is -1 this sets the own colour; the entries of the set stay as they are.
  popup->setColor(UColor(0x123456));
  EXPECT_EQ(rgb(popup->getColor()), 0x123456u);
  popup->setSelectedIndex(2);
  EXPECT_EQ(rgb(popup->getColor()), 0x808080u);
  // Choosing entry 2 in between dropped the own colour 0x123456, so going back to -1 shows the
  // standard colour and not the last one set.
  popup->setSelectedIndex(-1);
  EXPECT_EQ(rgb(popup->getColor()), rgb(UColor::standard(7))) << "the own colour was reset";
  EXPECT_TRUE(popup->isTypeOf("UOptionPopup"));
  EXPECT_TRUE(popup->isTypeOf("UOptionMenu"));
  // Added to the present style, so that the bits the popup set for itself remain.
  popup->setStyle(popup->getStyle() | UColorSetPopup::kNoPopup);
  EXPECT_FALSE(popup->openPopup()) << "no pop-up with the style";
  popup->dropReference();
  set->dropReference();
}
} // namespace
