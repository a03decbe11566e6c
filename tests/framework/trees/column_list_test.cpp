// The column list without a display: widths sized to titles, the flags new columns take,
// numbers through insertions, moves and removals, bounds and positions with hidden columns,
// the changes that notify (with the transient flags observers see) and the stored forms.
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FNewArchive.h"
#include "UColumnList.h"
#include "UColumnView.h"
#include "UFont.h"
#include "UScheme.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Records the list's flags as they stand during each notification.
class ListObserver : public CmObject {
public:
  // Registration lasts as long as the observer. Declare it after the list: locals are destroyed in
  // reverse order, so it then unregisters while the list still exists.
  explicit ListObserver(UColumnList& list) : list_(list) { list_.addDependent(this); }
  ~ListObserver() override { list_.removeDependent(this); }
  void update(CmObject* changedObject, int32) override {
    // The flags are copied inside the call because the transient ones are cleared once the
    // notification is over. One entry is added per notification, so the vector's size also serves
    // as the notification count.
    if (changedObject == &list_) flags.push_back(list_.getFlags());
  }
  std::vector<uint16> flags;

private:
  UColumnList& list_;
};

// "#number:width" of the visible columns in order.
std::string layout(const UColumnList& list) {
  std::string out;
  for (int32 i = 0; i < list.getCount(); ++i) {
    UColumn* c = list.columnAt(i);
    // Hidden columns leave no trace in the string, though getCount still includes them. With
    // column 2 hidden, the filled list gives "#0:100 #1:50" while its count stays 3.
    if (!c->isVisible()) continue;
    if (!out.empty()) out += " ";
    out += "#" + std::to_string(c->getNumber()) + ":" + std::to_string(c->getWidth());
  }
  return out;
}

// A list of three columns of widths 100, 50 and 70, numbers 0, 1, 2, all movable,
// sortable and hideable.
void fill(UColumnList& list) {
  list.addColumn(100, "Name");
  list.addColumn(50, "Size");
  list.addColumn(70, "Kind");
}

// kTranslate is left out on purpose of this set: columns added to such a list carry kUntranslated,
// and the tests of the stored forms rely on its absence.
constexpr uint16 kAllFlags = UColumnList::kMovable | UColumnList::kInteractive |
                             UColumnList::kSortable | UColumnList::kHideable;
} // namespace

TEST(UColumnList, AColumnSizedToItsTitleTakesTheTextWidthPlusEleven) {
  UColumnList list;
  const UFont& font = UScheme::getCurrent()->getFont(UColumnList::kColumnFont);
  UColumn* c = list.addColumn(-1, "Preferences");
  ASSERT_NE(c, nullptr);
  // The expected width is measured with the list's own column font instead of being a fixed
  // number, so the check holds whatever font the current scheme supplies.
  EXPECT_EQ(c->getWidth(), UFont::getStringWidth(font, "Preferences") + 11);
  EXPECT_EQ(c->getMinimumWidth(), c->getWidth()) << "minimum -1 is the width";
  // A width of 0 is refused, and -1 without a title leaves no text to measure. Both answer null
  // and add nothing, so the count stays at 1.
  EXPECT_EQ(list.addColumn(0, "Nothing"), nullptr);
  EXPECT_EQ(list.addColumn(-1, nullptr), nullptr);
  EXPECT_EQ(list.getCount(), 1);
}

TEST(UColumnList, NewColumnsTakeTheirFlagsFromTheListAndTheCaller) {
  struct Case {
    const char* name;
    uint16 listFlags;
    uint32 addFlags;
    uint32 expected;
  };
  // The caller's flags only take options away from what the list grants. Untranslated works the
  // other way round: a column has it unless the list translates and the caller does not ask for an
  // untranslated title. kInteractive belongs to the list and leaves no flag on the column.
  const Case cases[] = {
      {"all list options", kAllFlags, 0,
       UColumn::kMovable | UColumn::kVisible | UColumn::kSortable | UColumn::kHideable |
           UColumn::kUntranslated},
      {"fixed, not sortable, not hideable", kAllFlags,
       UColumnList::kFixedPosition | UColumnList::kNotSortable | UColumnList::kNotHideable,
       UColumn::kVisible | UColumn::kUntranslated},
      {"translated titles", UColumnList::kTranslate, 0, UColumn::kVisible},
      {"translated list, untranslated column", UColumnList::kTranslate,
       UColumnList::kUntranslatedTitle, UColumn::kVisible | UColumn::kUntranslated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UColumnList list(c.listFlags);
    UColumn* column = list.addColumn(40, "Title", -1, c.addFlags);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->getFlags(), c.expected);
  }
}

TEST(UColumnList, NumbersStayIdentifiersThroughInsertionsAndRemovals) {
  UColumnList list(kAllFlags);
  fill(list);
  EXPECT_EQ(layout(list), "#0:100 #1:50 #2:70");
  // The new column takes the number of its place and the ones behind it move up by one, so the old
  // 0, 1, 2 become 1, 2, 3.
  ASSERT_NE(list.insertColumnAtFront(30, "Mark", -1, 0), nullptr);
  EXPECT_EQ(layout(list), "#0:30 #1:100 #2:50 #3:70");
  ASSERT_NE(list.insertColumnAt(2, 20, "Gap", -1, 0), nullptr);
  EXPECT_EQ(layout(list), "#0:30 #1:100 #2:20 #3:50 #4:70");
  // Five columns exist here, so index 9 lies beyond the end and is refused rather than taken as an
  // append.
  EXPECT_EQ(list.insertColumnAt(9, 20, "Beyond", -1, 0), nullptr);
  EXPECT_EQ(list.insertColumnAtFront(0, "Zero", -1, 0), nullptr);
  // Removal closes the gap in the numbers: the column of width 20 goes, 3 becomes 2 and 4 becomes
  // 3. Four columns are left at positions 0 to 3, which is why 4 is refused next.
  ASSERT_TRUE(list.removeVisibleColumnAt(2));
  EXPECT_EQ(layout(list), "#0:30 #1:100 #2:50 #3:70");
  EXPECT_FALSE(list.removeVisibleColumnAt(4));
  EXPECT_FALSE(list.removeVisibleColumnAt(-1));
}

TEST(UColumnList, BoundsAndPositionsCountVisibleColumnsAfterMovesAndHiding) {
  UColumnList list(kAllFlags);
  fill(list);
  // A move changes the order but not the numbers, so from here on number and position differ. That
  // lets the checks below tell which of the two each call takes.
  ASSERT_TRUE(list.moveColumn(0, 2));
  EXPECT_EQ(layout(list), "#1:50 #2:70 #0:100");
  // The argument is a number: the column of width 70 goes, although it stands at position 1.
  ASSERT_TRUE(list.setVisible(2, false));
  EXPECT_EQ(layout(list), "#1:50 #0:100");
  int32 left = 0, right = 0;
  // Bounds are asked for by number and the range by visible position. Number 0 stands at visible
  // position 1, so both calls describe the same column: it starts after the 50 pixels of number 1
  // and ends at 50 + 100 = 150.
  ASSERT_TRUE(list.getColumnBounds(0, left, right));
  EXPECT_EQ(left, 50);
  EXPECT_EQ(right, 150);
  ASSERT_TRUE(list.getColumnRange(1, left, right));
  EXPECT_EQ(left, 50);
  EXPECT_EQ(right, 150);
  EXPECT_FALSE(list.getColumnRange(2, left, right));
  EXPECT_EQ(list.positionOf(0), 1);
  EXPECT_EQ(list.positionOf(2), -1) << "hidden";
  EXPECT_EQ(list.numberAt(0), 1);
  EXPECT_EQ(list.numberAt(5), -1);
  const struct {
    int32 x;
    int32 number;
  } hits[] = {{0, 1}, {49, 1}, {50, 0}, {149, 0}, {150, -1}, {-1, -1}};
  // A column owns its left edge but not its right one: x 49 is still number 1, x 50 is already
  // number 0, and x 150 is outside.
  for (const auto& h : hits) EXPECT_EQ(list.columnNumberAt(h.x), h.number) << "x " << h.x;
  EXPECT_EQ(list.getVisibleWidth(), 150);
  EXPECT_EQ(list.getVisibleCount(), 2);
  CmBitSet bits;
  // The bits are indexed by column number, not by position, so the hidden column 2 is the clear
  // one.
  ASSERT_TRUE(list.getVisibleColumns(bits));
  EXPECT_TRUE(bits.test(0));
  EXPECT_TRUE(bits.test(1));
  EXPECT_FALSE(bits.test(2));
}

TEST(UColumnList, MovesNeedMovableColumnsAllTheWay) {
  UColumnList list(kAllFlags);
  fill(list);
  list.addColumn(40, "Fixed", -1, UColumnList::kFixedPosition);
  // Registered after the columns are added, so the refused moves below must leave it with no entry
  // at all.
  ListObserver observer(list);
  EXPECT_FALSE(list.moveColumn(1, 1)) << "onto itself";
  EXPECT_FALSE(list.moveColumn(3, 0)) << "a fixed column";
  EXPECT_FALSE(list.moveColumn(0, 3)) << "across a fixed column";
  EXPECT_FALSE(list.moveColumn(7, 0)) << "no column there";
  EXPECT_TRUE(observer.flags.empty());
  ASSERT_TRUE(list.moveColumn(2, 0));
  EXPECT_EQ(layout(list), "#2:70 #0:100 #1:50 #3:40");
  ASSERT_EQ(observer.flags.size(), 1u);
  EXPECT_TRUE(observer.flags[0] & UColumnList::kLayoutChanged);
  EXPECT_FALSE(list.hasFlag(UColumnList::kLayoutChanged)) << "only during the notification";
  UColumnList single(kAllFlags);
  single.addColumn(10, "Only");
  EXPECT_FALSE(single.moveColumn(0, 0));
}

TEST(UColumnList, HidingTheSortingColumnResetsItAndOnlyHideableColumnsHide) {
  UColumnList list(kAllFlags);
  fill(list);
  list.addColumn(40, "Always", -1, UColumnList::kNotHideable);
  list.setSortingColumn(2);
  ListObserver observer(list);
  // True here means that the column exists, not that it was hidden. Only an unknown number such as
  // 9 is answered false, so a caller has to ask isVisible for the outcome.
  ASSERT_TRUE(list.setVisible(3, false));
  EXPECT_TRUE(list.findColumn(3)->isVisible()) << "not hideable";
  EXPECT_TRUE(observer.flags.empty()) << "nothing changed";
  // Hiding the sorting column puts sorting back to column 0, and the same single notification
  // reports both the visibility and the layout change.
  ASSERT_TRUE(list.setVisible(2, false));
  EXPECT_EQ(list.getSortingColumn(), 0);
  ASSERT_EQ(observer.flags.size(), 1u);
  EXPECT_TRUE(observer.flags[0] & UColumnList::kVisibilityChanged);
  EXPECT_TRUE(observer.flags[0] & UColumnList::kLayoutChanged);
  ASSERT_TRUE(list.setVisible(1, false));
  ASSERT_EQ(observer.flags.size(), 2u);
  EXPECT_FALSE(observer.flags[1] & UColumnList::kLayoutChanged) << "not the sorting column";
  EXPECT_FALSE(list.setVisible(9, false));
  // Before the call columns 0 and 3 show. The bits hide 0 and bring back 1 and 2, while 3 stays
  // despite its clear bit because it is not hideable. These three changes arrive as one
  // notification.
  CmBitSet bits(4);
  bits.set(1);
  bits.set(2);
  ASSERT_TRUE(list.setVisibleColumns(bits));
  EXPECT_EQ(layout(list), "#1:50 #2:70 #3:40") << "hideable columns follow the bits";
  ASSERT_EQ(observer.flags.size(), 3u);
  ASSERT_TRUE(list.setVisibleColumns(bits));
  EXPECT_EQ(observer.flags.size(), 3u) << "no change, no notification";
}

TEST(UColumnList, WidthsKeepTheirMinimum) {
  UColumnList list(kAllFlags);
  list.addColumn(100, "Name", 40);
  ListObserver observer(list);
  // A width below the minimum is refused, not raised to it: 39 leaves the column at 100, while 40,
  // the minimum itself, is accepted.
  EXPECT_FALSE(list.setWidth(0, 39));
  EXPECT_EQ(list.findColumn(0)->getWidth(), 100);
  EXPECT_TRUE(list.setWidth(0, 40));
  EXPECT_FALSE(list.setWidth(5, 60));
  ASSERT_EQ(observer.flags.size(), 1u);
  EXPECT_TRUE(list.setMinimumWidth(0, 30));
  EXPECT_EQ(observer.flags.size(), 1u) << "a narrower minimum changes no width";
  // The width is 40 by now, so a minimum of 90 pushes it up to 90 and notifies. The minimum of 30
  // before it already fitted.
  EXPECT_TRUE(list.setMinimumWidth(0, 90));
  EXPECT_EQ(list.findColumn(0)->getWidth(), 90);
  EXPECT_EQ(observer.flags.size(), 2u);
}

TEST(UColumnList, TheBinaryFormKeepsColumnsFlagsAndTheSortingColumn) {
  UColumnList list(kAllFlags | UColumnList::kDescending);
  fill(list);
  list.setSortingColumn(1);
  list.setVisible(2, false);
  FMemoryStream s;
  {
    FNewArchive archive(&s, true);
    ASSERT_TRUE(archive.writeObject(&list));
  }
  // Writing leaves the stream at its end, so it must be rewound before the second archive can read
  // the record.
  s.seek(0, 0);
  FNewArchive archive(&s, false);
  auto* read = static_cast<UColumnList*>(archive.readObject("UColumnList"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(layout(*read), "#0:100 #1:50");
  // The hidden column is stored too: the layout shows two columns, the count three.
  EXPECT_EQ(read->getCount(), 3);
  EXPECT_EQ(read->getSortingColumn(), 1);
  EXPECT_EQ(read->getFlags(), kAllFlags | UColumnList::kDescending | UColumnList::kTranslate)
      << "reading sets the translation flag";
  EXPECT_STREQ(read->findColumn(1)->getTitle().text(), "Size");
  read->dropReference();
}

TEST(UColumn, AFirstFormRecordWithAZeroByteIsAHiddenColumn) {
  for (uint8 shown : {0, 1}) {
    // The class records, the payload size, then width, minimum, title, number and the byte.
    std::vector<uint8> bytes;
    // Writes four bytes with the lowest first, so 80 becomes 80, 0, 0, 0.
    auto i32 = [&](int32 v) {
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8>(v >> (8 * k)));
    };
    auto i16 = [&](int32 v) {
      bytes.push_back(static_cast<uint8>(v));
      bytes.push_back(static_cast<uint8>(v >> 8));
    };
    // The stored length counts the closing zero: "Old" is written as the length 4, its three
    // letters and a 0.
    auto str = [&](const char* t) {
      const std::string text(t);
      i32(static_cast<int32>(text.size() + 1));
      bytes.insert(bytes.end(), text.begin(), text.end());
      bytes.push_back(0);
    };
    i32(-2);
    str("CmObject");
    i16(0);
    i32(-1);
    str("UColumn");
    i16(0);
    // The size must match what follows: width, minimum, title length, four title bytes, number and
    // the final byte make 21. A longer title changes this sum.
    i32(4 + 4 + 4 + 4 + 4 + 1);
    i32(80);
    i32(20);
    str("Old");
    i32(3);
    bytes.push_back(shown);
    FMemoryStream s(bytes.data(), static_cast<int64>(bytes.size()));
    FNewArchive archive(&s, false);
    auto* column = static_cast<UColumn*>(archive.readObject("UColumn"));
    ASSERT_NE(column, nullptr) << "shown " << int(shown);
    EXPECT_EQ(column->isVisible(), shown != 0);
    EXPECT_EQ(column->getWidth(), 80);
    EXPECT_EQ(column->getNumber(), 3);
    EXPECT_STREQ(column->getDisplayTitle().text(), "Old");
    column->dropReference();
  }
}

TEST(UColumnList, TheAttributeFormFillsMissingWidthsWithTheirDefaults) {
  FAttributes a;
  UColumnList list(kAllFlags);
  fill(list);
  list.setSortingColumn(2);
  ASSERT_TRUE(list.storeAttributes(a));
  // Made without the flags of the first list, so the equal flags below must come from the
  // attributes. Unlike the binary form, this one does not add kTranslate.
  UColumnList loaded;
  ASSERT_TRUE(loaded.loadAttributes(a));
  EXPECT_EQ(layout(loaded), layout(list));
  EXPECT_EQ(loaded.getSortingColumn(), 2);
  EXPECT_EQ(loaded.getFlags(), kAllFlags);
  FAttributes bare;
  UColumn column;
  // Loading from empty attributes succeeds, and the column falls back to a width of 100 and a
  // minimum of 50.
  ASSERT_TRUE(column.loadAttributes(bare));
  EXPECT_EQ(column.getWidth(), 100);
  EXPECT_EQ(column.getMinimumWidth(), 50);
}

// The header's feedback under the mouse: a resize edge within 3 pixels of a right edge, a
// hover column that may be moved or sorted by, nothing with a single column or a list that
// is not interactive.
TEST(UColumnView, TheMouseFindsResizeEdgesAndHoverColumnsOfInteractiveLists) {
  struct Case {
    const char* name;
    uint16 listFlags;
    int32 columns;
    bool fixedSecond;
    int32 x;
    int32 resize; // the column number whose edge is under the mouse, -1 for none
    int32 hover;  // the hover column's number, -1 for none
  };
  // The three columns end at 100, 150 and 220. An edge takes precedence over hovering: x 97 lies
  // inside column 0 but yields only the edge, while 104 is one pixel too far and hovers column 1.
  // At 120 no edge is near, so only the column's own flags decide.
  const Case cases[] = {
      {"inside the first column", kAllFlags, 3, false, 40, -1, 0},
      {"3 pixels left of its edge", kAllFlags, 3, false, 97, 0, -1},
      {"3 pixels right of its edge", kAllFlags, 3, false, 103, 0, -1},
      {"4 pixels right of its edge", kAllFlags, 3, false, 104, -1, 1},
      {"the second column's edge", kAllFlags, 3, false, 150, 1, -1},
      {"a fixed column that does not sort", UColumnList::kMovable | UColumnList::kInteractive, 3,
       true, 120, -1, -1},
      {"a fixed column that sorts", kAllFlags, 3, true, 120, -1, 1},
      {"a single column", kAllFlags, 1, false, 97, -1, -1},
      {"a list that is not interactive", kAllFlags & ~UColumnList::kInteractive, 3, false, 97, -1,
       -1},
      {"past the last column", kAllFlags, 3, false, 260, -1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UColumnList list(k.listFlags);
    const int32 widths[] = {100, 50, 70};
    for (int32 i = 0; i < k.columns; ++i)
      list.addColumn(widths[i], "c", -1, i == 1 && k.fixedSecond ? UColumnList::kFixedPosition : 0);
    auto* header = new UColumnView(URect(0, 0, 300, 16), &list, nullptr);
    header->onMouseMove(UPoint(k.x, 8));
    EXPECT_EQ(header->getResizeColumn() ? header->getResizeColumn()->getNumber() : -1, k.resize);
    EXPECT_EQ(header->getHoverColumn() ? header->getHoverColumn()->getNumber() : -1, k.hover);
    // Leaving must clear both columns, even where the move before had set one.
    header->onMouseLeave(UPoint(k.x, 8));
    EXPECT_EQ(header->getResizeColumn(), nullptr);
    EXPECT_EQ(header->getHoverColumn(), nullptr);
    header->dropReference();
  }
}

// A size change of the content view (code 11) makes the header as wide, with 30 pixels
// more while fewer than two columns show.
TEST(UColumnView, TheHeaderTakesTheContentViewsWidth) {
  UColumnList list(kAllFlags);
  fill(list);
  auto* content = new UView(URect(0, 0, 200, 100), nullptr);
  auto* header = new UColumnView(URect(0, 0, 50, 16), &list, content);
  // The header is not expected to follow yet; the test delivers the change itself through update,
  // so the result depends on that call's code.
  content->setFrame(URect(0, 0, 320, 100), false);
  header->update(content, UView::kChangedFrame);
  EXPECT_EQ(header->getWidth(), 320);
  // With only column 0 showing, the next update gives 320 + 30 = 350.
  ASSERT_TRUE(list.setVisible(1, false));
  ASSERT_TRUE(list.setVisible(2, false));
  header->update(content, UView::kChangedFrame);
  EXPECT_EQ(header->getWidth(), 350) << "one column shows";
  header->update(content, 1);
  EXPECT_EQ(header->getWidth(), 350) << "other changes leave the width";
  header->dropReference();
  content->dropReference();
}
